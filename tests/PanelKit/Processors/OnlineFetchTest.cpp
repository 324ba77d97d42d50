// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/Processors/OnlineFetch.h"

#include "support/LocalHttpServer.h"
#include "tests/PanelKit/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>

namespace
{
using Behaviour = LocalHttpServer::Response::Behaviour;

// Gives each test a server of its own and settings that point at it. A test sets the answers
// first, then builds an OnlineFetch from localSettings() and either calls retrieveOnlineData(),
// which has the results ready when it returns, or start(), which works in the background.
class OnlineFetchTest : public ::testing::Test
{
protected:
    // Built per test, because the address is known only once the server exists. The default limits
    // make failing cases end within seconds; a test about cancelling passes longer ones.
    OnlineFetchSettings localSettings(HttpRequest::Limits limits = { 2000, 1500, 1000, 4096 }) const
    {
        OnlineFetchSettings settings;
        settings.baseAddress = server.baseAddress();
        settings.latestVersionPath = "/latest";
        settings.helpAddressPath = "/help";
        settings.productCodeQueryName = "product";
        settings.limits = limits;
        return settings;
    }

    // A fixture member, so it outlives every OnlineFetch that a test body creates.
    LocalHttpServer server;
};

TEST_F(OnlineFetchTest, FetchesVersionThenHelpAddressWithTheProductCode)
{
    // The line end here and the blanks around the address below must be trimmed before the texts
    // are published.
    server.setResponse("/latest", LocalHttpServer::answer(200, "1.4.0\r\n"));
    server.setResponse("/help", LocalHttpServer::answer(200, "  https://torval.example/drift/help \n"));
    OnlineFetch fetch(localSettings(), "Dren");

    fetch.retrieveOnlineData();

    EXPECT_EQ(fetch.getLatestVersion(), "1.4.0");
    EXPECT_EQ(fetch.getHelpAddress(), "https://torval.example/drift/help");
    // Comparing the whole list checks the order and the number as well: the version first, then
    // the help address, one request each.
    EXPECT_EQ(server.requestTargets(), (std::vector<std::string> { "/latest?product=Dren", "/help?product=Dren" }));
}

TEST_F(OnlineFetchTest, OnlyTheSecondAnswered)
{
    // The body would pass as a version, so only the status can rule it out.
    server.setResponse("/latest", LocalHttpServer::answer(404, "1.9.9"));
    server.setResponse("/help", LocalHttpServer::answer(200, "https://torval.example/help"));
    OnlineFetch fetch(localSettings(), "Dren");

    fetch.retrieveOnlineData();

    EXPECT_EQ(fetch.getLatestVersion(), "");
    EXPECT_EQ(fetch.getHelpAddress(), "https://torval.example/help");
}

struct BadAnswer
{
    const char* what;
    LocalHttpServer::Response response;
};

void PrintTo(const BadAnswer& testCase, std::ostream* out)
{
    *out << testCase.what;
}

LocalHttpServer::Response slowTrickle()
{
    auto response = LocalHttpServer::answer(200, "1.4.0", Behaviour::trickle);
    // One pause of 700 ms is shorter than each of the default time-outs, but three of them make
    // 2100 ms, more than the longest, 2000 ms.
    response.trickleIntervalMs = 700;
    return response;
}

// Several bodies would be accepted if the way they arrived were ignored: "1.4.0" comes with a 404
// and with a hang, and the early-close text still looks like a version when cut after a digit. The
// oversized text is 8002 bytes against a cap of 4096.
const BadAnswer badAnswers[] = {
    { "not found", LocalHttpServer::answer(404, "1.4.0") },
    { "server error", LocalHttpServer::answer(500, "https://torval.example/help") },
    { "HTML page", LocalHttpServer::answer(200, "<html><body>1.4.0</body></html>") },
    { "oversized", LocalHttpServer::answer(200, "1." + std::string(8000, '1')) },
    { "early close", LocalHttpServer::answer(200, "1.4.0.0.0.0", Behaviour::earlyClose) },
    { "hang", LocalHttpServer::answer(200, "1.4.0", Behaviour::hang) },
    { "slow trickle", slowTrickle() },
    { "empty", LocalHttpServer::answer(200, "") },
    { "shell text", LocalHttpServer::answer(200, "$(reboot)") },
    { "not UTF-8", LocalHttpServer::answer(200, "1.4\xf9") },
};

// WithParamInterface adds the parameter to the existing fixture; TestWithParam would bring in
// ::testing::Test a second time.
class OnlineFetchBadAnswerTest : public OnlineFetchTest, public ::testing::WithParamInterface<BadAnswer>
{
};

TEST_P(OnlineFetchBadAnswerTest, LeavesBothTextsEmpty)
{
    // The same answer goes to both paths, so each row has to fail as a version and as an address.
    server.setResponse("/latest", GetParam().response);
    server.setResponse("/help", GetParam().response);
    OnlineFetch fetch(localSettings(), "Dren");

    fetch.retrieveOnlineData();

    EXPECT_EQ(fetch.getLatestVersion(), "") << GetParam().what;
    EXPECT_EQ(fetch.getHelpAddress(), "") << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Answers, OnlineFetchBadAnswerTest, ::testing::ValuesIn(badAnswers), [](const auto& info) {
    return juce::String(info.param.what).retainCharacters("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ").toStdString();
});

TEST_F(OnlineFetchTest, NoServerLeavesBothTextsEmpty)
{
    auto settings = localSettings();
    {
        // Lives only in this block, so that its address is a real one but the server is gone
        // before the fetch begins.
        LocalHttpServer closed;
        settings.baseAddress = closed.baseAddress(); // a port nobody listens on any more
    }
    OnlineFetch fetch(settings, "Dren");

    fetch.retrieveOnlineData();

    EXPECT_EQ(fetch.getLatestVersion(), "");
    EXPECT_EQ(fetch.getHelpAddress(), "");
}

TEST_F(OnlineFetchTest, AnEmptyBaseAddressAsksNothing)
{
    auto settings = localSettings();
    settings.baseAddress = {};
    OnlineFetch fetch(settings, "Dren");

    fetch.start();
    // Waiting for the task to end makes the request list final before it is checked.
    fetch.cancelAndWait();

    EXPECT_TRUE(server.requestTargets().empty());
}

TEST_F(OnlineFetchTest, BackgroundTaskPublishesBothTexts)
{
    server.setResponse("/latest", LocalHttpServer::answer(200, "2.0"));
    server.setResponse("/help", LocalHttpServer::answer(200, "https://torval.example/help"));
    OnlineFetch fetch(localSettings(), "Dren");

    fetch.start();
    fetch.start(); // once per instance
    ASSERT_TRUE(server.waitForRequests(2));
    // Reading while the task may still be writing is safe; the final texts arrive once it ends.
    for (int i = 0; i < 2000 && fetch.getHelpAddress().isEmpty(); ++i)
        juce::Thread::sleep(5);

    // The loop above gives up after 2000 * 5 ms, about ten seconds. The version is asked for
    // first, so it is there once the help address is.
    EXPECT_EQ(fetch.getLatestVersion(), "2.0");
    // A second start that did its work again would bring this to four.
    EXPECT_EQ(server.requestTargets().size(), 2u);
}

TEST_F(OnlineFetchTest, DestroyingMidRequestReturnsLongBeforeTheTimeOuts)
{
    server.setResponse("/latest", LocalHttpServer::answer(200, "", Behaviour::hang));
    // Would answer at once, so a missing second request comes from the cancel.
    server.setResponse("/help", LocalHttpServer::answer(200, "https://torval.example/help"));
    // Time-outs of a minute: without cancelling, the destructor would wait that long.
    const auto patient = localSettings({ 60000, 60000, 60000, 4096 });

    const auto started = std::chrono::steady_clock::now();
    {
        // The inner block puts the destructor inside the measured time.
        OnlineFetch fetch(patient, "Dren");
        fetch.start();
        // Makes sure that a request is under way when the destructor runs.
        ASSERT_TRUE(server.waitForRequests(1));
    }
    const auto elapsed = std::chrono::steady_clock::now() - started;

    // Far below the one-minute time-outs, yet roomy enough for a slow machine.
    EXPECT_LT(elapsed, std::chrono::seconds(20));
    EXPECT_EQ(server.requestTargets().size(), 1u) << "the help address is not asked for after a cancel";
}

TEST(OnlineFetchAnswers, Versions)
{
    // Accepted are groups of digits with single dots between them, after trimming the ends. The
    // last row has that form but sixteen groups in 38 characters, so form alone is not enough.
    const std::pair<const char*, const char*> cases[] = {
        { "1.3.3", "1.3.3" },
        { " 1.4.0\r\n", "1.4.0" },
        { "2", "2" },
        { "10.0.12", "10.0.12" },
        { "1.4.0-beta", "" },
        { "v1.4", "" },
        { "1..4", "" },
        { ".1", "" },
        { "1.", "" },
        { "1 .4", "" },
        { "", "" },
        { "1.2.3.4.5.6.7.8.9.10.11.12.13.14.15.16", "" },
    };
    for (const auto& [answer, expected] : cases)
        EXPECT_EQ(OnlineFetch::acceptedVersion(answer), juce::String(expected)) << answer;
}

TEST(OnlineFetchAnswers, HelpAddresses)
{
    EXPECT_EQ(OnlineFetch::acceptedHelpAddress("\nhttps://torval.example/help\n"), "https://torval.example/help");
    EXPECT_EQ(OnlineFetch::acceptedHelpAddress("http://torval.example"), "http://torval.example");
    for (const char* bad : { "javascript:alert(1)", "file:///etc/passwd", "https://torval.example/$(reboot)", "ftp://torval.example", "help" })
        EXPECT_EQ(OnlineFetch::acceptedHelpAddress(bad), "") << bad;
}

TEST(OnlineFetchSettingsTest, ProductDefaultsAreShortAndSecure)
{
    const OnlineFetchSettings defaults;
    EXPECT_TRUE(defaults.baseAddress.startsWith("https://"));
    EXPECT_LE(defaults.limits.maxBodyBytes, 8192);
    EXPECT_GT(defaults.limits.totalTimeoutMs, 0);
    EXPECT_LE(defaults.limits.totalTimeoutMs, 10000);
    EXPECT_LE(defaults.limits.connectTimeoutMs, 5000);
}

TEST(OnlineFetchSettingsTest, NewInstancesUseTheReplacedSettingsUnlessOffline)
{
    OnlineFetchSettings replaced;
    // Nothing is contacted here: the test reads the settings back and creates no OnlineFetch.
    replaced.baseAddress = "http://127.0.0.1:1";
    OnlineFetch::setSettingsForNewInstances(replaced);

    {
        ScopedEnvironmentVariable online(OnlineFetch::offlineVariable, "");
        EXPECT_EQ(OnlineFetch::settingsForNewInstances().baseAddress, "http://127.0.0.1:1");
    }
    {
        // The replaced settings are still in place; the variable alone clears the address that is
        // handed out.
        ScopedEnvironmentVariable offline(OnlineFetch::offlineVariable, "1");
        EXPECT_EQ(OnlineFetch::settingsForNewInstances().baseAddress, "");
    }

    // The replacement outlasts this test, so the defaults are put back for whatever runs next in
    // the process.
    OnlineFetch::setSettingsForNewInstances(OnlineFetchSettings {});
}

} // namespace
