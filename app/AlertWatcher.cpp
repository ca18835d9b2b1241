/*
 * Keeps alert rules per list and server, read from a file once at construction and written back in
 * full after each change, and turns each measurement into desktop notices plus at most one queued
 * game start. SetRules, RenameList and RemoveList change m_rules first and then call Save, so a
 * failed write leaves the change in memory. OnMeasured passes the sample to m_rules.OnSample,
 * hands each fired rule to m_host.notify, and then checks the queued join. The join lives in three
 * strings, where an empty m_joinServer means none is queued, and QueueJoin and CancelJoin each
 * report to m_host.queueChanged.
 */
#include "app/AlertWatcher.h"

#include "platform/FileSystem.h"
#include "platform/KordaxError.h"
#include "serverlists/ServerHistory.h"
#include "util/widgets/EngineWords.h"
#include "util/widgets/QtText.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
// 1 << 20 is 1,048,576 bytes.
constexpr size_t kMaxRulesFileBytes = 1 << 20;
}  // namespace

AlertWatcher::AlertWatcher(std::string rulesPath, Host host) : m_path(std::move(rulesPath)), m_host(std::move(host)) {
    std::ifstream in(m_path, std::ios::binary);
    if (!in)
        return;
    // Read no further than the limit: a larger file is not a rules file.
    std::string text(kMaxRulesFileBytes + 1, '\0');
    // The buffer is one byte longer than the limit, so gcount tells a file of exactly 1,048,576
    // bytes from a larger one, which reads 1,048,577.
    in.read(text.data(), std::streamsize(text.size()));
    // gcount is the number of bytes actually read, so a shorter file shrinks the buffer to its own
    // length.
    text.resize(size_t(in.gcount()));
    // An oversized file is never parsed and leaves m_rules empty; the next Save then replaces that
    // file with only the rules set since.
    if (text.size() <= kMaxRulesFileBytes)
        m_rules = AlertRules::Parse(text);
}

std::vector<AlertRule> AlertWatcher::RulesOf(const std::string& list, const std::string& server) const {
    return m_rules.Of(list, server);
}

void AlertWatcher::SetRules(const std::string& list, const std::string& server, const std::vector<AlertRule>& rules) {
    m_rules.Set(list, server, rules);
    // Set runs before Save, so when Save throws the new rules stay in memory.
    Save();
}

void AlertWatcher::RenameList(const std::string& from, const std::string& to) {
    // The queued join follows the rename before the Empty check, so it follows even when no rules
    // exist.
    if (m_joinList == from)
        m_joinList = to;
    // With no rules there is nothing to move, and no file is written.
    if (m_rules.Empty())
        return;
    m_rules.RenameList(from, to);
    Save();
}

void AlertWatcher::RemoveList(const std::string& list) {
    // CancelJoin also tells m_host.queueChanged.
    if (m_joinList == list)
        CancelJoin();
    if (m_rules.Empty())
        return;
    m_rules.RemoveList(list);
    Save();
}

void AlertWatcher::Save() {
    try {
        // The folder must exist before the file is written, so its parent path, with a trailing
        // slash, is created first.
        const std::string folder = std::filesystem::path(m_path).parent_path().string() + "/";
        ServerHistory::MakeFolder(folder);
        WriteFileReplacing(m_path, m_rules.Serialize(), false);
    } catch (const KordaxError& e) {
        // Any KordaxError from making the folder or writing the file comes back wrapped in the
        // translated "cannot be saved" text.
        throw KordaxError(FromQString(tr("The server rules cannot be saved: %1").arg(ToQString(e.Message()))));
    }
}

void AlertWatcher::OnMeasured(const std::string& list, const std::string& server, const std::string& name,
                              const HistorySample& sample, int32_t greenMaxMs) {
    // The address goes in the body, unless it is the name in the summary already.
    const std::string shown = name.empty() ? server : name;
    const std::string where = name.empty() ? std::string() : server;
    for (const AlertRules::Fired& fired : m_rules.OnSample(list, server, sample, greenMaxMs)) {
        const AlertWords words = AlertText(fired.rule, fired.sample, greenMaxMs);
        const std::string separator = words.figures.empty() || where.empty() ? "" : ", ";
        // The rule's words in the player's language: "Arena answers again".
        m_host.notify({FromQString(tr("%1 %2").arg(ToQString(shown), InPlayersLanguage(words.what))),
                       FromQString(InPlayersLanguage(words.figures)) + separator + where, list, server, true});
    }
    // The join goes ahead only for the queued list and server, with a known, non-negative maximum
    // and fewer players than that: 15/16 passes, 16/16 returns.
    if (server != m_joinServer || list != m_joinList || !sample.HasPlayers() || sample.maxPlayers < 0 ||
        sample.players >= sample.maxPlayers)
        return;
    // Once: the queue is gone before the game starts.
    const std::string players = std::to_string(sample.players) + "/" + std::to_string(sample.maxPlayers);
    // CancelJoin clears m_joinList, so the list is copied first for slotFree.
    const std::string queuedList = m_joinList;
    // The queue is cleared before notify and slotFree run, so this runs once and the queue is
    // already gone when the host is told.
    CancelJoin();
    const QString body =
        where.empty()
            ? tr("A slot is free (%1 players): starting the game.").arg(ToQString(players))
            : tr("A slot is free on %1 (%2 players): starting the game.").arg(ToQString(where), ToQString(players));
    // offersJoin is false because the game starts without the player choosing to join.
    m_host.notify({FromQString(tr("Joining %1").arg(ToQString(shown))), FromQString(body), list, server, false});
    m_host.slotFree(queuedList, server);
}

void AlertWatcher::QueueJoin(const std::string& list, const std::string& server, const std::string& name) {
    m_joinList = list;
    m_joinServer = server;
    m_joinName = name;
    m_host.queueChanged();
}

// When nothing is queued this returns false and queueChanged is not called.
bool AlertWatcher::CancelJoin() {
    if (m_joinServer.empty())
        return false;
    m_joinList.clear();
    m_joinServer.clear();
    m_joinName.clear();
    m_host.queueChanged();
    return true;
}
