// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Overlays/ControlEditorOverlay.h"

#include "PanelKit/LookAndFeel/Torval.h"
#include "SignalKit/Common/Parameters/Parameter.h"
#include "support/GuiTestSupport.h"
#include "support/NamedCase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

// A processor with a parameter tree and undo, holding a rate in Hz, a level and a 0..1 mix.
class TreeProcessor : public juce::AudioProcessor
{
public:
    TreeProcessor() : tree(*this, &undoManager, "Parameters", createLayout()) {}

    // The overrides from here to setStateInformation exist because the base class is abstract. The
    // tests use the processor for its parameters and undo history and process no audio through it.
    const juce::String getName() const override { return "Tree"; }
    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock&) override {}
    void setStateInformation(const void*, int) override {}

    // Declared before the tree, which receives its address in the constructor and must not outlive
    // it.
    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState tree;

private:
    // Static because it runs while the tree is still being constructed. The IDs are the ones the
    // fixture looks up, and the ranges equal those of the fixture's Parameter objects, so a plain
    // value means the same on both sides.
    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        layout.add(std::make_unique<juce::AudioParameterFloat>(juce::ParameterID("Rate", 1), "Rate",
                                                               juce::NormalisableRange<float>(0.0f, 20.0f), 1.0f));
        layout.add(std::make_unique<juce::AudioParameterFloat>(juce::ParameterID("Level", 1), "Level",
                                                               juce::NormalisableRange<float>(0.0f, 100.0f), 50.0f));
        layout.add(std::make_unique<juce::AudioParameterFloat>(juce::ParameterID("Mix", 1), "Mix",
                                                               juce::NormalisableRange<float>(0.0f, 1.0f), 0.5f));
        return layout;
    }
};

// Counts how often a gesture begins and ends, so a test can tell one complete edit from several or
// from an unfinished one. It must be removed from the parameter before it is destroyed.
struct GestureCounter : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged(int, float) override {}
    // Both branches are int members, so the conditional yields the member itself and the increment
    // changes it in place.
    void parameterGestureChanged(int, bool starting) override { ++(starting ? begins : ends); }
    int begins = 0;
    int ends = 0;
};

// A display converter that overwrites normalised values in place. The factor 2 sets it apart from
// the plain linear mapping: in the range 0 to 10, 0.25 becomes 0 + 2 × 0.25 × 10 = 5, where linear
// would give 2.5.
void doubleLinear(float minimum, float maximum, float* values, unsigned long count)
{
    for (unsigned long i = 0; i < count; ++i)
        values[i] = minimum + 2.0f * values[i] * (maximum - minimum);
}

// Joins the two sides the value editor works between: the processor's host parameters, which hold
// the values, and the Parameter objects, which describe range, unit and default. A test normally
// sets a plain value, opens the overlay on it, types into the first row, confirms, and reads the
// host parameter back.
class ControlEditorOverlayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The panel rectangles expected below follow from this size, as the panel is centred in
        // it.
        overlay.setBounds(0, 0, 1000, 298);
        overlay.setVisible(true);
    }

    // getParameter returns null for an unknown ID and the result is dereferenced, so the ID must
    // be Rate, Level or Mix exactly as in createLayout.
    juce::RangedAudioParameter& host(const char* id) { return *processor.tree.getParameter(id); }
    // The host parameter stores 0 to 1; this gives the value in the parameter's own range, so 0.3
    // for Level reads as 30.
    float plain(const char* id) { return host(id).convertFrom0to1(host(id).getValue()); }
    // Brings a parameter to a known plain value and leaves the undo history empty. The order
    // matters: copyState moves the pending change into the tree, and clearing the history before
    // that would leave this preparation behind as an undo step.
    void setPlain(const char* id, float value)
    {
        host(id).setValueNotifyingHost(host(id).convertTo0to1(value));
        // Recorded now, so later undo steps hold only what the value editor does.
        processor.tree.copyState();
        processor.undoManager.clearUndoHistory();
    }
    // Replaces the overlay's list with a single pair of host parameter and description, so row 0
    // is the one under test.
    void open(const char* id, ControlParameter control) { overlay.setControls({{&host(id), std::move(control)}}); }
    ControlEditorParameter& row() { return overlay.getRow(0); }
    // Puts the text into the editor without confirming it. The parameter keeps its value until OK,
    // Return or onConfirm.
    void type(const juce::String& text) { row().getValueEditor().setText(text, true); }

    // Declared before the overlay, which takes the address of the processor's undo manager.
    TreeProcessor processor;
    ControlEditorOverlay overlay{&processor.undoManager};
    Parameter rate{0, "Rate", ParameterTemplate(0.0f, 20.0f, ParameterUnit::Rate), 1.0f, 1};
    Parameter level{1, "Level", ParameterTemplate(0.0f, 100.0f, ParameterUnit::Percent), 50.0f, 1};
    Parameter mix{2, "Mix", ParameterTemplate(0.0f, 1.0f, ParameterUnit::Generic), 0.5f, 1};
};

