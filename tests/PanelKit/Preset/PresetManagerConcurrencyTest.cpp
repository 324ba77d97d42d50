// SPDX-License-Identifier: GPL-3.0-or-later
// The category scan runs on its own thread while the message thread saves, deletes, re-sorts,
// filters and marks favourites, and the store may be destroyed while the scan still runs. These
// tests are also built under ThreadSanitizer (tests/sanitizers), where any race fails them.
#include "PanelKit/Preset/PresetManager.h"

#include "PanelKit/Preset/Preset.h"
#include "PanelKit/Preset/PresetDirectory.h"
#include "tests/PanelKit/Preset/PresetStoreTestSupport.h"
#include "tests/PanelKit/Preset/PresetTestSupport.h"
#include "tests/PanelKit/ScopedEnvironment.h"

#include <gtest/gtest.h>

namespace
{
// Enough presets that the scan (4 ms per preset) is still running while the tests work.
constexpr int userPresetCount = 120;

class PresetManagerConcurrencyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isReady());
        // Writes "Preset 000" to "Preset 119" with five categories in turn. For example, i = 107
        // gives "Preset 107", category cat2 (107 % 5) and a gain of 7 (107 % 100). The padding
        // makes sorting by name match the numbers.
        for (int i = 0; i < userPresetCount; ++i)
            ASSERT_TRUE(writePresetFile(userPresetsFolder().getChildFile("Preset " + juce::String(i).paddedLeft('0', 3) + ".tsprs"),
                                        { "cat" + juce::String(i % 5) }, { { "Gain", (float)(i % 100) } }));
    }

    // Gives a store without factory presets, so the user folder is what it has to scan. The
    // delegate gets its tree and is attached before init, which may already call it. The caller's
    // delegate must outlive the returned store.
    std::unique_ptr<PresetManager> makeStore(FakeStoreDelegate& delegate)
    {
        delegate.tree = makeDefaultState(list);
        auto store = std::make_unique<PresetManager>("tsprs", PresetManager::PresetsBinData {}, "Default", nullptr);
        delegate.attach(*store);
        store->init(&delegate, nullptr, makeDefaultState(list));
        return store;
    }

    ScopedTemporaryHome home;
    TestParameterList list;
    juce::String favourites;
};
} // namespace

// Each round makes the message thread do everything that touches the preset list while the scan
// reads files and fills in categories.
TEST_F(PresetManagerConcurrencyTest, SavingDeletingSortingAndFilteringWhileTheScanRuns)
{
    FakeStoreDelegate delegate { list, favourites };
    auto store = makeStore(delegate);
    // If the scan were already over, the rest would pass without testing any overlap, so this ends
    // the test instead.
    ASSERT_FALSE(store->isCategoryScanFinished()) << "the scan should still be running";

    constexpr int rounds = 24;
    for (int round = 0; round < rounds; ++round)
    {
        const juce::String name = "Extra " + juce::String(round);
        ASSERT_TRUE(store->savePresetAs(name, { "extra" }));
        // Presets are listed under upper-case names, whatever the case used for saving.
        store->setFavorite(presetNamed(*store, name.toUpperCase()), true);

        store->setSelectedCategories({ "cat1", "extra" });
        for (auto* preset : store->filterPresets())
            ASSERT_NE(preset->name, "");
        store->setSelectedCategories({});

        store->needsResort = true;
        store->sortPresets();
        ASSERT_TRUE(store->setPreset("preset " + juce::String(round).paddedLeft('0', 3), true));

        // Odd rounds delete the preset of the round before: round 1 removes EXTRA 0 and keeps
        // EXTRA 1. After 24 rounds the 12 odd ones remain, which gives 120 + 12 = 132 presets and
        // 12 favourites.
        if (round % 2 == 1)
            ASSERT_TRUE(store->deletePreset(presetNamed(*store, "EXTRA " + juce::String(round - 1))));
    }

    EXPECT_EQ(store->getUserDirectory()->presetCount(), (unsigned)(userPresetCount + rounds / 2));
    // The text ends with a line break, which would count as one more, empty line if it were not
    // trimmed.
    EXPECT_EQ(juce::StringArray::fromLines(favourites.trimEnd()).size(), rounds / 2);
}

TEST_F(PresetManagerConcurrencyTest, DestroyingTheStoreWhileTheScanRunsStopsTheScan)
{
    for (int instance = 0; instance < 4; ++instance)
    {
        FakeStoreDelegate delegate { list, favourites };
        auto store = makeStore(delegate);
        store->filterPresets();
        ASSERT_FALSE(store->isCategoryScanFinished());
        // Destroyed explicitly while the delegate is still alive and the scan still has files to
        // read.
        store.reset();
    }
}

// Both stores save the same name in turn, then read the folder again while two scans go through
// it. The saves share one file, so 120 + 1 files are expected.
TEST_F(PresetManagerConcurrencyTest, TwoStoresScanAndSaveTheSameFolderAtOnce)
{
    FakeStoreDelegate firstDelegate { list, favourites };
    FakeStoreDelegate secondDelegate { list, favourites };
    auto first = makeStore(firstDelegate);
    auto second = makeStore(secondDelegate);

    for (int round = 0; round < 8; ++round)
    {
        ASSERT_TRUE(first->savePresetAs("Shared", { "one" }));
        ASSERT_TRUE(second->savePresetAs("Shared", { "two" }));
        second->retrieveUserPresets();
        first->retrieveUserPresets();
    }
    EXPECT_EQ(presetNamed(*first, "SHARED")->path, presetNamed(*second, "SHARED")->path);
    EXPECT_EQ(userPresetsFolder().getNumberOfChildFiles(juce::File::findFiles), userPresetCount + 1)
        << "no temporary file is left";
}
