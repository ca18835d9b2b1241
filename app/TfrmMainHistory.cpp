// Every server's history in the main window: the History column after the
// list's own columns, the chart window of a row, and the history files (read
// back at start off the window's thread, written every minute and at exit).
#include "app/TfrmMain.h"

#include "app/HistoryKeeper.h"
#include "config/IConfig.h"
#include "history/widgets/SparklineDelegate.h"
#include "history/widgets/TfrmHistory.h"
#include "platform/AppDir.h"
#include "serverlists/ServerHistory.h"
#include "serverlists/ServerItem.h"
#include "serverlists/ServerList.h"
#include "serverlists/ServerLists.h"
#include "serverlists/widgets/ServerTableModel.h"
#include "util/widgets/ControlUtils.h"
#include "util/widgets/ErrorBox.h"
#include "util/widgets/QtText.h"

#include <QAction>
#include <QHeaderView>
#include <QTimer>
#include <QTreeView>

#include <cmath>
#include <memory>
#include <stdexcept>

namespace {
constexpr int64_t kColumnWindowMs = 10 * 60 * 1000;
constexpr int64_t kRestoreSpanMs = 60 * 60 * 1000;
constexpr int kColumnRedrawMs = 2000;
}  // namespace

QColor TfrmMain::HistoryColour(int32_t ms) {
    // The rows' own limits, on the response time alone; the state dots' colours.
    const IConfig& config = IConfig::Instance();
    if (ms <= config.Get(kPingGreenMaxPing))
        return {0x2E, 0xB8, 0x3C};
    if (ms <= config.Get(kPingYellowMaxPing))
        return {0xF2, 0xC2, 0x1B};
    return {0xD9, 0x30, 0x25};
}

void TfrmMain::CreateHistoryColumn() {
    // The model has the column and its caption; it is drawn here.
    m_plvServers->setColumnWidth(kHistoryColumn, DesktopPixels(100));
    auto samplesOf = [this](const QModelIndex& index, int64_t fromMs) -> std::vector<HistorySample> {
        const ServerItem* server = m_pServerModel->EntryAt(index);
        if (!server || !server->InList() || !m_pServerLists)
            return {};
        const HistoryRing* ring = m_pServerLists->History().Find(server->ListName(), server->GetAddress());
        return ring ? ring->Since(fromMs) : std::vector<HistorySample>();
    };
    auto nowMs = [this] { return m_pServerLists ? m_pServerLists->HistoryNowMs() : int64_t(0); };
    auto* sparklines = new SparklineDelegate(m_plvServers, samplesOf, nowMs, &TfrmMain::HistoryColour, kColumnWindowMs);
    m_plvServers->setItemDelegateForColumn(kHistoryColumn, sparklines);
    // A screen reader says the figures the tip shows.
    m_pServerModel->SetHistoryText([sparklines](const QModelIndex& index) { return sparklines->ToolTip(index); });
    // The column moves with time, whether a row's cells changed or not: it is
    // drawn again at the refresh's pace (the visible rows only).
    auto* redraw = new QTimer(this);
    redraw->setInterval(kColumnRedrawMs);
    connect(redraw, &QTimer::timeout, this, [this] {
        const QHeaderView* header = m_plvServers->header();
        if (header->isSectionHidden(kHistoryColumn))
            return;
        const int left = header->sectionViewportPosition(kHistoryColumn);
        QWidget* viewport = m_plvServers->viewport();
        viewport->update(QRect(left, 0, header->sectionSize(kHistoryColumn), viewport->height()));
    });
    redraw->start();

    m_pHistoryKey = new QAction(tr("History..."), this);
    m_pHistoryKey->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    m_pHistoryKey->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_plvServers->addAction(m_pHistoryKey);
    connect(m_pHistoryKey, &QAction::triggered, this, &TfrmMain::m_pmnuHistoryClick);
}

void TfrmMain::StartHistory() {
    HistoryKeeper::Host host;
    host.keepOnDisk = [] { return IConfig::Instance().Get(kKeepHistoryOnDisk); };
    host.restored = [this] { m_plvServers->viewport()->update(); };
    host.showError = [this](const std::string& message) { ShowError(message); };
    m_pHistory = std::make_unique<HistoryKeeper>(m_pServerLists->History(), GetHistoryDir(), std::move(host));
    // The last hour of every list's file, read off the window's thread.
    std::vector<std::string> lists;
    for (const auto& list : m_pServerLists->Lists())
        lists.push_back(list->Name());
    m_pHistory->Start(lists, m_pServerLists->HistoryNowMs() - kRestoreSpanMs);
}

void TfrmMain::SaveHistory() {
    if (m_pHistory)
        m_pHistory->SaveNow();
}

void TfrmMain::m_pmnuHistoryClick() {
    Guarded([this] {
        const ServerItem* server = SelectedEntry();
        if (!server || !m_pServerLists || !server->InList())
            return;
        const std::string list = server->ListName();
        const std::string address = server->GetAddress();
        ServerLists* lists = m_pServerLists.get();
        auto recent = [lists, list, address](int64_t fromMs) {
            const HistoryRing* ring = lists->History().Find(list, address);
            return ring ? ring->Since(fromMs) : std::vector<HistorySample>();
        };
        TfrmHistory::Source source;
        source.nowMs = [lists] { return lists->HistoryNowMs(); };
        source.recent = recent;
        // The file is read on the chart's worker; the memory's part is taken now.
        const std::string path = m_pHistory ? m_pHistory->PathOf(list) : std::string();
        source.all = [path, address](const std::vector<HistorySample>& memory,
                                     const std::function<void(const HistorySample&)>& take) {
            ServerHistory::ForEachSample(path, address, memory, take);
        };
        auto* window = new TfrmHistory(this, server->Data().m_sGameName, address, std::move(source));
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
    });
}
