// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Instrument/MidiKernel.h"

#include "SignalKit/Common/BufferList.h"
#include "SignalKit/Common/Math/Accelerate/SignalProcessing.h"

#include <algorithm>

namespace
{

// A 7-bit value as a float in 0..1; the division is taken in double as the engine always has.
float unit7(unsigned value)
{
    return static_cast<float>(static_cast<double>(value) / 127.0);
}

// A 7-bit value centred on 64: -1..+1.
float centred7(unsigned value)
{
    const float offset = static_cast<float>(value) - 64.0f;
    // There are 64 steps below the centre but 63 above it, so each side has its own divisor: 0
    // gives -64/64 = -1, 64 gives 0 and 127 gives 63/63 = 1.
    return value < 64 ? offset / 64.0f : offset / 63.0f;
}

constexpr float memberChannelBendRange = 48.0f; // semitones each way

} // namespace

MidiKernel::MidiKernel()
{
    // NotesState reads both curves through these pointers whenever a note is added, so a later
    // change reaches the next note without another call; notes already held keep their values.
    notesState.keyCurve = &keyCurve;
    notesState.valueCurve = &valueCurve;
}

void MidiKernel::didAddNote(long long) {}
void MidiKernel::didRemoveNote(long long) {}
void MidiKernel::updateNoteOffVelocity() {}
void MidiKernel::updatePitchBendState() {}
void MidiKernel::updateChannelPitchBendState() {}
void MidiKernel::updateMPETimbreState() {}
void MidiKernel::updateChannelPressureState() {}
void MidiKernel::updateChannelExtraModulationState() {}
void MidiKernel::updateModWheelState() {}
void MidiKernel::updateXAxisState() {}
void MidiKernel::updateYAxisState() {}
void MidiKernel::checkNotesStateUpdate() {}

bool MidiKernel::acceptsMidi()
{
    return true;
}

void MidiKernel::setup()
{
    if (!acceptsMidi())
        return;
    notesState.removeAll();
    // Makes the next process() call run the hooks there, so a subclass learns that the list was
    // emptied.
    notesChanged = true;
}

void MidiKernel::midiPanic()
{
    if (!acceptsMidi())
        return;
    notesState.removeAll();
    notesChanged = true;
    clear();
}

void MidiKernel::process(unsigned long frames, unsigned long offset, long bus)
{
    DSPKernel::process(frames, offset, bus);
    if (outputBuffers != nullptr)
    {
        // A negative count is raised to 0 before the cast, which would otherwise turn it into a
        // huge unsigned number.
        const auto channels = std::min<unsigned long>(static_cast<unsigned long>(std::max(channelCount, 0)),
                                                       BufferList::maxChannels);
        // Clears only this call's span, so a block processed in pieces keeps what the earlier
        // pieces wrote.
        for (unsigned long channel = 0; channel < channels; ++channel)
            if (float* samples = outputBuffers->getChannel(channel); samples != nullptr)
                SignalProcessing::clear(samples + offset, frames);
    }
    // Buses above 0 skip this. A change in the held notes announces the channel values again even
    // if they stayed the same. The flag is cleared last, so setting it inside one of these hooks
    // brings no second round.
    if (bus <= 0 && notesChanged && acceptsMidi())
    {
        checkNotesStateUpdate();
        updateChannelPitchBendState();
        updateChannelPressureState();
        updateMPETimbreState();
        notesChanged = false;
    }
}

