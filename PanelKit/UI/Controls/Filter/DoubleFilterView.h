// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/Filter/FilterParameterGroup.h"
#include "PanelKit/UI/Controls/KernelFeedback.h"
#include "PanelKit/UI/Controls/OnOff/OnOffContainer.h"
#include "PanelKit/UI/Controls/ParameterSettings.h"
#include "PanelKit/UI/Controls/UIView.h"
#include "SignalKit/Common/ProcessBlock/Filters/BiquadFilterType.h"

#include <array>
#include <atomic>
#include <memory>

// Two filters in series, a low-pass ("LP", the first group) and a high-pass ("HP", the second), on
// one frequency and one dB axis: a handle per filter at (frequency, resonance) that the mouse drags,
// an optional "LP"/"HP" switch in each top corner with a two-line readout under it, and the
// combined response of the filters that are on. A press moves the handle nearest to it.
//
// Any member of either group may be missing: each is checked on its own. Host changes may arrive on
// any thread and only raise flags; drawing follows at the next update().
class DoubleFilterView : public UIView
{
public:
    enum Slot
    {
        lpFrequency,
        lpResonance,
        lpGain,
        lpOnOff,
        hpFrequency,
        hpResonance,
        hpGain,
        hpOnOff,
        slotCount
    };

    DoubleFilterView(FilterParameterGroup lp, FilterParameterGroup hp);
    ~DoubleFilterView() override;

    void attach(juce::AudioProcessorValueTreeState& tree);
    // Any thread.
    void parameterChanged(const juce::String& id, float value);
    void update();

    void setMainColor(juce::Colour colour);
    void setIsGrey(bool grey);
    // 0: LP, 1: HP; other indices are ignored.
    void setCurrentState(int index, bool on);
    void setType(int index, BiquadFilterType type);

    void mouseMove(const juce::MouseEvent& event) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    // The handle's centre of filter 0 (LP) or 1 (HP), from the host values.
    juce::Point<float> handlePosition(int filter) const;
    bool isOn(int filter) const { return on[(size_t)filter].load(std::memory_order_relaxed); }
    bool isDragging() const { return dragging; }
    bool isDraggingLowPass() const { return draggingLowPass; }
    bool isLowPassNearest() const { return lowPassNearest; }
    Parameter* getParameter(Slot slot) const { return parameters[slot]; }
    OnOffContainer* getSwitch(int filter) const { return switches[(size_t)filter].get(); }
    juce::Label& getLabel(int filter) { return *labels[(size_t)filter]; }

    // The combined response of the filters that are on, for the given values.
    juce::Path drawFilterPath(const std::array<float, 6>& values);

private:
    // Frequency, resonance and gain of both filters as the host has them.
    std::array<float, 6> hostValues() const;
    float handleLevel(int filter, const std::array<float, 6>& values) const;
    void setDescriptionLabelText(int filter, float frequency, float value);
    // Whether filter 0 (LP) is nearer to `at` than filter 1; a tie goes to HP.
    bool lowPassIsNearer(juce::Point<float> at) const;
    void processEvent(const juce::MouseEvent& event);

    std::array<Parameter*, slotCount> parameters{};
    std::array<ParameterSettings, slotCount> settings;
    std::array<juce::RangedAudioParameter*, slotCount> hosts{};
    juce::AudioProcessorValueTreeState* tree = nullptr;
    std::array<std::atomic<bool>, 2> on{};
    std::atomic<bool> needsRepaint{false};
    std::array<std::unique_ptr<OnOffContainer>, 2> switches;
    std::array<std::unique_ptr<juce::Label>, 2> labels;
    bool dragging = false;
    bool draggingLowPass = false;
    juce::Path responsePath;
    std::array<juce::Path, 2> handlePaths;
    juce::Path modulatedPath;
    std::array<KernelFeedback, 6> feedback;
    std::array<float, 6> lastFeedback{};
    bool hovered = false;
    juce::Point<float> lastMouse;
    bool lowPassNearest = true;
    std::array<juce::Colour, 2> colours;
    std::array<BiquadFilterType, 2> types{BiquadFilterType::lowPass, BiquadFilterType::highPass};
};
