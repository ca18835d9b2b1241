/*
 * Tests ScriptUtils' tag readers: GetNameAttribute, StripQuotes, ParseAttributes and GetAttribute.
 * Each test pins odd cases as they behave. Every rejected input must throw a KordaxError whose
 * message is "Invalid string in script file !".
 */
#include "platform/KordaxError.h"
#include "util/ScriptUtils.h"

#include <gtest/gtest.h>

namespace {
// Records a failure when f returns normally. An exception of any other type is not caught here and
// reaches gtest.
void ExpectInvalidScript(const std::function<void()>& f, const std::string& what) {
    try {
        f();
        ADD_FAILURE() << what << " did not fail";
    } catch (const KordaxError& e) {
        EXPECT_EQ(e.Message(), "Invalid string in script file !") << what;
    }
}
}  // namespace

TEST(ScriptUtilsTest, GetNameAttributeTakesQuotedTextBeforeBracket) {
    // The value runs back from the first "\">" to the quote nearest before it. "<X NAME =
    // \"a\"b\">" therefore gives "b".
    const std::pair<std::string, std::string> cases[] = {
        {"<SERVERLIST NAME = \"Clan wars\">\r\n<SERVER>", "Clan wars"},
        {"<CONFIG NAME = \"\">\"v\"<\\CONFIG>", ""},
        {"<X OTHER = \"any\">", "any"},                       // the attribute's name is never looked at
        {"<X NAME = \"a\"b\">", "b"},                         // a quote inside the name cuts it
        {"<CONFIG NAME = \"K\">\"x\">\"<\\CONFIG>", "K"},     // the first "\">" counts
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(ScriptUtils::GetNameAttribute(in), out) << in;
    // Each bad text lacks a quoted value before a ">": no quotes at all, no opening quote,
    // nothing, or quotes with no "\">" after them.
    for (const std::string bad : {"<SERVERLIST NAME = Clan>", "\">", "", "<X>\"v\""})
        ExpectInvalidScript([&] { ScriptUtils::GetNameAttribute(bad); }, "GetNameAttribute(" + bad + ")");
}

TEST(ScriptUtilsTest, StripQuotesRemovesFirstAndLastCharacter) {
    EXPECT_EQ(ScriptUtils::StripQuotes("\"27888\""), "27888");
    EXPECT_EQ(ScriptUtils::StripQuotes("\"\""), "");
    // Any text of two or more characters loses its first and last character; fewer than two
    // characters is refused.
    EXPECT_EQ(ScriptUtils::StripQuotes("abc"), "b");  // whatever the two characters are
    EXPECT_EQ(ScriptUtils::StripQuotes("\"a\"b\""), "a\"b");
    ExpectInvalidScript([] { ScriptUtils::StripQuotes("\""); }, "StripQuotes of one character");
    ExpectInvalidScript([] { ScriptUtils::StripQuotes(""); }, "StripQuotes of nothing");
}

TEST(ScriptUtilsTest, ParseAttributesReadsCommaSeparatedPairs) {
    struct Case {
        std::string tag;
        AttributeList expected;
    } cases[] = {
        {"<FILE NAME = \"a.exe\", LOCALPATH = \"bin\\\">rest", {{"NAME", "a.exe"}, {"LOCALPATH", "bin\\"}}},
        {"<VERSION VALUE = \"3.0\">", {{"VALUE", "3.0"}}},
        {"<V NAME = \"a\"b\">", {{"NAME", "a b"}}},      // inner quote becomes a space
        {"<V NAME= \"x\">", {{"NAM", "x"}}},             // the character before "=" is dropped unseen
        {"<V A = \"1\", A = \"2\">", {{"A", "1"}, {"A", "2"}}},
        {"<V>", {}},
        {"<V> A = \"1\"", {}},                            // the first space lies after the tag
        {"<V A = \"1\",>", {{"A", "1"}}},                 // a trailing comma ends the list
        {"<V =x>", {{"", "x"}}},
        {"<V FLAG, B = \"2\">", {{"FLAG", ""}, {"B", "2"}}},
        {"<V A = 1", {{"A", "1"}}},                       // no ">": the attributes run to the end
    };
    for (const auto& c : cases) {
        // The list starts with one pair, so the comparison shows that ParseAttributes appends to
        // it and never clears it.
        AttributeList list{{"kept", "1"}};
        ScriptUtils::ParseAttributes(c.tag, list);
        AttributeList expected{{"kept", "1"}};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(list, expected) << c.tag;
    }
}

TEST(ScriptUtilsTest, GetAttributeFirstExactMatchWins) {
    // Names are compared with their case, and the first match wins. An absent name answers ""
    // rather than failing.
    const AttributeList list{{"NAME", "first"}, {"name", "lower"}, {"NAME", "second"}};
    EXPECT_EQ(ScriptUtils::GetAttribute("NAME", list), "first");
    EXPECT_EQ(ScriptUtils::GetAttribute("name", list), "lower");
    EXPECT_EQ(ScriptUtils::GetAttribute("NAM", list), "");
}
