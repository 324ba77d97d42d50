// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/Processors/MidiProcessor.h"

#include "SignalKit/Common/BufferList.h"
#include "SignalKit/Instrument/MidiKernel.h"

// Passes MIDI between the host, the kernel and an on-screen keyboard, and hands the kernel its
// output channels. For each piece of a host block the base calls handleMidiMessages, then process
// in one or more chunks; checkOutMidiEvents runs once after the last piece and collects what the
// kernel produced. The kernel pointer is kept here a second time with its MIDI type, while the
// base owns it.
MidiProcessor::MidiProcessor(MidiKernel* newKernel, std::string code, PresetManager* store,
                             const juce::AudioProcessor::BusesProperties& buses)
    : PluginProcessor(newKernel, std::move(code), store, buses), midiKernel(newKernel)
{
}

// Defined here, where BufferList is a complete type, as destroying the unique_ptr needs.
MidiProcessor::~MidiProcessor() = default;

void MidiProcessor::handleMidiMessages(std::vector<juce::MidiMessage> messages)
{
    // The base gets a copy, so the messages are still there for the keyboard loop below.
    PluginProcessor::handleMidiMessages(messages);
    if (!hasKeyboard() || keyboard == nullptr)
        return;
    for (const auto& message : messages)
        routeToKeyboard(message);
}

void MidiProcessor::routeToKeyboard(const juce::MidiMessage& message)
{
    // JUCE counts a note-on with velocity 0 as a note-off, so such a message releases the key.
    if (message.isNoteOn())
        keyboard->noteOn(message.getNoteNumber(), false);
    else if (message.isNoteOff())
        keyboard->noteOff(message.getNoteNumber(), false);
    else if (message.isPitchWheel() && message.getChannel() == 1)
        keyboard->pitchWheel((float)message.getPitchWheelValue() / 16383.0f);
    else if (message.isControllerOfType(1) && message.getChannel() == 1)
        keyboard->modulationWheel((float)message.getControllerValue() / 127.0f);
    else if (message.isController())
    {
        // Maps 0..127 to -1..1: 0 gives -1, 127 gives 1 and 64 about 0.008, so no controller value
        // hits the centre exactly.
        const float value = (float)message.getControllerValue() / 127.0f * 2.0f - 1.0f;
        switch (message.getControllerNumber())
        {
            case 113: xAxisValueChanged(value, 0); break;
            case 114: yAxisValueChanged(value, 0); break;
            case 115: xAxisValueChanged(value, 1); break;
            case 116: yAxisValueChanged(value, 1); break;
            default: break;
        }
    }
}

void MidiProcessor::process(juce::AudioBuffer<float>& buffer, unsigned long samples, unsigned long start)
{
    if (hasAudioOutput())
    {
        if (outputBuffers == nullptr)
            outputBuffers = std::make_unique<BufferList>();
        // Entries for channels the buffer does not have stay null.
        for (unsigned long channel = 0; channel < BufferList::maxChannels; ++channel)
            outputBuffers->setChannel(channel, (int)channel < getTotalNumOutputChannels()
                                                       && (int)channel < buffer.getNumChannels()
                                                   ? buffer.getWritePointer((int)channel)
                                                   : nullptr);
        // Each pointer refers to sample 0 of the host buffer, not to start, which goes to the
        // kernel separately.
        midiKernel->setBuffers(outputBuffers.get());
    }
    midiKernel->process(samples, start, 0);
}

void MidiProcessor::midiPanic()
{
    PluginProcessor::midiPanic();
    if (keyboard == nullptr)
        return;
    for (int note = 0; note < 128; ++note)
        keyboard->noteOff(note, false);
}

void MidiProcessor::checkOutMidiEvents(juce::MidiBuffer& out)
{
    auto& events = midiKernel->outputEvents;
    for (const auto& event : events)
    {
        // The status byte decides the size: 0x90 gives 3 bytes, 0xC0 gives 2. Events of other
        // lengths are dropped.
        const int length = juce::MidiMessage::getMessageLengthFromFirstByte(event.status);
        const int position = (int)(int32_t)(event.time & 0xffffffff);
        if (length == 3)
            out.addEvent(juce::MidiMessage(event.status, event.data1, event.data2), position);
        else if (length == 2)
            out.addEvent(juce::MidiMessage(event.status, event.data1), position);
    }
    // Emptied once copied, or the next host block would send the same events again.
    events.clear();

    if (!hasKeyboard() || keyboard == nullptr)
        return;
    for (const auto metadata : out)
    {
        const auto message = metadata.getMessage();
        if (message.isNoteOn())
            keyboard->noteOn(message.getNoteNumber(), true);
        else if (message.isNoteOff())
            keyboard->noteOff(message.getNoteNumber(), true);
    }
}

void MidiProcessor::xAxisValueChanged(float, unsigned long) {}

void MidiProcessor::yAxisValueChanged(float, unsigned long) {}
