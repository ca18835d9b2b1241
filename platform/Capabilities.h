#pragma once

// The process's capabilities, through libcap. Where ICMP datagram sockets
// are refused, the binaries carry cap_net_raw as a permitted file capability
// only (setcap cap_net_raw+p): they start with it permitted but not in
// effect, raise it around the socket calls that need it, and drop every
// capability for good once their ICMP sockets are open, before they read any
// input from the network. Capabilities belong to a thread: the program drops
// them before it starts any, so every later thread starts with none.

// Puts cap_net_raw in effect on this thread for the life of the object when
// it is permitted and not yet in effect, and takes it out again at the end.
// Where it is not permitted nothing changes, and the socket call that needs
// it fails with EPERM as it would without this.
class NetRawRaised {
public:
    NetRawRaised();
    ~NetRawRaised();
    NetRawRaised(const NetRawRaised&) = delete;
    NetRawRaised& operator=(const NetRawRaised&) = delete;

private:
    bool m_bRaised = false;
};

// Clears every capability from the effective, permitted and inheritable sets
// (and so the ambient set): nothing can raise one again. 0, or -1 with errno.
int DropAllCapabilities();
