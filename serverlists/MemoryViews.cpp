#include "serverlists/MemoryViews.h"

#include <algorithm>
#include <iterator>

int IListSelector::IndexOf(const std::string& name) const {
    int first = 0, count = Count();
    while (count > 0) {
        const int half = count / 2;
        if (ItemText(first + half) < name) {
            first += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    return first < Count() && ItemText(first) == name ? first : -1;
}

void IListSelector::AddItems(const std::vector<std::string>& names) {
    for (const auto& name : names)
        AddItem(name);
}

ServerRow* MemoryServerView::AddRow() {
    m_rows.push_back(std::make_unique<Row>());
    return reinterpret_cast<ServerRow*>(m_rows.back().get());
}

int MemoryServerView::IndexOf(const ServerRow* row) const {
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (reinterpret_cast<const ServerRow*>(m_rows[i].get()) == row)
            return int(i);
    return -1;
}

void MemoryServerView::DeleteRow(ServerRow* row) {
    const int index = IndexOf(row);
    if (index < 0)
        return;
    if (m_pSelected == row)
        m_pSelected = nullptr;
    m_rows.erase(m_rows.begin() + index);
}

void MemoryServerView::ClearRows() {
    m_rows.clear();
    m_pSelected = nullptr;
}

int MemoryServerView::RowCount() const {
    return int(m_rows.size());
}

ServerRow* MemoryServerView::RowAt(int index) const {
    return index >= 0 && size_t(index) < m_rows.size() ? reinterpret_cast<ServerRow*>(m_rows[size_t(index)].get())
                                                       : nullptr;
}

void MemoryServerView::SetText(ServerRow* row, int column, const std::string& text) {
    Of(row).text.at(size_t(column)) = text;
}

std::string MemoryServerView::Text(const ServerRow* row, int column) const {
    return Of(row).text.at(size_t(column));
}

void MemoryServerView::SetIcon(ServerRow* row, int icon) {
    Of(row).icon = icon;
}

int MemoryServerView::Icon(const ServerRow* row) const {
    return Of(row).icon;
}

void MemoryServerView::SetItem(ServerRow* row, ServerItem* item) {
    Of(row).item = item;
}

ServerItem* MemoryServerView::Item(const ServerRow* row) const {
    return Of(row).item;
}

void MemoryListSelector::AddItem(const std::string& name) {
    // Byte-wise order of the 8-bit names, after any equal names.
    const auto at = std::upper_bound(m_items.begin(), m_items.end(), name);
    const int index = int(at - m_items.begin());
    m_items.insert(at, name);
    if (m_nSelected >= index)
        ++m_nSelected;
}

void MemoryListSelector::AddItems(const std::vector<std::string>& names) {
    std::vector<std::string> added = names;
    std::stable_sort(added.begin(), added.end());
    // A new name goes after the equal names already there, as AddItem puts it.
    if (m_nSelected >= 0)
        m_nSelected += int(std::lower_bound(added.begin(), added.end(), m_items[size_t(m_nSelected)]) - added.begin());
    std::vector<std::string> merged;
    merged.reserve(m_items.size() + added.size());
    std::merge(std::make_move_iterator(m_items.begin()), std::make_move_iterator(m_items.end()),
               std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()),
               std::back_inserter(merged));
    m_items = std::move(merged);
}

void MemoryListSelector::RemoveItem(int index) {
    if (index < 0 || index >= Count())
        return;
    m_items.erase(m_items.begin() + index);
    if (m_nSelected == index) {
        m_nSelected = -1;
    } else if (m_nSelected > index) {
        --m_nSelected;
    }
}

void MemoryListSelector::Select(int index) {
    m_nSelected = index >= 0 && index < Count() ? index : -1;
    if (m_nSelected >= 0)
        m_sText = m_items[size_t(m_nSelected)];
}
