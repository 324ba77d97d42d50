// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/Sample/SampleBuffer.h"
#include "PanelKit/UI/Controls/UIView.h"

#include <vector>

// One channel of the sample, reduced to 800 points over the visible window: minimum and maximum
// per point, or an interpolated line when a point covers fewer than two samples. The part between
// the start and end markers shows in blue and white, the rest in dark grey.
class SampleWaveform : public UIView
{
public:
    SampleWaveform();
    ~SampleWaveform() override = default;

    void paint(juce::Graphics& g) override;
    void resized() override;

    void updateSampleBuf(SampleBuffer buffer, int channel);
    void updateWindow(float start, float end);
    void setReverse(bool reverse);
    void setAmplitudeFactor(float factor);
    void setStart(float marker);
    void setEnd(float marker);
    // Repaints when something changed since the last tick.
    void update();

    float getAmplitudeFactor() const { return amplitudeFactor; }
    bool isReversed() const { return reversed; }
    bool isInterpolated() const { return interpolated; }
    const std::vector<float>& maxima() const { return maximumBuffer; }
    const std::vector<float>& minima() const { return minimumBuffer; }

private:
    void processSampleData();
    void rebuildPath();
    void markChanged();

    SampleBuffer sample;
    int channel = 0;
    float amplitudeFactor = 1.0f;
    bool reversed = false;
    static constexpr size_t points = 800;
    std::vector<double> indexBuffer = std::vector<double>(points, 0.0);
    std::vector<float> maximumBuffer = std::vector<float>(points, 0.0f);
    std::vector<float> minimumBuffer = std::vector<float>(points, 0.0f);
    bool interpolated = false;
    float windowStart = 0.0f;
    float windowEnd = 1.0f;
    float startMarker = 0.0f;
    float endMarker = 1.0f;
    juce::Path path;
    bool repaintPending = false;
    bool pathDirty = true;
};
