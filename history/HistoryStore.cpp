/*
 * Holds a HistoryRing per server for each list, together with the samples added since the last
 * TakeUnsaved, for saving. Unsaved samples name their server by a pointer to the key inside the
 * list's ring map, which stays valid while that map node lives. A players-only sample that arrives
 * shortly after a series-only one is folded into it: in the ring, and also in the pending list
 * while that sample is unsaved, found through the foldable index. Restore and Adopt bring in
 * samples read from a file and merge them with any measured meanwhile.
 */
#include "history/HistoryStore.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace {
// A std::map node's own part: colour and three links.
constexpr size_t kMapNodeBytes = 32;

// What a string holds on the heap: nothing while it fits in its own object.
size_t HeapBytes(const std::string& s) {
    const char* data = s.data();
    // The string counts as using its own inline buffer when data() points inside the object;
    // otherwise its capacity plus the terminator is on the heap.
    const bool inside = data >= reinterpret_cast<const char*>(&s) && data < reinterpret_cast<const char*>(&s + 1);
    return inside ? 0 : s.capacity() + 1;
}

bool ByTime(const HistorySample& a, const HistorySample& b) {
    return a.timeMs < b.timeMs;
}
}  // namespace

HistoryStore::HistoryStore(int64_t spanMs) : m_spanMs(spanMs) {}

namespace {
bool SeriesAlone(const HistorySample& s) {
    return s.HasIcmp() && !s.HasQuery() && !s.HasPlayers();
}

bool PlayersAlone(const HistorySample& s) {
    return s.HasPlayers() && !s.HasIcmp() && !s.HasQuery();
}
}  // namespace

void HistoryStore::Add(const std::string& list, const std::string& server, const HistorySample& sample) {
    ListHistory& history = m_lists[list];
    const auto ring = history.rings.try_emplace(server, m_spanMs).first;
    // std::map nodes never move, so this pointer stays valid as other servers are added.
    const std::string* key = &ring->first;
    HistorySample last;
    // Folding needs the newest stored sample to hold only a series, and this players-only sample
    // to come at or after it, within kFoldMs.
    if (PlayersAlone(sample) && ring->second.Last(last) && SeriesAlone(last) && sample.timeMs >= last.timeMs &&
        sample.timeMs - last.timeMs <= kFoldMs) {
        last.players = sample.players;
        last.maxPlayers = sample.maxPlayers;
        ring->second.ReplaceLast(last);
        // Not saved yet: the file gets the folded sample too.
        if (const auto at = history.foldable.find(key); at != history.foldable.end()) {
            HistorySample& unsaved = history.unsaved[at->second].second;
            unsaved.players = sample.players;
            unsaved.maxPlayers = sample.maxPlayers;
            history.foldable.erase(at);
        } else {
            // The series sample was already taken for saving, so the players part goes out as its
            // own sample at its own time.
            history.unsaved.emplace_back(key, sample);
        }
        return;
    }
    ring->second.Add(sample);
    if (SeriesAlone(sample))
        history.foldable[key] = history.unsaved.size();
    else if (!history.foldable.empty())
        history.foldable.erase(key);
    history.unsaved.emplace_back(key, sample);
}

void HistoryStore::Restore(const std::string& list, const std::string& server,
                           const std::vector<HistorySample>& samples) {
    if (samples.empty())
        return;
    HistoryRing& ring = m_lists[list].rings.try_emplace(server, m_spanMs).first->second;
    std::vector<HistorySample> restored = samples;
    // Sorted only when needed; a stable sort keeps samples with the same time in their order.
    if (!std::is_sorted(restored.begin(), restored.end(), ByTime))
        std::stable_sort(restored.begin(), restored.end(), ByTime);
    if (!ring.Empty() && restored.front().timeMs < ring.LastTimeMs()) {
        // Measured before the file was read: the ring is made again with both in time order.
        const std::vector<HistorySample> kept = ring.Since(std::numeric_limits<int64_t>::min());
        std::vector<HistorySample> merged;
        merged.reserve(kept.size() + restored.size());
        // On equal times, std::merge puts the restored sample before the kept one.
        std::merge(restored.begin(), restored.end(), kept.begin(), kept.end(), std::back_inserter(merged), ByTime);
        restored = std::move(merged);
        ring = HistoryRing(m_spanMs);
    }
    for (const HistorySample& s : restored)
        ring.Add(s);
}

