// query_floor: the least a game query of many servers can cost on this
// machine, for bench/query_vs_floor.sh to set rarizu query beside. One UDP
// socket, the same 24-byte query and the same receive buffer as the engine;
// sendmmsg and recvmmsg in one plain loop, no threads, no decoding beyond the
// answer's size, no output per server. As many queries are on their way at
// once as the buffer holds answers (the engine's window arithmetic), so the
// kernel drops none. Prints "answered N of M" and exits 0 when all answered.
//
// Usage: query_floor [--timeout MS] [--receive-buffer BYTES] [--targets FILE] [HOST:PORT...]
//   --receive-buffer 0 keeps the system's default buffer (Debian: 212,992 bytes);
//   --targets reads one HOST:PORT a line. Hosts are dotted IPv4 addresses.
#include "platform/UdpSocket.h"
#include "query/SendWindow.h"
#include "query/VexaAnswer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace {
// What the engine asks for (query/UdpEndpoint.cpp).
constexpr int kEngineReceiveBuffer = 8 * 1024 * 1024;
constexpr unsigned kBatch = 64;
// A query that has been on its way this long without an answer gives its place up.
constexpr int kHoldMs = 100;

[[noreturn]] void Usage(const char* why) {
    std::fprintf(stderr,
                 "query_floor: %s\nUsage: query_floor [--timeout MS] [--receive-buffer BYTES] [--targets FILE] "
                 "[HOST:PORT...]\n",
                 why);
    std::exit(2);
}

sockaddr_in Target(const std::string& text) {
    const size_t colon = text.rfind(':');
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    const long port = colon == std::string::npos ? 0 : std::strtol(text.c_str() + colon + 1, nullptr, 10);
    if (port < 1 || port > 65535 || ::inet_pton(AF_INET, text.substr(0, colon).c_str(), &sa.sin_addr) != 1)
        Usage(("not ADDRESS:PORT: " + text).c_str());
    sa.sin_port = htons(static_cast<uint16_t>(port));
    return sa;
}

uint64_t KeyOf(const sockaddr_in& sa) {
    return uint64_t(sa.sin_addr.s_addr) << 16 | sa.sin_port;
}

int64_t MsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t).count();
}
}  // namespace

int main(int argc, char** argv) {
    int timeoutMs = 1000;
    int receiveBuffer = kEngineReceiveBuffer;
    std::vector<sockaddr_in> targets;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--timeout" || arg == "--receive-buffer" || arg == "--targets") && i + 1 >= argc)
            Usage(("a value for " + arg).c_str());
        if (arg == "--timeout") {
            timeoutMs = std::atoi(argv[++i]);
        } else if (arg == "--receive-buffer") {
            receiveBuffer = std::atoi(argv[++i]);
        } else if (arg == "--targets") {
            std::ifstream in(argv[++i]);
            if (!in)
                Usage("cannot read the targets file");
            for (std::string line; std::getline(in, line);)
                if (!line.empty())
                    targets.push_back(Target(line));
        } else {
            targets.push_back(Target(arg));
        }
    }
    if (targets.empty())
        Usage("no targets");

    std::unordered_map<uint64_t, std::vector<size_t>> indexOf;
    indexOf.reserve(targets.size());
    for (size_t i = 0; i < targets.size(); ++i)
        indexOf[KeyOf(targets[i])].push_back(i);
    std::vector<bool> answered(targets.size(), false);

    UdpSocket socket;
    if (socket.Open() || socket.Bind(0, 0))
        Usage("cannot open a UDP socket");
    if (receiveBuffer > 0)
        socket.EnlargeReceiveBuffer(receiveBuffer);
    int granted = 0;
    socklen_t grantedLen = sizeof granted;
    ::getsockopt(socket.Descriptor(), SOL_SOCKET, SO_RCVBUF, &granted, &grantedLen);
    SendWindow window;
    window.Limit(granted, targets.size());
    const size_t capacity = window.Capacity();

    const std::vector<uint8_t>& query = VexaQueryDatagram();
    iovec queryIov{const_cast<uint8_t*>(query.data()), query.size()};
    mmsghdr out[kBatch] = {};
    for (mmsghdr& m : out) {
        m.msg_hdr.msg_iov = &queryIov;
        m.msg_hdr.msg_iovlen = 1;
        m.msg_hdr.msg_namelen = sizeof(sockaddr_in);
    }
    static uint8_t buffers[kBatch][kVexaAnswerSize + 1];
    iovec inIov[kBatch];
    sockaddr_in from[kBatch];
    mmsghdr in[kBatch] = {};

    const int fd = socket.Descriptor();
    size_t next = 0, got = 0, onTheWay = 0;
    auto lastProgress = std::chrono::steady_clock::now();
    auto lastSent = lastProgress;
    for (;;) {
        // Send what the window allows, a batch per call.
        while (next < targets.size() && onTheWay < capacity) {
            const unsigned n = unsigned(std::min<size_t>({kBatch, targets.size() - next, capacity - onTheWay}));
            for (unsigned k = 0; k < n; ++k)
                out[k].msg_hdr.msg_name = &targets[next + k];
            const int sent = ::sendmmsg(fd, out, n, 0);
            if (sent < 0) {
                if (errno == EINTR)
                    continue;
                std::perror("query_floor: sendmmsg");
                return 1;
            }
            next += size_t(sent);
            onTheWay += size_t(sent);
            lastSent = std::chrono::steady_clock::now();
        }
        if (next == targets.size() && (got == targets.size() || MsSince(lastSent) >= timeoutMs))
            break;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, next < targets.size() ? kHoldMs : std::max<int>(1, timeoutMs - int(MsSince(lastSent)))) <=
            0) {
            // Nothing came for the hold time: what is on its way is taken as lost.
            if (MsSince(lastProgress) >= kHoldMs)
                onTheWay = 0;
            continue;
        }
        for (;;) {
            for (unsigned k = 0; k < kBatch; ++k) {
                inIov[k] = {buffers[k], sizeof buffers[k]};
                in[k].msg_hdr = {};
                in[k].msg_hdr.msg_name = &from[k];
                in[k].msg_hdr.msg_namelen = sizeof from[k];
                in[k].msg_hdr.msg_iov = &inIov[k];
                in[k].msg_hdr.msg_iovlen = 1;
            }
            const int n = ::recvmmsg(fd, in, kBatch, MSG_DONTWAIT, nullptr);
            if (n <= 0)
                break;
            onTheWay -= std::min<size_t>(onTheWay, size_t(n));
            lastProgress = std::chrono::steady_clock::now();
            for (int k = 0; k < n; ++k) {
                if (in[k].msg_len != kVexaAnswerSize)
                    continue;
                const auto found = indexOf.find(KeyOf(from[k]));
                if (found == indexOf.end())
                    continue;
                for (const size_t i : found->second)
                    if (!answered[i]) {
                        answered[i] = true;
                        ++got;
                        break;
                    }
            }
            if (unsigned(n) < kBatch)
                break;
        }
    }
    std::printf("answered %zu of %zu, receive buffer %d bytes\n", got, targets.size(), granted);
    return got == targets.size() ? 0 : 1;
}
