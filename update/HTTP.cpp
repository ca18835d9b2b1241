// The HTTP client over libcurl. The read time-out is the longest stretch
// without data: libcurl's own limits either cover the whole transfer or
// average the speed over whole seconds, so each request drives its transfer
// through a multi handle of its own and measures the silence, the deadline
// and a cancel between waits on the socket.
#include "update/HTTP.h"

#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/KordaxError.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <exception>
#include <limits>
#include <mutex>

namespace {

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

uint32_t ClampSize(curl_off_t size) {
    if (size <= 0)
        return 0;
    return size > curl_off_t(std::numeric_limits<uint32_t>::max()) ? std::numeric_limits<uint32_t>::max()
                                                                   : uint32_t(size);
}
}  // namespace

struct HTTP::Client {
    // Holds the shared settings; every request runs on a copy of it, so
    // requests on other threads never share a handle.
    CURL* curl = nullptr;
};

struct HTTP::Transfer {
    HTTP* http = nullptr;
    CURL* curl = nullptr;
    const HttpBodySink* sink = nullptr;
    HttpProgressHandler progress;
    uint64_t maxBytes = 0;
    std::exception_ptr writeError;  // whatever the sink raised, kept whole
    uint64_t received = 0;
    uint32_t workMax = 0;
    bool begun = false;
    bool tooLarge = false;
    MonoTime lastData = MonoNow();

    void Report(int code, uint32_t position, uint32_t maximum) const {
        if (progress)
            progress(code, position, maximum);
    }

    // Every "begins" event first takes the size the server announced.
    void Begin() {
        begun = true;
        curl_off_t size = -1;
        curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size);
        workMax = ClampSize(size);
        http->m_nWorkMax = workMax;
        Report(kHttpReceiveBegin, 0, workMax);
    }

    size_t Receive(const char* data, size_t n) {
        lastData = MonoNow();
        if (maxBytes != 0 && received + n > maxBytes) {
            tooLarge = true;
            return CURL_WRITEFUNC_ERROR;
        }
        // Nothing may be thrown through the library's C code.
        try {
            if (!begun)
                Begin();
            (*sink)(data, n);
            received += n;
            Report(kHttpReceived, ClampSize(curl_off_t(received)), workMax);
        } catch (...) {
            writeError = std::current_exception();
            return CURL_WRITEFUNC_ERROR;
        }
        return n;
    }

    void End() {
        if (!begun)
            Begin();
        Report(kHttpReceiveEnd, workMax, workMax);
    }
};

namespace {
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    return static_cast<HTTP::Transfer*>(user)->Receive(data, size * count);
}

size_t OnHeader(char*, size_t size, size_t count, void* user) {
    static_cast<HTTP::Transfer*>(user)->lastData = MonoNow();
    return size * count;
}

struct EasyDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct MultiDeleter {
    void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};

// The longest a wait for the socket lasts before the limits are looked at again.
constexpr int kPollMs = 200;
}  // namespace

void HttpCancel::Cancel() {
    m_bCancelled = true;
    std::lock_guard lock(m_mutex);
    if (m_pMulti)
        curl_multi_wakeup(static_cast<CURLM*>(m_pMulti));
}

void HttpCancel::Attach(void* multi) {
    std::lock_guard lock(m_mutex);
    m_pMulti = multi;
}

bool IsHttpsUrl(const std::string& url) {
    static const char kScheme[] = "https://";
    if (url.size() < sizeof kScheme - 1)
        return false;
    for (size_t i = 0; i + 1 < sizeof kScheme; ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != kScheme[i])
            return false;
    return true;
}

std::string GetText(IHTTP& http, const std::string& url, const HttpRequest& request) {
    std::string body;
    http.Fetch(
        url, [&body](const char* data, size_t size) { body.append(data, size); }, request);
    // The body is text: it ends at its first zero byte.
    const size_t zero = body.find('\0');
    if (zero != std::string::npos)
        body.resize(zero);
    return body;
}

HTTP& HTTP::Instance() {
    static HTTP instance;
    return instance;
}

