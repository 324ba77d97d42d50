// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/PluginHeader.h"

#include "PanelKit/Binaries/FontData.h"
#include "PanelKit/LookAndFeel/ScopedSizeScheme.h"
#include "PanelKit/Preset/PresetManager.h"
#include "PanelKit/UI/UrlOpener.h"
#include "PanelKit/UI/WebPages.h"
#include "support/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

// Puts a PluginHeader through its getters, direct handler calls and simulated clicks, and checks
// its layout, its visible state and what it passes on. The fixture ties the header to an empty
// preset store, to this recording delegate and to a launcher that notes addresses, so a click ends
// as a string in `calls` or as an address in `opened`. Most tests compare such a list as a whole,
// which makes order and surplus calls count. Clicks go through testsupport::OnScreen, while a new
// version or help address shows after updateUI().
struct DelegateRecorder : PluginHeaderDelegate
{
    void onPresetDirectorySelected(PresetDirectory*) override { calls.add("directory"); }
    void onPresetSelected(Preset*) override { calls.add("preset"); }
    bool savePreset(Preset*) override
    {
        calls.add("save");
        return true;
    }
    bool savePresetAs(juce::String name, std::vector<juce::String>) override
    {
        // Recorded before the result is returned, so a refused save leaves an entry as well.
        calls.add("saveAs " + name);
        return saveAsSucceeds;
    }
    bool deletePreset(Preset*) override
    {
        calls.add("delete");
        return true;
    }
    void onSelectedCategoriesChanged(std::vector<juce::String>) override { calls.add("categories"); }
    void onSearchStringChanged(juce::String text) override { calls.add("search " + text); }
    void onPresetFav(Preset*) override { calls.add("fav"); }
    void onRandomize() override { calls.add("randomize"); }
    void onUndo() override { calls.add("undo"); }
    void onRedo() override { calls.add("redo"); }
    void onPresetBrowserOpened() override { calls.add("browserOpened"); }

    juce::StringArray calls;
    // Set to false to play a delegate that refuses savePresetAs.
    bool saveAsSucceeds = true;
};

// A header of the effect's first size (1000 × 32 in a 1000 × 330 window) over an empty store,
// with a launcher that records the addresses instead of starting a browser.
class PluginHeaderTest : public ::testing::Test
{
protected:
    PluginHeaderTest()
    {
        // The launcher is static state of UrlOpener and this one captures `this`, so it must not
        // outlive the fixture.
        UrlOpener::setLauncher([this](const juce::StringArray& arguments) {
            // Argument 0 is the program to start; the address follows it as argument 1.
            opened.add(arguments[1]);
            return true;
        });
        header.setPresetManager(&store);
        header.setDelegate(&delegate);
        header.setBounds(0, 0, 1000, 32);
    }
    // An empty function drops the lambda, which would otherwise point at a destroyed fixture when
    // a later test opens an address.
    ~PluginHeaderTest() override { UrlOpener::setLauncher({}); }

    // getBounds() is relative to the parent, so the conversion starts from the parent and not from
    // the component itself. For the previous arrow, (0, 5, 15, 15) in a bar at (375, 3) becomes
    // (375, 8, 15, 15) in the header, with its centre at (382, 15).
    static juce::Point<float> centreOf(const juce::Component& component, const juce::Component& within)
    {
        return within.getLocalArea(component.getParentComponent(), component.getBounds()).getCentre().toFloat();
    }

    // Members are built in this order and destroyed in reverse. The size scheme is therefore in
    // force while the header is built, and the header goes first, while the store and the delegate
    // it was given still exist.
    ScopedSizeScheme scheme{330.0f};
    PresetManager store;
    DelegateRecorder delegate;
    juce::StringArray opened;
    PluginHeader header{nullptr, {}, {}, {}, false, "DRIFTCODE"};
};

