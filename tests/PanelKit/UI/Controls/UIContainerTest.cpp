// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/UIContainer.h"

#include "PanelKit/LookAndFeel/ScopedSizeScheme.h"
#include "PanelKit/UI/StandInContainer.h"
#include "SignalKit/Common/Parameters/Parameter.h"
#include "SignalKit/Common/Parameters/ParameterUI.h"
#include "support/GuiTestSupport.h"
#include "support/NamedCase.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

struct RecordingDelegate : UIContainerDelegate
{
    void onRightClickOnControl(std::vector<ControlParameter> parameters) override { calls.push_back(parameters); }
    std::vector<std::vector<ControlParameter>> calls;
};

// An icon that tells when it is deleted.
struct WatchedIcon : IconPath
{
    // Keeps a reference to the caller's flag, so the flag must outlive the icon, including an icon
    // that is deleted with its container.
    explicit WatchedIcon(bool& deletedFlag) : deleted(deletedFlag) {}
    ~WatchedIcon() override { deleted = true; }
    juce::Path path(float, float, float width, float height) override
    {
        juce::Path p;
        p.addEllipse(0.0f, 0.0f, width, height);
        return p;
    }
    bool& deleted;
};

class UIContainerTest : public ::testing::Test
{
protected:
    // Declared first, so the scheme is in force before any other member or container exists and
    // ends after them. The expected margins and title heights below hold for 330 only.
    ScopedSizeScheme sizeScheme{330.0f};
    Parameter speed{10, "TimeStopSpeed", ParameterTemplate(0.0f, 1.0f, ParameterUnit::Percent), 0.5f, 1};
    // An element for display only. It stands for the case in which the delegate gets a null
    // parameter instead of a host parameter.
    ParameterUI progress{9, "SlowDownProgressBar", 1};
    RecordingDelegate delegate;
};

struct DisplayNameCase : testsupport::NamedCase
{
    const char* id;
    const char* expected;
};

class DisplayNameTest : public ::testing::TestWithParam<DisplayNameCase>
{
};

