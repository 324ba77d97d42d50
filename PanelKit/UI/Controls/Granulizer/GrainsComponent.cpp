// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/Granulizer/GrainsComponent.h"

#include "PanelKit/LookAndFeel/CommonLookAndFeel.h"
#include "PanelKit/LookAndFeel/Torval.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Keeps its own copies of grain records and draws them as lines running into depth. setGrains()
// replaces the whole set, and paint() asks strokeOf() for the look of each grain, which in turn
// projects both ends with spaceToScreen(). A grain without a stroke, or with a stroke of no width,
// is left out of the picture.
GrainsComponent::GrainsComponent() : palette{Torval::red, Torval::green, Torval::yellow, Torval::blue}
{
    setOpaque(false);
    setFramesPerSecond(30);
}

void GrainsComponent::setGrains(int count, float** newGrains)
{
    // Clearing comes first, so a null array or a count of zero empties the display.
    grains.clear();
    if (newGrains == nullptr)
        return;
    for (int i = 0; i < count; ++i)
    {
        if (newGrains[i] == nullptr)
            continue;
        GranulizerGrain grain;
        // The copy takes 40 bytes, so a non-null pointer must lead to ten readable 4-byte words.
        std::memcpy(static_cast<void*>(&grain), newGrains[i], sizeof(grain));
        uint8_t flag = 0;
        // The flag is the first byte of word 7 alone; the other three bytes just copied into the
        // field are discarded.
        std::memcpy(&flag, newGrains[i] + 7, 1);
        grain.reversed = flag != 0 ? 1 : 0;
        grains.push_back(grain);
    }
}

juce::Point<float> GrainsComponent::spaceToScreen(float width, float height, const float* point)
{
    const float z = point[2];
    if (z == 0.0f)
        return {-1.0f, -1.0f};
    // Dividing by depth pulls points toward the centre, and -1..1 then spans the area with y
    // pointing up. In a 200 × 100 area the point (0.05, 0.05, 0.1) lands at (150, 25).
    const float x = (point[0] / z + 1.0f) * 0.5f * width;
    const float y = (1.0f - (point[1] / z + 1.0f) * 0.5f) * height;
    if (std::isnan(x) || std::isnan(y))
        return {-1.0f, -1.0f};
    return {x, y};
}

std::optional<GrainsComponent::Stroke> GrainsComponent::strokeOf(const GranulizerGrain& grain, float width,
                                                                 float height) const
{
    if (grain.colour < 0 || grain.colour >= (int)palette.size())
        return std::nullopt;
    const float z = grain.position / 10000.0f + 0.1f;
    // A grain at or behind the viewer would project mirrored through the centre.
    if (!(z > 0.0f))
        return std::nullopt;
    const float x = grain.horizontal * 0.1f;
    const float y = (grain.vertical - 0.5f) * 0.2f + 0.01f;
    float dz = grain.length / 10000.0f * grain.progress;
    if (grain.reversed != 0)
        dz = -dz;
    if (!(z + dz > 0.0f))
        return std::nullopt;
    const float near[] = {x, y, z};
    const float far[] = {x, y, z + dz};

    // Opacity falls from 1 at position 0 to 0 at position 100000, where z is 10.1.
    const float alpha = std::clamp(1.0f - (z - 0.1f) / 10.0f, 0.0f, 1.0f);
    const float s = std::min(std::sqrt(std::max(grain.length, 0.0f) / 2000.0f), 1.0f);
    // The fade is a fraction of the grain's progress. Length 0 gives 0.5, so the grain swells and
    // shrinks without a plateau; length 2000 or more with a fade shape of 1 gives about 0.045.
    const float fade = 1.0f / ((s * 10.0f * grain.fadeShape + 1.0f) * 2.0f);
    const float t = grain.progress;
    const float pi = juce::MathConstants<float>::pi;
    float envelope = 1.0f;
    // The cosine rises from -1 at progress 0 to 1 at the end of the fade, and mirrors that at the
    // other end. With 1 added below, the stroke starts and ends at zero width.
    if (t < fade)
        envelope = std::cos(t * pi / fade + pi);
    else if (t > 1.0f - fade)
        envelope = std::cos((1.0f - t) * pi / fade + pi);
    const float strokeWidth = CommonLookAndFeel::getLineWidth() * grain.thickness * (envelope + 1.0f) * 3.0f;
    return Stroke{spaceToScreen(width, height, near), spaceToScreen(width, height, far),
                  palette[(size_t)grain.colour].withAlpha(alpha), std::isfinite(strokeWidth) ? strokeWidth : 0.0f};
}

void GrainsComponent::paint(juce::Graphics& g)
{
    const auto width = (float)getWidth();
    const auto height = (float)getHeight();
    for (const auto& grain : grains)
    {
        const auto stroke = strokeOf(grain, width, height);
        if (!stroke || stroke->width <= 0.0f)
            continue;
        juce::Path path;
        path.startNewSubPath(stroke->from);
        path.lineTo(stroke->to);
        g.setColour(stroke->colour);
        g.strokePath(path, juce::PathStrokeType(stroke->width, juce::PathStrokeType::curved,
                                                juce::PathStrokeType::rounded));
    }
    g.setColour(juce::Colours::white);
    g.drawRect(getLocalBounds(), (int)CommonLookAndFeel::getLineWidth());
}
