// SPDX-License-Identifier: GPL-3.0-or-later
#include "effect/Editor/RuvuReduzazEditor.h"

#include "PanelKit/Editors/ContainerBuilder.h"
#include "PanelKit/Processors/PluginProcessor.h"
#include "PanelKit/UI/Controls/CurveSequencer/CurveSequencerContainer.h"
#include "PanelKit/UI/Controls/Meters/PeakMeterContainer.h"
#include "PanelKit/UI/Controls/OnOff/OnOffContainer.h"
#include "PanelKit/UI/Controls/Radio/RadioContainer.h"
#include "PanelKit/UI/Controls/XY/TimeStopXYControlContainer.h"
#include "effect/DSP/RuvuReduzazDSPKernel.h"
#include "effect/Editor/RuvuReduzazDesign.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace
{
namespace Id = RuvuReduzazParameterId;

constexpr int id(unsigned long parameterId)
{
    return static_cast<int>(parameterId);
}

// A switch is on unless its value is exactly 0 (a NaN counts as on).
bool isOn(float value)
{
    return !(value == 0.0f);
}

// The steps per beat of a resolution index (rounded, halves away from zero); nothing for an index
// outside the table or a NaN.
std::optional<float> resolutionOf(float index)
{
    const auto& table = RuvuReduzazDSPKernel::sequencerResolutions;
    const float rounded = std::round(index);
    if (!(rounded >= 0.0f && rounded < static_cast<float>(table.size())))
        return std::nullopt;
    return static_cast<float>(table[static_cast<std::size_t>(rounded)]);
}

// The sequencer length of a value, held to 1 .. 16; nothing for a NaN.
std::optional<float> lengthOf(float value)
{
    if (std::isnan(value))
        return std::nullopt;
    return std::clamp(std::round(value), 1.0f, static_cast<float>(Id::stepCount));
}

// A percentage as a fraction; nothing for a NaN.
std::optional<float> fractionOf(float percent)
{
    if (std::isnan(percent))
        return std::nullopt;
    return percent / 100.0f;
}

} // namespace

RuvuReduzazEditor::RuvuReduzazEditor(PluginProcessor& owner, const RuvuReduzazLiveValues* effectKernel)
    : Editor(owner, new RuvuReduzazDesign(), new ContainerBuilder())
{
    adjustContainers();
    kernel = effectKernel;
    meter = dynamic_cast<PeakMeterContainer*>(getContainer(id(Id::SlowDownProgressBar)));
    pad = dynamic_cast<TimeStopXYControlContainer*>(getContainer(id(Id::TriggerCurve)));
    sequencer = dynamic_cast<CurveSequencerContainer*>(getContainer(id(Id::Step01Value)));
    readParameters(owner.getParameterTree());
}

RuvuReduzazEditor::~RuvuReduzazEditor()
{
    // No tick and no listener call may reach this editor's state once its destruction began.
    stopUpdates();
}

void RuvuReduzazEditor::adjustContainers()
{
    if (auto* progress = dynamic_cast<PeakMeterContainer*>(getContainer(id(Id::SlowDownProgressBar))))
    {
        progress->setDisplayTitle(false);
        progress->setIsHorizontal(true);
        progress->setIsDecibel(false);
    }
    if (auto* mode = dynamic_cast<RadioContainer*>(getContainer(id(Id::TriggerRampMode))))
        mode->setIsWaveform(true);
    for (const int row : {id(Id::SlowDownLoopSize), id(Id::SlowDownFactor)})
        if (auto* radio = dynamic_cast<RadioContainer*>(getContainer(row)))
            radio->setIsHorizontal(true);
    if (auto* snapSwitch = dynamic_cast<OnOffContainer*>(getContainer(id(Id::SequencerSnap))))
        snapSwitch->setForceSquare(true);
}

void RuvuReduzazEditor::readParameters(juce::AudioProcessorValueTreeState& tree)
{
    // The raw values are the ones the host set last; the tree's own copy follows only when it
    // flushes.
    for (const char* parameterId : {"SlowDownOnOff", "TimeStopOnOff", "SequencerOnOff", "SlowDownFilterOnOff",
                                    "SequencerLength", "SequencerStepsPerBeat", "SequencerAmount",
                                    "SequencerRandomness", "SequencerSnap"})
        if (const auto* value = tree.getRawParameterValue(parameterId))
            storeSetting(parameterId, value->load());
}

void RuvuReduzazEditor::parameterChanged(const juce::String& parameterId, float value)
{
    Editor::parameterChanged(parameterId, value);
    storeSetting(parameterId, value);
}

