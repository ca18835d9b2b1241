/*
 * Tests the string helpers: Trim, ToLower, Split, UTF-8 detection and decoding, StringSearchPair's
 * walk over tag pairs, and StrToInt. Most tests are tables of cases, and each failure prints its
 * input. Output vectors start with a "kept" element, which shows that the helper appends.
 */
#include "platform/KordaxError.h"
#include "util/IntParse.h"
#include "util/StringSearchPair.h"
#include "util/StringUtils.h"

#include <gtest/gtest.h>

using StringUtils::StringSearchPair;
using Pieces = std::vector<std::string>;

TEST(StringUtilsTest, TrimRemovesOnlySpacesAndTabs) {
    // Only spaces and tabs are removed. Carriage returns and newlines stay, so " \r\n " becomes
    // "\r\n".
    const std::pair<std::string, std::string> cases[] = {
        {"  a b\t", "a b"}, {"\t\t", ""}, {"", ""}, {"x\r\n", "x\r\n"}, {" \r\n ", "\r\n"}, {"abc", "abc"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(StringUtils::Trim(in), out) << "input: '" << in << "'";
}

TEST(StringUtilsTest, ToLowerMapsAsciiLettersOnly) {
    EXPECT_EQ(StringUtils::ToLower("zIvirArazav.EXE"), "zivirarazav.exe");
    // Bytes from 0x80 up pass unchanged; only A to Z are mapped.
    EXPECT_EQ(StringUtils::ToLower("A-Z_09\xC4"), "a-z_09\xC4");
}

TEST(StringUtilsTest, SplitAppendsPiecesIncludingEmptyEnds) {
    struct Case {
        std::string text, sep;
        bool trim;
        Pieces expected;
    } cases[] = {
        {"", ".", false, {}},
        {"abc", ".", false, {"abc"}},
        {".1.2", ".", false, {"", "1", "2"}},
        {"1.2.", ".", false, {"1", "2", ""}},
        {"1 . 2 ", ".", true, {"1", "2"}},
        {"1 . 2 ", ".", false, {"1 ", " 2 "}},
        {"a::b", "::", false, {"a", "b"}},
    };
    for (const auto& c : cases) {
        // An empty text gives no piece, while a separator at either end gives an empty piece. With
        // trim, blanks are removed around each piece: "1 . 2 " gives "1" and "2".
        Pieces pieces{"kept"};
        StringUtils::Split(c.text, c.sep, pieces, c.trim);
        Pieces expected{"kept"};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(pieces, expected) << "text: '" << c.text << "'";
    }
}

// Well-formed UTF-8 is read as UTF-8; one bad sequence anywhere makes the
// whole text Latin-1, byte for byte.
TEST(StringUtilsTest, DecodeTextIsUtf8WhenValidElseLatin1) {
    // Each input is checked both ways. When IsUtf8 is false, every byte becomes the code point of
    // the same value: "\xC3\xA9\xC3" gives U+00C3, U+00A9, U+00C3, not é followed by U+00C3. A
    // byte order mark is kept as U+FEFF.
    const struct {
        std::string in;
        bool utf8;
        std::u32string out;
    } cases[] = {
        {"", true, U""},
        {"Caf\xC3\xA9", true, U"Caf\u00E9"},
        {"\xE2\x80\xA8\xF0\x9F\x8E\xAE\xF4\x8F\xBF\xBF", true, U"\u2028\U0001F3AE\U0010FFFF"},
        {"\xEF\xBB\xBFx", true, U"\uFEFFx"},
        {"Caf\xE9", false, U"Caf\u00E9"},                                // Latin-1, as old files hold it
        {"a\x80", false, U"a\u0080"},                                   // a lone continuation byte
        {"\xC0\xAF", false, U"\u00C0\u00AF"},                           // overlong "/"
        {"\xE0\x80\xAF", false, U"\u00E0\u0080\u00AF"},                // overlong "/" in 3 bytes
        {"\xF0\x8F\xBF\xBF", false, U"\u00F0\u008F\u00BF\u00BF"},     // overlong U+FFFF
        {"\xED\xA0\x80", false, U"\u00ED\u00A0\u0080"},                // a surrogate
        {"\xF4\x90\x80\x80", false, U"\u00F4\u0090\u0080\u0080"},     // above U+10FFFF
        {"\xC3\xA9\xC3", false, U"\u00C3\u00A9\u00C3"},                // cut off: the valid part too
        {"\xC3(", false, U"\u00C3("},                                   // no continuation
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringUtils::IsUtf8(c.in), c.utf8) << "input: '" << c.in << "'";
        EXPECT_EQ(StringUtils::DecodeText(c.in), c.out) << "input: '" << c.in << "'";
    }
}

TEST(StringSearchPairTest, FindsPairsInOrderThenResets) {
    const std::string text = "<SERVER>\"one\"<\\SERVER>\r\n<SERVER>two<\\SERVER>";
    // With the wildcard on, "<SERVER*>" matches "<SERVER" and then everything up to the next ">".
    // GetInner is the text between the tags, and GetOuter includes both tags.
    StringSearchPair s(text, "<SERVER*>", "<\\SERVER>", true);
    ASSERT_TRUE(s.FindNext());
    EXPECT_EQ(s.GetInner(), "\"one\"");
    EXPECT_EQ(s.GetOuter(), "<SERVER>\"one\"<\\SERVER>");
    ASSERT_TRUE(s.FindNext());
    EXPECT_EQ(s.GetInner(), "two");
    EXPECT_FALSE(s.FindNext());
    // Once no pair is left, the positions become -1 and both texts become empty.
    EXPECT_EQ(s.StartPos(), -1);
    EXPECT_EQ(s.EndPos(), -1);
    EXPECT_EQ(s.GetInner(), "");
    EXPECT_EQ(s.GetOuter(), "");
    // After the reset the search starts again at the beginning.
    ASSERT_TRUE(s.FindNext());
    EXPECT_EQ(s.GetInner(), "\"one\"");
}

TEST(StringSearchPairTest, WildcardMatchesWholeOpeningTag) {
    const std::string text = "\t\t\t<VALUE NAME = \"IP\">\"10.0.0.1\"<\\VALUE>\r\n";
    StringSearchPair s(text, "<VALUE*>", "<\\VALUE>", true);
    ASSERT_TRUE(s.FindNext());
    // Three tabs come before the tag. StartLen covers the whole opening tag with its attributes,
    // so the inner text starts right after its ">".
    EXPECT_EQ(s.StartPos(), 3);
    EXPECT_EQ(s.StartLen(), int(std::string("<VALUE NAME = \"IP\">").size()));
    EXPECT_EQ(s.GetInner(), "\"10.0.0.1\"");
}

TEST(StringSearchPairTest, TagRules) {
    struct Case {
        const char* name;
        std::string text, start, end;
        bool wildcard;
        std::vector<std::string> inners;
    } cases[] = {
        {"case-sensitive tags", "<serverlists>x<\\serverlists>", "<SERVERLISTS*>", "<\\SERVERLISTS>", true, {}},
        {"missing closing tag hides later elements", "<A>1<A>2<\\B><A>3<\\A>", "<A*>", "<\\A>", true, {"1<A>2<\\B><A>3"}},
        {"no closing tag at all", "<A>1<A>2", "<A*>", "<\\A>", true, {}},
        {"without wildcard the star is literal", "<A*>1<\\A><A>2<\\A>", "<A*>", "<\\A>", false, {"1"}},
        {"empty prefix never matches", "<A>1<\\A>", "*>", "<\\A>", true, {}},
        {"empty suffix never matches", "<A>1<\\A>", "<A*", "<\\A>", true, {}},
        {"suffix searched from the prefix", "<A>x<\\A>", "<A*<A", "<\\A>", true, {">x"}},
        {"wildcard reaches the first suffix", "<A x=\"1\">v<\\A><A>w<\\A>", "<A*>", "<\\A>", true, {"v", "w"}},
    };
    // FindNext is called until it fails. A case with no match expects an empty list, and a missing
    // closing tag makes the search take a later one, swallowing the elements in between.
    for (const auto& c : cases) {
        StringSearchPair s(c.text, c.start, c.end, c.wildcard);
        std::vector<std::string> inners;
        while (s.FindNext())
            inners.push_back(s.GetInner());
        EXPECT_EQ(inners, c.inners) << c.name;
    }
}

TEST(IntParseTest, AcceptsSignedDecimal32BitOnly) {
    // A leading sign and leading zeros are accepted across the whole int32 range. Blanks, hex,
    // decimal points and values one past either end are refused, with the text quoted in the
    // message.
    const std::pair<std::string, int32_t> good[] = {
        {"0", 0}, {"42", 42}, {"-7", -7}, {"+5", 5}, {"2147483647", INT32_MAX}, {"-2147483648", INT32_MIN}, {"007", 7},
    };
    for (const auto& [text, value] : good)
        EXPECT_EQ(StrToInt(text), value) << text;
    for (const std::string bad : {"", "-", "+", " 1", "1 ", "1a", "0x10", "2147483648", "-2147483649", "99999999999999999999",
                                  "1.5"}) {
        try {
            StrToInt(bad);
            ADD_FAILURE() << "accepted '" << bad << "'";
        } catch (const KordaxError& e) {
            EXPECT_EQ(e.Message(), "'" + bad + "' is not a valid integer value");
        }
    }
}
