// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/Icons/SpiralPath.h"

#include <array>
#include <cmath>

namespace
{

// The spiral is drawn in a 100 × 100 square around this centre. Angles run anticlockwise on
// screen from twelve o'clock; each edge's radius is given at every quarter turn (0 to 2π) and
// changes linearly in between.
constexpr float designSize = 100.0f;
const juce::Point<float> centre(49.8f, 50.2f);
constexpr std::array<float, 5> innerRadii{29.93f, 32.93f, 34.08f, 37.14f, 38.12f};
constexpr std::array<float, 5> outerRadii{46.30f, 45.58f, 42.26f, 41.34f, 38.12f};
constexpr int segmentsPerQuarter = 6;
constexpr float quarter = juce::MathConstants<float>::halfPi;

struct Edge
{
    const std::array<float, 5>& radii;

    int quarterOf(float angle, float direction) const
    {
        // A point on a quarter boundary belongs to the quarter the segment runs through.
        const float inside = angle + direction * quarter * 0.5f / static_cast<float>(segmentsPerQuarter);
        return juce::jlimit(0, 3, static_cast<int>(std::floor(inside / quarter)));
    }

    float radius(float angle, int q) const
    {
        const float t = angle / quarter - static_cast<float>(q);
        return radii[(size_t)q] + t * (radii[(size_t)q + 1] - radii[(size_t)q]);
    }

    juce::Point<float> point(float angle, int q) const
    {
        const float r = radius(angle, q);
        return centre + juce::Point<float>(-std::sin(angle), -std::cos(angle)) * r;
    }

    // The derivative of the point by the angle.
    juce::Point<float> tangent(float angle, int q) const
    {
        const float r = radius(angle, q);
        const float slope = (radii[(size_t)q + 1] - radii[(size_t)q]) / quarter;
        return juce::Point<float>(-std::sin(angle), -std::cos(angle)) * slope
               + juce::Point<float>(-std::cos(angle), std::sin(angle)) * r;
    }

    // Cubic segments from angle `from` to `to` (either way round), continuing the path.
    void addTo(juce::Path& path, float from, float to) const
    {
        const int count = 4 * segmentsPerQuarter;
        const float step = (to - from) / static_cast<float>(count);
        const float direction = step > 0.0f ? 1.0f : -1.0f;
        for (int i = 0; i < count; ++i)
        {
            const float a = from + step * static_cast<float>(i);
            const float b = a + step;
            const int q = quarterOf(a, direction);
            const auto start = point(a, q);
            const auto end = point(b, q);
            const auto control1 = start + tangent(a, q) * (step / 3.0f);
            const auto control2 = end - tangent(b, q) * (step / 3.0f);
            path.cubicTo(control1, control2, end);
        }
    }
};

juce::Path designSpiral()
{
    const float turn = juce::MathConstants<float>::twoPi;
    const Edge inner{innerRadii};
    const Edge outer{outerRadii};
    juce::Path spiral;
    spiral.startNewSubPath(inner.point(0.0f, 0));
    inner.addTo(spiral, 0.0f, turn);
    outer.addTo(spiral, turn, 0.0f);
    spiral.closeSubPath();
    return spiral;
}

} // namespace

juce::Path SpiralPath::path(float, float, float width, float height)
{
    static const juce::Path design = designSpiral();
    juce::Path spiral(design);
    const float scale = height / designSize;
    spiral.applyTransform(juce::AffineTransform::scale(scale).translated((width - height) * 0.5f, 0.0f));
    return spiral;
}
