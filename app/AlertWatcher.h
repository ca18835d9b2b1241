#pragma once

#include "history/AlertRules.h"

#include <QCoreApplication>

#include <functional>
#include <string>
#include <vector>

// "Tell me when..." and "Join when a slot frees" as a service: the rules per
// server, kept in their own file beside the history files (never in the list
// file) and told as the measurements come, and one start of the game queued
// for a full server until a measurement shows a free slot. It shows nothing
// itself: the window gives it the measurements and carries out what it
// tells. Its own words (the queued join's notice, a failure to save) come in
// the player's language.
class AlertWatcher {
    Q_DECLARE_TR_FUNCTIONS(AlertWatcher)

public:
    // What the desktop is told: a short summary that names the server and
    // what came true ("Arena has a free slot"), and a body with the figures
    // and the address ("15/16 players, 10.0.0.1:7777"), neither repeating
    // the other.
    struct Notice {
        std::string summary, body;
        std::string list, server;  // whose
        // A rule came true: the player may want to join the server now
        // (not for the queued join, which starts the game itself).
        bool offersJoin = false;
    };

    struct Host {
        // A rule came true, or the queued server has a free slot.
        std::function<void(const Notice&)> notify;
        // The queued server has a free slot; the queue is gone already.
        std::function<void(const std::string& list, const std::string& server)> slotFree;
        // A join was queued or its queue is gone (JoinQueued tells which).
        std::function<void()> queueChanged;
    };

    // The rules are read from rulesPath now; a missing, unreadable or
    // oversized file reads as no rules.
    AlertWatcher(std::string rulesPath, Host host);

    std::vector<AlertRule> RulesOf(const std::string& list, const std::string& server) const;
    // Replaces a server's rules and writes the file; a KordaxError "The
    // server rules cannot be saved: ..." when it cannot be written (the
    // rules hold meanwhile).
    void SetRules(const std::string& list, const std::string& server, const std::vector<AlertRule>& rules);
    // A list renamed or deleted: its rules, and a join queued in it, follow.
    void RenameList(const std::string& from, const std::string& to);
    void RemoveList(const std::string& list);

    // A server's measurement; name is the server's own ("Arena"), empty
    // when it has told none (the address stands for it then).
    void OnMeasured(const std::string& list, const std::string& server, const std::string& name,
                    const HistorySample& sample, int32_t greenMaxMs);

    // Queues a start of the game on a server; a join queued before is
    // replaced. name as the queue's caption says it.
    void QueueJoin(const std::string& list, const std::string& server, const std::string& name);
    // False when no join was queued.
    bool CancelJoin();
    bool JoinQueued() const { return !m_joinServer.empty(); }
    const std::string& QueuedName() const { return m_joinName; }
    const std::string& QueuedList() const { return m_joinList; }
    const std::string& QueuedServer() const { return m_joinServer; }

private:
    void Save();

    std::string m_path;
    Host m_host;
    AlertRules m_rules;
    std::string m_joinList, m_joinServer, m_joinName;
};
