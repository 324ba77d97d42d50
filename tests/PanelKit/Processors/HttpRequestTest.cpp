// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/Processors/HttpRequest.h"

#include "support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using Behaviour = LocalHttpServer::Response::Behaviour;
using Outcome = HttpRequest::Outcome;

// Short limits, so the cases that must time out do so quickly.
HttpRequest::Limits testLimits()
{
    // The three times are in milliseconds; the last value caps the body in bytes. 4096 lets the
    // 3000-byte bodies below through and stops the 64 KiB ones.
    return { 2000, 1500, 1000, 4096 };
}

// One row of the table below. The response is served as it stands, and the outcome and the status
// are checked apart, because a failed request can still have received a status.
struct ServedCase
{
    const char* what;
    LocalHttpServer::Response response;
    Outcome expected;
    // 0 when no status line came back, as in the hanging row. A 200 can stand beside a failure,
    // such as a body that broke off.
    int expectedStatus;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ServedCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const ServedCase& testCase, std::ostream* out)
{
    *out << testCase.what;
}

LocalHttpServer::Response trickling(std::string body)
{
    // The interval of 100 ms is far below the shortest time in testLimits, 1000 ms, so this row is
    // not about one long silence but about a body that takes too long as a whole.
    auto response = LocalHttpServer::answer(200, std::move(body), Behaviour::trickle);
    response.trickleIntervalMs = 100;
    return response;
}

// Each size is picked so that only one thing can go wrong. 64 * 1024 is 65536 bytes, sixteen times
// the cap, once with the length announced and once without, so the cap has to hold while reading
// too. The early-close body of 2000 bytes stays under the cap, so its failure comes from the
// missing rest.
const ServedCase servedCases[] = {
    { "good", LocalHttpServer::answer(200, "1.4.0\n"), Outcome::ok, 200 },
    { "empty body", LocalHttpServer::answer(200, ""), Outcome::ok, 200 },
    { "no length", LocalHttpServer::answer(200, "1.4.0", Behaviour::noLength), Outcome::ok, 200 },
    { "not found", LocalHttpServer::answer(404, "<html>missing</html>"), Outcome::httpError, 404 },
    { "not found, empty", LocalHttpServer::answer(404, ""), Outcome::httpError, 404 },
    { "server error", LocalHttpServer::answer(500, "oops"), Outcome::httpError, 500 },
    { "oversized", LocalHttpServer::answer(200, std::string(64 * 1024, 'x')), Outcome::tooLarge, 200 },
    { "oversized without length", LocalHttpServer::answer(200, std::string(64 * 1024, 'x'), Behaviour::noLength), Outcome::tooLarge, 200 },
    { "early close", LocalHttpServer::answer(200, std::string(2000, 'x'), Behaviour::earlyClose), Outcome::networkError, 200 },
    { "hang", LocalHttpServer::answer(200, "never", Behaviour::hang), Outcome::networkError, 0 },
    { "slow trickle", trickling(std::string(1000, 'x')), Outcome::networkError, 200 },
};

// GoogleTest builds a new fixture for each row, so every row has its own server and no response is
// left over from the one before.
class HttpRequestServedTest : public ::testing::TestWithParam<ServedCase>
{
protected:
    LocalHttpServer server;
};

