#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace StringUtils {

// Finds start/end tag pairs in a text, left to right, by literal search. A
// "*" in a pattern (with wildcard set) matches anything up to the first
// occurrence of the rest of the pattern: "<SERVER*>" matches "<SERVER" up to
// the next ">". The searched text is not copied and must outlive the object.
class StringSearchPair {
public:
    StringSearchPair(std::string_view text, const std::string& startTag, const std::string& endTag, bool wildcard);
    virtual ~StringSearchPair() = default;

    // The next pair after the previous one. When none is left the object is
    // reset, so a further call starts again at the beginning of the text.
    bool FindNext();
    void Reset();

    // Text between the matched tags, and the matched element with its tags;
    // both empty without a match.
    std::string GetInner() const;
    std::string GetOuter() const;
    // The same without copying, valid while the searched text lives.
    std::string_view InnerView() const;
    std::string_view OuterView() const;

    int32_t StartPos() const { return m_nStartPos; }
    int32_t EndPos() const { return m_nEndPos; }
    int32_t StartLen() const { return m_nStartLen; }
    int32_t EndLen() const { return m_nEndLen; }

private:
    bool FindTag(const std::string& pattern, int32_t from, int32_t& pos, int32_t& len) const;
    int32_t Find(const std::string& needle, int32_t from) const;

    std::string m_sStartTag;
    std::string m_sEndTag;
    int32_t m_nSearchPos = 0;
    int32_t m_nStartPos = -1;
    int32_t m_nEndPos = -1;
    int32_t m_nStartLen = 0;
    int32_t m_nEndLen = 0;
    std::string_view m_pText;
    bool m_bWildcard;
};

}  // namespace StringUtils
