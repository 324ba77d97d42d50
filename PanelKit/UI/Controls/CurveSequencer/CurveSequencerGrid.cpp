// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/CurveSequencer/CurveSequencerGrid.h"

#include "PanelKit/LookAndFeel/CommonLookAndFeel.h"
#include "PanelKit/LookAndFeel/Torval.h"
#include "PanelKit/UI/Controls/ParameterAccess.h"

#include <algorithm>
#include <cmath>

// Converts between output values, step values and pixels, so that the reference lines are drawn at
// the heights a drag snaps to. Reference value and amount feed both getLinePosition (painting and
// labels) and stepValueOf (snapping), so a change to one formula needs the matching change in the
// other. A press fixes the starting step and whether the footer or the curve area was hit;
// mouseDrag and mouseUp work from that state until the release clears it. The steps are plain
// pointers, not owned, and must stay alive while gestures can arrive.
CurveSequencerGrid::CurveSequencerGrid()
    : lines{{1.0f, "1"}, {0.75f, "3/4"}, {2.0f / 3.0f, "2/3"}, {0.5f, "1/2"},
            {1.0f / 3.0f, "1/3"}, {0.25f, "1/4"}, {0.0f, "0"}}
{
    for (const auto& line : lines)
    {
        addLabel();
        labels.back()->setText(line.text, juce::dontSendNotification);
    }
}

CurveSequencerGrid::~CurveSequencerGrid() = default;

void CurveSequencerGrid::addLabel()
{
    auto label = std::make_unique<juce::Label>();
    label->setFont(labelFont);
    label->setJustificationType(juce::Justification::right);
    // The labels span the grid's whole width and would otherwise take presses meant for the grid.
    label->setInterceptsMouseClicks(false, false);
    // Added hidden; layOutLabels shows a label once its line has a position.
    addChildComponent(*label);
    labels.push_back(std::move(label));
}

void CurveSequencerGrid::setLength(int newLength)
{
    length = std::clamp(newLength, 1, 16);
    repaint();
}

void CurveSequencerGrid::setAmount(float newAmount)
{
    // A NaN kept here would spread into the line positions and the snapping.
    if (!std::isfinite(newAmount))
        return;
    amount = newAmount;
    layOutLabels();
    repaint();
}

void CurveSequencerGrid::setLines(std::vector<Line> newLines)
{
    lines = std::move(newLines);
    // Labels are reused and never removed, so texts left from a longer earlier set are cleared
    // first.
    for (auto& label : labels)
        label->setText({}, juce::dontSendNotification);
    while (labels.size() < lines.size())
        addLabel();
    // Lets paint stroke the lines in one go. For an empty list the lambda does not run, so front()
    // is not reached.
    uniformAlpha = std::all_of(lines.begin(), lines.end(),
                               [this](const Line& line) { return line.alpha == lines.front().alpha; });
    for (size_t i = 0; i < lines.size(); ++i)
        labels[i]->setText(lines[i].text, juce::dontSendNotification);
    layOutLabels();
    repaint();
}

void CurveSequencerGrid::setCurveAreaRatio(float ratio)
{
    curveAreaRatio = ratio;
    layOutLabels();
}

void CurveSequencerGrid::setReferenceValue(float reference)
{
    referenceValue = reference;
    layOutLabels();
    repaint();
}

void CurveSequencerGrid::setIsGrey(bool grey)
{
    isGrey = grey;
    repaint();
}

void CurveSequencerGrid::resized()
{
    // The font is set before layOutLabels, which sizes the labels from it: a grid 200 high gives a
    // font of 12 and label boxes 24 high.
    labelFont = Torval::getFontLight().withHeight(0.06f * static_cast<float>(getHeight()));
    for (auto& label : labels)
        label->setFont(labelFont);
    layOutLabels();
}

std::optional<float> CurveSequencerGrid::getLinePosition(size_t index) const
{
    const float height = curveAreaHeight();
    const float y = (1.0f - referenceValue) * height
                    + (referenceValue - lines[index].value) * height / std::max(amount, 0.01f);
    // Written as a negation so that a NaN position also counts as none.
    if (!(y <= height))
        return std::nullopt;
    return y;
}

// Lines beyond the curve area hide their labels; the others sit just over (or under) their line,
// at its right end.
void CurveSequencerGrid::layOutLabels()
{
    const float fontHeight = labelFont.getHeight();
    for (size_t i = 0; i < labels.size(); ++i)
    {
        const auto y = i < lines.size() && getHeight() > 0 ? getLinePosition(i) : std::nullopt;
        labels[i]->setVisible(y.has_value());
        if (!y)
            continue;
        const float top = lines[i].labelBelow ? *y : *y - 1.5f * fontHeight;
        labels[i]->setBounds(0, static_cast<int>(top), getWidth(), static_cast<int>(2.0f * fontHeight));
    }
}

