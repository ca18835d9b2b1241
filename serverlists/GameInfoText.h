#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The texts a server entry shows in its game cells. Pure functions, so the
// list view and the command-line tool print the same thing.
namespace GameInfoText {

// The game name as the "Game Name" cell shows it: FONT tags removed, "~" plus
// digit colour codes removed (except a pair that ends the name), quotes,
// angle brackets and zero bytes turned into spaces, trimmed.
std::string CleanGameName(std::string_view name);
// Whether CleanGameName gives the name back as it is.
bool IsCleanGameName(std::string_view name);

// A lobby cell's text (country, skins) as an entry keeps it: control
// characters, quotes and angle brackets turned into spaces, trimmed. What a
// page sends can then neither break a line of the list file nor close one of
// its elements.
std::string CleanCellText(std::string_view text);

// The "Type" cell: "COOP", "DM", "TDM", "KOTH", "TKOTH", "CTF", "SD", "AD",
// "FB" for codes 0 to 8, "?" for anything else.
std::string GameTypeName(int32_t code);

// The "Ded" cell: "Yes" for a dedicated server, "No" otherwise.
std::string DedicatedText(bool dedicated);

}  // namespace GameInfoText
