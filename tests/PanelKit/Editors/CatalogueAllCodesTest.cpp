// SPDX-License-Identifier: GPL-3.0-or-later
// Every UI type code through the one container builder: the class each code gives over the
// elements its row needs, and a picture of each, attached to its processor's tree.
#include "BuildFromIds.h"
#include "PanelKit/Editors/UIType.h"
#include "PanelKit/UI/Controls/ADSR/ADSRContainer.h"
#include "PanelKit/UI/Controls/Button/SimpleButtonContainer.h"
#include "PanelKit/UI/Controls/CatalogueTestParameters.h"
#include "PanelKit/UI/Controls/Compressor/CompressorViewContainer.h"
#include "PanelKit/UI/Controls/Compressor/DoubleCompressorViewContainer.h"
#include "PanelKit/UI/Controls/Compressor/MultibandCompressorContainer.h"
#include "PanelKit/UI/Controls/Curve/SimpleCurveContainer.h"
#include "PanelKit/UI/Controls/CurveSequencer/CurveSequencerContainer.h"
#include "PanelKit/UI/Controls/DropdownList/DropdownListContainer.h"
#include "PanelKit/UI/Controls/Filter/DoubleFilterContainer.h"
#include "PanelKit/UI/Controls/Filter/FilterContainer.h"
#include "PanelKit/UI/Controls/Firefly/FireflyViewContainer.h"
#include "PanelKit/UI/Controls/Granulizer/GranulizerViewContainer.h"
#include "PanelKit/UI/Controls/Knob/KnobContainer.h"
#include "PanelKit/UI/Controls/Knob/WaveformKnobContainer.h"
#include "PanelKit/UI/Controls/Meters/LEDContainer.h"
#include "PanelKit/UI/Controls/Meters/PeakMeterContainer.h"
#include "PanelKit/UI/Controls/MutableContainer/MutableContainer.h"
#include "PanelKit/UI/Controls/OnOff/BitFlagsGroupContainer.h"
#include "PanelKit/UI/Controls/OnOff/OnOffContainer.h"
#include "PanelKit/UI/Controls/OnOff/OnOffGroupContainer.h"
#include "PanelKit/UI/Controls/Oscilloscopes/MultiOscilloscopeContainer.h"
#include "PanelKit/UI/Controls/Phaser/PhaserViewContainer.h"
#include "PanelKit/UI/Controls/Radio/RadioContainer.h"
#include "PanelKit/UI/Controls/Sample/SampleViewContainer.h"
#include "PanelKit/UI/Controls/Slider/DoubleSliderContainer.h"
#include "PanelKit/UI/Controls/Slider/SliderContainer.h"
#include "PanelKit/UI/Controls/StepSequencer/StepSequencerContainer.h"
#include "PanelKit/UI/Controls/Waveshaper/TableWaveshaperViewContainer.h"
#include "PanelKit/UI/Controls/Waveshaper/WaveshaperViewContainer.h"
#include "PanelKit/UI/Controls/Wavetable/WavetableViewContainer.h"
#include "PanelKit/UI/Controls/XY/TimeStopXYControlContainer.h"
#include "PanelKit/UI/Controls/XY/XYControlContainer.h"
#include "PanelKit/UI/Controls/XY/XYControlView.h"
#include "PanelKit/UI/Controls/XY/XYMidiContainer.h"

#include <cmath>
#include <typeindex>

