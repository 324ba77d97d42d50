// SPDX-License-Identifier: GPL-3.0-or-later
#include "effect/Editor/RuvuReduzazDesign.h"

#include "PanelKit/LookAndFeel/Torval.h"
#include "support/NamedCase.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Checks the design object's answers without opening an editor: the settings of each control, the
// pages and sections that place the controls, the filter's grey-out group, the sizes and the logo.
// The parameterized test looks up one control id at a time and compares it with a row of expected
// values, while the plain tests count the entries, so a missing control and a surplus one both
// fail. Parameter ids tie the tables together: an id is either a control of its own or is edited
// through another control's linked ids.
struct SettingsCase : testsupport::NamedCase
{
    int id;
    UIType type;
    std::string label;
    std::vector<int> linked;
    std::vector<std::string> valueLabels;
};

class RuvuReduzazSettingsTest : public ::testing::TestWithParam<SettingsCase>
{
protected:
    RuvuReduzazDesign design;
};

TEST_P(RuvuReduzazSettingsTest, EachControlHasItsTypeLabelLinksAndTexts)
{
    const auto& c = GetParam();
    const auto settings = design.getUiSettings();
    // Stops the test here when the id has no entry, because at() on the next line would throw for
    // a missing key.
    ASSERT_EQ(settings.count(c.id), 1u);
    const auto& entry = settings.at(c.id);
    EXPECT_EQ(entry.uiType, static_cast<int>(c.type));
    EXPECT_EQ(entry.label, c.label);
    EXPECT_EQ(entry.linkedIds, c.linked);
    EXPECT_EQ(entry.valueLabels, c.valueLabels);
    // From here on the expected values are the same for every row, which is why the case has no
    // fields for them.
    EXPECT_EQ(entry.sideLines, (std::vector<bool>{false, false}));
    EXPECT_EQ(entry.sectionColor, juce::Colours::black);
    EXPECT_EQ(entry.readyMadeContainer, nullptr);
    // Id 5, the filter range, is the one control with colours of its own. They are compared in the
    // test that counts the controls.
    if (c.id != 5)
        EXPECT_TRUE(entry.colours.empty());
}

// Builds the ids the sequencer control edits besides its own 22. The order matters, since the test
// compares whole vectors: first the even ids, then the odd ones.
std::vector<int> sequencerLinks()
{
    std::vector<int> ids;
    // The even ids 24, 26 and so on up to 52, 15 in all.
    for (int id = 24; id <= 52; id += 2)
        ids.push_back(id);
    // The odd ids 21, 23 and so on up to 51, 16 in all. With the 15 before them that makes 31
    // links.
    for (int id = 21; id <= 51; id += 2)
        ids.push_back(id);
    return ids;
}

