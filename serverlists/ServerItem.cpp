/*
 * Holds one server entry of a list: its ServerData value, a per-column CellShown mode with a state
 * icon for its row, and the measurements under way. Value changes go through Edit or SetIPAndPort,
 * so the host's address index hears of a new address through Changed. RowChanged tells the host
 * only while the row is in view. A game query runs from PrepareQuery (or VexaPing) to OnVexaReply
 * or ApplyAnswer, with m_bQueryPending and m_nQueryStart timing it. An echo series is queued on
 * the host's EchoSeries under m_nEchoTicket. Every result reaches the host's history as a
 * HistorySample through Measured.
 */
#include "serverlists/ServerItem.h"

#include "history/HistorySample.h"
#include "icmp/EchoSeriesQueue.h"
#include "platform/Clock.h"
#include "query/VexaAnswer.h"
#include "query/VexaProtocol.h"
#include "serverlists/EntryHost.h"
#include "serverlists/GameInfoText.h"
#include "serverlists/ServerKey.h"
#include "serverlists/ServerRows.h"
#include "util/IntParse.h"

#include <algorithm>
#include <exception>
#include <utility>

ServerItem::ServerItem(IEntryHost* host, uint64_t insertionNumber)
    : m_pHost(host), m_nInsertionNumber(insertionNumber) {}

// The queued handlers capture this. The finished handler resets the ticket to 0, so only a series
// that has not yet reported is cancelled.
ServerItem::~ServerItem() {
    // A series asked for and not handed over yet has no entry to come back to.
    if (m_nEchoTicket != 0 && m_pHost)
        m_pHost->EchoSeries().Cancel(m_nEchoTicket);
}

void ServerItem::SetData(const ServerData& data) {
    // This goes through Edit so that a new address reaches the host's index and the row is told.
    Edit([&data](ServerData& value) { value = data; });
}

void ServerItem::Edit(const std::function<void(ServerData&)>& change) {
    // The old address is copied before the change so that Changed can compare against it.
    // RowChanged follows even when the change altered nothing.
    const std::string oldIP = m_Data.m_sIP, oldPort = m_Data.m_sPort;
    change(m_Data);
    Changed(oldIP, oldPort);
    RowChanged();
}

void ServerItem::Changed(const std::string& oldIP, const std::string& oldPort) {
    // The old texts go to the host along with the entry so it can move the entry from its old key
    // to its new one.
    if (m_pHost && (m_Data.m_sIP != oldIP || m_Data.m_sPort != oldPort))
        m_pHost->AddressChanged(*this, oldIP, oldPort);
}

const std::string& ServerItem::ListName() const {
    // A static empty string lets a reference be returned even when there is no host.
    static const std::string kNone;
    return m_pHost ? m_pHost->ListName() : kNone;
}

void ServerItem::SetIPAndPort(std::string_view ip, std::string_view port) {
    // Unlike Edit, this does not call RowChanged.
    if (ip == m_Data.m_sIP && port == m_Data.m_sPort)
        return;
    const std::string oldIP = m_Data.m_sIP, oldPort = m_Data.m_sPort;
    m_Data.m_sIP = ip;
    m_Data.m_sPort = port;
    Changed(oldIP, oldPort);
}

void ServerItem::SetAddress(const std::string& ip, const std::string& port) {
    SetIPAndPort(ip, port);
    // The key is encoded after the address is set, because GetAddress reads the new IP and port.
    m_Data.m_sVexaIP = EncodeServerKey(m_Data.GetAddress());
}

void ServerItem::SetFromKey(const std::string& key) {
    // ApplyServerKey works on copies of the current fields, so any field it leaves alone keeps its
    // value. The new address then goes through SetIPAndPort, which compares it with the old one
    // and tells the host.
    std::string vexaIP = m_Data.m_sVexaIP, ip = m_Data.m_sIP, port = m_Data.m_sPort;
    ApplyServerKey(key, vexaIP, ip, port);
    m_Data.m_sVexaIP = vexaIP;
    SetIPAndPort(ip, port);
}

void ServerItem::SetGameName(std::string_view name) {
    m_Data.m_sGameName = GameInfoText::CleanGameName(name);
}