namespace
{

using Id = ControlTestParameterList::Id;
using CId = CatalogueParameterList::Id;

// Which test list a code's elements come from.
enum class List
{
    // Elements of the processor that the ControlTest base class provides.
    controls,
    // Elements of the second processor, which the fixture below builds over
    // CatalogueParameterList.
    catalogue
};

// One code's case: what to hand the builder, which class must come back, and how large to draw it.
struct CodeRow
{
    // Equals the row's index in the table; the first test checks this.
    int code;
    // Serves as the control's title, as part of the picture's file name and as the message when a
    // check fails.
    const char* name;
    List list;
    // An id within the row's own list. The same number may mean another element in the other list,
    // so this and the linked ids go with the right processor.
    unsigned long parameter;
    // Handed to the builder in this order. An id may appear more than once, as in the step
    // sequencer's row, which alternates its value and gate elements.
    std::vector<unsigned long> linked;
    // A type_index, because a type_info can be neither copied nor stored in a vector. It has no
    // default value, so every row must name a class.
    std::type_index built;
    // The size is used for the picture alone; rows that leave it out are drawn at 240 by 160.
    int width = 240;
    int height = 160;
};

// The twelve linked ids of the multiband compressor, from lowerBand to lowerBand + 11. This relies
// on the list numbering those parameters without gaps.
std::vector<unsigned long> bands()
{
    std::vector<unsigned long> ids;
    for (unsigned long i = 0; i < 12; ++i)
        ids.push_back(CId::lowerBand + i);
    return ids;
}

// The table both tests walk, one row per code in ascending order. It is built on the first call
// and kept, so the references handed out stay valid. A new code needs its row at the index equal
// to the code, and the count in the first test must follow.
const std::vector<CodeRow>& rows()
{
    static const std::vector<CodeRow> all{
        {0, "slider", List::controls, Id::level, {}, typeid(SliderContainer), 80, 200},
        {1, "range-slider", List::controls, Id::low, {Id::high}, typeid(DoubleSliderContainer), 100, 200},
        {2, "knob", List::controls, Id::amount, {Id::pulse}, typeid(KnobContainer), 120, 140},
        {3, "waveform-knob", List::controls, Id::amount, {}, typeid(WaveformKnobContainer), 120, 140},
        {4, "switch", List::controls, Id::onOff, {}, typeid(OnOffContainer), 120, 80},
        {5, "switch-group", List::catalogue, CId::first, {CId::second, CId::third}, typeid(OnOffGroupContainer)},
        {6, "bit-flags", List::catalogue, CId::bits, {}, typeid(BitFlagsGroupContainer)},
        {7, "button", List::catalogue, CId::first, {}, typeid(SimpleButtonContainer), 120, 80},
        {8, "xy-pad", List::controls, Id::level, {Id::mix}, typeid(XYControlContainer<XYControlView>), 200, 200},
        {9, "time-stop-pad", List::controls, Id::level, {Id::mix, Id::onOff}, typeid(TimeStopXYControlContainer),
         200, 200},
        {10, "xy-midi-pad", List::catalogue, CId::padX, {CId::padY, CId::padHold}, typeid(XYMidiContainer), 200, 220},
        {11, "filter-pad", List::catalogue, CId::lpFrequency, {CId::lpResonance}, typeid(FilterContainer), 300, 180},
        {12, "double-filter", List::catalogue, CId::lpOn,
         {CId::lpFrequency, CId::lpResonance, CId::hpOn, CId::hpFrequency}, typeid(DoubleFilterContainer), 300, 180},
        {13, "radio", List::controls, Id::choice, {}, typeid(RadioContainer), 120, 120},
        {14, "peak-meter", List::controls, Id::pulse, {}, typeid(PeakMeterContainer), 60, 200},
        {15, "lamps", List::controls, Id::lamps, {}, typeid(LEDContainer), 60, 200},
        {16, "dropdown-list", List::controls, Id::steps, {}, typeid(DropdownListContainer), 160, 70},
        {17, "multi-oscilloscope", List::controls, Id::pulse, {}, typeid(MultiOscilloscopeContainer), 320, 140},
        {18, "granulizer", List::controls, Id::pulse, {}, typeid(GranulizerViewContainer), 320, 200},
        {19, "step-sequencer", List::controls, Id::stepValue,
         {Id::stepGate, Id::stepValue, Id::stepGate, Id::stepValue, Id::stepGate, Id::stepValue, Id::stepGate},
         typeid(StepSequencerContainer), 320, 140},
        {20, "curve-sequencer", List::controls, Id::level, {Id::amount, Id::mix}, typeid(CurveSequencerContainer),
         400, 200},
        {21, "waveshaper", List::controls, Id::level, {Id::tableShape, Id::mix}, typeid(WaveshaperViewContainer), 220,
         220},
        {22, "phaser", List::controls, Id::mix, {Id::phaserFrequency}, typeid(PhaserViewContainer), 400, 150},
        {23, "mutable", List::controls, Id::mutableFirst, {Id::mutableSecond, Id::mutableThird},
         typeid(MutableContainer), 160, 300},
        {24, "adsr", List::controls, Id::attack, {Id::decay, Id::sustain, Id::release, Id::ampVelocity},
         typeid(ADSRContainer), 400, 200},
        {25, "firefly", List::controls, Id::firefly, {}, typeid(FireflyViewContainer), 400, 200},
        {26, "wavetable", List::controls, Id::tablePosition, {Id::tableShape}, typeid(WavetableViewContainer), 400,
         300},
        {27, "table-waveshaper", List::controls, Id::tablePosition, {Id::tableShape, Id::onOff},
         typeid(TableWaveshaperViewContainer), 400, 300},
        {28, "simple-curve", List::controls, Id::curve, {Id::positions, Id::curveMode}, typeid(SimpleCurveContainer),
         220, 220},
        {29, "compressor", List::catalogue, CId::curve, {CId::threshold, CId::ratio}, typeid(CompressorViewContainer),
         220, 220},
        {30, "multiband-compressor", List::catalogue, CId::bands, bands(), typeid(MultibandCompressorContainer), 400,
         220},
        {31, "double-compressor", List::catalogue, CId::peak,
         {CatalogueParameterList::bandParameter(0, 1), CatalogueParameterList::bandParameter(0, 0)},
         typeid(DoubleCompressorViewContainer), 220, 220},
        {32, "sample-view", List::controls, Id::pulse,
         {Id::sampleReverse, Id::sampleGain, Id::sampleStart, Id::sampleEnd, Id::sampleLoopStart, Id::sampleMode,
          Id::sampleLoop, Id::sampleCrossfade},
         typeid(SampleViewContainer), 400, 200},
    };
    return all;
}

// Holds all that the controls are built over or shown with: the two processors and the data handed
// to some controls by pointer. The tests keep their controls in local variables, so these are gone
// before the members they may point to.
class CatalogueAllCodes : public ControlTest
{
protected:
    // Building and attaching both go through this choice, so a control is attached to the tree of
    // the processor its elements came from.
    ControlTestProcessor& processorOf(List list) { return list == List::controls ? processor : catalogue; }

