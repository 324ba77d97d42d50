// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/XY/XYControlView.h"
#include "SignalKit/Common/ProcessBlock/Filters/BiquadFilterType.h"

// A filter pad: x sets the frequency on a musical scale between the parameter's limits, y the
// resonance or gain in dB; it shows the magnitude response (and the modulated one, when the kernel
// publishes it) instead of a cursor, with a "F: … Hz / Q: … dB" readout. It never springs back.
class FilterView : public XYControlView
{
public:
    FilterView();
    ~FilterView() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void update() override;
    void updateValue(float location, juce::RangedAudioParameter* host, const ParameterSettings* settings) override;

    void setType(BiquadFilterType newType);
    void setOrder(int newOrder);

    float frequencyValueForLocation(float x) const;
    float locationForDBValue(float db) const;
    void setDescriptionLabelText(float frequency, float value);
    // The closed response area of a filter at `frequency` with `value` (dB).
    juce::Path drawFilterPath(float frequency, float value) const;

    juce::Label& getLabel() { return label; }

private:
    BiquadFilterType type = BiquadFilterType::lowPass;
    int order = 1;
    juce::Label label;
    juce::Path responsePath;
    juce::Path modulatedPath;
    float lastXFeedback = 0.0f;
    float lastYFeedback = 0.0f;
};
