// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/Sample/SamplePositions.h"
#include "PanelKit/UI/Controls/UIView.h"

#include <vector>

// The sampler's read heads as vertical lines and its grains as dots in their channel's lane.
class SampleReadHeadsView : public UIView
{
public:
    SampleReadHeadsView() { setInterceptsMouseClicks(false, true); }
    ~SampleReadHeadsView() override = default;

    void paint(juce::Graphics& g) override;
    void resized() override { repaint(); }

    void setChannelCount(size_t count) { channelCount = count; }
    void updateReadHeads(std::vector<Sampler::ReadPosition> heads, std::vector<GranularSampler::GrainPosition> grains);

private:
    size_t channelCount = 2;
    std::vector<Sampler::ReadPosition> readHeads;
    std::vector<GranularSampler::GrainPosition> grainPositions;
};
