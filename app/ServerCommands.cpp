// Commands on the servers of the shown list: the server tool bar, the list
// view's popup menu, the Delete key and double-click, and their enabling rules.
#include "app/ServerCommands.h"

#include "icmp/EchoSeriesQueue.h"
#include "icmp/HostNames.h"
#include "icmp/widgets/TfrmTrace.h"
#include "platform/Net.h"
#include "query/VexaProtocol.h"
#include "serverlists/ServerItem.h"
#include "serverlists/ServerList.h"
#include "serverlists/ServerLists.h"
#include "serverlists/ServerRows.h"
#include "serverlists/widgets/ServerTableModel.h"
#include "serverlists/widgets/TfrmAddServer.h"
#include "util/IntParse.h"
#include "util/widgets/BackgroundTask.h"
#include "util/widgets/ErrorBox.h"
#include "util/widgets/QtText.h"
#include "util/widgets/WaitCursor.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>

#include <algorithm>
#include <chrono>
#include <memory>
#include <utility>

namespace {
// A name server that never answers fails the added name after this.
constexpr int kLookupTimeoutMs = 15000;

// Every row of the view, hidden ones too, checked or not, repainted once.
void SetAllChecks(ServerRows& rows, bool checked) {
    const ViewUpdateScope update(&rows);
    for (ServerItem* entry : rows.Entries())
        entry->SetChecked(checked);
}
}  // namespace

ServerCommands::ServerCommands(Controls controls, Host host)
    : m_Controls(std::move(controls)), m_Host(std::move(host)) {
    // Each command is a tool button and a menu item.
    const std::pair<QAction * Buttons::*, void (ServerCommands::*)()> commands[] = {
        {&Buttons::ping, &ServerCommands::m_pmnuPingItClick},
        {&Buttons::vexaPing, &ServerCommands::m_pmnuVexaPingClick},
        {&Buttons::remove, &ServerCommands::m_pmnuRemoveClick},
        {&Buttons::copyIP, &ServerCommands::m_pmnuCopyIPClick},
        {&Buttons::copyVexaIP, &ServerCommands::m_pmnuCopyVexaIPClick},
        {&Buttons::trace, &ServerCommands::m_pmnuTraceClick},
        {&Buttons::add, &ServerCommands::m_pmnuAddClick},
        {&Buttons::pingAll, &ServerCommands::m_pmnuPingAllClick},
        {&Buttons::vexaPingAll, &ServerCommands::m_ptbVexaPingAllClick},
        {&Buttons::removeAll, &ServerCommands::m_pmnuRemoveAllClick},
        {&Buttons::checkAll, &ServerCommands::m_pmnuCheckAllClick},
        {&Buttons::uncheckAll, &ServerCommands::m_pmnuUnCheckAllClick}};
    for (const auto& [button, handler] : commands) {
        connect(m_Controls.bar.*button, &QAction::triggered, this, handler);
        connect(m_Controls.menu.*button, &QAction::triggered, this, handler);
    }
    m_Controls.view->installEventFilter(this);
}

ServerCommands::~ServerCommands() {
    // A look-up under way gives up within 20 ms; its task ends before the flag goes.
    m_bStopLookups = true;
    for (BackgroundTask* lookup : m_vLookups)
        delete lookup;
}

void ServerCommands::ShowError(const std::string& message) const {
    ShowErrorBox(m_Controls.window, message);
}

void ServerCommands::Guarded(const std::function<void()>& body) const {
    RunGuarded(m_Controls.window, body);
}

ServerItem* ServerCommands::SelectedServer() const {
    const QModelIndexList selected = m_Controls.view->selectionModel()->selectedRows();
    return selected.isEmpty() ? nullptr : m_Controls.model->EntryAt(selected.first());
}

bool ServerCommands::PassRunning(const QAction* own) const {
    for (const PassGuard& pass : m_vPasses)
        if (pass.own == own)
            return true;
    return false;
}

