// SPDX-License-Identifier: GPL-3.0-or-later
#include "effect/Editor/RuvuReduzazDesign.h"

#include "PanelKit/LookAndFeel/Torval.h"
#include "SignalKit/Common/Parameters/ParameterTemplates.h"
#include "effect/DSP/RuvuReduzazDSPKernel.h"
#include "effect/Processor/RuvuReduzazValueLabels.h"

namespace
{
namespace Id = RuvuReduzazParameterId;

// The effect's logo: a slowing spiral inside a ring, in the colours of its two pages.
const char* const logoSvg = R"SVG(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">
  <circle cx="32" cy="32" r="28" fill="none" stroke="#ffa600" stroke-width="4"/>
  <path d="M32 32m0-4a4 4 0 1 1-4 4a8 8 0 0 1 8-8a12 12 0 0 1 12 12a16 16 0 0 1-16 16a20 20 0 0 1-20-20"
        fill="none" stroke="#00b8f8" stroke-width="3.5" stroke-linecap="round"/>
  <circle cx="32" cy="32" r="2.5" fill="#eee2df"/>
</svg>
)SVG";

// The caller owns the section; the pages get plain pointers to it. The columns are taken by value
// so that they can be moved on without a copy.
std::unique_ptr<Section> makeSection(std::vector<UIColumn> columns, const char* title, juce::Colour colour)
{
    return std::make_unique<Section>(std::move(columns), title, colour, -1, -1, false, true, true);
}

// The editor's tables key parameters by int, while the ids are unsigned long. The cast is explicit
// because braced initialisers refuse that narrowing; the highest id is 57, so nothing is lost.
int id(unsigned long parameterId)
{
    return static_cast<int>(parameterId);
}

// Cells of a column: parameter, height, space before, width factor.
UIParameter cell(unsigned long parameterId, float height, float spaceBefore = 0.0f, float widthFactor = 1.0f)
{
    return {id(parameterId), height, spaceBefore, widthFactor, {}};
}

// A mix section's single column: the effect's switch above its dry/wet slider.
std::vector<UIColumn> mixColumns(unsigned long onOff, unsigned long dryWet)
{
    // The outer braces make the list, the next pair its one column, and the inner pair that
    // column's cells, followed by the column's own size of 1.
    return {{{cell(onOff, 1), cell(dryWet, 3)}, 1}};
}

// Copies a fixed table of C strings into the vector the control settings take. N is deduced, so
// the number of labels follows the table, and a label's position is the choice it names.
template <std::size_t N>
std::vector<std::string> labelsOf(const std::array<const char*, N>& names)
{
    return {names.begin(), names.end()};
}

// The loop runs over the kernel's own table, so each resolution gets exactly one label, in index
// order, from index 0 ("1 bar") to 7 ("1/32"). A resolution added there also needs a text in the
// conversion function.
std::vector<std::string> resolutionLabels()
{
    std::vector<std::string> labels;
    for (std::size_t index = 0; index < RuvuReduzazDSPKernel::sequencerResolutions.size(); ++index)
        labels.push_back(sequencerStepsPerBeatIndexToString(static_cast<int>(index)));
    return labels;
}

// The steps the sequencer's control edits besides Step01Value: the other fifteen values, then
// the sixteen curves.
std::vector<int> sequencerLinkedIds()
{
    // The order is positional: the value of step k (1..15) sits at k - 1 and the curve of step k
    // (0..15) at 15 + k, 31 ids in all. The ids run 24, 26 .. 52, then 21, 23 .. 51.
    std::vector<int> ids;
    // Starts at 1 because Step01Value is the key of the control itself.
    for (unsigned long step = 1; step < Id::stepCount; ++step)
        ids.push_back(id(Id::stepValue(step)));
    for (unsigned long step = 0; step < Id::stepCount; ++step)
        ids.push_back(id(Id::stepCurve(step)));
    return ids;
}
} // namespace

// The pages store the raw pointers of the sections, so the sections have to be built first.
// Members are initialised in the order the class declares them, whatever the order of this list,
// so the sections' declarations must stay above the pages'. Some parameters have no cell, such as
// SlowDownHighFrequency and TriggerDuration: they are reached through the linked ids of a control
// that has one. The sections' sizes add up to 30 on both pages: 16 + 2 + 10 + 2 and 28 + 2.
RuvuReduzazDesign::RuvuReduzazDesign()
    : logo(juce::XmlDocument(juce::String(logoSvg)).getDocumentElement()),
      slowDownSection(makeSection({{{cell(Id::SlowDownLoopSize, 2, 0, 9), cell(Id::SlowDownProgressBar, 1, 0, 9),
                                     cell(Id::SlowDownFactor, 2, 0, 8), cell(Id::SlowDownFilterOnOff, 2)},
                                    1},
                                   {{cell(Id::SlowDownLowFrequency, 2, 5)}, 7},
                                   {{cell(Id::SlowDownQuantize, 2, 3), cell(Id::SlowDownFadeSize, 2)}, 1}},
                                  "SLOW DOWN", Torval::orange)),
      slowDownMixSection(makeSection(mixColumns(Id::SlowDownOnOff, Id::SlowDownDryWet), "MIX", Torval::orange)),
      timeStopSection(makeSection({{{cell(Id::TriggerRampMode, 3), cell(Id::TriggerHold, 1)}, 1},
                                   {{cell(Id::TriggerCurve, 4)}, 5},
                                   {{cell(Id::TimeStopSpeed, 4)}, 1}},
                                  "TIME STOP", Torval::blue)),
      timeStopMixSection(makeSection(mixColumns(Id::TimeStopOnOff, Id::TimeStopDryWet), "MIX", Torval::blue)),
      sequencerSection(makeSection(
          {{{cell(Id::SequencerLength, 1), cell(Id::SequencerStepsPerBeat, 1), cell(Id::SequencerSnap, 1)}, 2},
           {{cell(Id::Step01Value, 3)}, 13},
           {{cell(Id::SequencerAmount, 1), cell(Id::SequencerRandomness, 1), cell(Id::SequencerFadeSize, 1)}, 2}},
          "SPEED SEQUENCER", Torval::blue)),
      sequencerMixSection(makeSection(mixColumns(Id::SequencerOnOff, Id::SequencerDryWet), "MIX", Torval::blue)),
      firstPage(std::make_unique<Page>(std::vector<UISection>{{slowDownSection.get(), 16, 0, 1, 0},
                                                              {slowDownMixSection.get(), 2, 0, 1, 0},
                                                              {timeStopSection.get(), 10, 0, 1, 0},
                                                              {timeStopMixSection.get(), 2, 0, 1, 0}},
                                       "DOWN/STOP")),
      secondPage(std::make_unique<Page>(
          std::vector<UISection>{{sequencerSection.get(), 28, 0, 1, 0}, {sequencerMixSection.get(), 2, 0, 1, 0}},
          "SEQUENCER")),
      filterGroup(new ParameterGroup({ParameterGroup::StateParameter(id(Id::SlowDownFilterOnOff), {})},
                                     {id(Id::SlowDownLowFrequency)}, false))
{
}

