/*
 * Owns a ServerHistory that it shares with the background write. Start creates a one-minute timer
 * and reads the lists' files on a BackgroundTask, then passes the result to Restore. Each tick,
 * SaveSoon takes the pending samples and writes them on a second BackgroundTask. SaveNow waits for
 * that task and saves in the calling thread. NotSaved reports the first failure through
 * m_host.showError.
 */
#include "app/HistoryKeeper.h"

#include "serverlists/ServerHistory.h"
#include "util/widgets/BackgroundTask.h"

#include <QTimer>

#include <stdexcept>

namespace {
// 60,000 ms, which is one minute.
constexpr int kSaveIntervalMs = 60 * 1000;
}  // namespace

HistoryKeeper::HistoryKeeper(HistoryStore& store, std::string folder, Host host, QObject* parent)
    : QObject(parent), m_pHistory(std::make_shared<ServerHistory>(store, std::move(folder))), m_host(std::move(host)) {}

HistoryKeeper::~HistoryKeeper() {
    // The tasks' threads end before the history they read or write goes.
    m_pLoad.reset();
    // The load is reset before the write, and both before m_pHistory is released.
    m_pWrite.reset();
}

void HistoryKeeper::Start(const std::vector<std::string>& lists, int64_t sinceMs) {
    m_pTimer = new QTimer(this);
    m_pTimer->setInterval(kSaveIntervalMs);
    connect(m_pTimer, &QTimer::timeout, this, [this] { SaveSoon(); });
    m_pTimer->start();
    // The result sits in a shared_ptr because both the worker and the completion callback hold it.
    auto reads = std::make_shared<std::vector<ServerHistory::ListRead>>();
    m_pLoad = std::make_unique<BackgroundTask>();
    // The worker receives a copy of the folder and the list names rather than m_pHistory; the
    // history changes only in Restore, inside the completion callback.
    m_pLoad->Start([reads, folder = m_pHistory->Folder(), lists,
                    sinceMs] { *reads = ServerHistory::ReadFiles(folder, lists, sinceMs); },
                   [this, reads](std::exception_ptr failure) {
                       // A failed read restores nothing and reports nothing.
                       if (failure)
                           return;
                       m_pHistory->Restore(std::move(*reads));
                       if (m_host.restored)
                           m_host.restored();
                   });
}

void HistoryKeeper::SaveNow() {
    // Waits for a write under way, then writes the rest here.
    m_pWrite.reset();
    std::string error;
    // keepOnDisk is passed to Save just as it is passed to Take in SaveSoon.
    if (!m_pHistory->Save(m_host.keepOnDisk(), error))
        NotSaved(error);
}

void HistoryKeeper::SaveSoon() {
    // A write still under way: the next round takes these samples along.
    if (m_pWrite && m_pWrite->Running())
        return;
    auto taken = std::make_shared<ServerHistory::Taken>(m_pHistory->Take(m_host.keepOnDisk()));
    // When there is nothing to write, no task starts and no BackgroundTask is created.
    if (taken->empty())
        return;
    if (!m_pWrite)
        m_pWrite = std::make_unique<BackgroundTask>();
    auto error = std::make_shared<std::string>();
    m_pWrite->Start(
        [history = m_pHistory, taken, error] {
            if (!history->Write(*taken, *error))
                throw std::runtime_error(*error);
        },
        [this, error](std::exception_ptr failure) {
            if (failure)
                NotSaved(*error);
        });
}

void HistoryKeeper::NotSaved(const std::string& error) {
    // Said once: the window goes on, keeping its history in memory.
    if (m_bErrorShown)
        return;
    // The flag is never reset, so only the first failure is shown.
    m_bErrorShown = true;
    if (m_host.showError)
        m_host.showError("The server history cannot be saved: " + error);
}

void HistoryKeeper::RenameList(const std::string& from, const std::string& to) {
    m_pHistory->RenameList(from, to);
}

std::string HistoryKeeper::PathOf(const std::string& list) const {
    return m_pHistory->PathOf(list);
}
