/*
 * Keeps one list's entries as owned pointers in insertion order and hosts them: it passes
 * measurements and change notices to the owner and rows to the view, and keeps a lazily built
 * address index. Each entry gets a rising insertion number, so entries sharing an address sit in
 * list order in the index. Once the index exists, adding, removing and address changes keep it in
 * step; Clear drops it, and the next lookup rebuilds it.
 */
#include "serverlists/ServerList.h"

#include "platform/KordaxError.h"
#include "serverlists/ServerRows.h"

#include <algorithm>
#include <functional>

ServerList::ServerList(IListOwner* owner, const std::string& name, ServerRows* rows)
    : m_pRows(rows), m_pOwner(owner), m_sName(name) {}

ServerList::~ServerList() {
    Clear();
}

std::string ServerList::IndexKey(const std::string& ip, const std::string& port) {
    std::string key = std::to_string(ip.size());
    key.reserve(key.size() + 1 + ip.size() + port.size());
    key += ':';
    key += ip;
    key += port;
    return key;
}

ServerItem* ServerList::Append() {
    // The number only grows, so entries keep their list order in the index even after others are
    // removed; if the index is not built yet, BuildIndex adds the entry later.
    ServerItem* item = m_Items.emplace_back(std::make_unique<ServerItem>(this, m_nNextNumber++)).get();
    if (m_bIndexBuilt)
        Index(item);
    return item;
}

void ServerList::Index(ServerItem* server) const {
    m_AddressIndex[IndexKey(server->IP(), server->Port())].emplace(server->InsertionNumber(), server);
}

void ServerList::BuildIndex() const {
    if (m_bIndexBuilt)
        return;
    m_AddressIndex.reserve(m_Items.size());
    for (const auto& item : m_Items)
        Index(item.get());
    m_bIndexBuilt = true;
}

// The caller passes the address the entry was indexed under, which after a change is no longer its
// current one; an emptied address bucket is dropped.
void ServerList::Unindex(ServerItem* server, const std::string& ip, const std::string& port) {
    if (!m_bIndexBuilt)
        return;
    const auto entry = m_AddressIndex.find(IndexKey(ip, port));
    if (entry != m_AddressIndex.end()) {
        entry->second.erase(server->InsertionNumber());
        if (entry->second.empty())
            m_AddressIndex.erase(entry);
    }
}

void ServerList::AddressChanged(ServerItem& entry, const std::string& oldIP, const std::string& oldPort) {
    if (!m_bIndexBuilt)
        return;
    Unindex(&entry, oldIP, oldPort);
    Index(&entry);
}

IListOwner& ServerList::Owner() const {
    // Callers that need an engine or the clock fail here when there is no owner, whereas Measured,
    // EntryChanged and Thresholds do nothing or give defaults instead.
    if (!m_pOwner)
        throw KordaxError("No measurement engine in this tool !");
    return *m_pOwner;
}

VexaProtocol& ServerList::Vexa() {
    return Owner().Vexa();
}

EchoSeriesQueue& ServerList::EchoSeries() {
    return Owner().EchoSeries();
}

void ServerList::Measured(const ServerItem& entry, const HistorySample& sample) {
    if (m_pOwner)
        m_pOwner->Measured(entry, sample);
}

void ServerList::EntryChanged(ServerItem& entry) {
    if (m_pOwner)
        m_pOwner->EntryChanged(entry);
}

int64_t ServerList::HistoryNowMs() const {
    return Owner().HistoryNowMs();
}

PingThresholds ServerList::Thresholds() const {
    return m_pOwner ? m_pOwner->Thresholds() : PingThresholds{};
}

PingSettings ServerList::Ping() const {
    return Owner().Ping();
}

void ServerList::ShowRow(ServerItem& entry, bool select) {
    if (!m_pRows)
        return;
    m_pRows->Append(entry);
    m_pRows->ScrollTo(entry);
    if (select)
        m_pRows->Select(entry);
}

void ServerList::RowChanged(const ServerItem& entry) {
    if (m_pRows)
        m_pRows->Changed(entry);
}

