#include "serverlists/ServerItem.h"

#include "history/HistorySample.h"
#include "icmp/EchoSeriesQueue.h"
#include "platform/Clock.h"
#include "query/VexaAnswer.h"
#include "query/VexaProtocol.h"
#include "serverlists/EntryHost.h"
#include "serverlists/GameInfoText.h"
#include "serverlists/ServerKey.h"
#include "serverlists/ServerListView.h"
#include "util/IntParse.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace {
template <typename Body>
void ForColumns(ServerColumn first, ServerColumn last, const Body& body) {
    for (int column = ColumnNumber(first); column <= ColumnNumber(last); ++column)
        body(static_cast<ServerColumn>(column));
}
}  // namespace

ServerItem::ServerItem(IEntryHost* host, IServerListView* view, uint64_t insertionNumber)
    : m_pListView(view), m_pHost(host), m_nInsertionNumber(insertionNumber) {}

ServerItem::~ServerItem() {
    // A series asked for and not handed over yet has no entry to come back to.
    if (m_nEchoTicket != 0 && m_pHost)
        m_pHost->EchoSeries().Cancel(m_nEchoTicket);
}

void ServerItem::SetData(const ServerData& data) {
    const std::string oldIP = m_sIP, oldPort = m_sPort;
    static_cast<ServerData&>(*this) = data;
    if (m_pHost && (m_sIP != oldIP || m_sPort != oldPort))
        m_pHost->AddressChanged(*this, oldIP, oldPort);
}

const std::string& ServerItem::ListName() const {
    static const std::string kNone;
    return m_pHost ? m_pHost->ListName() : kNone;
}

void ServerItem::SetIPAndPort(const std::string& ip, const std::string& port) {
    if (ip == m_sIP && port == m_sPort)
        return;
    const std::string oldIP = m_sIP, oldPort = m_sPort;
    m_sIP = ip;
    m_sPort = port;
    if (m_pHost)
        m_pHost->AddressChanged(*this, oldIP, oldPort);
}

void ServerItem::SetAddress(const std::string& ip, const std::string& port) {
    SetIPAndPort(ip, port);
    m_sVexaIP = EncodeServerKey(GetAddress());
}

void ServerItem::SetFromKey(const std::string& key) {
    std::string ip = m_sIP, port = m_sPort;
    ApplyServerKey(key, m_sVexaIP, ip, port);
    SetIPAndPort(ip, port);
}

void ServerItem::SetGameName(std::string_view name) {
    m_sGameName = GameInfoText::CleanGameName(name);
}

void ServerItem::SetLobbyCells(std::string_view country, std::string_view skins) {
    m_sCountry = GameInfoText::CleanCellText(country);
    m_sAllowSkins = GameInfoText::CleanCellText(skins);
}

void ServerItem::SetGameType(int32_t code) {
    m_sGameType = GameInfoText::GameTypeName(code);
}

void ServerItem::SetDedicated(bool dedicated) {
    m_sDedicated = GameInfoText::DedicatedText(dedicated);
}

void ServerItem::SetCell(ServerColumn column, const std::string& text) {
    m_pListView->SetText(m_pRow, ColumnNumber(column), text);
}

void ServerItem::SetCells(ServerColumn first, ServerColumn last, const std::string& text) {
    ForColumns(first, last, [&](ServerColumn column) { SetCell(column, text); });
}

void ServerItem::ShowCells(ServerColumn first, ServerColumn last) {
    ForColumns(first, last, [&](ServerColumn column) { SetCell(column, CellText(*this, column)); });
}

// A row being filled in shows that it waits for its address.
void ServerItem::SetCaption() {
    SetCell(ServerColumn::Address, m_sIP.empty() ? "Retrieving.." : GetAddress());
}

void ServerItem::ShowGameInfo() {
    if (!m_pRow)
        m_pRow = m_pListView->AddRow();
    // The answer's texts, and the skins and country the entry keeps from the lobby.
    ForColumns(ServerColumn::GameName, ServerColumn::Country,
               [&](ServerColumn column) { SetCell(column, StoredText(*this, column)); });
    SetCaption();
    m_pListView->SetItem(m_pRow, this);
    m_pListView->ScrollTo(m_pRow);
    m_pListView->Repaint(m_pRow);
}

