// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/KernelFeedback.h"
#include "PanelKit/UI/Controls/Wavetable/WaveTableSource.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

class ParameterBase;

// The drawing of a table of waves shared by the table waveshaper and the wavetable: the wave at
// the kernel's live table position, interpolated between its two neighbouring rows, in white;
// in stacked (3D) mode over a few rows of the table drawn one above the other, the first lowest.
// A press or drag sets the first parameter from the height (0 at the bottom, 100 at the top) and
// the second from the x position (-100 to 100); a press opens an undo step. Greying leaves the
// drawing as it is.
class WaveRowsWindow : public juce::Component
{
public:
    // Where a table position lies between two rows, and how deep its wave sits in the stack.
    struct RowBlend
    {
        size_t lower;
        size_t upper;
        float fraction;
        float depth;
    };

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    // The host parameters of the two elements and the kernel's live values of them.
    void attach(juce::AudioProcessorValueTreeState& tree, const ParameterBase* first, const ParameterBase* second);
    // The DSP side's table and flags; its current table is taken at once.
    void setSource(std::shared_ptr<WaveTableSource> newSource);
    // 3D (a stack of rows) or 2D; redrawn at once.
    void setVisualisationMode(bool stacked);
    // On every tick: takes up a new table, position or second value, and repaints on a change.
    void update();
    void setMainColor(juce::Colour colour) { mainColor = colour; }

    bool isStacked() const { return stackedMode; }
    size_t getRows() const { return rows; }
    size_t getStackedWaves() const { return stackedWaves; }
    float getCurrentPosition() const { return currentPosition; }

    // A table position held to 0..1, NaN read as 0.
    static float heldPosition(float position);
    // One row gives depth 0.5.
    static RowBlend blend(float position, size_t rows);
    // The wave at `position` of a table of `rows` rows, sample by sample.
    static std::vector<float> waveAt(const WaveTableSource::Table& table, size_t rows, float position);
    // The positions of `waves` stacked waves, evenly from 0 to 1; one wave lies at 0.
    static std::vector<float> stackPositions(size_t waves);

protected:
    WaveRowsWindow(size_t maximumStackedWaves, bool stacked, bool followsDataFlag);

    // Drawn under the current wave in 2D.
    virtual void paintFlatBackground(juce::Graphics&) {}

private:
    void takeTable();
    juce::Point<float> toScreen(float x, float value, float depth) const;
    void addWave(juce::Path& path, float position) const;
    void writeFrom(juce::Point<float> position);

    const size_t maximumStackedWaves;
    const bool followsDataFlag;
    juce::Colour mainColor;
    juce::AudioProcessorValueTreeState* tree = nullptr;
    juce::RangedAudioParameter* firstHost = nullptr;
    juce::RangedAudioParameter* secondHost = nullptr;
    KernelFeedback positionValue;
    KernelFeedback secondValue;
    std::shared_ptr<WaveTableSource> source;
    std::shared_ptr<const WaveTableSource::Table> table;
    size_t rows = 2;
    size_t stackedWaves = 2;
    juce::Path tablePath;
    juce::Path currentWavePath;
    float currentPosition = 0.0f;
    float lastSecondValue = 0.0f;
    bool stackedMode;
};
