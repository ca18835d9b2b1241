#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ServerData;

// A filter over the servers of a list, read from what the user typed: terms
// between blanks, each of which a server must meet.
//
//   word        the game name, type, country or version, as the row shows
//               them, holds it; case does not count (ASCII letters, and the
//               Latin-1 letters of UTF-8 texts)
//   players>0   a figure, an operator (< <= > >= =) and a whole number:
//   ping<80     players are the first count of "12/16", ping the average
//   loss=0      response time in ms, loss the percentage ("loss<5%" reads too)
//   free        fewer players than the most the server takes
//
// A server without the figure (one that has not answered) meets no figure
// term and not free. A term that reads as none of these is a word, so
// "ping<fast" looks for that text. No terms: every server matches.
class ServerFilter {
public:
    ServerFilter() = default;
    explicit ServerFilter(std::string_view text);

    bool Empty() const { return m_vWords.empty() && m_vFigures.empty() && !m_bFree; }
    // Terms that name a figure and a comparison with no number the filter
    // reads ("ping<abc"): looked for as words, and worth telling the user.
    const std::vector<std::string>& UnreadFigures() const { return m_vUnreadFigures; }
    bool Matches(const ServerData& server) const;

private:
    enum class Figure { Players, Ping, Loss };
    enum class Compare { Less, LessOrEqual, Greater, GreaterOrEqual, Equal };
    struct FigureTerm {
        Figure figure;
        Compare compare;
        int32_t value;
    };
    static bool ReadFigureTerm(std::string_view term, FigureTerm& read);
    static bool FigureOf(const ServerData& server, Figure figure, int32_t& value);

    std::vector<std::string> m_vWords;  // case-folded
    std::vector<FigureTerm> m_vFigures;
    bool m_bFree = false;
    std::vector<std::string> m_vUnreadFigures;
};
