// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/Compressor/MultibandCompressorBandView.h"
#include "PanelKit/UI/Controls/KernelFeedback.h"
#include "PanelKit/UI/Controls/ParameterBinding.h"
#include "PanelKit/UI/Controls/UIContainer.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class Parameter;

// One band of a multiband compressor over a lower and an upper threshold and, in the four-parameter
// style, a lower and an upper ratio. Solo, mute and compressor state decide what it dims or hides
// at computeBandData().
class MultibandCompressorBandContainer : public UIContainer, public juce::AudioProcessorValueTreeState::Listener
{
public:
    enum UIStyle
    {
        twoParameters = 0,
        fourParameters = 1
    };

    // Parameters: lower threshold, upper threshold, then optionally lower and upper ratio.
    MultibandCompressorBandContainer(const std::vector<Parameter*>& parameters, std::string name);

    void mouseDown(const juce::MouseEvent& event) override;
    void resized() override;
    void attach(juce::AudioProcessorValueTreeState& tree) override;
    void setMainColor(juce::Colour colour) override;
    void setIsGrey(bool grey) override;
    void update() override;
    // Any thread.
    void parameterChanged(const juce::String& id, float value) override;

    // The marker and bar levels the kernel publishes for this band; fewer than two give none.
    void setFeedback(KernelFeedback levels, int first);
    void setUIStyle(UIStyle style);

    void computeBandData();
    void computeBandPeakIsGrey() { flags.peakGrey = soloedAway || mute; changed = true; }
    void computeThresholdsDisplay() { flags.thresholdsShown = compressorOn; changed = true; }
    void computeThresholdsAreGrey() { flags.thresholdsGrey = mute || soloedAway; changed = true; }
    bool getMutedValue() const { return soloedAway || mute; }

    bool compressorOn = true;
    bool mute = false;
    bool soloedAway = false;
    bool solo = false;
    BandDisplayFlags flags;

    MultibandCompressorBandView& getView() { return *view; }

private:
    UIStyle style = twoParameters;
    KernelFeedback feedback;
    int feedbackIndex = 0;
    std::unique_ptr<MultibandCompressorBandView> view;
    Parameter* lowerThreshold = nullptr;
    Parameter* upperThreshold = nullptr;
    Parameter* lowerRatio = nullptr;
    Parameter* upperRatio = nullptr;
    std::atomic<bool> changed{false};
    // Last, so that the listening stops before the rest goes.
    std::vector<std::unique_ptr<ParameterBinding>> bindings;
};
