// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/LookAndFeel/Torval.h"
#include "PanelKit/UI/Controls/ParameterBinding.h"
#include "PanelKit/UI/Controls/PendingValue.h"
#include "PanelKit/UI/Controls/StepFlash.h"
#include "PanelKit/UI/Controls/UIContainer.h"

#include <string>

class Parameter;

// One bar of a step sequencer: its parameter's value as a filled column. A click toggles the value
// between the parameter's minimum and maximum, a vertical drag sets it from the pointer's height;
// either gesture is one undo step. The sequencer flashes the step it plays.
class StepSequencerStep : public UIContainer, public juce::AudioProcessorValueTreeState::Listener
{
public:
    StepSequencerStep(Parameter* controlled, std::string newTitle);

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    // The bar fills the whole step: nothing to lay out.
    void resized() override {}
    // Without a parameter the tree publishes, the step stays inert.
    void attach(juce::AudioProcessorValueTreeState& tree) override;
    // On every tick: shows a value changed since the last tick and moves the flash on.
    void update() override;
    // Any thread: only notes that the value changed, for the next tick.
    void parameterChanged(const juce::String& id, float value) override;

    void setColor(juce::Colour colour);
    juce::Colour getColor() const { return colour; }
    // Starts a flash that fades from 0.8 to 0 over ten ticks.
    void blinkStep();
    bool isFlashing() const { return flash.isActive(); }
    float getFlashAlpha() const { return flash.getAlpha(); }

    // A drag shorter than this share of the height is a click.
    static constexpr float dragThreshold = 0.005f;

private:
    // The host parameter's value as a proportion of its range; 0 while unbound.
    float shownValue() const;

    juce::Colour colour = Torval::blue;
    // A left-button press on a bound step began the current gesture.
    bool gestureActive = false;
    bool dragged = false;
    bool wasAboveMinimum = true;
    StepFlash flash;
    static constexpr float flashTicks = 10.0f;
    PendingValue changedValue;
    ParameterBinding binding{*this};
};
