// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/Editors/Editor.h"
#include "PanelKit/UI/Controls/PendingValue.h"

class CurveSequencerContainer;
class PeakMeterContainer;
class RuvuReduzazLiveValues;
class TimeStopXYControlContainer;

// What the effect's editor carries from the parameter listeners (any thread) to its tick, one
// pending value per setting the tick applies, and what the tick keeps between its runs. A base of
// the editor, so that it exists before the editor's listeners are registered and outlives their
// removal.
struct RuvuReduzazEditorState
{
    PendingValue slowDownSwitch;
    PendingValue timeStopSwitch;
    PendingValue sequencerSwitch;
    PendingValue filterSwitch;
    PendingValue sequencerLength;
    PendingValue stepsPerBeat;
    PendingValue amount;
    PendingValue randomness;
    PendingValue snap;

    // Message thread only from here on. The filter range's grey state needs both switches.
    bool slowDownOn = true;
    bool filterOn = false;
    // The kernel's live state, the controls it goes to and the values they were given last, so
    // that they are called only on change.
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
// snap, and a switched-off effect's controls are greyed (its own switch is not). Every setting
// read when the editor opens, and every change since, is applied on the next tick.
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
    // Stores the value of a setting the tick applies (any thread); other ids are left alone.
    void storeSetting(const juce::String& parameterId, float value);
    void showLiveState();
    void applyChanges();
    void setGrey(std::initializer_list<int> ids, bool grey);
};
