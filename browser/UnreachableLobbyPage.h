#pragma once

#include <string>

// The page the lobby browser shows, in place of the engine's own error page,
// when a page of the lobby cannot be loaded (most often the home page of a
// fresh install, whose address still points nowhere): what the lobby is, what
// failed, and where its address is set. The address and the error are shown
// as text, whatever characters they hold.
std::string UnreachableLobbyPage(const std::string& address, const std::string& error);

// The words of an engine's error text, without the markup its own error page
// would fill in, and without a dangling ":" at the end.
std::string PlainErrorText(const std::string& error);
