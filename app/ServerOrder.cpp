/*
 * Orders server rows under one column. Each row gets a Key once, holding four numbers or a
 * collation key. Compare orders two keys and flips the result for a descending order. Sort pairs
 * every entry with its key and stable-sorts the pairs. For a text column, Sort swaps the per-row
 * collation keys for one integer rank per distinct text, so its keys compare by the number path.
 */
#include "app/ServerOrder.h"

#include "serverlists/ServerColumns.h"
#include "serverlists/ServerItem.h"
#include "util/widgets/QtText.h"

#include <QLocale>

#include <algorithm>
#include <climits>
#include <numeric>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace {
// The C library's atol over the text: leading blanks, an optional sign, then
// decimal digits up to the first other character; no digits give 0.
long long AtoL(std::string_view text) {
    size_t i = 0;
    // Skips the blanks C's isspace knows: space and tab through carriage return.
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value > (LLONG_MAX - 9) / 10 ? LLONG_MAX : value * 10 + (text[i] - '0');
    return negative ? -value : value;
}

// A response time that was never measured (-1) shows "?" or nothing: 0.
long long ShownTime(int32_t ms) {
    return ms == -1 ? 0 : ms;
}

// A query waiting for its answer has cleared the times and shows a loss of 100%.
long long ShownLoss(const ServerItem& server) {
    const ICMPPingStatistics& stats = server.Data().m_Stats;
    // Only a pending query with all three times still at -1 counts as waiting; a pending query
    // keeping older times shows its stored loss.
    const bool waiting = server.QueryPending() && stats.Min == -1 && stats.Max == -1 && stats.Avg == -1;
    return waiting ? 100 : stats.LossPercent;
}

int Sign(long long value) {
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}
}  // namespace

ServerOrder::ServerOrder(int column, bool descending)
    : m_nColumn(column), m_bDescending(descending), m_Collator(QLocale()) {
    m_Collator.setCaseSensitivity(Qt::CaseSensitive);
}

ServerOrder::Key ServerOrder::KeyOf(const ServerItem* server) const {
    Key key;
    // An unknown column leaves every key all zeros, so every row compares equal.
    const ServerColumnInfo* info = ColumnAt(m_nColumn);
    if (!info)
        return key;
    if (!server) {
        // A null entry in a text column gets the empty text's collation key, so it can still be
        // compared against text keys; elsewhere it stays all zeros.
        if (info->order == ColumnOrder::Text)
            key.text = m_Collator.sortKey(QString());
        return key;
    }
    switch (info->order) {
    case ColumnOrder::Address: {
        // The pieces between the dots; a row still without its address has none.
        const std::string_view ip = server->IP();
        size_t start = 0;
        for (size_t piece = 0; piece < key.numbers.size() && start <= ip.size(); ++piece) {
            size_t dot = ip.find('.', start);
            if (dot == std::string_view::npos)
                dot = ip.size();
            key.numbers[piece] = AtoL(ip.substr(start, dot - start));
            start = dot + 1;
        }
        break;
    }
    case ColumnOrder::Players: {
        const std::string_view players = server->Data().m_sPlayers;
        const size_t slash = players.find('/');
        // Without a slash the whole text lands in the second slot. "20" gives 0,20 and "5/16"
        // gives 5,16.
        if (slash == std::string_view::npos) {
            key.numbers[1] = AtoL(players);
        } else {
            key.numbers[0] = AtoL(players.substr(0, slash));
            key.numbers[1] = AtoL(players.substr(slash + 1));
        }
        break;
    }
    case ColumnOrder::Number:
        key.numbers[0] = info->column == ServerColumn::Loss ? ShownLoss(*server)
                                                            : ShownTime(StoredNumber(server->Data(), info->column));
        break;
    case ColumnOrder::Text: key.text = m_Collator.sortKey(ToQString(server->ShownText(info->column))); break;
    }
    return key;
}

int ServerOrder::Compare(const Key& a, const Key& b) const {
    int result = 0;
    // Text decides only when both keys carry one; otherwise the four numbers decide, first
    // difference wins.
    if (a.text && b.text) {
        result = Sign(a.text->compare(*b.text));
    } else {
        for (size_t i = 0; i < a.numbers.size() && result == 0; ++i)
            if (a.numbers[i] != b.numbers[i])
                result = a.numbers[i] < b.numbers[i] ? -1 : 1;
    }
    // Negating keeps ties at 0, so a stable sort keeps equal rows in their order in either
    // direction.
    return m_bDescending ? -result : result;
}

void ServerOrder::Sort(std::vector<ServerItem*>& entries) const {
    const ServerColumnInfo* info = ColumnAt(m_nColumn);
    std::vector<std::pair<Key, ServerItem*>> keyed;
    keyed.reserve(entries.size());
    if (info && info->order == ColumnOrder::Text) {
        // Each distinct text once: its collation key, then its rank among the others.
        std::unordered_map<std::string, size_t> distinct;
        std::vector<size_t> textOf;
        textOf.reserve(entries.size());
        for (const ServerItem* entry : entries)
            textOf.push_back(distinct.try_emplace(entry->ShownText(info->column), distinct.size()).first->second);
        // Filled with empty-text keys only as placeholders; the loop below overwrites every slot.
        std::vector<QCollatorSortKey> collated(distinct.size(), m_Collator.sortKey(QString()));
        for (const auto& [text, index] : distinct)
            collated[index] = m_Collator.sortKey(ToQString(text));
        std::vector<size_t> byKey(distinct.size());
        std::iota(byKey.begin(), byKey.end(), size_t(0));
        std::sort(byKey.begin(), byKey.end(),
                  [&collated](size_t a, size_t b) { return collated[a].compare(collated[b]) < 0; });
        // Texts the collator takes for equal share a rank, so they keep their order.
        std::vector<long long> rank(distinct.size());
        for (size_t i = 0; i < byKey.size(); ++i)
            rank[byKey[i]] = i > 0 && collated[byKey[i]].compare(collated[byKey[i - 1]]) == 0
                                 ? rank[byKey[i - 1]]
                                 : static_cast<long long>(i);
        for (size_t i = 0; i < entries.size(); ++i) {
            Key key;
            key.numbers[0] = rank[textOf[i]];
            keyed.emplace_back(std::move(key), entries[i]);
        }
    } else {
        for (ServerItem* entry : entries)
            keyed.emplace_back(KeyOf(entry), entry);
    }
    // Stable, so rows with equal keys keep the order they arrived in.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [this](const auto& a, const auto& b) { return Compare(a.first, b.first) < 0; });
    for (size_t i = 0; i < keyed.size(); ++i)
        entries[i] = keyed[i].second;
}