TEST_F(PluginHeaderTest, LaysOutTheBarAtTheFirstSize)
{
    EXPECT_EQ(header.getLogoButton().getBounds(), juce::Rectangle<int>(4, 3, 26, 26));
    EXPECT_EQ(header.getNameButton().getBounds(), juce::Rectangle<int>(34, 3, 336, 26));
    // The notice has the same rectangle as the name button, so once visible it takes the name's
    // place and its clicks.
    EXPECT_EQ(header.getUpdateNotice().getBounds(), juce::Rectangle<int>(34, 3, 336, 26));
    EXPECT_EQ(header.getPresetBar().getBounds(), juce::Rectangle<int>(375, 3, 249, 26));
    // Inside the bar, centred in its height: not pushed down by the bar's own top.
    EXPECT_EQ(header.getPreviousArrow().getBounds(), juce::Rectangle<int>(0, 5, 15, 15));
    // 234 + 15 = 249, so the arrow ends flush with the right edge of the bar.
    EXPECT_EQ(header.getNextArrow().getBounds(), juce::Rectangle<int>(234, 5, 15, 15));
    EXPECT_EQ(header.getPresetNameButton().getBounds(), juce::Rectangle<int>(17, 0, 213, 26));
    EXPECT_EQ(header.getRandomizeButton().getBounds(), juce::Rectangle<int>(639, 3, 26, 26));
    EXPECT_EQ(header.getUndoButton().getBounds(), juce::Rectangle<int>(680, 3, 26, 26));
    // 680 + 26 = 706: redo starts where undo ends, without a gap.
    EXPECT_EQ(header.getRedoButton().getBounds(), juce::Rectangle<int>(706, 3, 26, 26));
    EXPECT_EQ(header.getHelpButton().getBounds(), juce::Rectangle<int>(945, 9, 13, 13));
    // 971 + 26 = 997, which leaves three pixels to the right edge of the 1000 pixel header.
    EXPECT_EQ(header.getMakerLogoButton().getBounds(), juce::Rectangle<int>(971, 3, 26, 26));
}

TEST_F(PluginHeaderTest, StartsWithHelpAndNoticeHiddenAndUndoRedoDisabled)
{
    EXPECT_FALSE(header.getHelpButton().isVisible());
    EXPECT_FALSE(header.getUpdateNotice().isVisible());
    EXPECT_FALSE(header.getUndoButton().isEnabled());
    EXPECT_FALSE(header.getRedoButton().isEnabled());
    EXPECT_EQ(header.getPreviousArrow().getName(), "previous");
    EXPECT_EQ(header.getNextArrow().getName(), "next");
    EXPECT_EQ(header.getHelpButton().getName(), "Help");
    // These two act on the buttons at once; no updateUI() is needed in between.
    header.canUndo(true);
    header.canRedo(true);
    EXPECT_TRUE(header.getUndoButton().isEnabled());
    EXPECT_TRUE(header.getRedoButton().isEnabled());
}

TEST_F(PluginHeaderTest, ADesignLogoGoesOnTheAppButton)
{
    const auto logo = juce::parseXML(juce::String::fromUTF8(FontData::TORVAL_svg));
    // parseXML returns null for text it can't parse; stopping here keeps that from passing as a
    // header without a logo.
    ASSERT_NE(logo, nullptr);
    // The header receives a raw pointer to the XML. `logo` is declared first and so lives longer
    // than the header.
    PluginHeader withLogo(logo.get(), {}, {}, {}, false, "DRIFTCODE");
    EXPECT_EQ(withLogo.getLogoButton().getName(), "APP");
    EXPECT_TRUE(withLogo.getLogoButton().isVisible());
}

TEST_F(PluginHeaderTest, ShowsDefaultWithoutAPresetAndAStarWhileModified)
{
    EXPECT_EQ(header.getPresetNameButton().getButtonText(), "DEFAULT");
    header.setPresetName("LOUD");
    EXPECT_EQ(header.getPresetNameButton().getButtonText(), "LOUD");
    // Setting the flag doesn't touch the button; the star appears when checkPresetName() compares
    // the name with the store's state.
    store.presetModified = true;
    header.checkPresetName("LOUD");
    EXPECT_EQ(header.getPresetNameButton().getButtonText(), "*LOUD");
    // The star belongs to the button text alone. The name used for saving stays without it.
    EXPECT_EQ(header.getPresetName(), "LOUD");
}

