/*
 * Keeps, per list name and server address, the alert rules a player set and what each rule last
 * saw, and turns each new history sample into the rules that just came true. AlertHolds judges one
 * rule on one sample as true, false or silent. OnSample stores that verdict per rule and reports
 * only a change from a seen false to true, so a rule fires once per rise. Serialize and Parse
 * store the table as tab-separated lines with %XX-escaped keys; Parse goes through Set, which
 * drops duplicate rules and resets each rule to unseen. AlertText words a fired rule for display.
 */
#include "history/AlertRules.h"

#include <algorithm>
#include <sstream>

namespace {
// Whether the game answered: an echo series alone says nothing of it (many
// servers answer the game and not echoes, and the other way round).
bool Answered(const HistorySample& s) {
    // A query time of zero or more, or any players count, counts as an answer.
    return s.queryMs >= 0 || s.HasPlayers();
}

bool Unanswered(const HistorySample& s) {
    // Only the lost marker is a definite no; a sample with no query at all is neither answered nor
    // unanswered.
    return s.queryMs == HistorySample::kQueryLost;
}

// A key holding a tab or line break could otherwise split its field or line, and a bare % could be
// read as an escape. For example, a tab becomes %09 and % becomes %25.
std::string Escaped(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        if (c == '\t' || c == '\r' || c == '\n' || c == '%') {
            out += '%';
            out += kHex[static_cast<unsigned char>(c) >> 4];
            out += kHex[static_cast<unsigned char>(c) & 15];
        } else {
            out += c;
        }
    }
    return out;
}

// Reverses Escaped. A % without two uppercase hex digits after it returns false, so Parse drops
// that line instead of reading another name; lowercase digits give -1 from hex and are refused.
bool Unescaped(const std::string& text, std::string& out) {
    auto hex = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1; };
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size())
            return false;
        const int high = hex(text[i + 1]), low = hex(text[i + 2]);
        if (high < 0 || low < 0)
            return false;
        out += char(high * 16 + low);
        i += 2;
    }
    return true;
}

std::string RuleText(const AlertRule& rule) {
    switch (rule.kind) {
    case AlertKind::Answers: return "answers";
    case AlertKind::FreeSlot: return "free";
    case AlertKind::Fast: return "fast";
    case AlertKind::PlayersReach: return "players=" + std::to_string(rule.players);
    }
    return {};
}

// players= takes 1 to 5 digits (text size 9 to 13), so stol gives at most 99999, which fits
// int32_t. players=12 reads as PlayersReach 12, while players= and players=-1 are refused.
bool ReadRule(const std::string& text, AlertRule& rule) {
    if (text == "answers")
        rule = {AlertKind::Answers, 0};
    else if (text == "free")
        rule = {AlertKind::FreeSlot, 0};
    else if (text == "fast")
        rule = {AlertKind::Fast, 0};
    else if (text.rfind("players=", 0) == 0 && text.size() > 8 && text.size() <= 13 &&
             text.find_first_not_of("0123456789", 8) == std::string::npos)
        rule = {AlertKind::PlayersReach, int32_t(std::stol(text.substr(8)))};
    else
        return false;
    return true;
}
}  // namespace

std::optional<bool> AlertHolds(const AlertRule& rule, const HistorySample& s, int32_t greenMaxMs) {
    switch (rule.kind) {
    case AlertKind::Answers:
        if (Answered(s))
            return true;
        if (Unanswered(s))
            return false;
        // For example, an echo-only sample: the rule keeps whatever it last saw.
        return std::nullopt;
    case AlertKind::FreeSlot:
        if (s.HasPlayers() && s.maxPlayers >= 0)
            return s.players < s.maxPlayers;
        return Unanswered(s) ? std::optional<bool>(false) : std::nullopt;
    case AlertKind::Fast:
        // The query's time, else the series' average (a series without echo is slow).
        if (s.ResponseMs() >= 0)
            return s.ResponseMs() <= greenMaxMs;
        return Unanswered(s) || s.Lost() ? std::optional<bool>(false) : std::nullopt;
    case AlertKind::PlayersReach:
        if (s.HasPlayers())
            return s.players >= rule.players;
        return Unanswered(s) ? std::optional<bool>(false) : std::nullopt;
    }
    return std::nullopt;
}

