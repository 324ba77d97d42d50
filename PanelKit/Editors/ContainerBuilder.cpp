// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/Editors/ContainerBuilder.h"

#include "PanelKit/Editors/UIType.h"
#include "PanelKit/UI/Controls/ADSR/ADSRContainer.h"
#include "PanelKit/UI/Controls/Button/SimpleButtonContainer.h"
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
#include "SignalKit/Common/Parameters/Parameter.h"
#include "SignalKit/Common/Parameters/ParameterUI.h"

#include <algorithm>
#include <optional>

namespace
{
// Turns a UI type code, a parameter element and its linked elements into a newly allocated control
// container, or null when they do not fit together. The work runs in stages: the code is checked,
// then the types that show a display element or judge their input themselves are settled, and only
// what is left is cast to Parameter for the second switch. The helpers above the builder narrow
// links to Parameter and handle the display-based types. No state is kept between calls.
constexpr std::size_t allLinks = static_cast<std::size_t>(-1);

// The first `count` linked parameters (all of them with allLinks) as the `Parameter`s a control
// edits; nothing when one is missing or of another kind.
std::optional<std::vector<Parameter*>> editedLinks(const std::vector<ParameterBase*>& linked,
                                                   std::size_t count = allLinks)
{
    // allLinks is the largest size_t, so it has to be replaced by the real length before the next
    // test, which would otherwise turn every list away.
    if (count == allLinks)
        count = linked.size();
    // Surplus links are ignored and too few give nothing: with a count of 2, three links yield the
    // first two and one link yields nullopt. The test also keeps linked[i] in range below.
    if (linked.size() < count)
        return std::nullopt;
    std::vector<Parameter*> parameters;
    for (std::size_t i = 0; i < count; ++i)
    {
        // The cast gives null for a null entry as well as for an element of another class, so one
        // test covers both.
        auto* parameter = dynamic_cast<Parameter*>(linked[i]);
        if (parameter == nullptr)
            return std::nullopt;
        parameters.push_back(parameter);
    }
    // An empty list asked for with allLinks comes back as an empty vector, not as nullopt. A
    // caller that needs at least one link has to check the size too.
    return parameters;
}

// The displays whose own element is a display element of the kernel, beside the parameters they
// edit.
UIContainer* buildDisplay(ParameterUI* display, const std::string& label, UIType type,
                          const std::vector<ParameterBase*>& linked)
{
    switch (type)
    {
    case UIType::CompressorView:
    {
        // Once L holds a value it has exactly two entries, so both indices below are in range.
        const auto L = editedLinks(linked, 2);
        return L ? new CompressorViewContainer(display, (*L)[0], (*L)[1], label) : nullptr;
    }
    case UIType::DoubleCompressorView:
    {
        const auto L = editedLinks(linked, 2);
        return L ? new DoubleCompressorViewContainer(display, (*L)[0], (*L)[1], label) : nullptr;
    }
    case UIType::MultibandCompressor:
    {
        // All links are taken and their number must be exactly 6 or 12: seven good links give
        // null, and so does a list of six with one of another kind.
        const auto L = editedLinks(linked);
        return L && (L->size() == 6 || L->size() == 12) ? new MultibandCompressorContainer(display, *L, label)
                                                        : nullptr;
    }
    default:
        return nullptr;
    }
}

// The containers that only show a display element.
UIContainer* buildPicture(ParameterUI* display, const std::string& label, UIType type)
{
    // SampleView is missing here although isPicture accepts it, because build handles it before
    // this call. A new picture type has to be added both here and in isPicture; in only one of
    // them it ends as null.
    if (type == UIType::PeakMeter)
        return new PeakMeterContainer(display, label);
    if (type == UIType::LED)
        return new LEDContainer(display, label);
    if (type == UIType::MultiOscilloscope)
        return new MultiOscilloscopeContainer(display, label);
    if (type == UIType::GranulizerView)
        return new GranulizerViewContainer(display, label);
    if (type == UIType::FireflyView)
        return new FireflyViewContainer(display, label);
    return nullptr;
}

// Decides whether build reads the element as a ParameterUI instead of a Parameter.
bool isPicture(UIType type)
{
    return type == UIType::PeakMeter || type == UIType::LED || type == UIType::MultiOscilloscope
           || type == UIType::GranulizerView || type == UIType::FireflyView || type == UIType::SampleView;
}

// The mutable container's stock shows three parameters: its own and two linked ones.
constexpr std::size_t mutableParameters = 3;
} // namespace