HTTP::HTTP() : m_pClient(std::make_unique<Client>()) {
    GlobalInit();
    m_pClient->curl = curl_easy_init();
    if (!m_pClient->curl)
        throw KordaxError("Unable to create the HTTP client !");
    CURL* c = m_pClient->curl;
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, OnHeader);
    // Only the web: never file:, gopher:, dict: and the like, which an update
    // descriptor or a redirect could otherwise name.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Larger reads mean fewer calls into the file for big downloads.
    curl_easy_setopt(c, CURLOPT_BUFFERSIZE, 256L * 1024L);
    SetProxy(kProxyNone, {}, 0, false, {}, {});
}

HTTP::~HTTP() {
    curl_easy_cleanup(m_pClient->curl);
}

void HTTP::SetProgressHandler(HttpProgressHandler handler) {
    std::lock_guard lock(m_mutex);
    m_ProgressHandler = std::move(handler);
}

int32_t HTTP::ReadTimeout() const {
    std::lock_guard lock(m_mutex);
    return m_nReadTimeout;
}

uint8_t HTTP::ProxyType() const {
    std::lock_guard lock(m_mutex);
    return m_nProxyType;
}

void HTTP::SetReadTimeout(int32_t ms) {
    std::lock_guard lock(m_mutex);
    m_nReadTimeout = ms;
    // Connecting is waiting too; libcurl reads 0 as its own default, not as "no limit".
    const long connect = ms > 0 ? long(ms) : 0L;
    curl_easy_setopt(m_pClient->curl, CURLOPT_CONNECTTIMEOUT_MS, connect);
}

void HTTP::SetProxy(uint8_t type, const std::string& server, uint32_t port, bool authenticate,
                    const std::string& userName, const std::string& password) {
    std::lock_guard lock(m_mutex);
    m_nProxyType = type;
    m_sProxyServer = server;
    m_nProxyPort = port;
    m_bProxyAuth = authenticate;
    m_sProxyUserName = userName;
    m_sProxyPassword = password;

    CURL* c = m_pClient->curl;
    // Cleared first. An empty proxy also keeps libcurl from taking one from
    // the environment (http_proxy and the like), and an empty no-proxy list
    // keeps no_proxy from bypassing the proxy chosen here.
    curl_easy_setopt(c, CURLOPT_PROXY, "");
    curl_easy_setopt(c, CURLOPT_PROXYPORT, 0L);
    curl_easy_setopt(c, CURLOPT_PROXYTYPE, long(CURLPROXY_HTTP));
    curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, nullptr);
    curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, nullptr);
    curl_easy_setopt(c, CURLOPT_PROXYAUTH, long(CURLAUTH_BASIC));
    curl_easy_setopt(c, CURLOPT_SOCKS5_AUTH, long(CURLAUTH_NONE));
    curl_easy_setopt(c, CURLOPT_NOPROXY, "");

    long curlType = 0;
    switch (type) {
    case kProxySocks4: curlType = CURLPROXY_SOCKS4; break;
    case kProxySocks4a: curlType = CURLPROXY_SOCKS4A; break;
    // The proxy resolves host names, as with 4a: behind a SOCKS proxy the
    // names often do not resolve locally.
    case kProxySocks5: curlType = CURLPROXY_SOCKS5_HOSTNAME; break;
    case kProxyHttp: curlType = CURLPROXY_HTTP; break;
    default: return;
    }
    curl_easy_setopt(c, CURLOPT_PROXY, server.c_str());
    curl_easy_setopt(c, CURLOPT_PROXYPORT, long(port));
    curl_easy_setopt(c, CURLOPT_PROXYTYPE, curlType);
    const bool credentials = (type == kProxySocks5 && authenticate) || type == kProxyHttp;
    if (credentials && !(userName.empty() && password.empty())) {
        curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, userName.c_str());
        curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, password.c_str());
        if (type == kProxySocks5)
            curl_easy_setopt(c, CURLOPT_SOCKS5_AUTH, long(CURLAUTH_BASIC));
    }
}

