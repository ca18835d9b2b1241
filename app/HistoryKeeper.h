#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class BackgroundTask;
class HistoryStore;
class QTimer;
class ServerHistory;

// The history files of the window's lists as a service: the last hour of
// each list's file read back off the window's thread at the start, the
// samples measured since written every minute off that thread too, and at
// the end on it. A failure to write is told once; the window goes on with
// its history in memory.
class HistoryKeeper : public QObject {
public:
    struct Host {
        std::function<bool()> keepOnDisk;                           // whether to write at all (Options)
        std::function<void()> restored;                             // the files' samples are in the store
        std::function<void(const std::string& message)> showError;  // once
    };

    HistoryKeeper(HistoryStore& store, std::string folder, Host host, QObject* parent = nullptr);
    // A write or a reading under way ends first.
    ~HistoryKeeper() override;

    // Reads the lists' files from sinceMs on, then writes every minute.
    void Start(const std::vector<std::string>& lists, int64_t sinceMs);
    // Writes what is not written yet, here and now, after a write under way.
    void SaveNow();
    // A list renamed: its file follows.
    void RenameList(const std::string& from, const std::string& to);
    // The file of a list, for a reader of its own (a chart's whole range).
    std::string PathOf(const std::string& list) const;

private:
    void SaveSoon();
    void NotSaved(const std::string& error);

    std::shared_ptr<ServerHistory> m_pHistory;  // shared with the write under way
    Host m_host;
    QTimer* m_pTimer = nullptr;
    std::unique_ptr<BackgroundTask> m_pLoad;
    std::unique_ptr<BackgroundTask> m_pWrite;
    bool m_bErrorShown = false;
};
