// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Instrument/MidiKernel.h"

#include "SignalKit/Common/BufferList.h"
#include "SignalKit/Common/Parameters/ParameterTemplates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class EmptyList : public ParameterList
{
public:
    EmptyList() : ParameterList(0) {}
    std::vector<unsigned long> getFavourites() const override { return {}; }
};

// Logs every hook so a test can see which ones a message reaches.
class LoggingMidiKernel : public MidiKernel
{
public:
    explicit LoggingMidiKernel(bool midi = true) : midi(midi)
    {
        allocParameters(new EmptyList);
        initParameters();
    }
    void clear() override { log += "clear "; }
    void updateParameter(unsigned long, float) override {}
    bool acceptsMidi() override { return midi; }
    void didAddNote(long long time) override { log += "add@" + std::to_string(time) + " "; }
    void didRemoveNote(long long time) override { log += "remove@" + std::to_string(time) + " "; }
    void updateNoteOffVelocity() override { log += "offVelocity "; }
    void updatePitchBendState() override { log += "bend "; }
    void updateChannelPitchBendState() override { log += "channelBend "; }
    void updateMPETimbreState() override { log += "timbre "; }
    void updateChannelPressureState() override { log += "pressure "; }
    void updateChannelExtraModulationState() override { log += "extra "; }
    void updateModWheelState() override { log += "wheel "; }
    void updateXAxisState() override { log += "x "; }
    void updateYAxisState() override { log += "y "; }
    void checkNotesStateUpdate() override { log += "notes "; }

    void send(unsigned char status, unsigned char d1, unsigned char d2, long long time = 0)
    {
        unsigned char data[3] = {status, d1, d2};
        handleMIDIEvent(data, time, 0);
    }

    bool midi;
    std::string log;
};

TEST(MidiKernel, NoteOnAddsANoteAndAnnouncesIt)
{
    LoggingMidiKernel kernel;
    kernel.send(0x90, 60, 100, 77);
    ASSERT_EQ(kernel.notesState.getNotes().size(), 1u);
    const Note& note = kernel.notesState.getNotes()[0];
    EXPECT_EQ(note.key, 60u);
    EXPECT_EQ(note.velocity, 100u);
    EXPECT_EQ(note.channel, 0u);
    EXPECT_EQ(note.keyPosition, 0.0f);
    EXPECT_EQ(note.value, 0.0f);
    EXPECT_EQ(note.tag, 0);
    EXPECT_EQ(kernel.notesState.getHeldKeys(), (std::set<unsigned>{60}));
    EXPECT_EQ(kernel.log, "extra offVelocity timbre add@77 ");
    EXPECT_TRUE(kernel.notesChanged);

    kernel.log.clear();
    kernel.process(16, 0, 0);
    EXPECT_EQ(kernel.log, "notes channelBend pressure timbre ");
    EXPECT_FALSE(kernel.notesChanged);
}

TEST(MidiKernel, ASecondNoteOnReplacesTheFirstWithANewId)
{
    LoggingMidiKernel kernel;
    kernel.send(0x90, 60, 100);
    kernel.send(0x91, 64, 90);
    const int64_t firstId = kernel.notesState.getNotes()[0].id;
    kernel.send(0x90, 60, 50);
    ASSERT_EQ(kernel.notesState.getNotes().size(), 2u);
    EXPECT_EQ(kernel.notesState.getNotes()[1].key, 60u);
    EXPECT_EQ(kernel.notesState.getNotes()[1].velocity, 50u);
    EXPECT_GT(kernel.notesState.getNotes()[1].id, firstId);
}