// How a value is shown and how a typed one is written back: a rate as a period in milliseconds, a
// custom range linearly or through its converter, a value outside the range clamped.
struct EditCase : testsupport::NamedCase
{
    // Selects the host parameter and, in the test body, the Parameter that describes it.
    const char* id;
    // When false, the range and the converter below are not passed on, so their zeros and null
    // have no effect.
    bool customRange;
    float minimum;
    float maximum;
    RangeMapping toDisplay;
    // In plain units, as is the written value below: Hz for the rate, 0 to 100 for the level.
    float initial;
    const char* shown;
    const char* unit;
    const char* typed;
    float written;
};

class ControlEditorEditTest : public ControlEditorOverlayTest, public ::testing::WithParamInterface<EditCase>
{
};

// Runs one case through the whole path: set the host value, open the row, compare the three texts,
// type, click OK, then read the host value back and check that the overlay has closed.
TEST_P(ControlEditorEditTest, TheValueIsShownInItsUnitsAndOKWritesTheTypedOne)
{
    const auto& c = GetParam();
    // An ID other than Rate or Mix falls through to the level, so a case for a new parameter needs
    // a branch here.
    Parameter* shownParameter = juce::String(c.id) == "Rate" ? &rate : juce::String(c.id) == "Mix" ? &mix : &level;
    setPlain(c.id, c.initial);
    open(c.id, c.customRange ? ControlParameter("EDITED", shownParameter, 0.0f, "", c.minimum, c.maximum, nullptr,
                                                c.toDisplay)
                             : ControlParameter("EDITED", shownParameter));
    EXPECT_EQ(row().getNameLabel().getText(), "EDITED");
    EXPECT_EQ(row().getValueEditor().getText(), c.shown);
    EXPECT_EQ(row().getUnitLabel().getText(), juce::String::fromUTF8(c.unit));

    type(c.typed);
    row().getOkButton().triggerClick();
    // The click arrives as a message. Without this delivery the next lines would still see the old
    // value and an open overlay.
    testsupport::deliverMessages();
    EXPECT_FLOAT_EQ(plain(c.id), c.written);
    EXPECT_FALSE(overlay.isVisible());
}

// The rate 4 Hz is shown as 1000 / 4 = 250 ms, and 500 ms is written as 2 Hz. In the custom range
// 0.5 is shown as 20 + 0.5 × 60 = 50, and 80 is written as (80 − 20) / 60 = 1. With the converter
// 0.25 is shown as 5, yet a typed 10 is written as 1.0, its linear place in 0 to 10. The typed
// level 250 ends at the upper limit 100.
INSTANTIATE_TEST_SUITE_P(
    Edits, ControlEditorEditTest,
    ::testing::Values(EditCase{{"RateAsPeriod"}, "Rate", false, 0, 0, nullptr, 4.0f, "250", "ms", "500", 2.0f},
                      // No period for 0 Hz; a period of 0 ms is the fastest rate there is.
                      EditCase{{"ZeroRate"}, "Rate", false, 0, 0, nullptr, 0.0f, "", "ms", "0", 20.0f},
                      EditCase{{"CustomRange"}, "Mix", true, 20, 80, nullptr, 0.5f, "50", "", "80", 1.0f},
                      EditCase{{"CustomConverter"}, "Mix", true, 0, 10, doubleLinear, 0.25f, "5", "", "10", 1.0f},
                      EditCase{{"Clamped"}, "Level", false, 0, 0, nullptr, 30.0f, "30", "%", "250", 100.0f}),
    testsupport::caseName);

