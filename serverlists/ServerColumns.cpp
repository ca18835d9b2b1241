/*
 * Turns a ServerData into each column's text. StoredText gives the stored value, sending
 * measurement columns through StoredNumber. CellText applies the display rules on top, using
 * HasAnswered.
 */
#include "serverlists/ServerColumns.h"

#include "serverlists/ServerData.h"
#include "util/IntParse.h"

std::string StoredText(const ServerData& server, ServerColumn column) {
    switch (column) {
    case ServerColumn::Address: return server.GetAddress();
    case ServerColumn::GameName: return server.m_sGameName;
    case ServerColumn::Players: return server.m_sPlayers;
    case ServerColumn::GameType: return server.m_sGameType;
    case ServerColumn::Version: return server.m_sVersion;
    case ServerColumn::Dedicated: return server.m_sDedicated;
    case ServerColumn::Skins: return server.m_sAllowSkins;
    case ServerColumn::Country: return server.m_sCountry;
    // Only Min, Max, Avg and Loss reach here, because every text column has its own case.
    default: return std::to_string(StoredNumber(server, column));
    }
}

int32_t StoredNumber(const ServerData& server, ServerColumn column) {
    switch (column) {
    case ServerColumn::Min: return server.m_Stats.Min;
    case ServerColumn::Max: return server.m_Stats.Max;
    case ServerColumn::Avg: return server.m_Stats.Avg;
    case ServerColumn::Loss: return server.m_Stats.LossPercent;
    // Text columns give -1, the same value as "not measured".
    default: return -1;
    }
}

bool HasAnswered(const ServerData& server) {
    return !server.m_sPlayers.empty();
}

std::string ResponseTimeText(int32_t ms, bool answered) {
    // With no time (-1), the cell shows "?" if the server answered and nothing otherwise; 42 shows
    // "42".
    return ms != -1 ? std::to_string(ms) : answered ? "?" : "";
}

std::string LossText(int32_t percent) {
    return std::to_string(percent) + "%";
}

std::string CellText(const ServerData& server, ServerColumn column) {
    switch (column) {
    case ServerColumn::Skins:
    case ServerColumn::Country: return HasAnswered(server) ? StoredText(server, column) : std::string();
    case ServerColumn::Min:
    case ServerColumn::Max:
    case ServerColumn::Avg: return ResponseTimeText(StoredNumber(server, column), HasAnswered(server));
    // Loss is shown regardless of answers, so an unmeasured server shows "100%".
    case ServerColumn::Loss: return LossText(StoredNumber(server, column));
    default: return StoredText(server, column);
    }
}
