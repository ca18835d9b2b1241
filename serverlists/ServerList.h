#pragma once

#include "serverlists/ServerItem.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class IServerListView;
class ServerLists;
struct ServerRow;
namespace ListFileCodec {
struct ServerRecord;
}

// Clears the view and tells every entry that had a row there that it is gone.
void ClearServerRows(IServerListView& view);

// One named list of game servers, in insertion order (the file and playlist order).
class ServerList {
public:
    ServerList(ServerLists* owner, const std::string& name, IServerListView* view);
    virtual ~ServerList();
    ServerList(const ServerList&) = delete;
    ServerList& operator=(const ServerList&) = delete;

    ServerItem* FindOrAddByRid(int32_t rid, bool isStat);
    void RemoveDuplicate(ServerItem* server);
    // The first entry in list order whose IP text and port text equal these exactly.
    ServerItem* FindByAddress(const std::string& ip, int32_t port) const;
    ServerItem* AddByAddress(const std::string& ip, const std::string& port);
    ServerItem* AddByKey(const std::string& key);
    void RemoveServer(ServerRow* row);
    void Clear();
    void ShowAll();

    // The servers of a SERVERLIST element of the list file, appended. A bad
    // number fails there, with the entries before it (and the one it is in) kept.
    void ReadRecords(const std::vector<ListFileCodec::ServerRecord>& servers);
    // The playlist pages: startup.htm in the game folder and one page per server.
    void WritePlaylist() const;

    const std::vector<std::unique_ptr<ServerItem>>& Items() const { return m_Items; }

    ServerLists* m_pOwner;
    std::string m_sName;
    IServerListView* m_pListView;

private:
    friend class ServerItem;
    ServerItem* Append();
    ServerItem* AddNew(const std::function<void(ServerItem&)>& setAddress);
    void Destroy(ServerItem* server);
    // Keeps the address index in step when an entry's IP or port text changes.
    void AddressChanged(ServerItem* server, const std::string& oldIP, const std::string& oldPort);
    void Index(ServerItem* server) const;
    void Unindex(ServerItem* server, const std::string& ip, const std::string& port);
    // The address index is made on the first lookup and kept in step from
    // then on: loading many lists makes none, and only a list that is looked
    // into (the shown one, as answers come in) pays for its own.
    void BuildIndex() const;
    static std::string IndexKey(const std::string& ip, const std::string& port);

    std::vector<std::unique_ptr<ServerItem>> m_Items;
    // Address text -> entries with it, by insertion number (list order).
    mutable std::unordered_map<std::string, std::map<uint64_t, ServerItem*>> m_AddressIndex;
    mutable bool m_bIndexBuilt = false;
    uint64_t m_nNextNumber = 0;
};
