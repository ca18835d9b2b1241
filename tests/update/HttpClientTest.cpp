// The HTTP client against real servers on loopback: python's http.server for
// whole files and error statuses, a scripted server for silence, slowness and
// bodies cut short.
#include "ErrorOf.h"
#include "HttpSite.h"
#include "ScriptedServer.h"
#include "TempAppDir.h"
#include "update/HTTP.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <tuple>

namespace {
using testing::HasSubstr;

// Every byte value over and over, zero bytes among them, long enough to take
// many reads of the client.
std::string EveryByteValue(size_t size) {
    std::string body(size, '\0');
    for (size_t i = 0; i < size; ++i)
        body[i] = char(i * 7 % 256);
    return body;
}

std::vector<std::string> NamesIn(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    return names;
}

class HttpClientTest : public testing::Test {
protected:
    HttpClientTest() {
        dir.Write("site/text.txt", "Kordax servers\nsecond line\n");
        dir.Write("site/binary.bin", std::string("head\0tail", 9) + EveryByteValue(300000));
        dir.Write("site/megabyte.bin", EveryByteValue(1000000));
        site = std::make_unique<HttpSite>(dir.Path() + "site");
    }

    TempAppDir dir;
    std::unique_ptr<HttpSite> site;
    HTTP http;
};

TEST_F(HttpClientTest, GetEndsTheTextAtItsFirstZeroByteWhileGetToFileKeepsEveryByte) {
    EXPECT_EQ(http.Get(site->Url("text.txt")), "Kordax servers\nsecond line\n");
    EXPECT_EQ(http.Get(site->Url("binary.bin")), "head");

    dir.Write("out/binary.bin", "an older version");
    http.GetToFile(site->Url("binary.bin"), dir.Path() + "out/binary.bin");
    EXPECT_EQ(dir.Read("out/binary.bin"), dir.Read("site/binary.bin"));
    EXPECT_THAT(NamesIn(dir.Path() + "out"), testing::ElementsAre("binary.bin"));
}

TEST_F(HttpClientTest, HttpErrorStatusFailsWithTheLibrarysText) {
    EXPECT_EQ(ErrorOf([&] { http.Get(site->Url("missing.txt")); }), "The requested URL returned error: 404");
}

TEST_F(HttpClientTest, FailedTransferLeavesTheDestinationUntouchedAndNoTemporaryFile) {
    // A body announced as 1,000 bytes of which 7 come.
    ScriptedServer cutShort({{0, ScriptedServer::Head(1000) + "partial"}});
    ScriptedServer stalls({{0, ScriptedServer::Head(1000) + "partial"}, {ScriptedServer::kForever, ""}});
    const struct {
        const char* name;
        std::string url;
        int32_t readTimeout;
        std::string error;  // a part of the error's text
    } cases[] = {
        {"HTTP error status", site->Url("missing.txt"), 0, "The requested URL returned error: 404"},
        {"connection closed early", cutShort.Url("file.bin"), 0, "993 bytes remaining to read"},
        {"silence in the body", stalls.Url("file.bin"), 1000, "Read timed out: no data for 1000 ms"},
    };
    const std::string old = std::string("old\0content\r\n", 13);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.Write("out/file.bin", old);
        http.SetReadTimeout(c.readTimeout);
        EXPECT_THAT(ErrorOf([&] { http.GetToFile(c.url, dir.Path() + "out/file.bin"); }), HasSubstr(c.error));
        EXPECT_EQ(dir.Read("out/file.bin"), old);
        EXPECT_THAT(NamesIn(dir.Path() + "out"), testing::ElementsAre("file.bin"));
    }
}

TEST_F(HttpClientTest, DestinationThatCannotBeWrittenFailsWithItsPath) {
    dir.Write("out/a-directory/keep", "");
    for (const std::string& path : {dir.Path() + "no-such-directory/file.bin", dir.Path() + "out/a-directory"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(ErrorOf([&] { http.GetToFile(site->Url("text.txt"), path); }), "Could not write file: " + path);
    }
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "no-such-directory"));
    EXPECT_THAT(NamesIn(dir.Path() + "out/a-directory"), testing::ElementsAre("keep"));
}

