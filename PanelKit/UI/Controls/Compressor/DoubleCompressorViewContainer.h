// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/Compressor/DoubleCompressorWindow.h"
#include "PanelKit/UI/Controls/UIContainer.h"

#include <memory>
#include <string>

class Parameter;
class ParameterUI;

// The two-threshold curve over an upper and a lower threshold parameter (dB), with the peak the
// display element publishes. Switched off it greys; muted it hides the peak.
class DoubleCompressorViewContainer : public UIContainer
{
public:
    DoubleCompressorViewContainer(ParameterUI* display, Parameter* upper, Parameter* lower, std::string newTitle);

    void mouseDown(const juce::MouseEvent& event) override;
    void resized() override;
    void attach(juce::AudioProcessorValueTreeState& tree) override;
    void setMainColor(juce::Colour colour) override;
    void setIsGrey(bool grey) override;
    void update() override;

    // Ratios: the slope is 1 / ratio; a ratio of 0 or not a number changes nothing.
    void setAboveRatio(float ratio);
    void setBelowRatio(float ratio);
    void setKneeValue(float knee);
    void setBelowCompressorVisibility(bool visible);

    void setCompressorViewState(bool on);
    void setCompressorViewMute(bool mute);
    void computePeakViewState();
    void computeGreyState();

    bool isPeakShown() const { return peakShown; }
    DoubleCompressorWindow& getWindow() { return *window; }

private:
    bool peakShown = true;
    std::unique_ptr<DoubleCompressorWindow> window;
    bool compressorOn = true;
    bool muted = false;
    Parameter* upperParameter;
    Parameter* lowerParameter;
};
