#include "serverlists/widgets/QtServerViews.h"

#include "util/widgets/QtText.h"
#include "util/widgets/StateIcons.h"

#include <QComboBox>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>

namespace {
constexpr int kIconRole = Qt::UserRole + 1;
}  // namespace

TreeWidgetServerView::TreeWidgetServerView(QTreeWidget* tree) : m_pTree(tree) {}

TreeWidgetServerView::~TreeWidgetServerView() {
    *m_pAlive = false;
}

void TreeWidgetServerView::ScrollLater(QTreeWidgetItem* row) {
    const bool scheduled = m_pDeferredScroll != nullptr;
    m_pDeferredScroll = row;
    if (scheduled)
        return;
    QTimer::singleShot(0, m_pTree, [this, alive = m_pAlive] {
        if (!*alive || !m_pDeferredScroll)
            return;
        QTreeWidgetItem* target = m_pDeferredScroll;
        m_pDeferredScroll = nullptr;
        m_pTree->scrollToItem(target);
    });
}

void TreeWidgetServerView::SetUpColumns(QTreeWidget* tree) {
    tree->setColumnCount(kColumns);
    QStringList captions;
    for (const ServerColumnInfo& column : kServerColumns)
        captions << QString::fromLatin1(column.caption);
    tree->setHeaderLabels(captions);
    for (const ServerColumnInfo& column : kServerColumns)
        tree->setColumnWidth(ColumnNumber(column.column), column.width);
    tree->setSortingEnabled(false);
    tree->setRootIsDecorated(false);
    tree->setUniformRowHeights(true);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setAllColumnsShowFocus(true);
}

