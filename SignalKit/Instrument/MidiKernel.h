// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SignalKit/Common/DSPKernel.h"
#include "SignalKit/Instrument/MidiEvent.h"
#include "SignalKit/Instrument/NotesState.h"

#include <array>
#include <vector>

// The kernel layer that reads raw MIDI for instrument kernels: held notes with sustain, MPE
// expression per channel (pitch bend of +-48 semitones, pressure, timbre from controller 74,
// an extra modulation from controller 75), the channel-1 pitch bend, the modulation wheel and two
// XY controllers (113, 114). Every change is announced through a hook that a product overrides.
// A kernel whose acceptsMidi() is false skips all of it.
class MidiKernel : public DSPKernel
{
public:
    static constexpr std::size_t midiChannels = 16;
    using ChannelValues = std::array<float, midiChannels>;

    MidiKernel();

    void setup() override;
    void midiPanic() override;
    void process(unsigned long frames, unsigned long offset, long bus) override;
    void handleMIDIEvent(unsigned char* data, long long time, long long samplePosition) override;

    virtual void didAddNote(long long time);
    virtual void didRemoveNote(long long time);
    virtual void updateNoteOffVelocity();
    virtual void updatePitchBendState();
    virtual void updateChannelPitchBendState();
    virtual void updateMPETimbreState();
    virtual void updateChannelPressureState();
    virtual void updateChannelExtraModulationState();
    virtual void updateModWheelState();
    virtual void updateXAxisState();
    virtual void updateYAxisState();
    virtual void checkNotesStateUpdate();
    virtual bool acceptsMidi();

    // An instrument's output buffers, cleared before each block.
    void setBuffers(BufferList* outputs) { outputBuffers = outputs; }
    void updateNotesState() { notesChanged = true; }

    NotesState notesState;
    float pitchBend = 0.0f;       // -1..1
    float modulationWheel = 0.0f; // 0..1
    float xAxis = 0.0f;           // -1..1
    float yAxis = 0.0f;           // -1..1
    bool notesChanged = false;
    ChannelValues noteOffVelocity{};
    ChannelValues channelPitchBend{}; // semitones
    ChannelValues channelPressure{};
    ChannelValues timbre{};
    ChannelValues extraModulation{};
    float keyCurve = 0.0f;
    float velocityCurve = 0.0f;
    float valueCurve = 0.0f;
    bool relativeTimbre = false;
    ChannelValues timbreAtNoteOn{};
    ChannelValues lastTimbreController{};
    // MIDI for the host, drained by the processor after each block.
    std::vector<MidiEvent> outputEvents;

private:
    void handleController(unsigned channel, unsigned controller, unsigned value);
};