TEST_P(HttpRequestServedTest, OnlyACompleteOkAnswerSucceeds)
{
    // Stops the row here, since a server that did not start would otherwise look like a network
    // error of the request.
    ASSERT_TRUE(server.isRunning());
    const auto& testCase = GetParam();
    server.setResponse("/answer", testCase.response);

    std::atomic<bool> cancelled { false };
    std::string body;
    // The sink returns true to go on. It appends by size and does not count on a terminating null.
    const auto result = HttpRequest::get(juce::URL(server.addressOf("/answer")), testLimits(), cancelled, [&body](const char* data, size_t size) {
        body.append(data, size);
        return true;
    });

    EXPECT_EQ(result.outcome, testCase.expected) << testCase.what;
    EXPECT_EQ(result.statusCode, testCase.expectedStatus) << testCase.what;
    // The text is compared for successes only: a body that breaks off may already have handed part
    // of itself to the sink.
    if (testCase.expected == Outcome::ok)
        EXPECT_EQ(body, testCase.response.body) << testCase.what;
    if (testCase.expectedStatus != 200)
        EXPECT_TRUE(body.empty()) << "error pages never reach the sink: " << testCase.what;
    // Holds for the oversized rows too: of 65536 bytes served, at most 4096 may reach the sink.
    EXPECT_LE(static_cast<juce::int64>(body.size()), testLimits().maxBodyBytes) << testCase.what;
}

// GoogleTest wants test names of letters, digits and underscores, so the rest is taken out: "not
// found, empty" becomes "notfoundempty". Row names must still differ after that.
INSTANTIATE_TEST_SUITE_P(Answers, HttpRequestServedTest, ::testing::ValuesIn(servedCases), [](const auto& info) {
    return juce::String(info.param.what).retainCharacters("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ").toStdString();
});

TEST(HttpRequest, TextOfAGoodAnswerAndNothingOtherwise)
{
    LocalHttpServer server;
    // The last two bytes are one character in UTF-8, so the comparison fails if the body is
    // decoded byte by byte.
    server.setResponse("/good", LocalHttpServer::answer(200, "caf\xc3\xa9"));
    server.setResponse("/bad", LocalHttpServer::answer(500, "error text"));
    std::atomic<bool> cancelled { false };

    EXPECT_EQ(HttpRequest::getText(juce::URL(server.addressOf("/good")), testLimits(), cancelled), juce::String::fromUTF8("caf\xc3\xa9"));
    EXPECT_EQ(HttpRequest::getText(juce::URL(server.addressOf("/bad")), testLimits(), cancelled), juce::String());
}

TEST(HttpRequest, QueryParametersAreSent)
{
    LocalHttpServer server;
    server.setResponse("/latest", LocalHttpServer::answer(200, "1.0"));
    std::atomic<bool> cancelled { false };

    HttpRequest::getText(juce::URL(server.addressOf("/latest")).withParameter("product", "Dren"), testLimits(), cancelled);

    // An assertion that ends the test, because the next line reads element 0.
    ASSERT_EQ(server.requestTargets().size(), 1u);
    EXPECT_EQ(server.requestTargets()[0], "/latest?product=Dren");
}

TEST(HttpRequest, FollowsRedirectsOnlyToWebAddresses)
{
    LocalHttpServer server;
    auto toWeb = LocalHttpServer::answer(302, "");
    // The header text carries its own line end.
    toWeb.extraHeaders = "Location: " + server.addressOf("/target") + "\r\n";
    auto toFile = LocalHttpServer::answer(302, "");
    toFile.extraHeaders = "Location: file:///etc/passwd\r\n";
    server.setResponse("/web", toWeb);
    server.setResponse("/file", toFile);
    server.setResponse("/target", LocalHttpServer::answer(200, "moved"));
    std::atomic<bool> cancelled { false };

    EXPECT_EQ(HttpRequest::getText(juce::URL(server.addressOf("/web")), testLimits(), cancelled), "moved");
    // Only the lack of success is required here, not a particular outcome.
    const auto refused = HttpRequest::get(juce::URL(server.addressOf("/file")), testLimits(), cancelled, [](const char*, size_t) { return true; });
    EXPECT_FALSE(refused.succeeded());
}

TEST(HttpRequest, SinkCanAbort)
{
    LocalHttpServer server;
    server.setResponse("/data", LocalHttpServer::answer(200, "data"));
    std::atomic<bool> cancelled { false };

    // Refusing the data gives an outcome of its own, apart from a cancel or a network error.
    const auto result = HttpRequest::get(juce::URL(server.addressOf("/data")), testLimits(), cancelled, [](const char*, size_t) { return false; });

    EXPECT_EQ(result.outcome, Outcome::refused);
}

