#pragma once

#include "serverlists/ServerListView.h"

#include <string>
#include <vector>

// The list selector without a display: it keeps the names in memory exactly
// as the window's control would, so the lists behave the same without a screen.
class MemoryListSelector : public IListSelector {
public:
    void AddItem(const std::string& name) override;
    void AddItems(const std::vector<std::string>& names) override;
    void RemoveItem(int index) override;
    int Count() const override { return int(m_items.size()); }
    std::string ItemText(int index) const override { return m_items.at(size_t(index)); }
    int SelectedIndex() const override { return m_nSelected; }
    void Select(int index) override;
    std::string Text() const override { return m_sText; }
    void SetText(const std::string& text) override { m_sText = text; }
    void Repaint() override {}

private:
    std::vector<std::string> m_items;
    int m_nSelected = -1;
    std::string m_sText;
};
