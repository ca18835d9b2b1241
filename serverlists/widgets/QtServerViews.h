#pragma once

#include "serverlists/ServerListView.h"

#include <QIcon>
#include <memory>
#include <vector>

class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;

// The server list view bound to the window's QTreeWidget: caption in column 0,
// cells in columns 1 to 11, a check box per row, the entry in Qt::UserRole.
// Rows move only when the program re-sorts them.
class TreeWidgetServerView : public IServerListView {
public:
    explicit TreeWidgetServerView(QTreeWidget* tree);
    ~TreeWidgetServerView() override;

    // The twelve columns with their captions and widths.
    static void SetUpColumns(QTreeWidget* tree);
    static ServerItem* ItemOf(const QTreeWidgetItem* row);
    static QTreeWidgetItem* RowOf(ServerRow* row) { return reinterpret_cast<QTreeWidgetItem*>(row); }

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
    void ScrollTo(ServerRow* row) override;
    void Select(ServerRow* row) override;
    void Repaint(ServerRow*) override {}
    void BeginUpdate() override;
    void EndUpdate() override;

private:
    QTreeWidget* m_pTree;
    // Rows made during an update go into the tree together at its end, and
    // cells changed meanwhile are repainted together then.
    int m_nUpdateDepth = 0;
    bool Updating() const { return m_nUpdateDepth > 0; }
    std::vector<QTreeWidgetItem*> m_vPending;
    QTreeWidgetItem* m_pScrollTarget = nullptr;
    QTreeWidgetItem* m_pSelectTarget = nullptr;
    // Scrolling blits the whole viewport, and thousands of game answers each
    // ask to show their row: the view scrolls once per event-loop turn, to the
    // row asked for last, which is all anybody could ever see.
    void ScrollLater(QTreeWidgetItem* row);
    QTreeWidgetItem* m_pDeferredScroll = nullptr;
    std::shared_ptr<bool> m_pAlive = std::make_shared<bool>(true);
};

// The list selector bound to the window's QComboBox; items are kept in
// byte-wise order of their 8-bit names, and each item keeps its name's bytes.
class ComboBoxListSelector : public IListSelector {
public:
    explicit ComboBoxListSelector(QComboBox* combo) : m_pCombo(combo) {}

    void AddItem(const std::string& name) override;
    void AddItems(const std::vector<std::string>& names) override;
    void RemoveItem(int index) override;
    int Count() const override;
    std::string ItemText(int index) const override;
    int SelectedIndex() const override;
    void Select(int index) override;
    std::string Text() const override;
    void SetText(const std::string& text) override;
    void Repaint() override;

private:
    // Where AddItem puts a name: after the items not greater than it.
    int InsertPosition(const std::string& name) const;

    QComboBox* m_pCombo;
};