TEST_F(ControlEditorOverlayTest, ACustomUnitTextReplacesTheParameterUnit)
{
    // The mix has the Generic unit, whose own text is empty, so "cents" can only come from the
    // description passed here.
    open("Mix", {"MIX", &mix, 0.25f, "cents", 20.0f, 80.0f, nullptr, nullptr});
    EXPECT_EQ(row().getUnitLabel().getText(), "cents");
}

TEST_F(ControlEditorOverlayTest, TextWithoutANumberWritesNothingAndThePanelStays)
{
    setPlain("Level", 30.0f);
    open("Level", {"LEVEL", &level});
    // The whole text has to be a finite number: "12 dB" is refused although it starts with one,
    // and "nan" although a number parser may accept it. A plain conversion would turn "abc" and
    // the empty text into 0 and overwrite the 30.
    for (const auto* text : {"abc", "", "12 dB", "nan"})
    {
        type(text);
        // Called directly, so it takes effect at once and no messages need delivering.
        row().onConfirm();
        EXPECT_FLOAT_EQ(plain("Level"), 30.0f) << text;
        EXPECT_TRUE(overlay.isVisible()) << text;
    }
}

// A range from 40 to 40 has no width, so finding the place of 40 in it would mean 0 / 0. The
// parameter must keep 0.5 and never receive the NaN.
TEST_F(ControlEditorOverlayTest, AnEmptyCustomRangeWritesNothing)
{
    setPlain("Mix", 0.5f);
    open("Mix", {"MIX", &mix, 0.0f, "", 40.0f, 40.0f, nullptr, nullptr});
    type("40");
    row().onConfirm();
    EXPECT_FLOAT_EQ(plain("Mix"), 0.5f);
    EXPECT_TRUE(std::isfinite(plain("Mix")));
}

// 3 Hz is shown as 333.333 ms; reading that back would give 3.000003 Hz.
TEST_F(ControlEditorOverlayTest, OKOnUntouchedTextWritesNothingAndCloses)
{
    setPlain("Rate", 3.0f);
    // The normalised value is kept and later compared exactly, because a tolerant comparison of
    // plain values could let a tiny rounding change pass.
    const float before = host("Rate").getValue();
    open("Rate", {"RATE", &rate});
    EXPECT_EQ(row().getValueEditor().getText(), "333.333");
    row().onConfirm();
    EXPECT_EQ(host("Rate").getValue(), before);
    // setPlain left the history empty, so a step found here could only come from the confirmation.
    EXPECT_FALSE(processor.undoManager.canUndo());
    EXPECT_FALSE(overlay.isVisible());
}

TEST_F(ControlEditorOverlayTest, SetToDefaultIgnoresTheTextAndCloses)
{
    setPlain("Level", 30.0f);
    open("Level", {"LEVEL", &level});
    // A valid number differing from both the current 30 and the default 50, so the result shows
    // which of the three was used.
    type("7");
    row().getDefaultButton().triggerClick();
    testsupport::deliverMessages();
    EXPECT_FLOAT_EQ(plain("Level"), 50.0f);
    EXPECT_FALSE(overlay.isVisible());

    // The first half ended with the overlay hidden, so it is shown again before the second
    // parameter is opened.
    overlay.setVisible(true);
    open("Mix", {"MIX", &mix, 0.25f, "", 20.0f, 80.0f, nullptr, nullptr});
    row().onSetToDefault();
    // The default is given on the host's 0 to 1 scale, not the display scale. Treated as a display
    // value in 20 to 80, 0.25 would lie below the range and end up as 0.
    EXPECT_FLOAT_EQ(plain("Mix"), 0.25f) << "the custom default, not converted";
}

TEST_F(ControlEditorOverlayTest, ReturnConfirmsLikeOK)
{
    setPlain("Level", 30.0f);
    open("Level", {"LEVEL", &level});
    type("75");
    // The key goes straight to the editor, so the test does not depend on keyboard focus.
    row().getValueEditor().keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    // The text editor reports Return through a message.
    testsupport::deliverMessages();
    EXPECT_FLOAT_EQ(plain("Level"), 75.0f);
    EXPECT_FALSE(overlay.isVisible());
}

