// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/Compressor/CompressorWindow.h"

#include "PanelKit/LookAndFeel/CommonLookAndFeel.h"
#include "PanelKit/UI/Controls/ParameterAccess.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int shapeValues = 5;

// Moves a host parameter to a normalised value, clamped to 0..1.
void writeNormalised(juce::RangedAudioParameter* host, float normalised)
{
    if (host != nullptr && std::isfinite(normalised))
        ParameterAccess::write(host, host->convertFrom0to1(std::clamp(normalised, 0.0f, 1.0f)));
}
} // namespace

void CompressorWindow::attach(juce::AudioProcessorValueTreeState& newTree, KernelFeedback values,
                              juce::RangedAudioParameter* first, juce::RangedAudioParameter* second)
{
    tree = &newTree;
    feedback = values.size() >= shapeValues ? values : KernelFeedback();
    firstHost = first;
    secondHost = second;
}

void CompressorWindow::update()
{
    if (!feedback.hasValues())
        return;
    bool changed = false;
    float* fields[shapeValues] = {&shown.threshold, &shown.slope, &shown.knee, &shown.level, &shown.makeUp};
    for (int i = 0; i < shapeValues; ++i)
    {
        const float value = feedback.read(i);
        if (std::isfinite(value) && value != *fields[i])
        {
            *fields[i] = value;
            changed = true;
        }
    }
    if (changed)
        repaint();
}

juce::Path CompressorWindow::curvePath(const Shape& shape, float width, float height)
{
    const float a = (shape.threshold + 60.0f) / 60.0f;
    const float k = shape.knee / 60.0f;
    const float m = shape.makeUp * height / 60.0f;
    juce::Path path;
    path.startNewSubPath(0.0f, height - m);
    path.lineTo(width * (a - k), (1.0f - (a - k)) * height - m);
    path.quadraticTo(width * a, (1.0f - a) * height - m, width * (a + k), (1.0f - a - shape.slope * k) * height - m);
    path.lineTo(width, (1.0f - a) * (1.0f - shape.slope) * height - m);
    return path;
}

double CompressorWindow::levelShare(float level)
{
    const double share = 1.0 - std::clamp(1.5 * (1.0 + (20.0 - (double)level) / 80.0), 0.0, 1.0);
    return share > 0.01 ? share : 0.0;
}

void CompressorWindow::paint(juce::Graphics& g)
{
    const float width = (float)getWidth();
    const float height = (float)getHeight();
    if (width <= 0.0f || height <= 0.0f)
        return;
    const float line = CommonLookAndFeel::getLineWidth();
    const float rectLine = CommonLookAndFeel::getRectLineWidth();
    const juce::Rectangle<float> frame(0.0f, 0.0f, width, height);

    juce::Path unity;
    unity.startNewSubPath(0.0f, height);
    unity.lineTo(width, 0.0f);
    const float dashes[] = {5.0f * line, 5.0f * line};
    juce::Path dashed;
    juce::PathStrokeType(rectLine).createDashedStroke(dashed, unity, dashes, 2);
    g.setColour(juce::Colours::white);
    g.fillPath(dashed);

    juce::Path curve = curvePath(shown, width, height);
    g.setColour(mainColor);
    g.strokePath(curve, juce::PathStrokeType(line));

    curve.lineTo(width, height);
    curve.lineTo(0.0f, height);
    curve.closeSubPath();
    g.setColour(juce::Colours::white);
    g.drawRect(frame, rectLine);
    juce::Graphics::ScopedSaveState clip(g);
    g.reduceClipRegion(curve);
    if (const double share = levelShare(shown.level); share > 0.0)
    {
        g.setColour(mainColor.withAlpha(0.2f));
        g.fillRect(0.0f, 0.0f, (float)share * width, height);
    }
    g.setColour(juce::Colours::white);
    g.drawRect(frame, rectLine);
}

void CompressorWindow::mouseDown(const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown() || tree == nullptr)
        return;
    ParameterAccess::beginUndoStep(*tree);
    dragStart = event.getPosition();
    firstStart = firstHost != nullptr ? firstHost->getValue() : 0.0f;
    secondStart = secondHost != nullptr ? secondHost->getValue() : 1.0f;
}

void CompressorWindow::mouseDrag(const juce::MouseEvent& event)
{
    const float diagonal = std::hypot((float)getWidth(), (float)getHeight());
    if (event.mods.isRightButtonDown() || tree == nullptr || diagonal <= 0.0f)
        return;
    constexpr float q = 0.7071f;
    const float dx = (float)(event.getPosition().x - dragStart.x);
    const float dy = (float)(event.getPosition().y - dragStart.y);
    writeNormalised(firstHost, firstStart + q * (dx - dy) / diagonal);
    writeNormalised(secondHost, secondStart + q * (dx + dy) / (diagonal / 2.0f));
}