void ServerItem::SetLobbyCells(std::string_view country, std::string_view skins) {
    m_Data.m_sCountry = GameInfoText::CleanCellText(country);
    m_Data.m_sAllowSkins = GameInfoText::CleanCellText(skins);
}

void ServerItem::SetGameType(int32_t code) {
    m_Data.m_sGameType = GameInfoText::GameTypeName(code);
}

void ServerItem::SetDedicated(bool dedicated) {
    m_Data.m_sDedicated = GameInfoText::DedicatedText(dedicated);
}

void ServerItem::Show(ServerColumn first, ServerColumn last, CellShown how) {
    // The range from first to last is inclusive and follows column numbers; if first's number is
    // above last's, nothing changes.
    for (int column = ColumnNumber(first); column <= ColumnNumber(last); ++column)
        m_Shown[size_t(column)] = how;
}

std::string ServerItem::ShownText(ServerColumn column) const {
    switch (m_Shown[size_t(ColumnNumber(column))]) {
    case CellShown::Value: return CellText(m_Data, column);
    case CellShown::Stored: return StoredText(m_Data, column);
    // A row being filled in shows that it waits for its address.
    case CellShown::Caption: return m_Data.m_sIP.empty() ? "Retrieving.." : m_Data.GetAddress();
    case CellShown::Blank: return {};
    case CellShown::Unknown: return "?";
    case CellShown::Lost: return LossText(100);
    }
    // Each enumerator returns inside the switch; this line is reached only for a value outside
    // them.
    return {};
}

void ServerItem::RowChanged() {
    if (m_bInView && m_pHost)
        m_pHost->RowChanged(*this);
}

void ServerItem::PutInView(bool select) {
    if (!m_pHost)
        return;
    // A row made here starts empty, as a new row of the view is.
    if (!m_bInView) {
        // Only a row that is not yet in view is reset to blank cells with no icon. ShowRow is
        // still called for a row already shown, to scroll to it and select it when asked.
        m_Shown.fill(CellShown::Blank);
        m_nIcon = -1;
    }
    m_pHost->ShowRow(*this, select);
}

void ServerItem::SetChecked(bool checked) {
    if (checked == m_bChecked)
        return;
    m_bChecked = checked;
    RowChanged();
}

void ServerItem::ShowGameInfo() {
    // The row is not selected here, while ResetRow selects it.
    PutInView(false);
    // The answer's texts, and the skins and country the entry keeps from the lobby.
    Show(ServerColumn::GameName, ServerColumn::Country, CellShown::Stored);
    Show(ServerColumn::Address, CellShown::Caption);
    RowChanged();
}

void ServerItem::ResetRow() {
    PutInView(true);
    Show(ServerColumn::GameName, CellShown::Stored);
    Show(ServerColumn::Players, ServerColumn::Loss, CellShown::Blank);
    Show(ServerColumn::Address, CellShown::Caption);
    SetIcon(ServerRows::kIconNeutral);
    RowChanged();
}

void ServerItem::ShowValues() {
    Show(ServerColumn::Address, ServerColumn::Loss, CellShown::Value);
    UpdateStateIcon();
    RowChanged();
}

void ServerItem::UpdateStateIcon() {
    const PingThresholds limits = m_pHost ? m_pHost->Thresholds() : PingThresholds{};
    int icon = ServerRows::kIconRed;
    // Green needs both the maximum time and the loss within the green limits; otherwise yellow
    // needs both within the yellow limits; otherwise the icon is red. With limits of 50 and 150 ms
    // and no loss, a maximum of 80 gives yellow.
    if (m_Data.m_Stats.Max <= limits.GreenMaxPing && m_Data.m_Stats.LossPercent <= limits.GreenMaxLoss)
        icon = ServerRows::kIconGreen;
    else if (m_Data.m_Stats.Max <= limits.YellowMaxPing && m_Data.m_Stats.LossPercent <= limits.YellowMaxLoss)
        icon = ServerRows::kIconYellow;
    SetIcon(icon);
}

void ServerItem::ClearGameInfo() {
    // The game name and the lobby cells stay, and so does the loss; -1 marks the three times as
    // unknown, which EchoSeriesFinished uses to recognise a series with no echo.
    m_Data.m_sPlayers.clear();
    m_Data.m_sGameType.clear();
    m_Data.m_sDedicated.clear();
    m_Data.m_sVersion.clear();
    m_Data.m_Stats.Min = m_Data.m_Stats.Max = m_Data.m_Stats.Avg = -1;
}

