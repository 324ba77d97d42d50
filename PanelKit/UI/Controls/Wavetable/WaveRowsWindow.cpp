// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/Wavetable/WaveRowsWindow.h"

#include "PanelKit/LookAndFeel/CommonLookAndFeel.h"
#include "PanelKit/LookAndFeel/Torval.h"
#include "PanelKit/UI/Controls/ParameterAccess.h"

#include <algorithm>
#include <cmath>

namespace
{
// Equal, NaN counting as equal to NaN, so that a stuck NaN does not redraw on every tick.
bool same(float a, float b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}
} // namespace

WaveRowsWindow::WaveRowsWindow(size_t maximumStacked, bool stacked, bool followsData)
    : maximumStackedWaves(maximumStacked), followsDataFlag(followsData), mainColor(Torval::blue),
      stackedMode(stacked)
{
}

void WaveRowsWindow::attach(juce::AudioProcessorValueTreeState& newTree, const ParameterBase* first,
                            const ParameterBase* second)
{
    tree = &newTree;
    // The host parameters take the mouse's writes; the feedback values below are what update()
    // reads to draw.
    firstHost = ParameterAccess::hostParameter(newTree, first);
    secondHost = ParameterAccess::hostParameter(newTree, second);
    positionValue = ParameterAccess::feedbackOf(newTree, first);
    secondValue = ParameterAccess::feedbackOf(newTree, second);
}

void WaveRowsWindow::setSource(std::shared_ptr<WaveTableSource> newSource)
{
    source = std::move(newSource);
    takeTable();
    repaint();
}

void WaveRowsWindow::takeTable()
{
    table = source != nullptr ? source->table() : nullptr;
    // Held at 1 or more, so that a missing or empty table gives no zero row count. With 16 rows
    // and a maximum of 5, five waves are stacked.
    rows = std::max<size_t>(table != nullptr ? WaveTableSource::rowsIn(*table) : 0, 1);
    stackedWaves = std::min(rows, maximumStackedWaves);
    // An empty path is the sign for paint() to build it again, so whatever the curves depend on
    // must clear them when it changes.
    tablePath.clear();
    currentWavePath.clear();
}

void WaveRowsWindow::setVisualisationMode(bool stacked)
{
    stackedMode = stacked;
    tablePath.clear();
    currentWavePath.clear();
    repaint();
}

void WaveRowsWindow::update()
{
    if (source == nullptr)
        return;
    bool changed = false;
    // The exchange reads and clears the flag in one step, and does so before the table is taken: a
    // change that arrives meanwhile sets the flag again and is picked up on the next tick.
    if (source->tableChanged.exchange(false))
    {
        takeTable();
        changed = true;
    }
    if (positionValue.hasValues())
    {
        // Holding the value first turns NaN into 0; otherwise a NaN would differ from itself and
        // repaint on each tick.
        const float position = heldPosition(positionValue.read());
        if (position != currentPosition)
        {
            currentPosition = position;
            // The stacked waves sit at fixed positions, so a new position clears only the current
            // wave.
            currentWavePath.clear();
            changed = true;
        }
    }
    bool redraw = false;
    if (secondValue.hasValues())
    {
        const float second = secondValue.read();
        if (!same(second, lastSecondValue))
        {
            lastSecondValue = second;
            redraw = true;
        }
    }
    // The flag is tested first, so a window that does not follow the data leaves dataChanged set.
    if (followsDataFlag && source->dataChanged.exchange(false))
        redraw = true;
    if (redraw)
    {
        tablePath.clear();
        currentWavePath.clear();
        changed = true;
    }
    if (changed)
        repaint();
}

float WaveRowsWindow::heldPosition(float position)
{
    // std::clamp would let a NaN through, and blend() would then convert it to an index, which is
    // undefined.
    return std::isnan(position) ? 0.0f : std::clamp(position, 0.0f, 1.0f);
}

// Finds the two rows around a position and how far it lies between them. Position 0.3 in 5 rows
// gives f = 1.2: rows 1 and 2, fraction 0.2, depth 1 - 1.2 / 4 = 0.7. Depth runs from 1 at the
// first row to 0 at the last; a single row takes 0.5, which avoids dividing by zero.
WaveRowsWindow::RowBlend WaveRowsWindow::blend(float position, size_t rowCount)
{
    const float held = heldPosition(position);
    const size_t last = std::max<size_t>(rowCount, 1) - 1;
    const float f = held * (float)last;
    const size_t lower = std::min((size_t)std::floor(f), last);
    const size_t upper = std::min((size_t)std::ceil(f), last);
    const float depth = last == 0 ? 0.5f : 1.0f - f / (float)last;
    return {lower, upper, f - (float)lower, depth};
}

