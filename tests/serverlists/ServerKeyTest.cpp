/*
 * Tests the server key codec against fixed keys and round trips. EncodeServerKey wraps a masked
 * copy of an address in "NK=" and "&CK=". DecodeServerKey reads back only what lies between
 * position three and the first terminator. ApplyServerKey stores a key and splits its decoded text
 * into IP and port. ValidServerKeyValue takes a payload only when it decodes to a host and port.
 */
#include "serverlists/ServerKey.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// The text a run of '0' characters encodes to. Its 21 characters are the length after which the
// mask starts again, which the 21- and 44-zero cases rely on.
const std::string kMask = "gafcjbhkdgiebhcafjdkg";

std::string Payload(const std::string& address) {
    const std::string key = EncodeServerKey(address);
    return key.substr(3, key.size() - 7);
}
}  // namespace

TEST(ServerKeyTest, EncodesKnownAddresses) {
    struct Case {
        std::string address;
        std::string key;
    };
    // Each case is checked both ways, so the empty address must also decode from the bare frame
    // "NK=&CK=". 44 zeros give two whole masks and then the mask's first two characters, "ga".
    const std::vector<Case> cases = {
        {"", "NK=&CK="},
        {"1.2.3.4:5", "NK=h_ham`lui&CK="},
        {"255.255.255.255:65535", "NK=ifkalgmiflncdmhkloinl&CK="},
        // "0" adds nothing, so zeros spell the mask; position 21 starts it again.
        {std::string(21, '0'), "NK=" + kMask + "&CK="},
        {std::string(44, '0'), "NK=" + kMask + kMask + "ga&CK="},
        // Arithmetic wraps modulo 256 both ways.
        {"\xFF", "NK=6&CK="},
        {std::string(1, '\0'), "NK=7&CK="},
        {"\xC8", "NK=\xFF&CK="},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeServerKey(c.address), c.key) << c.address;
        EXPECT_EQ(DecodeServerKey(c.key), c.address) << c.key;
    }
}

TEST(ServerKeyTest, RoundTripsAddressesOfAnyLength) {
    const std::string host = "very-long-host-name.game-servers.example.org:27888";
    std::vector<std::string> addresses = {"1.1.1.1:1", "10.0.0.1:27888", "255.255.255.255:65535",
                                          "kordax.example.net:27888", host + host};
    // Every suffix of the host, from one character to all of it, so keys of each length up to the
    // host's are covered.
    for (size_t n = 1; n <= host.size(); ++n)
        addresses.push_back(host.substr(host.size() - n));
    for (const std::string& address : addresses) {
        const std::string key = EncodeServerKey(address);
        // The payload holds one byte for each address byte, so the framing always adds exactly
        // seven.
        EXPECT_EQ(key.size(), address.size() + 7) << address;
        EXPECT_EQ(key.substr(0, 3), "NK=");
        EXPECT_EQ(key.substr(key.size() - 4), "&CK=");
        EXPECT_EQ(DecodeServerKey(key), address) << address;
    }
}

TEST(ServerKeyTest, RoundTripsEveryByteAtEveryMaskPosition) {
    // Two full turns of the mask and a bit, every byte value in each place.
    for (size_t position = 0; position < 2 * kMask.size() + 2; ++position) {
        for (int byte = 0; byte < 256; ++byte) {
            // The run of '7' moves the tested byte to each mask position. The '9' after it makes
            // any decode that stops early at that byte fail the comparison.
            const std::string address = std::string(position, '7') + static_cast<char>(byte) + "9";
            ASSERT_EQ(DecodeServerKey(EncodeServerKey(address)), address)
                << "position " << position << ", byte " << byte;
        }
    }
}

TEST(ServerKeyTest, PrintableAddressesNeverHoldTheTerminator) {
    // The bytes a payload 'C' comes from are all control characters, so no
    // address of printable or high-bit characters can cut its own key short.
    for (size_t position = 0; position < 2 * kMask.size(); ++position)
        for (int byte = 32; byte < 256; ++byte)
            ASSERT_EQ(Payload(std::string(position, 'x') + static_cast<char>(byte)).find('C'), std::string::npos)
                << "position " << position << ", byte " << byte;
}

