/*
 * Presents ServerRows to a QTreeView as a flat table, acting as the rows' listener from
 * construction to destruction. data() reads every cell from the entry at that row. The rows'
 * Begin/End notifications become Qt's reset, insert, remove and layout signals. m_nRows is the
 * count the view knows of and is refreshed only in the End calls, so between a Begin and its End
 * the view keeps seeing the old count, as Qt requires. Persistent indexes cross a layout change by
 * entry and column. Scrolls are merged through a zero-delay timer, and long dataChanged ranges are
 * clipped to the visible rows.
 */
#include "serverlists/widgets/ServerTableModel.h"

#include "serverlists/ServerItem.h"
#include "util/widgets/ControlUtils.h"
#include "util/widgets/QtText.h"
#include "util/widgets/StateIcons.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QRect>
#include <QStyle>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <cmath>
#include <string_view>

// m_nRows starts at the rows' present count, so a view attached later sees the rows that are
// already there.
ServerTableModel::ServerTableModel(ServerRows& rows, QObject* parent)
    : QAbstractTableModel(parent), m_Rows(rows), m_nRows(rows.RowCount()) {
    m_Rows.SetListener(this);
}

// Unregistering stops the rows from calling back into a destroyed model.
ServerTableModel::~ServerTableModel() {
    m_Rows.SetListener(nullptr);
}

namespace {
// The columns' captions as ServerColumns.h has them, marked for the
// translators; the header shows each one translated.
constexpr const char* kCaptions[kServerColumnCount] = {
    QT_TRANSLATE_NOOP("ServerTableModel", "IP/Port"), QT_TRANSLATE_NOOP("ServerTableModel", "Game Name"),
    QT_TRANSLATE_NOOP("ServerTableModel", "Players"), QT_TRANSLATE_NOOP("ServerTableModel", "Type"),
    QT_TRANSLATE_NOOP("ServerTableModel", "Version"), QT_TRANSLATE_NOOP("ServerTableModel", "Ded"),
    QT_TRANSLATE_NOOP("ServerTableModel", "Skins"),   QT_TRANSLATE_NOOP("ServerTableModel", "Country"),
    QT_TRANSLATE_NOOP("ServerTableModel", "Min"),     QT_TRANSLATE_NOOP("ServerTableModel", "Max"),
    QT_TRANSLATE_NOOP("ServerTableModel", "Avg"),     QT_TRANSLATE_NOOP("ServerTableModel", "Loss"),
};

// Checked at compile time: every kCaptions entry must equal the caption of the column at the same
// place, so the two tables cannot drift apart.
constexpr bool CaptionsMatchColumns() {
    for (size_t i = 0; i < kServerColumns.size(); ++i)
        if (std::string_view(kCaptions[i]) != kServerColumns[i].caption)
            return false;
    return true;
}
static_assert(CaptionsMatchColumns(), "a column's caption changed: change it here too");

// The widest text a column commonly holds, where its caption may be narrower.
QString WidestSample(ServerColumn column) {
    switch (column) {
    case ServerColumn::Address: return QStringLiteral("255.255.255.255:65535");
    case ServerColumn::Players: return QStringLiteral("64/64");
    case ServerColumn::Min:
    case ServerColumn::Max:
    case ServerColumn::Avg:
    case ServerColumn::Loss: return QStringLiteral("9999");
    default: return {};
    }
}
}  // namespace

int ServerTableModel::ColumnWidth(const QTreeView* view, int column) {
    const ServerColumnInfo* info = ColumnAt(column);
    if (!info)
        return 0;
    // The specified width at the default font, wider for a larger one; never
    // narrower than the caption with its sort marker, nor than the widest
    // common text (an address with its port, beside the state dot).
    const QFontMetrics cells(view->font());
    // Padding on both sides of a cell; with a focus-frame margin of 2 this is 2*(2+1) = 6 pixels.
    const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    const int icon = info->column == ServerColumn::Address ? view->iconSize().width() + margins : 0;
    const int caption = view->header()->sectionSizeHint(column);
    const int sample = cells.horizontalAdvance(WidestSample(info->column)) + margins + icon;
    // The largest of the three wins, e.g. a specified 100 pixels, a caption hint of 80 and an
    // address sample of 150 give 150.
    return std::max({DesktopPixels(info->width), caption, sample});
}

