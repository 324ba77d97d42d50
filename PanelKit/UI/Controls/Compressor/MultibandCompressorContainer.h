// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/Compressor/MultibandCompressorBandContainer.h"

class ParameterUI;

// Three compressor bands, "LOW", "MID" and "HIGH", side by side, over six parameters (two
// thresholds per band) or twelve (thresholds and ratios); any other list gives bands without
// parameters. Band levels come from a display element of six values, two per band.
class MultibandCompressorContainer : public UIContainer
{
public:
    using UIStyle = MultibandCompressorBandContainer::UIStyle;

    MultibandCompressorContainer(ParameterUI* display, const std::vector<Parameter*>& parameters,
                                 std::string newTitle);

    // Each band names its own thresholds: the container adds no second call naming its display
    // element.
    void mouseDown(const juce::MouseEvent&) override {}
    void resized() override;
    void attach(juce::AudioProcessorValueTreeState& tree) override;
    void setMainColor(juce::Colour colour) override;
    void setIsGrey(bool grey) override;
    void update() override;

    // Band indices outside 0..2, and `which` outside 0..1, are ignored.
    void setDisplayTitleInBands(bool display);
    void setBandColour(int band, juce::Colour colour);
    void setBandGrey(int band, bool grey);
    void setUIStyleInBands(UIStyle style);
    void computeBandDatas();
    void setBandSolo(int band, bool on);
    void setBandMute(int band, bool mute);
    void setBandCompressorState(int band, bool on);
    void setupAllBandSolo(bool low, bool mid, bool high);
    // which: 0 the upper threshold, 1 the lower.
    void setSpecificThresholdVisibility(int band, int which, bool visible);
    std::vector<bool> getMuteValue() const;

    MultibandCompressorBandContainer& getBand(int band) { return *bands[(size_t)band]; }
    UIStyle getUIStyle() const { return style; }

private:
    MultibandCompressorBandContainer* band(int index) const;

    std::vector<std::unique_ptr<MultibandCompressorBandContainer>> bands;
    UIStyle style;
};
