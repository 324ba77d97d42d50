// SPDX-License-Identifier: GPL-3.0-or-later
// Preset names through the built bundle: a project whose preset the store no longer lists keeps
// its name, factory names can't be taken by user presets, and what a presets folder may hold
// besides presets neither hangs nor garbles the plug-in's start.
#include "HostedPlugin.h"
#include "PluginState.h"
#include "support/PresetFolderTraps.h"
#include "tests/PanelKit/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace
{
// The host state of `instance` with its preset name replaced, as a project saved with a preset
// that has since gone (renamed, deleted, or made on another machine) holds it.
juce::MemoryBlock hostStateNaming(juce::AudioProcessor& instance, const juce::String& presetName)
{
    auto state = pluginStateOf(instance);
    // Without a readable state there is nothing to rename, and the caller gets an empty block.
    if (state == nullptr)
        return {};
    state->setAttribute("PresetName", presetName);
    // Marked as unmodified on purpose: when the test later reads "1", the plug-in must have set it
    // while restoring.
    state->setAttribute("HasPresetBeenModified", "0");
    juce::MemoryBlock component;
    // copyXmlToBinary writes the header that getXmlFromBinary looks for, so plain XML text would
    // not do here. Only the plug-in's own block is put back, without the wrapper's part that
    // normally follows it.
    juce::AudioProcessor::copyXmlToBinary(*state, component);
    return hostStateWithComponentState(component);
}

void restore(HostedPlugin& plugin, const juce::MemoryBlock& hostState)
{
    plugin.loaded.instance->setStateInformation(hostState.getData(), (int)hostState.getSize());
}

juce::String savedAttribute(HostedPlugin& plugin, const char* name)
{
    // The state is asked for anew on each call, so this reads what a save at that moment would
    // write. A missing state or attribute both come back as an empty string.
    const auto state = pluginStateOf(*plugin.loaded.instance);
    return state != nullptr ? state->getStringAttribute(name) : juce::String();
}
} // namespace

TEST(PresetNamesThroughTheBundle, AProjectWhosePresetIsNotListedKeepsItsNameShownModifiedAndWritesItBack)
{
    HostedPlugin original;
    ASSERT_TRUE(original.ready());
    ASSERT_EQ(original.commands->loadPreset("Tape Stop Short").outcome, HostedCommands::Outcome::loaded);
    // Taken from the loaded preset before the state is renamed, so the reopened instances are
    // compared with that preset's value under a name that doesn't belong to it.
    const auto values = HostedParameters::textOf(original["TriggerDuration"]);
    const auto project = hostStateNaming(*original.loaded.instance, "LOST SOUND");

    HostedPlugin reopened;
    ASSERT_TRUE(reopened.ready());
    restore(reopened, project);
    // The asterisk belongs to the shown name only. The saved attribute stays "LOST SOUND",
    // otherwise each reopening could add another one.
    EXPECT_EQ(reopened.commands->shownPresetName(), "*LOST SOUND");
    EXPECT_EQ(HostedParameters::textOf(reopened["TriggerDuration"]), values) << "the values are restored";
    EXPECT_EQ(savedAttribute(reopened, "PresetName"), "LOST SOUND") << "the next save writes the name back";
    EXPECT_EQ(savedAttribute(reopened, "HasPresetBeenModified"), "1");

    // Saved and reopened once more: still the same name and values.
    HostedPlugin again;
    ASSERT_TRUE(again.ready());
    // This time the state is the one the reopened plug-in saved itself, with the modified flag
    // already at "1", not one assembled by hostStateNaming.
    restore(again, hostStateOf(*reopened.loaded.instance));
    EXPECT_EQ(again.commands->shownPresetName(), "*LOST SOUND");
    EXPECT_EQ(HostedParameters::textOf(again["TriggerDuration"]), values);

    // Choosing a preset ends it, the default preset included.
    ASSERT_EQ(again.commands->loadPreset("Default").outcome, HostedCommands::Outcome::loaded);
    EXPECT_EQ(again.commands->shownPresetName(), "DEFAULT");
    EXPECT_EQ(savedAttribute(again, "PresetName"), "DEFAULT");
}

// The counterpart of the test above: a name the store does list comes back without an asterisk.
TEST(PresetNamesThroughTheBundle, AListedNameIsRestoredAsThatPreset)
{
    HostedPlugin original;
    ASSERT_TRUE(original.ready());
    ASSERT_EQ(original.commands->loadPreset("Black Hole").outcome, HostedCommands::Outcome::loaded);

    HostedPlugin reopened;
    ASSERT_TRUE(reopened.ready());
    restore(reopened, hostStateOf(*original.loaded.instance));
    EXPECT_EQ(reopened.commands->shownPresetName(), "BLACK HOLE");
}