void ServerCommands::ApplyRule(const Buttons& buttons) const {
    const bool selected = SelectedServer() != nullptr;
    // Hidden rows count: the commands on all rows act on them too.
    const bool anyRow = selected || !m_Controls.model->Rows().Entries().empty();
    for (QAction* one :
         {buttons.ping, buttons.vexaPing, buttons.trace, buttons.remove, buttons.copyIP, buttons.copyVexaIP})
        one->setEnabled(selected);
    for (QAction* all : {buttons.pingAll, buttons.vexaPingAll, buttons.removeAll, buttons.checkAll, buttons.uncheckAll})
        all->setEnabled(anyRow);
    buttons.add->setEnabled(true);
    // Without an ICMP socket the commands that send echo requests stay off.
    if (m_bWithoutIcmp)
        for (QAction* echo : {buttons.ping, buttons.pingAll, buttons.trace})
            echo->setEnabled(false);
    // A running pass keeps its guard (no removing, and no second start of
    // it); its end applies the rule again.
    if (!m_vPasses.empty()) {
        buttons.remove->setEnabled(false);
        buttons.removeAll->setEnabled(false);
    }
    if (PassRunning(m_Controls.bar.pingAll))
        buttons.pingAll->setEnabled(false);
    if (PassRunning(m_Controls.bar.vexaPingAll))
        buttons.vexaPingAll->setEnabled(false);
}

void ServerCommands::UpdateServerButtons() {
    ApplyRule(m_Controls.bar);
}

void ServerCommands::m_ppmnuServersPopup() {
    ApplyRule(m_Controls.menu);
}

void ServerCommands::m_plvServersSelectItem() {
    Guarded([this] {
        UpdateServerButtons();
        // A row that lost its selection loses the focus mark with it.
        QItemSelectionModel* selection = m_Controls.view->selectionModel();
        if (!selection->hasSelection() && selection->currentIndex().isValid())
            selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    });
}

void ServerCommands::m_plvServersDblClick(const QModelIndex& row) {
    if (row.isValid() && !m_Controls.view->selectionModel()->isRowSelected(row.row(), QModelIndex()))
        m_Controls.view->setCurrentIndex(row.siblingAtColumn(0));
    m_pmnuPingItClick();
}

void ServerCommands::m_plvServersKeyDown(int key) {
    if (key == Qt::Key_Delete && m_Controls.bar.remove->isEnabled())
        m_pmnuRemoveClick();
}

bool ServerCommands::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_Controls.view && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        m_plvServersKeyDown(key);
        if (key == Qt::Key_Delete)
            return true;
    }
    return QObject::eventFilter(watched, event);
}

void ServerCommands::m_pmnuPingItClick() {
    Guarded([this] {
        ServerItem* server = SelectedServer();
        if (!server)
            return;
        const bool vexa = QGuiApplication::keyboardModifiers() & Qt::ControlModifier;
        // A double-click asks for the echo series even when Ping is off.
        if (!vexa && m_bWithoutIcmp)
            return;
        m_Host.changed();
        if (vexa) {
            server->VexaPing();
            return;
        }
        // The series runs off this thread; its failure is shown when it is done.
        auto wait = std::make_shared<WaitCursor>(WaitCursor::AppStarting);
        server->FullPing([this, wait](const std::string& failure) {
            if (!failure.empty())
                ShowError(failure);
        });
    });
}

void ServerCommands::m_pmnuVexaPingClick() {
    Guarded([this] {
        ServerItem* server = SelectedServer();
        if (!server)
            return;
        WaitCursor wait;
        server->VexaPing();
        m_Host.changed();
    });
}

void ServerCommands::m_pmnuRemoveClick() {
    Guarded([this] {
        ServerLists* lists = m_Host.lists();
        ServerList* list = lists ? lists->GetCurrentList() : nullptr;
        ServerItem* selected = SelectedServer();
        if (!list || !selected)
            return;
        list->RemoveServer(selected);
        m_Host.changed();
        UpdateServerButtons();
    });
}

void ServerCommands::m_pmnuCopyIPClick() {
    Guarded([this] {
        if (const ServerItem* server = SelectedServer())
            QGuiApplication::clipboard()->setText(ToQString(server->Data().m_sGameName + ": " + server->GetAddress()));
    });
}

