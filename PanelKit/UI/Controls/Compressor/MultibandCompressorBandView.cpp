// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/Compressor/MultibandCompressorBandView.h"

#include "PanelKit/LookAndFeel/CommonLookAndFeel.h"
#include "PanelKit/LookAndFeel/Torval.h"
#include "PanelKit/UI/Controls/ParameterAccess.h"

#include <cmath>

namespace
{
// A threshold counts as under the pointer within this many dB.
constexpr float nearDb = 3.0f;
} // namespace

// Paints one band's threshold regions, ratio lines, level bar and marker, and lets the pointer
// drag the thresholds. The display flags are held by reference, so their owner must outlive the
// view and changes to them show at the next paint. Pointer heights are converted to dB and sorted
// into zones, which decide both the hover highlight and what a press will drag. Threshold and
// ratio values are read from the host parameters at each paint rather than cached.
MultibandCompressorBandView::MultibandCompressorBandView(const BandDisplayFlags& bandFlags) : flags(bandFlags)
{
    setRegionStyle(false);
}

void MultibandCompressorBandView::attach(juce::AudioProcessorValueTreeState& newTree, juce::RangedAudioParameter* lower,
                                         juce::RangedAudioParameter* upper, juce::RangedAudioParameter* lowerRatio,
                                         juce::RangedAudioParameter* upperRatio)
{
    tree = &newTree;
    lowerHost = lower;
    upperHost = upper;
    lowerRatioHost = lowerRatio;
    upperRatioHost = upperRatio;
}

void MultibandCompressorBandView::setLevels(float marker, float bar)
{
    markerLevel = marker;
    barLevel = bar;
}

void MultibandCompressorBandView::setRegionStyle(bool withRatioLines)
{
    // Index 0 is the normal opacity and index 1 the one used while thresholds are grey. The shades
    // below are computed from mainColor as it is now, so a later colour change needs another call
    // to reach them.
    regionAlphas[0] = withRatioLines ? 1.0f : 0.4f;
    regionAlphas[1] = withRatioLines ? 0.4f : 0.1f;
    upperRegionColour = mainColor.darker(0.4f);
    lowerRegionColour = withRatioLines ? mainColor.darker(0.4f) : mainColor.brighter(0.4f);
}

std::vector<MultibandCompressorBandView::RatioLine>
MultibandCompressorBandView::ratioLines(float y, float height, float ratio, bool upper, bool grey)
{
    std::vector<RatioLine> lines;
    // The region's own height is divided by the ratio. An upper threshold at y = 50 with ratio 2
    // gives a spacing of 25 and lines at 25, 0, -25 and so on; those past the edge are still
    // returned.
    const float spacing = (upper ? y : height - y) / ratio;
    // A ratio of 0 makes the spacing infinite or not a number, and a negative one would send the
    // lines into the wrong region.
    if (!std::isfinite(spacing) || ratio <= 0.0f)
        return lines;
    // Opacity fades with distance: 0.8, 0.4, then about 0.27 when not grey.
    for (int i = 1; i <= (int)lineCount; ++i)
        lines.push_back({upper ? y - (float)i * spacing : y + (float)i * spacing, (grey ? 0.4f : 0.8f) / (float)i});
    return lines;
}

float MultibandCompressorBandView::shareAt(float y) const
{
    return getHeight() > 0 ? 1.0f - y / (float)getHeight() : std::nanf("");
}

MultibandCompressorBandView::Zone MultibandCompressorBandView::zoneAt(float y) const
{
    const float share = shareAt(y);
    if (!std::isfinite(share))
        return Zone::between;
    const float db = ThresholdDrag::ratioToDbValue(share);
    const float upper = ParameterAccess::currentValue(upperHost);
    const float lower = ParameterAccess::currentValue(lowerHost);
    // The upper threshold is tested first and wins where both are near. With thresholds at -20 and
    // -24 dB, a pointer at -22 is within 3 dB of each and counts as upper. A distance of exactly 3
    // dB is not near.
    if (db > upper || std::abs(db - upper) < nearDb)
        return Zone::upper;
    if (db < lower || std::abs(db - lower) < nearDb)
        return Zone::lower;
    return Zone::between;
}