std::vector<float> WaveRowsWindow::waveAt(const WaveTableSource::Table& samples, size_t rowCount, float position)
{
    // The row count is limited to what the samples hold, so a count that is too large cannot index
    // past their end.
    const size_t usable = std::min(rowCount, WaveTableSource::rowsIn(samples));
    if (usable == 0)
        return {};
    const auto at = blend(position, usable);
    std::vector<float> wave(WaveTableSource::rowLength);
    for (size_t j = 0; j < wave.size(); ++j)
        wave[j] = samples[at.lower * WaveTableSource::rowLength + j] * (1.0f - at.fraction) +
                  samples[at.upper * WaveTableSource::rowLength + j] * at.fraction;
    return wave;
}

std::vector<float> WaveRowsWindow::stackPositions(size_t waves)
{
    std::vector<float> positions;
    // Five waves give 0, 0.25, 0.5, 0.75 and 1. In a table of 16 rows, 0.25 falls at 3.75, so a
    // stacked wave can be a blend of two rows.
    for (size_t i = 0; i < waves; ++i)
        positions.push_back(waves > 1 ? (float)i / (float)(waves - 1) : 0.0f);
    return positions;
}

juce::Point<float> WaveRowsWindow::toScreen(float x, float value, float depth) const
{
    const float waves = (float)stackedWaves;
    // With five stacked waves the baselines run from 6/7 of the height (depth 1) up to 1/7 (depth
    // 0), and a value of 1 lifts a point by 0.076 of the height. In the flat view depth is
    // ignored, and values of 1 and -1 lie at 0.05 and 0.95 of the height.
    const float proportion = stackedMode ? (depth * waves + 1.0f) / (waves + 2.0f) + value * -0.38f / waves
                                         : value * -0.45f + 0.5f;
    return {x * (float)getWidth(), proportion * (float)getHeight()};
}

void WaveRowsWindow::addWave(juce::Path& path, float position) const
{
    if (table == nullptr)
        return;
    const auto wave = waveAt(*table, rows, position);
    const float depth = blend(position, rows).depth;
    bool started = false;
    for (size_t j = 0; j < wave.size(); ++j)
    {
        // A sample the DSP side left undefined breaks the line instead of bending it off the window.
        if (!std::isfinite(wave[j]))
        {
            started = false;
            continue;
        }
        // Dividing by the row length, not by one less, ends the wave one sample step before the
        // right edge.
        const auto point = toScreen((float)j / (float)WaveTableSource::rowLength, wave[j], depth);
        if (started)
            path.lineTo(point);
        else
            path.startNewSubPath(point);
        started = true;
    }
}

void WaveRowsWindow::resized()
{
    tablePath.clear();
    currentWavePath.clear();
}

void WaveRowsWindow::paint(juce::Graphics& g)
{
    const float lineWidth = CommonLookAndFeel::getLineWidth();
    if (stackedMode)
    {
        if (tablePath.isEmpty())
            for (const float position : stackPositions(stackedWaves))
                addWave(tablePath, position);
        g.setColour(mainColor);
        g.strokePath(tablePath, juce::PathStrokeType(lineWidth));
    }
    else
    {
        paintFlatBackground(g);
    }
    // Drawn after the stack or the flat background, so the current wave stays on top in both
    // modes.
    if (currentWavePath.isEmpty())
        addWave(currentWavePath, currentPosition);
    g.setColour(juce::Colours::white);
    g.strokePath(currentWavePath, juce::PathStrokeType(1.5f * lineWidth));
    g.drawRect(getLocalBounds().toFloat(), CommonLookAndFeel::getRectLineWidth());
}

void WaveRowsWindow::mouseDown(const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown() || tree == nullptr)
        return;
    ParameterAccess::beginUndoStep(*tree);
    // The press itself already sets both values from the pointer's place in the window; nothing is
    // measured from a start point.
    writeFrom(event.position);
}

void WaveRowsWindow::mouseDrag(const juce::MouseEvent& event)
{
    if (!event.mods.isRightButtonDown() && tree != nullptr)
        writeFrom(event.position);
}

void WaveRowsWindow::writeFrom(juce::Point<float> position)
{
    const float width = (float)getWidth();
    const float height = (float)getHeight();
    if (width <= 0.0f || height <= 0.0f)
        return;
    // The top edge is 100 and the bottom 0, so y = 50 in a height of 200 writes 75. Across, the
    // left edge is -100 and the right 100: x = 300 in a width of 400 writes 50.
    ParameterAccess::write(firstHost, (1.0f - position.y / height) * 100.0f);
    ParameterAccess::write(secondHost, position.x * 200.0f / width - 100.0f);
}
