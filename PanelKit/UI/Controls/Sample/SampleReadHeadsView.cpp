// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/Sample/SampleReadHeadsView.h"

#include "PanelKit/LookAndFeel/CommonLookAndFeel.h"

// Keeps the latest snapshot of heads and grains and draws it over the view, grains on top of
// heads. Each update replaces both lists. The early return skips repainting only when nothing was
// shown and nothing is new, so the update that empties the lists still repaints and erases the old
// marks.
void SampleReadHeadsView::updateReadHeads(std::vector<Sampler::ReadPosition> heads,
                                          std::vector<GranularSampler::GrainPosition> grains)
{
    if (readHeads.empty() && grainPositions.empty() && heads.empty() && grains.empty())
        return;
    readHeads = std::move(heads);
    grainPositions = std::move(grains);
    repaint();
}

void SampleReadHeadsView::paint(juce::Graphics& g)
{
    const auto width = (float)getWidth();
    const auto height = (float)getHeight();
    const float lineWidth = CommonLookAndFeel::getLineWidth();
    for (const auto& head : readHeads)
    {
        g.setColour(juce::Colours::white.withAlpha(head.alpha));
        const float x = width * head.position;
        g.drawLine(x, 0.0f, x, height, 1.5f * lineWidth);
    }
    // Without a channel there is no lane to put a grain in.
    if (channelCount == 0)
        return;
    const auto lane = (float)(getHeight() / (int)channelCount);
    const float diameter = 10.0f * lineWidth;
    for (const auto& grain : grainPositions)
    {
        g.setColour(juce::Colours::white.withAlpha(grain.alpha));
        // The offset moves a grain by at most 0.4 of a lane from its centre. With lanes 50 high,
        // channel 1 is centred at 75 and offsets of -1 and +1 give 55 and 95.
        const float y = ((float)grain.channel + 0.5f) * lane + 0.4f * lane * grain.offset;
        g.fillEllipse(width * grain.position - diameter * 0.5f, y - diameter * 0.5f, diameter, diameter);
    }
}
