// SPDX-License-Identifier: GPL-3.0-or-later
// The browser over a real store while the store's category scan still runs on its own thread:
// selecting presets reads their categories and the stars change favourite flags, both shared
// with the scan. Also built under ThreadSanitizer (tests/sanitizers), where any race fails it.
#include "PanelKit/UI/Overlays/Browser/PresetBrowser.h"

#include "PanelKit/Preset/PresetManager.h"
#include "tests/PanelKit/Preset/PresetStoreTestSupport.h"
#include "tests/PanelKit/Preset/PresetTestSupport.h"
#include "tests/PanelKit/ScopedEnvironment.h"

#include <gtest/gtest.h>

namespace
{
// Enough presets that the scan (4 ms per preset) is still running while the test works.
constexpr int userPresetCount = 120;

TEST(PresetBrowserConcurrency, SelectingPresetsAndTogglingStarsWhileTheCategoryScanRuns)
{
    ScopedTemporaryHome home;
    ASSERT_TRUE(home.isReady());
    for (int i = 0; i < userPresetCount; ++i)
        ASSERT_TRUE(writePresetFile(
            userPresetsFolder().getChildFile("Preset " + juce::String(i).paddedLeft('0', 3) + ".tsprs"),
            {"cat" + juce::String(i % 3)}));

    TestParameterList list;
    juce::String favourites;
    FakeStoreDelegate storeDelegate{list, favourites};
    storeDelegate.tree = makeDefaultState(list);
    PresetManager store("tsprs", PresetManager::PresetsBinData{}, "Default", nullptr);
    storeDelegate.attach(store);
    store.init(&storeDelegate, nullptr, makeDefaultState(list));

    PresetBrowser browser({"cat0", "cat1", "cat2"}, false);
    browser.setPresetLock(&store.getLock());
    browser.setBounds(0, 0, 1000, 298);
    browser.setDirectories(store.getDirectories());
    browser.setPresets(store.getPresets());
    ASSERT_FALSE(store.isCategoryScanFinished()) << "the scan should still be running";

    auto& rows = browser.getPresetModel();
    int toggled = 0;
    for (auto* preset : store.getPresets())
    {
        browser.setSelectedPreset(preset);
        // The row of the preset, as the list box builds it, and a click on its star.
        std::unique_ptr<juce::Component> row(rows.refreshComponentForRow(rows.getIndexOfElement(preset), true, nullptr));
        auto& star = static_cast<BrowserListBoxItem&>(*row).getButton();
        star.setToggleState(!star.getToggleState(), juce::dontSendNotification);
        static_cast<BrowserListBoxItem&>(*row).updateToggleState(preset, &star);
        ++toggled;
    }
    EXPECT_EQ(toggled, userPresetCount + 1) << "the user presets and the default preset";
}
} // namespace
