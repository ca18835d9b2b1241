#pragma once

#include "icmp/ICMPPingStatistics.h"
#include "serverlists/ServerText.h"

#include <cstdint>
#include <initializer_list>
#include <string>

// What the program knows of one game server, as a plain value: its address
// and key, the lobby's cells, the game's answer and the latest figures. The
// list file, the playlist pages, the columns' texts, the filter and the
// command line's JSON are made from it; a list's entry (ServerItem) holds
// one, with its place in a list, its row and its measurements under way.
// Its texts are ServerTexts, read as std::string_view: an entry's may view
// the bytes of the list file it was read from, and a copy owns its own.
struct ServerData {
    // Its address as stored: IP and port texts, the keys of the list's index,
    // short enough to live inside the strings themselves. An entry changes
    // its value only through its setters, which keep the index in step.
    std::string m_sIP;
    std::string m_sPort;
    ServerText m_sVexaIP;  // the server key
    bool m_bIsStat = false;
    int32_t m_nRid = 0;
    ServerText m_sGameName;
    ServerText m_sPlayers;
    ServerText m_sGameType;
    ServerText m_sDedicated;
    ServerText m_sVersion;
    ServerText m_sAllowSkins;
    ServerText m_sCountry;
    // The latest echo series, or the timed game query's time in all three
    // times; nothing measured yet is a loss of 100%.
    ICMPPingStatistics m_Stats = Unmeasured();
    // The latest timed game query: its time in ms, -1 while unanswered, 0 never sent.
    int32_t m_nQueryTime = 0;

    std::string GetAddress() const { return m_sIP + ":" + m_sPort; }
    const std::string& IP() const { return m_sIP; }
    const std::string& Port() const { return m_sPort; }

    // Each of its texts, for the entry that makes its views its own.
    template <class Visit>
    void ForEachText(Visit&& visit) {
        for (ServerText* text : {&m_sVexaIP, &m_sGameName, &m_sPlayers, &m_sGameType, &m_sDedicated, &m_sVersion,
                                 &m_sAllowSkins, &m_sCountry})
            visit(*text);
    }

    static ICMPPingStatistics Unmeasured() {
        ICMPPingStatistics stats;
        stats.LossPercent = 100;
        return stats;
    }
};
