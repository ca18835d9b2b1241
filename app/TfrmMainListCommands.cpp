// The list selector row: choosing, adding, deleting, renaming and saving server lists.
#include "app/TfrmMain.h"

#include "app/AlertWatcher.h"
#include "app/HistoryKeeper.h"
#include "app/ServerCommands.h"
#include "serverlists/ServerHistory.h"
#include "serverlists/ServerLists.h"
#include "serverlists/widgets/QtServerViews.h"
#include "util/StringUtils.h"
#include "util/widgets/QtText.h"
#include "util/widgets/WaitCursor.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QInputDialog>
#include <QMessageBox>

namespace {
// A cancelled box answers the empty default.
std::string AskName(QWidget* parent, const QString& title, const QString& prompt) {
    return FromQString(QInputDialog::getText(parent, title, prompt));
}
}  // namespace

// Delete and Rename are on only while the selector holds at least one list; the add, delete and
// rename commands call this so the buttons follow the count.
void TfrmMain::UpdateListButtons() {
    const bool anyList = m_pcboLists->count() > 0;
    m_ptbDelete->setEnabled(anyList);
    m_ptbRename->setEnabled(anyList);
}

// When the selector shows no name, a list called "Default" is added first, and the caller then
// gets whatever GetCurrentList returns.
ServerList* TfrmMain::ShownOrDefaultList() {
    if (m_pSelector->Text().empty()) {
        m_pServerLists->AddList("Default");
        UpdateListButtons();
    }
    return m_pServerLists->GetCurrentList();
}

// The newly shown rows decide which server commands apply, so the server-button rule runs after
// the list is shown.
void TfrmMain::m_pcboListsClick() {
    Guarded([this] {
        if (m_pServerLists)
            m_pServerLists->ShowCurrentList();
        m_pCommands->UpdateServerButtons();
    });
}

void TfrmMain::m_ptbNewClick() {
    Guarded([this] {
        if (!m_pServerLists)
            return;
        const std::string name = AskName(this, tr("Add New Server List"), tr("Enter name of server list: "));
        // A name made only of blanks counts as cancelled, and nothing is added; the list buttons
        // are refreshed either way.
        if (!StringUtils::Trim(name).empty()) {
            // The name is kept as typed, blanks included.
            m_pServerLists->AddList(name);
            MarkUnsaved();
            m_pCommands->UpdateServerButtons();
        }
        UpdateListButtons();
    });
}

void TfrmMain::m_ptbDeleteClick() {
    Guarded([this] {
        // Nothing happens when no list is selected (index below zero) or when the user answers
        // anything but Yes.
        if (!m_pServerLists || m_pSelector->SelectedIndex() < 0)
            return;
        const QString question =
            tr("Are you really sure you want to delete this group: %1").arg(ToQString(m_pSelector->Text()));
        if (QMessageBox::question(this, QApplication::applicationName(), question,
                                  QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
        // The name is taken before the delete, so the alert rules can still be removed under it at
        // the end.
        const std::string list = m_pSelector->Text();
        // The filter is forgotten while the list still exists, since it is passed the current
        // list.
        ForgetListFilter(m_pServerLists->GetCurrentList());
        m_pServerLists->DeleteCurrentList();
        UpdateListButtons();
        MarkUnsaved();
        m_pCommands->UpdateServerButtons();
        // Last: the list is gone even when its rules cannot be written.
        m_pAlerts->RemoveList(list);
    });
}

void TfrmMain::m_ptbRenameClick() {
    Guarded([this] {
        if (!m_pServerLists || StringUtils::Trim(m_pSelector->Text()).empty())
            return;
        const std::string name = AskName(this, tr("Rename Server List"), tr("Enter new name of server list: "));
        // A blank new name leaves everything as it was apart from refreshing the list buttons.
        if (StringUtils::Trim(name).empty()) {
            UpdateListButtons();
            return;
        }
        // The old name is read from the selector before the rename; the history, when present, is
        // renamed first, from old name to new.
        const std::string from = m_pSelector->Text();
        if (m_pHistory)
            m_pHistory->RenameList(from, name);
        m_pServerLists->RenameCurrentList(name);
        MarkUnsaved();
        UpdateListButtons();
        // Last: the list is renamed even when its rules cannot be written.
        m_pAlerts->RenameList(from, name);
    });
}

// m_bUnsaved and the Save button change together: Save is enabled exactly while there are unsaved
// changes.
void TfrmMain::MarkUnsaved() {
    m_bUnsaved = true;
    m_ptbSave->setEnabled(true);
}

void TfrmMain::MarkSaved() {
    m_bUnsaved = false;
    m_ptbSave->setEnabled(false);
}

// If SaveToFile throws, MarkSaved is skipped, so the lists stay marked unsaved and Save stays
// enabled.
void TfrmMain::SaveLists() {
    if (!m_pServerLists)
        return;
    WaitCursor wait;
    m_pServerLists->SaveToFile();
    MarkSaved();
}

void TfrmMain::m_ptbSaveClick() {
    Guarded([this] { SaveLists(); });
}

// The playlist is written from the current list; the saved state is left unchanged.
void TfrmMain::m_ptbCreatePlayListClick() {
    Guarded([this] {
        if (!m_pServerLists)
            return;
        WaitCursor wait;
        m_pServerLists->WriteCurrentPlaylist();
    });
}