void ServerItem::ResetRow() {
    if (!m_pRow)
        m_pRow = m_pListView->AddRow();
    SetCell(ServerColumn::GameName, m_sGameName);
    SetCells(ServerColumn::Players, ServerColumn::Loss, "");
    SetCaption();
    m_pListView->SetItem(m_pRow, this);
    m_pListView->SetIcon(m_pRow, IServerListView::kIconNeutral);
    m_pListView->ScrollTo(m_pRow);
    m_pListView->Select(m_pRow);
    m_pListView->Repaint(m_pRow);
}

void ServerItem::AddRow() {
    m_pRow = m_pListView->AddRow();
    ShowCells(ServerColumn::Address, ServerColumn::Loss);
    m_pListView->SetItem(m_pRow, this);
    UpdateStateIcon();
    m_pListView->ScrollTo(m_pRow);
    m_pListView->Repaint(m_pRow);
}

void ServerItem::RemoveRow() {
    if (!m_pRow)
        return;
    m_pListView->DeleteRow(m_pRow);
    m_pRow = nullptr;
}

void ServerItem::UpdateStateIcon() {
    if (!m_pRow)
        return;
    const PingThresholds limits = m_pHost ? m_pHost->Thresholds() : PingThresholds{};
    int icon = IServerListView::kIconRed;
    if (m_Stats.Max <= limits.GreenMaxPing && m_Stats.LossPercent <= limits.GreenMaxLoss)
        icon = IServerListView::kIconGreen;
    else if (m_Stats.Max <= limits.YellowMaxPing && m_Stats.LossPercent <= limits.YellowMaxLoss)
        icon = IServerListView::kIconYellow;
    m_pListView->SetIcon(m_pRow, icon);
}

void ServerItem::ClearGameInfo() {
    m_sPlayers.clear();
    m_sGameType.clear();
    m_sDedicated.clear();
    m_sVersion.clear();
    m_Stats.Min = m_Stats.Max = m_Stats.Avg = -1;
}

bool ServerItem::VexaPing() {
    if (!PrepareQuery())
        return false;
    // Timed from just before the send: an answer is never older than its query.
    m_pHost->Vexa().SendQuery(m_sIP, StrToInt(m_sPort));
    return true;
}

void ServerItem::QuerySent(MonoTime at) {
    if (m_bQueryPending)
        m_nQueryStart = at;
}

bool ServerItem::PrepareQuery() {
    if (!m_pRow || !m_pHost || m_sIP.empty())
        return false;
    // A query is not repeated within the first second of waiting for its answer.
    if (m_bQueryPending && ElapsedMs(m_nQueryStart) <= 1000)
        return false;
    if (m_bQueryPending && m_nQueryTime == -1) {
        // The last timed query went unanswered: the history keeps it as lost, when it was sent.
        HistorySample lost;
        lost.queryMs = HistorySample::kQueryLost;
        lost.timeMs = m_pHost->HistoryNowMs() - ElapsedMs(m_nQueryStart);
        m_pHost->Measured(*this, lost);
    }
    m_bQueryPending = true;
    SetCells(ServerColumn::Players, ServerColumn::Avg, "");
    SetCell(ServerColumn::Loss, LossText(100));
    m_pListView->Repaint(m_pRow);
    ClearGameInfo();
    m_nQueryTime = -1;
    m_pListView->SetIcon(m_pRow, IServerListView::kIconRed);
    m_pListView->Repaint(m_pRow);
    m_nQueryStart = MonoNow();
    return true;
}

void ServerItem::OnVexaReply(MonoTime receivedAt) {
    if (!m_bQueryPending || !m_pRow)
        return;
    // Timed to the answer's arrival, not to when this thread got round to it.
    const int32_t t = MsBetween(m_nQueryStart, receivedAt);
    m_nQueryTime = t;
    m_Stats.Min = m_Stats.Max = m_Stats.Avg = t;
    m_Stats.LossPercent = 0;
    ShowCells(ServerColumn::Min, ServerColumn::Loss);
    UpdateStateIcon();
    m_bQueryPending = false;
}

ServerItem::AnswerFields ServerItem::CurrentAnswerFields() const {
    return {m_sGameName, m_sPlayers,  m_sGameType,         m_sDedicated, m_sVersion,     m_Stats.Min,
            m_Stats.Max, m_Stats.Avg, m_Stats.LossPercent, m_nQueryTime, m_bQueryPending};
}

