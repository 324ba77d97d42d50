// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/Compressor/DoubleCompressorWindow.h"

#include "PanelKit/UI/Controls/Compressor/CompressorDrawing.h"
#include "PanelKit/UI/Controls/ParameterAccess.h"

#include <cmath>

namespace
{
using CompressorDrawing::takeShown;
} // namespace

// Draws a two-slope dynamics curve with a peak level and turns vertical drags into threshold
// changes. Slopes, knee and lower-part visibility are first written to a target shape; update()
// moves them, with the host's thresholds and the published peak, into the shown shape and repaints
// if something differed. paint() works from the shown values alone, so a setter has no visible
// effect until update() runs. Mouse presses are ignored until attach() has supplied the tree.
void DoubleCompressorWindow::attach(juce::AudioProcessorValueTreeState& newTree, juce::RangedAudioParameter* upper,
                                    juce::RangedAudioParameter* lower)
{
    tree = &newTree;
    upperHost = upper;
    lowerHost = lower;
}

void DoubleCompressorWindow::setUpperSlope(float slope)
{
    if (std::isfinite(slope))
        target.upperSlope = slope;
}

void DoubleCompressorWindow::setLowerSlope(float slope)
{
    if (std::isfinite(slope))
        target.lowerSlope = slope;
}

void DoubleCompressorWindow::setKnee(float knee)
{
    if (std::isfinite(knee))
        target.knee = knee;
}

void DoubleCompressorWindow::update()
{
    bool changed = false;
    // The non-short-circuit |= matters: each takeShown call must run to store its value, even when
    // an earlier one has already reported a change.
    if (upperHost != nullptr)
        changed |= takeShown(ParameterAccess::currentValue(upperHost), shown.upperThreshold);
    if (lowerHost != nullptr)
        changed |= takeShown(ParameterAccess::currentValue(lowerHost), shown.lowerThreshold);
    changed |= takeShown(target.upperSlope, shown.upperSlope);
    changed |= takeShown(target.lowerSlope, shown.lowerSlope);
    if (peakBuffer.hasValues())
        changed |= takeShown(peakBuffer.read(), shownPeak);
    changed |= takeShown(target.knee, shown.knee);
    if (target.lowerPartVisible != shown.lowerPartVisible)
    {
        shown.lowerPartVisible = target.lowerPartVisible;
        changed = true;
    }
    if (changed)
        repaint();
}

juce::Path DoubleCompressorWindow::curvePath(const Shape& shape, float width, float height)
{
    // Thresholds become shares of the 60 dB square, so -15 dB gives 0.75, and y is flipped because
    // it grows downwards. The knee reaches k to both sides of a threshold.
    const float u = (shape.upperThreshold + 60.0f) / 60.0f;
    const float k = shape.knee / 60.0f;
    const float sa = shape.upperSlope;
    // A hidden lower part becomes a threshold at the bottom with slope 1, which puts the whole
    // lower section on the unity line, so no bend shows.
    const float b = shape.lowerPartVisible ? (shape.lowerThreshold + 60.0f) / 60.0f : 0.0f;
    const float sb = shape.lowerPartVisible ? shape.lowerSlope : 1.0f;
    // Midpoint between the end of the lower knee and the start of the upper one. When the knees
    // overlap, the min and max below make both meet here, so the path never runs backwards between
    // them. With both thresholds at -30 dB and a knee of 6, the lower would end at 0.6 and the
    // upper start at 0.4; both use 0.5.
    const float mx = ((u - k) * width + (b + k) * width) / 2.0f;
    const float my = ((1.0f - b - k) * height + (1.0f - u + k) * height) / 2.0f;
    juce::Path path;
    // With b = 0.25 and a slope of 2 this starts at 1.25 times the height, below the visible
    // square.
    path.startNewSubPath(0.0f, height - b * height * (1.0f - sb));
    path.lineTo((b - k) * width, (1.0f - b + sb * k) * height);
    path.quadraticTo(b * width, (1.0f - b) * height, std::min((b + k) * width, mx),
                     std::max(my, (1.0f - b - k) * height));
    path.lineTo(std::max(mx, (u - k) * width), std::min((1.0f - u + k) * height, my));
    path.quadraticTo(u * width, (1.0f - u) * height, (u + k) * width, (1.0f - u - sa * k) * height);
    // With u = 0.75 and a slope of 0.5 the curve ends at 0.125 of the height, an output share of
    // 0.875.
    path.lineTo(width, (1.0f - sa) * (1.0f - u) * height);
    return path;
}

void DoubleCompressorWindow::paint(juce::Graphics& g)
{
    const float width = (float)getWidth();
    const float height = (float)getHeight();
    if (width <= 0.0f || height <= 0.0f)
        return;
    const auto white = juce::Colours::white.withAlpha(isGrey ? 0.4f : 1.0f);
    CompressorDrawing::paintUnityLine(g, width, height, white);
    const juce::Path curve = curvePath(shown, width, height);
    g.setColour(mainColor.withAlpha(isGrey ? 0.5f : 1.0f));
    g.strokePath(curve, juce::PathStrokeType(CommonLookAndFeel::getLineWidth()));
    // The peak's place on the 60 dB scale.
    const double share = 1.0 - std::clamp(((double)shownPeak + 60.0) / -60.0 + 1.0, 0.0, 1.0);
    // A hidden peak is passed on as share 0, the same as a peak at -60 dB or lower.
    const bool peak = peakShown != nullptr && *peakShown;
    CompressorDrawing::paintFrameAndLevel(g, curve, width, height, white, mainColor.withAlpha(0.2f),
                                          peak ? share : 0.0);
}

float DoubleCompressorWindow::share(const juce::MouseEvent& event) const
{
    // The top edge is 1 and the bottom 0; a pointer dragged outside the view gives values beyond
    // that range.
    return getHeight() > 0 ? 1.0f - event.position.y / (float)getHeight() : std::nanf("");
}

void DoubleCompressorWindow::mouseDown(const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown() || tree == nullptr || getHeight() <= 0)
        return;
    ParameterAccess::beginUndoStep(*tree);
    drag.begin(share(event), {upperHost, lowerHost}, upperHost, lowerHost);
}

void DoubleCompressorWindow::mouseDrag(const juce::MouseEvent& event)
{
    if (!event.mods.isRightButtonDown())
        drag.moveTo(share(event));
}

void DoubleCompressorWindow::mouseUp(const juce::MouseEvent& event)
{
    if (!event.mods.isRightButtonDown())
        drag.end();
}
