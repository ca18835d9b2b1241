// The HTTP client over libcurl. The read time-out is the longest stretch
// without data: libcurl's own limits either cover the whole transfer or
// average the speed over whole seconds, so the transfer's progress callback
// measures the silence itself.
#include "update/HTTP.h"

#include "platform/FileSystem.h"
#include "platform/KordaxError.h"

#include <curl/curl.h>

#include <chrono>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>

namespace {
using Clock = std::chrono::steady_clock;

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
    CURL* curl = nullptr;
    char errorText[CURL_ERROR_SIZE] = {};
};

struct HTTP::Transfer {
    HTTP* http = nullptr;
    const BodySink* sink = nullptr;
    std::optional<KordaxError> writeError;
    uint32_t received = 0;
    bool begun = false;
    bool timedOut = false;
    Clock::time_point lastData = Clock::now();

    void Report(int code, uint32_t position, uint32_t maximum) const {
        if (http->m_ProgressHandler)
            http->m_ProgressHandler(code, position, maximum);
    }

    // Every "begins" event first takes the size the server announced.
    void Begin() {
        begun = true;
        curl_off_t size = -1;
        curl_easy_getinfo(http->m_pClient->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size);
        http->m_nWorkMax = ClampSize(size);
        Report(kHttpReceiveBegin, 0, http->m_nWorkMax);
    }

    size_t Receive(const char* data, size_t n) {
        lastData = Clock::now();
        try {
            if (!begun)
                Begin();
            (*sink)(data, n);
            received += uint32_t(n);
            Report(kHttpReceived, received, http->m_nWorkMax);
        } catch (const KordaxError& e) {
            writeError = e;
            return CURL_WRITEFUNC_ERROR;
        }
        return n;
    }

    void End() {
        if (!begun)
            Begin();
        Report(kHttpReceiveEnd, http->m_nWorkMax, http->m_nWorkMax);
    }

    // Non-zero aborts the transfer: no byte for longer than the read time-out.
    int Tick() {
        const int32_t limit = http->m_nReadTimeout;
        if (limit <= 0)
            return 0;
        const auto silent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lastData);
        if (silent.count() < limit)
            return 0;
        timedOut = true;
        return 1;
    }
};

namespace {
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    return static_cast<HTTP::Transfer*>(user)->Receive(data, size * count);
}

size_t OnHeader(char*, size_t size, size_t count, void* user) {
    static_cast<HTTP::Transfer*>(user)->lastData = Clock::now();
    return size * count;
}

int OnTick(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<HTTP::Transfer*>(user)->Tick();
}
}  // namespace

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
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, m_pClient->errorText);
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, OnTick);
    // Larger reads mean fewer calls into the file for big downloads.
    curl_easy_setopt(c, CURLOPT_BUFFERSIZE, 256L * 1024L);
    SetProxy(kProxyNone, {}, 0, false, {}, {});
}

HTTP::~HTTP() {
    curl_easy_cleanup(m_pClient->curl);
}

void HTTP::SetProgressHandler(HttpProgressHandler handler) {
    m_ProgressHandler = std::move(handler);
}

void HTTP::SetReadTimeout(int32_t ms) {
    m_nReadTimeout = ms;
    // Connecting is waiting too; libcurl reads 0 as its own default, not as "no limit".
    const long connect = ms > 0 ? long(ms) : 0L;
    curl_easy_setopt(m_pClient->curl, CURLOPT_CONNECTTIMEOUT_MS, connect);
}

void HTTP::SetProxy(uint8_t type, const std::string& server, uint32_t port, bool authenticate,
                    const std::string& userName, const std::string& password) {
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

void HTTP::Perform(const std::string& url, Transfer& transfer) {
    CURL* c = m_pClient->curl;
    transfer.http = this;
    m_pClient->errorText[0] = '\0';
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
    const CURLcode result = curl_easy_perform(c);
    if (transfer.writeError)
        throw *transfer.writeError;
    if (transfer.timedOut)
        throw KordaxError("Read timed out: no data for " + std::to_string(m_nReadTimeout) + " ms");
    if (result != CURLE_OK) {
        const char* text = m_pClient->errorText[0] ? m_pClient->errorText : curl_easy_strerror(result);
        throw KordaxError(text);
    }
}

void HTTP::GetToSink(const std::string& url, const BodySink& sink) {
    Transfer transfer;
    transfer.sink = &sink;
    Perform(url, transfer);
    transfer.End();
}

std::string HTTP::Get(const std::string& url) {
    std::string body;
    const BodySink append = [&body](const char* data, size_t size) { body.append(data, size); };
    Transfer transfer;
    transfer.sink = &append;
    Perform(url, transfer);
    transfer.End();
    // The body is text: it ends at its first zero byte.
    const size_t zero = body.find('\0');
    if (zero != std::string::npos)
        body.resize(zero);
    return body;
}

void HTTP::GetToFile(const std::string& url, const std::string& path) {
    ReplacingFile file(path);
    const BodySink write = [&file](const char* data, size_t size) { file.Write(data, size); };
    Transfer transfer;
    transfer.sink = &write;
    Perform(url, transfer);
    file.Commit();
    transfer.End();
}