INSTANTIATE_TEST_SUITE_P(
    Entries, RuvuReduzazSettingsTest,
    ::testing::Values(
        SettingsCase{{"Quantize"}, 0, UIType::OnOff, "Quant.", {}, {}},
        SettingsCase{{"LoopSize"},
                     1,
                     UIType::Radio,
                     "Loop Size",
                     {},
                     {"1/16", "1/8T", "1/8", "1/4", "1/2", "1 bar", "2 bars", "3 bars", "4 bars", "8 bars"}},
        SettingsCase{{"Factor"}, 2, UIType::Radio, "Speed", {}, {"OFF", "3/4", "2/3", "1/2", "1/3", "1/4"}},
        SettingsCase{{"SlowDownFade"}, 3, UIType::Knob, "Fade", {}, {}},
        SettingsCase{{"FilterSwitch"}, 4, UIType::OnOff, "", {}, {}},
        SettingsCase{{"FilterRange"}, 5, UIType::DoubleSlider, "Filter", {6}, {}},
        SettingsCase{{"SlowDownState"}, 7, UIType::OnOff, "State", {}, {}},
        SettingsCase{{"SlowDownMix"}, 8, UIType::Slider, "Dry/Wet", {}, {}},
        SettingsCase{{"ProgressBar"}, 9, UIType::PeakMeter, "", {}, {}},
        SettingsCase{{"TimeStopSpeed"}, 10, UIType::Slider, "Speed", {}, {}},
        SettingsCase{{"TriggerPad"}, 11, UIType::TimeStopXYControl, "Trigger", {13, 12}, {}},
        SettingsCase{{"RampMode"}, 14, UIType::Radio, "Mode", {}, {"stop", "rampUpAndDown", "rampDown", "rampUp"}},
        SettingsCase{{"Hold"}, 15, UIType::OnOff, "Hold", {}, {}},
        SettingsCase{{"TimeStopState"}, 16, UIType::OnOff, "State", {}, {}},
        SettingsCase{{"TimeStopMix"}, 17, UIType::Slider, "Dry/Wet", {}, {}},
        SettingsCase{{"Resolution"},
                     18,
                     UIType::Knob,
                     "Resolution",
                     {},
                     {"1 bar", "1/2", "1/4", "1/8", "1/8T", "1/16", "1/16T", "1/32"}},
        SettingsCase{{"Length"}, 19, UIType::Knob, "Length", {}, {}},
        SettingsCase{{"SequencerFade"}, 20, UIType::Knob, "Fade", {}, {}},
        SettingsCase{{"Sequencer"}, 22, UIType::CurveSequencer, "Sequencer", sequencerLinks(), {}},
        SettingsCase{{"Snap"}, 53, UIType::OnOff, "Grid Snap", {}, {}},
        SettingsCase{{"Amount"}, 54, UIType::Knob, "Amount", {}, {}},
        SettingsCase{{"Randomness"}, 55, UIType::Knob, "Randomness", {}, {}},
        SettingsCase{{"SequencerState"}, 56, UIType::OnOff, "State", {}, {}},
        SettingsCase{{"SequencerMix"}, 57, UIType::Slider, "Dry/Wet", {}, {}}),
    testsupport::caseName);

// The 24 ids with settings and the 34 checked to be absent (four in the list, 30 in the range 23
// to 52) make up the ids 0 to 57. Each absent id is linked from control 5, 11 or 22, so a setting
// for it would give one parameter two controls.
TEST(RuvuReduzazDesignTest, ExactlyTheTwentyFourControlsNoneForWhatOthersEdit)
{
    RuvuReduzazDesign design;
    const auto settings = design.getUiSettings();
    EXPECT_EQ(settings.size(), 24u);
    for (const int id : {6, 12, 13, 21})
        EXPECT_EQ(settings.count(id), 0u) << id;
    for (int id = 23; id <= 52; ++id)
        EXPECT_EQ(settings.count(id), 0u) << id;
    const auto& sequencer = settings.at(22).linkedIds;
    // Asserted before front() and back(), which are undefined on an empty vector.
    ASSERT_EQ(sequencer.size(), 31u);
    EXPECT_EQ(sequencer.front(), 24);
    EXPECT_EQ(sequencer.back(), 51);
    EXPECT_EQ(settings.at(5).colours,
              (std::vector<juce::Colour>{juce::Colours::transparentBlack, Torval::orange, juce::Colours::transparentBlack}));
}

TEST(RuvuReduzazDesignTest, KeepsTheFrameworksSizesAndRefreshRate)
{
    RuvuReduzazDesign design;
    EXPECT_EQ(design.baseWidth, 1000);
    EXPECT_EQ(design.baseHeight, 330);
    EXPECT_FLOAT_EQ(design.minimumScale, 0.8f);
    EXPECT_FLOAT_EQ(design.maximumScale, 1.5f);
    EXPECT_EQ(design.getRefreshRate(), 60);
    EXPECT_TRUE(design.getMutableGroups().empty());
    EXPECT_TRUE(design.getCategories().empty());
    EXPECT_FALSE(design.showPresetPackInfo());
}