void RuvuReduzazEditor::storeSetting(const juce::String& parameterId, float value)
{
    const auto storeIf = [](PendingValue& pending, std::optional<float> usable) {
        if (usable)
            pending.store(*usable);
    };
    const float switchValue = isOn(value) ? 1.0f : 0.0f;
    if (parameterId == "SlowDownOnOff")
        slowDownSwitch.store(switchValue);
    else if (parameterId == "TimeStopOnOff")
        timeStopSwitch.store(switchValue);
    else if (parameterId == "SequencerOnOff")
        sequencerSwitch.store(switchValue);
    else if (parameterId == "SlowDownFilterOnOff")
        filterSwitch.store(switchValue);
    else if (parameterId == "SequencerLength")
        storeIf(sequencerLength, lengthOf(value));
    else if (parameterId == "SequencerStepsPerBeat")
        storeIf(stepsPerBeat, resolutionOf(value));
    else if (parameterId == "SequencerAmount")
        storeIf(amount, fractionOf(value));
    else if (parameterId == "SequencerRandomness")
        storeIf(randomness, fractionOf(value));
    else if (parameterId == "SequencerSnap")
        // The sequencer's display is a component: the tick hands the setting over.
        snap.store(switchValue);
}

void RuvuReduzazEditor::timerCallback()
{
    Editor::timerCallback();
    showLiveState();
    applyChanges();
}

void RuvuReduzazEditor::showLiveState()
{
    if (kernel == nullptr || meter == nullptr || pad == nullptr || sequencer == nullptr)
        return;

    const bool waiting = kernel->isWaiting();
    if (waiting != lastWaiting)
    {
        lastWaiting = waiting;
        meter->setIsWaiting(waiting);
    }

    // A speed that is not a number leaves the pad as it is.
    const float speed = kernel->getTimeStopSpeed();
    if (std::isfinite(speed) && speed != lastSpeed)
    {
        lastSpeed = speed;
        pad->setSpeed(speed);
    }

    const bool holding = kernel->isRampHolding();
    if (holding != lastHolding)
    {
        lastHolding = holding;
        pad->setIsTriggerHolding(holding);
    }

    // A stopped sequencer (-1) flashes nothing, and the next step flashes even if it is the one
    // flashed last.
    const int step = kernel->getSequencerStep();
    if (step >= 0 && step < CurveSequencerContainer::stepCount && step != lastStep)
        sequencer->blinkStep(step);
    lastStep = step;
}

void RuvuReduzazEditor::applyChanges()
{
    const auto slowDownChange = slowDownSwitch.take();
    const auto filterChange = filterSwitch.take();
    if (slowDownChange)
    {
        slowDownOn = *slowDownChange != 0.0f;
        setGrey({id(Id::SlowDownLoopSize), id(Id::SlowDownFactor), id(Id::SlowDownFilterOnOff),
                 id(Id::SlowDownProgressBar), id(Id::SlowDownQuantize), id(Id::SlowDownFadeSize),
                 id(Id::SlowDownDryWet)},
                !slowDownOn);
    }
    if (filterChange)
        filterOn = *filterChange != 0.0f;
    // After the filter's own group, which only knows the filter switch.
    if (slowDownChange || filterChange)
        setGrey({id(Id::SlowDownLowFrequency)}, !(slowDownOn && filterOn));
    if (const auto on = timeStopSwitch.take())
        setGrey({id(Id::TriggerHold), id(Id::TriggerRampMode), id(Id::TriggerCurve), id(Id::TimeStopSpeed),
                 id(Id::TimeStopDryWet)},
                *on == 0.0f);
    if (const auto on = sequencerSwitch.take())
        setGrey({id(Id::SequencerLength), id(Id::SequencerStepsPerBeat), id(Id::SequencerSnap), id(Id::Step01Value),
                 id(Id::SequencerAmount), id(Id::SequencerRandomness), id(Id::SequencerFadeSize),
                 id(Id::SequencerDryWet)},
                *on == 0.0f);

    if (sequencer == nullptr)
        return;
    if (const auto length = sequencerLength.take())
        sequencer->setSequencerLength(static_cast<int>(*length));
    if (const auto resolution = stepsPerBeat.take())
        sequencer->setResolution(*resolution);
    if (const auto fraction = amount.take())
        sequencer->setAmount(*fraction);
    if (const auto fraction = randomness.take())
        sequencer->setRandomness(*fraction);
    if (const auto on = snap.take())
        sequencer->setSnap(*on != 0.0f);
}

void RuvuReduzazEditor::setGrey(std::initializer_list<int> ids, bool grey)
{
    for (const int controlled : ids)
        if (auto* container = getContainer(controlled))
            container->setIsGrey(grey);
}
