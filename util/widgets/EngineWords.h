#pragma once

#include <QString>

#include <string>

// The engines speak English: rarizu, the files and the peers keep their
// words. The window says their messages in the player's language: each
// message the engines tell a player is known here as a pattern with place
// markers ("Could not write file: %1"), translated as a whole with its
// figures and names put back. A message of several lines is said line by
// line where it is not known whole; a line known nowhere stays as it is.
QString InPlayersLanguage(const std::string& message);
