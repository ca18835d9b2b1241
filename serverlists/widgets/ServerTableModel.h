#pragma once

#include "serverlists/ServerRows.h"

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QString>

#include <functional>

class QTreeView;

// The server rows as a Qt table model for the window's QTreeView: the caption
// with the state icon and the check box in column 0, the cells in columns 1
// to 11, and the History column, which its delegate draws, after them. It
// keeps nothing of a row: every cell is read from the entry when the view
// asks, and the rows tell it what changed (one dataChanged per hand-over of
// answers). The header shows the sort marker after the sorted column's caption.
class ServerTableModel : public QAbstractTableModel, private ServerRows::Listener {
    Q_DECLARE_TR_FUNCTIONS(ServerTableModel)

public:
    static constexpr int kHistoryColumn = kServerColumnCount;
    static constexpr int kColumnCount = kHistoryColumn + 1;
    // Column 0's state icon as its index in the small image list (-1: none).
    static constexpr int kIconIndexRole = Qt::UserRole + 1;

    ServerTableModel(ServerRows& rows, QObject* parent = nullptr);
    // A column's starting width in view: the specified one, grown with the
    // desktop's font and to hold its caption and its widest common text.
    static int ColumnWidth(const QTreeView* view, int column);
    // A row's state as a screen reader says it: "good", "fair", "poor", "not
    // answering" or "not measured" (in English; tr() gives the player's words).
    static const char* StateInWords(const ServerItem& entry);
    // What the History cell says to a screen reader ("Last 10 minutes: ...").
    void SetHistoryText(std::function<QString(const QModelIndex&)> text) { m_historyText = std::move(text); }
    ~ServerTableModel() override;

    // The view this model is shown in: selecting a row and scrolling to one
    // reach it (a scroll at most once per event-loop turn, to the row asked
    // for last, which is all anybody could ever see). Also sets the view's
    // columns: widths, one selected row at a time, uniform row heights.
    void AttachView(QTreeView* view);

    ServerRows& Rows() const { return m_Rows; }
    ServerItem* EntryAt(const QModelIndex& index) const;
    QModelIndex IndexOf(const ServerItem& entry, int column = 0) const;
    // The marker after a column's caption: '<' descending, '>' ascending; none for -1.
    void SetSortMarker(int column, bool descending);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void BeginReset() override;
    void EndReset() override;
    void BeginInsert(int first, int last) override;
    void EndInsert() override;
    void BeginRemove(int first, int last) override;
    void EndRemove() override;
    void BeginLayout() override;
    void EndLayout() override;
    void Changed(int first, int last) override;
    void ScrollTo(int row) override;
    void Select(int row) override;

    // A range of changed rows longer than this is clipped to the rows the view shows.
    static constexpr int kFewRows = 64;

    ServerRows& m_Rows;
    int m_nRows = 0;  // the rows the views know of
    QPointer<QTreeView> m_pView;
    std::function<QString(const QModelIndex&)> m_historyText;
    QPersistentModelIndex m_DeferredScroll;
    bool m_bScrollScheduled = false;
    int m_nSortColumn = -1;
    bool m_bSortDescending = false;
    // Across a layout change: the persistent indexes' entries and columns.
    QModelIndexList m_vLayoutFrom;
    std::vector<std::pair<const ServerItem*, int>> m_vLayoutEntries;
};
