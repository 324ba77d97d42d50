// SPDX-License-Identifier: GPL-3.0-or-later
// The processor's start-up fetch, with the plug-in built the way the host builds it.
#include "PanelKit/Processors/PluginProcessor.h"
#include "tests/PanelKit/ScopedEnvironment.h"

#include "support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

// Builds the whole plug-in through its factory function and checks that the fetch it starts by
// itself asks the configured server and hands the texts on. The fixture redirects new OnlineFetch
// instances to a local server before a processor exists, as the settings are taken up on creation.
// Each test sets its answers, creates the processor, and waits for the server to see the requests.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
using Behaviour = LocalHttpServer::Response::Behaviour;

class PluginProcessorFetchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isReady());
        OnlineFetchSettings settings;
        settings.baseAddress = server.baseAddress();
        settings.latestVersionPath = "/latest";
        settings.helpAddressPath = "/help";
        // Time-outs of a minute: only cancelling can make a hanging fetch end quickly.
        settings.limits = { 60000, 60000, 60000, 4096 };
        // Has to come before createProcessor(), and TearDown() undoes it because the setting is
        // shared by the whole process.
        OnlineFetch::setSettingsForNewInstances(settings);
    }

    void TearDown() override { OnlineFetch::setSettingsForNewInstances(OnlineFetchSettings {}); }

    static std::unique_ptr<PluginProcessor> createProcessor()
    {
        // The result is null if the factory makes some other type, so callers assert on it before
        // use.
        return std::unique_ptr<PluginProcessor>(dynamic_cast<PluginProcessor*>(createPluginFilter()));
    }

    ScopedTemporaryHome home;
    ScopedEnvironmentVariable online { OnlineFetch::offlineVariable, "" };
    LocalHttpServer server;
};

TEST_F(PluginProcessorFetchTest, FetchedTextsReachTheProcessor)
{
    server.setResponse("/latest", LocalHttpServer::answer(200, "1.4.0\n"));
    server.setResponse("/help", LocalHttpServer::answer(200, "https://torval.example/drift/help\n"));

    auto processor = createProcessor();
    ASSERT_NE(processor, nullptr);
    ASSERT_TRUE(server.waitForRequests(2));
    for (int i = 0; i < 2000 && processor->getHelpAddress().isEmpty(); ++i)
        juce::Thread::sleep(5);

    EXPECT_EQ(processor->getLatestVersion(), "1.4.0");
    EXPECT_EQ(processor->getHelpAddress(), "https://torval.example/drift/help");
    // Built from the processor's own code, so the test does not depend on which product is
    // compiled in.
    const auto query = "?product=" + processor->getProductCode();
    EXPECT_EQ(server.requestTargets(), (std::vector<std::string> { "/latest" + query, "/help" + query }));
}

TEST_F(PluginProcessorFetchTest, DestroyingWhileTheFetchHangsReturnsPromptly)
{
    server.setResponse("/latest", LocalHttpServer::answer(200, "", Behaviour::hang));

    const auto started = std::chrono::steady_clock::now();
    {
        // Destroyed at the end of this block, inside the measured time and with the first request
        // still open.
        auto processor = createProcessor();
        ASSERT_NE(processor, nullptr);
        ASSERT_TRUE(server.waitForRequests(1));
        EXPECT_EQ(processor->getLatestVersion(), "");
    }
    const auto elapsed = std::chrono::steady_clock::now() - started;

    EXPECT_LT(elapsed, std::chrono::seconds(20)) << "well inside the fetch's one-minute time-outs";
}
} // namespace