void HTTP::Perform(const std::string& url, Transfer& transfer, const HttpRequest& request) {
    int32_t readTimeout = 0;
    std::unique_ptr<CURL, EasyDeleter> easy;
    {
        std::lock_guard lock(m_mutex);
        easy.reset(curl_easy_duphandle(m_pClient->curl));
        readTimeout = m_nReadTimeout;
        transfer.progress = request.progress ? request.progress : m_ProgressHandler;
    }
    if (!easy)
        throw KordaxError("Unable to create the HTTP client !");
    CURL* c = easy.get();
    char errorText[CURL_ERROR_SIZE] = {};
    transfer.http = this;
    transfer.curl = c;
    transfer.maxBytes = request.maxBytes;
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &transfer);
    // A server that vouched for itself with a certificate may not hand the
    // request on to one that does not.
    if (IsHttpsUrl(url))
        curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    if (request.maxBytes != 0)
        curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(request.maxBytes));

    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!multi || curl_multi_add_handle(multi.get(), c) != CURLM_OK)
        throw KordaxError("Unable to create the HTTP client !");
    if (request.cancel)
        request.cancel->Attach(multi.get());
    struct Detach {
        HttpCancel* cancel;
        CURLM* multi;
        CURL* easy;
        ~Detach() {
            if (cancel)
                cancel->Attach(nullptr);
            curl_multi_remove_handle(multi, easy);
        }
    } detach{request.cancel, multi.get(), c};

    using std::chrono::milliseconds;
    const auto started = MonoNow();
    const auto deadline = started + milliseconds(request.deadlineMs);
    transfer.lastData = started;
    bool cancelled = false, pastDeadline = false, silent = false;
    for (;;) {
        int running = 0;
        curl_multi_perform(multi.get(), &running);
        if (running == 0)
            break;
        const auto now = MonoNow();
        long waitMs = kPollMs;
        if (request.cancel && request.cancel->Cancelled()) {
            cancelled = true;
            break;
        }
        if (request.deadlineMs > 0) {
            if (now >= deadline) {
                pastDeadline = true;
                break;
            }
            waitMs = std::min<long>(waitMs, long(std::chrono::duration_cast<milliseconds>(deadline - now).count()) + 1);
        }
        if (readTimeout > 0) {
            const auto quietUntil = transfer.lastData + milliseconds(readTimeout);
            if (now >= quietUntil) {
                silent = true;
                break;
            }
            waitMs =
                std::min<long>(waitMs, long(std::chrono::duration_cast<milliseconds>(quietUntil - now).count()) + 1);
        }
        curl_multi_poll(multi.get(), nullptr, 0, int(waitMs), nullptr);
    }

    if (cancelled)
        throw HttpCancelled();
    if (pastDeadline)
        throw HttpTimedOut(false, long(request.deadlineMs));
    if (silent)
        throw HttpTimedOut(true, long(readTimeout));
    CURLcode result = CURLE_OK;
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi.get(), &left))
        if (message->msg == CURLMSG_DONE && message->easy_handle == c)
            result = message->data.result;
    if (transfer.writeError)
        std::rethrow_exception(transfer.writeError);
    if (transfer.tooLarge || result == CURLE_FILESIZE_EXCEEDED)
        throw HttpTooLarge(request.maxBytes);
    if (result != CURLE_OK)
        throw KordaxError(errorText[0] ? errorText : curl_easy_strerror(result));
}

HttpTimedOut::HttpTimedOut(bool quiet, long ms)
    : KordaxError(quiet ? "Read timed out: no data for " + std::to_string(ms) + " ms"
                        : "Transfer timed out: not complete after " + std::to_string(ms) + " ms"),
      m_bQuiet(quiet), m_nMs(ms) {}

HttpTooLarge::HttpTooLarge(uint64_t maxBytes)
    : KordaxError("Response too large: more than " + std::to_string(maxBytes) + " bytes") {}

void HTTP::Fetch(const std::string& url, const HttpBodySink& sink, const HttpRequest& request) {
    Transfer transfer;
    transfer.sink = &sink;
    Perform(url, transfer, request);
    transfer.End();
}

void HTTP::GetToSink(const std::string& url, const HttpBodySink& sink) {
    Fetch(url, sink, {});
}

std::string HTTP::Get(const std::string& url) {
    return GetText(*this, url, {});
}

void HTTP::GetToFile(const std::string& url, const std::string& path) {
    ReplacingFile file(path);
    Fetch(url, [&file](const char* data, size_t size) { file.Write(data, size); }, {});
    file.Commit();
}