// The order of the stages matters: the cast to Parameter further down ends the build for any other
// kind of element, so types that accept one must have returned before it.
UIContainer* ContainerBuilder::build(ParameterBase* element, std::string label, int uiType,
                                     std::vector<ParameterBase*> linked, std::vector<std::string> labels,
                                     std::vector<juce::Colour> colours)
{
    // The code is tested as a plain int, before it is cast to the enum that the switches work on.
    if (!isControlType(uiType))
        return nullptr;
    const auto type = static_cast<UIType>(uiType);
    // The drop-down list edits any element it is given: it checks the kind itself.
    if (type == UIType::DropdownList)
        return element != nullptr ? new DropdownListContainer(element, label, labels, colours) : nullptr;
    // Meters, lamps and the animated pictures show a display element; the sample display does too,
    // and edits the sampler's parameters linked to it.
    if (isPicture(type))
    {
        // A null element also casts to null, so a missing display and one of another kind both end
        // without a control.
        auto* display = dynamic_cast<ParameterUI*>(element);
        if (display == nullptr)
            return nullptr;
        if (type != UIType::SampleView)
            return buildPicture(display, label, type);
        // Without links this is an empty vector and the view is still built; a single link of
        // another kind prevents it.
        const auto L = editedLinks(linked);
        return L ? new SampleViewContainer(display, *L, label) : nullptr;
    }
    // Each case listed here returns; only the default leaves the switch and goes on to the
    // Parameter stage.
    switch (static_cast<UIType>(uiType))
    {
    case UIType::CompressorView:
    case UIType::DoubleCompressorView:
    case UIType::MultibandCompressor:
    {
        // buildDisplay switches over the same three types again, so a further type must be added
        // in both places to get a container.
        auto* display = dynamic_cast<ParameterUI*>(element);
        return display != nullptr ? buildDisplay(display, label, static_cast<UIType>(uiType), linked) : nullptr;
    }
    case UIType::DoubleFilter:
    {
        // The two filters' members, sorted by unit from the parameter and its links.
        std::vector<ParameterBase*> members{element};
        // The element goes in ahead of its links, but the roles are then given out by sortByUnit
        // and not by the UI type settings.
        members.insert(members.end(), linked.begin(), linked.end());
        const auto [lowPass, highPass] = FilterParameterGroup::sortByUnit(members);
        // Only the low-pass frequency is required at this point; the other sorted members are
        // handed on as they are.
        return lowPass.frequency != nullptr ? new DoubleFilterContainer(lowPass, highPass, label) : nullptr;
    }
    // These check what they are given themselves, and give null for what they cannot show.
    case UIType::StepSequencer:
        // release() gives the new container to the caller as a raw pointer; when create returns an
        // empty pointer, the result is null.
        return StepSequencerContainer::create(element, linked, label).release();
    case UIType::WaveshaperView:
        return WaveshaperViewContainer::create(element, linked, label).release();
    case UIType::ADSR:
        return ADSRContainer::create(element, linked, label).release();
    case UIType::WavetableView:
        return WavetableViewContainer::create(element, linked, label).release();
    case UIType::TableWaveshaperView:
        return TableWaveshaperViewContainer::create(element, linked, label).release();
    case UIType::SimpleCurve:
        return SimpleCurveContainer::create(element, linked, label).release();
    default:
        break;
    }
    // From here on each control edits the element itself as a Parameter. A null element stops here
    // too.
    auto* parameter = dynamic_cast<Parameter*>(element);
    if (parameter == nullptr)
        return nullptr;

    switch (static_cast<UIType>(uiType))
    {
    case UIType::Slider:
        return new SliderContainer(parameter, label, false, labels);
    case UIType::DoubleSlider:
    {
        // One link is required and only the first is used; further ones are not even looked at.
        const auto L = editedLinks(linked, 1);
        return L ? new DoubleSliderContainer(parameter, (*L)[0], label, colours) : nullptr;
    }
    case UIType::Knob:
        // The first linked element, when there is one, is the knob's optional pulse display.
        if (linked.empty())
            return new KnobContainer(parameter, label, false, labels);
        // A first link that is not a ParameterUI casts to null, and the knob is still built, just
        // without a pulse display.
        return new KnobContainer(parameter, dynamic_cast<ParameterUI*>(linked[0]), label, false, labels);
    case UIType::WaveformKnob:
        // The first value label names the waveform.
        return labels.empty() ? nullptr : new WaveformKnobContainer(parameter, label, false, labels[0]);
    case UIType::OnOff:
        return new OnOffContainer(parameter, label, labels);
    case UIType::XYControl:
    {
        const auto L = editedLinks(linked, 1);
        return L ? new XYControlContainer<XYControlView>(parameter, (*L)[0], label) : nullptr;
    }
    case UIType::OnOffGroup:
    {
        const auto L = editedLinks(linked);
        if (!L)
            return nullptr;
        // The element's own parameter comes first and the links follow in their order: links A and
        // B give parameter, A, B. Without links the group has a single switch.
        std::vector<Parameter*> switches{parameter};
        switches.insert(switches.end(), L->begin(), L->end());
        return new OnOffGroupContainer(switches, label, labels);
    }
    case UIType::BitFlagsGroup:
        return new BitFlagsGroupContainer(parameter, label, labels);
    case UIType::SimpleButton:
        return new SimpleButtonContainer(parameter, label);
    case UIType::XYMidi:
    {
        // A second link is the pad's hold switch.
        const auto L = editedLinks(linked, std::min<std::size_t>(linked.size(), 2));
        // The requested count is capped at 2, so with no links it is 0 and an empty vector comes
        // back, which needs its own test. Of three links the third is ignored, whatever its kind.
        if (!L || L->empty())
            return nullptr;
        return L->size() == 2 ? new XYMidiContainer(parameter, (*L)[0], (*L)[1], label)
                              : new XYMidiContainer(parameter, (*L)[0], label);
    }
    case UIType::Filter:
    {
        const auto L = editedLinks(linked, 1);
        return L ? new FilterContainer(parameter, (*L)[0], label) : nullptr;
    }
    case UIType::TimeStopXYControl:
    {
        const auto L = editedLinks(linked, 2);
        return L ? new TimeStopXYControlContainer(parameter, (*L)[0], (*L)[1], label) : nullptr;
    }
    case UIType::Radio:
        return new RadioContainer(parameter, label, labels);
    case UIType::CurveSequencer:
    {
        // Any number of links is accepted here, none included, as long as each one is a Parameter.
        const auto L = editedLinks(linked);
        return L ? new CurveSequencerContainer(parameter, *L, label) : nullptr;
    }
    case UIType::PhaserView:
    {
        const auto L = editedLinks(linked, 1);
        return L ? new PhaserViewContainer(parameter, (*L)[0], label) : nullptr;
    }
    case UIType::Mutable:
    {
        const auto L = editedLinks(linked);
        // The element's own parameter counts as one of the three: one link gives 1 + 1 = 2 and no
        // control, two links give 3 and pass. Further links are handed on as well.
        if (!L || L->size() + 1 < mutableParameters)
            return nullptr;
        std::vector<Parameter*> parameters{parameter};
        parameters.insert(parameters.end(), L->begin(), L->end());
        return new MutableContainer(parameters, label);
    }
    default:
        // Codes that pass isControlType but have no case end here, and the editor skips a
        // parameter whose container is null.
        return nullptr;
    }
}
