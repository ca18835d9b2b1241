// Detached signatures made by the real minisign tool, read and checked by the
// program's own reader and verifier.
#include "ErrorOf.h"
#include "MinisignKeys.h"
#include "TempAppDir.h"
#include "update/Minisign.h"

#include <gtest/gtest.h>

namespace {
// m_keys is the key pair the tests trust, and m_other is a second pair named "other" in the same
// folder, used for signatures that must be refused.
class MinisignTest : public ::testing::Test {
protected:
    void SetUp() override {
        // gtest runs no test body after GTEST_SKIP in SetUp, so no test sees the null key pointers
        // left behind here.
        if (!MinisignKeys::Available())
            GTEST_SKIP() << "the minisign tool is not installed (Debian package minisign)";
        m_keys = std::make_unique<MinisignKeys>(m_dir.Path());
        m_other = std::make_unique<MinisignKeys>(m_dir.Path(), "other");
    }
    // A file with the given content signed by keys; answers the signature's text.
    std::string Signed(const std::string& content, const MinisignKeys& keys, bool legacy = false,
                       const std::string& comment = "release 3.2") {
        // Every call rewrites the same "file" and "file.minisig", so callers must take the
        // returned text before they sign again.
        m_dir.Write("file", content);
        keys.Sign(m_dir.Path() + "file", comment, legacy);
        return m_dir.Read("file.minisig");
    }
    // The key is parsed afresh from the key line on each call.
    MinisignPublicKey Key() const { return ParseMinisignPublicKey(m_keys->PublicKeyLine()); }

    TempAppDir m_dir;
    std::unique_ptr<MinisignKeys> m_keys, m_other;
};

// Rebuilds text with the zero-based line index replaced by line and ends every line with "\n",
// even a last line that had none. For example, "a\nb" with index 1 and "x" gives "a\nx\n". An
// index past the end only adds that final newline.
std::string ReplaceLine(const std::string& text, size_t index, const std::string& line) {
    std::string out;
    size_t from = 0;
    for (size_t i = 0; from < text.size(); ++i) {
        const size_t end = text.find('\n', from);
        // When no newline remains, end is npos, so substr takes the rest and from jumps to the
        // end.
        out += (i == index ? line : text.substr(from, end - from)) + "\n";
        from = end == std::string::npos ? text.size() : end + 1;
    }
    return out;
}
}  // namespace

TEST_F(MinisignTest, SignaturesOfTheRealToolVerifyWholeAndInPieces) {
    // A file of more than one piece, with zero bytes and every byte value.
    std::string content;
    // char(i * 7) wraps, and because 7 is odd, every 256 successive values of i give all 256 byte
    // values, zero included.
    for (int i = 0; i < 100000; ++i)
        content += char(i * 7);
    // Legacy signatures cover the file itself and the others cover its hash, which the prehashed
    // flag must reflect.
    for (const bool legacy : {false, true}) {
        SCOPED_TRACE(legacy ? "legacy" : "prehashed");
        const MinisignSignature sig = ParseMinisignSignature(Signed(content, *m_keys, legacy));
        EXPECT_EQ(sig.prehashed, !legacy);
        EXPECT_EQ(sig.trustedComment, "release 3.2");
        EXPECT_EQ(VerifyMinisign(Key(), sig, content), MinisignResult::Verified);
        MinisignVerifier pieces(Key(), sig);
        // 4093 does not divide the length: 100000 = 24 * 4093 + 1768, so the last Update gets a
        // shorter piece of 1768 bytes.
        for (size_t at = 0; at < content.size(); at += 4093)
            pieces.Update(content.data() + at, std::min<size_t>(4093, content.size() - at));
        EXPECT_EQ(pieces.Finish(), MinisignResult::Verified);
    }
    // The key reads alike as its base64 line and as the whole .pub file, blanks around it ignored.
    const MinisignPublicKey fromFile = ParseMinisignPublicKey(m_dir.Read("update.pub"));
    EXPECT_EQ(fromFile.key, Key().key);
    EXPECT_EQ(MinisignPublicKeyLine("  " + m_dir.Read("update.pub") + "\n"), m_keys->PublicKeyLine());
    // The id as minisign names the key in its .pub file's comment.
    EXPECT_NE(m_dir.Read("update.pub").find("minisign public key " + MinisignKeyIdText(Key().keyId) + "\n"),
              std::string::npos);
    // The id is a little-endian number written without leading zeros (one key in sixteen has one).
    EXPECT_EQ(MinisignKeyIdText({0x4B, 0x1E, 0x7B, 0x52, 0x5C, 0xEE, 0x02, 0x00}), "2EE5C527B1E4B");
    EXPECT_EQ(MinisignKeyIdText({}), "0");
}

