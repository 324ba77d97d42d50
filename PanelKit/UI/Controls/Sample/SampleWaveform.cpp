// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/Sample/SampleWaveform.h"

#include "PanelKit/LookAndFeel/CommonLookAndFeel.h"

#include <algorithm>
#include <cmath>

// Reduces one channel to a fixed number of points over the visible window and draws them as a
// path. A new sample, window or direction recomputes the points at once, a new gain or size only
// makes the path stale, and a moved marker touches neither. Apart from a resize, the setters leave
// repainting to update, which turns their flag into a single repaint; paint then rebuilds a stale
// path before drawing. Mouse clicks pass through the component to what lies beneath it.
SampleWaveform::SampleWaveform() { setInterceptsMouseClicks(false, true); }

void SampleWaveform::updateSampleBuf(SampleBuffer buffer, int newChannel)
{
    sample = std::move(buffer);
    channel = newChannel;
    processSampleData();
    markChanged();
}

void SampleWaveform::updateWindow(float start, float end)
{
    windowStart = start;
    windowEnd = end;
    processSampleData();
    markChanged();
}

void SampleWaveform::setReverse(bool reverse)
{
    reversed = reverse;
    processSampleData();
    markChanged();
}

void SampleWaveform::setAmplitudeFactor(float factor)
{
    amplitudeFactor = factor;
    markChanged();
}

void SampleWaveform::setStart(float marker)
{
    startMarker = marker;
    repaintPending = true;
}

void SampleWaveform::setEnd(float marker)
{
    endMarker = marker;
    repaintPending = true;
}

void SampleWaveform::markChanged()
{
    pathDirty = true;
    repaintPending = true;
}

void SampleWaveform::update()
{
    if (!repaintPending)
        return;
    repaintPending = false;
    repaint();
}

void SampleWaveform::resized()
{
    // The path is stored in component pixels, so a new size needs new coordinates although the
    // points stay valid.
    pathDirty = true;
    repaint();
}

// Positions are computed in double and held inside the sample, so that no zoom, window or
// rounding reads before its first or past its last sample.
void SampleWaveform::processSampleData()
{
    // The buffers keep their old points here; rebuildPath makes the same test, so those points are
    // not drawn.
    if (sample == nullptr || channel >= sample->getNumChannels() || sample->getNumSamples() == 0)
        return;
    const int count = sample->getNumSamples();
    const double n = count;
    const double start = std::clamp((double)windowStart, 0.0, 1.0);
    const double end = std::clamp((double)windowEnd, start, 1.0);
    // With 160000 samples and the full window, a step is 200 samples. Forward, point 0 starts at
    // sample 0; reversed, it starts at 160000 - 200 = 159800, so its block, still read upwards,
    // ends on the last sample.
    const double step = (end - start) * n / (double)points;
    for (size_t k = 0; k < points; ++k)
        indexBuffer[k] = reversed ? (1.0 - start) * n - step - (double)k * step : start * n + (double)k * step;

    const float* data = sample->getReadPointer(channel);
    // 1000 samples over the full window give a step of 1.25: point 1 then lies a quarter of the
    // way from data[1] to data[2].
    interpolated = step < 2.0;
    if (interpolated)
    {
        for (size_t k = 0; k < points; ++k)
        {
            const double index = std::clamp(indexBuffer[k], 0.0, n - 1.0);
            const int i0 = (int)index;
            const int i1 = std::min(i0 + 1, count - 1);
            const double t = index - i0;
            maximumBuffer[k] = (float)(data[i0] + (data[i1] - data[i0]) * t);
        }
        // minimumBuffer keeps old values in this mode; rebuildPath reads it only when not
        // interpolated.
        return;
    }
    const int block = std::min((int)step, count);
    for (size_t k = 0; k < points; ++k)
    {
        // Held to count - block so that the whole block, not just its first sample, stays inside
        // the data.
        const int first = (int)std::clamp(std::floor(indexBuffer[k]), 0.0, (double)(count - block));
        const auto range = juce::FloatVectorOperations::findMinAndMax(data + first, block);
        minimumBuffer[k] = range.getStart();
        maximumBuffer[k] = range.getEnd();
    }
}

void SampleWaveform::rebuildPath()
{
    path.clear();
    pathDirty = false;
    if (sample == nullptr || channel >= sample->getNumChannels() || sample->getNumSamples() == 0)
        return;
    const auto width = (float)getWidth();
    const float mid = (float)getHeight() * 0.5f;
    const float amp = (float)getHeight() * 0.5f * amplitudeFactor;
    // The points fill only the window's share of the component: at width 1600 and window 0.25 to
    // 0.5, x0 is 400 and dx is 0.5.
    const float dx = (windowEnd - windowStart) * width / (float)points;
    const float x0 = windowStart * width;
    path.startNewSubPath(x0, mid - maximumBuffer[0] * amp);
    for (size_t k = 1; k < points; ++k)
        path.lineTo((float)k * dx + x0, mid - maximumBuffer[k] * amp);
    if (!interpolated)
    {
        // Back along the minima from right to left, closing the outline into a fillable band. The
        // test runs before the decrement, so the unsigned k covers 799 down to 0.
        for (size_t k = points; k-- > 0;)
            path.lineTo((float)k * dx + x0, mid - minimumBuffer[k] * amp);
        path.closeSubPath();
    }
}

void SampleWaveform::paint(juce::Graphics& g)
{
    if (pathDirty)
        rebuildPath();
    const float lineWidth = CommonLookAndFeel::getLineWidth();
    const auto width = (float)getWidth();
    const auto height = (float)getHeight();
    const float mid = height * 0.5f;

    g.setColour(juce::Colours::darkgrey);
    if (!interpolated)
        g.fillPath(path);
    g.strokePath(path, juce::PathStrokeType(lineWidth));

    // The clip must follow the grey pass, which covers the full width; the same path is then drawn
    // again in colour between the markers. Crossed markers give a width of 0.
    g.reduceClipRegion((int)(width * startMarker), 0, (int)(width * std::max(0.0f, endMarker - startMarker)),
                       getHeight());
    juce::ColourGradient gradient(Torval::blue, 0.0f, mid - 0.2f * height, Torval::blue, 0.0f, mid + 0.2f * height,
                                  false);
    gradient.addColour(0.5, Torval::white);
    g.setGradientFill(gradient);
    if (!interpolated)
        g.fillPath(path);
    g.strokePath(path, juce::PathStrokeType(lineWidth));
}