void ServerTableModel::AttachView(QTreeView* view) {
    m_pView = view;
    // The model is set before the widths because the header needs its sections before
    // setColumnWidth and sectionSizeHint can apply to them.
    view->setModel(this);
    for (const ServerColumnInfo& column : kServerColumns) {
        const int number = ColumnNumber(column.column);
        view->setColumnWidth(number, ColumnWidth(view, number));
    }
    // The view does no sorting of its own; the order comes from the rows, and the header shows
    // only the marker from SetSortMarker.
    view->setSortingEnabled(false);
    view->setRootIsDecorated(false);
    view->setItemsExpandable(false);
    view->setUniformRowHeights(true);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setAllColumnsShowFocus(true);
}

ServerItem* ServerTableModel::EntryAt(const QModelIndex& index) const {
    // Rows are checked against m_nRows, not the rows' current count, so an index past what the
    // view knows of gives null.
    return index.isValid() && index.row() < m_nRows ? m_Rows.RowAt(index.row()) : nullptr;
}

QModelIndex ServerTableModel::IndexOf(const ServerItem& entry, int column) const {
    const int row = m_Rows.RowOf(entry);
    return row >= 0 && row < m_nRows ? index(row, column) : QModelIndex();
}

void ServerTableModel::SetSortMarker(int column, bool descending) {
    m_nSortColumn = column;
    m_bSortDescending = descending;
    // All sections are marked changed because both the old and the new sorted column change their
    // caption.
    emit headerDataChanged(Qt::Horizontal, 0, kColumnCount - 1);
}

int ServerTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_nRows;
}

int ServerTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant ServerTableModel::data(const QModelIndex& index, int role) const {
    const ServerItem* entry = EntryAt(index);
    if (!entry)
        return {};
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        if (const ServerColumnInfo* info = ColumnAt(column)) {
            const std::string text = entry->ShownText(info->column);
            // The yes and no of the dedicated and skins columns in the player's language.
            if (info->column == ServerColumn::Dedicated || info->column == ServerColumn::Skins) {
                // ShownText gives the English "Yes"/"No"; only these two are translated, and any
                // other text is shown as it is.
                if (text == "Yes")
                    return tr("Yes");
                if (text == "No")
                    return tr("No");
            }
            return ToQString(text);
        }
        return {};
    // An Icon() below 0 means the row has no state icon.
    case Qt::DecorationRole: return column == 0 && entry->Icon() >= 0 ? QVariant(StateIcon(entry->Icon())) : QVariant();
    case Qt::CheckStateRole: return column == 0 ? QVariant(entry->Checked() ? Qt::Checked : Qt::Unchecked) : QVariant();
    case kIconIndexRole: return column == 0 ? QVariant(entry->Icon()) : QVariant();
    case Qt::AccessibleTextRole:
        // What a screen reader says of a cell: the first one says the row's
        // state in words as well, the History one its figures.
        if (column == 0)
            //: A row for a screen reader: its address, then its state in words ("good").
            return tr("%1, %2").arg(ToQString(entry->ShownText(ServerColumn::Address)), tr(StateInWords(*entry)));
        if (column == kHistoryColumn && m_historyText)
            return m_historyText(index);
        return {};
    case Qt::AccessibleDescriptionRole:
        // The check, which the accessibility bus does not tell of an unchecked row.
        if (column != 0)
            return {};
        // Given as a description because an unchecked state is not otherwise reported to the
        // accessibility bus.
        return entry->Checked() ? tr("checked for the refresh") : tr("not checked for the refresh");
    default: return {};
    }
}

const char* ServerTableModel::StateInWords(const ServerItem& entry) {
    switch (entry.Icon()) {
    case ServerRows::kIconGreen: return QT_TRANSLATE_NOOP("ServerTableModel", "good");
    case ServerRows::kIconYellow: return QT_TRANSLATE_NOOP("ServerTableModel", "fair");
    case ServerRows::kIconRed:
        // A red row with a loss of 100 percent or more is "not answering", e.g. 100 → "not
        // answering" and 40 → "poor"; any other icon value, -1 included, is "not measured". The
        // text is returned untranslated and the caller passes it to tr().
        return entry.Data().m_Stats.LossPercent >= 100 ? QT_TRANSLATE_NOOP("ServerTableModel", "not answering")
                                                       : QT_TRANSLATE_NOOP("ServerTableModel", "poor");
    default: return QT_TRANSLATE_NOOP("ServerTableModel", "not measured");
    }
}

