// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/Processors/PluginProcessor.h"

#include <memory>

class BufferList;
class MidiKernel;

// An on-screen keyboard that mirrors the notes going in and out of the kernel. Called on the
// audio thread.
class KeyboardDelegate
{
public:
    virtual ~KeyboardDelegate() = default;
    virtual void noteOn(int noteNumber, bool fromKernel) = 0;
    virtual void noteOff(int noteNumber, bool fromKernel) = 0;
    virtual void pitchWheel(float value) = 0;      // 0..1
    virtual void modulationWheel(float value) = 0; // 0..1
};

// Adds MIDI routing to the processor: incoming MIDI to the kernel and to an optional on-screen
// keyboard (with controllers 113 to 116 to two XY pads), and MIDI the kernel produces back to
// the host.
class MidiProcessor : public PluginProcessor
{
public:
    MidiProcessor(MidiKernel* kernel, std::string productCode, PresetManager* presetManager,
                  const juce::AudioProcessor::BusesProperties& buses);
    ~MidiProcessor() override;

    bool supportsMPE() const override { return true; }
    bool hasKeyboard() override { return true; }
    void handleMidiMessages(std::vector<juce::MidiMessage> messages) override;
    void process(juce::AudioBuffer<float>& buffer, unsigned long samples, unsigned long start) override;
    void midiPanic() override;
    void checkOutMidiEvents(juce::MidiBuffer& out) override;

    // XY pads driven by controllers 113 to 116 (value -1..1, pad 0 or 1).
    virtual void xAxisValueChanged(float value, unsigned long pad);
    virtual void yAxisValueChanged(float value, unsigned long pad);
    // Instruments write into the host's output channels.
    virtual bool hasAudioOutput() { return false; }

    // Not owned; null when no keyboard is shown.
    void setKeyboard(KeyboardDelegate* newKeyboard) { keyboard = newKeyboard; }

protected:
    MidiKernel* getMidiKernel() const { return midiKernel; }

private:
    void routeToKeyboard(const juce::MidiMessage& message);

    MidiKernel* const midiKernel; // owned by the base
    KeyboardDelegate* keyboard = nullptr;
    std::unique_ptr<BufferList> outputBuffers;
};
