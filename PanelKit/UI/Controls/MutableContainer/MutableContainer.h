// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/Knob/KnobContainer.h"
#include "PanelKit/UI/Controls/MutableContainer/MutableConfiguration.h"
#include "PanelKit/UI/Controls/OnOff/OnOffContainer.h"
#include "PanelKit/UI/Controls/PendingValue.h"
#include "PanelKit/UI/Controls/Radio/RadioContainer.h"
#include "PanelKit/UI/Controls/Slider/SliderContainer.h"

#include <memory>
#include <vector>

// A container whose visible controls change with the selected configuration (a mutation). It owns
// a fixed stock of eight controls over its first three parameters (three sliders, three knobs, a
// three-way radio group, an on/off switch); a configuration picks some of them, stacks them by
// their height shares, titles them and shows their values in its own range and unit.
class MutableContainer : public UIContainer, public juce::AudioProcessorValueTreeState::Listener
{
public:
    struct Entry
    {
        UIContainer* control = nullptr;
        int weight = 0;
    };

    // Parameters past the third are kept for the value texts and right-clicks of later entries.
    MutableContainer(std::vector<Parameter*> parameters, std::string newTitle);
    ~MutableContainer() override;

    void mouseDown(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void resized() override {}
    void attach(juce::AudioProcessorValueTreeState& tree) override;
    void setMainColor(juce::Colour colour) override;
    void update() override;

    // The map is not owned and must outlive the container.
    void setConfigurationMap(const MutableConfiguration::Map* map) { configurations = map; }
    // Shows the configuration of that name; a name the map lacks changes nothing.
    void setMutation(std::string name);
    void updateValue(int index, float value);

    const std::vector<Entry>& getEntries() const { return entries; }
    SliderContainer& slider(int index) { return *sliders[(size_t)index]; }
    KnobContainer& knob(int index) { return *knobs[(size_t)index]; }
    RadioContainer& radioGroup() { return *radio; }
    OnOffContainer& onOffSwitch() { return *onOff; }
    // The entry under a y position, or the number of entries below the last.
    int entryAt(int y) const;

    // Any thread: stores the value for the next tick.
    void parameterChanged(const juce::String& id, float value) override;

private:
    void updateControls();
    const std::vector<MutableConfiguration::Control*>* currentConfiguration() const;
    SliderContainer* asSlider(UIContainer* control) const;
    float weightSum() const;

    const MutableConfiguration::Map* configurations = nullptr;
    juce::AudioProcessorValueTreeState* tree = nullptr;
    std::string mutationName = "Volume";
    std::vector<std::unique_ptr<SliderContainer>> sliders;
    std::vector<std::unique_ptr<KnobContainer>> knobs;
    std::unique_ptr<RadioContainer> radio;
    std::unique_ptr<OnOffContainer> onOff;
    std::vector<UIContainer*> controls;
    std::vector<Entry> entries;
    std::vector<Parameter*> parameters;
    // The ids compared on the listener's thread, built here so that comparing allocates nothing.
    std::vector<juce::String> ids;
    std::vector<juce::RangedAudioParameter*> hosts;
    // One slot per parameter, so that a change on the audio thread neither locks nor allocates.
    std::vector<PendingValue> pending;
};
