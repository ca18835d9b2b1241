#pragma once

#include "serverlists/ServerColumns.h"
#include "util/StateImages.h"

#include <functional>
#include <string>
#include <vector>

class ServerItem;

// The rows of the server list view, as plain values: which entries the view
// shows, in which order, which of them the filter lets through, and what
// each row's cells say (read from the entry whenever they are asked for).
// The window's table model reads it, and hears of every change through its
// Listener; the command-line tool, the benchmarks and the tests read it
// directly and need no display.
//
// Rows are numbered among those the filter lets through; the order holds
// the hidden rows too (the commands on all rows act on them as well).
class ServerRows {
public:
    static constexpr int kColumns = kServerColumnCount;
    // Icon indexes of the small image list.
    static constexpr int kIconNeutral = StateImage::kNeutral;
    static constexpr int kIconGreen = StateImage::kGreen;
    static constexpr int kIconYellow = StateImage::kYellow;
    static constexpr int kIconRed = StateImage::kRed;

    // Told of every change, each structural one before and after it, as a
    // Qt item model must tell its views.
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void BeginReset() = 0;
        virtual void EndReset() = 0;
        virtual void BeginInsert(int first, int last) = 0;
        virtual void EndInsert() = 0;
        virtual void BeginRemove(int first, int last) = 0;
        virtual void EndRemove() = 0;
        // The rows were reordered or filtered: a row's number may differ.
        virtual void BeginLayout() = 0;
        virtual void EndLayout() = 0;
        // The cells of the rows first to last (any column) changed.
        virtual void Changed(int first, int last) = 0;
        virtual void ScrollTo(int row) = 0;
        virtual void Select(int row) = 0;
    };

    ServerRows() = default;
    ~ServerRows();
    ServerRows(const ServerRows&) = delete;
    ServerRows& operator=(const ServerRows&) = delete;

    void SetListener(Listener* listener) { m_pListener = listener; }

    // What the lists and their entries do.
    // Appended to the order; shown unless the filter hides it.
    void Append(ServerItem& entry);
    void Remove(ServerItem& entry);
    // Every entry leaves the view.
    void Clear();
    // The entry's cells, icon or check changed.
    void Changed(const ServerItem& entry);
    void ScrollTo(const ServerItem& entry);
    void Select(const ServerItem& entry);
    // Many rows or cells at once (showing a whole list, a burst of answers,
    // a pass's sends): rows appended meanwhile are told together, and the
    // rows changed in one Changed, at the end. Updates nest; the outermost
    // one counts.
    void BeginUpdate();
    void EndUpdate();

    // What the view reads.
    int RowCount() const { return int(m_vShown.size()); }
    // The entry of a shown row; none outside.
    ServerItem* RowAt(int row) const;
    // The shown row of an entry: -1 when it is hidden or not in the view.
    int RowOf(const ServerItem& entry) const;
    std::string Text(int row, int column) const;
    int Icon(int row) const;
    // The row selected last (what a view without a display selects), and
    // none selected (as a click beside the rows leaves it).
    ServerItem* Selected() const { return m_pSelected; }
    void SelectNone() { m_pSelected = nullptr; }
    // Every entry in the view, hidden ones too, in the view's order.
    const std::vector<ServerItem*>& Entries() const { return m_vAll; }

    // The order: the sorter rearranges the entries (stably); rows keep their
    // entries. The filter: rows whose entry does not match are hidden.
    void Sort(const std::function<void(std::vector<ServerItem*>&)>& sorter);
    void SetFilter(std::function<bool(const ServerItem&)> matches);
    bool Filtered() const { return static_cast<bool>(m_filter); }
    // The entry changed what the filter looks at: hidden or shown again.
    void Refilter(const ServerItem& entry);

private:
    bool Updating() const { return m_nUpdateDepth > 0; }
    bool Matches(const ServerItem& entry) const { return !m_filter || m_filter(entry); }
    // Rows appended during an update are told now.
    void Flush();
    // Every shown row takes its number again, from `from` on.
    void Renumber(size_t from);
    // Shown rows from `from` on moved: the changes kept for the update's end follow them.
    void RowsMoved(int from);
    // The shown rows again from the order and the filter, told as a layout change.
    void Relayout(const std::function<void()>& change);

    Listener* m_pListener = nullptr;
    std::vector<ServerItem*> m_vAll;    // the view's order, hidden rows too
    std::vector<ServerItem*> m_vShown;  // the rows the filter lets through, in that order
    std::function<bool(const ServerItem&)> m_filter;
    ServerItem* m_pSelected = nullptr;
    int m_nUpdateDepth = 0;
    int m_nTold = 0;  // shown rows the listener knows of (fewer while appends wait)
    int m_nChangedFirst = -1, m_nChangedLast = -1;
    const ServerItem* m_pScrollTarget = nullptr;
    const ServerItem* m_pSelectTarget = nullptr;
};

// An update of the rows for as long as the scope lives, ended on every way out.
class ViewUpdateScope {
public:
    explicit ViewUpdateScope(ServerRows* rows) : m_pRows(rows) {
        if (m_pRows)
            m_pRows->BeginUpdate();
    }
    ~ViewUpdateScope() {
        if (m_pRows)
            m_pRows->EndUpdate();
    }
    ViewUpdateScope(const ViewUpdateScope&) = delete;
    ViewUpdateScope& operator=(const ViewUpdateScope&) = delete;

private:
    ServerRows* m_pRows;
};
