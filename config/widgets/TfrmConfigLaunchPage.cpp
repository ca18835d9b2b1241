// The "Launch" page: the list of programs for the launch bar. Each row keeps
// its stored bytes in the user role of its two cells, so Ok writes back
// exactly what the store held for rows the user did not change.
#include "config/widgets/LaunchIcon.h"
#include "config/widgets/TfrmConfig.h"
#include "platform/Process.h"

#include "util/StringUtils.h"
#include "util/widgets/ControlUtils.h"
#include "util/widgets/QtText.h"

#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

namespace {
std::string CellBytes(const QTreeWidgetItem* item, int column) {
    return item->data(column, Qt::UserRole).toByteArray().toStdString();
}

void SetCell(QTreeWidgetItem* item, int column, const std::string& value) {
    item->setText(column, ToQString(value));
    item->setData(column, Qt::UserRole, QByteArray::fromStdString(value));
}
}  // namespace

std::string TfrmConfig::GamePathInFolder(const std::string& folder, const std::string& path) {
    static const std::string game = "kordax.exe";
    const std::string lower = StringUtils::ToLower(path);
    const size_t exe = lower.find(game);
    if (exe == std::string::npos)
        return std::string();
    std::string arguments = lower.substr(exe + game.size());
    // The quote that closed a quoted program path goes with the old path.
    if (!arguments.empty() && arguments.front() == '"')
        arguments.erase(0, 1);
    return QuoteCommandArgument(folder + game) + arguments;
}

void TfrmConfig::FillLaunchList() {
    m_plvLaunch->clear();
    const std::vector<IConfig::Entry>& entries = *m_pEntries;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].first.find(kLaunchNamePrefix) == std::string::npos)
            continue;
        // The path is the entry right after its name; a name at the very end has none.
        const std::string path = i + 1 < entries.size() ? entries[i + 1].second : std::string();
        AddLaunchRow(entries[i].second, path);
        ++i;
    }
    UpdateLaunchMoveButtons();
}

void TfrmConfig::AddLaunchRow(const std::string& name, const std::string& path) {
    auto* item = new QTreeWidgetItem(m_plvLaunch);
    SetCell(item, 0, name);
    SetCell(item, 1, path);
    item->setIcon(0, LaunchProgramIcon(path));
}

void TfrmConfig::RewriteLaunchRows(const std::string& folder) {
    // The rows follow the folder as the stored entries do (up to the first
    // empty path), in place, so rows added, removed or moved since the dialog
    // opened stay as the user left them.
    for (int row = 0; row < m_plvLaunch->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = m_plvLaunch->topLevelItem(row);
        if (CellBytes(item, 1).empty())
            break;
        const std::string path = GamePathInFolder(folder, CellBytes(item, 1));
        if (path.empty())
            continue;
        SetCell(item, 1, path);
        item->setIcon(0, LaunchProgramIcon(path));
    }
}

void TfrmConfig::UpdateLaunchAddButton() {
    m_pcmdLaunchAdd->setEnabled(!StringUtils::Trim(FromQString(m_ptxtLaunchName->text())).empty() &&
                                !StringUtils::Trim(FromQString(m_ptxtLaunchPath->text())).empty());
}

void TfrmConfig::UpdateLaunchMoveButtons() {
    const QList<QTreeWidgetItem*> selected = m_plvLaunch->selectedItems();
    const int row = selected.isEmpty() ? -1 : m_plvLaunch->indexOfTopLevelItem(selected.first());
    m_ptbLaunchRemove->setEnabled(row >= 0);
    m_ptbLaunchUp->setEnabled(row > 0);
    m_ptbLaunchDown->setEnabled(row >= 0 && row < m_plvLaunch->topLevelItemCount() - 1);
}

void TfrmConfig::m_pcmdLocateLaunchClick() {
    const std::vector<std::string> current = SplitCommandLine(FromQString(m_ptxtLaunchPath->text()));
    // Linux programs carry no ".exe", so every file can be chosen too. A filter's
    // description is the player's words, its pattern never.
    const QString file = ChooseOpenFile(
        tr("Locate apllication to launch"), {"*.exe (*.[Ee][Xx][Ee])", tr("All files") + QStringLiteral(" (*)")},
        current.empty() ? QString() : QFileInfo(ToQString(current.front())).absolutePath());
    // The path edit holds a command line: a file name with spaces is quoted,
    // so arguments can follow it.
    if (!file.isEmpty())
        m_ptxtLaunchPath->setText(ToQString(QuoteCommandArgument(FromQString(file))));
}

void TfrmConfig::m_pcmdLaunchAddClick() {
    AddLaunchRow(FromQString(m_ptxtLaunchName->text()), FromQString(m_ptxtLaunchPath->text()));
    m_ptxtLaunchName->clear();
    m_ptxtLaunchPath->clear();
    m_ptxtLaunchName->setFocus();  // ready for the next entry
    UpdateLaunchMoveButtons();
}

void TfrmConfig::m_ptbLaunchRemoveClick() {
    const QList<QTreeWidgetItem*> selected = m_plvLaunch->selectedItems();
    if (selected.isEmpty())
        return;
    const int row = m_plvLaunch->indexOfTopLevelItem(selected.first());
    delete selected.first();
    m_plvLaunch->clearSelection();
    UpdateLaunchMoveButtons();
    // The keyboard stays at the list, on the row that took the removed one's place.
    m_plvLaunch->setFocus();
    const int count = m_plvLaunch->topLevelItemCount();
    if (count > 0)
        m_plvLaunch->selectionModel()->setCurrentIndex(m_plvLaunch->model()->index(std::min(row, count - 1), 0),
                                                       QItemSelectionModel::NoUpdate);
}

void TfrmConfig::m_ptbLaunchMoveClick(int offset) {
    const QList<QTreeWidgetItem*> selected = m_plvLaunch->selectedItems();
    if (selected.isEmpty())
        return;
    const int row = m_plvLaunch->indexOfTopLevelItem(selected.first());
    const int other = row + offset;
    if (other < 0 || other >= m_plvLaunch->topLevelItemCount())
        return;
    SwapListViewItems(m_plvLaunch, row, other);
    // The user selects again before the next move; the keyboard stays on the moved entry.
    m_plvLaunch->clearSelection();
    UpdateLaunchMoveButtons();
    m_plvLaunch->setFocus();
    m_plvLaunch->selectionModel()->setCurrentIndex(m_plvLaunch->model()->index(other, 0),
                                                   QItemSelectionModel::NoUpdate);
}
