#pragma once

#include "serverlists/ServerColumns.h"
#include "util/StateImages.h"

#include <string>
#include <vector>

class ServerItem;

// The server model talks to its two controls through these narrow
// interfaces: the window binds them to a QTreeWidget and a QComboBox, while
// the command-line tool, the benchmarks and the file tests use the in-memory
// ones and need no display.

// A row of the server list view; what it points at is the view's business.
struct ServerRow;

// The columns are those of ServerColumn, numbered in its order.
class IServerListView {
public:
    static constexpr int kColumns = kServerColumnCount;
    // Icon indexes of the small image list.
    static constexpr int kIconNeutral = StateImage::kNeutral;
    static constexpr int kIconGreen = StateImage::kGreen;
    static constexpr int kIconYellow = StateImage::kYellow;
    static constexpr int kIconRed = StateImage::kRed;

    virtual ~IServerListView() = default;

    virtual ServerRow* AddRow() = 0;  // appended, checkable, unchecked
    virtual void DeleteRow(ServerRow* row) = 0;
    virtual void ClearRows() = 0;
    virtual int RowCount() const = 0;
    virtual ServerRow* RowAt(int index) const = 0;

    virtual void SetText(ServerRow* row, int column, const std::string& text) = 0;
    virtual std::string Text(const ServerRow* row, int column) const = 0;
    virtual void SetIcon(ServerRow* row, int icon) = 0;
    virtual int Icon(const ServerRow* row) const = 0;
    virtual void SetItem(ServerRow* row, ServerItem* item) = 0;
    virtual ServerItem* Item(const ServerRow* row) const = 0;

    virtual void ScrollTo(ServerRow* row) = 0;
    virtual void Select(ServerRow* row) = 0;
    virtual void Repaint(ServerRow* row) = 0;

    // Many rows or cells at once (showing a whole list, a burst of answers,
    // a pass's sends): the view may defer its own bookkeeping, and its
    // repaint, until EndUpdate. Updates nest; the outermost one counts.
    virtual void BeginUpdate() {}
    virtual void EndUpdate() {}
};

// An update of the view for as long as the scope lives, ended on every way out.
class ViewUpdateScope {
public:
    explicit ViewUpdateScope(IServerListView* view) : m_pView(view) {
        if (m_pView)
            m_pView->BeginUpdate();
    }
    ~ViewUpdateScope() {
        if (m_pView)
            m_pView->EndUpdate();
    }
    ViewUpdateScope(const ViewUpdateScope&) = delete;
    ViewUpdateScope& operator=(const ViewUpdateScope&) = delete;

private:
    IServerListView* m_pView;
};

// The sorted drop-down list of list names. Items stay in byte-wise order of
// their names; the current list is the one named by Text().
class IListSelector {
public:
    virtual ~IListSelector() = default;

    virtual void AddItem(const std::string& name) = 0;  // inserted at its sorted place, after equal names
    // Many names, each where AddItem would put it, in one step: a list file
    // may hold a hundred thousand lists.
    virtual void AddItems(const std::vector<std::string>& names);
    virtual void RemoveItem(int index) = 0;
    virtual int Count() const = 0;
    virtual std::string ItemText(int index) const = 0;
    virtual int SelectedIndex() const = 0;  // -1: none
    virtual void Select(int index) = 0;     // -1 selects none
    virtual std::string Text() const = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual void Repaint() = 0;

    // The first item with exactly this text, or -1 (a binary search: the
    // items are in order).
    int IndexOf(const std::string& name) const;
};
