#pragma once

#include <string>

// The page the lobby browser shows, in place of the engine's own error page,
// when a page of the lobby cannot be loaded (most often the home page of a
// fresh install, whose address still points nowhere): what the lobby is, what
// failed, and where its address is set. The address and the error are shown
// as text, whatever characters they hold.
// Its words come in the player's language where the window has them: the
// paragraphs may hold <b> for the window's captions; the rest is text.
struct UnreachableLobbyWords {
    std::string title = "Lobby not reached";
    std::string heading = "The lobby could not be reached";
    std::string what =
        "The lobby is the game network's web site. Its pages list the game rooms, and a click on a room's join "
        "link adds that server to the server list below.";
    std::string where =
        "Its address is set in <b>Options</b> (Ctrl+O), page <b>Game Setup</b>, <b>Homepage Browser</b>; the join "
        "page's address beside it, <b>Join Link</b>. <b>Home</b> (Alt+Home) tries again.";
};
std::string UnreachableLobbyPage(const std::string& address, const std::string& error,
                                 const UnreachableLobbyWords& words = {});

// The words of an engine's error text, without the markup its own error page
// would fill in, and without a dangling ":" at the end.
std::string PlainErrorText(const std::string& error);