// The filter group is a plain pointer with two possible owners: this object until
// getParameterGroups has been called, the caller from then on. Deleting it after the handover
// would free it twice.
RuvuReduzazDesign::~RuvuReduzazDesign()
{
    if (!filterGroupHandedOut)
        delete filterGroup;
}

// Passes ownership of the group to the caller. A further call returns the same pointer, not a new
// group, so the result has one owner however often it is asked for.
std::vector<ParameterGroup*> RuvuReduzazDesign::getParameterGroups()
{
    filterGroupHandedOut = true;
    return {filterGroup};
}

// The pages stay owned by this object, so the pointers are valid only while it lives and must not
// be deleted by the caller. Their order is the order of the stack.
std::vector<Page*> RuvuReduzazDesign::getUiStack()
{
    return {firstPage.get(), secondPage.get()};
}

// Describes the control of each parameter that has a cell in the constructor: the 24 keys here
// match the 24 cells, and the linked ids cover the other 34 of the 58 slots. A new cell needs an
// entry here too. Keys must be unique, since a map built from a list keeps one entry per key and
// silently drops the rest.
std::map<int, ParameterUISettings> RuvuReduzazDesign::getUiSettings()
{
    // The defaults let a plain control give just its label and type. The vectors come in by value
    // and are moved on, so the temporary lists below are not copied again.
    const auto control = [](const char* label, UIType type, std::vector<int> linked = {},
                            std::vector<std::string> valueLabels = {}, std::vector<juce::Colour> colours = {}) {
        return ParameterUISettings(label, static_cast<int>(type), std::move(linked), std::move(valueLabels),
                                   {false, false}, std::move(colours));
    };
    // Fully transparent, so of the filter slider's three colours only the middle one shows.
    const auto none = juce::Colours::transparentBlack;
    return {
        {id(Id::SlowDownQuantize), control("Quant.", UIType::OnOff)},
        {id(Id::SlowDownLoopSize),
         control("Loop Size", UIType::Radio, {}, labelsOf(RuvuReduzazValueLabels::loopSizes))},
        {id(Id::SlowDownFactor), control("Speed", UIType::Radio, {}, labelsOf(RuvuReduzazValueLabels::speedFactors))},
        {id(Id::SlowDownFadeSize), control("Fade", UIType::Knob)},
        {id(Id::SlowDownFilterOnOff), control("", UIType::OnOff)},
        {id(Id::SlowDownLowFrequency),
         control("Filter", UIType::DoubleSlider, {id(Id::SlowDownHighFrequency)}, {}, {none, Torval::orange, none})},
        {id(Id::SlowDownOnOff), control("State", UIType::OnOff)},
        {id(Id::SlowDownDryWet), control("Dry/Wet", UIType::Slider)},
        {id(Id::SlowDownProgressBar), control("", UIType::PeakMeter)},
        {id(Id::TimeStopSpeed), control("Speed", UIType::Slider)},
        {id(Id::TriggerCurve),
         control("Trigger", UIType::TimeStopXYControl, {id(Id::TriggerDuration), id(Id::TriggerOnOff)})},
        // Icon names: the editor shows this radio group as icons.
        {id(Id::TriggerRampMode),
         control("Mode", UIType::Radio, {}, {"stop", "rampUpAndDown", "rampDown", "rampUp"})},
        {id(Id::TriggerHold), control("Hold", UIType::OnOff)},
        {id(Id::TimeStopOnOff), control("State", UIType::OnOff)},
        {id(Id::TimeStopDryWet), control("Dry/Wet", UIType::Slider)},
        {id(Id::SequencerStepsPerBeat), control("Resolution", UIType::Knob, {}, resolutionLabels())},
        {id(Id::SequencerLength), control("Length", UIType::Knob)},
        {id(Id::SequencerFadeSize), control("Fade", UIType::Knob)},
        {id(Id::Step01Value), control("Sequencer", UIType::CurveSequencer, sequencerLinkedIds())},
        {id(Id::SequencerSnap), control("Grid Snap", UIType::OnOff)},
        {id(Id::SequencerAmount), control("Amount", UIType::Knob)},
        {id(Id::SequencerRandomness), control("Randomness", UIType::Knob)},
        {id(Id::SequencerOnOff), control("State", UIType::OnOff)},
        {id(Id::SequencerDryWet), control("Dry/Wet", UIType::Slider)},
    };
}
