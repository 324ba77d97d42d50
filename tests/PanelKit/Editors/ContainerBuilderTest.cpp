// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/Editors/ContainerBuilder.h"

#include "BuildFromIds.h"
#include "PanelKit/Editors/UIType.h"
#include "PanelKit/LookAndFeel/ScopedSizeScheme.h"
#include "PanelKit/UI/Controls/ControlTestProcessor.h"
#include "PanelKit/UI/Controls/CurveSequencer/CurveSequencerContainer.h"
#include "PanelKit/UI/Controls/DropdownList/DropdownListContainer.h"
#include "PanelKit/UI/Controls/Firefly/FireflyViewContainer.h"
#include "PanelKit/UI/Controls/Granulizer/GranulizerViewContainer.h"
#include "PanelKit/UI/Controls/Knob/KnobContainer.h"
#include "PanelKit/UI/Controls/Knob/WaveformKnobContainer.h"
#include "PanelKit/UI/Controls/Meters/LEDContainer.h"
#include "PanelKit/UI/Controls/Meters/PeakMeterContainer.h"
#include "PanelKit/UI/Controls/MutableContainer/MutableContainer.h"
#include "PanelKit/UI/Controls/OnOff/OnOffContainer.h"
#include "PanelKit/UI/Controls/Oscilloscopes/MultiOscilloscopeContainer.h"
#include "PanelKit/UI/Controls/Phaser/PhaserViewContainer.h"
#include "PanelKit/UI/Controls/Radio/RadioContainer.h"
#include "PanelKit/UI/Controls/Sample/SampleViewContainer.h"
#include "PanelKit/UI/Controls/Slider/DoubleSliderContainer.h"
#include "PanelKit/UI/Controls/Slider/ReverseSlider.h"
#include "PanelKit/UI/Controls/Slider/SliderContainer.h"
#include "PanelKit/UI/Controls/XY/TimeStopXYControlContainer.h"
#include "PanelKit/UI/Controls/XY/XYControlContainer.h"
#include "PanelKit/UI/Controls/XY/XYControlView.h"
#include "support/NamedCase.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeindex>

namespace
{
using Id = ControlTestParameterList::Id;

// One row of the table below, with the name in the NamedCase base. The code is a plain int rather
// than a UIType, so that rows can also hold numbers such as -2 and 33, which must give no control.
struct BuildCase : testsupport::NamedCase
{
    int code;
    unsigned long parameter;
    std::vector<unsigned long> linked;
    // The exact class built; void: no control.
    std::type_index built;
};

// Serves both the table and the TEST_F tests below. Only the TEST_P test may call GetParam(); in a
// TEST_F test there is no row and GoogleTest aborts.
class ContainerBuilderTest : public ::testing::TestWithParam<BuildCase>
{
protected:
    // The labels can be replaced, unlike the title, because some controls need them: the waveform
    // knob is not built from an empty list.
    std::unique_ptr<UIContainer> build(int code, unsigned long id, const std::vector<unsigned long>& linkedIds,
                                       std::vector<std::string> labels = {"a", "b", "c"})
    {
        return testsupport::buildFromIds(processor, code, id, linkedIds, "Title", std::move(labels));
    }