void MidiKernel::handleMIDIEvent(unsigned char* data, long long time, long long)
{
    if (!acceptsMidi() || data == nullptr)
        return;
    const unsigned status = data[0];
    if (status < 0x80 || status >= 0xF0)
        return;
    const unsigned channel = status & 0x0F;
    // Both data bytes are read before the kind of message is known, so the caller must provide
    // three readable bytes even for a two-byte message.
    const unsigned d1 = data[1];
    const unsigned d2 = data[2];
    const bool validData = d1 < 128 && d2 < 128;

    switch (status & 0xF0)
    {
    case 0x80:
        if (!validData)
            return;
        // While the pedal is down this only marks the note, yet didRemoveNote() still follows.
        // That hook also runs before the new release velocity is stored.
        notesState.removeNote(d1, false);
        didRemoveNote(time);
        notesChanged = true;
        noteOffVelocity[channel] = unit7(d2);
        updateNoteOffVelocity();
        return;
    case 0x90:
    {
        // Every note-on starts the channel's expression afresh.
        extraModulation[channel] = 0.0f;
        updateChannelExtraModulationState();
        noteOffVelocity[channel] = 0.0f;
        updateNoteOffVelocity();
        // The controller's last position becomes the zero point of relative timbre: with 0.5
        // stored here, a later 0.75 gives 2 * 0.25 = 0.5.
        timbreAtNoteOn[channel] = lastTimbreController[channel];
        if (relativeTimbre)
            timbre[channel] = 0.0f;
        updateMPETimbreState();
        if (!validData)
            return;
        // A note-on with velocity 0 is a note-off in MIDI; its release velocity stays at the 0 set
        // above.
        if (d2 == 0)
        {
            notesState.removeNote(d1, false);
            didRemoveNote(time);
        }
        else
        {
            float velocity = static_cast<float>(d2);
            // A curved velocity can fall below 1, which the cast would cut to 0: with
            // velocityCurve 0.5, velocity 1 becomes about 0.34 and is raised to 1.
            if (velocityCurve != 0.0f)
                velocity = std::max(127.0f * NotesState::curve(unit7(d2), velocityCurve), 1.0f);
            // The tag is always 0, so a key played again replaces its held note even when it comes
            // from another channel.
            notesState.addNote(d1, static_cast<unsigned>(velocity), channel, 0);
            didAddNote(time);
        }
        notesChanged = true;
        return;
    }
    // A data byte with its top bit set is no data: such a message is dropped rather than read
    // into values outside their ranges.
    case 0xB0:
        if (validData)
            handleController(channel, d1, d2);
        return;
    case 0xD0:
    {
        if (d1 >= 128)
            return;
        const float pressure = unit7(d1);
        channelPressure[channel] = pressure * pressure;
        updateChannelPressureState();
        return;
    }
    case 0xE0:
        if (!validData)
            return;
        if (channel == 0)
        {
            pitchBend = centred7(d2);
            updatePitchBendState();
        }
        else
        {
            // Both data bytes form a 14-bit position: 8192 gives 0.5 and so no bend, 0 gives -48
            // semitones and 16383 just under +48.
            const float position = static_cast<float>(d2 * 128 + d1) * (1.0f / 16384.0f);
            channelPitchBend[channel] = (position - 0.5f) * 2.0f * memberChannelBendRange;
            updateChannelPitchBendState();
        }
        return;
    default: // polyphonic pressure, program change
        return;
    }
}

void MidiKernel::handleController(unsigned channel, unsigned controller, unsigned value)
{
    const float u = centred7(value);
    const float m = unit7(value);
    switch (controller)
    {
    case 1:
        modulationWheel = m;
        updateModWheelState();
        break;
    case 64:
        // The threshold lies between 63 (0.496, pedal up) and 64 (0.504, pedal down).
        notesState.setSustainState(m > 0.5f);
        notesChanged = true;
        break;
    case 74:
        lastTimbreController[channel] = m;
        timbre[channel] = std::clamp(m, 0.0f, 1.0f);
        if (relativeTimbre)
            timbre[channel] = std::clamp(2.0f * (m - timbreAtNoteOn[channel]), -1.0f, 1.0f);
        updateMPETimbreState();
        break;
    case 75:
    {
        const auto& notes = notesState.getNotes();
        // Notes held only by the pedal count too, as they are still in the list. Without a note
        // the value is dropped; the next note-on would zero it anyway.
        const bool channelHoldsNotes =
            std::any_of(notes.begin(), notes.end(), [channel](const Note& note) { return note.channel == channel; });
        if (channelHoldsNotes)
        {
            extraModulation[channel] = u;
            updateChannelExtraModulationState();
        }
        break;
    }
    case 113:
        xAxis = u;
        updateXAxisState();
        break;
    case 114:
        yAxis = u;
        updateYAxisState();
        break;
    default:
        break;
    }
}
