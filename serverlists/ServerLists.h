#pragma once

#include "history/HistoryStore.h"
#include "serverlists/ServerList.h"
#include "util/OwnerQueue.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class EchoSeriesQueue;
class IListSelector;
class ServerRows;
class VexaProtocol;
struct VexaAnswer;

// Every named server list, and the two measurement engines the servers use.
// The current list is the one named by the selector's text.
class ServerLists : public IListOwner {
public:
    // Tools that only read and write list files run without the engines, and
    // tools that only query game servers without the ICMP one; so does the
    // window where no ICMP socket can be had.
    enum class Engines { Create, QueryOnly, None };

    // What the lists tell their owner, and where they read their settings;
    // each may be left out.
    struct Hooks {
        // What the selector's click does once a list is deleted (none: show the current list).
        std::function<void()> selectorClick;
        // A game answer changed what an entry holds: its game texts, or its
        // time once a query waited for the answer (the window marks its lists
        // unsaved and filters the row again).
        std::function<void(ServerItem&)> entryChanged;
        // Every measurement, after it was recorded (the window's rules).
        std::function<void(const ServerItem&, const HistorySample&)> measured;
        // The colour limits and the echo series' settings, read at every use
        // so a change counts at once (none: from the settings).
        std::function<PingThresholds()> thresholds;
        std::function<PingSettings()> ping;
    };

    // The selector and the rows it shows the current list in; the game
    // query's engine binds localPort, or when none is given the settings'
    // DefaultPort.
    ServerLists(IListSelector* selector, ServerRows* rows, PostToOwner postToOwner, Engines engines = Engines::Create,
                std::optional<int32_t> localPort = std::nullopt, Hooks hooks = {});
    virtual ~ServerLists();
    ServerLists(const ServerLists&) = delete;
    ServerLists& operator=(const ServerLists&) = delete;

    ServerList* AddList(const std::string& name);
    // A list's name changes only through RenameCurrentList, which keeps the index.
    ServerList* FindList(const std::string& name) const;
    ServerList* GetCurrentList() const;
    void DeleteCurrentList();
    void RenameCurrentList(const std::string& newName);
    void ShowCurrentList();

    // The list file in the application directory. A failed write raises
    // "Could not write file: " + path and leaves the old file whole.
    void SaveToFile() const;
    void LoadFromFile();
    // The same over explicit texts (the command-line tool); lastListName
    // names the list to select after loading.
    std::string Serialize() const;
    void LoadFromText(std::string_view text, const std::function<std::string()>& lastListName);
    static std::string FilePath();

    // The current list's playlist pages; nothing when there is no current list.
    void WriteCurrentPlaylist() const;

    void EntryChanged(ServerItem& entry) override;

    // Every measurement of an entry goes into its list's history, stamped
    // with the history clock (the wall clock unless a test sets another).
    void Measured(const ServerItem& entry, const HistorySample& sample) override;
    HistoryStore& History() { return m_History; }
    const HistoryStore& History() const { return m_History; }
    // A clock of its own for the history (a tool that shows hours in minutes).
    void SetHistoryClock(std::function<int64_t()> nowMs) { m_historyNowMs = std::move(nowMs); }
    // Off, nothing is recorded: what the history costs is measured beside it.
    void SetHistoryRecording(bool on) { m_bRecordHistory = on; }
    int64_t HistoryNowMs() const override;

    // A decoded game answer: applied to the matching entry of the current list only.
    void OnVexaAnswer(const VexaAnswer& answer, const std::string& senderIp, uint16_t senderPort, MonoTime receivedAt);

    // Echo series run here, one after another, off the owner's thread.
    EchoSeriesQueue& EchoSeries() override;
    VexaProtocol& Vexa() override;

    PingThresholds Thresholds() const override;
    PingSettings Ping() const override;
    const std::vector<std::unique_ptr<ServerList>>& Lists() const { return m_Lists; }

    // The rows of the view, which show the current list.
    ServerRows* Rows() const { return m_pRows; }

private:
    void ClearRows();
    // A new list in m_Lists and the index, without the selector; none when the name is taken.
    ServerList* CreateList(const std::string& name);
    void IndexList(ServerList* list);
    void UnindexList(ServerList* list);

    IListSelector* m_pComboBox;
    ServerRows* m_pRows;
    Hooks m_Hooks;
    std::unique_ptr<EchoSeriesQueue> m_pEchoSeries;
    std::unique_ptr<VexaProtocol> m_pVexaProtocol;
    std::vector<std::unique_ptr<ServerList>> m_Lists;
    // Name -> the lists with it, in creation order (a rename can make two).
    std::unordered_map<std::string, std::vector<ServerList*>> m_ListsByName;
    HistoryStore m_History;
    bool m_bRecordHistory = true;
    std::function<int64_t()> m_historyNowMs;
};
