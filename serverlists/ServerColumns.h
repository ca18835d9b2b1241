#pragma once

#include <array>
#include <cstdint>
#include <string>

struct ServerData;

// The columns of a server's row, left to right: the caption with the address,
// then what the last answers told about the game server. A column's number in
// the view is its place here.
enum class ServerColumn {
    Address,
    GameName,
    Players,
    GameType,
    Version,
    Dedicated,
    Skins,
    Country,
    Min,
    Max,
    Avg,
    Loss
};

inline constexpr int kServerColumnCount = 12;

constexpr int ColumnNumber(ServerColumn column) {
    return static_cast<int>(column);
}

// How the view orders its rows by a column's texts.
enum class ColumnOrder {
    Address,  // the four numbers of the IP, the port left out
    Players,  // "players/maximum": the players, then the maximum
    Number,   // the leading number
    Text,     // collated
};

struct ServerColumnInfo {
    ServerColumn column;
    const char* caption;  // the view's header
    int width;            // the view's width, in pixels
    ColumnOrder order;
    const char* field;  // the value's name in the command-line tool's JSON; none for the address
};

inline constexpr std::array<ServerColumnInfo, kServerColumnCount> kServerColumns = {{
    {ServerColumn::Address, "IP/Port", 160, ColumnOrder::Address, nullptr},
    {ServerColumn::GameName, "Game Name", 120, ColumnOrder::Text, "name"},
    {ServerColumn::Players, "Players", 62, ColumnOrder::Players, "players"},
    {ServerColumn::GameType, "Type", 62, ColumnOrder::Text, "type"},
    {ServerColumn::Version, "Version", 62, ColumnOrder::Text, "version"},
    {ServerColumn::Dedicated, "Ded", 62, ColumnOrder::Text, "dedicated"},
    {ServerColumn::Skins, "Skins", 62, ColumnOrder::Text, "skins"},
    {ServerColumn::Country, "Country", 62, ColumnOrder::Text, "country"},
    {ServerColumn::Min, "Min", 45, ColumnOrder::Number, "min"},
    {ServerColumn::Max, "Max", 45, ColumnOrder::Number, "max"},
    {ServerColumn::Avg, "Avg", 45, ColumnOrder::Number, "avg"},
    {ServerColumn::Loss, "Loss", 45, ColumnOrder::Number, "loss"},
}};

constexpr const ServerColumnInfo& ColumnInfo(ServerColumn column) {
    return kServerColumns[static_cast<size_t>(column)];
}

// The column with this number in the view; none outside the row.
constexpr const ServerColumnInfo* ColumnAt(int number) {
    return number >= 0 && number < kServerColumnCount ? &kServerColumns[static_cast<size_t>(number)] : nullptr;
}

// The response columns hold numbers (-1: not measured), the others texts.
constexpr bool IsMeasurement(ServerColumn column) {
    return column >= ServerColumn::Min;
}

// What the entry holds under a column. The address is IP and port.
std::string StoredText(const ServerData& server, ServerColumn column);
int32_t StoredNumber(const ServerData& server, ServerColumn column);

// The texts a row shows. A server has answered once it holds a players text;
// until then its skins and country stay hidden and a missing time shows
// nothing rather than "?".
bool HasAnswered(const ServerData& server);
std::string ResponseTimeText(int32_t ms, bool answered);
std::string LossText(int32_t percent);
// The cell of a column for the entry as it is stored.
std::string CellText(const ServerData& server, ServerColumn column);