void ServerItem::ApplyAnswer(const VexaAnswer& answer, MonoTime receivedAt) {
    // An answer that repeats what the entry holds, to a query that no longer
    // waits, changes nothing.
    const AnswerFields before = CurrentAnswerFields();
    const bool timed = m_bQueryPending && m_pRow;
    OnVexaReply(receivedAt);
    SetGameName(answer.gameName);
    m_sPlayers = answer.players;
    SetGameType(answer.gameType);
    SetDedicated(answer.dedicated);
    m_sVersion = answer.version;
    ShowGameInfo();
    if (m_pHost) {
        // Into the history: the answer's time when the query was timed, and its players.
        HistorySample sample;
        if (timed)
            sample.queryMs = m_nQueryTime;
        // Players and the most the server takes; kNone for a text that does not read.
        ReadPlayersText(m_sPlayers, sample.players, sample.maxPlayers);
        if (sample.HasQuery() || sample.HasPlayers())
            m_pHost->Measured(*this, sample);
    }
    if (CurrentAnswerFields() != before && m_pHost)
        m_pHost->EntryChanged(*this);
}

bool ServerItem::IcmpPing(int32_t count, int32_t payloadSize, int32_t timeoutMs, EchoDone done) {
    if (!m_pRow || !m_pHost || m_sIP.empty() || m_nEchoTicket != 0)
        return false;
    EchoSeriesQueue::Series series{m_sIP, count, payloadSize, timeoutMs};
    EchoSeriesQueue::Handlers handlers;
    handlers.started = [this] { EchoSeriesStarted(); };
    handlers.finished = [this, done = std::move(done)](const ICMPPingStatistics& stats, const std::string& failure) {
        m_nEchoTicket = 0;
        std::string problem = failure;
        if (problem.empty()) {
            try {
                EchoSeriesFinished(stats);
            } catch (const std::exception& e) {
                problem = e.what();
            }
        }
        if (done)
            done(problem);
    };
    m_nEchoTicket = m_pHost->EchoSeries().Add(std::move(series), std::move(handlers));
    return true;
}

void ServerItem::EchoSeriesStarted() {
    if (!m_pRow)
        return;
    m_pListView->Select(m_pRow);
    m_pListView->ScrollTo(m_pRow);
    SetCells(ServerColumn::Players, ServerColumn::Loss, "");
    m_pListView->Repaint(m_pRow);
    ClearGameInfo();
}

void ServerItem::EchoSeriesFinished(const ICMPPingStatistics& stats) {
    IEntryHost* owner = m_pHost;
    m_Stats = stats;
    {
        HistorySample sample;
        sample.icmpLoss = std::clamp(stats.LossPercent, 0, 100);
        if (stats.Avg >= 0) {
            sample.icmpMin = stats.Min;
            sample.icmpAvg = stats.Avg;
            sample.icmpMax = stats.Max;
        }
        owner->Measured(*this, sample);
    }
    // The answer refreshes the game cells, not the response cells: this query is not timed.
    owner->Vexa().SendQuery(m_sIP, StrToInt(m_sPort));
    if (!m_pRow)
        return;
    const bool noEcho = m_Stats.Min == -1 && m_Stats.Max == -1;
    if (noEcho && m_nQueryTime == -1) {
        SetCells(ServerColumn::Min, ServerColumn::Avg, "");
        SetCell(ServerColumn::Loss, LossText(m_Stats.LossPercent));
    } else if (noEcho) {
        // No echo from a server whose game query was answered: it is there, its times are unknown.
        SetCells(ServerColumn::Min, ServerColumn::Avg, "?");
        SetCell(ServerColumn::Loss, LossText(100));
    } else {
        ShowCells(ServerColumn::Min, ServerColumn::Loss);
    }
    UpdateStateIcon();
    m_pListView->Repaint(m_pRow);
}

bool ServerItem::QuickPing(EchoDone done) {
    if (!m_pHost)
        return false;
    const PingSettings ping = m_pHost->Ping();
    return IcmpPing(1, ping.PayloadBytes, ping.TimeOutMs, std::move(done));
}

bool ServerItem::FullPing(EchoDone done) {
    if (!m_pHost)
        return false;
    const PingSettings ping = m_pHost->Ping();
    return IcmpPing(ping.Count, ping.PayloadBytes, ping.TimeOutMs, std::move(done));
}
