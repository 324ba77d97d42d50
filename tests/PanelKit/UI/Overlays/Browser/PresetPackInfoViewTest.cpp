// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Overlays/Browser/PresetPackInfoView.h"

#include "PanelKit/UI/UrlOpener.h"
#include "support/GuiTestSupport.h"
#include "tests/PanelKit/UI/Overlays/Browser/BrowserTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using juce::Rectangle;

// A pack of two presets with a picture, a description and a web page.
struct DescribedPack
{
    // The presets are built last because each one is given the address of the pack, whose fields
    // are filled in first.
    DescribedPack()
    {
        pack.packInfo.packName = "DRIFT ESSENTIALS";
        pack.packInfo.packDescription = "Slow-downs and stops for every tempo.";
        pack.packInfo.webURL = juce::URL("https://example.com/packs/drift");
        pack.image = juce::Image(juce::Image::RGB, 16, 16, true);
        // The temporary Graphics draws into the image's shared pixel data and is gone at the end
        // of the statement, so the orange fill is complete before a view reads it.
        juce::Graphics(pack.image).fillAll(juce::Colours::orange);
        presets.emplace_back(new Preset(0, "ONE", &pack, {}, {}));
        presets.emplace_back(new Preset(1, "TWO", &pack, {}, {}));
    }
    PresetDirectory pack{PackInfo::pack, "DRIFT ESSENTIALS"};
    // Declared after the pack, so the presets are destroyed first, while the pack they were given
    // still exists.
    std::vector<std::unique_ptr<Preset>> presets;
};

class PresetPackInfoViewTest : public ::testing::Test
{
protected:
    void SetUp() override { view.setBounds(4, 4, 291, 289); }
    // The launcher is static and would outlive the test. One test installs a lambda that refers to
    // a local array, so it is replaced here, which also happens when an assertion has failed.
    void TearDown() override { UrlOpener::setLauncher({}); }

    // Declared before the view, so the scheme is in force while the view is built and until it is
    // gone.
    const ScopedSizeScheme sizes{330.0f};
    PresetPackInfoView view;
};

TEST_F(PresetPackInfoViewTest, LayoutInTheBrowsersLeftThird)
{
    EXPECT_EQ(view.getImage().getBounds(), Rectangle<int>(17, 17, 81, 81));
    // The button lies flush in the image's bottom right corner: 83 + 15 = 98, which is also 17 +
    // 81. The name starts 4 pixels further right, at 102.
    EXPECT_EQ(view.getWebButton().getBounds(), Rectangle<int>(83, 83, 15, 15));
    EXPECT_EQ(view.getNameLabel().getBounds(), Rectangle<int>(102, 14, 172, 88));
    EXPECT_EQ(view.getStatusBar().getBounds(), Rectangle<int>(14, 243, 261, 27));
}

TEST_F(PresetPackInfoViewTest, ShowsTheSelectedPresetsPack)
{
    DescribedPack described;
    view.fillPackInfo(&described.pack);
    EXPECT_TRUE(view.getImage().isVisible());
    EXPECT_EQ(view.getNameLabel().getText(), "DRIFT ESSENTIALS");
    EXPECT_EQ(view.getPresetCountLabel().getText(), "2 presets");
    EXPECT_EQ(view.getDescriptionLabel().getText(), "Slow-downs and stops for every tempo.");
    EXPECT_TRUE(view.getWebButton().isVisible());
    EXPECT_FALSE(view.getStatusBar().isVisible());

    // One preset still takes the plural; none leaves the line empty; no picture, no image.
    described.presets.pop_back();
    // The view is filled again after each change to the pack; the count then follows the Preset
    // objects still alive.
    view.fillPackInfo(&described.pack);
    EXPECT_EQ(view.getPresetCountLabel().getText(), "1 presets");
    described.presets.clear();
    described.pack.image = {};
    view.fillPackInfo(&described.pack);
    EXPECT_EQ(view.getPresetCountLabel().getText(), "");
    EXPECT_FALSE(view.getImage().isVisible());

    view.fillPackInfo(nullptr);
    // With no pack set, updating the status bar must still be possible, as a periodic update may
    // come at such a moment.
    view.updateStatusBar();
    EXPECT_EQ(view.getNameLabel().getText(), "");
    EXPECT_FALSE(view.getWebButton().isVisible());
}

TEST_F(PresetPackInfoViewTest, TheWebButtonOpensThePacksAddressThroughTheUrlOpener)
{
    juce::StringArray started;
    UrlOpener::setLauncher([&started](const juce::StringArray& arguments) {
        started = arguments;
        return true;
    });
    DescribedPack described;
    view.fillPackInfo(&described.pack);
    view.getWebButton().triggerClick();
    // triggerClick only posts a message, so the launcher has not run until the messages are
    // pumped.
    pumpMessages();
    EXPECT_EQ(started, juce::StringArray({"xdg-open", "https://example.com/packs/drift"}));

    // An address that would run commands in a shell is not opened at all.
    started.clear();
    described.pack.packInfo.webURL = juce::URL("https://example.com/$(touch pwned)");
    view.fillPackInfo(&described.pack);
    view.getWebButton().triggerClick();
    pumpMessages();
    EXPECT_TRUE(started.isEmpty());
}

TEST_F(PresetPackInfoViewTest, TheStatusBarFollowsARunningDownload)
{
    DescribedPack described;
    described.pack.packInfo.packageURL = juce::URL("https://example.com/packs/drift.zip");
    view.fillPackInfo(&described.pack);
    view.updateStatusBar();
    EXPECT_FALSE(view.getStatusBar().isVisible()) << "nothing downloaded yet";

    // 0.426 is 42.6 percent and must show as 43; cutting off the fraction would give 42.
    described.pack.downloadProgressChanged(0.426f);
    view.updateStatusBar();
    EXPECT_TRUE(view.getStatusBar().isVisible());
    EXPECT_EQ(view.getStatusBar().getText(), "DOWNLOADING ... 43%");

    // Written straight into the field to reach the display unchanged. Converting NaN to an integer
    // is undefined in C++, so the text has to settle on 0 before any such conversion.
    described.pack.packInfo.downloadProgress = std::numeric_limits<float>::quiet_NaN();
    view.updateStatusBar();
    EXPECT_EQ(view.getStatusBar().getText(), "DOWNLOADING ... 0%");

    // The state decides here, not the progress: at 1.0 the bar is hidden because the pack is
    // unpacked.
    described.pack.packInfo.state = PackInfo::stateUnpacked;
    described.pack.packInfo.downloadProgress = 1.0f;
    view.updateStatusBar();
    EXPECT_FALSE(view.getStatusBar().isVisible()) << "unpacked";
}
} // namespace