TEST(RuvuReduzazDesignTest, TwoPagesOfSectionsThirtyUnitsWide)
{
    RuvuReduzazDesign design;
    const auto pages = design.getUiStack();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0]->getName(), "DOWN/STOP");
    EXPECT_EQ(pages[1]->getName(), "SEQUENCER");

    struct Expected
    {
        const char* title;
        juce::Colour colour;
        float width;
    };
    // The widths are shares of a page, not pixels, and add up to 30 on both: 16 + 2 + 10 + 2 and
    // 28 + 2. A section that grows must take its units from a neighbour to keep that sum.
    const std::vector<std::vector<Expected>> expected{
        {{"SLOW DOWN", Torval::orange, 16}, {"MIX", Torval::orange, 2}, {"TIME STOP", Torval::blue, 10},
         {"MIX", Torval::blue, 2}},
        {{"SPEED SEQUENCER", Torval::blue, 28}, {"MIX", Torval::blue, 2}}};
    for (std::size_t p = 0; p < pages.size(); ++p)
    {
        const auto& entries = pages[p]->getSections();
        ASSERT_EQ(entries.size(), expected[p].size());
        for (std::size_t i = 0; i < entries.size(); ++i)
        {
            auto* section = dynamic_cast<Section*>(entries[i].component);
            ASSERT_NE(section, nullptr);
            EXPECT_EQ(section->getTitleLabel().getText(), expected[p][i].title);
            EXPECT_EQ(section->getColor(), expected[p][i].colour);
            EXPECT_FLOAT_EQ(entries[i].width, expected[p][i].width);
            EXPECT_EQ(entries[i].row, 0);
            EXPECT_FLOAT_EQ(entries[i].height, 1.0f);
            // No power switch, lamp or group of a section's own.
            EXPECT_EQ(section->getParameterGroup(), nullptr);
        }
    }
}

TEST(RuvuReduzazDesignTest, EachSectionHoldsItsOwnControls)
{
    RuvuReduzazDesign design;
    const auto pages = design.getUiStack();
    // Ids in the order the sections list them. The two pages hold 15 and 9 controls, together the
    // 24 that have settings, and no id appears twice.
    const std::vector<std::vector<std::vector<int>>> expected{
        {{1, 9, 2, 4, 5, 0, 3}, {7, 8}, {14, 15, 11, 10}, {16, 17}}, {{19, 18, 53, 22, 54, 55, 20}, {56, 57}}};
    for (std::size_t p = 0; p < pages.size(); ++p)
        for (std::size_t i = 0; i < expected[p].size(); ++i)
            EXPECT_EQ(static_cast<Section*>(pages[p]->getSections()[i].component)->getParams(), expected[p][i])
                << p << " " << i;
}

TEST(RuvuReduzazDesignTest, TheFilterGroupGreysTheRangeWhileTheFilterIsOff)
{
    // Held by pointer so that the design can be destroyed before the group it handed out.
    auto design = std::make_unique<RuvuReduzazDesign>();
    const auto groups = design->getParameterGroups();
    ASSERT_EQ(groups.size(), 1u);
    // A second call returns the same pointers, so the single delete at the end is enough however
    // often the groups are asked for.
    EXPECT_EQ(design->getParameterGroups(), groups);
    auto& group = *groups[0];
    ASSERT_EQ(group.states.size(), 1u);
    EXPECT_EQ(group.states[0].id, 4);
    // With no on-values listed, 0 counts as off and 1 as on, as the calls below show.
    EXPECT_TRUE(group.states[0].onValues.empty());
    EXPECT_EQ(group.ids, std::vector<int>{5});
    EXPECT_FALSE(group.anyMode);
    group.setCurrentValue(4, 0);
    EXPECT_FALSE(group.isOn());
    group.setCurrentValue(4, 1);
    EXPECT_TRUE(group.isOn());
    // Handed out: the editor that asked deletes it, after the design.
    design.reset();
    delete groups[0];
}

TEST(RuvuReduzazDesignTest, TheLogoIsAnSvgDocumentTheHeaderDraws)
{
    RuvuReduzazDesign design;
    auto* logo = design.getAppLogo();
    ASSERT_NE(logo, nullptr);
    EXPECT_TRUE(logo->hasTagName("svg"));
    // Asking again gives the same element, not a new copy.
    EXPECT_EQ(design.getAppLogo(), logo);
    const auto drawing = juce::Drawable::createFromSVG(*logo);
    // The parsed drawing comes back as null if JUCE can't read the element as SVG. Empty bounds
    // would mean that it parsed but has nothing to show.
    ASSERT_NE(drawing, nullptr);
    EXPECT_FALSE(drawing->getDrawableBounds().isEmpty());
}
} // namespace
