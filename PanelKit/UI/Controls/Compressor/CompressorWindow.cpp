// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/Compressor/CompressorWindow.h"

#include "PanelKit/UI/Controls/Compressor/CompressorDrawing.h"
#include "PanelKit/UI/Controls/ParameterAccess.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int shapeValues = 5;

// Moves a host parameter to a normalised value, clamped to 0..1.
void writeNormalised(juce::RangedAudioParameter* host, float normalised)
{
    // A non-finite value is dropped here, since clamping would let NaN through to the host.
    if (host != nullptr && std::isfinite(normalised))
        ParameterAccess::write(host, host->convertFrom0to1(std::clamp(normalised, 0.0f, 1.0f)));
}
} // namespace

void CompressorWindow::attach(juce::AudioProcessorValueTreeState& newTree, KernelFeedback values,
                              juce::RangedAudioParameter* first, juce::RangedAudioParameter* second)
{
    tree = &newTree;
    // An empty feedback makes update return early, so its fixed five reads never run past a
    // shorter set.
    feedback = values.size() >= shapeValues ? values : KernelFeedback();
    firstHost = first;
    secondHost = second;
}

void CompressorWindow::update()
{
    if (!feedback.hasValues())
        return;
    bool changed = false;
    // The order is the kernel's order of values: index i of the feedback lands in field i.
    float* fields[shapeValues] = {&shown.threshold, &shown.slope, &shown.knee, &shown.level, &shown.makeUp};
    // The call stands on the right of |=, so it runs for every field even after one has changed.
    for (int i = 0; i < shapeValues; ++i)
        changed |= CompressorDrawing::takeShown(feedback.read(i), *fields[i]);
    if (changed)
        repaint();
}

juce::Path CompressorWindow::curvePath(const Shape& shape, float width, float height)
{
    // With threshold -30, slope 0.5, knee 6 and no make-up on a 600 × 600 window, a is 0.5 and k
    // 0.1. The line bends from (240, 360) to (360, 270) around (300, 300) and ends at (600, 150),
    // which is -15 dB out for 0 dB in.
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
    // The fill starts just above a level of 46.7 and is full at 100; a level of 60 gives 1 - 1.5 ×
    // 0.5 = 0.25.
    const double share = 1.0 - std::clamp(1.5 * (1.0 + (20.0 - (double)level) / 80.0), 0.0, 1.0);
    return share > 0.01 ? share : 0.0;
}

void CompressorWindow::paint(juce::Graphics& g)
{
    const float width = (float)getWidth();
    const float height = (float)getHeight();
    if (width <= 0.0f || height <= 0.0f)
        return;
    CompressorDrawing::paintUnityLine(g, width, height, juce::Colours::white);
    const juce::Path curve = curvePath(shown, width, height);
    g.setColour(mainColor);
    g.strokePath(curve, juce::PathStrokeType(CommonLookAndFeel::getLineWidth()));
    CompressorDrawing::paintFrameAndLevel(g, curve, width, height, juce::Colours::white, mainColor.withAlpha(0.2f),
                                          levelShare(shown.level));
}

void CompressorWindow::mouseDown(const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown() || tree == nullptr)
        return;
    ParameterAccess::beginUndoStep(*tree);
    // Position and both values are kept from the press, and each move is measured from them, so
    // rounding does not add up and dragging back to the start restores the values.
    dragStart = event.getPosition();
    firstStart = firstHost != nullptr ? firstHost->getValue() : 0.0f;
    secondStart = secondHost != nullptr ? secondHost->getValue() : 1.0f;
}

void CompressorWindow::mouseDrag(const juce::MouseEvent& event)
{
    const float diagonal = std::hypot((float)getWidth(), (float)getHeight());
    if (event.mods.isRightButtonDown() || tree == nullptr || diagonal <= 0.0f)
        return;
    // About 1/√2, which projects the movement onto the two diagonals. On a 300 × 400 window
    // (diagonal 500), 100 right and 100 up moves the first by 0.28 and leaves the second alone.
    constexpr float q = 0.7071f;
    const float dx = (float)(event.getPosition().x - dragStart.x);
    const float dy = (float)(event.getPosition().y - dragStart.y);
    writeNormalised(firstHost, firstStart + q * (dx - dy) / diagonal);
    // Half the diagonal makes this direction twice as sensitive: 100 right and 100 down adds 0.57.
    writeNormalised(secondHost, secondStart + q * (dx + dy) / (diagonal / 2.0f));
}
