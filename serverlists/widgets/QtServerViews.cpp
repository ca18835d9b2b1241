/*
 * Binds the list selector to a QComboBox whose items stay sorted by the byte-wise order of their
 * names. Each item stores its name's exact bytes under kNameBytesRole, and ItemText reads them
 * back, so the binary search in InsertPosition and the Text getter compare real bytes rather than
 * the converted display string. AddItem places one name at its sorted position. AddItems sorts a
 * copy of the names and inserts them in blocks straight into a QStandardItemModel, or hands them
 * to the base class when the combo uses another model.
 */
#include "serverlists/widgets/QtServerViews.h"

#include "util/widgets/QtText.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <algorithm>

namespace {
// The name's own bytes ride along with each item: a name that is not UTF-8
// is shown as Latin-1, and its shown text would not give the bytes back.
constexpr int kNameBytesRole = Qt::UserRole;

QByteArray NameBytes(const std::string& name) {
    return QByteArray(name.data(), qsizetype(name.size()));
}
}  // namespace

// An upper-bound binary search: for items "a","c","c","d" and the name "c", first goes 0→3 and
// count 4→1→0, giving 3, so a name equal to existing items goes after them.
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
    // The sort is on a copy, so the caller's order is untouched; stable_sort keeps equal names in
    // their given order.
    std::vector<std::string> added = names;
    std::stable_sort(added.begin(), added.end());
    // Runs of names that fall between the same two items go in as one block,
    // from the back so that the positions found stay valid.
    for (size_t end = added.size(); end > 0;) {
        // The largest names are placed first: inserting at `at` only shifts items from `at` on, so
        // the smaller names placed later still find their positions unchanged.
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
    // An item without byte data under the role falls back to converting its shown text back, which
    // may not give the original bytes.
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
    // A non-editable combo's text is its current item's stored bytes; a current index of -1
    // (nothing selected) gives an empty string.
    if (!m_pCombo->isEditable())
        return m_pCombo->currentIndex() >= 0 ? ItemText(m_pCombo->currentIndex()) : std::string();
    return FromQString(m_pCombo->currentText());
}

// In a non-editable combo only an empty text has an effect, clearing the selection; any other text
// is ignored.
void ComboBoxListSelector::SetText(const std::string& text) {
    if (m_pCombo->isEditable())
        m_pCombo->setEditText(ToQString(text));
    else if (text.empty())
        m_pCombo->setCurrentIndex(-1);
}

void ComboBoxListSelector::Repaint() {
    m_pCombo->update();
}
