#pragma once

#include "history/HistorySample.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// What a player wants to be told of a server: it answers again, it has a
// free slot, it answers faster than the green limit, or N players are on
// it. A rule tells once each time its condition becomes true: it must have
// been seen false before (a server that answers when the rule is set does
// not "answer again" until it was down).
enum class AlertKind { Answers, FreeSlot, Fast, PlayersReach };

struct AlertRule {
    AlertKind kind = AlertKind::Answers;
    int32_t players = 0;  // PlayersReach only
    bool operator==(const AlertRule&) const = default;
};

// The rule's condition on one sample; nullopt when the sample says nothing
// of it (a series without players says nothing of a free slot).
std::optional<bool> AlertHolds(const AlertRule& rule, const HistorySample& sample, int32_t greenMaxMs);

// The rules of every server, by list name and address, and what each last saw.
class AlertRules {
public:
    struct Fired {
        std::string list, server;
        AlertRule rule;
        HistorySample sample;
    };

    // Replaces a server's rules (none: forgets the server); each starts unseen.
    void Set(const std::string& list, const std::string& server, const std::vector<AlertRule>& rules);
    std::vector<AlertRule> Of(const std::string& list, const std::string& server) const;
    bool Empty() const { return m_servers.empty(); }

    // A sample of a server: the rules it makes true that were false.
    std::vector<Fired> OnSample(const std::string& list, const std::string& server, const HistorySample& sample,
                                int32_t greenMaxMs);

    void RenameList(const std::string& from, const std::string& to);
    void RemoveList(const std::string& list);

    // One line per server: list, server and rules separated by tabs, the
    // list name with tab, CR, LF and % written as %XX; rules "answers",
    // "free", "fast", "players=N". Lines that do not read are left out.
    std::string Serialize() const;
    static AlertRules Parse(const std::string& text);

private:
    struct Watched {
        AlertRule rule;
        int8_t last = -1;  // -1 not seen yet, 0 false, 1 true
    };
    std::map<std::pair<std::string, std::string>, std::vector<Watched>> m_servers;
};

// What a told rule says: what came true, after the server's name ("answers
// again", "has a free slot", "answers fast", "reached 12 players"), and the
// figures that show it, said once ("45 ms", "15/16 players", "35 ms, green up
// to 100 ms", "14/16 players"; empty when the sample has none).
struct AlertWords {
    std::string what, figures;
};
AlertWords AlertText(const AlertRule& rule, const HistorySample& sample, int32_t greenMaxMs);