void ServerCommands::m_pmnuCopyVexaIPClick() {
    Guarded([this] {
        if (const ServerItem* server = SelectedServer())
            QGuiApplication::clipboard()->setText(
                ToQString(server->Data().m_sGameName + ": " + server->Data().m_sVexaIP));
    });
}

void ServerCommands::m_pmnuTraceClick() {
    Guarded([this] {
        const ServerItem* server = SelectedServer();
        if (!server)
            return;
        TfrmTrace trace(m_Controls.window, server->IP());
        trace.exec();
    });
}

void ServerCommands::m_pmnuAddClick() {
    Guarded([this] {
        if (!m_Host.lists())
            return;
        ServerList* list = m_Host.shownOrDefaultList();
        if (!list)
            return;
        TfrmAddServer dialog(m_Controls.window);
        dialog.exec();
        if (!dialog.Request())
            return;
        const AddServerRequest request = *dialog.Request();
        if (request.byKey) {
            list->AddByKey(request.key);
            Added();
            return;
        }
        uint32_t dotted = 0;
        if (ParseIPv4(request.ip, dotted)) {
            AddResolved(list, ResolveHostAddress(request.ip), request.port);
            return;
        }
        // A name is looked up off the window's thread, which stays free
        // meanwhile (a name server may take seconds to answer, or never);
        // the row comes once the address is known.
        if (m_vLookups.empty())
            m_pLookupWait = std::make_unique<WaitCursor>();
        auto* lookup = new BackgroundTask(this);
        m_vLookups.push_back(lookup);
        auto ip = std::make_shared<std::string>();
        lookup->Start(
            [host = request.ip, ip, stop = &m_bStopLookups] {
                uint32_t address = 0;
                if (ResolveIPv4Within(host, address, *stop, kLookupTimeoutMs) == Lookup::Found)
                    *ip = IPv4ToText(address);
            },
            [this, lookup, ip, list, port = request.port](std::exception_ptr) {
                std::erase(m_vLookups, lookup);
                lookup->deleteLater();
                if (m_vLookups.empty())
                    m_pLookupWait.reset();
                AddResolved(list, *ip, port);
            });
    });
}

void ServerCommands::AddResolved(ServerList* list, const std::string& ip, const std::string& port) {
    Guarded([&] {
        // The list chosen may have been deleted while its new server's name was looked up.
        ServerLists* lists = m_Host.lists();
        if (!lists || std::none_of(lists->Lists().begin(), lists->Lists().end(),
                                   [list](const auto& each) { return each.get() == list; }))
            return;
        if (ip.empty()) {
            ShowError(QCoreApplication::translate("ServerCommands", "Failed when verifying the IP !").toStdString());
            return;
        }
        list->AddByAddress(ip, port);
        Added();
    });
}

void ServerCommands::Added() {
    m_Host.changed();
    UpdateServerButtons();
    m_Host.added();
}

ServerCommands::PassGuard* ServerCommands::StartPass(QAction* own) {
    if (PassRunning(own) || !m_Host.lists() || !m_Host.lists()->GetCurrentList())
        return nullptr;
    PassGuard& pass = m_vPasses.emplace_back();
    pass.own = own;
    pass.wait = std::make_shared<WaitCursor>(WaitCursor::AppStarting);
    own->setEnabled(false);
    m_Controls.bar.removeAll->setEnabled(false);
    m_Controls.bar.remove->setEnabled(false);
    m_Controls.view->setFocus();
    m_Controls.selector->setEnabled(false);
    return &pass;
}

ServerCommands::PassGuard* ServerCommands::FindPass(const QAction* own) {
    for (PassGuard& pass : m_vPasses)
        if (pass.own == own)
            return &pass;
    return nullptr;
}

void ServerCommands::NotePassFailure(const QAction* own, const std::string& failure) {
    // A bad stored entry (a port that is no number) must not keep the others
    // from being measured: it is reported once, at the end.
    if (PassGuard* pass = FindPass(own); pass && pass->firstFailure.empty())
        pass->firstFailure = failure;
}

