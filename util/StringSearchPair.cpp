#include "util/StringSearchPair.h"

#include <cstring>

namespace StringUtils {

StringSearchPair::StringSearchPair(std::string_view text, const std::string& startTag, const std::string& endTag,
                                   bool wildcard)
    : m_sStartTag(startTag), m_sEndTag(endTag), m_pText(text), m_bWildcard(wildcard) {}

void StringSearchPair::Reset() {
    m_nSearchPos = 0;
    m_nStartPos = m_nEndPos = -1;
    m_nStartLen = m_nEndLen = 0;
}

int32_t StringSearchPair::Find(const std::string& needle, int32_t from) const {
    const std::string_view text = m_pText;
    if (needle.empty() || from < 0 || size_t(from) > text.size() || needle.size() > text.size() - size_t(from))
        return -1;
    // Tags are short and their first byte is rare outside tags: a memchr scan
    // for it plus a compare beats a general substring search's set-up cost on
    // texts with many small elements. Nothing is copied.
    const char* const begin = text.data();
    const char* at = begin + from;
    const char* const last = begin + text.size() - needle.size();  // last possible start
    const char first = needle[0];
    const size_t rest = needle.size() - 1;
    while (at <= last) {
        at = static_cast<const char*>(std::memchr(at, first, size_t(last - at) + 1));
        if (!at)
            return -1;
        if (std::memcmp(at + 1, needle.data() + 1, rest) == 0)
            return int32_t(at - begin);
        ++at;
    }
    return -1;
}

bool StringSearchPair::FindTag(const std::string& pattern, int32_t from, int32_t& pos, int32_t& len) const {
    const size_t star = m_bWildcard ? pattern.find('*') : std::string::npos;
    if (star == std::string::npos) {
        if (pattern.empty())
            return false;  // an empty tag would match everywhere and never advance
        pos = Find(pattern, from);
        len = int32_t(pattern.size());
        return pos >= 0;
    }
    const std::string prefix = pattern.substr(0, star);
    const std::string suffix = pattern.substr(star + 1);
    if (prefix.empty() || suffix.empty())
        return false;
    pos = Find(prefix, from);
    if (pos < 0)
        return false;
    // The suffix is searched from the prefix's own position, not after it.
    const int32_t end = Find(suffix, pos);
    if (end < 0)
        return false;
    len = end + int32_t(suffix.size()) - pos;
    return true;
}

bool StringSearchPair::FindNext() {
    int32_t startPos = -1, startLen = 0, endPos = -1, endLen = 0;
    if (!FindTag(m_sStartTag, m_nSearchPos, startPos, startLen) ||
        !FindTag(m_sEndTag, startPos + startLen, endPos, endLen)) {
        Reset();
        return false;
    }
    m_nStartPos = startPos;
    m_nStartLen = startLen;
    m_nEndPos = endPos;
    m_nEndLen = endLen;
    m_nSearchPos = endPos + endLen;
    return true;
}

std::string StringSearchPair::GetInner() const {
    return std::string(InnerView());
}

std::string StringSearchPair::GetOuter() const {
    return std::string(OuterView());
}

std::string_view StringSearchPair::InnerView() const {
    if (m_nStartPos < 0 || m_nEndPos < 0)
        return {};
    const int32_t from = m_nStartPos + m_nStartLen;
    return m_pText.substr(size_t(from), size_t(m_nEndPos - from));
}

std::string_view StringSearchPair::OuterView() const {
    if (m_nStartPos < 0 || m_nEndPos < 0)
        return {};
    return m_pText.substr(size_t(m_nStartPos), size_t(m_nEndPos + m_nEndLen - m_nStartPos));
}

}  // namespace StringUtils