// Duplicate rules are kept once, in first-seen order. Each starts at last -1, so the first verdict
// after Set only records a state.
void AlertRules::Set(const std::string& list, const std::string& server, const std::vector<AlertRule>& rules) {
    const auto key = std::make_pair(list, server);
    if (rules.empty()) {
        m_servers.erase(key);
        return;
    }
    std::vector<Watched> watched;
    for (const AlertRule& rule : rules)
        if (std::none_of(watched.begin(), watched.end(), [&](const Watched& w) { return w.rule == rule; }))
            watched.push_back({rule, -1});
    m_servers[key] = std::move(watched);
}

std::vector<AlertRule> AlertRules::Of(const std::string& list, const std::string& server) const {
    std::vector<AlertRule> rules;
    const auto it = m_servers.find({list, server});
    if (it != m_servers.end())
        for (const Watched& w : it->second)
            rules.push_back(w.rule);
    return rules;
}

std::vector<AlertRules::Fired> AlertRules::OnSample(const std::string& list, const std::string& server,
                                                    const HistorySample& sample, int32_t greenMaxMs) {
    std::vector<Fired> fired;
    if (m_servers.empty())
        return fired;
    const auto it = m_servers.find({list, server});
    if (it == m_servers.end())
        return fired;
    for (Watched& w : it->second) {
        const std::optional<bool> holds = AlertHolds(w.rule, sample, greenMaxMs);
        if (!holds)
            continue;
        // With last -1 a true verdict is only recorded, so a server already up when watched is not
        // reported. A nullopt verdict leaves last as it was, so silent samples neither fire nor
        // reset a rule.
        if (*holds && w.last == 0)
            fired.push_back({list, server, w.rule, sample});
        w.last = *holds ? 1 : 0;
    }
    return fired;
}

// Moved entries are gathered first and inserted after the scan, so the scan never meets them. An
// entry already under `to` for the same server is overwritten.
void AlertRules::RenameList(const std::string& from, const std::string& to) {
    if (from == to)
        return;
    std::map<std::pair<std::string, std::string>, std::vector<Watched>> moved;
    for (auto it = m_servers.begin(); it != m_servers.end();) {
        if (it->first.first == from) {
            moved[{to, it->first.second}] = std::move(it->second);
            it = m_servers.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& [key, rules] : moved)
        m_servers[key] = std::move(rules);
}

void AlertRules::RemoveList(const std::string& list) {
    std::erase_if(m_servers, [&](const auto& entry) { return entry.first.first == list; });
}

std::string AlertRules::Serialize() const {
    std::string text;
    for (const auto& [key, rules] : m_servers) {
        text += Escaped(key.first) + '\t' + Escaped(key.second);
        for (const Watched& w : rules)
            text += '\t' + RuleText(w.rule);
        text += '\n';
    }
    return text;
}

// A line counts only with list, server and at least one rule, both keys unescaping, a non-empty
// server and every rule readable; otherwise the whole line is skipped. A later line for the same
// key replaces an earlier one. Dropping a trailing CR lets CRLF text read too.
AlertRules AlertRules::Parse(const std::string& text) {
    AlertRules rules;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> fields;
        size_t start = 0;
        for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            fields.push_back(line.substr(start, tab - start));
        fields.push_back(line.substr(start));
        std::string list, server;
        if (fields.size() < 3 || !Unescaped(fields[0], list) || !Unescaped(fields[1], server) || server.empty())
            continue;
        std::vector<AlertRule> read;
        bool whole = true;
        for (size_t i = 2; i < fields.size() && whole; ++i) {
            AlertRule rule;
            whole = ReadRule(fields[i], rule);
            read.push_back(rule);
        }
        if (whole)
            rules.Set(list, server, read);
    }
    return rules;
}

// Players read as 15/16 players, or 15/? players without a known maximum. Each figure is empty
// when the sample lacks it.
AlertWords AlertText(const AlertRule& rule, const HistorySample& s, int32_t greenMaxMs) {
    const std::string players =
        s.HasPlayers()
            ? std::to_string(s.players) + "/" + (s.maxPlayers >= 0 ? std::to_string(s.maxPlayers) : "?") + " players"
            : std::string();
    const std::string ms = s.ResponseMs() >= 0 ? std::to_string(s.ResponseMs()) + " ms" : std::string();
    switch (rule.kind) {
    case AlertKind::Answers: return {"answers again", ms};
    case AlertKind::FreeSlot: return {"has a free slot", players};
    case AlertKind::Fast: return {"answers fast", ms + ", green up to " + std::to_string(greenMaxMs) + " ms"};
    case AlertKind::PlayersReach: return {"reached " + std::to_string(rule.players) + " players", players};
    }
    return {};
}
