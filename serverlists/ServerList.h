#pragma once

#include "serverlists/EntryHost.h"
#include "serverlists/ServerItem.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class ServerRows;
namespace ListFileCodec {
struct ServerRecord;
class Reader;
}  // namespace ListFileCodec

// One named list of game servers, in insertion order (the file and playlist
// order). It is the host of its entries: their index and their way to the
// owner's engines, and it puts their rows into the view (the rows of
// whichever list is shown). Without an owner its entries measure nothing.
class ServerList : public IEntryHost {
public:
    ServerList(IListOwner* owner, const std::string& name, ServerRows* rows);
    virtual ~ServerList();
    ServerList(const ServerList&) = delete;
    ServerList& operator=(const ServerList&) = delete;

    ServerItem* FindOrAddByRid(int32_t rid, bool isStat);
    void RemoveDuplicate(ServerItem* server);
    // The first entry in list order whose IP text and port text equal these exactly.
    ServerItem* FindByAddress(const std::string& ip, int32_t port) const;
    ServerItem* AddByAddress(const std::string& ip, const std::string& port);
    ServerItem* AddByKey(const std::string& key);
    void RemoveServer(ServerItem* server);
    void Clear();
    void ShowAll();

    // The servers of a SERVERLIST element of the list file, appended: these
    // records, or the reader's servers of the list it stands in. A bad number
    // fails there, with the entries before it (and the one it is in) kept.
    void ReadRecords(const std::vector<ListFileCodec::ServerRecord>& servers);
    void ReadRecords(ListFileCodec::Reader& reader);
    // The playlist pages: startup.htm in the game folder and one page per server.
    void WritePlaylist() const;

    const std::vector<std::unique_ptr<ServerItem>>& Items() const { return m_Items; }

    const std::string& Name() const { return m_sName; }
    // Only the lists rename a list, keeping their index of names in step
    // (ServerLists::RenameCurrentList): the key is theirs alone.
    class RenameKey {
        friend class ServerLists;
        RenameKey() = default;
    };
    void Rename(const std::string& name, RenameKey) { m_sName = name; }

    // The host of its entries.
    const std::string& ListName() const override { return m_sName; }
    // Keeps the address index in step when an entry's IP or port text changes.
    void AddressChanged(ServerItem& entry, const std::string& oldIP, const std::string& oldPort) override;
    void ShowRow(ServerItem& entry, bool select) override;
    void RowChanged(const ServerItem& entry) override;
    VexaProtocol& Vexa() override;
    EchoSeriesQueue& EchoSeries() override;
    void Measured(const ServerItem& entry, const HistorySample& sample) override;
    void EntryChanged(ServerItem& entry) override;
    int64_t HistoryNowMs() const override;
    PingThresholds Thresholds() const override;
    PingSettings Ping() const override;

private:
    ServerItem* Append();
    void ReadRecord(const ListFileCodec::ServerRecord& record);
    ServerItem* AddNew(const std::function<void(ServerItem&)>& setAddress);
    void Destroy(ServerItem* server);
    IListOwner& Owner() const;
    void Index(ServerItem* server) const;
    void Unindex(ServerItem* server, const std::string& ip, const std::string& port);
    // The address index is made on the first lookup and kept in step from
    // then on: loading many lists makes none, and only a list that is looked
    // into (the shown one, as answers come in) pays for its own.
    void BuildIndex() const;
    static std::string IndexKey(const std::string& ip, const std::string& port);

    ServerRows* m_pRows;
    IListOwner* m_pOwner;
    std::string m_sName;
    std::vector<std::unique_ptr<ServerItem>> m_Items;
    // The texts its entries read from the list file; each entry that views
    // them keeps the arena too. A new one after Clear.
    std::shared_ptr<TextArena> m_pTexts;
    // Address text -> entries with it, by insertion number (list order).
    mutable std::unordered_map<std::string, std::map<uint64_t, ServerItem*>> m_AddressIndex;
    mutable bool m_bIndexBuilt = false;
    uint64_t m_nNextNumber = 0;
};