    // Turns a row into a control. Every code gets the same three labels, so a row does not have to
    // say whether its control shows any. The result is null where the builder makes nothing, and
    // the tests check for that.
    std::unique_ptr<UIContainer> build(const CodeRow& row)
    {
        return testsupport::buildFromIds(processorOf(row.list), row.code, row.parameter, row.linked, row.name,
                                         {"sin", "Two", "Three"});
    }

    // Gives the pictures something to show: a sample with its loop, grains, notches, a
    // configuration of the mutable container.
    void feed(UIContainer& control, int code)
    {
        // The kind of control is found by casting, since the calls needed differ from class to
        // class. A control that matches no branch is left as built.
        if (auto* sample = dynamic_cast<SampleViewContainer*>(&control))
        {
            // Two channels of 6000 samples: a sine that fades to about 0.37 of its height at
            // sample 3000 and to about 0.14 at the end. The right channel is the left at 0.6, so
            // the two can be told apart in the picture.
            std::vector<float> left(6000), right(6000);
            for (size_t i = 0; i < left.size(); ++i)
            {
                left[i] = std::sin((float)i * 0.02f) * std::exp(-(float)i / 3000.0f);
                right[i] = left[i] * 0.6f;
            }
            float* channels[] = {left.data(), right.data()};
            sample->updateSampleBuf(channels, 2, left.size());
            // The loop start, 40, lies between the sample's start at 10 and its end at 80, so the
            // three positions are in order and apart from each other.
            processor.setFromHost(Id::sampleStart, 10.0f);
            processor.setFromHost(Id::sampleEnd, 80.0f);
            processor.setFromHost(Id::sampleLoopStart, 40.0f);
            processor.setFromHost(Id::sampleLoop, 1.0f);
            processor.setFromHost(Id::sampleCrossfade, 50.0f);
            sample->updateReadHeads({{0.3f, 1.0f}}, {{0, 0.5f, 0.2f, 0.9f}, {1, 0.6f, -0.4f, 0.6f}});
        }
        else if (auto* grains = dynamic_cast<GranulizerViewContainer*>(&control))
        {
            // Static, so that the addresses given to setGrains below still point at live records
            // after this method returns, when the control is updated and drawn.
            static std::vector<GranulizerGrain> records;
            // The records outlast a call, so those of an earlier one are dropped first.
            records.clear();
            for (int i = 0; i < 10; ++i)
            {
                GranulizerGrain g;
                // Positions run from 0 to 36000 in steps of 4000, while a grain is 5000 long, so
                // neighbours overlap by 1000.
                g.position = (float)(i * 4000);
                g.length = 5000.0f;
                // Spreads the grains from -25 for the first to 20 for the tenth, with the sixth at
                // 0.
                g.horizontal = (float)(i - 5) * 5.0f;
                // Cycles through 0 to 3, so ten grains use each of the four values at least twice.
                g.colour = i % 4;
                // Rises from 0.3 to 0.66 over the ten grains.
                g.vertical = 0.3f + 0.04f * (float)i;
                g.thickness = 0.6f;
                g.progress = 0.5f;
                records.push_back(g);
            }
            std::vector<float*> pointers;
            // The addresses are taken in a second loop, after the last push_back: a growing vector
            // moves its records, which would leave earlier pointers dangling.
            for (auto& r : records)
                pointers.push_back((float*)&r);
            grains->setGrains((int)pointers.size(), pointers.data());
        }
        else if (auto* phaser = dynamic_cast<PhaserViewContainer*>(&control))
        {
            // Both arrays are members of the fixture, so they outlive the control even if it keeps
            // the pointers.
            phaser->setValues(centres, spacings);
            phaser->setNotchesCount(4);
            phaser->setDepth(90.0f);
        }
        else if (auto* mutableContainer = dynamic_cast<MutableContainer*>(&control))
        {
            // The map is passed by address and belongs to the fixture. The mutation chosen next,
            // "Volume", is its one key.
            mutableContainer->setConfigurationMap(&configurations);
            // Selects the entry that lists the level, tone and mute controls.
            mutableContainer->setMutation("Volume");
        }
        else if (code == static_cast<int>(UIType::FireflyView))
        {
            // These values reach the control by way of the processor's kernel, one per index from
            // 0 to 3 of the firefly element. Nothing is called on the control itself, so this
            // branch goes by the code and needs no cast.
            const float values[] = {0.2f, 0.5f, 440.0f, 452.0f};
            for (int i = 0; i < 4; ++i)
                processor.kernel.publish(Id::firefly, i, values[i]);
        }
    }

