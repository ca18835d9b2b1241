/*
 * Owns every server list in creation order in m_Lists and indexes them by name in m_ListsByName,
 * so a lookup by the selector's text finds the earliest list created under that name. Adding,
 * deleting and renaming change the index, the history store and the selector together, and clear
 * the shown rows whenever the current list changes. The constructor builds the echo queue and the
 * game query engine as Engines asks, and the accessors throw for an engine that was not built.
 * Game answers go to the entry of the current list with the sender's address. Each measurement
 * lands in the history under its entry's list name.
 */
#include "serverlists/ServerLists.h"

#include "config/IConfig.h"
#include "config/MeasurementSettings.h"
#include "icmp/EchoSeriesQueue.h"
#include "platform/Clock.h"
#include "platform/KordaxError.h"
#include "query/VexaProtocol.h"
#include "serverlists/ServerListView.h"
#include "serverlists/ServerRows.h"

#include <algorithm>
#include <chrono>

ServerLists::ServerLists(IListSelector* selector, ServerRows* rows, PostToOwner postToOwner, Engines engines,
                         std::optional<int32_t> localPort, Hooks hooks)
    : m_pComboBox(selector), m_pRows(rows), m_Hooks(std::move(hooks)) {
    // Without a click hook, deleting a list shows whichever list becomes current.
    if (!m_Hooks.selectorClick)
        m_Hooks.selectorClick = [this] { ShowCurrentList(); };
    // QueryOnly and None leave the echo queue null, so EchoSeries() throws for them.
    if (engines == Engines::Create)
        m_pEchoSeries = std::make_unique<EchoSeriesQueue>(postToOwner);
    // Create and QueryOnly both build the game engine; with no localPort it binds the port from
    // the settings.
    if (engines != Engines::None) {
        m_pVexaProtocol = std::make_unique<VexaProtocol>(
            localPort ? *localPort : IConfig::Instance().Get(kDefaultPort), std::move(postToOwner),
            [this](const VexaAnswer& answer, const std::string& ip, uint16_t port, MonoTime receivedAt) {
                OnVexaAnswer(answer, ip, port, receivedAt);
            });
        // Answers that arrived together reach the rows together: one repaint.
        m_pVexaProtocol->SetHandOverScope([this](const std::function<void()>& applyAll) {
            // Answers applied inside applyAll are held by the rows' update and told to the
            // listener once, when the scope ends.
            const ViewUpdateScope update(m_pRows);
            applyAll();
        });
    }
}

ServerLists::~ServerLists() {
    // The entries first: they give up the series they still await.
    m_Lists.clear();
    // The explicit resets destroy the echo queue before the game engine, the reverse of what
    // member order alone would do.
    m_pEchoSeries.reset();
    m_pVexaProtocol.reset();
}

PingThresholds ServerLists::Thresholds() const {
    return m_Hooks.thresholds ? m_Hooks.thresholds() : ReadPingThresholds(IConfig::Instance());
}

PingSettings ServerLists::Ping() const {
    return m_Hooks.ping ? m_Hooks.ping() : ReadPingSettings(IConfig::Instance());
}

// Throws for a tool built with QueryOnly or None; Vexa() below throws only for None.
EchoSeriesQueue& ServerLists::EchoSeries() {
    if (!m_pEchoSeries)
        throw KordaxError("No measurement engine in this tool !");
    return *m_pEchoSeries;
}

VexaProtocol& ServerLists::Vexa() {
    if (!m_pVexaProtocol)
        throw KordaxError("No measurement engine in this tool !");
    return *m_pVexaProtocol;
}

void ServerLists::ClearRows() {
    if (m_pRows)
        m_pRows->Clear();
}

ServerList* ServerLists::FindList(const std::string& name) const {
    const auto found = m_ListsByName.find(name);
    // UnindexList drops emptied vectors, so a found name always has a list at front(): the
    // earliest created one.
    return found == m_ListsByName.end() ? nullptr : found->second.front();
}

ServerList* ServerLists::GetCurrentList() const {
    // The selector's text, not its selected index, picks the list; a text that names no list gives
    // null.
    return FindList(m_pComboBox->Text());
}

void ServerLists::IndexList(ServerList* list) {
    // Creation order among lists of one name: rebuilt from m_Lists when a rename joins them.
    std::vector<ServerList*>& named = m_ListsByName[list->Name()];
    // The first list of a name, or the newest list (just appended by CreateList), can go last and
    // still keep creation order.
    if (named.empty() || m_Lists.back().get() == list) {
        named.push_back(list);
        return;
    }
    // A renamed older list joins a name: the vector is rebuilt from m_Lists. Example: A, B, C
    // created in that order, with B named "x". Renaming A to "x" yields [A, B], so FindList("x")
    // returns A.
    named.clear();
    for (const auto& l : m_Lists)
        if (l->Name() == list->Name())
            named.push_back(l.get());
}

