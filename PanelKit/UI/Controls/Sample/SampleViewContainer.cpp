// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/Sample/SampleViewContainer.h"

#include "PanelKit/UI/Controls/ContainerLayout.h"
#include "PanelKit/UI/Controls/ParameterAccess.h"
#include "SignalKit/Common/Parameters/Parameter.h"
#include "SignalKit/Common/Parameters/ParameterUI.h"

#include <cmath>

// Links the sample display to a set of parameters in both directions. `bound`, `ids`, `hosts` and
// `updateStates` share one index, so the parameters must be passed in the order of the `Bound`
// values. Parameter changes are converted and parked in `updateStates`, and `update` later applies
// them to the view. Marker drags go the other way, as percentages written to the host parameters.
// The parameter link starts with `attach`; before that, no listener is registered.
SampleViewContainer::SampleViewContainer(ParameterUI* element, std::vector<Parameter*> parameters,
                                         std::string newTitle)
    : UIContainer(element, std::move(newTitle)), view(std::make_unique<SampleView>(this))
{
    fileChooser = std::make_unique<juce::FileChooser>(
        "Open audio file...", juce::File::getSpecialLocation(juce::File::userDesktopDirectory),
        view->getAudioFormats(), true, false);
    updateFlag = true;
    addAndMakeVisible(*view);
    for (size_t i = 0; i < bound.size() && i < parameters.size(); ++i)
    {
        bound[i] = parameters[i];
        if (bound[i] != nullptr)
            ids[i] = juce::String(bound[i]->getName());
    }
}

SampleViewContainer::~SampleViewContainer()
{
    if (tree == nullptr)
        return;
    for (size_t i = 0; i < bound.size(); ++i)
        if (bound[i] != nullptr)
            tree->removeParameterListener(ids[i], this);
}

void SampleViewContainer::attach(juce::AudioProcessorValueTreeState& newTree)
{
    // A second call is ignored, so listeners are not registered twice and the destructor removes
    // them from the same tree.
    if (tree != nullptr)
        return;
    tree = &newTree;
    for (size_t i = 0; i < bound.size(); ++i)
        if (bound[i] != nullptr)
        {
            tree->addParameterListener(ids[i], this);
            hosts[i] = ParameterAccess::hostParameter(*tree, bound[i]);
        }
    for (size_t i = 0; i < bound.size(); ++i)
        if (hosts[i] != nullptr)
            parameterChanged(ids[i], ParameterAccess::currentValue(hosts[i]));
    update();
}

// The tree may call this from a thread other than the message thread, so it only stores the
// converted value and leaves the view alone.
void SampleViewContainer::parameterChanged(const juce::String& id, float value)
{
    for (size_t i = 0; i < bound.size(); ++i)
    {
        if (bound[i] == nullptr || ids[i] != id)
            continue;
        switch (i)
        {
        // Decibels become an amplitude factor: 0 gives 1, 20 gives 10 and -6 gives about 0.5.
        case gain: updateStates[i].store(std::pow(10.0f, value * 0.05f)); break;
        case start:
        case end:
        case loopStart:
        // Percentages become the fractions the view works with: 25 gives 0.25.
        case crossfade: updateStates[i].store(value / 100.0f); break;
        default: updateStates[i].store(std::round(value)); break;
        }
        return;
    }
}

void SampleViewContainer::update()
{
    for (size_t i = 0; i < updateStates.size(); ++i)
        if (auto value = updateStates[i].take())
            apply((int)i, *value);
    // Runs even when no parameter changed, since the view may have a bounds reset of its own
    // waiting after a new sample.
    view->update();
}

void SampleViewContainer::apply(int index, float value)
{
    switch (index)
    {
    case reverse: view->setReverse(value != 0.0f); break;
    case gain: view->setAmplitudeFactor(value); break;
    case start: view->setStart(value); break;
    case end: view->setEnd(value); break;
    case loopStart: view->setLoopStart(value); break;
    // Mode, loop and crossfade together decide what is shown, so each is remembered and a change
    // to one recomputes the result. The casts lose nothing because mode and loop were rounded when
    // stored.
    case mode: modeValue = (int)value; updateCrossfade(); break;
    case loop: loopValue = (int)value; updateCrossfade(); break;
    case crossfade: crossfadeValue = value; updateCrossfade(); break;
    default: break;
    }
}

// Mode 2 plays no loop; only mode 0 crossfades it.
void SampleViewContainer::updateCrossfade()
{
    view->setIsLooping(loopValue != 0 && modeValue != 2);
    view->setCrossfade(modeValue == 0 ? crossfadeValue : 0.0f);
}

// Reverses the division by 100 in `parameterChanged`: a marker at 0.25 writes 25.
void SampleViewContainer::writeMarker(Bound marker, float fraction) { ParameterAccess::write(hosts[marker], fraction * 100.0f); }
void SampleViewContainer::onStartValueChanged(float value) { writeMarker(start, value); }
void SampleViewContainer::onEndValueChanged(float value) { writeMarker(end, value); }
void SampleViewContainer::onLoopStartValueChanged(float value) { writeMarker(loopStart, value); }

void SampleViewContainer::onMarkerDragStarted()
{
    if (tree != nullptr)
        ParameterAccess::beginUndoStep(*tree);
}

void SampleViewContainer::loadSample()
{
    // The one chooser object is reused, so a second request is ignored until the callback of the
    // first clears the flag.
    if (chooserOpen)
        return;
    chooserOpen = true;
    const auto chooserFlags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    // The dialog can outlast this component; the safe pointer then reads as null and the callback
    // leaves without touching it.
    juce::Component::SafePointer<SampleViewContainer> self(this);
    fileChooser->launchAsync(chooserFlags, [self](const juce::FileChooser& chooser) {
        if (self == nullptr)
            return;
        self->chooserOpen = false;
        const auto result = chooser.getResult();
        // A cancelled dialog returns an empty file, whose name is empty too.
        if (result.getFileName().isNotEmpty())
            self->view->loadFile(result);
    });
}

void SampleViewContainer::cropSample()
{
    if (tree == nullptr || hosts[start] == nullptr || hosts[end] == nullptr)
        return;
    // The crop must read the markers before they are reset below; otherwise it would get the whole
    // range. Markers at 20 and 70 crop 0.2 to 0.7, and then 0 and 100 span the result.
    view->cropSample(ParameterAccess::currentValue(hosts[start]) / 100.0f,
                     ParameterAccess::currentValue(hosts[end]) / 100.0f);
    ParameterAccess::beginUndoStep(*tree);
    ParameterAccess::write(hosts[start], 0.0f);
    ParameterAccess::write(hosts[end], 100.0f);
}

void SampleViewContainer::resized()
{
    // The base class lays out its own parts first; the view then takes the area inside the
    // margins.
    UIContainer::resized();
    view->setBounds(marginArea(*this));
}
