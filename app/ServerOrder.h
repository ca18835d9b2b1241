#pragma once

#include <QCollator>

#include <array>
#include <optional>
#include <vector>

class ServerItem;

// The order of the server rows under one column of the view, read from what
// the entries hold rather than from the cells' texts, yet the order the cells
// show: the address by the four numbers of its IP (the port left out), the
// players text "players/maximum" by the players, then the maximum (a text
// without "/" counts as the maximum alone), the response times by their
// number, where a time never measured ("?" or an empty cell) counts as 0, the
// loss by its percentage, where a query still waiting for its answer counts
// as the 100% its cell shows, and the texts as the row shows them, collated
// in the user's locale, case-sensitive. Columns outside the list's own (the
// History column) have no order: every row compares equal.
class ServerOrder {
public:
    // What an entry is compared by, worked out once per row so a sort of
    // many rows does not parse or collate the same text again and again.
    struct Key {
        std::array<long long, 4> numbers{};
        std::optional<QCollatorSortKey> text;
    };

    ServerOrder(int column, bool descending);

    // A null entry (a row not bound yet) has the key of an empty row.
    Key KeyOf(const ServerItem* server) const;
    // Negative when a comes first in this direction, 0 when the two compare
    // equal (a stable sort keeps their order), positive when b does.
    int Compare(const Key& a, const Key& b) const;
    int Compare(const ServerItem& a, const ServerItem& b) const { return Compare(KeyOf(&a), KeyOf(&b)); }
    // The entries in this order, stably (entries that compare equal keep
    // theirs). A text column collates each distinct text once and sorts by
    // its rank: a list repeats its types, versions and countries many times.
    void Sort(std::vector<ServerItem*>& entries) const;

private:
    int m_nColumn;
    bool m_bDescending;
    QCollator m_Collator;
};