void ServerLists::UnindexList(ServerList* list) {
    const auto found = m_ListsByName.find(list->Name());
    if (found == m_ListsByName.end())
        return;
    // std::erase removes every occurrence of the pointer.
    std::erase(found->second, list);
    if (found->second.empty())
        m_ListsByName.erase(found);
}

ServerList* ServerLists::CreateList(const std::string& name) {
    // Creation never duplicates a name; only renames make two lists share one.
    if (FindList(name))
        return nullptr;
    m_Lists.push_back(std::make_unique<ServerList>(this, name, m_pRows));
    ServerList* list = m_Lists.back().get();
    IndexList(list);
    return list;
}

ServerList* ServerLists::AddList(const std::string& name) {
    ServerList* list = CreateList(name);
    if (!list)
        return nullptr;
    // AddItem may shift positions, so the new item's index is looked up only after it is inserted.
    m_pComboBox->AddItem(name);
    ClearRows();
    m_pComboBox->Select(m_pComboBox->IndexOf(name));
    return list;
}

void ServerLists::DeleteCurrentList() {
    const std::string name = m_pComboBox->Text();
    ServerList* list = FindList(name);
    if (!list)
        return;
    // Unindexed first, so the FindList below asks only whether another list still holds the name.
    UnindexList(list);
    // Its history stays on disk: an unsaved deletion brings the list back at the next start.
    if (!FindList(name))
        m_History.RemoveList(name);
    // Destroying the list after it left the index keeps the index free of freed pointers.
    m_Lists.erase(std::find_if(m_Lists.begin(), m_Lists.end(), [&](const auto& l) { return l.get() == list; }));
    ClearRows();
    // IndexOf gives the first item with that text; with duplicate names, one of them is removed
    // either way.
    m_pComboBox->RemoveItem(m_pComboBox->IndexOf(name));
    // No items left: no selection and an empty text leave no current list.
    if (m_pComboBox->Count() == 0) {
        m_pComboBox->Select(-1);
        m_pComboBox->SetText("");
        m_pComboBox->Repaint();
    } else {
        m_pComboBox->Select(0);
        m_Hooks.selectorClick();
    }
}

void ServerLists::RenameCurrentList(const std::string& newName) {
    ServerList* list = GetCurrentList();
    if (!list)
        return;
    // Taken before any change; if no item is selected (-1), the item is found by the selector's
    // text instead.
    const int selected = m_pComboBox->SelectedIndex();
    UnindexList(list);
    // The history follows the name, unless another list keeps the old one.
    if (!FindList(list->Name()) && !FindList(newName))
        m_History.RenameList(list->Name(), newName);
    // Renamed between unindexing and reindexing, so the index files it under the new name.
    list->Rename(newName, {});
    IndexList(list);
    // The selector keeps its names sorted: the renamed item moves to its place.
    m_pComboBox->RemoveItem(selected >= 0 ? selected : m_pComboBox->IndexOf(m_pComboBox->Text()));
    m_pComboBox->AddItem(newName);
    m_pComboBox->Select(m_pComboBox->IndexOf(newName));
}

void ServerLists::ShowCurrentList() {
    if (ServerList* list = GetCurrentList())
        list->ShowAll();
}

void ServerLists::Measured(const ServerItem& entry, const HistorySample& measured) {
    // Nothing is recorded when recording is off, for an entry outside a list, or for the address
    // ":".
    if (!m_bRecordHistory || !entry.InList() || entry.GetAddress() == ":")
        return;
    HistorySample sample = measured;
    // A zero time means the sample was never stamped; it takes the history clock.
    if (sample.timeMs == 0)
        sample.timeMs = HistoryNowMs();
    m_History.Add(entry.ListName(), entry.GetAddress(), sample);
    if (m_Hooks.measured)
        m_Hooks.measured(entry, sample);
}

int64_t ServerLists::HistoryNowMs() const {
    if (m_historyNowMs)
        return m_historyNowMs();
    return WallNowMs();
}

void ServerLists::EntryChanged(ServerItem& entry) {
    if (m_Hooks.entryChanged)
        m_Hooks.entryChanged(entry);
}

void ServerLists::OnVexaAnswer(const VexaAnswer& answer, const std::string& senderIp, uint16_t senderPort,
                               MonoTime receivedAt) {
    // A failure part-way leaves the entry as far as it got; the endpoint that
    // handed the answer over logs it and goes on.
    ServerList* list = GetCurrentList();
    if (!list)
        return;
    // Answers from a sender the current list does not hold are dropped.
    ServerItem* server = list->FindByAddress(senderIp, senderPort);
    if (!server)
        return;
    server->ApplyAnswer(answer, receivedAt);
}
