/*
 * Turns host names and dotted text into IPv4 addresses and back, and wraps setsockopt with a call
 * counter. ResolveIPv4 blocks in getaddrinfo. ResolveIPv4Within hands the look-up to getaddrinfo_a
 * and polls it. A request it gives up while the system still works on it is parked in g_abandoned,
 * and each later call frees the parked requests that have ended. Every address stays in network
 * byte order from sockaddr_in to the caller.
 */
#include "platform/Net.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace {
// Counts every call of the two option setters; being atomic, setters on different threads can add
// to it without a lock.
std::atomic<uint64_t> g_optionCalls{0};

// A request handed to the system's look-up thread (getaddrinfo_a): it must
// live until that thread is through with it.
struct PendingLookup {
    // The system keeps pointers into this object while it works: ar_name points into host and
    // ar_request at hints. The object therefore lives on the heap behind a unique_ptr and is never
    // moved.
    std::string host;
    addrinfo hints{};
    gaicb request{};
    // Frees the answer list when the request is destroyed, whether the look-up found anything or
    // not.
    ~PendingLookup() {
        if (request.ar_result)
            ::freeaddrinfo(request.ar_result);
    }
};

// Requests given up while the system still worked on them; each later
// look-up frees those that have ended.
std::mutex g_abandonedMutex;
std::vector<std::unique_ptr<PendingLookup>> g_abandoned;

// gai_cancel answers EAI_CANCELED or EAI_ALLDONE when the system no longer touches the request.
// Only EAI_NOTCANCELED means its thread still may, so only then is the request kept; otherwise the
// unique_ptr frees it on return.
void Abandon(std::unique_ptr<PendingLookup> lookup) {
    // Cancelled before it began, or ended meanwhile: it is ours to free.
    if (::gai_cancel(&lookup->request) != EAI_NOTCANCELED)
        return;
    std::lock_guard<std::mutex> lock(g_abandonedMutex);
    g_abandoned.push_back(std::move(lookup));
}

void FreeEndedLookups() {
    std::lock_guard<std::mutex> lock(g_abandonedMutex);
    // A request still EAI_INPROGRESS is kept; any other state means the system is done with it,
    // and erasing it runs ~PendingLookup.
    std::erase_if(g_abandoned, [](const auto& lookup) { return ::gai_error(&lookup->request) != EAI_INPROGRESS; });
}
}  // namespace

bool ParseIPv4(const std::string& text, uint32_t& address) {
    in_addr a{};
    if (::inet_pton(AF_INET, text.c_str(), &a) != 1)
        return false;
    address = a.s_addr;
    return true;
}

// A dotted address needs no name service. Otherwise the first entry of getaddrinfo's list wins,
// and an empty host is refused before asking.
bool ResolveIPv4(const std::string& host, uint32_t& address) {
    if (ParseIPv4(host, address))
        return true;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* result = nullptr;
    if (host.empty() || ::getaddrinfo(host.c_str(), nullptr, &hints, &result) != 0 || !result)
        return false;
    address = reinterpret_cast<const sockaddr_in*>(result->ai_addr)->sin_addr.s_addr;
    ::freeaddrinfo(result);
    return true;
}

Lookup ResolveIPv4Within(const std::string& host, uint32_t& address, const std::atomic<bool>& stop, int timeoutMs) {
    if (ParseIPv4(host, address))
        return Lookup::Found;
    if (host.empty())
        return Lookup::NotFound;
    // Requests abandoned by earlier calls are freed here, so they linger only until the next
    // look-up.
    FreeEndedLookups();
    auto lookup = std::make_unique<PendingLookup>();
    lookup->host = host;
    lookup->hints.ai_family = AF_INET;
    lookup->request.ar_name = lookup->host.c_str();
    lookup->request.ar_request = &lookup->hints;
    gaicb* list[] = {&lookup->request};
    // GAI_NOWAIT returns at once while the look-up runs on a system thread; a start that is
    // refused counts as NotFound.
    if (::getaddrinfo_a(GAI_NOWAIT, list, 1, nullptr) != 0)
        return Lookup::NotFound;
    // A timeoutMs of 0 puts the deadline at now, so a look-up not done at the first check times
    // out.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (::gai_error(&lookup->request) == EAI_INPROGRESS) {
        // Stop is checked before the deadline, so a raised stop reports Stopped even once the time
        // has run out.
        if (stop.load() || std::chrono::steady_clock::now() >= deadline) {
            const Lookup why = stop.load() ? Lookup::Stopped : Lookup::TimedOut;
            Abandon(std::move(lookup));
            return why;
        }
        // gai_suspend returns when the request ends or after 20 ms, so stop and the deadline are
        // checked at least that often; timeoutMs 5000 allows about 250 waits.
        const timespec step{0, 20 * 1000 * 1000};
        ::gai_suspend(list, 1, &step);
    }
    const addrinfo* result = lookup->request.ar_result;
    if (::gai_error(&lookup->request) != 0 || !result)
        return Lookup::NotFound;
    // The address is copied before lookup goes out of scope and its destructor frees the list.
    address = reinterpret_cast<const sockaddr_in*>(result->ai_addr)->sin_addr.s_addr;
    return Lookup::Found;
}

std::string IPv4ToText(uint32_t address) {
    // Written by hand: the receiver names the sender of every datagram, and
    // inet_ntop formats through sprintf.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&address);  // network order: the first part first
    char text[INET_ADDRSTRLEN];
    char* at = text;
    for (int part = 0; part < 4; ++part) {
        const unsigned value = bytes[part];
        if (value >= 100)
            *at++ = char('0' + value / 100);
        if (value >= 10)
            *at++ = char('0' + value / 10 % 10);
        *at++ = char('0' + value % 10);
        if (part < 3)
            *at++ = '.';
    }
    return std::string(text, at);
}

std::string ReverseLookup(uint32_t address) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = address;
    char host[NI_MAXHOST] = {};
    // NI_NAMEREQD makes getnameinfo fail rather than answer the dotted form, so an address without
    // a registered name gives the empty text.
    if (::getnameinfo(reinterpret_cast<const sockaddr*>(&sa), sizeof sa, host, sizeof host, nullptr, 0, NI_NAMEREQD) !=
        0)
        return {};
    return host;
}

int SetSocketOptionInt(int fd, int level, int option, int value) {
    ++g_optionCalls;
    return ::setsockopt(fd, level, option, &value, sizeof value);
}

int SetSocketOptionTimeout(int fd, int level, int option, int32_t ms) {
    ++g_optionCalls;
    timeval tv{};
    // A value of 0 ms or less leaves tv at zero, which SO_RCVTIMEO and SO_SNDTIMEO take as no
    // time-out, so calls block indefinitely. For example, 2500 ms becomes 2 s and 500000 us.
    if (ms > 0) {
        tv.tv_sec = ms / 1000;
        tv.tv_usec = (ms % 1000) * 1000;
    }
    return ::setsockopt(fd, level, option, &tv, sizeof tv);
}

uint64_t SocketOptionCalls() {
    return g_optionCalls;
}
