#pragma once

#include <string>

// The server key by which the web lobby names a server: "NK=" + payload + "&CK=",
// the payload being the address text (IP, ":", port) with character i shifted
// by character i of a fixed 21-character mask, in 8-bit arithmetic modulo 256.
//
// The mask covers the longest dotted IPv4 address with a port. Host names run
// longer, so positions 21 and beyond use the mask again from its start
// (position i uses mask[i % 21]). Repeating the mask rather than copying those
// characters unshifted keeps every payload character in the same range: an
// address without control characters can never put the terminator "&CK="
// into its own payload (a 'C' there needs an address byte of 8..18), so
// DecodeServerKey(EncodeServerKey(a)) == a for every such address, whatever
// its length. An address holding control characters round-trips too unless
// its payload happens to contain "&CK=", where the decoder has to stop.

// "NK=" + shifted address + "&CK=".
std::string EncodeServerKey(const std::string& address);

// The address encoded between position 3 and the first "&CK=" (decoding always
// starts at position 3, whatever the first three characters are; anything
// after "&CK=" is ignored). A key without "&CK=" gives the text "NK=&CK=",
// which holds no colon and so yields no IP.
std::string DecodeServerKey(const std::string& key);

// Sets a server entry's key, IP and port from a key, never failing:
// - a text holding no "NK=" or no "CK=" (anywhere, case-sensitive) empties all three;
// - otherwise vexaIP takes the key unchanged and the key is decoded;
// - a colon after the first character splits the address: ip = Trim(before it);
//   otherwise ip keeps its value;
// - port = Trim(after the first colon), or Trim(whole address) with no colon.
void ApplyServerKey(const std::string& key, std::string& vexaIP, std::string& ip, std::string& port);

// Whether the text between "NK=" and "&CK=" of a join page is a server key
// the program can take: made of the key's own characters (it is exactly what
// EncodeServerKey writes for its address) and naming a host (letters, digits,
// "." and "-", at most 253 of them) with a port from 1 to 65535, as the Add
// Server dialog would take them. Anything else is refused: a key text holding
// markup, line breaks or a whole page must never reach the list file.
bool ValidServerKeyValue(const std::string& value);
