// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Overlays/OverlaysManager.h"

#include "PanelKit/LookAndFeel/ScopedSizeScheme.h"
#include "PanelKit/LookAndFeel/Torval.h"
#include "PanelKit/UI/UrlOpener.h"
#include "PanelKit/UI/WebPages.h"
#include "support/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace
{

// Checks how one manager switches between the alert, the about box and the preset browser so that
// showing one hides the others. The tests drive it by enum value through toggle, show and
// displayAlert, then read the overlays' visibility, which is the state they share. Presses and
// layout are tested on the overlays directly, with bounds set by the test, since the manager does
// not place them here. The link test also swaps the static URL launcher and has to put an empty
// one back before it ends.
class OverlaysManagerTest : public ::testing::Test
{
protected:
    // toOverlay returns null for a value that names no overlay, so this may be called only with
    // About, Alert or Browser.
    bool visible(OverlaysManager::EOverlay overlay) const { return manager.toOverlay(overlay)->isVisible(); }

    // Declared before the manager, so the sizes are set when the overlays are built.
    ScopedSizeScheme scheme{330.0f};
    OverlaysManager manager{nullptr, nullptr, {}, false, {}};
};

TEST_F(OverlaysManagerTest, NamesItsThreeOverlaysAndNoOther)
{
    EXPECT_EQ(manager.toOverlay(OverlaysManager::About), &manager.getAbout());
    EXPECT_EQ(manager.toOverlay(OverlaysManager::Alert), &manager.getAlert());
    EXPECT_EQ(manager.toOverlay(OverlaysManager::Browser), &manager.getPresetBrowser());
    EXPECT_EQ(manager.toOverlay(static_cast<OverlaysManager::EOverlay>(7)), nullptr);
    EXPECT_EQ(manager.toOverlay(static_cast<OverlaysManager::EOverlay>(-1)), nullptr);
    // Compares the order as well as the contents, so a reordered list fails too.
    EXPECT_EQ(manager.getOverlays(),
              (std::vector<Overlay*>{&manager.getAlert(), &manager.getAbout(), &manager.getPresetBrowser()}));
}

TEST_F(OverlaysManagerTest, ToggleShowsThenHidesAndHidesTheOthers)
{
    // The result tells whether the overlay is visible after the call: true for the first toggle,
    // false for the second.
    EXPECT_TRUE(manager.toggle(OverlaysManager::About));
    EXPECT_TRUE(visible(OverlaysManager::About));
    EXPECT_FALSE(manager.toggle(OverlaysManager::About));
    EXPECT_FALSE(visible(OverlaysManager::About));

    manager.toggle(OverlaysManager::About);
    EXPECT_TRUE(manager.toggle(OverlaysManager::Browser));
    EXPECT_FALSE(visible(OverlaysManager::About));
    EXPECT_TRUE(visible(OverlaysManager::Browser));
}

TEST_F(OverlaysManagerTest, AValueThatNamesNoOverlayHidesThemAll)
{
    manager.show(OverlaysManager::Browser);
    // Hiding comes before the lookup has to succeed, so an unknown value still closes the open
    // browser, and false reports that nothing is shown.
    EXPECT_FALSE(manager.toggle(static_cast<OverlaysManager::EOverlay>(7)));
    for (auto* overlay : manager.getOverlays())
        EXPECT_FALSE(overlay->isVisible());

    manager.show(OverlaysManager::About);
    // 3 is the nearest value past the three overlays, where an off-by-one range check would show.
    manager.show(static_cast<OverlaysManager::EOverlay>(3));
    for (auto* overlay : manager.getOverlays())
        EXPECT_FALSE(overlay->isVisible());
}

TEST_F(OverlaysManagerTest, AnAlertHidesTheBrowserAndShowsItsMessage)
{
    manager.show(OverlaysManager::Browser);
    // Sets the message and shows the alert in one call; no separate show is needed.
    manager.displayAlert("Preset saved.");
    EXPECT_FALSE(visible(OverlaysManager::Browser));
    EXPECT_TRUE(visible(OverlaysManager::Alert));
    EXPECT_EQ(manager.getAlert().getLabel().getText(), "Preset saved.");
    manager.hideAll();
    EXPECT_FALSE(visible(OverlaysManager::Alert));
}

TEST_F(OverlaysManagerTest, AnyPressOnTheAlertHidesItAlsoOnItsText)
{
    auto& alert = manager.getAlert();
    alert.setBounds(0, 0, 1000, 298);
    testsupport::OnScreen screen(alert);
    // The centre lies on the text and (5, 5) near the corner. The label must not swallow the
    // press.
    for (const auto at : {alert.getLocalBounds().getCentre().toFloat(), juce::Point<float>(5.0f, 5.0f)})
    {
        // Setting a message also shows the alert, which brings it back after the previous pass has
        // hidden it.
        alert.setMessage("Hello");
        ASSERT_TRUE(alert.isVisible());
        screen.click(at);
        EXPECT_FALSE(alert.isVisible());
    }
}

TEST_F(OverlaysManagerTest, APressInsideTheAboutBoxLeavesItOpen)
{
    auto& about = manager.getAbout();
    about.setBounds(0, 0, 1000, 298);
    testsupport::OnScreen screen(about);
    screen.click({500.0f, 200.0f});
    EXPECT_TRUE(about.isVisible());
}

TEST_F(OverlaysManagerTest, TheAboutBoxShowsNameVersionAndLink)
{
    auto& about = manager.getAbout();
    // The offset of 32 must not appear in the child positions below, which are relative to the
    // box.
    about.setBounds(0, 32, 1000, 298);
    EXPECT_EQ(about.getNameLabel().getText(), "TORVAL Drift Engine");
    EXPECT_TRUE(about.getVersionLabel().getText().endsWith("1.3.3"));
    EXPECT_EQ(about.getVersionLabel().findColour(juce::Label::textColourId), Torval::blue);
    EXPECT_EQ(about.getNameLabel().getFont().getTypefaceName(), Torval::getFontBold().getTypefaceName());
    // L = 0.18 × 298 = 53.64: the logo centred at the top, the name below it.
    EXPECT_EQ(about.getLogo().getBounds(), juce::Rectangle<int>(473, 0, 53, 53));
    // The name starts at 53, where the logo ends. The logo's x above is (1000 − 53) / 2 = 473.5,
    // cut to 473.
    EXPECT_EQ(about.getNameLabel().getBounds(), juce::Rectangle<int>(0, 53, 1000, 37));
    EXPECT_EQ(about.getVersionLabel().getBounds(), juce::Rectangle<int>(0, 82, 1000, 18));
    EXPECT_EQ(about.getWebLink().getBounds(), juce::Rectangle<int>(0, 271, 1000, 33));
}

TEST_F(OverlaysManagerTest, TheAboutLinkOpensTheMakersPageThroughTheUrlOpener)
{
    juce::StringArray opened;
    UrlOpener::setLauncher([&opened](const juce::StringArray& arguments) {
        // The first argument is the program to start and the second the address, so only the
        // address is kept.
        opened.add(arguments[1]);
        return true;
    });
    auto& about = manager.getAbout();
    about.setBounds(0, 0, 1000, 298);
    about.setVisible(true);
    testsupport::OnScreen screen(about);
    // The link's bounds are relative to the about box, the same coordinates the click uses.
    screen.click(about.getWebLink().getBounds().getCentre().toFloat());
    // The launcher holds a reference to the local array, and this fixture has no TearDown, so it
    // is replaced before the array goes out of scope.
    UrlOpener::setLauncher({});
    EXPECT_EQ(opened, juce::StringArray({WebPages::makerAddress}));
}

} // namespace
