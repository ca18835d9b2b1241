/*
 * Keeps two vectors of entry pointers: m_vAll, in view order with hidden entries, and m_vShown,
 * the rows the filter lets through. Each entry's m_bInView and m_nShownRow are written here, so
 * RowOf reads a field instead of searching. Every structural change is bracketed by the listener's
 * Begin and End calls. While an update is open, appends, changed rows, and scroll and select
 * targets are held back, and EndUpdate releases them. m_nTold counts the shown rows the listener
 * knows of, so it never hears of a change to a row before that row's insertion. Sorting and
 * filtering rebuild m_vShown through Relayout, as one layout change.
 */
#include "serverlists/ServerRows.h"

#include "serverlists/ServerItem.h"

#include <algorithm>
#include <utility>

ServerRows::~ServerRows() {
    // Entries outlive the rows; marking them out of the view makes RowOf give -1 for them
    // afterwards.
    for (ServerItem* entry : m_vAll) {
        entry->m_bInView = false;
        entry->m_nShownRow = -1;
    }
}

ServerItem* ServerRows::RowAt(int row) const {
    return row >= 0 && size_t(row) < m_vShown.size() ? m_vShown[size_t(row)] : nullptr;
}

int ServerRows::RowOf(const ServerItem& entry) const {
    // m_nShownRow is -1 for a hidden entry, so hidden and absent entries both give -1.
    return entry.m_bInView ? entry.m_nShownRow : -1;
}

std::string ServerRows::Text(int row, int column) const {
    const ServerItem* entry = RowAt(row);
    const ServerColumnInfo* info = ColumnAt(column);
    return entry && info ? entry->ShownText(info->column) : std::string();
}

int ServerRows::Icon(int row) const {
    const ServerItem* entry = RowAt(row);
    return entry ? entry->Icon() : -1;
}

void ServerRows::Renumber(size_t from) {
    // Rows before `from` keep their numbers; only the ones after an erase or insert shift.
    for (size_t i = from; i < m_vShown.size(); ++i)
        m_vShown[i]->m_nShownRow = int(i);
}

void ServerRows::Flush() {
    if (m_nTold == RowCount())
        return;
    // Appends are the only change an update keeps back: the new rows are the last ones.
    const int first = m_nTold;
    if (m_pListener)
        m_pListener->BeginInsert(first, RowCount() - 1);
    m_nTold = RowCount();
    if (m_pListener)
        m_pListener->EndInsert();
}

void ServerRows::Append(ServerItem& entry) {
    // An entry already in the view is not appended twice.
    if (entry.m_bInView)
        return;
    entry.m_bInView = true;
    entry.m_nShownRow = -1;
    // A row comes into the view unchecked, as the view's rows always have.
    entry.m_bChecked = false;
    m_vAll.push_back(&entry);
    // A filtered-out entry stays in m_vAll with row -1, ready for Refilter or a new filter.
    if (!Matches(entry))
        return;
    const int row = RowCount();
    // During an update m_nTold is not advanced, so Flush later announces this row together with
    // the other pending ones.
    if (!Updating() && m_pListener)
        m_pListener->BeginInsert(row, row);
    entry.m_nShownRow = row;
    m_vShown.push_back(&entry);
    if (Updating())
        return;
    m_nTold = RowCount();
    if (m_pListener)
        m_pListener->EndInsert();
}

void ServerRows::Remove(ServerItem& entry) {
    if (!entry.m_bInView)
        return;
    // Pending appends are told first; otherwise the removal would be reported against rows the
    // listener has not heard of.
    Flush();
    // Targets pointing at the leaving entry are dropped, so EndUpdate never dereferences it.
    if (m_pSelected == &entry)
        m_pSelected = nullptr;
    if (m_pScrollTarget == &entry)
        m_pScrollTarget = nullptr;
    if (m_pSelectTarget == &entry)
        m_pSelectTarget = nullptr;
    const int row = entry.m_nShownRow;
    if (row >= 0 && m_pListener)
        m_pListener->BeginRemove(row, row);
    m_vAll.erase(std::find(m_vAll.begin(), m_vAll.end(), &entry));
    entry.m_bInView = false;
    entry.m_nShownRow = -1;
    // A hidden entry had no row, so the listener was told nothing.
    if (row < 0)
        return;
    m_vShown.erase(m_vShown.begin() + row);
    Renumber(size_t(row));
    m_nTold = RowCount();
    // Any held changed range is widened to follow the rows that shifted up.
    RowsMoved(row);
    if (m_pListener)
        m_pListener->EndRemove();
}

void ServerRows::RowsMoved(int from) {
    // The rows changed in an update under way moved behind `from`: told from
    // there to the end (more than changed, which is harmless).
    if (m_nChangedFirst < 0)
        return;
    // Example: changes held for rows 5..6 and row 2 removed from 9 rows give 2..7.
    m_nChangedFirst = std::min(m_nChangedFirst, from);
    m_nChangedLast = RowCount() - 1;
    // When no rows remain from `from` on, for example after the last row was removed, nothing is
    // held.
    if (m_nChangedFirst > m_nChangedLast)
        m_nChangedFirst = m_nChangedLast = -1;
}

void ServerRows::Clear() {
    // An empty view sends no reset.
    if (m_vAll.empty())
        return;
    if (m_pListener)
        m_pListener->BeginReset();
    // One reset replaces per-row removals; pending appends, held changes and targets all go with
    // it.
    for (ServerItem* entry : m_vAll) {
        entry->m_bInView = false;
        entry->m_nShownRow = -1;
    }
    m_vAll.clear();
    m_vShown.clear();
    m_nTold = 0;
    m_pSelected = nullptr;
    m_pScrollTarget = m_pSelectTarget = nullptr;
    m_nChangedFirst = m_nChangedLast = -1;
    if (m_pListener)
        m_pListener->EndReset();
}