    // Lives beside the base class's processor, with a kernel and a parameter list of its own.
    ControlTestProcessor catalogue{new ControlTestKernel(new CatalogueParameterList())};
    float centres[2] = {70.0f, 76.0f};
    float spacings[2] = {24.0f, 28.0f};
    // Shared by the three controls below through its address. It is declared before them, so it is
    // destroyed after them.
    MutableConfiguration::ControlSettings percent{50.0f, 0.0f, 100.0f, " %"};
    MutableConfiguration::Control level{0, 1, "Level", &percent};
    MutableConfiguration::Control tone{1, 2, "Tone", &percent};
    MutableConfiguration::Control mute{2, 1, "Mute", &percent};
    // Holds pointers to the controls above, not copies, so it must stay declared after them.
    MutableConfiguration::Map configurations{{"Volume", {&level, &tone, &mute}}};
};

// Builds each row without attaching or drawing it and compares the class that comes back. With 33
// rows and each row's code equal to its index, the codes 0 to 32 are covered once each.
TEST_F(CatalogueAllCodes, EveryCodeGivesItsClassThroughTheOneBuilder)
{
    ASSERT_EQ(rows().size(), 33u);
    for (size_t code = 0; code < rows().size(); ++code)
    {
        const auto& row = rows()[code];
        // Stops at the first row out of place, since the table would then no longer show which
        // codes are covered.
        ASSERT_EQ(row.code, (int)code);
        const auto control = build(row);
        ASSERT_NE(control, nullptr) << row.name;
        // Compares the object's exact class at run time. A control of a derived class would fail
        // here, although a dynamic_cast to the expected class would accept it.
        EXPECT_EQ(std::type_index(typeid(*control)), row.built) << row.name;
    }
    // The codes just outside the table, two below 0 and the first one past 32, must give no
    // control. The class in these rows is a filler that nothing compares.
    for (int code : {-2, -1, 33})
        EXPECT_EQ(build({code, "none", List::controls, Id::level, {}, typeid(void)}), nullptr) << code;
}

// Draws each code's control on a board of its own and saves the picture. The check is that an
// image came out; its look is not compared with anything.
TEST_F(CatalogueAllCodes, GalleryOfEveryCode)
{
    // Both processors serve the whole loop, so host values set for one row are still there for the
    // rows after it. The sample view, which changes the most, comes last.
    for (const auto& row : rows())
    {
        auto control = build(row);
        ASSERT_NE(control, nullptr) << row.name;
        control->setMainColor(Torval::blue);
        control->attach(processorOf(row.list).getParameterTree());
        // Runs after attach, so the parameter changes it makes happen while the control is already
        // connected to the tree.
        feed(*control, row.code);
        testsupport::GalleryBoard board(Torval::background);
        board.add(*control, row.width, row.height);
        control->update();
        control->update();
        // Two digits keep the files in code order when sorted by name: code 5 gives
        // "05-switch-group", which comes before "10-xy-midi-pad".
        const auto name = juce::String(row.code).paddedLeft('0', 2) + "-" + row.name;
        const auto image = testsupport::saveScreenshot(board, "catalogue/" + name);
        EXPECT_TRUE(image.isValid()) << row.name;
        // Takes the control off the board while both still exist, so neither is destroyed while
        // joined to the other.
        board.removeChildComponent(control.get());
    }
}

} // namespace