TEST(MidiKernel, NoteOffVelocityZeroAndSustain)
{
    LoggingMidiKernel kernel;
    kernel.send(0x92, 62, 100);
    kernel.send(0x82, 62, 127);
    EXPECT_TRUE(kernel.notesState.getNotes().empty());
    EXPECT_FLOAT_EQ(kernel.noteOffVelocity[2], 1.0f);

    kernel.send(0x92, 62, 100);
    kernel.send(0x92, 62, 0); // note-on with velocity 0 releases like a note-off
    EXPECT_TRUE(kernel.notesState.getNotes().empty());
    EXPECT_EQ(kernel.noteOffVelocity[2], 0.0f);

    kernel.send(0x93, 70, 100);
    kernel.send(0xB3, 64, 64);
    kernel.send(0x83, 70, 0);
    ASSERT_EQ(kernel.notesState.getNotes().size(), 1u);
    EXPECT_TRUE(kernel.notesState.getNotes()[0].sustained);
    kernel.send(0xB3, 64, 63);
    EXPECT_TRUE(kernel.notesState.getNotes().empty());
    EXPECT_EQ(kernel.notesState.getLastKey(), 70u);
    EXPECT_EQ(kernel.notesState.getLastChannel(), 3u);
}

struct ControllerCase
{
    const char* label;
    std::vector<std::vector<unsigned char>> messages;
    float MidiKernel::*scalar;  // or null
    MidiKernel::ChannelValues MidiKernel::*perChannel; // or null
    unsigned channel;
    float expected;
};

class MidiKernelControllers : public ::testing::TestWithParam<ControllerCase>
{
};

TEST_P(MidiKernelControllers, SetTheirValues)
{
    const ControllerCase& c = GetParam();
    LoggingMidiKernel kernel;
    for (const auto& m : c.messages)
        kernel.send(m[0], m[1], m[2]);
    const float actual = c.scalar != nullptr ? kernel.*c.scalar : (kernel.*c.perChannel)[c.channel];
    EXPECT_NEAR(actual, c.expected, 1e-3f) << c.label;
}

INSTANTIATE_TEST_SUITE_P(
    Table, MidiKernelControllers,
    ::testing::Values(
        ControllerCase{"bend ch1 low", {{0xE0, 5, 0}}, &MidiKernel::pitchBend, nullptr, 0, -1.0f},
        ControllerCase{"bend ch1 centre", {{0xE0, 127, 64}}, &MidiKernel::pitchBend, nullptr, 0, 0.0f},
        ControllerCase{"bend ch1 high", {{0xE0, 0, 127}}, &MidiKernel::pitchBend, nullptr, 0, 1.0f},
        ControllerCase{"bend ch2 low", {{0xE1, 0, 0}}, nullptr, &MidiKernel::channelPitchBend, 1, -48.0f},
        ControllerCase{"bend ch2 centre", {{0xE1, 0, 64}}, nullptr, &MidiKernel::channelPitchBend, 1, 0.0f},
        ControllerCase{"bend ch2 high", {{0xE1, 127, 127}}, nullptr, &MidiKernel::channelPitchBend, 1, 47.994f},
        ControllerCase{"timbre", {{0xB0, 74, 127}}, nullptr, &MidiKernel::timbre, 0, 1.0f},
        ControllerCase{"pressure", {{0xD4, 64, 0}}, nullptr, &MidiKernel::channelPressure, 4, 0.254f},
        ControllerCase{"wheel", {{0xB0, 1, 127}}, &MidiKernel::modulationWheel, nullptr, 0, 1.0f},
        ControllerCase{"x axis", {{0xB0, 113, 0}}, &MidiKernel::xAxis, nullptr, 0, -1.0f},
        ControllerCase{"y axis", {{0xB0, 114, 127}}, &MidiKernel::yAxis, nullptr, 0, 1.0f},
        ControllerCase{"extra without notes", {{0xB5, 75, 127}}, nullptr, &MidiKernel::extraModulation, 5, 0.0f},
        ControllerCase{"extra with a note", {{0x95, 60, 1}, {0xB5, 75, 127}}, nullptr,
                       &MidiKernel::extraModulation, 5, 1.0f},
        ControllerCase{"poly pressure ignored", {{0xA0, 60, 100}}, &MidiKernel::pitchBend, nullptr, 0, 0.0f},
        ControllerCase{"running status ignored", {{0x40, 1, 127}}, &MidiKernel::modulationWheel, nullptr, 0, 0.0f},
        ControllerCase{"system message ignored", {{0xF0, 1, 127}}, &MidiKernel::modulationWheel, nullptr, 0, 0.0f},
        ControllerCase{"bad data byte ignored", {{0x90, 200, 100}}, nullptr, &MidiKernel::noteOffVelocity, 0, 0.0f}));