void ServerCommands::EndPass(QAction* own) {
    const auto found =
        std::find_if(m_vPasses.begin(), m_vPasses.end(), [own](const PassGuard& pass) { return pass.own == own; });
    if (found == m_vPasses.end())
        return;
    const std::string failure = found->firstFailure;
    m_vPasses.erase(found);
    if (m_vPasses.empty())
        m_Controls.selector->setEnabled(true);
    m_Host.changed();
    // The rule as it stands now; a pass still running keeps its guard.
    UpdateServerButtons();
    own->setEnabled(true);
    if (!failure.empty())
        ShowError(failure);
}

void ServerCommands::m_pmnuPingAllClick() {
    Guarded([this] {
        if (!StartPass(m_Controls.bar.pingAll))
            return;
        // Every row's series goes to the echo engine at once, in the list's
        // order; the rows show their figures as the engine hands them back.
        // By place, read again each time: what a row's measurement sets off may add or remove rows.
        const ServerRows& rows = m_Controls.model->Rows();
        for (size_t i = 0; i < rows.Entries().size(); ++i)
            rows.Entries()[i]->FullPing([this](const std::string& failure) {
                if (!failure.empty())
                    NotePassFailure(m_Controls.bar.pingAll, failure);
            });
        m_Host.lists()->EchoSeries().AddBarrier([this] { EndPass(m_Controls.bar.pingAll); });
    });
}

void ServerCommands::m_ptbVexaPingAllClick() {
    Guarded([this] {
        ServerLists* lists = m_Host.lists();
        ServerList* list = lists ? lists->GetCurrentList() : nullptr;
        if (!list || !StartPass(m_Controls.bar.vexaPingAll))
            return;
        // Every row waits for its answer from now on, emptied unheard and
        // repainted once; the queries go out in the rows' order from the
        // engine's thread, which tells each send before its answer.
        std::vector<UdpEndpoint::SweepTarget> targets;
        {
            ServerRows& rows = m_Controls.model->Rows();
            const ViewUpdateScope update(&rows);
            for (size_t i = 0; i < rows.Entries().size(); ++i)
                if (ServerItem* server = rows.Entries()[i]; server->PrepareQuery()) {
                    // A bad stored port is told at the end; the other rows go on.
                    try {
                        targets.push_back({server->IP(), StrToInt(server->Port())});
                    } catch (const std::exception& e) {
                        NotePassFailure(m_Controls.bar.vexaPingAll, e.what());
                    }
                }
        }
        auto swept = std::make_shared<std::vector<UdpEndpoint::SweepTarget>>(targets);
        UdpEndpoint::SweepHandlers handlers;
        const std::string listName = list->Name();
        // The commands may go before the engine's last hand-over.
        handlers.sent = [this, alive = m_life.Watcher(), swept, listName](size_t index, MonoTime at,
                                                                          const std::string& failure) {
            if (!alive.Alive())
                return;
            if (!failure.empty()) {
                NotePassFailure(m_Controls.bar.vexaPingAll, failure);
                return;
            }
            // The entry is looked up again: a row may have gone while its query waited to go out.
            ServerLists* now = m_Host.lists();
            const ServerList* owner = now ? now->FindList(listName) : nullptr;
            const UdpEndpoint::SweepTarget& target = (*swept)[index];
            if (ServerItem* server = owner ? owner->FindByAddress(target.host, target.port) : nullptr)
                server->QuerySent(at);
        };
        handlers.done = [this, alive = m_life.Watcher()] {
            if (alive.Alive())
                EndPass(m_Controls.bar.vexaPingAll);
        };
        try {
            lists->Vexa().Sweep(std::move(targets), std::move(handlers));
        } catch (...) {
            EndPass(m_Controls.bar.vexaPingAll);
            throw;
        }
    });
}

void ServerCommands::m_pmnuRemoveAllClick() {
    Guarded([this] {
        ServerLists* lists = m_Host.lists();
        ServerList* list = lists ? lists->GetCurrentList() : nullptr;
        if (!list)
            return;
        list->Clear();
        m_Host.changed();
        UpdateServerButtons();
    });
}

void ServerCommands::m_pmnuCheckAllClick() {
    m_Controls.view->setFocus();
    SetAllChecks(m_Controls.model->Rows(), true);
}

void ServerCommands::m_pmnuUnCheckAllClick() {
    SetAllChecks(m_Controls.model->Rows(), false);
}