void MultibandCompressorBandView::paintThreshold(juce::Graphics& g, bool upper)
{
    const float width = (float)getWidth();
    const float height = (float)getHeight();
    const float line = CommonLookAndFeel::getLineWidth();
    const float alpha = flags.thresholdsGrey ? regionAlphas[1] : regionAlphas[0];
    const float value = ThresholdDrag::normalizeDbValue(ParameterAccess::currentValue(upper ? upperHost : lowerHost));
    // A normalised value of 0.75 in a view 200 high puts the line at y = 50. The upper region
    // fills the 50 above it, the lower one the 150 beneath.
    const float y = height * (1.0f - value);
    g.setColour((upper ? upperRegionColour : lowerRegionColour).withAlpha(alpha));
    if (upper)
        g.fillRect(0.0f, 0.0f, width, y);
    else
        g.fillRect(0.0f, y, width, height * value);
    const bool thick = !isGrey && (upper ? upperHover : lowerHover);
    g.setColour(juce::Colours::white.withAlpha(isGrey ? 0.5f : 1.0f));
    g.drawLine(0.0f, y, width, y, thick ? line * 2.0f : line);
    auto* ratioHost = upper ? upperRatioHost : lowerRatioHost;
    if (!flags.ratioLinesShown || ratioHost == nullptr)
        return;
    for (const auto& ratioLine : ratioLines(y, height, ParameterAccess::currentValue(ratioHost), upper,
                                            flags.thresholdsGrey))
    {
        g.setColour(Torval::white.withAlpha(ratioLine.alpha));
        g.drawLine(0.0f, ratioLine.y, width, ratioLine.y, CommonLookAndFeel::getRectLineWidth() * 0.5f);
    }
}

void MultibandCompressorBandView::paint(juce::Graphics& g)
{
    const float width = (float)getWidth();
    const float height = (float)getHeight();
    if (width <= 0.0f || height <= 0.0f)
        return;
    // Thresholds are painted first so that the level bar and the frame stay visible on top of
    // their filled regions.
    if (flags.thresholdsShown)
    {
        if (flags.upperVisible)
            paintThreshold(g, true);
        if (flags.lowerVisible)
            paintThreshold(g, false);
    }
    // A grey view drops the bar and marker altogether, while peakGrey only dims them.
    if (!isGrey)
    {
        const float line = CommonLookAndFeel::getLineWidth();
        const float bar = 8.0f * line;
        // A level that is not finite is drawn as -60 dB, which keeps invalid coordinates out of
        // the rectangles.
        const float barShare = ThresholdDrag::normalizeDbValue(std::isfinite(barLevel) ? barLevel : -60.0f);
        const float markerShare = ThresholdDrag::normalizeDbValue(std::isfinite(markerLevel) ? markerLevel : -60.0f);
        g.setColour(flags.peakGrey ? Torval::white.darker(0.4f) : Torval::green);
        g.fillRect((width - bar) / 2.0f, height * (1.0f - barShare), bar, height * barShare);
        g.setColour(Torval::orange.withAlpha(flags.peakGrey ? 0.5f : 1.0f));
        g.fillRect((width - bar) / 2.0f, height * (1.0f - markerShare), bar, 2.0f * line);
    }
    g.setColour(juce::Colours::white);
    g.drawRect(getLocalBounds().toFloat(), CommonLookAndFeel::getRectLineWidth());
}

void MultibandCompressorBandView::mouseMove(const juce::MouseEvent& event)
{
    const Zone zone = zoneAt(event.position.y);
    // The zone between the thresholds highlights both lines, matching mouseDown(), which drags
    // both from there.
    const bool upper = zone != Zone::lower;
    const bool lower = zone != Zone::upper;
    if (upper != upperHover || lower != lowerHover)
    {
        upperHover = upper;
        lowerHover = lower;
        repaint();
    }
}

void MultibandCompressorBandView::mouseExit(const juce::MouseEvent&)
{
    if (upperHover || lowerHover)
    {
        upperHover = lowerHover = false;
        repaint();
    }
}

void MultibandCompressorBandView::mouseDown(const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown() || tree == nullptr || getHeight() <= 0)
        return;
    ParameterAccess::beginUndoStep(*tree);
    std::vector<juce::RangedAudioParameter*> dragged;
    // The zone is settled once, at the press. mouseDrag() does not look at it again, so crossing
    // the other threshold does not change which ones are being dragged.
    switch (zoneAt(event.position.y))
    {
    case Zone::upper: dragged = {upperHost}; break;
    case Zone::lower: dragged = {lowerHost}; break;
    case Zone::between: dragged = {upperHost, lowerHost}; break;
    }
    drag.begin(shareAt(event.position.y), dragged, upperHost, lowerHost);
}

void MultibandCompressorBandView::mouseDrag(const juce::MouseEvent& event)
{
    if (!event.mods.isRightButtonDown())
        drag.moveTo(shareAt(event.position.y));
}

void MultibandCompressorBandView::mouseUp(const juce::MouseEvent& event)
{
    if (!event.mods.isRightButtonDown())
        drag.end();
}
