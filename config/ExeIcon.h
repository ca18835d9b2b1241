#pragma once

#include <string>
#include <string_view>

// The first icon group of a Windows executable (PE32 or PE32+), read from the
// file's bytes, as the bytes of an .ico file holding every image of the group
// that the file has. Empty when the bytes are no such executable or it has no
// icon; damaged or cut-off files answer empty too, never read past the end.
std::string ExeIconFile(std::string_view exe);