TEST(PresetNamesThroughTheBundle, SavingUnderAFactoryPresetsNameIsRefusedWithItsReason)
{
    // Declared before the plug-in, so the temporary home is in place when the plug-in starts and
    // is still there when it is destroyed.
    ScopedTemporaryHome home;
    ASSERT_TRUE(home.isReady());
    HostedPlugin plugin;
    ASSERT_TRUE(plugin.ready());

    // Typed in lower case and refused in upper case, so the clash is found regardless of case.
    const auto refused = plugin.commands->savePreset("black hole");
    EXPECT_FALSE(refused.saved);
    EXPECT_EQ(refused.reason, "\"BLACK HOLE\" is the name of a factory preset.");
    const auto reserved = plugin.commands->savePreset("Default");
    EXPECT_FALSE(reserved.saved);
    EXPECT_EQ(reserved.reason, "\"DEFAULT\" is the name of the default preset.");

    // Only the whole name counts: one that merely begins with a factory name is accepted. The list
    // then holds the default, 72 factory presets and this one, 74 in all.
    const auto saved = plugin.commands->savePreset("Black Hole Two");
    EXPECT_TRUE(saved.saved) << saved.reason;
    EXPECT_EQ(saved.reason, "");
    EXPECT_EQ(plugin.commands->presetNames().size(), 1 + 72 + 1);
    // indexOf gives -1 for a missing name and 0 is the default's place, so above 0 means listed
    // and not first.
    EXPECT_EQ(plugin.commands->presetNames().indexOf("BLACK HOLE TWO") > 0, true);
}

TEST(PresetNamesThroughTheBundle, APipeAFolderAHugeFileAndANonUtf8NameInThePresetsFolderNeitherHangNorShow)
{
    ScopedTemporaryHome home;
    ASSERT_TRUE(home.isReady());
    const auto folder = home.get().getChildFile("Documents/TORVAL/TORVAL Drift Engine/Presets");
    ASSERT_TRUE(folder.createDirectory().wasOk());
    // The one real preset among the traps sets a value other than the default "3", so the last
    // check can tell that it was loaded.
    const juce::String good = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                              "  <key>SlowDownFactor</key>\n  <real>5</real>\n</dict>\n</plist>\n";
    testsupport::fillWithTraps(folder, good);
    // A fatal assertion inside the helper only leaves the helper, so the test has to stop itself.
    if (HasFatalFailure())
        return;

    // A plug-in that opened the pipe would wait for a writer forever: after 30 s one comes.
    std::mutex mutex;
    std::condition_variable loaded;
    bool done = false;
    std::atomic<bool> released { false };
    // The predicate covers a notification sent before the wait begins as well as spurious
    // wake-ups. The thread borrows these locals by reference and must be joined before they go.
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (!loaded.wait_for(lock, std::chrono::seconds(30), [&done] { return done; }))
        {
            released = true;
            testsupport::releasePipeTrap(folder);
        }
    });
    {
        // Construction is the step being timed: it would block this thread on the pipe, and only
        // the watchdog could free it.
        HostedPlugin plugin;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            done = true;
        }
        loaded.notify_one();
        // Joined before the next fatal assertion, because returning with a thread still joinable
        // would terminate the whole test program. It also means released has its final value when
        // it is read.
        watchdog.join();
        EXPECT_FALSE(released) << "the plug-in's start waited on the pipe";
        ASSERT_TRUE(plugin.ready());

        const auto names = plugin.commands->presetNames();
        EXPECT_EQ(names.size(), 1 + 72 + 1);
        EXPECT_TRUE(names.contains("GOOD"));
        // Undecodable bytes may arrive either as invalid UTF-8 or already replaced by U+FFFD, so
        // both are ruled out.
        for (const auto& name : names)
            EXPECT_TRUE(juce::CharPointer_UTF8::isValidString(name.toRawUTF8(), (int)name.getNumBytesAsUTF8())
                        && !name.containsChar(0xfffd)) << name;
        ASSERT_EQ(plugin.commands->loadPreset("Good").outcome, HostedCommands::Outcome::loaded);
        EXPECT_EQ(HostedParameters::textOf(plugin["SlowDownFactor"]), "5");
    }
}
