#pragma once

#include "history/HistoryRing.h"

#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// Every server's history, by list name and server address ("ip:port"):
// a ring per server, whatever list is shown. Samples added since the last
// TakeUnsaved are kept aside for the history file of their list.
class HistoryStore {
public:
    explicit HistoryStore(int64_t spanMs = HistoryRing::kHourMs);

    // A sample of players alone (an untimed query's answer) that comes within
    // kFoldMs after a server's echo series without players is folded into
    // that series' sample, in the ring and among the unsaved ones: a refresh
    // of both kinds keeps one sample, not two.
    void Add(const std::string& list, const std::string& server, const HistorySample& sample);
    static constexpr int64_t kFoldMs = 2000;
    // Samples read back from a file at start: into the rings, not into the unsaved ones.
    void Restore(const std::string& list, const std::string& server, const std::vector<HistorySample>& samples);

    // Rings loaded for a list off the window's thread (LoadHistory) take
    // their place; a server measured meanwhile keeps those samples too, after
    // the loaded ones.
    void Adopt(const std::string& list, std::map<std::string, HistoryRing>&& rings);

    // nullptr when the server has no history in that list.
    const HistoryRing* Find(const std::string& list, const std::string& server) const;

    // A list renamed or deleted: its rings (and unsaved samples) follow.
    void RenameList(const std::string& from, const std::string& to);
    void RemoveList(const std::string& list);

    struct Unsaved {
        std::string server;
        HistorySample sample;
    };
    // The samples of a list added since the last call, in the order added;
    // they are forgotten here.
    std::vector<Unsaved> TakeUnsaved(const std::string& list);
    // Lists that have unsaved samples.
    std::vector<std::string> ListsWithUnsaved() const;

    size_t MemoryBytes() const;

private:
    struct ListHistory {
        std::map<std::string, HistoryRing> rings;
        // In the order added, each naming its server by the key of its ring
        // (a map's keys stay where they are while the entry lives).
        std::vector<std::pair<const std::string*, HistorySample>> unsaved;
        // Where in unsaved a server's echo series without players lies, for
        // its answer's players to join it.
        std::unordered_map<const std::string*, size_t> foldable;
    };

    int64_t m_spanMs;
    std::map<std::string, ListHistory> m_lists;
};
