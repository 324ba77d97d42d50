// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/PendingValue.h"
#include "PanelKit/UI/Controls/UIView.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Parameter;

// A horizontal bar with two handles over a low and a high frequency, placed linearly in pitch. The
// parts below, between and above the handles are filled in three colours, and the two values are
// written at the ends. A press takes the nearer handle, or both when it lands well between them,
// and the whole drag is one undo step.
class DoubleSliderView : public UIView
{
public:
    // What a press moves.
    enum class DragMode
    {
        low,
        high,
        both,
        none
    };

    DoubleSliderView(Parameter* low, Parameter* high);

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    // Binds to the tree's host parameters of the two ids; without both (false) the view stays
    // inert. Their values come through parameterChanged.
    bool attach(juce::AudioProcessorValueTreeState& tree);
    // Any thread: a new value of the low or high parameter.
    void parameterChanged(const juce::String& id, float value);
    // Message thread, on the editor's tick: takes up new values and repaints.
    void update();

    void setGrey(bool grey);
    // Greys the parts below, between and above the handles; missing entries count as not grey.
    void setSegmentsGrey(std::vector<bool> grey);
    // Colours of the parts below, between and above the handles; missing ones are the main colour.
    void setColours(std::vector<juce::Colour> colours);

    // Handle positions, 0 at the left and 1 at the right.
    float getLowPosition() const { return lowPosition; }
    float getHighPosition() const { return highPosition; }
    DragMode getDragMode() const { return dragMode; }
    juce::String getLowText() const { return lowLabel.getText(); }
    juce::String getHighText() const { return highLabel.getText(); }

    // Where a frequency of `parameter`'s range lies, linear in pitch; 0 for an empty range.
    static float positionOf(const Parameter& parameter, float frequency);
    // The frequency at `position` of `parameter`'s range; positions are held to 0..1.
    static float frequencyAt(const Parameter& parameter, float position);

private:
    // The pointer as a proportion of the width; nothing for a view without width.
    std::optional<float> proportionOf(const juce::MouseEvent& event) const;
    void processEvent(const juce::MouseEvent& event);
    void writeLow(float position);
    void writeHigh(float position);
    juce::Colour segmentColour(size_t segment, bool greyed) const;

    Parameter* const lowParameter;
    Parameter* const highParameter;
    // Kept for the listener calls, which may come on the audio thread and must not allocate.
    const juce::String lowId;
    const juce::String highId;
    juce::AudioProcessorValueTreeState* tree = nullptr;
    juce::RangedAudioParameter* lowHost = nullptr;
    juce::RangedAudioParameter* highHost = nullptr;
    PendingValue pendingLow;
    PendingValue pendingHigh;
    bool segmentsChanged = false;
    float lowPosition = 0.0f;
    float highPosition = 0.0f;
    float dragStart = 0.0f;
    float lowStart = 0.0f;
    float highStart = 0.0f;
    DragMode dragMode = DragMode::none;
    std::array<bool, 3> segmentGrey{false, false, false};
    std::vector<juce::Colour> segmentColours;
    juce::Label lowLabel;
    juce::Label highLabel;
};