void ServerList::Destroy(ServerItem* server) {
    // Its row goes first: it points at the entry.
    if (m_pRows)
        m_pRows->Remove(*server);
    Unindex(server, server->IP(), server->Port());
    const auto it = std::find_if(m_Items.begin(), m_Items.end(), [&](const auto& p) { return p.get() == server; });
    // Erasing the owning pointer ends the entry, so server must not be used after this.
    if (it != m_Items.end())
        m_Items.erase(it);
}

// This is a linear search by rid: a match only has its stat flag updated, and a miss appends a new
// entry with both values set.
ServerItem* ServerList::FindOrAddByRid(int32_t rid, bool isStat) {
    for (const auto& item : m_Items) {
        if (item->Data().m_nRid == rid) {
            item->Edit([isStat](ServerData& value) { value.m_bIsStat = isStat; });
            return item.get();
        }
    }
    ServerItem* item = Append();
    item->Edit([rid, isStat](ServerData& value) {
        value.m_nRid = rid;
        value.m_bIsStat = isStat;
    });
    return item;
}

void ServerList::RemoveDuplicate(ServerItem* server) {
    BuildIndex();
    const auto entry = m_AddressIndex.find(IndexKey(server->IP(), server->Port()));
    if (entry == m_AddressIndex.end())
        return;
    // Only the first other entry at this address in list order is removed, and the loop returns at
    // once because Destroy changes the very map being walked.
    for (const auto& [number, other] : entry->second) {
        if (other != server) {
            Destroy(other);
            return;
        }
    }
}

ServerItem* ServerList::FindByAddress(const std::string& ip, int32_t port) const {
    BuildIndex();
    const auto entry = m_AddressIndex.find(IndexKey(ip, std::to_string(port)));
    // The port is matched as decimal text, so an entry whose port text is "080" is not found for
    // 80.
    return entry == m_AddressIndex.end() || entry->second.empty() ? nullptr : entry->second.begin()->second;
}

ServerItem* ServerList::AddNew(const std::function<void(ServerItem&)>& setAddress) {
    // The new entry gets its defaults first, then its address, then a fresh row; RemoveDuplicate
    // can find an older entry at the same address only once the address is set, and the ping goes
    // to the entry that stays.
    ServerItem* server = Append();
    server->SetGameName("Unknown");
    server->Edit([](ServerData& value) {
        value.m_nRid = 0;
        value.m_sCountry.clear();
        value.m_sAllowSkins.clear();
    });
    setAddress(*server);
    server->ResetRow();
    RemoveDuplicate(server);
    server->VexaPing();
    return server;
}

ServerItem* ServerList::AddByAddress(const std::string& ip, const std::string& port) {
    return AddNew([&](ServerItem& s) { s.SetAddress(ip, port); });
}

ServerItem* ServerList::AddByKey(const std::string& key) {
    return AddNew([&](ServerItem& s) { s.SetFromKey(key); });
}

void ServerList::RemoveServer(ServerItem* server) {
    // A null pointer or an entry of another list is ignored.
    if (!server || !server->BelongsTo(this))
        return;
    Destroy(server);
}

void ServerList::Clear() {
    // The rows go first: they point at the entries.
    if (m_pRows)
        m_pRows->Clear();
    m_Items.clear();
    m_pTexts.reset();
    m_AddressIndex.clear();
    // With the index cleared and marked unbuilt, the next lookup builds it anew from whatever has
    // been added by then.
    m_bIndexBuilt = false;
}

void ServerList::ShowAll() {
    if (!m_pRows)
        return;
    m_pRows->Clear();
    // A row that fails (a threshold setting that does not read) ends the
    // showing; the view still gets its updates back, with the rows made so far.
    const ViewUpdateScope update(m_pRows);
    for (const auto& item : m_Items) {
        m_pRows->Append(*item);
        item->ShowValues();
    }
    // The view ends at the last row, as it does after rows are added one by one.
    if (!m_Items.empty())
        m_pRows->ScrollTo(*m_Items.back());
}
