// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/Editors/Editor.h"

#include <atomic>

class CurveSequencerContainer;
class PeakMeterContainer;
class RuvuReduzazLiveValues;
class TimeStopXYControlContainer;

// What the effect's editor carries from the parameter listeners to its tick. Each value is stored
// before its flag is raised; the tick takes the flag first and then reads, so a value stored in
// between raises the flag again for the next tick. The flags start raised: the first tick applies
// every state. A base of the editor, so that it exists before the editor's listeners are
// registered and outlives their removal.
struct RuvuReduzazEditorState
{
    std::atomic<bool> slowDownSwitchChanged{true};
    std::atomic<bool> timeStopSwitchChanged{true};
    std::atomic<bool> sequencerSwitchChanged{true};
    std::atomic<bool> filterSwitchChanged{true};
    std::atomic<bool> sequencerLengthChanged{true};
    std::atomic<bool> stepsPerBeatChanged{true};
    std::atomic<bool> amountChanged{true};
    std::atomic<bool> randomnessChanged{true};
    std::atomic<bool> snapChanged{true};

    std::atomic<bool> slowDownOn{true};
    std::atomic<bool> timeStopOn{true};
    std::atomic<bool> sequencerOn{true};
    std::atomic<bool> filterOn{false};
    std::atomic<int> sequencerLength{16};
    std::atomic<float> stepsPerBeat{1.0f};
    std::atomic<float> amount{1.0f};
    std::atomic<float> randomness{1.0f};
    std::atomic<bool> snap{false};

    // Live state of the kernel, message thread only: the controls it goes to and the values they
    // were given last, so that they are called only on change.
    const RuvuReduzazLiveValues* kernel = nullptr;
    PeakMeterContainer* meter = nullptr;
    TimeStopXYControlContainer* pad = nullptr;
    CurveSequencerContainer* sequencer = nullptr;
    bool lastWaiting = false;
    bool lastHolding = false;
    float lastSpeed = -1.0f;
    int lastStep = -1;
};

// The effect's editor: the framework's editor over RuvuReduzazDesign and the container builder,
// plus what the effect shows on every tick: the slow-down's progress bar pulses while a change
// waits for the loop's start, the time-stop pad shows the playback speed and the hold, the curve
// sequencer flashes the step that plays and follows length, resolution, amount, randomness and
// snap, and a switched-off effect's controls are greyed (its own switch is not).
//
// The live values come from the kernel's atomic getters, read once per tick. Values that arrive
// out of range (a resolution index outside the table, a length outside 1 .. 16, a value that is
// not a number) are held to the range or leave the last good value in place.
class RuvuReduzazEditor : private RuvuReduzazEditorState, public Editor
{
public:
    // `kernel`: the running effect's live values (its kernel), not owned; may be null, then the
    // editor shows no live state.
    RuvuReduzazEditor(PluginProcessor& processor, const RuvuReduzazLiveValues* kernel);
    ~RuvuReduzazEditor() override;

    void timerCallback() override;
    // Any thread: stores the value and raises its flag; the next tick applies it.
    void parameterChanged(const juce::String& parameterId, float newValue) override;

private:
    void adjustContainers();
    void readParameters(juce::AudioProcessorValueTreeState& tree);
    void showLiveState();
    void applyChanges();
    void setGrey(std::initializer_list<int> ids, bool grey);
};
