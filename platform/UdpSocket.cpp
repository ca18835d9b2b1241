/*
 * Wraps IPv4 UDP sockets for single and batched sends and receives, and offers two ways to wait.
 * WaitForDatagram polls one socket together with a WakeSignal, an eventfd that another thread
 * raises to cut the wait short. A ReadinessSet waits on many sockets through epoll. ReceiveMany
 * fills a DatagramBatch whose Headers hold, slot by slot, what recvmmsg writes, and the batch's
 * accessors read it back. Most calls answer 0 or an errno value; the receives answer -1 with errno
 * set.
 */
#include "platform/UdpSocket.h"

#include "platform/Net.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>

namespace {
// address is taken as already in network order; only port is converted, with htons.
sockaddr_in MakeAddress(uint32_t address, uint16_t port) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = address;
    sa.sin_port = htons(port);
    return sa;
}

// The most datagrams handed to the kernel in one batched call (the kernel's own cap is 1024).
constexpr size_t kMaxBatchedSends = 256;
}  // namespace

// Three arrays of room entries each; slot k of every array describes the same datagram.
struct DatagramBatch::Headers {
    std::vector<mmsghdr> messages;
    std::vector<iovec> parts;
    std::vector<sockaddr_in> senders;
};

// m_vBytes holds room slots of capacity bytes each, with slot k at offset k * capacity; room 64
// and capacity 2048 take 131072 bytes.
DatagramBatch::DatagramBatch(size_t room, size_t capacity)
    : m_nRoom(room), m_nCapacity(capacity), m_vBytes(room * capacity), m_pHeaders(std::make_unique<Headers>()) {
    m_pHeaders->messages.resize(room);
    m_pHeaders->parts.resize(room);
    m_pHeaders->senders.resize(room);
}

DatagramBatch::~DatagramBatch() = default;

// msg_len comes from recvmmsg with MSG_TRUNC, so it can exceed capacity when the datagram was cut.
// Only slots below the count of the last ReceiveMany hold fresh values.
size_t DatagramBatch::Size(size_t i) const {
    return m_pHeaders->messages[i].msg_len;
}

uint32_t DatagramBatch::Address(size_t i) const {
    return m_pHeaders->senders[i].sin_addr.s_addr;
}

uint16_t DatagramBatch::Port(size_t i) const {
    return ntohs(m_pHeaders->senders[i].sin_port);
}

UdpSocket::~UdpSocket() {
    Close();
}

// The moved-from object gets -1, so its destructor closes nothing.
UdpSocket::UdpSocket(UdpSocket&& other) noexcept : m_fd(other.m_fd) {
    other.m_fd = -1;
}

