// SPDX-License-Identifier: GPL-3.0-or-later
// Controls the builder made from a failed cast (a null parameter) or over an element the tree
// does not publish: they show, take clicks and ticks at any size, and change nothing.
#include "PanelKit/UI/Controls/ADSR/ADSRContainer.h"
#include "PanelKit/UI/Controls/Curve/SimpleCurveContainer.h"
#include "PanelKit/UI/Controls/DropdownList/DropdownListContainer.h"
#include "PanelKit/UI/Controls/Knob/KnobContainer.h"
#include "PanelKit/UI/Controls/Meters/LEDContainer.h"
#include "PanelKit/UI/Controls/Meters/PeakMeterContainer.h"
#include "PanelKit/UI/Controls/OnOff/OnOffContainer.h"
#include "PanelKit/UI/Controls/Radio/RadioContainer.h"
#include "PanelKit/UI/Controls/Slider/DoubleSliderContainer.h"
#include "PanelKit/UI/Controls/StepSequencer/StepSequencerContainer.h"
#include "PanelKit/UI/Controls/Waveshaper/TableWaveshaperViewContainer.h"
#include "PanelKit/UI/Controls/Waveshaper/WaveshaperViewContainer.h"
#include "PanelKit/UI/Controls/Wavetable/WavetableViewContainer.h"
#include "PanelKit/UI/Controls/ControlTestFixture.h"
#include "support/NamedCase.h"

#include <functional>

