// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/UrlOpener.h"

#include "support/NamedCase.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Every test replaces the launcher, so no test starts a browser.
class UrlOpenerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Takes the place of the real launcher and reports success, so openInBrowser() behaves as
        // if a browser had started.
        UrlOpener::setLauncher([this](const juce::StringArray& arguments) {
            launched.push_back(arguments);
            return true;
        });
    }

    // The launcher is static and captures `this`; it has to be dropped before the fixture is
    // destroyed.
    void TearDown() override { UrlOpener::setLauncher({}); }

    // One entry per launch, each with its full argument list, so tests can check both how often
    // and with what a program was started.
    std::vector<juce::StringArray> launched;
};

struct Address : testsupport::NamedCase
{
    const char* text;
};

class WebAddress : public UrlOpenerTest, public ::testing::WithParamInterface<Address>
{
};

TEST_P(WebAddress, ReachesTheLauncherAsOneArgumentOfXdgOpen)
{
    EXPECT_TRUE(UrlOpener::isWebAddress(GetParam().text));
    EXPECT_TRUE(UrlOpener::openInBrowser(GetParam().text));
    // Stops the test before launched[0] is read from an empty vector.
    ASSERT_EQ(launched.size(), 1u);
    // Comparing the whole list shows that the address stays one argument, with its ?, & and #
    // untouched.
    EXPECT_EQ(launched[0], juce::StringArray({"xdg-open", GetParam().text}));
}

INSTANTIATE_TEST_SUITE_P(UrlOpener, WebAddress,
                         ::testing::Values(Address{{"Http"}, "http://torval.example/"},
                                           Address{{"HttpsWithPathQueryAndFragment"},
                                                   "https://torval.example/help?product=Dren&v=1.3.3#top"},
                                           Address{{"UpperCaseScheme"}, "HTTPS://torval.example"},
                                           Address{{"HostWithPort"}, "http://localhost:8080/help"}),
                         testsupport::caseName);

class NotAWebAddress : public UrlOpenerTest, public ::testing::WithParamInterface<Address>
{
};

TEST_P(NotAWebAddress, IsRefusedWithoutStartingAnything)
{
    EXPECT_FALSE(UrlOpener::isWebAddress(GetParam().text));
    EXPECT_FALSE(UrlOpener::openInBrowser(GetParam().text));
    // A false result alone wouldn't prove that nothing was started.
    EXPECT_TRUE(launched.empty());
}

// Each text breaks one condition: an http or https scheme at the very start, a host after it, and
// no blank or line break anywhere. "--help" stands for texts the started program would read as an
// option.
INSTANTIATE_TEST_SUITE_P(
    UrlOpener, NotAWebAddress,
    ::testing::Values(Address{{"Empty"}, ""}, Address{{"File"}, "file:///etc/passwd"},
                      Address{{"JavaScript"}, "javascript:alert(1)"}, Address{{"Relative"}, "help/index.html"},
                      Address{{"SchemeRelative"}, "//torval.example/help"}, Address{{"NoHost"}, "http:///help"},
                      Address{{"SchemeOnly"}, "https://"}, Address{{"OptionLike"}, "--help"},
                      Address{{"Space"}, "http://torval.example/a b"},
                      Address{{"NewLine"}, "http://torval.example/\nrm"},
                      Address{{"SchemeNotAtStart"}, " http://torval.example"}),
    testsupport::caseName);

// The real launcher, with a script in place of xdg-open that writes down the arguments it got.
TEST_F(UrlOpenerTest, ShellSyntaxInAnAddressArrivesLiterallyAndRunsNothing)
{
    const juce::File folder(testsupport::makeUniqueTemporaryFolder("url-opener"));
    const auto script = folder.getChildFile("record-arguments");
    const auto record = folder.getChildFile("arguments");
    const auto witness = folder.getChildFile("touched");
    // The script writes to a .part file and renames it at the end. The loop below waits for the
    // final name, so it can't read a half-written record.
    ASSERT_TRUE(script.replaceWithText("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                                       record.getFullPathName() + ".part\"\nmv \"" + record.getFullPathName() +
                                       ".part\" \"" + record.getFullPathName() + "\"\n",
                                       false, false, "\n"));
    ASSERT_TRUE(script.setExecutePermission(true));
    // Replaces the launcher from SetUp(). It captures locals by reference, which holds because
    // TearDown() removes it before another test can open an address.
    UrlOpener::setLauncher([&](const juce::StringArray& arguments) {
        auto replaced = arguments;
        // Just the program is exchanged; the address goes to startProgram() exactly as
        // openInBrowser() passed it.
        replaced.set(0, script.getFullPathName());
        return UrlOpener::startProgram(replaced);
    });

    // Through a shell each part would create the witness: ${IFS} is a space there.
    const juce::String address = "http://torval.example/?q=$(touch${IFS}" + witness.getFullPathName() +
                                 ")&r=`touch${IFS}" + witness.getFullPathName() + "`";
    // An address with a space would be refused before the launcher, and the test would prove
    // nothing about it.
    ASSERT_FALSE(address.containsChar(' '));
    ASSERT_TRUE(UrlOpener::openInBrowser(address));

    // The script runs as a process of its own, so its result is polled every 20 ms, for 10 seconds
    // at most.
    for (int waited = 0; !record.existsAsFile() && waited < 10000; waited += 20)
        juce::Thread::sleep(20);
    ASSERT_TRUE(record.existsAsFile());
    // The script prints one line per argument, so equality also proves that a single argument
    // arrived.
    EXPECT_EQ(record.loadFileAsString(), address + "\n");
    // A shell would have run the substitutions before starting the script, so by now the witness
    // would be there.
    EXPECT_FALSE(witness.exists());
    folder.deleteRecursively();
}

} // namespace