void HistoryStore::Adopt(const std::string& list, std::map<std::string, HistoryRing>&& rings) {
    ListHistory& history = m_lists[list];
    for (auto& [server, loaded] : rings) {
        const auto [it, added] = history.rings.try_emplace(server, std::move(loaded));
        // A server not yet present took the loaded ring as it is; try_emplace leaves loaded
        // untouched when the server already exists.
        if (added || loaded.Empty())
            continue;
        HistoryRing& live = it->second;
        const std::vector<HistorySample> measured = live.Since(std::numeric_limits<int64_t>::min());
        if (measured.empty() || measured.front().timeMs >= loaded.LastTimeMs()) {
            // The usual case: what was measured meanwhile is newer than the file.
            for (const HistorySample& s : measured)
                loaded.Add(s);
            live = std::move(loaded);
        } else {
            // Live samples start before the file's end, so Restore adds the file's samples and
            // rebuilds the ring in time order where they overlap.
            Restore(list, server, loaded.Since(std::numeric_limits<int64_t>::min()));
        }
    }
}

const HistoryRing* HistoryStore::Find(const std::string& list, const std::string& server) const {
    const auto l = m_lists.find(list);
    if (l == m_lists.end())
        return nullptr;
    const auto r = l->second.rings.find(server);
    return r == l->second.rings.end() ? nullptr : &r->second;
}

void HistoryStore::RenameList(const std::string& from, const std::string& to) {
    if (from == to)
        return;
    auto node = m_lists.extract(from);
    if (node.empty())
        return;
    // The node keeps its rings in place, and so the keys the unsaved samples name.
    m_lists.erase(to);
    // Any list already named to was erased just before, so this insert is not refused; that list's
    // history is lost.
    node.key() = to;
    m_lists.insert(std::move(node));
}

void HistoryStore::RemoveList(const std::string& list) {
    m_lists.erase(list);
}

std::vector<HistoryStore::Unsaved> HistoryStore::TakeUnsaved(const std::string& list) {
    std::vector<Unsaved> taken;
    const auto l = m_lists.find(list);
    if (l == m_lists.end())
        return taken;
    auto& unsaved = l->second.unsaved;
    taken.reserve(unsaved.size());
    for (const auto& [server, sample] : unsaved)
        taken.push_back({*server, sample});
    // A minute's samples of every server: their room is given back, not kept.
    std::vector<std::pair<const std::string*, HistorySample>>().swap(unsaved);
    // The foldable indices pointed into the vector that was just emptied.
    l->second.foldable.clear();
    return taken;
}

std::vector<std::string> HistoryStore::ListsWithUnsaved() const {
    std::vector<std::string> lists;
    for (const auto& [name, history] : m_lists)
        if (!history.unsaved.empty())
            lists.push_back(name);
    return lists;
}

size_t HistoryStore::MemoryBytes() const {
    size_t bytes = sizeof(*this);
    for (const auto& [name, history] : m_lists) {
        // An estimate: a fixed node overhead per map entry, plus the stored pair and any heap part
        // of the name.
        bytes += kMapNodeBytes + sizeof(std::pair<const std::string, ListHistory>) + HeapBytes(name);
        bytes += history.unsaved.capacity() * sizeof(history.unsaved[0]);
        // A node per entry (its link, key, value and hash) and the bucket array.
        bytes += history.foldable.size() * 32 + history.foldable.bucket_count() * sizeof(void*);
        for (const auto& [server, ring] : history.rings)
            bytes += kMapNodeBytes + sizeof(std::pair<const std::string, HistoryRing>) - sizeof(HistoryRing) +
                     HeapBytes(server) + ring.MemoryBytes();
    }
    return bytes;
}