TEST_F(MinisignTest, WhatWasNotSignedByTheTrustedKeyIsRefused) {
    const std::string content = "<CURRENT NAME = \"Kordax Rarizu\">";
    const std::string good = Signed(content, *m_keys);
    // In a signature's text, line index 2 is the trusted comment line that ReplaceLine swaps
    // below.
    const MinisignSignature sig = ParseMinisignSignature(good);
    // The same signature with another trusted comment: its line still reads.
    const MinisignSignature otherComment = ParseMinisignSignature(ReplaceLine(good, 2, "trusted comment: release 9.9"));
    // A signature byte changed, still valid base64 of the right length.
    const size_t start = good.find('\n') + 1;
    std::string flipped = good;
    // Character start + 20 lies in the signature line, the second line. Swapping A and B keeps
    // that line base64 of the same length, so parsing still passes and only verification fails.
    flipped[start + 20] = flipped[start + 20] == 'A' ? 'B' : 'A';
    // Each case pairs a signature text with the data to check and the result VerifyMinisign must
    // answer; the what text labels any failure.
    const struct {
        const char* what;
        std::string signature;
        std::string data;
        MinisignResult result;
    } cases[] = {
        {"file changed after signing", good, content + " ", MinisignResult::FileChanged},
        {"file cut short", good, content.substr(1), MinisignResult::FileChanged},
        {"signed by another key", Signed(content, *m_other), content, MinisignResult::OtherKey},
        {"trusted comment changed", ReplaceLine(good, 2, "trusted comment: release 9.9"), content,
         MinisignResult::CommentChanged},
        {"signature bytes changed", flipped, content, MinisignResult::FileChanged},
        {"legacy signature, file changed", Signed(content, *m_keys, true), content + "x", MinisignResult::FileChanged},
    };
    // The replaced comment line still parses, so the CommentChanged case fails at verification and
    // not at parsing.
    EXPECT_EQ(otherComment.trustedComment, "release 9.9");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(VerifyMinisign(Key(), ParseMinisignSignature(c.signature), c.data), c.result);
    }
    // The unchanged signature must still verify after all the refused cases.
    EXPECT_EQ(VerifyMinisign(Key(), sig, content), MinisignResult::Verified);
}

TEST_F(MinisignTest, TextsThatAreNotSignaturesOrKeysSayWhy) {
    const std::string good = Signed("x", *m_keys);
    std::string unknownAlgorithm = good;
    const size_t line2 = good.find('\n') + 1;
    // Overwrites the first two base64 characters of the signature line, which changes its leading
    // algorithm bytes but keeps the length valid.
    unknownAlgorithm.replace(line2, 2, "Rx");  // base64 of other leading bytes
    // Each malformed text is paired with the exact message its parse must throw. The second text
    // searches back from the character before the final newline, so it cuts after the newline that
    // ends the third line.
    const std::pair<std::string, std::string> signatures[] = {
        {"", "not a minisign signature: it has 0 lines, not 4"},
        {good.substr(0, good.rfind('\n', good.size() - 2) + 1), "not a minisign signature: it has 3 lines, not 4"},
        {ReplaceLine(good, 0, "comment: x"), "not a minisign signature: the first line is not an untrusted comment"},
        {ReplaceLine(good, 2, "trusted: x"), "not a minisign signature: the third line is not a trusted comment"},
        {ReplaceLine(good, 1, "RW$$"), "not a minisign signature: the signature line is not 74 bytes in base64"},
        {ReplaceLine(good, 1, "RWQ="), "not a minisign signature: the signature line is not 74 bytes in base64"},
        {ReplaceLine(good, 3, "AAAA"), "not a minisign signature: the global signature is not 64 bytes in base64"},
        {unknownAlgorithm, "not a minisign signature: unknown signature algorithm"},
        {good + "extra\n", "not a minisign signature: it has 5 lines, not 4"},
    };
    for (const auto& [text, message] : signatures)
        EXPECT_EQ(ErrorOf([&] { ParseMinisignSignature(text); }), message) << text;
    // CR LF line ends and empty lines at the end read as minisign's own.
    std::string crlf;
    // Turns every LF into CR LF; one more empty CR LF line is then appended below.
    for (const char c : good)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(ParseMinisignSignature(crlf + "\r\n").trustedComment, ParseMinisignSignature(good).trustedComment);

    const std::string line = m_keys->PublicKeyLine();
    // "RWQ" + line is too long to decode to 42 bytes, while "RU" keeps the length and changes only
    // the leading algorithm bytes.
    const std::pair<std::string, std::string> keys[] = {
        {"", "The update key is not a minisign public key: give its base64 line or its .pub file !"},
        {line.substr(0, 20), "The update key is not a minisign public key: its text is not 42 bytes in base64 !"},
        {"RWQ" + line, "The update key is not a minisign public key: its text is not 42 bytes in base64 !"},
        {"a\nb\nc", "The update key is not a minisign public key: give its base64 line or its .pub file !"},
        {"comment\n" + line, "The update key is not a minisign public key: give its base64 line or its .pub file !"},
        {"RU" + line.substr(2), "The update key is not a minisign public key: it is not an Ed25519 key !"},
    };
    for (const auto& [text, message] : keys)
        EXPECT_EQ(ErrorOf([&] { ParseMinisignPublicKey(text); }), message) << text;
}
