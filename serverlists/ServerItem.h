#pragma once

#include "icmp/ICMPPingStatistics.h"
#include "platform/Clock.h"
#include "serverlists/ServerColumns.h"
#include "serverlists/ServerData.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class IEntryHost;
class ServerRows;
struct VexaAnswer;
namespace ListFileCodec {
struct ServerRecord;
}

// How a row's cell shows the entry's value: as the column's text (CellText),
// as stored (the lobby's cells before any answer), or as a measurement under
// way shows it.
enum class CellShown : uint8_t {
    Value,
    Stored,
    Caption,  // the address, or "Retrieving.." while there is none
    Blank,    // emptied while a measurement is under way
    Unknown,  // "?": no echo from a server whose game query was answered
    Lost,     // "100%": a query waiting for its answer
};

// A server of a list: its value (ServerData), the measurements under way,
// how its row shows them, and its list as the host (IEntryHost) that holds
// its engines and its row. The entry never touches a widget: it tells its
// list that its row changed, and the view reads the row's cells from it.
// The value changes only through the entry (its setters, or Edit), which
// keeps the list's index of addresses in step and tells the row.
class ServerItem {
public:
    // An entry of the list `host` (none: an entry of no list, which measures
    // nothing); insertionNumber is its place in the list's order.
    explicit ServerItem(IEntryHost* host, uint64_t insertionNumber = 0);
    virtual ~ServerItem();
    ServerItem(const ServerItem&) = delete;
    ServerItem& operator=(const ServerItem&) = delete;

    // The value it holds.
    const ServerData& Data() const { return m_Data; }
    const std::string& IP() const { return m_Data.IP(); }
    const std::string& Port() const { return m_Data.Port(); }
    std::string GetAddress() const { return m_Data.GetAddress(); }
    // Takes every field of the value.
    void SetData(const ServerData& data);
    // Changes fields of the value: an address changed there goes into the
    // list's index, and the row shows the rest.
    void Edit(const std::function<void(ServerData&)>& change);
    // The name of its list ("" for an entry of no list).
    const std::string& ListName() const;
    bool InList() const { return m_pHost != nullptr; }
    bool BelongsTo(const IEntryHost* host) const { return m_pHost == host; }
    uint64_t InsertionNumber() const { return m_nInsertionNumber; }

    // Address and key, kept consistent with each other.
    void SetAddress(const std::string& ip, const std::string& port);
    void SetFromKey(const std::string& key);
    // IP and port texts as stored (the file reader); the key is left alone.
    void SetIPAndPort(std::string_view ip, std::string_view port);
    // The fields of a SERVER element of the list file, as SetData takes a
    // value (ServerListFile.cpp): a bad number fails there, with the fields
    // before it kept and the address as it was. Texts longer than a
    // ServerText holds in itself go into `texts`, the list's arena, and the
    // value views them there; the entry keeps that arena alive from then on.
    void ReadRecord(const ListFileCodec::ServerRecord& record, const std::shared_ptr<TextArena>& texts);

    // Game information setters.
    void SetGameName(std::string_view name);
    // The country and skins cells of the entry's lobby row, cleaned as the
    // list file needs them (GameInfoText::CleanCellText).
    void SetLobbyCells(std::string_view country, std::string_view skins);
    void SetGameType(int32_t code);
    void SetDedicated(bool dedicated);

    // Its row. ShowGameInfo and ResetRow put it into the view when it has
    // none there yet, scrolled to (ResetRow selects it too).
    void ShowGameInfo();
    void ResetRow();
    // Every cell from the value as it stands, the state icon from its figures.
    void ShowValues();
    void UpdateStateIcon();
    bool InView() const { return m_bInView; }
    // What the row's cell in `column` says, and its state icon (a ServerRows icon index).
    std::string ShownText(ServerColumn column) const;
    int Icon() const { return m_nIcon; }
    // The row's check box: checked rows are measured again every two seconds.
    bool Checked() const { return m_bChecked; }
    void SetChecked(bool checked);

    // Measurements.
    // Sends the game query, unless it waits for an answer still (within its
    // first second) or has no address or row in the view: true when a query went out.
    bool VexaPing();
    // The same in two steps, for a sweep that sends from the engine's thread:
    // everything but the send (the row waits for an answer from now on), and
    // the time the query went out once it is known.
    bool PrepareQuery();
    void QuerySent(MonoTime at);
    // receivedAt: the time when the answer came off the socket.
    void OnVexaReply(MonoTime receivedAt);
    // A game answer from this server: its texts, and its time when a query
    // waits for it. One that changes what the entry holds is reported to the
    // lists' entry-changed handler.
    void ApplyAnswer(const VexaAnswer& answer, MonoTime receivedAt);
    // An echo series runs on the lists' echo engine, off this thread: when
    // the engine takes it up the row is selected, scrolled to and emptied;
    // when it is done the row shows its figures and a game query follows
    // (its answer refreshes the game cells). done, when given, runs after
    // that with the failure's text ("" when none). False, and nothing
    // asked, when the entry has no row or address or a series of its own
    // is still awaited. An entry deleted meanwhile hears nothing more.
    using EchoDone = std::function<void(const std::string& failure)>;
    bool IcmpPing(int32_t count, int32_t payloadSize, int32_t timeoutMs, EchoDone done = {});
    // One request, or the series of the settings, with the settings' size and time-out.
    bool QuickPing(EchoDone done = {});
    bool FullPing(EchoDone done = {});
    bool EchoSeriesAwaited() const { return m_nEchoTicket != 0; }
    // A game query waits for its answer, sent (or made ready to go) at QueryStart.
    bool QueryPending() const { return m_bQueryPending; }
    MonoTime QueryStart() const { return m_nQueryStart; }

private:
    friend class ServerRows;        // keeps its place in the view
    friend struct ServerItemProbe;  // the tests' way to a query's state
    // What a game answer writes into the entry.
    struct AnswerFields {
        std::string gameName, players, gameType, dedicated, version;
        int32_t min, max, avg, loss, queryTime;
        bool queryPending;
        bool operator==(const AnswerFields&) const = default;
    };
    AnswerFields CurrentAnswerFields() const;

    // A new measurement forgets the last answer's game texts and times.
    void ClearGameInfo();
    // How the cells of the columns first to last show the value.
    void Show(ServerColumn first, ServerColumn last, CellShown how);
    void Show(ServerColumn column, CellShown how) { Show(column, column, how); }
    void SetIcon(int icon) { m_nIcon = static_cast<int16_t>(icon); }
    // The row changed: its list tells the view.
    void RowChanged();
    // Into the view when it is not there yet, scrolled to, and selected when asked.
    void PutInView(bool select);
    void EchoSeriesStarted();
    void EchoSeriesFinished(const ICMPPingStatistics& stats);

    // Tells the list of an address changed from these, and the row.
    void Changed(const std::string& oldIP, const std::string& oldPort);

    ServerData m_Data;
    // The arena its value's texts may view (none before it read any).
    std::shared_ptr<TextArena> m_pTexts;
    MonoTime m_nQueryStart;
    bool m_bQueryPending = false;
    IEntryHost* m_pHost;
    std::array<CellShown, kServerColumnCount> m_Shown{};
    int16_t m_nIcon = -1;  // none yet
    bool m_bChecked = false;
    bool m_bInView = false;
    int m_nShownRow = -1;  // its row among the shown ones, -1 when hidden
    // The echo series asked for and not handed over yet (0: none).
    uint64_t m_nEchoTicket = 0;
    // Its place in the owning list's order, which the address index sorts by.
    uint64_t m_nInsertionNumber = 0;
};