namespace
{

// Not in the tree, and with an empty range.
Parameter stranger(0, "NotInTheTree", ParameterTemplate(5.0f, 5.0f, ParameterUnit::Hertz), 5.0f, 1);
// The display-only counterpart of the parameter above. Both live at namespace scope because the
// makers below keep only their addresses and use them when a test runs.
ParameterUI strangerDisplay(0, "NotInTheTreeEither", 4);

// Holds a factory rather than a control, so listing the cases creates no component. The control is
// built inside the test body, when the fixture with its tree already exists.
struct UnboundCase : testsupport::NamedCase
{
    std::function<std::unique_ptr<UIContainer>()> make;
};

// The fixture is already a gtest class, so only the parameter interface is added. TestWithParam
// would bring in a second Test base.
class UnboundControl : public ControlTest, public ::testing::WithParamInterface<UnboundCase>
{
};

TEST_P(UnboundControl, ShowsAndTakesClicksAndTicksAtAnySizeWithoutChangingAnything)
{
    // The whole state as text, taken before the control exists, so a change made while building or
    // attaching it would show up as well.
    const auto before = tree().copyState().toXmlString();
    // Declared before the control, which holds a pointer to it, and therefore destroyed after it.
    // What it records is not checked, since only the state matters here.
    RightClickRecorder rightClicks;
    auto control = GetParam().make();
    control->setDelegate(&rightClicks);
    control->attach(tree());
    // Sizes 0 and 1 leave no room once margins and a title are taken off, which puts the layout
    // and drawing code at its limits. 60 comes last because the clicks below need a control of
    // that size.
    for (const auto size : {juce::Point<int>(0, 0), juce::Point<int>(1, 1), juce::Point<int>(60, 60)})
    {
        control->setSize(size.x, size.y);
        control->update();
        control->checkState();
        render(*control);
    }
    {
        testsupport::OnScreen screen(*control);
        // Three points near the left edge, in the middle and near the right edge of the 60 wide
        // control. The drags all end at (30, 20), so they run right and up, straight up, and left
        // and up, and a control that follows just one axis or direction is still moved.
        for (const juce::Point<float> at : {juce::Point<float>(5.0f, 40.0f), juce::Point<float>(30.0f, 40.0f),
                                            juce::Point<float>(55.0f, 40.0f)})
        {
            screen.click(at);
            screen.drag(at, {30.0f, 20.0f});
            screen.click(at, juce::ModifierKeys::rightButtonModifier);
            // A tick after every round of gestures, so that a control which passes on its changes
            // only when updated gets the chance to do so.
            control->update();
        }
    }
    control->setIsGrey(true);
    control->update();
    render(*control);
    // The two checks complement each other: a change that was made and then put back leaves the
    // same text, but may still leave a step to undo.
    EXPECT_EQ(tree().copyState().toXmlString(), before);
    EXPECT_FALSE(processor.getUndoManager().canUndo());
}

// Takes the arguments by value and copies them into the closure, so temporaries in the case lists
// may end and the maker can be called again. The types are deduced from the call: a bare nullptr
// would become std::nullptr_t, hence the casts, and a bare {} could not be deduced at all, hence
// the named empty lists.
template <typename Control, typename... Arguments>
std::function<std::unique_ptr<UIContainer>()> maker(Arguments... arguments)
{
    return [=] { return std::make_unique<Control>(arguments...); };
}

const std::vector<std::string> noLabels;
const std::vector<juce::Colour> noColours;

INSTANTIATE_TEST_SUITE_P(
    NullParameter, UnboundControl,
    ::testing::Values(
        UnboundCase{{"Slider"}, maker<SliderContainer>(static_cast<Parameter*>(nullptr), "s", false, noLabels)},
        UnboundCase{{"Knob"}, maker<KnobContainer>(static_cast<Parameter*>(nullptr), static_cast<ParameterUI*>(nullptr),
                                                    "k", false, noLabels)},
        UnboundCase{{"Range"}, maker<DoubleSliderContainer>(static_cast<Parameter*>(nullptr),
                                                            static_cast<Parameter*>(nullptr), "r", noColours)},
        UnboundCase{{"Switch"}, maker<OnOffContainer>(static_cast<Parameter*>(nullptr), "o", noLabels)},
        UnboundCase{{"Radio"}, maker<RadioContainer>(static_cast<Parameter*>(nullptr), "r",
                                                     std::vector<std::string>{"a", "b"})},
        UnboundCase{{"Meter"}, maker<PeakMeterContainer>(static_cast<ParameterUI*>(nullptr), "m")},
        UnboundCase{{"Lamps"}, maker<LEDContainer>(static_cast<ParameterUI*>(nullptr), "l")},
        UnboundCase{{"List"}, maker<DropdownListContainer>(static_cast<ParameterBase*>(nullptr), "d",
                                                           std::vector<std::string>{"a", "b"}, noColours)}),
    testsupport::caseName);

// The case names repeat those of the suite above and are told apart by the suite's prefix. Here
// the pointers are valid, but the range runs from 5 to 5, so a position computed as (value - 5) /
// (5 - 5) would be 0/0. The range slider gets the same parameter for both of its ends.
INSTANTIATE_TEST_SUITE_P(
    NotInTheTree, UnboundControl,
    ::testing::Values(
        UnboundCase{{"Slider"}, maker<SliderContainer>(&stranger, "s", false, noLabels)},
        UnboundCase{{"Knob"}, maker<KnobContainer>(&stranger, &strangerDisplay, "k", false, noLabels)},
        UnboundCase{{"Range"}, maker<DoubleSliderContainer>(&stranger, &stranger, "r", noColours)},
        UnboundCase{{"Switch"}, maker<OnOffContainer>(&stranger, "o", noLabels)},
        UnboundCase{{"Radio"}, maker<RadioContainer>(&stranger, "r", std::vector<std::string>{"a"})},
        UnboundCase{{"Meter"}, maker<PeakMeterContainer>(&strangerDisplay, "m")},
        UnboundCase{{"Lamps"}, maker<LEDContainer>(&strangerDisplay, "l")},
        UnboundCase{{"List"}, maker<DropdownListContainer>(static_cast<ParameterBase*>(&stranger), "d", noLabels,
                                                           noColours)}),
    testsupport::caseName);

// A null pointer that has its type, so the maker deduces Parameter* without a cast at each use.
Parameter* const noParameter = nullptr;
const std::vector<Parameter*> noStages{nullptr, nullptr, nullptr};

// The step sequencer and the ADSR get lists that hold null entries, not empty lists, so code that
// walks the list meets a null in it.
INSTANTIATE_TEST_SUITE_P(
    CatalogueWithoutParameters, UnboundControl,
    ::testing::Values(
        UnboundCase{{"StepSequencer"},
                    maker<StepSequencerContainer>(noParameter, std::vector<Parameter*>{nullptr}, "s")},
        UnboundCase{{"SimpleCurve"}, maker<SimpleCurveContainer>(noParameter, "c", static_cast<ParameterUI*>(nullptr),
                                                                 noParameter)},
        UnboundCase{{"ADSR"}, maker<ADSRContainer>(noParameter, noStages, "a")},
        UnboundCase{{"Waveshaper"}, maker<WaveshaperViewContainer>(noParameter, noParameter, noParameter, "w")},
        UnboundCase{{"TableWaveshaper"},
                    maker<TableWaveshaperViewContainer>(noParameter, noParameter, noParameter, "t")},
        UnboundCase{{"Wavetable"}, maker<WavetableViewContainer>(noParameter, noParameter, "w")}),
    testsupport::caseName);

// One parameter fills every role of a control, so the ADSR for example has four bindings to the
// same unpublished element.
INSTANTIATE_TEST_SUITE_P(
    CatalogueNotInTheTree, UnboundControl,
    ::testing::Values(
        UnboundCase{{"StepSequencer"},
                    maker<StepSequencerContainer>(&stranger, std::vector<Parameter*>{&stranger}, "s")},
        UnboundCase{{"SimpleCurve"}, maker<SimpleCurveContainer>(&stranger, "c", &strangerDisplay, &stranger)},
        UnboundCase{{"ADSR"}, maker<ADSRContainer>(&stranger, std::vector<Parameter*>{&stranger, &stranger, &stranger},
                                                   "a")},
        UnboundCase{{"Waveshaper"}, maker<WaveshaperViewContainer>(&stranger, &stranger, &stranger, "w")},
        UnboundCase{{"TableWaveshaper"}, maker<TableWaveshaperViewContainer>(&stranger, &stranger, &stranger, "t")},
        UnboundCase{{"Wavetable"}, maker<WavetableViewContainer>(&stranger, &stranger, "w")}),
    testsupport::caseName);

} // namespace
