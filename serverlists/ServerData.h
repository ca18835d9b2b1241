#pragma once

#include "icmp/ICMPPingStatistics.h"

#include <cstdint>
#include <string>

// What the program knows of one game server, as a plain value: its address
// and key, the lobby's cells, the game's answer and the latest figures. The
// list file, the playlist pages, the columns' texts, the filter and the
// command line's JSON are made from it; a list's entry (ServerItem) holds
// one, with its place in a list, its row and its measurements under way.
struct ServerData {
    // Its address as stored: IP and port texts. An entry changes its value only
    // through its setters, which keep the list's index in step.
    std::string m_sIP;
    std::string m_sPort;
    std::string m_sVexaIP;  // the server key
    bool m_bIsStat = false;
    int32_t m_nRid = 0;
    std::string m_sGameName;
    std::string m_sPlayers;
    std::string m_sGameType;
    std::string m_sDedicated;
    std::string m_sVersion;
    std::string m_sAllowSkins;
    std::string m_sCountry;
    // The latest echo series, or the timed game query's time in all three
    // times; nothing measured yet is a loss of 100%.
    ICMPPingStatistics m_Stats = Unmeasured();
    // The latest timed game query: its time in ms, -1 while unanswered, 0 never sent.
    int32_t m_nQueryTime = 0;

    std::string GetAddress() const { return m_sIP + ":" + m_sPort; }
    const std::string& IP() const { return m_sIP; }
    const std::string& Port() const { return m_sPort; }

    static ICMPPingStatistics Unmeasured() {
        ICMPPingStatistics stats;
        stats.LossPercent = 100;
        return stats;
    }
};
