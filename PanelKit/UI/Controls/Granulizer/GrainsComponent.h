// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/Granulizer/GranulizerGrain.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <optional>
#include <vector>

// The active grains as glowing strokes in a perspective space, redrawn 30 times a second: depth
// from the grain's position, extent from its length and progress, thickness from its envelope.
class GrainsComponent : public juce::AnimatedAppComponent
{
public:
    // What one grain looks like on screen.
    struct Stroke
    {
        juce::Point<float> from, to;
        juce::Colour colour;
        float width = 0.0f;
    };

    GrainsComponent();
    ~GrainsComponent() override = default;

    void paint(juce::Graphics& g) override;
    void resized() override {}
    void update() override {}

    // Copies the records the pointers show; null pointers are skipped.
    void setGrains(int count, float** grains);
    const std::vector<GranulizerGrain>& getGrains() const { return grains; }

    // The stroke of `grain` in a width × height area; nothing for a colour outside the palette or
    // a grain that lies in no visible depth.
    std::optional<Stroke> strokeOf(const GranulizerGrain& grain, float width, float height) const;

    // Perspective projection of (x, y, z) into a width × height area; (-1, -1) at depth 0 or when
    // the result is not a number.
    static juce::Point<float> spaceToScreen(float width, float height, const float* point);

private:
    std::vector<GranulizerGrain> grains;
    std::vector<juce::Colour> palette;
};
