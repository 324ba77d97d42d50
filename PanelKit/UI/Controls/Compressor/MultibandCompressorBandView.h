// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/Compressor/ThresholdDrag.h"
#include "PanelKit/UI/Controls/UIView.h"

#include <vector>

// What a band shows, decided by its container from solo, mute and compressor state.
struct BandDisplayFlags
{
    bool peakGrey = false;
    bool thresholdsShown = true;
    bool upperVisible = true;
    bool lowerVisible = true;
    bool thresholdsGrey = false;
    bool ratioLinesShown = false;
};

// One band of a multiband compressor on a vertical 60 dB scale: the upper threshold with a shaded
// region above, the lower with one below, optional ratio lines in both, and the kernel's level bar
// and marker. A vertical drag moves the threshold under the pointer (within 3 dB), or both.
class MultibandCompressorBandView : public UIView
{
public:
    static constexpr float lineCount = 8.0f;

    struct RatioLine
    {
        float y;
        float alpha;
    };

    explicit MultibandCompressorBandView(const BandDisplayFlags& bandFlags);

    void attach(juce::AudioProcessorValueTreeState& tree, juce::RangedAudioParameter* lower,
                juce::RangedAudioParameter* upper, juce::RangedAudioParameter* lowerRatio,
                juce::RangedAudioParameter* upperRatio);
    void setLevels(float marker, float bar);
    float getMarkerLevel() const { return markerLevel; }
    float getBarLevel() const { return barLevel; }
    void setMainColor(juce::Colour colour) { mainColor = colour; }
    void setIsGrey(bool grey) { isGrey = grey; }
    // The two region shades: opaque style with ratio lines, or light above and dark below.
    void setRegionStyle(bool withRatioLines);

    // Ratio lines of a threshold at `y` out of `height`: going up from it (upper) or down (lower),
    // spaced by the region's height over the ratio; none for a ratio without lines.
    static std::vector<RatioLine> ratioLines(float y, float height, float ratio, bool upper, bool grey);

    void mouseMove(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;

    enum class Zone
    {
        upper,
        lower,
        between
    };
    // Where a pointer at `y` falls; between for a view without height.
    Zone zoneAt(float y) const;
    bool isUpperHovered() const { return upperHover; }
    bool isLowerHovered() const { return lowerHover; }

private:
    float shareAt(float y) const;
    void paintThreshold(juce::Graphics& g, bool upper);

    const BandDisplayFlags& flags;
    float markerLevel = 0.0f;
    float barLevel = 0.0f;
    juce::AudioProcessorValueTreeState* tree = nullptr;
    juce::RangedAudioParameter* lowerHost = nullptr;
    juce::RangedAudioParameter* upperHost = nullptr;
    juce::RangedAudioParameter* lowerRatioHost = nullptr;
    juce::RangedAudioParameter* upperRatioHost = nullptr;
    float regionAlphas[2] = {0.4f, 0.1f};
    juce::Colour upperRegionColour;
    juce::Colour lowerRegionColour;
    ThresholdDrag drag;
    bool upperHover = false;
    bool lowerHover = false;
};