bool ServerItem::VexaPing() {
    if (!PrepareQuery())
        return false;
    // Timed from just before the send: an answer is never older than its query.
    m_pHost->Vexa().SendQuery(m_Data.m_sIP, StrToInt(m_Data.m_sPort));
    return true;
}

void ServerItem::QuerySent(MonoTime at) {
    // If the answer has already arrived and cleared the pending flag, the start time is left as it
    // was.
    if (m_bQueryPending)
        m_nQueryStart = at;
}

bool ServerItem::PrepareQuery() {
    if (!m_bInView || !m_pHost || m_Data.m_sIP.empty())
        return false;
    // A query is not repeated within the first second of waiting for its answer.
    if (m_bQueryPending && ElapsedMs(m_nQueryStart) <= 1000)
        return false;
    // The query time is set to -1 below on each prepare, and only a reply replaces it. A pending
    // query that still has -1 therefore never got its answer.
    if (m_bQueryPending && m_Data.m_nQueryTime == -1) {
        // The last timed query went unanswered: the history keeps it as lost, when it was sent.
        HistorySample lost;
        lost.queryMs = HistorySample::kQueryLost;
        // This works back from the history clock by the time waited: a now of 100000 with 1500 ms
        // waited records 98500.
        lost.timeMs = m_pHost->HistoryNowMs() - ElapsedMs(m_nQueryStart);
        m_pHost->Measured(*this, lost);
    }
    m_bQueryPending = true;
    Show(ServerColumn::Players, ServerColumn::Avg, CellShown::Blank);
    Show(ServerColumn::Loss, CellShown::Lost);
    ClearGameInfo();
    m_Data.m_nQueryTime = -1;
    SetIcon(ServerRows::kIconRed);
    RowChanged();
    // The start is taken last, after the row updates; QuerySent may later replace it with the
    // actual send time.
    m_nQueryStart = MonoNow();
    return true;
}

void ServerItem::OnVexaReply(MonoTime receivedAt) {
    if (!m_bQueryPending || !m_bInView)
        return;
    // Timed to the answer's arrival, not to when this thread got round to it.
    const int32_t t = MsBetween(m_nQueryStart, receivedAt);
    m_Data.m_nQueryTime = t;
    m_Data.m_Stats.Min = m_Data.m_Stats.Max = m_Data.m_Stats.Avg = t;
    m_Data.m_Stats.LossPercent = 0;
    Show(ServerColumn::Min, ServerColumn::Loss, CellShown::Value);
    UpdateStateIcon();
    RowChanged();
    m_bQueryPending = false;
}

ServerItem::AnswerFields ServerItem::CurrentAnswerFields() const {
    return {m_Data.m_sGameName,         m_Data.m_sPlayers,   m_Data.m_sGameType, m_Data.m_sDedicated,
            m_Data.m_sVersion,          m_Data.m_Stats.Min,  m_Data.m_Stats.Max, m_Data.m_Stats.Avg,
            m_Data.m_Stats.LossPercent, m_Data.m_nQueryTime, m_bQueryPending};
}

void ServerItem::ApplyAnswer(const VexaAnswer& answer, MonoTime receivedAt) {
    // An answer that repeats what the entry holds, to a query that no longer
    // waits, changes nothing.
    const AnswerFields before = CurrentAnswerFields();
    // The timing is captured before OnVexaReply clears the pending flag. OnVexaReply does nothing
    // for an answer that no query is waiting for.
    const bool timed = m_bQueryPending && m_bInView;
    OnVexaReply(receivedAt);
    SetGameName(answer.gameName);
    m_Data.m_sPlayers = answer.players;
    SetGameType(answer.gameType);
    SetDedicated(answer.dedicated);
    m_Data.m_sVersion = answer.version;
    ShowGameInfo();
    if (m_pHost) {
        // Into the history: the answer's time when the query was timed, and its players.
        HistorySample sample;
        // An untimed answer leaves queryMs at its default, so the sample then carries only the
        // players.
        if (timed)
            sample.queryMs = m_Data.m_nQueryTime;
        // Players and the most the server takes; kNone for a text that does not read.
        ReadPlayersText(m_Data.m_sPlayers, sample.players, sample.maxPlayers);
        if (sample.HasQuery() || sample.HasPlayers())
            m_pHost->Measured(*this, sample);
    }
    // queryPending is part of the comparison, so a timed answer, which takes it from true to
    // false, is always reported as a change.
    if (CurrentAnswerFields() != before && m_pHost)
        m_pHost->EntryChanged(*this);
}