TEST_F(ControlEditorOverlayTest, AWriteIsOneUndoStepInsideOneGesture)
{
    setPlain("Level", 30.0f);
    GestureCounter gestures;
    host("Level").addListener(&gestures);
    open("Level", {"LEVEL", &level});
    type("75");
    row().onConfirm();
    // The counter is a local object while the parameter lives on in the fixture, so it is detached
    // before the test ends.
    host("Level").removeListener(&gestures);
    EXPECT_EQ(gestures.begins, 1);
    EXPECT_EQ(gestures.ends, 1);

    // Parameter changes reach the tree, and with it the undo manager, only when they are flushed.
    // copyState does that now instead of leaving it to a timer.
    processor.tree.copyState();
    // Stops the test if nothing was recorded, since the undo below would then have no step to take
    // back.
    ASSERT_TRUE(processor.undoManager.canUndo());
    processor.undoManager.undo();
    EXPECT_FLOAT_EQ(plain("Level"), 30.0f);
    // After a single undo the history is empty, which shows that the write was one step and not
    // several.
    EXPECT_FALSE(processor.undoManager.canUndo());
}

// One unit, with its flags, and the text expected beside the value.
struct UnitCase : testsupport::NamedCase
{
    ParameterUnit unit;
    uint32_t flags;
    const char* text;
};

class UnitTextTest : public ::testing::TestWithParam<UnitCase>
{
};

// getUnitString is called on a bare Parameter, so the text depends on the unit and flags alone and
// no overlay is needed.
TEST_P(UnitTextTest, EachUnitHasItsText)
{
    const Parameter parameter(0, "P", ParameterTemplate(0.0f, 10.0f, GetParam().unit, GetParam().flags), 1.0f, 1);
    EXPECT_EQ(ControlEditorParameter::getUnitString(&parameter), GetParam().text);
}

// Rate appears twice because its flag changes the text: ms for a period, Hz with
// ParameterFlagRateInHertz. Generic, Integer and Boolean give an empty text, not a placeholder.
INSTANTIATE_TEST_SUITE_P(
    Units, UnitTextTest,
    ::testing::Values(UnitCase{{"Generic"}, ParameterUnit::Generic, 0, ""},
                      UnitCase{{"Integer"}, ParameterUnit::Integer, 0, ""},
                      UnitCase{{"Boolean"}, ParameterUnit::Boolean, 0, ""},
                      UnitCase{{"Percent"}, ParameterUnit::Percent, 0, "%"},
                      UnitCase{{"Seconds"}, ParameterUnit::Seconds, 0, "s"},
                      UnitCase{{"Milliseconds"}, ParameterUnit::Milliseconds, 0, "ms"},
                      UnitCase{{"Degrees"}, ParameterUnit::Degrees, 0, "\xc2\xb0"},
                      UnitCase{{"RateAsPeriod"}, ParameterUnit::Rate, 0, "ms"},
                      UnitCase{{"RateInHertz"}, ParameterUnit::Rate, ParameterFlagRateInHertz, "Hz"},
                      UnitCase{{"Hertz"}, ParameterUnit::Hertz, 0, "Hz"},
                      UnitCase{{"Semitones"}, ParameterUnit::Semitones, 0, "st"},
                      UnitCase{{"Decibels"}, ParameterUnit::Decibels, 0, "dB"},
                      UnitCase{{"Angle"}, ParameterUnit::Angle, 0, "\xc2\xb0"}),
    testsupport::caseName);

TEST_F(ControlEditorOverlayTest, OneParameterGivesANarrowPanelAndHidesTheSecondRow)
{
    open("Level", {"LEVEL", &level});
    // Centred in 1000 × 298: (1000 − 200) / 2 = 400 and (298 − 90) / 2 = 104. The single row fills
    // the panel.
    EXPECT_EQ(overlay.getPanel(), juce::Rectangle<int>(400, 104, 200, 90));
    EXPECT_EQ(overlay.getRow(0).getBounds(), juce::Rectangle<int>(400, 104, 200, 90));
    EXPECT_TRUE(overlay.getRow(0).isVisible());
    EXPECT_FALSE(overlay.getRow(1).isVisible());
}