void ServerRows::Changed(const ServerItem& entry) {
    const int row = RowOf(entry);
    if (row < 0)
        return;
    if (!Updating()) {
        if (m_pListener)
            m_pListener->Changed(row, row);
        return;
    }
    // Rows at or past m_nTold are pending appends, and their insertion carries their content.
    if (row >= m_nTold)
        return;  // told with its insertion
    // Example: changes at rows 7 and then 3 are held as 3..7 and told as one Changed, untouched
    // rows 4..6 included.
    m_nChangedFirst = m_nChangedFirst < 0 ? row : std::min(m_nChangedFirst, row);
    m_nChangedLast = std::max(m_nChangedLast, row);
}

void ServerRows::ScrollTo(const ServerItem& entry) {
    // During an update only the last target is kept, and its row is looked up at the end.
    if (Updating())
        m_pScrollTarget = &entry;
    else if (const int row = RowOf(entry); row >= 0 && m_pListener)
        m_pListener->ScrollTo(row);
}

void ServerRows::Select(const ServerItem& entry) {
    if (!entry.m_bInView)
        return;
    // Remembered even for a hidden entry, which has no row to tell the listener.
    m_pSelected = const_cast<ServerItem*>(&entry);
    if (Updating())
        m_pSelectTarget = &entry;
    else if (const int row = RowOf(entry); row >= 0 && m_pListener)
        m_pListener->Select(row);
}

void ServerRows::BeginUpdate() {
    ++m_nUpdateDepth;
}

void ServerRows::EndUpdate() {
    // An EndUpdate without a BeginUpdate is ignored; inner ones only decrement the depth.
    if (m_nUpdateDepth == 0 || --m_nUpdateDepth > 0)
        return;
    // The held range is clamped below m_nTold, since rows past it are announced by Flush right
    // after.
    const int first = m_nChangedFirst, last = std::min(m_nChangedLast, m_nTold - 1);
    m_nChangedFirst = m_nChangedLast = -1;
    if (first >= 0 && first <= last && m_pListener)
        m_pListener->Changed(first, last);
    Flush();
    // The targets are looked up again after Flush, so their rows exist for the listener; a target
    // hidden meanwhile gives -1 and is skipped.
    const ServerItem* select = std::exchange(m_pSelectTarget, nullptr);
    const ServerItem* scroll = std::exchange(m_pScrollTarget, nullptr);
    if (!m_pListener)
        return;
    if (const int row = select ? RowOf(*select) : -1; row >= 0)
        m_pListener->Select(row);
    if (const int row = scroll ? RowOf(*scroll) : -1; row >= 0)
        m_pListener->ScrollTo(row);
}

void ServerRows::Relayout(const std::function<void()>& change) {
    // The layout change starts from a listener that knows every shown row.
    Flush();
    if (m_pListener)
        m_pListener->BeginLayout();
    change();
    // Every row number is dropped, then shown rows are numbered again in m_vAll order.
    for (ServerItem* entry : m_vAll)
        entry->m_nShownRow = -1;
    m_vShown.clear();
    for (ServerItem* entry : m_vAll)
        if (Matches(*entry)) {
            entry->m_nShownRow = int(m_vShown.size());
            m_vShown.push_back(entry);
        }
    m_nTold = RowCount();
    // Rows changed in an update under way are told whole at its end.
    if (m_nChangedFirst >= 0) {
        m_nChangedFirst = 0;
        m_nChangedLast = RowCount() - 1;
    }
    if (m_pListener)
        m_pListener->EndLayout();
}

void ServerRows::Sort(const std::function<void(std::vector<ServerItem*>&)>& sorter) {
    // Fewer than two entries have nothing to reorder, so no layout change is sent.
    if (m_vAll.size() < 2)
        return;
    Relayout([&] { sorter(m_vAll); });
}

void ServerRows::SetFilter(std::function<bool(const ServerItem&)> matches) {
    // With no filter before and none now, every row is shown already.
    if (!m_filter && !matches)
        return;
    // Setting a filter, or removing one, rebuilds the rows even when the new filter matches the
    // same entries.
    Relayout([&] { m_filter = std::move(matches); });
}

void ServerRows::Refilter(const ServerItem& entry) {
    // Without a filter every entry is shown already.
    if (!entry.m_bInView || !m_filter)
        return;
    const bool shown = entry.m_nShownRow >= 0;
    // Nothing to do when the entry's visibility already matches the filter.
    if (Matches(entry) == shown)
        return;
    Flush();
    ServerItem& e = const_cast<ServerItem&>(entry);
    if (shown) {
        const int row = e.m_nShownRow;
        if (m_pListener)
            m_pListener->BeginRemove(row, row);
        m_vShown.erase(m_vShown.begin() + row);
        e.m_nShownRow = -1;
        Renumber(size_t(row));
        m_nTold = RowCount();
        RowsMoved(row);
        if (m_pListener)
            m_pListener->EndRemove();
        return;
    }
    // Its place among the shown rows: after the shown rows before it in the order.
    int row = 0;
    // Counts the shown entries that come before it in m_vAll. Example: A shown, B hidden, C shown,
    // then D turns visible: D goes to row 2.
    for (const ServerItem* other : m_vAll) {
        if (other == &entry)
            break;
        if (other->m_nShownRow >= 0)
            ++row;
    }
    if (m_pListener)
        m_pListener->BeginInsert(row, row);
    m_vShown.insert(m_vShown.begin() + row, &e);
    Renumber(size_t(row));
    m_nTold = RowCount();
    RowsMoved(row);
    if (m_pListener)
        m_pListener->EndInsert();
}