bool ServerTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    ServerItem* entry = EntryAt(index);
    if (!entry || index.column() != 0 || role != Qt::CheckStateRole)
        return false;
    // The entry tells its row's change back through the rows.
    entry->SetChecked(value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags ServerTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // Only column 0 is checkable, in line with setData accepting only that column.
    if (index.column() == 0)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant ServerTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return {};
    // The History column is handled first because it has no column info of its own.
    if (section == kHistoryColumn) {
        if (role == Qt::DisplayRole)
            return tr("History");
        if (role == Qt::ToolTipRole)
            return tr("Response times of the last 10 minutes; red marks: no answer");
        return {};
    }
    const ServerColumnInfo* info = ColumnAt(section);
    if (!info || role != Qt::DisplayRole)
        return {};
    QString caption = tr(kCaptions[section]);
    if (section == m_nSortColumn)
        caption += m_bSortDescending ? u'<' : u'>';
    return caption;
}

void ServerTableModel::BeginReset() {
    beginResetModel();
}

void ServerTableModel::EndReset() {
    m_nRows = m_Rows.RowCount();
    endResetModel();
}

void ServerTableModel::BeginInsert(int first, int last) {
    beginInsertRows(QModelIndex(), first, last);
}

// The count is updated before endInsertRows, so the view reads the new rows against the new count;
// the other End calls follow the same order.
void ServerTableModel::EndInsert() {
    m_nRows = m_Rows.RowCount();
    endInsertRows();
}

void ServerTableModel::BeginRemove(int first, int last) {
    beginRemoveRows(QModelIndex(), first, last);
}

void ServerTableModel::EndRemove() {
    m_nRows = m_Rows.RowCount();
    endRemoveRows();
}

void ServerTableModel::BeginLayout() {
    emit layoutAboutToBeChanged();
    // The selection, the current row and a scroll asked for follow their entries.
    m_vLayoutFrom = persistentIndexList();
    // Entries are remembered instead of rows, because after the layout change the same entry may
    // sit at another row.
    m_vLayoutEntries.clear();
    m_vLayoutEntries.reserve(size_t(m_vLayoutFrom.size()));
    for (const QModelIndex& from : m_vLayoutFrom)
        m_vLayoutEntries.emplace_back(EntryAt(from), from.column());
}

void ServerTableModel::EndLayout() {
    m_nRows = m_Rows.RowCount();
    QModelIndexList to;
    to.reserve(m_vLayoutFrom.size());
    for (const auto& [entry, column] : m_vLayoutEntries)
        to.append(entry ? IndexOf(*entry, column) : QModelIndex());
    changePersistentIndexList(m_vLayoutFrom, to);
    m_vLayoutFrom.clear();
    m_vLayoutEntries.clear();
    emit layoutChanged();
}

void ServerTableModel::Changed(int first, int last) {
    // The range is cut to the rows the view knows of.
    last = std::min(last, m_nRows - 1);
    // A view on the screen works out the rectangle of every row of the range
    // to repaint them, thousands after a hand-over of answers: it is told of
    // the rows it shows, the only ones it paints.
    if (m_pView && m_pView->isVisible() && last - first > kFewRows) {
        const QRect shown = m_pView->viewport()->rect();
        const QModelIndex top = m_pView->indexAt(shown.topLeft());
        const QModelIndex bottom = m_pView->indexAt(QPoint(0, shown.bottom()));
        // e.g. a change of rows 0–999 while rows 200–230 are on screen emits dataChanged for
        // 200–230 only; a change of 10 rows is emitted whole. An invalid bottom index, when the
        // rows end above the viewport's bottom, keeps the range up to the last row.
        first = std::max(first, top.isValid() ? top.row() : 0);
        last = std::min(last, bottom.isValid() ? bottom.row() : m_nRows - 1);
    }
    // When the visible rows lie outside the changed range, first exceeds last and nothing is
    // emitted.
    if (first <= last)
        emit dataChanged(index(first, 0), index(last, kColumnCount - 1));
}

void ServerTableModel::ScrollTo(int row) {
    if (!m_pView || row >= m_nRows)
        return;
    // Only the last requested row is kept, as a persistent index so that it follows the row
    // through changes before the timer fires and becomes invalid if the row is removed.
    m_DeferredScroll = index(row, 0);
    if (m_bScrollScheduled)
        return;
    m_bScrollScheduled = true;
    // The model is the timer's context, so the call is dropped if the model is destroyed first.
    QTimer::singleShot(0, this, [this] {
        m_bScrollScheduled = false;
        if (m_pView && m_DeferredScroll.isValid())
            m_pView->scrollTo(m_DeferredScroll);
        m_DeferredScroll = QPersistentModelIndex();
    });
}

void ServerTableModel::Select(int row) {
    if (m_pView && row < m_nRows)
        m_pView->setCurrentIndex(index(row, 0));
}