// The read time-out is the longest silence, not a limit on the whole transfer.
TEST(HttpReadTimeout, FailsOnlyAfterThatLongWithoutData) {
    const std::string late = ScriptedServer::Response("late answer");
    std::vector<ScriptedServer::Step> trickle{{0, ScriptedServer::Head(8)}};
    for (const char c : std::string("trickled"))
        trickle.push_back({300, std::string(1, c)});  // 2.4 s in all, never 1 s silent
    const struct {
        const char* name;
        std::vector<ScriptedServer::Step> script;
        int32_t readTimeout;
        std::string outcome;  // the body, or the error's text
    } cases[] = {
        {"a peer that never answers", {{ScriptedServer::kForever, ""}}, 1000, "Read timed out: no data for 1000 ms"},
        {"no limit waits for a late answer", {{2000, late}}, 0, "late answer"},
        {"the head, then silence", {{0, ScriptedServer::Head(10) + "abc"}, {ScriptedServer::kForever, ""}}, 1000,
         "Read timed out: no data for 1000 ms"},
        {"a slow body that never pauses for long", trickle, 1000, "trickled"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedServer server(c.script);
        HTTP http;
        http.SetReadTimeout(1000);  // the last value set counts, 0 included
        http.SetReadTimeout(c.readTimeout);
        std::string outcome;
        const std::string error = ErrorOf([&] { outcome = http.Get(server.Url("x")); });
        EXPECT_EQ(outcome.empty() ? error : outcome, c.outcome);
    }
}

TEST_F(HttpClientTest, ProgressOfAKnownSizeBeginsGrowsAndEndsAtTheSize) {
    using Event = std::tuple<int, uint32_t, uint32_t>;
    const uint32_t size = 1000000;
    const std::string url = site->Url("megabyte.bin");
    const struct {
        const char* name;
        std::function<void()> transfer;
    } cases[] = {
        {"Get", [&] { http.Get(url); }},
        {"GetToFile", [&] { http.GetToFile(url, dir.Path() + "megabyte.bin"); }},
        {"GetToSink", [&] { http.GetToSink(url, [](const char*, size_t) {}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Event> events;
        http.SetProgressHandler([&](int code, uint32_t position, uint32_t maximum) {
            events.emplace_back(code, position, maximum);
        });
        c.transfer();
        ASSERT_GE(events.size(), 4u);  // begin, data more than once, end
        EXPECT_EQ(events.front(), Event(kHttpReceiveBegin, 0, size));
        EXPECT_EQ(events.back(), Event(kHttpReceiveEnd, size, size));
        uint32_t last = 0;
        for (size_t i = 1; i + 1 < events.size(); ++i) {
            const auto [code, position, maximum] = events[i];
            EXPECT_EQ(code, kHttpReceived);
            EXPECT_EQ(maximum, size);
            EXPECT_GT(position, last);
            last = position;
        }
        EXPECT_EQ(last, size);
    }
    http.SetProgressHandler({});
}
// Only the web is spoken: no file:, gopher: or other scheme, named directly or
// by a redirect; an https address is never handed on to plain http.
TEST_F(HttpClientTest, OnlyHttpAndHttpsAlsoAfterARedirect) {
    auto redirectTo = [](const std::string& location) {
        return std::make_unique<ScriptedServer>(std::vector<ScriptedServer::Step>{
            {0, "HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\n\r\n"}});
    };
    ScriptedServer listener({{ScriptedServer::kForever, ""}});
    const auto toFile = redirectTo("file:///etc/passwd");
    const auto toGopher = redirectTo("gopher://127.0.0.1:" + std::to_string(listener.Port()) + "/_bytes");
    const auto toSite = redirectTo(site->Url("text.txt"));
    const struct {
        const char* what;
        std::string url;
        std::string error;  // a part of the error's text; empty: the text file arrives
    } cases[] = {
        {"file: named", "file:///etc/passwd", "Protocol \"file\" not supported"},
        {"gopher: named", "gopher://127.0.0.1:" + std::to_string(listener.Port()) + "/_x", "not supported"},
        {"redirect to file:", toFile->Url("x"), "not supported"},
        {"redirect to gopher:", toGopher->Url("x"), "not supported"},
        {"redirect to http", toSite->Url("x"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string body;
        const std::string error = ErrorOf([&] { body = http.Get(c.url); });
        if (c.error.empty())
            EXPECT_EQ(body, "Kordax servers\nsecond line\n") << error;
        else
            EXPECT_THAT(error, HasSubstr(c.error));
    }
}

// Limits of one request: its size and its whole time, however steadily a
// peer drips; and a cancel from another thread ends a wait on a silent peer.
TEST(HttpRequestLimits, SizeDeadlineAndCancel) {
    std::vector<ScriptedServer::Step> drip{{0, ScriptedServer::Head(100)}};
    for (int i = 0; i < 100; ++i)
        drip.push_back({100, "d"});  // never silent for long, ten seconds in all
    ScriptedServer dripping(drip);
    ScriptedServer endless({{0, "HTTP/1.1 200 OK\r\n\r\n" + std::string(3000000, 'x')}});  // no length announced
    ScriptedServer large({{0, ScriptedServer::Response(std::string(2000, 'y'))}});
    ScriptedServer silent({{ScriptedServer::kForever, ""}});
    HTTP http;
    http.SetReadTimeout(5000);

    HttpRequest sized;
    sized.maxBytes = 1000;
    EXPECT_EQ(ErrorOf([&] { GetText(http, endless.Url("x"), sized); }), "Response too large: more than 1000 bytes");
    EXPECT_EQ(ErrorOf([&] { GetText(http, large.Url("x"), sized); }), "Response too large: more than 1000 bytes");
    sized.maxBytes = 2000;
    EXPECT_EQ(GetText(http, large.Url("x"), sized), std::string(2000, 'y'));

    HttpRequest timed;
    timed.deadlineMs = 700;
    EXPECT_EQ(ErrorOf([&] { GetText(http, dripping.Url("x"), timed); }),
              "Transfer timed out: not complete after 700 ms");

    HttpCancel cancel;
    HttpRequest cancellable;
    cancellable.cancel = &cancel;
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        cancel.Cancel();
    });
    bool cancelled = false;
    try {
        GetText(http, silent.Url("x"), cancellable);
    } catch (const HttpCancelled&) {
        cancelled = true;
    } catch (const KordaxError& e) {
        ADD_FAILURE() << e.Message();
    }
    canceller.join();
    EXPECT_TRUE(cancelled) << "ended by the cancel, not by the 5 s read time-out";
    // A cancel given before the request ends it before it waits at all.
    EXPECT_THROW(GetText(http, silent.Url("x"), cancellable), HttpCancelled);
    // Whatever a sink raises comes out as it was raised, never through the library's C code.
    EXPECT_THROW(http.Fetch(
                     large.Url("x"), [](const char*, size_t) { throw std::length_error("sink"); }, {}),
                 std::length_error);
    EXPECT_THROW(http.Fetch(
                     large.Url("x"), [](const char*, size_t) { throw HttpCancelled(); }, {}),
                 HttpCancelled);
}
}  // namespace
