#include "serverlists/ServerItem.h"

#include "config/IConfig.h"
#include "icmp/ICMPPingRaw.h"
#include "icmp/PerformanceCounter.h"
#include "query/VexaProtocol.h"
#include "serverlists/GameInfoText.h"
#include "serverlists/ServerKey.h"
#include "serverlists/ServerList.h"
#include "serverlists/ServerListView.h"
#include "serverlists/ServerLists.h"
#include "util/IntParse.h"
#include "util/PendingMessages.h"

namespace {
// Cell n of the row is column n + 1; column 0 holds the caption.
constexpr int kCellGameName = 0, kCellPlayers = 1, kCellGameType = 2, kCellVersion = 3, kCellDedicated = 4,
              kCellSkins = 5, kCellCountry = 6, kCellMin = 7, kCellMax = 8, kCellAvg = 9, kCellLoss = 10;

std::string Percent(int32_t value) {
    return std::to_string(value) + "%";
}
}  // namespace

ServerItem::ServerItem(ServerList* list, IServerListView* view) : m_pList(list), m_pListView(view) {
    m_Stats.LossPercent = 100;
}

void ServerItem::SetIPAndPort(const std::string& ip, const std::string& port) {
    if (ip == m_sIP && port == m_sPort)
        return;
    const std::string oldIP = m_sIP, oldPort = m_sPort;
    m_sIP = ip;
    m_sPort = port;
    if (m_pList)
        m_pList->AddressChanged(this, oldIP, oldPort);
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

void ServerItem::SetGameType(int32_t code) {
    m_sGameType = GameInfoText::GameTypeName(code);
}

void ServerItem::SetDedicated(bool dedicated) {
    m_sDedicated = GameInfoText::DedicatedText(dedicated);
}

void ServerItem::SetCell(int cell, const std::string& text) {
    m_pListView->SetText(m_pRow, cell + 1, text);
}

void ServerItem::SetCells(int first, int last, const std::string& text) {
    for (int cell = first; cell <= last; ++cell)
        SetCell(cell, text);
}

void ServerItem::SetCaption() {
    m_pListView->SetText(m_pRow, 0, m_sIP.empty() ? "Retrieving.." : GetAddress());
}

void ServerItem::ShowGameInfo() {
    if (!m_pRow)
        m_pRow = m_pListView->AddRow();
    SetCell(kCellGameName, m_sGameName);
    SetCell(kCellPlayers, m_sPlayers);
    SetCell(kCellGameType, m_sGameType);
    SetCell(kCellVersion, m_sVersion);
    SetCell(kCellDedicated, m_sDedicated);
    SetCell(kCellSkins, m_sAllowSkins);
    SetCell(kCellCountry, m_sCountry);
    SetCaption();
    m_pListView->SetItem(m_pRow, this);
    m_pListView->ScrollTo(m_pRow);
    m_pListView->Repaint(m_pRow);
}

void ServerItem::ResetRow() {
    if (!m_pRow)
        m_pRow = m_pListView->AddRow();
    SetCell(kCellGameName, m_sGameName);
    SetCells(kCellPlayers, kCellLoss, "");
    SetCaption();
    m_pListView->SetItem(m_pRow, this);
    m_pListView->SetIcon(m_pRow, IServerListView::kIconNeutral);
    m_pListView->ScrollTo(m_pRow);
    m_pListView->Select(m_pRow);
    m_pListView->Repaint(m_pRow);
}

void ServerItem::AddRow() {
    m_pRow = m_pListView->AddRow();
    const bool answered = !m_sPlayers.empty();
    SetCell(kCellGameName, m_sGameName);
    SetCell(kCellPlayers, m_sPlayers);
    SetCell(kCellGameType, m_sGameType);
    SetCell(kCellVersion, m_sVersion);
    SetCell(kCellDedicated, m_sDedicated);
    SetCell(kCellSkins, answered ? m_sAllowSkins : "");
    SetCell(kCellCountry, answered ? m_sCountry : "");
    auto time = [&](int32_t ms) { return ms != -1 ? std::to_string(ms) : answered ? "?" : ""; };
    SetCell(kCellMin, time(m_Stats.Min));
    SetCell(kCellMax, time(m_Stats.Max));
    SetCell(kCellAvg, time(m_Stats.Avg));
    SetCell(kCellLoss, Percent(m_Stats.LossPercent));
    m_pListView->SetText(m_pRow, 0, GetAddress());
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
    const IConfig& config = IConfig::Instance();
    int icon = IServerListView::kIconRed;
    if (m_Stats.Max <= config.GetInt("PingGreenMaxPing") && m_Stats.LossPercent <= config.GetInt("PingGreenMaxLoss"))
        icon = IServerListView::kIconGreen;
    else if (m_Stats.Max <= config.GetInt("PingYellowMaxPing") &&
             m_Stats.LossPercent <= config.GetInt("PingYellowMaxLoss"))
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

void ServerItem::VexaPing() {
    if (!m_pRow || m_sIP.empty())
        return;
    // A query is not repeated within the first second of waiting for its answer.
    if (m_bQueryPending && ElapsedMs(m_nQueryStart) <= 1000)
        return;
    m_bQueryPending = true;
    SetCells(kCellPlayers, kCellAvg, "");
    SetCell(kCellLoss, "100%");
    m_pListView->Repaint(m_pRow);
    ClearGameInfo();
    m_nQueryTime = -1;
    m_pListView->SetIcon(m_pRow, IServerListView::kIconRed);
    m_pListView->Repaint(m_pRow);
    m_nQueryStart = PerformanceCount();
    m_pList->m_pOwner->Vexa().SendQuery(m_sIP, StrToInt(m_sPort));
}

void ServerItem::OnVexaReply(uint32_t receivedAt) {
    if (!m_bQueryPending || !m_pRow)
        return;
    // Timed to the answer's arrival, not to when this thread got round to it.
    const int32_t t = ElapsedMsBetween(m_nQueryStart, receivedAt);
    m_nQueryTime = t;
    SetCells(kCellMin, kCellAvg, std::to_string(t));
    SetCell(kCellLoss, "0%");
    m_Stats.Min = m_Stats.Max = m_Stats.Avg = t;
    m_Stats.LossPercent = 0;
    UpdateStateIcon();
    m_bQueryPending = false;
}

void ServerItem::IcmpPing(int32_t count, int32_t payloadSize, int32_t timeoutMs) {
    if (!m_pRow || m_sIP.empty())
        return;
    m_pListView->Select(m_pRow);
    m_pListView->ScrollTo(m_pRow);
    SetCells(kCellPlayers, kCellLoss, "");
    m_pListView->Repaint(m_pRow);
    ClearGameInfo();

    // Other commands may run while the series lets messages through, and may
    // even delete this entry: everything after them checks that it lives.
    const std::weak_ptr<bool> alive = m_pAlive;
    ServerLists* owner = m_pList->m_pOwner;
    ProcessPendingMessages();
    if (alive.expired())
        return;
    const std::string ip = m_sIP;
    const ICMPPingStatistics stats = owner->Icmp().PingSeries(ip, count, payloadSize, timeoutMs);
    if (alive.expired())
        return;
    m_Stats = stats;
    // The answer refreshes the game cells, not the response cells: this query is not timed.
    owner->Vexa().SendQuery(m_sIP, StrToInt(m_sPort));
    if (!m_pRow)
        return;
    const bool noEcho = m_Stats.Min == -1 && m_Stats.Max == -1;
    if (noEcho && m_nQueryTime == -1) {
        SetCells(kCellMin, kCellAvg, "");
        SetCell(kCellLoss, Percent(m_Stats.LossPercent));
    } else if (noEcho) {
        SetCells(kCellMin, kCellAvg, "?");
        SetCell(kCellLoss, "100%");
    } else {
        SetCell(kCellMin, std::to_string(m_Stats.Min));
        SetCell(kCellMax, std::to_string(m_Stats.Max));
        SetCell(kCellAvg, std::to_string(m_Stats.Avg));
        SetCell(kCellLoss, Percent(m_Stats.LossPercent));
    }
    UpdateStateIcon();
    m_pListView->Repaint(m_pRow);
}

void ServerItem::QuickPing() {
    const IConfig& config = IConfig::Instance();
    const int32_t timeout = config.GetInt("PingTimeOutPing");
    const int32_t size = config.GetInt("PingNumberOfBytesInPing");
    IcmpPing(1, size, timeout);
}

void ServerItem::FullPing() {
    const IConfig& config = IConfig::Instance();
    const int32_t timeout = config.GetInt("PingTimeOutPing");
    const int32_t size = config.GetInt("PingNumberOfBytesInPing");
    const int32_t count = config.GetInt("PingNumberOfPings");
    IcmpPing(count, size, timeout);
}
