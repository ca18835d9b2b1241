/*
 * Keeps a list of names in byte-wise sorted order, with a selected index and a free text. Adding
 * or removing names shifts the selection so it stays on the same name. IndexOf binary-searches
 * through Count and ItemText, so it relies on the order that AddItem and AddItems keep. Select
 * copies the chosen name into the text; removing the selected name clears the index but keeps the
 * text.
 */
#include "serverlists/MemoryViews.h"

#include <algorithm>
#include <iterator>

// Lower-bound search that returns the first equal name, or -1. For example, with items {"a","c"}
// and name "b", first stops at 1, and "c" is not "b".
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
