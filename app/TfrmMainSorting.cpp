// Sorting the server list view by a column. Rows move only here: a column
// click, start-up, and adding a server re-sort them; pings and answers leave
// them where they are.
#include "app/TfrmMain.h"

#include "serverlists/ServerColumns.h"

#include <QCollator>
#include <QHeaderView>
#include <QTreeWidget>
#include <algorithm>
#include <array>
#include <climits>
#include <optional>
#include <vector>

namespace {
constexpr int kColumnMask = 0xFFFF;
constexpr int kDirectionShift = 16;

// The C library's atol over the text: leading blanks, an optional sign, then
// decimal digits up to the first other character; no digits give 0.
long long AtoL(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    long long value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = value > (LLONG_MAX - 9) / 10 ? LLONG_MAX : value * 10 + (text[i].unicode() - u'0');
    return negative ? -value : value;
}

// What a row is compared by under one column, worked out once per row so a
// sort of many rows does not parse or collate the same text again and again.
struct SortKey {
    std::array<long long, 4> numbers{};
    std::optional<QCollatorSortKey> text;
};

ColumnOrder OrderOf(int column) {
    const ServerColumnInfo* info = ColumnAt(column);
    return info ? info->order : ColumnOrder::Text;
}

SortKey KeyOf(const QTreeWidgetItem* row, int column, ColumnOrder order, const QCollator& collator) {
    SortKey key;
    const QString text = row->text(column);
    switch (order) {
    case ColumnOrder::Address: {
        // The address pieces between the dots; the port after ":" stops the
        // fourth piece's number and never takes part.
        qsizetype start = 0;
        for (size_t piece = 0; piece < key.numbers.size() && start <= text.size(); ++piece) {
            qsizetype dot = text.indexOf(u'.', start);
            if (dot < 0)
                dot = text.size();
            key.numbers[piece] = AtoL(QStringView(text).mid(start, dot - start));
            start = dot + 1;
        }
        break;
    }
    case ColumnOrder::Players: {
        const qsizetype slash = text.indexOf(u'/');
        if (slash < 0) {
            key.numbers[1] = AtoL(text);
        } else {
            key.numbers[0] = AtoL(QStringView(text).left(slash));
            key.numbers[1] = AtoL(QStringView(text).mid(slash + 1));
        }
        break;
    }
    case ColumnOrder::Number:
        key.numbers[0] = AtoL(text);
        break;
    case ColumnOrder::Text:
        key.text = collator.sortKey(text);
        break;
    }
    return key;
}

int Sign(long long value) {
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

int CompareKeys(const SortKey& a, const SortKey& b) {
    if (a.text && b.text)
        return Sign(a.text->compare(*b.text));
    for (size_t i = 0; i < a.numbers.size(); ++i)
        if (a.numbers[i] != b.numbers[i])
            return a.numbers[i] < b.numbers[i] ? -1 : 1;
    return 0;
}

// Locale-aware and case-sensitive, in the user's locale.
QCollator TextCollator() {
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseSensitive);
    return collator;
}

int ApplySortDirection(int result, bool descending) {
    return descending ? -result : result;
}
}  // namespace

int TfrmMain::m_plvServersCompare(const QTreeWidgetItem* row1, const QTreeWidgetItem* row2) const {
    const int column = m_nSortState & kColumnMask;
    const ColumnOrder order = OrderOf(column);
    const QCollator collator = TextCollator();
    return ApplySortDirection(CompareKeys(KeyOf(row1, column, order, collator), KeyOf(row2, column, order, collator)),
                              (m_nSortState >> kDirectionShift) != 0);
}

void TfrmMain::m_plvColumnClick(int column) {
    // The history column draws; it has nothing to sort by.
    if (column == kHistoryColumn)
        return;
    Guarded([this, column] {
        const int storedColumn = m_nSortState & kColumnMask;
        int direction = m_nSortState >> kDirectionShift;
        if (column == storedColumn)
            direction = direction == 0 ? 1 : 0;
        m_nSortState = column | (direction << kDirectionShift);

        QTreeWidgetItem* header = m_plvServers->headerItem();
        for (int c = 0; c < m_plvServers->columnCount(); ++c) {
            QString caption = header->text(c);
            if (caption.endsWith(u'>') || caption.endsWith(u'<')) {
                caption.chop(1);
                header->setText(c, caption);
            }
        }
        header->setText(column, header->text(column) + (direction == 1 ? u'<' : u'>'));
        ResortServers();
    });
}

void TfrmMain::ResortServers() {
    const int count = m_plvServers->topLevelItemCount();
    if (count < 2)
        return;
    const int column = m_nSortState & kColumnMask;
    const bool descending = (m_nSortState >> kDirectionShift) != 0;
    const ColumnOrder order = OrderOf(column);
    const QCollator collator = TextCollator();

    QTreeWidgetItem* current = m_plvServers->currentItem();
    const bool currentSelected = current && current->isSelected();
    const QList<QTreeWidgetItem*> rows = m_plvServers->invisibleRootItem()->takeChildren();

    std::vector<std::pair<SortKey, QTreeWidgetItem*>> keyed;
    keyed.reserve(size_t(rows.size()));
    for (QTreeWidgetItem* row : rows)
        keyed.emplace_back(KeyOf(row, column, order, collator), row);
    // Stable: rows that compare equal keep their order, in both directions.
    std::stable_sort(keyed.begin(), keyed.end(), [descending](const auto& a, const auto& b) {
        return ApplySortDirection(CompareKeys(a.first, b.first), descending) < 0;
    });
    QList<QTreeWidgetItem*> sorted;
    sorted.reserve(rows.size());
    for (const auto& entry : keyed)
        sorted.append(entry.second);
    m_plvServers->addTopLevelItems(sorted);

    if (current) {
        m_plvServers->setCurrentItem(current, 0,
                                     currentSelected ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                                                     : QItemSelectionModel::NoUpdate);
        m_plvServers->scrollToItem(current);
    }
}