TEST(ServerKeyTest, DecodesOnlyBetweenPositionThreeAndTheFirstTerminator) {
    const std::string key = EncodeServerKey("192.168.0.7:27888");
    struct Case {
        std::string key;
        std::string address;
    };
    // A text with no "&CK=" decodes to "NK=&CK=", the same text the empty address encodes to.
    // Lowercase "&ck=" does not count as a terminator.
    const std::vector<Case> cases = {
        {key + "&rid=42", "192.168.0.7:27888"},
        {key + "&CK=" + EncodeServerKey("9.9.9.9:1"), "192.168.0.7:27888"},
        // The first three characters are skipped, whatever they are.
        {"XY?" + key.substr(3), "192.168.0.7:27888"},
        {"", "NK=&CK="},
        {"NK=abcdef", "NK=&CK="},
        {"NK=abcdefCK=", "NK=&CK="},
        {"NK=abc&ck=", "NK=&CK="},
        {"&CK=", ""},
        {"NK&CK=", ""},
        {"NK=&CK=", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeServerKey(c.key), c.address) << c.key;
}

TEST(ServerKeyTest, ApplyServerKeySetsKeyIpAndPort) {
    struct Case {
        const char* what;
        std::string key;
        std::string ipBefore;
        std::string vexaIP, ip, port;  // expected
    };
    const std::string key = EncodeServerKey("10.1.2.3:27888");
    // Starts with "XX=", to show that only the position of the first three characters matters.
    // Ends with "NK=" after the terminator, which is stored but never decoded.
    const std::string middle = "XX=" + key.substr(3) + "NK=";
    const std::string noColon = EncodeServerKey("27888");
    const std::string leadingColon = EncodeServerKey(":27910");
    const std::string blanks = EncodeServerKey(" \t10.1.2.3 \t: 27888\t ");
    const std::string highBit = EncodeServerKey("h\xE9te.example:27888");
    const std::string noTerminator = "NK=zzzzCK=";
    // Without a colon, the whole decoded text becomes the port and ip keeps its old value. A
    // leading colon also keeps ip. Blanks and tabs around both parts are trimmed.
    const std::vector<Case> cases = {
        {"plain key", key, "old", key, "10.1.2.3", "27888"},
        {"extra text is stored, not decoded", key + "&rid=7", "old", key + "&rid=7", "10.1.2.3", "27888"},
        {"NK= only in the middle", middle, "old", middle, "10.1.2.3", "27888"},
        {"no colon keeps the IP", noColon, "old", noColon, "old", "27888"},
        {"no colon on a new entry", noColon, "", noColon, "", "27888"},
        {"colon first keeps the IP", leadingColon, "old", leadingColon, "old", "27910"},
        {"blanks trimmed", blanks, "old", blanks, "10.1.2.3", "27888"},
        {"high-bit bytes", highBit, "old", highBit, "h\xE9te.example", "27888"},
        {"no &CK= decodes to its stand-in", noTerminator, "old", noTerminator, "old", "NK=&CK="},
    };
    for (const Case& c : cases) {
        // The starting values differ from every expectation, so each output shows whether it was
        // written or kept.
        std::string vexaIP = "previous key", ip = c.ipBefore, port = "1";
        ApplyServerKey(c.key, vexaIP, ip, port);
        EXPECT_EQ(vexaIP, c.vexaIP) << c.what;
        EXPECT_EQ(ip, c.ip) << c.what;
        EXPECT_EQ(port, c.port) << c.what;
    }
}

TEST(ServerKeyTest, ApplyServerKeyEmptiesAllForTextsThatAreNoKey) {
    // Each text lacks an uppercase "NK=" or an uppercase "CK=" somewhere in it. For all of them,
    // the three outputs are cleared rather than left as they were.
    for (const char* text : {"", "hello", "NK=abcdef&ck=", "nk=abc&CK=", "abc&CK=", "NK=abcdef"}) {
        std::string vexaIP = "NK=old&CK=", ip = "10.0.0.1", port = "27888";
        ApplyServerKey(text, vexaIP, ip, port);
        EXPECT_EQ(vexaIP, "") << text;
        EXPECT_EQ(ip, "") << text;
        EXPECT_EQ(port, "") << text;
    }
}

// A join page's key is taken only when it is what the encoder writes for a
// host and port the Add Server dialog would take.
TEST(ServerKeyTest, OnlyKeysOfAHostAndPortAreValid) {
    // value(address) is the key's masked middle alone, the text that ValidServerKeyValue is given.
    const auto value = Payload;
    for (const std::string address : {"10.0.0.5:3568", "game.example-host.net:1", "a:65535", "255.255.255.255:27888"})
        EXPECT_TRUE(ValidServerKeyValue(value(address))) << address;
    // The refused texts cover a missing host or port, a port outside 1 to 65535 or not all digits,
    // blanks and line breaks, an overlong host, text that is no payload at all, and a valid
    // payload with more after it.
    const std::string refused[] = {
        "",
        value("10.0.0.5"),                    // no port
        value(":27888"),                      // no host
        value("10.0.0.5:0"),                  // port out of range
        value("10.0.0.5:65536"),
        value("10.0.0.5:12a"),
        value("10.0.0.5: 27"),
        value("host name:1"),                 // a blank in the host
        value("x\r\ny:1"),                    // a line break
        value(std::string(300, 'a') + ":1"),  // longer than any host
        "x\"<\\VALUE><\\SERVER><SERVER NAME = \"injected\">\"",  // markup, not the key's own characters
        std::string(5000, 'h'),
        value("10.0.0.5:27888") + "&x=1",
    };
    for (const std::string& text : refused)
        EXPECT_FALSE(ValidServerKeyValue(text)) << text;
}