TEST(MidiKernel, RelativeTimbreFollowsTheValueAtNoteOn)
{
    LoggingMidiKernel kernel;
    kernel.relativeTimbre = true;
    kernel.send(0xB0, 74, 64);
    kernel.send(0x90, 60, 100);
    kernel.send(0xB0, 74, 127);
    EXPECT_NEAR(kernel.timbre[0], 0.992f, 1e-3f);
    kernel.send(0xB0, 74, 0);
    EXPECT_EQ(kernel.timbre[0], -1.0f);
}

TEST(MidiKernel, AKernelWithoutMidiIgnoresEverything)
{
    LoggingMidiKernel kernel(false);
    kernel.send(0x90, 60, 100);
    kernel.send(0xE0, 0, 127);
    kernel.handleMIDIEvent(nullptr, 0, 0);
    kernel.setup();
    kernel.midiPanic();
    EXPECT_TRUE(kernel.notesState.getNotes().empty());
    EXPECT_EQ(kernel.pitchBend, 0.0f);
    EXPECT_EQ(kernel.log, "");
}

TEST(MidiKernel, PanicForgetsNotesAndClears)
{
    LoggingMidiKernel kernel;
    kernel.send(0x90, 60, 100);
    kernel.log.clear();
    kernel.midiPanic();
    EXPECT_TRUE(kernel.notesState.getNotes().empty());
    EXPECT_EQ(kernel.log, "clear ");
}

TEST(MidiKernel, InstrumentOutputsAreClearedForTheBlockOnly)
{
    LoggingMidiKernel kernel;
    kernel.init(2, 44100);
    std::vector<float> left(32, 1.0f);
    BufferList outputs;
    outputs.setChannel(0, left.data());
    kernel.setBuffers(&outputs);
    kernel.process(8, 4, 0);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(left[i], i >= 4 && i < 12 ? 0.0f : 1.0f) << i;
}

TEST(NotesState, CurvesBendKeysAndValues)
{
    EXPECT_EQ(NotesState::curve(0.5f, 0.0f), 0.5f);
    for (float k : {-0.5f, 0.5f})
        for (float x : {-1.0f, 0.0f, 1.0f})
            EXPECT_FLOAT_EQ(NotesState::curve(x, k), x);
    EXPECT_LT(NotesState::curve(0.5f, 0.5f), 0.5f);
    EXPECT_GT(NotesState::curve(0.5f, -0.5f), 0.5f);

    NotesState notes;
    const float keyCurve = 0.5f;
    notes.keyCurve = &keyCurve;
    notes.noteValueFunction = [](int held) { return 0.25f * static_cast<float>(held); };
    notes.addNote(120, 100, 0, 99999);
    notes.addNote(0, 100, 0, -5);
    EXPECT_FLOAT_EQ(notes.getNotes()[0].keyPosition, 1.0f);
    EXPECT_EQ(notes.getNotes()[0].tag, 8192);
    EXPECT_EQ(notes.getNotes()[1].tag, 0);
    EXPECT_FLOAT_EQ(notes.getNotes()[1].value, 0.25f);
    EXPECT_EQ(notes.notesForChannel(0).size(), 2u);
    EXPECT_TRUE(notes.notesForChannel(1).empty());
}

} // namespace
