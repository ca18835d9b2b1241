#pragma once

#include "platform/KordaxError.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

// Receiver of transfer progress: event code, position, maximum.
//   0 receiving begins (0, size announced by the server, 0 when none)
//   1 received data    (body bytes so far, announced size)
//   2 receiving ends   (announced size, announced size)
//   3-5 sending begins, sent data, sending ends: a GET sends no body, so
//       these never come today.
using HttpProgressHandler = std::function<void(int code, uint32_t position, uint32_t maximum)>;

enum HttpProgressCode : int {
    kHttpReceiveBegin = 0,
    kHttpReceived = 1,
    kHttpReceiveEnd = 2,
    kHttpSendBegin = 3,
    kHttpSent = 4,
    kHttpSendEnd = 5,
};

// Proxy types as stored in ProxyType and listed in the options dialog.
enum HttpProxyType : uint8_t {
    kProxyNone = 0,
    kProxySocks4 = 1,
    kProxySocks4a = 2,
    kProxySocks5 = 3,
    kProxyHttp = 4,
};

// Stops a request from any thread: the request ends at once with
// HttpCancelled, whatever it was waiting for.
class HttpCancel {
public:
    void Cancel();
    bool Cancelled() const { return m_bCancelled.load(); }

private:
    friend class HTTP;
    void Attach(void* multi);  // the running transfer, to wake it
    std::atomic<bool> m_bCancelled{false};
    std::mutex m_mutex;
    void* m_pMulti = nullptr;
};

// What a cancelled request raises.
class HttpCancelled : public KordaxError {
public:
    HttpCancelled() : KordaxError("Cancelled") {}
};

// What a request raises when the body passes its maxBytes, announced or
// received: "Response too large: more than N bytes".
class HttpTooLarge : public KordaxError {
public:
    explicit HttpTooLarge(uint64_t maxBytes);
};

// What a request raises when it runs past its time: the whole transfer past
// its deadline ("Transfer timed out: not complete after N ms"), or no data
// for the read time-out ("Read timed out: no data for N ms").
class HttpTimedOut : public KordaxError {
public:
    HttpTimedOut(bool quiet, long ms);
    bool Quiet() const { return m_bQuiet; }
    long Milliseconds() const { return m_nMs; }

private:
    bool m_bQuiet;
    long m_nMs;
};

// Limits of one request, beyond the client's shared settings.
struct HttpRequest {
    // More body bytes, announced or received, fail the request with
    // HttpTooLarge before they reach the sink; 0 sets no limit.
    uint64_t maxBytes = 0;
    // The whole transfer, connecting included, must end within this many ms,
    // however steadily data flows; 0 sets no limit. Failing: "Transfer timed
    // out: not complete after N ms".
    int32_t deadlineMs = 0;
    HttpCancel* cancel = nullptr;
    // Receives this request's progress instead of the client's handler. It is
    // called on the thread that runs the request.
    HttpProgressHandler progress;
};

// Hands a body on piece by piece as it arrives; whatever it raises stops the
// transfer and comes out of the request as it was raised.
using HttpBodySink = std::function<void(const char* data, size_t size)>;

// The program's HTTP client. Its settings are shared state: whoever set the
// time-out or the proxy last decides them for every later request.
class IHTTP {
public:
    virtual void SetProgressHandler(HttpProgressHandler handler) = 0;
    // The longest wait for data on the connection, in ms; 0 waits without limit.
    virtual void SetReadTimeout(int32_t ms) = 0;
    // Clears every earlier proxy setting, then applies the type (0-4; any
    // other value means no proxy). SOCKS 5 authenticates only when asked to;
    // an HTTP proxy is always offered the user name and password.
    virtual void SetProxy(uint8_t type, const std::string& server, uint32_t port, bool authenticate,
                          const std::string& userName, const std::string& password) = 0;
    // GET into memory: the body up to its first zero byte. Transport errors,
    // time-outs and HTTP error statuses raise KordaxError with the client's text.
    virtual std::string Get(const std::string& url) = 0;
    // GET into a file. The body streams into a temporary file beside the
    // destination, which replaces the destination only once the whole body
    // has arrived: a failed transfer leaves an existing file untouched. A
    // destination that cannot be written fails with "Could not write file: "
    // + path.
    virtual void GetToFile(const std::string& url, const std::string& path) = 0;
    // GET with limits of its own, the body handed to the sink as it arrives.
    // Only http and https are spoken, also after a redirect; an https address
    // is redirected to https only, so its body always comes from a server
    // whose certificate the system's CA store vouches for. Safe to call from
    // any thread.
    virtual void Fetch(const std::string& url, const HttpBodySink& sink, const HttpRequest& request) = 0;
    virtual ~IHTTP() = default;
};

// IHTTP over libcurl. The shared settings live in one handle; each request
// runs on a copy of it, with a connection of its own.
class HTTP : public IHTTP {
public:
    // The one client of the process, made at the first call.
    static HTTP& Instance();

    HTTP();
    ~HTTP() override;
    HTTP(const HTTP&) = delete;
    HTTP& operator=(const HTTP&) = delete;

    void SetProgressHandler(HttpProgressHandler handler) override;
    void SetReadTimeout(int32_t ms) override;
    void SetProxy(uint8_t type, const std::string& server, uint32_t port, bool authenticate,
                  const std::string& userName, const std::string& password) override;
    std::string Get(const std::string& url) override;
    void GetToFile(const std::string& url, const std::string& path) override;
    void Fetch(const std::string& url, const HttpBodySink& sink, const HttpRequest& request) override;

    // GET with the client's settings only, the body handed to the sink.
    void GetToSink(const std::string& url, const HttpBodySink& sink);

    int32_t ReadTimeout() const;
    uint8_t ProxyType() const;

    struct Transfer;  // one request's state, seen by the library's callbacks

private:
    void Perform(const std::string& url, Transfer& transfer, const HttpRequest& request);

    // Guards the settings: a request copies them when it starts.
    mutable std::mutex m_mutex;
    HttpProgressHandler m_ProgressHandler;
    struct Client;
    std::unique_ptr<Client> m_pClient;
    int32_t m_nReadTimeout = 0;
    uint8_t m_nProxyType = kProxyNone;
    std::string m_sProxyServer;
    uint32_t m_nProxyPort = 0;
    bool m_bProxyAuth = false;
    std::string m_sProxyUserName;
    std::string m_sProxyPassword;
    std::atomic<uint32_t> m_nWorkMax{0};
};

// The whole body of a GET with limits, as text up to its first zero byte.
std::string GetText(IHTTP& http, const std::string& url, const HttpRequest& request);

// True for an address whose body can only come from a server with a
// certificate the system trusts: it starts with "https://" (any case).
bool IsHttpsUrl(const std::string& url);