    // The order of these members matters. They are constructed from top to bottom and destroyed in
    // reverse, so the size scheme and the temporary home are in place before the processor exists
    // and remain until it is gone.
    ScopedSizeScheme scheme;
    ScopedTemporaryHome home;
    ControlTestProcessor processor;
};

TEST_P(ContainerBuilderTest, BuildsTheClassOfTheCodeOverParametersItCanUse)
{
    const auto& c = GetParam();
    const auto container = build(c.code, c.parameter, c.linked);
    if (c.built == typeid(void))
    {
        EXPECT_EQ(container, nullptr);
        return;
    }
    ASSERT_NE(container, nullptr);
    // Compares the class of the object itself, so a control of a related class, derived from the
    // expected one, does not pass.
    EXPECT_EQ(std::type_index(typeid(*container)), c.built);
    // build() passes "Title"; the container holds it in capitals.
    EXPECT_EQ(container->getTitle(), "TITLE");
}

const std::type_index none = typeid(void);

// The rows show which links are required and which are optional. A range slider whose high end is
// the display element pulse gives nothing, while a knob linked to the parameter level, where it
// could use a pulse, is still built. The last three rows use the codes -1, -2 and 33, which give
// no control even over a parameter that a slider accepts.
INSTANTIATE_TEST_SUITE_P(
    Codes, ContainerBuilderTest,
    ::testing::Values(
        BuildCase{{"Slider"}, 0, Id::level, {}, typeid(SliderContainer)},
        BuildCase{{"RangeSlider"}, 1, Id::low, {Id::high}, typeid(DoubleSliderContainer)},
        BuildCase{{"RangeSliderWithoutItsHighEnd"}, 1, Id::low, {}, none},
        BuildCase{{"RangeSliderOverADisplayElement"}, 1, Id::low, {Id::pulse}, none},
        BuildCase{{"Knob"}, 2, Id::amount, {}, typeid(KnobContainer)},
        BuildCase{{"KnobWithPulse"}, 2, Id::amount, {Id::pulse}, typeid(KnobContainer)},
        BuildCase{{"KnobWithAParameterForPulse"}, 2, Id::amount, {Id::level}, typeid(KnobContainer)},
        BuildCase{{"OnOff"}, 4, Id::onOff, {}, typeid(OnOffContainer)},
        BuildCase{{"TimeStopPad"}, 9, Id::level, {Id::mix, Id::onOff}, typeid(TimeStopXYControlContainer)},
        BuildCase{{"TimeStopPadWithoutTrigger"}, 9, Id::level, {Id::mix}, none},
        BuildCase{{"TimeStopPadWithADisplayTrigger"}, 9, Id::level, {Id::mix, Id::pulse}, none},
        BuildCase{{"Radio"}, 13, Id::choice, {}, typeid(RadioContainer)},
        BuildCase{{"Meter"}, 14, Id::pulse, {}, typeid(PeakMeterContainer)},
        BuildCase{{"MeterOverAParameter"}, 14, Id::level, {}, none},
        BuildCase{{"CurveSequencer"}, 20, Id::level, {Id::amount, Id::mix}, typeid(CurveSequencerContainer)},
        BuildCase{{"CurveSequencerWithADisplayStep"}, 20, Id::level, {Id::amount, Id::pulse}, none},
        BuildCase{{"SliderOverADisplayElement"}, 0, Id::pulse, {}, none},
        BuildCase{{"WaveformKnob"}, 3, Id::amount, {}, typeid(WaveformKnobContainer)},
        BuildCase{{"XYPad"}, 8, Id::level, {Id::mix}, typeid(XYControlContainer<XYControlView>)},
        BuildCase{{"XYPadWithoutItsY"}, 8, Id::level, {}, none},
        BuildCase{{"XYPadOverADisplayY"}, 8, Id::level, {Id::pulse}, none},
        BuildCase{{"Lamps"}, 15, Id::lamps, {}, typeid(LEDContainer)},
        BuildCase{{"LampsOverAParameter"}, 15, Id::level, {}, none},
        BuildCase{{"DropdownList"}, 16, Id::steps, {}, typeid(DropdownListContainer)},
        BuildCase{{"MultiOscilloscope"}, 17, Id::pulse, {}, typeid(MultiOscilloscopeContainer)},
        BuildCase{{"Granulizer"}, 18, Id::pulse, {}, typeid(GranulizerViewContainer)},
        BuildCase{{"GranulizerOverAParameter"}, 18, Id::level, {}, none},
        BuildCase{{"Phaser"}, 22, Id::mix, {Id::phaserFrequency}, typeid(PhaserViewContainer)},
        BuildCase{{"PhaserWithoutFrequency"}, 22, Id::mix, {}, none},
        BuildCase{{"Mutable"}, 23, Id::mutableFirst, {Id::mutableSecond, Id::mutableThird}, typeid(MutableContainer)},
        BuildCase{{"MutableWithTwoParameters"}, 23, Id::mutableFirst, {Id::mutableSecond}, none},
        BuildCase{{"MutableOverADisplayElement"}, 23, Id::mutableFirst, {Id::mutableSecond, Id::pulse}, none},
        BuildCase{{"Firefly"}, 25, Id::firefly, {}, typeid(FireflyViewContainer)},
        BuildCase{{"FireflyOverAParameter"}, 25, Id::level, {}, none},
        BuildCase{{"SampleView"}, 32, Id::pulse,
                  {Id::sampleReverse, Id::sampleGain, Id::sampleStart, Id::sampleEnd, Id::sampleLoopStart,
                   Id::sampleMode, Id::sampleLoop, Id::sampleCrossfade},
                  typeid(SampleViewContainer)},
        BuildCase{{"SampleViewOverAParameter"}, 32, Id::level, {Id::sampleReverse}, none},
        BuildCase{{"NoControl"}, -1, Id::level, {}, none},
        BuildCase{{"BelowTheCodes"}, -2, Id::level, {}, none},
        BuildCase{{"AboveTheCodes"}, 33, Id::level, {}, none}),
    testsupport::caseName);

// The WaveformKnob row builds from the same code and parameter with the three default labels, so
// the empty label list is the only thing that can make the difference here.
TEST_F(ContainerBuilderTest, AWaveformKnobWithoutItsWaveformNameIsNotBuilt)
{
    EXPECT_EQ(build(static_cast<int>(UIType::WaveformKnob), Id::amount, {}, {}), nullptr);
}

// Runs 36 codes over 3 main elements, 4 sets of links and 2 label lists, 864 builds in all. The
// result is dropped on purpose: null and a control are both fine, and only an exception fails. The
// range includes -2, -1 and 33, and the printed code tells which one threw.
TEST_F(ContainerBuilderTest, NoCodeThrowsWhateverElementsItIsGiven)
{
    const std::vector<std::vector<unsigned long>> links{{}, {Id::pulse}, {Id::mix}, {Id::mix, Id::onOff, Id::pulse}};
    for (int code = -2; code <= 33; ++code)
        for (const auto id : {Id::level, Id::pulse, Id::onOff})
            for (const auto& linked : links)
                for (const auto& labels : {std::vector<std::string>{}, std::vector<std::string>{"a"}})
                    EXPECT_NO_THROW(build(code, id, linked, labels)) << code;
}

TEST_F(ContainerBuilderTest, AKnobPulsesOnlyOverALinkedDisplayElement)
{
    // Both rounds publish 1.0 under pulse, whatever the knob is linked to. Linked to pulse, the
    // knob must read 1.0 after its update; linked to level, it must stay at 0.0, which shows that
    // it neither picks up a pulse it was not given nor takes the parameter for one.
    for (const auto& [linked, pulses] : {std::pair{Id::pulse, true}, std::pair{Id::level, false}})
    {
        auto knob = build(static_cast<int>(UIType::Knob), Id::amount, {linked});
        // The knob is attached before the value is published, and reads it in the update() that
        // follows.
        knob->attach(processor.getParameterTree());
        processor.kernel.publish(Id::pulse, 0, 1.0f);
        knob->update();
        EXPECT_EQ(static_cast<KnobContainer&>(*knob).getPulseLevel(), pulses ? 1.0f : 0.0f) << linked;
    }
}

// The table compares only the container's class, so the kind of slider inside it is checked here.
TEST_F(ContainerBuilderTest, SlidersAndKnobsAreNeverReversed)
{
    for (const auto& [code, id] : {std::pair{UIType::Slider, Id::level}, std::pair{UIType::Knob, Id::amount}})
    {
        auto control = build(static_cast<int>(code), id, {});
        // The same cast serves both codes, so it holds only while KnobContainer derives from
        // SliderContainer. The reference is into the control, which has to outlive it.
        auto& slider = static_cast<SliderContainer&>(*control).getSlider();
        // dynamic_cast on a pointer gives null when the object is not a ReverseSlider, so null is
        // the good result here.
        EXPECT_EQ(dynamic_cast<ReverseSlider*>(&slider), nullptr) << static_cast<int>(code);
    }
}
} // namespace
