/*
 * Turns a server address into the web lobby's key text and back, fills an entry's key, IP and port
 * from a key, and checks key text taken from a join page. Encoding and decoding share one
 * per-character shift keyed by position modulo the mask length, so each undoes the other. The
 * validity check relies on that: it decodes a candidate and requires re-encoding to give back the
 * same text.
 */
#include "serverlists/ServerKey.h"

#include "util/StringUtils.h"

#include <cstddef>

namespace {
constexpr char kMask[] = "gafcjbhkdgiebhcafjdkg";
constexpr size_t kMaskLength = sizeof(kMask) - 1;
constexpr char kPrefix[] = "NK=";
constexpr size_t kPrefixLength = sizeof(kPrefix) - 1;
constexpr char kTerminator[] = "&CK=";

unsigned char MaskAt(size_t i) {
    return static_cast<unsigned char>(kMask[i % kMaskLength]);
}

// Unsigned char arithmetic wraps modulo 256, as the key format requires.
char Shift(char c, unsigned char mask, bool encode) {
    const unsigned char u = static_cast<unsigned char>(c);
    // With a mask character 'a' (97), encoding adds 49, so '1' (49) becomes 'b' (98); decoding
    // subtracts the same 49, so the pair cancels for every byte.
    return static_cast<char>(encode ? static_cast<unsigned char>(u + mask - '0')
                                    : static_cast<unsigned char>(u - mask + '0'));
}
}  // namespace

std::string EncodeServerKey(const std::string& address) {
    std::string key(kPrefix);
    key.reserve(address.size() + kPrefixLength + sizeof(kTerminator) - 1);
    for (size_t i = 0; i < address.size(); ++i)
        key += Shift(address[i], MaskAt(i), true);
    key += kTerminator;
    return key;
}

std::string DecodeServerKey(const std::string& key) {
    const size_t end = key.find(kTerminator);
    if (end == std::string::npos)
        return std::string(kPrefix) + kTerminator;
    std::string address;
    for (size_t j = kPrefixLength; j < end; ++j)
        address += Shift(key[j], MaskAt(j - kPrefixLength), false);
    return address;
}

void ApplyServerKey(const std::string& key, std::string& vexaIP, std::string& ip, std::string& port) {
    if (key.find("NK=") == std::string::npos || key.find("CK=") == std::string::npos) {
        vexaIP.clear();
        ip.clear();
        port.clear();
        return;
    }
    vexaIP = key;
    const std::string address = DecodeServerKey(key);
    const size_t colon = address.find(':');
    // The colon > 0 test means an address starting with ':' leaves ip as it was, but port still
    // takes the text after that colon.
    if (colon != std::string::npos && colon > 0)
        ip = StringUtils::Trim(address.substr(0, colon));
    port = StringUtils::Trim(colon == std::string::npos ? address : address.substr(colon + 1));
}

bool ValidServerKeyValue(const std::string& value) {
    constexpr size_t kLongestHost = 253;
    // 253 host characters plus ':' and five port digits give at most 259, and the payload has one
    // character per address character.
    if (value.empty() || value.size() > kLongestHost + 6)
        return false;
    const std::string key = kPrefix + value + kTerminator;
    const std::string address = DecodeServerKey(key);
    // Decoding stops at the first "&CK=", so a value holding that text re-encodes shorter and is
    // refused here.
    if (EncodeServerKey(address) != key)
        return false;
    const size_t colon = address.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon > kLongestHost)
        return false;
    for (size_t i = 0; i < colon; ++i) {
        const char c = address[i];
        const bool hostChar =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
        if (!hostChar)
            return false;
    }
    const std::string port = address.substr(colon + 1);
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos)
        return false;
    // The port has at most five digits here, so stoi cannot overflow.
    const int number = std::stoi(port);
    return number >= 1 && number <= 65535;
}