ServerItem* TreeWidgetServerView::ItemOf(const QTreeWidgetItem* row) {
    return row ? static_cast<ServerItem*>(row->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

ServerRow* TreeWidgetServerView::AddRow() {
    auto* item = new QTreeWidgetItem();
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    if (Updating())
        m_vPending.push_back(item);
    else
        m_pTree->addTopLevelItem(item);
    return reinterpret_cast<ServerRow*>(item);
}

void TreeWidgetServerView::DeleteRow(ServerRow* row) {
    QTreeWidgetItem* item = RowOf(row);
    m_vPending.erase(std::remove(m_vPending.begin(), m_vPending.end(), item), m_vPending.end());
    if (m_pScrollTarget == item)
        m_pScrollTarget = nullptr;
    if (m_pSelectTarget == item)
        m_pSelectTarget = nullptr;
    if (m_pDeferredScroll == item)
        m_pDeferredScroll = nullptr;
    delete item;  // leaves the tree by itself
}

void TreeWidgetServerView::ClearRows() {
    m_pTree->clear();
    qDeleteAll(m_vPending);
    m_vPending.clear();
    m_pScrollTarget = m_pSelectTarget = m_pDeferredScroll = nullptr;
}

int TreeWidgetServerView::RowCount() const {
    return m_pTree->topLevelItemCount() + int(m_vPending.size());
}

ServerRow* TreeWidgetServerView::RowAt(int index) const {
    const int inTree = m_pTree->topLevelItemCount();
    QTreeWidgetItem* item = index < inTree                               ? m_pTree->topLevelItem(index)
                            : size_t(index - inTree) < m_vPending.size() ? m_vPending[size_t(index - inTree)]
                                                                         : nullptr;
    return reinterpret_cast<ServerRow*>(item);
}

void TreeWidgetServerView::SetText(ServerRow* row, int column, const std::string& text) {
    // During an update the tree hears nothing of each cell (that costs more
    // than the cell itself, thousands of times over): it repaints at the end.
    const QSignalBlocker quiet(Updating() ? m_pTree->model() : nullptr);
    RowOf(row)->setText(column, ToQString(text));
}

std::string TreeWidgetServerView::Text(const ServerRow* row, int column) const {
    return FromQString(reinterpret_cast<const QTreeWidgetItem*>(row)->text(column));
}

void TreeWidgetServerView::SetIcon(ServerRow* row, int icon) {
    QTreeWidgetItem* item = RowOf(row);
    const QSignalBlocker quiet(Updating() ? m_pTree->model() : nullptr);
    item->setIcon(0, StateIcon(icon));
    item->setData(0, kIconRole, icon);
}

int TreeWidgetServerView::Icon(const ServerRow* row) const {
    const QVariant v = reinterpret_cast<const QTreeWidgetItem*>(row)->data(0, kIconRole);
    return v.isValid() ? v.toInt() : -1;
}

void TreeWidgetServerView::SetItem(ServerRow* row, ServerItem* item) {
    RowOf(row)->setData(0, Qt::UserRole, QVariant::fromValue<void*>(item));
}

ServerItem* TreeWidgetServerView::Item(const ServerRow* row) const {
    return ItemOf(reinterpret_cast<const QTreeWidgetItem*>(row));
}

void TreeWidgetServerView::ScrollTo(ServerRow* row) {
    if (Updating())
        m_pScrollTarget = RowOf(row);
    else
        ScrollLater(RowOf(row));
}

void TreeWidgetServerView::Select(ServerRow* row) {
    if (Updating())
        m_pSelectTarget = RowOf(row);
    else
        m_pTree->setCurrentItem(RowOf(row));
}

void TreeWidgetServerView::BeginUpdate() {
    if (m_nUpdateDepth++ == 0)
        m_pTree->setUpdatesEnabled(false);
}

void TreeWidgetServerView::EndUpdate() {
    if (m_nUpdateDepth == 0 || --m_nUpdateDepth > 0)
        return;
    if (!m_vPending.empty()) {
        m_pTree->addTopLevelItems(QList<QTreeWidgetItem*>(m_vPending.begin(), m_vPending.end()));
        m_vPending.clear();
    }
    if (m_pSelectTarget)
        m_pTree->setCurrentItem(m_pSelectTarget);
    // The update gathered the scrolls asked for: the last one is made now, and
    // goes into the one repaint below.
    if (m_pScrollTarget) {
        m_pDeferredScroll = nullptr;
        m_pTree->scrollToItem(m_pScrollTarget);
    }
    m_pScrollTarget = m_pSelectTarget = nullptr;
    // Every cell shown may have changed unheard: the whole list repaints once.
    m_pTree->setUpdatesEnabled(true);
    m_pTree->viewport()->update();
}

namespace {
// The name's own bytes ride along with each item: a name that is not UTF-8
// is shown as Latin-1, and its shown text would not give the bytes back.
constexpr int kNameBytesRole = Qt::UserRole;

QByteArray NameBytes(const std::string& name) {
    return QByteArray(name.data(), qsizetype(name.size()));
}
}  // namespace

int ComboBoxListSelector::InsertPosition(const std::string& name) const {
    int first = 0, count = m_pCombo->count();
    while (count > 0) {
        const int half = count / 2;
        if (name < ItemText(first + half)) {
            count = half;
        } else {
            first += half + 1;
            count -= half + 1;
        }
    }
    return first;
}

void ComboBoxListSelector::AddItem(const std::string& name) {
    m_pCombo->insertItem(InsertPosition(name), ToQString(name), NameBytes(name));
}

void ComboBoxListSelector::AddItems(const std::vector<std::string>& names) {
    auto* model = qobject_cast<QStandardItemModel*>(m_pCombo->model());
    if (!model) {
        IListSelector::AddItems(names);
        return;
    }
    std::vector<std::string> added = names;
    std::stable_sort(added.begin(), added.end());
    // Runs of names that fall between the same two items go in as one block,
    // from the back so that the positions found stay valid.
    for (size_t end = added.size(); end > 0;) {
        const int at = InsertPosition(added[end - 1]);
        size_t begin = end - 1;
        while (begin > 0 && InsertPosition(added[begin - 1]) == at)
            --begin;
        QList<QStandardItem*> items;
        items.reserve(qsizetype(end - begin));
        for (size_t i = begin; i < end; ++i) {
            auto* item = new QStandardItem(ToQString(added[i]));
            item->setData(NameBytes(added[i]), kNameBytesRole);
            items.append(item);
        }
        model->invisibleRootItem()->insertRows(at, items);
        end = begin;
    }
}

void ComboBoxListSelector::RemoveItem(int index) {
    if (index >= 0 && index < m_pCombo->count())
        m_pCombo->removeItem(index);
}

int ComboBoxListSelector::Count() const {
    return m_pCombo->count();
}

std::string ComboBoxListSelector::ItemText(int index) const {
    const QVariant bytes = m_pCombo->itemData(index, kNameBytesRole);
    if (bytes.typeId() == QMetaType::QByteArray)
        return bytes.toByteArray().toStdString();
    return FromQString(m_pCombo->itemText(index));
}

int ComboBoxListSelector::SelectedIndex() const {
    return m_pCombo->currentIndex();
}

void ComboBoxListSelector::Select(int index) {
    m_pCombo->setCurrentIndex(index);
}

std::string ComboBoxListSelector::Text() const {
    if (!m_pCombo->isEditable())
        return m_pCombo->currentIndex() >= 0 ? ItemText(m_pCombo->currentIndex()) : std::string();
    return FromQString(m_pCombo->currentText());
}

void ComboBoxListSelector::SetText(const std::string& text) {
    if (m_pCombo->isEditable())
        m_pCombo->setEditText(ToQString(text));
    else if (text.empty())
        m_pCombo->setCurrentIndex(-1);
}

void ComboBoxListSelector::Repaint() {
    m_pCombo->update();
}
