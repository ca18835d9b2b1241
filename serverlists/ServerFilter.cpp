#include "serverlists/ServerFilter.h"

#include "query/VexaAnswer.h"
#include "serverlists/ServerColumns.h"
#include "serverlists/ServerData.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {
// The byte at `at` with capitals as small letters: the ASCII ones, and the
// Latin-1 ones (U+00C0 to U+00DE but the multiplication sign) in their UTF-8
// form, 0xC3 and a second byte 0x80 to 0x9E that differs from the small
// one's by 0x20 (0xC3 is never itself a second byte). No other byte changes,
// so a UTF-8 text stays UTF-8 and a text in another encoding only loses the
// case of its ASCII letters.
unsigned char FoldedAt(std::string_view text, size_t at) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (c >= 'A' && c <= 'Z')
        return static_cast<unsigned char>(c + 0x20);
    if (c >= 0x80 && c <= 0x9E && c != 0x97 && at > 0 && static_cast<unsigned char>(text[at - 1]) == 0xC3)
        return static_cast<unsigned char>(c + 0x20);
    return c;
}

// The same over a whole text, in place: a folded byte is never 0xC3, so
// the bytes before one are read as they were.
void FoldCase(std::string& text) {
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>(FoldedAt(text, i));
}

// Whether the text, case folded, holds the folded word: the same as
// FoldCase on a copy and a find, without the copy.
bool ContainsFolded(std::string_view text, std::string_view word) {
    if (word.size() > text.size())
        return false;
    const auto first = static_cast<unsigned char>(word[0]);
    // Most words begin with an ASCII byte, which no other byte folds to: a
    // byte that is neither it nor its capital is passed over at once.
    const bool ascii = first < 0x80;
    const unsigned char capital = first >= 'a' && first <= 'z' ? static_cast<unsigned char>(first - 0x20) : first;
    for (size_t at = 0; at + word.size() <= text.size(); ++at) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (ascii ? c != first && c != capital : FoldedAt(text, at) != first)
            continue;
        size_t i = 1;
        while (i < word.size() && FoldedAt(text, at + i) == static_cast<unsigned char>(word[i]))
            ++i;
        if (i == word.size())
            return true;
    }
    return false;
}

// A figure's name followed by a comparison: "ping<", "loss=", "players>".
bool NamesFigure(std::string_view term) {
    for (const std::string_view name : {"players", "ping", "loss"})
        if (term.starts_with(name) && term.size() > name.size() &&
            std::string_view("<>=").find(term[name.size()]) != std::string_view::npos)
            return true;
    return false;
}

// A whole number of at most nine digits, so it fits.
bool ReadCount(std::string_view text, int32_t& value) {
    if (text.empty() || text.size() > 9)
        return false;
    int32_t n = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + (c - '0');
    }
    value = n;
    return true;
}
}  // namespace

ServerFilter::ServerFilter(std::string_view text) {
    size_t at = 0;
    while (at < text.size()) {
        const size_t start = text.find_first_not_of(" \t\r\n", at);
        if (start == std::string_view::npos)
            break;
        const size_t end = std::min(text.find_first_of(" \t\r\n", start), text.size());
        std::string term(text.substr(start, end - start));
        at = end;
        FoldCase(term);
        FigureTerm figure{};
        if (term == "free")
            m_bFree = true;
        else if (ReadFigureTerm(term, figure))
            m_vFigures.push_back(figure);
        else {
            if (NamesFigure(term))
                m_vUnreadFigures.push_back(term);
            m_vWords.push_back(std::move(term));
        }
    }
}

bool ServerFilter::ReadFigureTerm(std::string_view term, FigureTerm& read) {
    static constexpr std::array<std::pair<std::string_view, Figure>, 3> kFigures = {{
        {"players", Figure::Players},
        {"ping", Figure::Ping},
        {"loss", Figure::Loss},
    }};
    // The two-character operators first: "<=" is no "<" before "=0".
    static constexpr std::array<std::pair<std::string_view, Compare>, 5> kOperators = {{
        {"<=", Compare::LessOrEqual},
        {">=", Compare::GreaterOrEqual},
        {"<", Compare::Less},
        {">", Compare::Greater},
        {"=", Compare::Equal},
    }};
    for (const auto& [name, figure] : kFigures) {
        if (!term.starts_with(name))
            continue;
        std::string_view rest = term.substr(name.size());
        for (const auto& [symbol, compare] : kOperators) {
            if (!rest.starts_with(symbol))
                continue;
            std::string_view number = rest.substr(symbol.size());
            if (figure == Figure::Loss && number.ends_with('%'))
                number.remove_suffix(1);
            read.figure = figure;
            read.compare = compare;
            return ReadCount(number, read.value);
        }
        return false;
    }
    return false;
}

bool ServerFilter::FigureOf(const ServerData& server, Figure figure, int32_t& value) {
    int32_t most = 0;
    switch (figure) {
    case Figure::Players: return ReadPlayersText(server.m_sPlayers, value, most);
    case Figure::Ping: value = StoredNumber(server, ServerColumn::Avg); return value >= 0;
    case Figure::Loss:
        // A loss is shown from the start ("100%" before any answer): it
        // counts once the server answered the query or an echo request.
        value = StoredNumber(server, ServerColumn::Loss);
        return HasAnswered(server) || StoredNumber(server, ServerColumn::Avg) >= 0;
    }
    return false;
}

bool ServerFilter::Matches(const ServerData& server) const {
    for (const FigureTerm& term : m_vFigures) {
        int32_t value = 0;
        if (!FigureOf(server, term.figure, value))
            return false;
        const bool met = term.compare == Compare::Less             ? value < term.value
                         : term.compare == Compare::LessOrEqual    ? value <= term.value
                         : term.compare == Compare::Greater        ? value > term.value
                         : term.compare == Compare::GreaterOrEqual ? value >= term.value
                                                                   : value == term.value;
        if (!met)
            return false;
    }
    if (m_bFree) {
        int32_t players = 0, most = 0;
        if (!ReadPlayersText(server.m_sPlayers, players, most) || players >= most)
            return false;
    }
    if (m_vWords.empty())
        return true;
    // The four cells as the row shows them (the country only once the server
    // answered); a word never reaches across two. Looked at in place: a
    // filter runs over every row of a list at each key.
    const std::string_view cells[] = {server.m_sGameName, server.m_sGameType,
                                      HasAnswered(server) ? std::string_view(server.m_sCountry) : std::string_view(),
                                      server.m_sVersion};
    for (const std::string& word : m_vWords)
        if (std::none_of(std::begin(cells), std::end(cells),
                         [&word](std::string_view cell) { return ContainsFolded(cell, word); }))
            return false;
    return true;
}