TEST_F(ControlEditorOverlayTest, TwoParametersShareTheWidePanelAndRowsLayOutInTheirOwnCoordinates)
{
    overlay.setControls({{&host("Level"), {"LEVEL", &level}}, {&host("Rate"), {"RATE", &rate}}});
    // The panel is 600 wide and starts at (1000 − 600) / 2 = 200. Each row takes 300 of it, so the
    // second starts at 500.
    EXPECT_EQ(overlay.getPanel(), juce::Rectangle<int>(200, 104, 600, 90));
    EXPECT_EQ(overlay.getRow(0).getBounds(), juce::Rectangle<int>(200, 104, 300, 90));
    EXPECT_EQ(overlay.getRow(1).getBounds(), juce::Rectangle<int>(500, 104, 300, 90));
    for (size_t i = 0; i < 2; ++i)
    {
        auto& r = overlay.getRow(i);
        EXPECT_TRUE(r.isVisible());
        // The same numbers hold for both rows because children are placed relative to their row,
        // not to the overlay. Gaps are 4 pixels: the editor ends at 150, the unit runs from 154 to
        // 200, and the OK button from 204 to 296.
        EXPECT_EQ(r.getNameLabel().getBounds(), juce::Rectangle<int>(0, 0, 300, 30));
        EXPECT_EQ(r.getValueEditor().getBounds(), juce::Rectangle<int>(4, 34, 146, 22));
        EXPECT_EQ(r.getUnitLabel().getBounds(), juce::Rectangle<int>(154, 34, 46, 22));
        EXPECT_EQ(r.getOkButton().getBounds(), juce::Rectangle<int>(204, 34, 92, 22));
        EXPECT_EQ(r.getDefaultButton().getBounds(), juce::Rectangle<int>(4, 64, 292, 22));
    }
    EXPECT_EQ(overlay.getRow(1).getNameLabel().getText(), "RATE");
}

// The third entry is dropped without changing the geometry: the panel and second row are the same
// as with two parameters.
TEST_F(ControlEditorOverlayTest, MoreThanTwoParametersShowTheFirstTwo)
{
    overlay.setControls({{&host("Level"), {"LEVEL", &level}},
                         {&host("Rate"), {"RATE", &rate}},
                         {&host("Mix"), {"MIX", &mix}}});
    EXPECT_EQ(overlay.getPanel(), juce::Rectangle<int>(200, 104, 600, 90));
    EXPECT_EQ(overlay.getRow(1).getNameLabel().getText(), "RATE");
    EXPECT_EQ(overlay.getRow(1).getBounds(), juce::Rectangle<int>(500, 104, 300, 90));
}

TEST_F(ControlEditorOverlayTest, APressOutsideThePanelCloses)
{
    open("Level", {"LEVEL", &level});
    testsupport::OnScreen screen(overlay);
    // The panel covers x from 400 up to but not including 600, so 599 is its last column and 600
    // is outside. The inside press comes first because the other one hides the overlay.
    screen.click({599.0f, 150.0f});
    EXPECT_TRUE(overlay.isVisible());
    screen.click({600.0f, 150.0f});
    EXPECT_FALSE(overlay.isVisible());
}

// The editor's pages lie under the overlay; a plain lighter fill stands for them.
struct Backdrop : juce::Component
{
    void paint(juce::Graphics& g) override { g.fillAll(Torval::background.brighter(0.4f)); }
};

TEST_F(ControlEditorOverlayTest, Pictures)
{
    setPlain("Rate", 4.0f);
    for (const size_t count : {size_t{1}, size_t{2}})
    {
        std::vector<EditableParameter> list{{&host("Level"), {"SLOW DOWN DRY WET", &level}},
                                            {&host("Rate"), {"TRIGGER DURATION", &rate}}};
        // Cuts the list to the first count entries: one leaves the level row, two leaves both.
        list.erase(list.begin() + static_cast<long>(count), list.end());
        overlay.setControls(list);
        // Made anew in each pass. The overlay is a fixture member, not owned by the backdrop, so
        // it outlives it and can be added to the next one.
        Backdrop backdrop;
        backdrop.setSize(1000, 298);
        backdrop.addAndMakeVisible(overlay);
        const auto image = testsupport::saveScreenshot(
            backdrop, "control-editor-" + juce::String(static_cast<int>(count)) + (count == 1 ? "-row" : "-rows"));
        // The backdrop fills its whole area, so the combined picture has to be opaque here even
        // where the panel itself lets something through.
        EXPECT_EQ(image.getPixelAt(500, 150).getAlpha(), 255);
    }
}

} // namespace
