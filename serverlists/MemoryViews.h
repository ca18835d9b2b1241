#pragma once

#include "serverlists/ServerListView.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

// Views without a display: they keep rows and names in memory exactly as the
// window's controls would, so the model behaves the same without a screen.
class MemoryServerView : public IServerListView {
public:
    struct Row {
        std::array<std::string, kColumns> text;
        int icon = -1;
        ServerItem* item = nullptr;
        bool checked = false;
    };

    ServerRow* AddRow() override;
    void DeleteRow(ServerRow* row) override;
    void ClearRows() override;
    int RowCount() const override;
    ServerRow* RowAt(int index) const override;
    void SetText(ServerRow* row, int column, const std::string& text) override;
    std::string Text(const ServerRow* row, int column) const override;
    void SetIcon(ServerRow* row, int icon) override;
    int Icon(const ServerRow* row) const override;
    void SetItem(ServerRow* row, ServerItem* item) override;
    ServerItem* Item(const ServerRow* row) const override;
    void ScrollTo(ServerRow*) override {}
    void Select(ServerRow* row) override { m_pSelected = row; }
    void Repaint(ServerRow*) override {}

    ServerRow* Selected() const { return m_pSelected; }
    int IndexOf(const ServerRow* row) const;

private:
    static Row& Of(ServerRow* row) { return *reinterpret_cast<Row*>(row); }
    static const Row& Of(const ServerRow* row) { return *reinterpret_cast<const Row*>(row); }

    std::vector<std::unique_ptr<Row>> m_rows;
    ServerRow* m_pSelected = nullptr;
};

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