TEST(HttpRequest, ReportsProgressWithTheAnnouncedLength)
{
    LocalHttpServer server;
    server.setResponse("/sized", LocalHttpServer::answer(200, std::string(3000, 's')));
    server.setResponse("/unsized", LocalHttpServer::answer(200, std::string(3000, 'u'), Behaviour::noLength));
    std::atomic<bool> cancelled { false };
    const auto ignore = [](const char*, size_t) { return true; };

    // A total of -1 stands for a length the server did not announce. The first element names the
    // pair type, from which the type of the whole list is deduced.
    for (const auto& [path, expectedTotal] : { std::pair<std::string, juce::int64> { "/sized", 3000 }, { "/unsized", -1 } })
    {
        juce::int64 lastReceived = 0, lastTotal = 0;
        const auto result = HttpRequest::get(juce::URL(server.addressOf(path)), testLimits(), cancelled, ignore, [&](juce::int64 received, juce::int64 total) {
            EXPECT_GE(received, lastReceived);
            lastReceived = received;
            lastTotal = total;
        });
        EXPECT_TRUE(result.succeeded()) << path;
        EXPECT_EQ(lastReceived, 3000) << path;
        EXPECT_EQ(lastTotal, expectedTotal) << path;
    }
}

TEST(HttpRequest, CancelEndsAHangingRequest)
{
    LocalHttpServer server;
    server.setResponse("/hang", LocalHttpServer::answer(200, "", Behaviour::hang));
    // Limits far beyond the test's patience: only the cancel flag can end this request.
    const HttpRequest::Limits patient { 60000, 0, 60000, 4096 };
    std::atomic<bool> cancelled { false };

    // Waits until the server has seen the request, so the flag is raised while the request is
    // hanging and not before it was sent.
    std::thread canceller([&] {
        server.waitForRequests(1);
        cancelled.store(true);
    });
    const auto result = HttpRequest::get(juce::URL(server.addressOf("/hang")), patient, cancelled, [](const char*, size_t) { return true; });
    // The thread must be joined before it is destroyed, or the program terminates.
    canceller.join();

    EXPECT_EQ(result.outcome, Outcome::cancelled);
}

TEST(HttpRequest, RefusesAddressesThatAreNotWeb)
{
    std::atomic<bool> cancelled { false };
    // No server runs in this test: the address alone decides.
    for (const char* address : { "file:///etc/passwd", "ftp://127.0.0.1/x", "javascript:alert(1)", "" })
    {
        const auto result = HttpRequest::get(juce::URL(address), testLimits(), cancelled, [](const char*, size_t) { return true; });
        EXPECT_EQ(result.outcome, Outcome::badAddress) << address;
    }
}

TEST(HttpRequest, WebAddresses)
{
    // The scheme may be in either case, and a user, a port, a query and an escaped space are fine.
    // A missing host, a raw space, quotes, backticks and $( ) are refused even behind a good
    // scheme and host.
    const std::pair<const char*, bool> cases[] = {
        { "https://torval.example/help", true },
        { "http://torval.example", true },
        { "HTTPS://torval.example/help?page=1&x=%20#top", true },
        { "https://user@torval.example:8443/a", true },
        { "https://", false },
        { "https:///path", false },
        { "https://torval.example/$(rm -rf ~)", false },
        { "https://torval.example/`id`", false },
        { "https://torval.example/a b", false },
        { "https://torval.example/\"quoted\"", false },
        { "https://torval.example/it's", false },
        { "file:///etc/passwd", false },
        { "javascript:alert(1)", false },
        { "torval.example/help", false },
        { "mailto:help@torval.example", false },
    };
    for (const auto& [address, expected] : cases)
        EXPECT_EQ(HttpRequest::isHttpAddress(address), expected) << address;
}
} // namespace