void CurveSequencerGrid::paint(juce::Graphics& g)
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;
    const auto width = static_cast<float>(getWidth());
    const float height = curveAreaHeight();

    juce::Path together;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const auto y = getLinePosition(i);
        if (!y)
            continue;
        juce::Path line;
        line.startNewSubPath(0.0f, *y);
        line.lineTo(width, *y);
        if (uniformAlpha)
        {
            together.addPath(line);
            continue;
        }
        g.setColour(juce::Colours::white.withAlpha(isGrey ? 0.1f : lines[i].alpha * 0.8f));
        g.strokePath(line, juce::PathStrokeType(0.5f));
    }
    if (uniformAlpha && !lines.empty())
    {
        g.setColour(juce::Colours::white.withAlpha(isGrey ? 0.1f : lines.front().alpha * 0.8f));
        g.strokePath(together, juce::PathStrokeType(0.5f));
    }

    juce::Path separators;
    for (int i = 0; i < length; ++i)
    {
        // The first separator falls on the left edge and drawRect closes the right one: 4 steps
        // over 400 pixels give 0, 100, 200 and 300.
        const float x = static_cast<float>(i) * width / static_cast<float>(length);
        separators.startNewSubPath(x, 0.0f);
        separators.lineTo(x, static_cast<float>(getHeight()));
    }
    separators.startNewSubPath(0.0f, height);
    separators.lineTo(width, height);
    const float lineWidth = CommonLookAndFeel::getRectLineWidth();
    g.setColour(juce::Colours::white.withAlpha(isGrey ? 0.4f : 1.0f));
    g.strokePath(separators, juce::PathStrokeType(lineWidth));
    g.drawRect(getLocalBounds().toFloat(), lineWidth);
}

bool CurveSequencerGrid::isTouchingFooter(juce::Point<int> point) const
{
    const float height = curveAreaHeight();
    // Negative when the point is below the curve area: at height 200 and ratio 0.88 the area ends
    // at 176, so y = 180 is in the footer. The division is why mouseDown first rules out an area
    // without height.
    return (height - static_cast<float>(point.y)) / height < 0.0f;
}

int CurveSequencerGrid::getTouchIndex(juce::Point<int> point) const
{
    const int shown = std::min(length, static_cast<int>(steps.size()));
    if (shown <= 0 || getWidth() <= 0)
        return -1;
    // With 8 steps over 400 pixels, x = 125 gives 2.5 and so step 2. The clamp keeps a pointer
    // dragged outside the grid on the first or last shown step.
    const float at = std::floor(static_cast<float>(length) * static_cast<float>(point.x) / static_cast<float>(getWidth()));
    return static_cast<int>(std::clamp(at, 0.0f, static_cast<float>(shown - 1)));
}

Parameter* CurveSequencerGrid::getParameterForTouchEvent(const juce::MouseEvent& event)
{
    // The event may belong to another component, so its position is brought into the grid's
    // coordinates.
    const auto position = event.getEventRelativeTo(this).getPosition();
    const int index = getTouchIndex(position);
    if (index < 0 || getHeight() <= 0)
        return nullptr;
    const auto* step = steps[(size_t)index];
    return isTouchingFooter(position) ? step->getCurveParameter() : step->getValueParameter();
}

float CurveSequencerGrid::stepValueOf(const Line& line) const
{
    return (line.value - referenceValue) / std::max(amount, 0.01f) + referenceValue;
}

float CurveSequencerGrid::snapped(float v) const
{
    float nearest = v;
    float distance = 1.0f;
    for (const auto& line : lines)
    {
        const float position = stepValueOf(line);
        if (position < 0.0f || position > 1.0f)
            continue; // a step value cannot reach it
        if (std::abs(position - v) < distance)
        {
            distance = std::abs(position - v);
            nearest = position;
        }
    }
    return nearest;
}

void CurveSequencerGrid::mouseDown(const juce::MouseEvent& event)
{
    // Cleared first, so that an ignored press leaves mouseDrag and mouseUp nothing to act on.
    touchedIndex = -1;
    if (event.mods.isRightButtonDown() || tree == nullptr || curveAreaHeight() <= 0.0f)
        return;
    touchedIndex = getTouchIndex(event.getPosition());
    if (touchedIndex < 0)
        return;
    // Has to come before the gesture's first write, which the mouseDrag call below may make.
    ParameterAccess::beginUndoStep(*tree);
    pressPosition = event.getPosition();
    touchingFooter = isTouchingFooter(pressPosition);
    // Sets the value on a press without movement. In the footer it writes nothing, as the index is
    // still the pressed one.
    mouseDrag(event);
}

void CurveSequencerGrid::mouseDrag(const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown() || touchedIndex < 0)
        return;
    const int index = getTouchIndex(event.getPosition());
    if (index < 0)
        return;
    auto* step = steps[(size_t)index];
    // Decided by where the press began, so a footer drag that strays into the curve area still
    // copies modes.
    if (touchingFooter)
    {
        if (index != touchedIndex)
            step->setCurve(steps[(size_t)touchedIndex]->getCurveMode());
        return;
    }
    const float height = curveAreaHeight();
    float v = std::clamp((height - event.position.y) / height, 0.0f, 1.0f);
    if (snap)
        v = snapped(v);
    step->setValue(v);
}

void CurveSequencerGrid::mouseUp(const juce::MouseEvent& event)
{
    // A release counts as a click when it is over the pressed column, at whatever height.
    if (touchingFooter && touchedIndex >= 0 && getTouchIndex(event.getPosition()) == touchedIndex)
    {
        auto* step = steps[(size_t)touchedIndex];
        step->setCurve(CurveSequencerStepFooter::nextMode(step->getCurveMode()));
    }
    touchingFooter = false;
    touchedIndex = -1;
}