TEST_F(PluginHeaderTest, TheUpdateNoticeShowsForANewerVersionAndStays)
{
    // The built-in version has to lie from 1.3.3 up to, but not including, 1.3.10 for this test to
    // hold. 1.3.10 counts as newer because 10 is compared with the patch as a number; as text it
    // would sort before 1.3.3.
    header.setLatestVersion("1.3.3");
    header.updateUI();
    EXPECT_FALSE(header.getUpdateNotice().isVisible());
    header.setLatestVersion("1.3.10");
    header.updateUI();
    EXPECT_TRUE(header.getUpdateNotice().isVisible());
    // An older answer arriving later doesn't take the notice back.
    header.setLatestVersion("1.0");
    header.updateUI();
    EXPECT_TRUE(header.getUpdateNotice().isVisible());
}

TEST_F(PluginHeaderTest, AHelpAddressShowsTheHelpButtonOnTheNextTickAndItStays)
{
    header.updateUI();
    EXPECT_FALSE(header.getHelpButton().isVisible());
    header.setHelpAddress("https://help.example/drift");
    header.updateUI();
    EXPECT_TRUE(header.getHelpButton().isVisible());
    // Clearing the address leaves the button visible: the tick shows it but doesn't hide it again.
    header.setHelpAddress({});
    header.updateUI();
    EXPECT_TRUE(header.getHelpButton().isVisible());
}

TEST_F(PluginHeaderTest, LogoNoticeAndHelpOpenTheirAddressesThroughTheUrlOpener)
{
    header.setHelpAddress("https://help.example/drift");
    header.setLatestVersion("2.0.0");
    // The tick has to come before the clicks, since the notice and the help button start hidden
    // and a hidden component receives no mouse events.
    header.updateUI();
    testsupport::OnScreen screen(header);
    screen.click(centreOf(header.getMakerLogoButton(), header));
    screen.click(centreOf(header.getUpdateNotice(), header));
    screen.click(centreOf(header.getHelpButton(), header));
    // The entries stand in the order of the clicks. The help address is passed on unchanged, while
    // the update page is built from the product code given to the header's constructor.
    const juce::StringArray expected{WebPages::makerAddress, WebPages::updatePageAddress("DRIFTCODE"),
                                     juce::String("https://help.example/drift")};
    EXPECT_EQ(opened, expected);
}