// The first character never gets a blank before it: "TimeStopSpeed" is split before the second and
// third capital only. Digits do not split, so "step01Value" breaks just before the V, and a run of
// capitals is split at each one after the first, which turns "LFO" into "L F O".
TEST_P(DisplayNameTest, BlanksGoBeforeInnerCapitalsAndAllIsUpperCased)
{
    EXPECT_EQ(UIContainer::convertStringForDisplay(GetParam().id), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Ids, DisplayNameTest,
                         ::testing::Values(DisplayNameCase{{"CamelCase"}, "TimeStopSpeed", "TIME STOP SPEED"},
                                           DisplayNameCase{{"Empty"}, "", ""},
                                           DisplayNameCase{{"FirstCapital"}, "Mix", "MIX"},
                                           DisplayNameCase{{"Digits"}, "step01Value", "STEP01 VALUE"},
                                           DisplayNameCase{{"AllCapitals"}, "LFO", "L F O"}),
                         testsupport::caseName);

TEST_F(UIContainerTest, TheTitleIsUpperCasedInTheLettersAToZOnly)
{
    // The two escapes are the UTF-8 bytes of one accented letter, which must come through
    // unchanged while the letters around it are raised. The blank after \xa9 also ends the escape:
    // without it the 2 would be read as a further hex digit.
    StandInContainer container(&speed, "loop size \xc3\xa9 2");
    EXPECT_EQ(container.getTitle(), "LOOP SIZE \xc3\xa9 2");
    container.setTitle("fade");
    EXPECT_EQ(container.getTitle(), "FADE");
}

TEST_F(UIContainerTest, TheTitleRowIs24HighUntilLaidOutThenTheValueFontTimesOnePointTwo)
{
    StandInContainer container(&speed, "speed");
    EXPECT_FLOAT_EQ(container.getTitleHeight(), 24.0f);
    container.setBounds(0, 0, 60, 200);
    // From the first layout on the height follows the value font: about 15.278 times 1.2 gives
    // 18.3333.
    EXPECT_NEAR(container.getTitleHeight(), 18.3333f, 1e-3f);

    container.setDisplayTitle(false);
    EXPECT_FLOAT_EQ(container.getTitleHeight(), 0.0f);
    EXPECT_FLOAT_EQ(container.getLabelHeight(), 0.0f);
    container.setDisplayTitle(true);
    EXPECT_NEAR(container.getTitleHeight(), 18.3333f, 1e-3f) << "setDisplayTitle lays the container out again";
}

TEST_F(UIContainerTest, MarginsComeFromTheSizeSchemeForTheSidesThatKeepThem)
{
    StandInContainer container(&speed, "speed");
    EXPECT_NEAR(container.getLeftMargin(), 1.68056f, 1e-4f);
    EXPECT_NEAR(container.getTopMargin(), 3.36111f, 1e-4f);
    // The form with two switches takes left and right together, then top and bottom together. The
    // form with four takes them in the order left, right, top, bottom, so (true, false, false,
    // true) keeps only left and bottom.
    container.setUseMargins(false, true);
    EXPECT_FLOAT_EQ(container.getLeftMargin(), 0.0f);
    EXPECT_FLOAT_EQ(container.getRightMargin(), 0.0f);
    EXPECT_NEAR(container.getBottomMargin(), 3.36111f, 1e-4f);
    container.setUseMargins(true, false, false, true);
    EXPECT_NEAR(container.getLeftMargin(), 1.68056f, 1e-4f);
    EXPECT_FLOAT_EQ(container.getRightMargin(), 0.0f);
    EXPECT_FLOAT_EQ(container.getTopMargin(), 0.0f);
    EXPECT_NEAR(container.getBottomMargin(), 3.36111f, 1e-4f);
}

TEST_F(UIContainerTest, CheckStateActsOnlyAfterSetIsGrey)
{
    StandInContainer container(&speed, "speed");
    // Relies on the title label being the container's first child. The reference stays good for
    // the whole test because the container owns its label.
    auto& label = *dynamic_cast<juce::Label*>(container.getChildComponent(0));
    const auto before = label.findColour(juce::Label::textColourId);

    container.checkState();
    EXPECT_EQ(label.findColour(juce::Label::textColourId), before);

    container.setIsGrey(true);
    EXPECT_EQ(label.findColour(juce::Label::textColourId), before) << "nothing changes before the tick";
    container.checkState();
    EXPECT_EQ(label.findColour(juce::Label::textColourId), juce::Colours::white.withAlpha(0.4f));

    // Red serves as a marker that the container itself would not choose. If a tick without a new
    // grey state set the colour again, the red would be gone.
    label.setColour(juce::Label::textColourId, juce::Colours::red);
    container.checkState();
    EXPECT_EQ(label.findColour(juce::Label::textColourId), juce::Colours::red) << "no new grey state";

    container.setIsGrey(false);
    container.checkState();
    EXPECT_EQ(label.findColour(juce::Label::textColourId), juce::Colours::white);
}

TEST_F(UIContainerTest, ANewIconDeletesTheOldOneAndTheContainerDeletesTheLast)
{
    // Both flags stand outside the inner scope, because the second icon writes to its flag while
    // the container is being destroyed at the end of that scope.
    bool firstDeleted = false;
    bool secondDeleted = false;
    {
        StandInContainer container(&speed, "speed");
        container.setIconPath(new WatchedIcon(firstDeleted));
        container.setIconPath(new WatchedIcon(secondDeleted));
        EXPECT_TRUE(firstDeleted);
        EXPECT_FALSE(secondDeleted);
    }
    EXPECT_TRUE(secondDeleted);
}

// A right press on the container or on any child reaches the delegate exactly once; a left press
// never does.
TEST_F(UIContainerTest, ARightPressOnTheContainerOrAChildSendsOneControlParameter)
{
    StandInContainer container(&speed, "speed");
    container.setBounds(0, 0, 120, 120);
    juce::Slider child;
    container.addAndMakeVisible(child);
    // The child covers y 60 to 110, so the press at (60, 30) meets the container itself and the
    // one at (60, 80) meets the child. The size of 2 after the second press shows that it was not
    // reported once by the child and again by its parent.
    child.setBounds(10, 60, 100, 50);
    container.setDelegate(&delegate);
    testsupport::OnScreen screen(container);

    screen.click({60.0f, 30.0f}, juce::ModifierKeys::rightButtonModifier);
    ASSERT_EQ(delegate.calls.size(), 1u);
    ASSERT_EQ(delegate.calls[0].size(), 1u);
    EXPECT_EQ(delegate.calls[0][0].name, "SPEED");
    EXPECT_EQ(delegate.calls[0][0].parameter, &speed);
    EXPECT_FALSE(delegate.calls[0][0].hasCustomRange);

    screen.click({60.0f, 80.0f}, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(delegate.calls.size(), 2u) << "a right press on a child";

    screen.click({60.0f, 30.0f});
    screen.click({60.0f, 80.0f});
    EXPECT_EQ(delegate.calls.size(), 2u) << "left presses";
}

TEST_F(UIContainerTest, WithoutTitleTheNameComesFromTheIdAndADisplayOnlyParameterIsNull)
{
    StandInContainer untitled(&speed, "");
    StandInContainer meter(&progress, "progress");
    // Both containers report to the same delegate one after the other, so the loop order decides
    // the index: calls[0] is the untitled one, whose name is its id converted for display, and
    // calls[1] is the meter with its own title in capitals.
    for (auto* container : {&untitled, &meter})
    {
        container->setBounds(0, 0, 80, 80);
        container->setDelegate(&delegate);
        testsupport::OnScreen screen(*container);
        screen.click({40.0f, 40.0f}, juce::ModifierKeys::rightButtonModifier);
    }
    ASSERT_EQ(delegate.calls.size(), 2u);
    EXPECT_EQ(delegate.calls[0][0].name, "TIME STOP SPEED");
    EXPECT_EQ(delegate.calls[0][0].parameter, &speed);
    EXPECT_EQ(delegate.calls[1][0].name, "PROGRESS");
    EXPECT_EQ(delegate.calls[1][0].parameter, nullptr);
}

TEST_F(UIContainerTest, ARightPressWithoutDelegateOrParameterDoesNothing)
{
    StandInContainer noParameter("speed");
    noParameter.setDelegate(&delegate);
    StandInContainer noDelegate(&speed, "speed");
    // Each container lacks one of the two things a report needs. Only the first could add a call;
    // for the second the test shows that a press with no delegate set is survived.
    for (auto* container : {&noParameter, &noDelegate})
    {
        container->setBounds(0, 0, 80, 80);
        testsupport::OnScreen screen(*container);
        screen.click({40.0f, 40.0f}, juce::ModifierKeys::rightButtonModifier);
    }
    EXPECT_TRUE(delegate.calls.empty());
}

TEST_F(UIContainerTest, SideLinesAreDrawnInTheMainColourAtTheMiddleBelowTheTitle)
{
    StandInContainer container(&speed, "");
    container.setBounds(0, 0, 60, 100);
    container.setMainColor(Torval::orange);
    // Only the side lines: no frame of the stand-in is wanted here.
    const auto plain = container.createComponentSnapshot(container.getLocalBounds());
    container.setSideLines({true, true});
    const auto lined = container.createComponentSnapshot(container.getLocalBounds());

    // The middle of the area under the label: with a label 20 high this would be (100 - 20) * 0.5
    // + 20 = 60. The columns read below, 1 and 58, lie one pixel inside the edges of a container
    // 60 wide.
    const int y = static_cast<int>((100.0f - container.getLabelHeight()) * 0.5f + container.getLabelHeight());
    // Anti-aliased edges blend a little: the hue is the main colour's.
    const auto near = [](juce::Colour a, juce::Colour b) {
        // Each channel may differ by 2 at most, so 198 against 200 passes and 197 does not. Alpha
        // is not compared.
        return std::abs(a.getRed() - b.getRed()) <= 2 && std::abs(a.getGreen() - b.getGreen()) <= 2
               && std::abs(a.getBlue() - b.getBlue()) <= 2;
    };
    EXPECT_TRUE(near(lined.getPixelAt(1, y), Torval::orange));
    EXPECT_TRUE(near(lined.getPixelAt(58, y), Torval::orange));
    // Comparing with the picture taken before the side lines were switched on proves that the
    // colour comes from the lines and was not there already.
    EXPECT_NE(plain.getPixelAt(1, y), lined.getPixelAt(1, y));
}

} // namespace