UdpSocket& UdpSocket::operator=(UdpSocket&& other) noexcept {
    // The self-test keeps Close from shutting the very descriptor that is about to be kept.
    if (this != &other) {
        Close();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

int UdpSocket::Open() {
    // Any socket held before is closed first, so reopening does not leave the old descriptor open.
    Close();
    m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    return m_fd < 0 ? errno : 0;
}

void UdpSocket::Close() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

int UdpSocket::Bind(uint32_t address, uint16_t port) {
    const sockaddr_in sa = MakeAddress(address, port);
    return ::bind(m_fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0 ? 0 : errno;
}

uint16_t UdpSocket::LocalPort() const {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    // After binding to port 0, this gives the port the kernel chose; the answer is 0 when the
    // socket is closed or getsockname fails.
    if (m_fd < 0 || ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0)
        return 0;
    return ntohs(sa.sin_port);
}

int UdpSocket::EnlargeReceiveBuffer(int bytes) {
    // SO_RCVBUFFORCE can exceed the system maximum but needs CAP_NET_ADMIN; when it is refused,
    // SO_RCVBUF asks again within that maximum. The answer is what the kernel actually granted.
    if (SetSocketOptionInt(m_fd, SOL_SOCKET, SO_RCVBUFFORCE, bytes) != 0)
        SetSocketOptionInt(m_fd, SOL_SOCKET, SO_RCVBUF, bytes);
    return ReceiveBufferBytes();
}

int UdpSocket::ReceiveBufferBytes() const {
    int granted = 0;
    socklen_t len = sizeof granted;
    ::getsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &granted, &len);
    return granted;
}

int UdpSocket::SendTo(const void* data, size_t size, uint32_t address, uint16_t port) {
    const sockaddr_in sa = MakeAddress(address, port);
    for (;;) {
        const ssize_t sent = ::sendto(m_fd, data, size, 0, reinterpret_cast<const sockaddr*>(&sa), sizeof sa);
        if (sent >= 0)
            return 0;
        // An interrupted send is retried; any other failure returns its errno.
        if (errno != EINTR)
            return errno;
    }
}

void UdpSocket::SendToEach(const void* data, size_t size, std::span<const UdpDestination> to, std::span<int> errors) {
    // One iovec serves every message because each destination gets the same bytes. errors must
    // hold at least to.size() entries.
    iovec part{const_cast<void*>(data), size};
    sockaddr_in addresses[kMaxBatchedSends];
    mmsghdr messages[kMaxBatchedSends];
    for (size_t done = 0; done < to.size();) {
        // Destinations go in batches of at most 256: 600 destinations are sent as 256, 256 and 88.
        const size_t n = std::min(to.size() - done, kMaxBatchedSends);
        for (size_t k = 0; k < n; ++k) {
            addresses[k] = MakeAddress(to[done + k].address, to[done + k].port);
            messages[k] = {};
            messages[k].msg_hdr.msg_name = &addresses[k];
            messages[k].msg_hdr.msg_namelen = sizeof addresses[k];
            messages[k].msg_hdr.msg_iov = &part;
            messages[k].msg_hdr.msg_iovlen = 1;
        }
        // The kernel stops at the first failing datagram and reports it only
        // when it is the first of the call: the next call starts with it.
        for (size_t k = 0; k < n;) {
            // Example with three messages where the second fails: the first call returns 1 and
            // zeroes errors[0]. The next call starts at the second message and returns -1, so its
            // errno lands in errors[1]. The third call sends the last message.
            const int sent = ::sendmmsg(m_fd, messages + k, static_cast<unsigned>(n - k), 0);
            if (sent > 0) {
                std::fill_n(errors.begin() + static_cast<long>(done + k), sent, 0);
                k += static_cast<size_t>(sent);
            } else if (errno != EINTR) {
                errors[done + k] = errno;
                ++k;
            }
        }
        done += n;
    }
}

// MSG_DONTWAIT makes the call return at once even on a blocking socket: -1 with EAGAIN when
// nothing is waiting.
long UdpSocket::ReceiveFrom(void* buffer, size_t capacity, uint32_t& address, uint16_t& port) {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    // MSG_TRUNC reports the real size, so a datagram longer than the buffer is never taken for one that fits.
    const ssize_t got =
        ::recvfrom(m_fd, buffer, capacity, MSG_DONTWAIT | MSG_TRUNC, reinterpret_cast<sockaddr*>(&sa), &len);
    if (got < 0)
        return -1;
    address = sa.sin_addr.s_addr;
    port = ntohs(sa.sin_port);
    // The result can exceed capacity; the caller compares the two to recognise a cut datagram.
    return static_cast<long>(got);
}

size_t UdpSocket::ReceiveMany(DatagramBatch& batch, size_t max) {
    // With max 0 or an empty batch, recvmmsg is skipped and the count stays 0.
    const size_t room = std::min(batch.m_nRoom, max);
    DatagramBatch::Headers& h = *batch.m_pHeaders;
    // The headers are rebuilt on every call because recvmmsg overwrites msg_namelen and msg_len in
    // each slot it fills.
    for (size_t k = 0; k < room; ++k) {
        h.parts[k] = {batch.m_vBytes.data() + k * batch.m_nCapacity, batch.m_nCapacity};
        h.messages[k] = {};
        h.messages[k].msg_hdr.msg_name = &h.senders[k];
        h.messages[k].msg_hdr.msg_namelen = sizeof h.senders[k];
        h.messages[k].msg_hdr.msg_iov = &h.parts[k];
        h.messages[k].msg_hdr.msg_iovlen = 1;
    }
    // As in ReceiveFrom, MSG_TRUNC has each length be the datagram's real size.
    const int got =
        room ? ::recvmmsg(m_fd, h.messages.data(), static_cast<unsigned>(room), MSG_DONTWAIT | MSG_TRUNC, nullptr) : 0;
    // A failure, EAGAIN included, counts as no datagrams, and errno is left as recvmmsg set it.
    batch.m_nCount = got > 0 ? static_cast<size_t>(got) : 0;
    return batch.m_nCount;
}

// EFD_NONBLOCK makes Clear return at once when nothing was raised, instead of blocking.
WakeSignal::WakeSignal() : m_fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

WakeSignal::~WakeSignal() {
    if (m_fd >= 0)
        ::close(m_fd);
}

void WakeSignal::Raise() {
    // Each Raise adds 1 to the eventfd counter, which makes it readable; several raises before a
    // Clear merge into one.
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(m_fd, &one, sizeof one);
}

void WakeSignal::Clear() {
    // The read resets the counter to 0, so the descriptor stops being readable until the next
    // Raise.
    uint64_t value = 0;
    [[maybe_unused]] const ssize_t n = ::read(m_fd, &value, sizeof value);
}

WaitResult WaitForDatagram(const UdpSocket& socket, const WakeSignal& wake, int ms) {
    pollfd fds[2] = {{socket.Descriptor(), POLLIN, 0}, {wake.Descriptor(), POLLIN, 0}};
    // A negative ms waits without limit, and 0 only checks.
    if (::poll(fds, 2, ms) <= 0)
        return WaitResult::TimedOut;
    // A raised wake wins over a readable socket. It stays raised until Clear, so later waits
    // return Woken at once until it is cleared.
    if (fds[1].revents)
        return WaitResult::Woken;
    return WaitResult::Readable;
}

WaitResult WaitForSignal(const WakeSignal& wake, int ms) {
    pollfd fd{wake.Descriptor(), POLLIN, 0};
    return ::poll(&fd, 1, ms) > 0 ? WaitResult::Woken : WaitResult::TimedOut;
}

ReadinessSet::ReadinessSet() : m_fd(::epoll_create1(EPOLL_CLOEXEC)) {}

ReadinessSet::~ReadinessSet() {
    if (m_fd >= 0)
        ::close(m_fd);
}

// The tag comes back from Wait to name the ready socket. Without EPOLLET, a socket is reported on
// every Wait for as long as data remains.
int ReadinessSet::Add(const UdpSocket& socket, uint64_t tag) {
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = tag;
    return ::epoll_ctl(m_fd, EPOLL_CTL_ADD, socket.Descriptor(), &ev) == 0 ? 0 : errno;
}

void ReadinessSet::Wait(int ms, std::vector<uint64_t>& ready) {
    ready.clear();
    epoll_event events[256];
    // At most 256 sockets are reported per call, and any beyond that come in later calls. On a
    // time-out or an error, n is 0 or -1 and ready stays empty.
    const int n = ::epoll_wait(m_fd, events, 256, ms);
    for (int i = 0; i < n; ++i)
        ready.push_back(events[i].data.u64);
}

bool EnsureOpenFileLimit(size_t count) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return false;
    // A soft limit that is already high enough is left alone.
    if (limit.rlim_cur >= count)
        return true;
    // The soft limit can be raised only as far as the hard one. With soft 1024 and hard 4096,
    // count 2000 sets the soft limit to 2000, while count 5000 fails.
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < count)
        return false;
    limit.rlim_cur = count;
    return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
}