TEST_F(PluginHeaderTest, AnUnsafeHelpAddressOpensNothing)
{
    header.setHelpAddress("https://help.example/$(touch /tmp/x)");
    header.updateUI();
    // Called directly, so no window is needed. The address contains a space, which UrlOpener
    // refuses before it reaches the launcher.
    header.getHelpButton().onClick();
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(PluginHeaderTest, ThePresetButtonReportsOnlyWhenItClosesTheBrowser)
{
    testsupport::OnScreen screen(header);
    auto& browser = header.getPresetBrowser();
    screen.click(centreOf(header.getPresetNameButton(), header));
    EXPECT_TRUE(browser.isVisible());
    // Opening the browser is silent; the delegate hears of it on the second click, which hides the
    // browser again.
    EXPECT_TRUE(delegate.calls.isEmpty());
    screen.click(centreOf(header.getPresetNameButton(), header));
    EXPECT_FALSE(browser.isVisible());
    EXPECT_EQ(delegate.calls, juce::StringArray({"browserOpened"}));
}

TEST_F(PluginHeaderTest, TheLogoAndTheNameToggleTheAboutBox)
{
    testsupport::OnScreen screen(header);
    auto& about = header.getOverlaysManager().getAbout();
    screen.click(centreOf(header.getLogoButton(), header));
    EXPECT_TRUE(about.isVisible());
    // Both buttons switch the same box, so the name closes what the logo opened.
    screen.click(centreOf(header.getNameButton(), header));
    EXPECT_FALSE(about.isVisible());
}

TEST_F(PluginHeaderTest, RandomizeUndoAndRedoReachTheDelegate)
{
    // Undo and redo start disabled, and a disabled button would ignore the click.
    header.canUndo(true);
    header.canRedo(true);
    testsupport::OnScreen screen(header);
    for (auto* button : {&header.getRandomizeButton(), &header.getUndoButton(), &header.getRedoButton()})
        screen.click(centreOf(*button, header));
    EXPECT_EQ(delegate.calls, juce::StringArray({"randomize", "undo", "redo"}));
}

TEST_F(PluginHeaderTest, ArrowsCopeWithAnEmptyListAndNoSelectedPreset)
{
    testsupport::OnScreen screen(header);
    screen.click(centreOf(header.getNextArrow(), header));
    screen.click(centreOf(header.getPreviousArrow(), header));
    EXPECT_TRUE(delegate.calls.isEmpty());
}

TEST_F(PluginHeaderTest, SaveWithoutACurrentPresetSavesUnderTheHeadersName)
{
    header.setPresetName("MY SOUND");
    // With no current preset there is nothing to overwrite, so the save turns into savePresetAs
    // with the header's name: the entry reads "saveAs MY SOUND" and not "save".
    EXPECT_TRUE(header.onSavePreset());
    delegate.saveAsSucceeds = false;
    EXPECT_FALSE(header.onSavePresetAs("OTHER", {}));
    EXPECT_EQ(delegate.calls, juce::StringArray({"saveAs MY SOUND", "saveAs OTHER"}));
    // The header takes over the new name even though the delegate refused the save.
    EXPECT_EQ(header.getPresetName(), "OTHER");
}

TEST_F(PluginHeaderTest, DeleteWithoutASelectedUserPresetDeletesNothing)
{
    // The refusal comes from the header itself; the delegate isn't asked.
    EXPECT_FALSE(header.onDeletePreset());
    EXPECT_TRUE(delegate.calls.isEmpty());
}

TEST_F(PluginHeaderTest, WithoutADelegateClicksDoNothing)
{
    // Undoes what the fixture's constructor set. The handlers must then check for null, and both
    // saves report false because nobody carried them out.
    header.setDelegate(nullptr);
    header.onRandomizeClick();
    header.onUndoClick();
    header.onRedoClick();
    EXPECT_FALSE(header.onSavePreset());
    EXPECT_FALSE(header.onSavePresetAs("NAME", {}));
    EXPECT_TRUE(delegate.calls.isEmpty());
}

TEST(PluginHeaderImageTest, DrawsThePathInWhiteOnATransparentSquare)
{
    juce::Path line;
    line.startNewSubPath(10.0f, 50.0f);
    line.lineTo(90.0f, 50.0f);
    // The path is given in image pixels and the second argument is the side of the square, hence
    // 100 × 100.
    const auto image = PluginHeader::drawImage(line, 100.0f, 1.5f);
    ASSERT_EQ(image.getWidth(), 100);
    ASSERT_EQ(image.getHeight(), 100);
    EXPECT_EQ(image.getPixelAt(50, 50), juce::Colours::white);
    EXPECT_EQ(image.getPixelAt(50, 10).getAlpha(), 0);
    // Stroke width 100 / 30 × 1.5 = 5: two pixels above and below the line are still painted.
    EXPECT_GT(image.getPixelAt(50, 48).getAlpha(), 0);
    // The stroke covers y from 47.5 to 52.5, so row 54 lies outside it, while row 50 is fully
    // covered and can be compared with pure white.
    EXPECT_EQ(image.getPixelAt(50, 54).getAlpha(), 0);
}

} // namespace
