/*
 * Puts cap_net_raw in and out of effect through libcap, and clears every capability. Each change
 * reads the process's sets, edits the copy, writes it back and frees it; errno is restored, so
 * callers see their own call's error.
 */
#include "platform/Capabilities.h"

#include <sys/capability.h>
#include <cerrno>

namespace {
bool InSet(cap_t caps, cap_flag_t set, cap_value_t value) {
    cap_flag_value_t on = CAP_CLEAR;
    return cap_get_flag(caps, value, set, &on) == 0 && on == CAP_SET;
}

bool SetEffective(cap_t caps, cap_value_t value, cap_flag_value_t on) {
    return cap_set_flag(caps, CAP_EFFECTIVE, 1, &value, on) == 0 && cap_set_proc(caps) == 0;
}
}  // namespace

NetRawRaised::NetRawRaised() {
    const int saved = errno;
    if (cap_t caps = cap_get_proc()) {
        // Raised only when permitted and not already in effect, so the destructor lowers nothing
        // it did not raise.
        if (InSet(caps, CAP_PERMITTED, CAP_NET_RAW) && !InSet(caps, CAP_EFFECTIVE, CAP_NET_RAW))
            m_bRaised = SetEffective(caps, CAP_NET_RAW, CAP_SET);
        cap_free(caps);
    }
    errno = saved;
}

NetRawRaised::~NetRawRaised() {
    if (!m_bRaised)
        return;
    // The socket call's errno is what the caller reports.
    const int saved = errno;
    if (cap_t caps = cap_get_proc()) {
        SetEffective(caps, CAP_NET_RAW, CAP_CLEAR);
        cap_free(caps);
    }
    errno = saved;
}

int DropAllCapabilities() {
    cap_t none = cap_init();
    if (!none)
        return -1;
    const int result = cap_set_proc(none);
    const int saved = errno;
    cap_free(none);
    errno = saved;
    return result;
}
