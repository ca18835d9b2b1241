// The readers behind the update's trust: the fields of a trusted comment and
// the state kept of each update site.
#include "ErrorOf.h"
#include "update/KeptRelease.h"
#include "update/TrustedComment.h"

#include <gtest/gtest.h>

TEST(TrustedCommentTest, FieldsOfTheConventionAreReadAndAmbiguityRefused) {
    const struct {
        std::string text;
        std::optional<int64_t> timestamp;
        std::string file, release;
    } cases[] = {
        {"timestamp:1797204868\tfile:KordaxVuraza\thashed", 1797204868, "KordaxVuraza", ""},
        {ReleaseTrustedComment(7, "zIvirArazav.exe", "3.1.0.0"), 7, "zIvirArazav.exe", "3.1.0.0"},
        // Words around a name are not a field: nothing is named.
        {"Kordax Rarizu demo release: KordaxVuraza", {}, "", ""},
        {"release 3.2 file:x", {}, "", ""},
        // Only the tab separates: a blank or a colon belongs to the value.
        {"file:Read Me.txt\trelease:3.2:beta\tother:x", {}, "Read Me.txt", "3.2:beta"},
        {"file:\trelease:", {}, "", ""},
        {"", {}, "", ""},
    };
    for (const auto& c : cases) {
        const TrustedComment comment = ReadTrustedComment(c.text);
        EXPECT_EQ(comment.timestamp, c.timestamp) << c.text;
        EXPECT_EQ(comment.file, c.file) << c.text;
        EXPECT_EQ(comment.release, c.release) << c.text;
    }
    const std::pair<std::string, std::string> refused[] = {
        {"file:a\tfile:b", "it holds file: twice"},
        {"release:1\trelease:1", "it holds release: twice"},
        {"timestamp:1\ttimestamp:2", "it holds timestamp: twice"},
        {"timestamp:12a", "its timestamp is not a number of seconds"},
        {"timestamp:-5", "its timestamp is not a number of seconds"},
        {"timestamp:", "its timestamp is not a number of seconds"},
        {"timestamp:9999999999999999999", "its timestamp is not a number of seconds"},
    };
    for (const auto& [text, why] : refused)
        EXPECT_EQ(ErrorOf([&] { ReadTrustedComment(text); }), why) << text;
}

TEST(KeptReleaseTest, TheStateFileReadsBackAndADamagedLineIsForgotten) {
    const std::map<std::string, KeptRelease> sites = {
        {"key:5F3A1B", {"3.2.0.0", 1797204868}},
        {"url:http://127.0.0.1:8080/update/", {"3.0", 0}},
    };
    const std::string text = WriteUpdateState(sites);
    EXPECT_EQ(text, "key:5F3A1B\t3.2.0.0\t1797204868\nurl:http://127.0.0.1:8080/update/\t3.0\t0\n");
    const auto read = ReadUpdateState(text);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read.at("key:5F3A1B").version, "3.2.0.0");
    EXPECT_EQ(read.at("key:5F3A1B").signatureTime, 1797204868);

    const auto damaged =
        ReadUpdateState("a\t1.x\t5\nb\t1.0\tsoon\nc\t1.0\nd\t1..0\t1\ne\t1.0\t1\r\n\t1.0\t1\nf\t2.0\t3");
    ASSERT_EQ(damaged.size(), 1u);
    EXPECT_EQ(damaged.at("f").version, "2.0");
    // An identity that would break the file is not written.
    EXPECT_EQ(WriteUpdateState({{"url:a\tb", {"1.0", 1}}, {"url:c\nd", {"1.0", 1}}}), "");
}
