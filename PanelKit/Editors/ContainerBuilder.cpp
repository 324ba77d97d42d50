// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/Editors/ContainerBuilder.h"

#include "PanelKit/Editors/UIType.h"
#include "PanelKit/UI/Controls/CurveSequencer/CurveSequencerContainer.h"
#include "PanelKit/UI/Controls/Knob/KnobContainer.h"
#include "PanelKit/UI/Controls/Meters/PeakMeterContainer.h"
#include "PanelKit/UI/Controls/OnOff/OnOffContainer.h"
#include "PanelKit/UI/Controls/Radio/RadioContainer.h"
#include "PanelKit/UI/Controls/Slider/DoubleSliderContainer.h"
#include "PanelKit/UI/Controls/Slider/SliderContainer.h"
#include "PanelKit/UI/Controls/XY/TimeStopXYControlContainer.h"
#include "SignalKit/Common/Parameters/Parameter.h"
#include "SignalKit/Common/Parameters/ParameterUI.h"

#include <optional>

namespace
{
constexpr std::size_t allLinks = static_cast<std::size_t>(-1);

// The first `count` linked parameters (all of them with allLinks) as the `Parameter`s a control
// edits; nothing when one is missing or of another kind.
std::optional<std::vector<Parameter*>> editedLinks(const std::vector<ParameterBase*>& linked,
                                                   std::size_t count = allLinks)
{
    if (count == allLinks)
        count = linked.size();
    if (linked.size() < count)
        return std::nullopt;
    std::vector<Parameter*> parameters;
    for (std::size_t i = 0; i < count; ++i)
    {
        auto* parameter = dynamic_cast<Parameter*>(linked[i]);
        if (parameter == nullptr)
            return std::nullopt;
        parameters.push_back(parameter);
    }
    return parameters;
}
} // namespace

UIContainer* ContainerBuilder::build(ParameterBase* element, std::string label, int uiType,
                                     std::vector<ParameterBase*> linked, std::vector<std::string> labels,
                                     std::vector<juce::Colour> colours)
{
    if (!isControlType(uiType))
        return nullptr;
    // A meter shows a display element; every other control here edits a parameter.
    if (uiType == static_cast<int>(UIType::PeakMeter))
    {
        auto* display = dynamic_cast<ParameterUI*>(element);
        return display != nullptr ? new PeakMeterContainer(display, label) : nullptr;
    }
    auto* parameter = dynamic_cast<Parameter*>(element);
    if (parameter == nullptr)
        return nullptr;

    switch (static_cast<UIType>(uiType))
    {
    case UIType::Slider:
        return new SliderContainer(parameter, label, false, labels);
    case UIType::DoubleSlider:
    {
        const auto L = editedLinks(linked, 1);
        return L ? new DoubleSliderContainer(parameter, (*L)[0], label, colours) : nullptr;
    }
    case UIType::Knob:
        // The first linked element, when there is one, is the knob's optional pulse display.
        if (linked.empty())
            return new KnobContainer(parameter, label, false, labels);
        return new KnobContainer(parameter, dynamic_cast<ParameterUI*>(linked[0]), label, false, labels);
    case UIType::OnOff:
        return new OnOffContainer(parameter, label, labels);
    case UIType::TimeStopXYControl:
    {
        const auto L = editedLinks(linked, 2);
        return L ? new TimeStopXYControlContainer(parameter, (*L)[0], (*L)[1], label) : nullptr;
    }
    case UIType::Radio:
        return new RadioContainer(parameter, label, labels);
    case UIType::CurveSequencer:
    {
        const auto L = editedLinks(linked);
        return L ? new CurveSequencerContainer(parameter, *L, label) : nullptr;
    }
    default:
        return nullptr;
    }
}
