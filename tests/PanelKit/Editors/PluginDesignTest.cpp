// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/Editors/PluginDesign.h"

#include "PanelKit/LookAndFeel/Torval.h"

#include <gtest/gtest.h>

namespace
{

// A design that gives only what every design must: its pages and its settings. Each build hands
// out a fresh page and a settings map that tells the builds apart.
class MinimalDesign : public PluginDesign
{
public:
    // Returns a plain pointer while the page stays owned by this design, so a page from an earlier
    // build remains valid for comparison after a later one.
    std::vector<Page*> getUiStack() override
    {
        // The title is formed before the page is added, so the first build gives "PAGE 0" and the
        // second "PAGE 1".
        made.push_back(std::make_unique<Page>(std::vector<UISection>{}, "PAGE " + std::to_string(made.size())));
        return {made.back().get()};
    }
    std::map<int, ParameterUISettings> getUiSettings() override
    {
        // Counted before the label is made: the first build says "level 1", the second "level 2".
        ++builds;
        return {{3, ParameterUISettings("level " + std::to_string(builds), static_cast<int>(UIType::Knob), {4},
                                        {"a", "b"}, {true, false}, {Torval::green})}};
    }

    // Holds the pages by pointer, so growing the vector does not move the pages already handed
    // out.
    std::vector<std::unique_ptr<Page>> made;
    int builds = 0;
};

// The first half reads the values before build(), when there is no header yet; the second half
// checks what build() makes of the defaults.
TEST(PluginDesignTest, ADesignWithOnlyPagesAndSettingsHasTheDefaults)
{
    MinimalDesign design;
    EXPECT_EQ(design.getRefreshRate(), 60);
    EXPECT_EQ(design.baseWidth, 1000);
    EXPECT_EQ(design.baseHeight, 330);
    EXPECT_FLOAT_EQ(design.minimumScale, 0.8f);
    EXPECT_FLOAT_EQ(design.maximumScale, 1.5f);
    EXPECT_TRUE(design.getParameterGroups().empty());
    EXPECT_TRUE(design.getMutableGroups().empty());
    EXPECT_EQ(design.header, nullptr);

    design.build("DREN");
    ASSERT_NE(design.header, nullptr);
    // Without a logo drawing the header shows the (null) small logo image.
    EXPECT_EQ(&design.header->getLogoButton(), dynamic_cast<juce::ImageButton*>(&design.header->getLogoButton()));
    auto& browser = design.header->getPresetBrowser();
    EXPECT_FALSE(browser.getCategoriesSelector().isVisible());
    EXPECT_FALSE(browser.getPackView().isVisible());
    EXPECT_EQ(design.header->getProductCode(), "DREN");
}

// The name is compared whole and with its case: "none" and "None " with a trailing space are
// ordinary destinations and get white.
TEST(PluginDesignTest, OnlyNoneGetsTheBackgroundAsModulationColour)
{
    MinimalDesign design;
    EXPECT_EQ(design.getCustomColorForModulationDestination("None"), Torval::background);
    for (const char* name : {"none", "", "Noise", "None "})
        EXPECT_EQ(design.getCustomColorForModulationDestination(name), Torval::white) << name;
}

// Building again must replace, not append: one page remains, and it is the second one made. The
// label "level 2" shows that the settings were asked for anew and not kept from the first build.
TEST(PluginDesignTest, ASecondBuildReplacesPagesSettingsAndHeader)
{
    MinimalDesign design;
    design.build("DREN");
    design.build("OTHR");
    ASSERT_EQ(design.pages.size(), 1u);
    EXPECT_EQ(design.pages[0], design.made[1].get());
    ASSERT_EQ(design.uiSettings.size(), 1u);
    EXPECT_EQ(design.uiSettings.at(3).label, "level 2");
    EXPECT_EQ(design.header->getProductCode(), "OTHR");
}

// settingsFor() answers an unknown id with settings of type None, where uiSettings.at() would
// throw, so callers can ask for any id.
TEST(PluginDesignTest, AnIdWithoutSettingsGetsNoControl)
{
    MinimalDesign design;
    design.build("DREN");
    EXPECT_EQ(design.settingsFor(99).uiType, static_cast<int>(UIType::None));
    EXPECT_EQ(design.settingsFor(3).uiType, static_cast<int>(UIType::Knob));
    EXPECT_EQ(design.settingsFor(3).linkedIds, (std::vector<int>{4}));
}

TEST(ParameterUISettingsTest, DefaultsAndTheSixArgumentForm)
{
    const ParameterUISettings plain;
    EXPECT_TRUE(plain.label.empty());
    EXPECT_EQ(plain.uiType, -1);
    EXPECT_EQ(plain.sideLines, (std::vector<bool>{false, false}));
    // Black is the value before a section has given its colour.
    EXPECT_EQ(plain.sectionColor, juce::Colours::black);
    EXPECT_EQ(plain.readyMadeContainer, nullptr);

    const ParameterUISettings filled("Filter", static_cast<int>(UIType::DoubleSlider), {6}, {"x"}, {true, true},
                                     {Torval::red, Torval::green, Torval::blue});
    EXPECT_EQ(filled.label, "Filter");
    EXPECT_EQ(filled.uiType, 1);
    EXPECT_EQ(filled.sideLines, (std::vector<bool>{true, true}));
    EXPECT_EQ(filled.colours.size(), 3u);
    // The colours passed in are the control's own; the section colour stays black whatever they
    // are.
    EXPECT_EQ(filled.sectionColor, juce::Colours::black);
}

// Settings store the type as a plain int, so the numbers themselves matter: putting a new type in
// the middle would shift the codes after it.
TEST(UITypeTest, TheCodesOfTheCatalogue)
{
    EXPECT_EQ(static_cast<int>(UIType::None), -1);
    EXPECT_EQ(static_cast<int>(UIType::Slider), 0);
    EXPECT_EQ(static_cast<int>(UIType::OnOff), 4);
    EXPECT_EQ(static_cast<int>(UIType::TimeStopXYControl), 9);
    EXPECT_EQ(static_cast<int>(UIType::Radio), 13);
    EXPECT_EQ(static_cast<int>(UIType::LED), 15);
    EXPECT_EQ(static_cast<int>(UIType::CurveSequencer), 20);
    EXPECT_EQ(static_cast<int>(UIType::SampleView), 32);
    // Control types run from 0 to 32 with both ends included; None (-1) is not one of them.
    EXPECT_TRUE(isControlType(0));
    EXPECT_TRUE(isControlType(32));
    EXPECT_FALSE(isControlType(-1));
    EXPECT_FALSE(isControlType(33));
    EXPECT_FALSE(isControlType(-2));
}

} // namespace