bool ServerItem::IcmpPing(int32_t count, int32_t payloadSize, int32_t timeoutMs, EchoDone done) {
    // A nonzero ticket means a series is still awaited, so only one series per entry is queued at
    // a time.
    if (!m_bInView || !m_pHost || m_Data.m_sIP.empty() || m_nEchoTicket != 0)
        return false;
    EchoSeriesQueue::Series series{m_Data.m_sIP, count, payloadSize, timeoutMs};
    EchoSeriesQueue::Handlers handlers;
    handlers.started = [this] { EchoSeriesStarted(); };
    handlers.finished = [this, done = std::move(done)](const ICMPPingStatistics& stats, const std::string& failure) {
        // The ticket is cleared first, so done may ask for a new series. A failure reported by the
        // engine skips EchoSeriesFinished entirely; an exception from it becomes the text handed
        // to done.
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
    // The ticket returned by Add is what the destructor cancels and what EchoSeriesAwaited tests.
    m_nEchoTicket = m_pHost->EchoSeries().Add(std::move(series), std::move(handlers));
    return true;
}

void ServerItem::EchoSeriesStarted() {
    if (!m_bInView)
        return;
    PutInView(true);
    Show(ServerColumn::Players, ServerColumn::Loss, CellShown::Blank);
    ClearGameInfo();
    RowChanged();
}

void ServerItem::EchoSeriesFinished(const ICMPPingStatistics& stats) {
    IEntryHost* owner = m_pHost;
    // The statistics and the history sample are recorded even when the row is no longer in view.
    // owner is non-null here because IcmpPing queues a series only when there is a host.
    m_Data.m_Stats = stats;
    {
        HistorySample sample;
        // Loss goes into the sample clamped to 0..100, and the times go in only when the average
        // is not negative.
        sample.icmpLoss = std::clamp(stats.LossPercent, 0, 100);
        if (stats.Avg >= 0) {
            sample.icmpMin = stats.Min;
            sample.icmpAvg = stats.Avg;
            sample.icmpMax = stats.Max;
        }
        owner->Measured(*this, sample);
    }
    // The answer refreshes the game cells, not the response cells: this query is not timed.
    owner->Vexa().SendQuery(m_Data.m_sIP, StrToInt(m_Data.m_sPort));
    if (!m_bInView)
        return;
    const bool noEcho = m_Data.m_Stats.Min == -1 && m_Data.m_Stats.Max == -1;
    // If there was neither an echo nor a timed game answer, the time cells are left blank and the
    // loss shows its value.
    if (noEcho && m_Data.m_nQueryTime == -1) {
        Show(ServerColumn::Min, ServerColumn::Avg, CellShown::Blank);
        Show(ServerColumn::Loss, CellShown::Value);
    } else if (noEcho) {
        // No echo from a server whose game query was answered: it is there, its times are unknown.
        Show(ServerColumn::Min, ServerColumn::Avg, CellShown::Unknown);
        Show(ServerColumn::Loss, CellShown::Lost);
    } else {
        Show(ServerColumn::Min, ServerColumn::Loss, CellShown::Value);
    }
    UpdateStateIcon();
    RowChanged();
}

bool ServerItem::QuickPing(EchoDone done) {
    if (!m_pHost)
        return false;
    const PingSettings ping = m_pHost->Ping();
    // A quick ping is a series of one request, with the settings' payload size and time-out.
    return IcmpPing(1, ping.PayloadBytes, ping.TimeOutMs, std::move(done));
}

bool ServerItem::FullPing(EchoDone done) {
    if (!m_pHost)
        return false;
    const PingSettings ping = m_pHost->Ping();
    return IcmpPing(ping.Count, ping.PayloadBytes, ping.TimeOutMs, std::move(done));
}
