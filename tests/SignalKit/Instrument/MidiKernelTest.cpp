// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Instrument/MidiKernel.h"

#include "SignalKit/Common/BufferList.h"
#include "SignalKit/Common/Parameters/ParameterTemplates.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace
{

// Feeds raw three-byte MIDI messages to a kernel and checks the notes it holds, its controller
// values and the hooks it calls, with a last test for NotesState alone. LoggingMidiKernel stands
// on an empty parameter list and appends a word to one string for each logged hook, so a test
// compares both which hooks ran and in what order. Messages act at once on notes and values, while
// process() runs the hooks for pending changes and lowers notesChanged. Tests that care about one
// step therefore clear the log just before it. Two value-parameterised suites cover controllers
// and malformed input; the second compares snapshots of the kernel's state taken before and after
// the message.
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
    // Every logged entry ends in a space and is appended in call order, so an expected log must
    // keep both the order and the trailing space.
    void clear() override { log += "clear "; }
    // Not logged, so parameter updates can't disturb the expected logs.
    void updateParameter(unsigned long, float) override {}
    bool acceptsMidi() override { return midi; }
    // The time goes into the log so that a test can tell that the event's own timestamp reached
    // the hook: a note-on sent at 77 gives "add@77 ".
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

    // Always passes a full three bytes, since the kernel gets no length and reads three. Messages
    // that need only one data byte, such as channel pressure, still need a filler for d2.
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
    // Key 60 is the centre of the key position range; the NotesState test below has key 120 at 1.
    EXPECT_EQ(note.keyPosition, 0.0f);
    EXPECT_EQ(note.value, 0.0f);
    EXPECT_EQ(note.tag, 0);
    EXPECT_EQ(kernel.notesState.getHeldKeys(), (std::set<unsigned>{60}));
    // The order matters: the channel's expression hooks run before didAddNote, so whatever handles
    // the new note finds the channel already reset.
    EXPECT_EQ(kernel.log, "extra offVelocity timbre add@77 ");
    EXPECT_TRUE(kernel.notesChanged);

    kernel.log.clear();
    // The first block after the note-on reports the pending changes through the state hooks and
    // then lowers notesChanged, which stayed true until now.
    kernel.process(16, 0, 0);
    EXPECT_EQ(kernel.log, "notes channelBend pressure timbre ");
    EXPECT_FALSE(kernel.notesChanged);
}

// Repeating a held key removes the old note and appends the new one. The list goes from 60, 64 to
// 64, 60, so the replacement is at index 1 and the size stays 2. The larger id is what tells the
// new note from the old one on the same key.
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
    // The low four bits of the status select the channel, so 0x82 writes index 2, and velocity 127
    // maps to the full 1.0.
    EXPECT_FLOAT_EQ(kernel.noteOffVelocity[2], 1.0f);

    kernel.send(0x92, 62, 100);
    kernel.send(0x92, 62, 0); // note-on with velocity 0 releases like a note-off
    EXPECT_TRUE(kernel.notesState.getNotes().empty());
    // The first release left 1.0 here, so a zero shows that the old value does not outlive a
    // release by velocity 0.
    EXPECT_EQ(kernel.noteOffVelocity[2], 0.0f);

    kernel.send(0x93, 70, 100);
    // Controller 64 is the sustain pedal, and 64 is the lowest value that counts as down. The
    // note-off that follows only marks the note as sustained; 63 below lifts the pedal and drops
    // it.
    kernel.send(0xB3, 64, 64);
    kernel.send(0x83, 70, 0);
    ASSERT_EQ(kernel.notesState.getNotes().size(), 1u);
    EXPECT_TRUE(kernel.notesState.getNotes()[0].sustained);
    kernel.send(0xB3, 64, 63);
    EXPECT_TRUE(kernel.notesState.getNotes().empty());
    // The last key and channel survive the release, so they can still be read when no note is
    // held.
    EXPECT_EQ(kernel.notesState.getLastKey(), 70u);
    EXPECT_EQ(kernel.notesState.getLastChannel(), 3u);
}

// One row of the controller table. Exactly one of the two member pointers must be set: the test
// reads the scalar if it is there and otherwise indexes the per-channel array, so a row with both
// null would dereference a null member pointer.
struct ControllerCase
{
    const char* label;
    std::vector<std::vector<unsigned char>> messages;
    float MidiKernel::*scalar;  // or null
    MidiKernel::ChannelValues MidiKernel::*perChannel; // or null
    // Zero-based index into the per-channel array; a scalar row does not use it.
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

// Channel 1 bends by the high byte alone: 127 gives 1.0 whatever the low byte, and low byte 127
// with high byte 64 still gives 0. Channel 2 uses all 14 bits over 48 units: (16383 - 8192) / 8192
// x 48 = 47.994. Pressure 64 fits a squared curve, (64 / 127)² = 0.254. Extra modulation is taken
// only while the channel has a note, hence the row that sends a note-on first.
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

// A malformed message that a kernel which accepts MIDI must ignore. The kernel is handed bare
// bytes without a length and always reads three, so a message cut short is seen with what
// follows it in the stream: the next message's status byte or a real-time byte.
struct MalformedCase
{
    const char* label;
    // A list that isn't empty needs at least three bytes, because the kernel reads three without
    // knowing the length.
    std::vector<unsigned char> bytes; // empty: a null pointer
    const char* expectedLog;          // hooks a note-on status runs before it checks its data
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// MalformedCase. Failures then show the label instead of a dump of the object.
void PrintTo(const MalformedCase& c, std::ostream* os)
{
    *os << c.label;
}

class MidiKernelMalformedInput : public ::testing::TestWithParam<MalformedCase>
{
};

// What a malformed message must leave alone.
struct MidiSnapshot
{
    // Copies the values into members of its own, so later messages to the kernel can't change a
    // snapshot already taken.
    explicit MidiSnapshot(const MidiKernel& k)
        : notes(k.notesState.getNotes()), heldKeys(k.notesState.getHeldKeys()),
          sustain(k.notesState.isSustainOn()), lastKey(k.notesState.getLastKey()),
          lastChannel(k.notesState.getLastChannel()), notesChanged(k.notesChanged),
          scalars{k.pitchBend, k.modulationWheel, k.xAxis, k.yAxis},
          channels{k.noteOffVelocity, k.channelPitchBend, k.channelPressure, k.timbre, k.extraModulation,
                   k.timbreAtNoteOn, k.lastTimbreController}
    {
    }

    bool operator==(const MidiSnapshot& o) const
    {
        // Has to come first: the loop indexes both lists by the length of this one.
        if (notes.size() != o.notes.size())
            return false;
        for (std::size_t i = 0; i < notes.size(); ++i)
        {
            const Note& a = notes[i];
            const Note& b = o.notes[i];
            // Comparing the id catches a note that was released and added again with the same key,
            // velocity and channel, which would otherwise look untouched.
            if (a.key != b.key || a.velocity != b.velocity || a.channel != b.channel || a.id != b.id
                || a.tag != b.tag || a.sustained != b.sustained)
                return false;
        }
        // The floats are compared exactly on purpose: an ignored message must not write them at
        // all, so no rounding can come in.
        return heldKeys == o.heldKeys && sustain == o.sustain && lastKey == o.lastKey
            && lastChannel == o.lastChannel && notesChanged == o.notesChanged && scalars == o.scalars
            && channels == o.channels;
    }

    std::vector<Note> notes;
    std::set<unsigned> heldKeys;
    bool sustain;
    unsigned lastKey, lastChannel;
    bool notesChanged;
    std::array<float, 4> scalars;
    // Same order as in the constructor's initialiser; both sides of a comparison are filled there,
    // so a further array needs adding there and in the size here.
    std::array<MidiKernel::ChannelValues, 7> channels;
};

TEST_P(MidiKernelMalformedInput, IsIgnoredAndHeldNotesStayConsistent)
{
    const MalformedCase& c = GetParam();
    LoggingMidiKernel kernel;
    // Held: key 60 on channel 1, key 64 on channel 2 (sustained), key 67 on channel 3; a
    // released key 62 left a note-off velocity on channel 3.
    kernel.send(0x90, 60, 100);
    kernel.send(0x92, 62, 70);
    kernel.send(0x82, 62, 127);
    kernel.send(0x91, 64, 90);
    kernel.send(0xB1, 64, 127);
    kernel.send(0x81, 64, 0);
    kernel.send(0x92, 67, 80);
    // Flushes the hooks pending from the setup and lowers notesChanged. Without this block the
    // process() call after the malformed message would log them and the final log check would
    // fail.
    kernel.process(16, 0, 0);
    kernel.log.clear();
    const MidiSnapshot before(kernel);
    ASSERT_EQ(before.notes.size(), 3u);
    // Notes stand in the order they were added, 60, 64, 67, so index 1 is the key released under
    // the pedal.
    ASSERT_TRUE(before.notes[1].sustained);

    // The case is const, so the kernel gets a mutable copy.
    std::vector<unsigned char> bytes = c.bytes;
    kernel.handleMIDIEvent(bytes.empty() ? nullptr : bytes.data(), 5, 0);

    EXPECT_EQ(kernel.log, c.expectedLog) << c.label;
    EXPECT_TRUE(MidiSnapshot(kernel) == before) << c.label;
    // Held keys match the held notes one for one.
    std::set<unsigned> keysOfNotes;
    for (const Note& note : kernel.notesState.getNotes())
        keysOfNotes.insert(note.key);
    // A sustained key counts as held: 64 is in both sets although its note-off has already come.
    EXPECT_EQ(kernel.notesState.getHeldKeys(), keysOfNotes) << c.label;

    // The block after it reports nothing new, and the notes still end normally.
    kernel.process(16, 0, 0);
    EXPECT_EQ(kernel.log, c.expectedLog) << c.label;
    kernel.send(0x80, 60, 0);
    kernel.send(0x82, 67, 0);
    // Lifting the pedal ends key 64, whose note-off came before the malformed message; no further
    // note-off is sent for it.
    kernel.send(0xB1, 64, 0);
    EXPECT_TRUE(kernel.notesState.getNotes().empty()) << c.label;
    EXPECT_TRUE(kernel.notesState.getHeldKeys().empty()) << c.label;
}

constexpr const char* nothing = "";
// A note-on status resets the channel's expression (all already at rest on channel 1) first.
constexpr const char* noteOnReset = "extra offVelocity timbre ";

// Many rows would do harm if the top bit were merely masked off: 60 + 128 would become the held
// key 60, and controller 1 + 128 the modulation wheel. Only note-on rows expect hooks, since the
// other statuses check their data before calling any. Those rows stay on channel 1, where the
// reset has nothing to change; on a channel with expression set, the reset itself could make the
// snapshots differ.
INSTANTIATE_TEST_SUITE_P(
    Table, MidiKernelMalformedInput,
    ::testing::Values(
        MalformedCase{"null data", {}, nothing},
        // System messages, with data that would make a note or controller of another status.
        MalformedCase{"system exclusive", {0xF0, 60, 100, 0xF7}, nothing},
        MalformedCase{"time code quarter frame", {0xF1, 60, 100}, nothing},
        MalformedCase{"song position", {0xF2, 60, 100}, nothing},
        MalformedCase{"song select", {0xF3, 64, 0}, nothing},
        MalformedCase{"end of exclusive", {0xF7, 60, 100}, nothing},
        MalformedCase{"clock", {0xF8, 60, 100}, nothing},
        MalformedCase{"start", {0xFA, 64, 127}, nothing},
        MalformedCase{"stop", {0xFC, 0, 0}, nothing},
        MalformedCase{"active sensing", {0xFE, 1, 127}, nothing},
        MalformedCase{"reset", {0xFF, 0xFF, 0xFF}, nothing},
        // Data bytes without a status (running status is not kept between calls).
        MalformedCase{"note-on data under running status", {60, 100, 0}, nothing},
        MalformedCase{"sustain data under running status", {64, 0, 0}, nothing},
        MalformedCase{"highest data byte", {0x7F, 0x7F, 0x7F}, nothing},
        MalformedCase{"zero bytes", {0, 0, 0}, nothing},
        // Data bytes of 128 and above inside note messages.
        MalformedCase{"note-on key above 127", {0x90, 60 + 128, 100}, noteOnReset},
        MalformedCase{"note-on velocity above 127", {0x90, 72, 200}, noteOnReset},
        MalformedCase{"note-on of a held key with velocity above 127", {0x90, 60, 0x80}, noteOnReset},
        MalformedCase{"note-on key above 127, velocity 0", {0x90, 60 + 128, 0}, noteOnReset},
        MalformedCase{"note-on both above 127", {0x90, 0xFF, 0xFF}, noteOnReset},
        MalformedCase{"note-off key above 127", {0x80, 60 + 128, 64}, nothing},
        MalformedCase{"note-off velocity above 127", {0x80, 60, 200}, nothing},
        MalformedCase{"note-off of a sustained key, velocity above 127", {0x81, 64, 0xFF}, nothing},
        MalformedCase{"note-off velocity above 127 on the channel with a note-off velocity", {0x82, 67, 0x90},
                      nothing},
        // Data bytes of 128 and above in controllers, channel pressure and pitch bend.
        MalformedCase{"modulation wheel value above 127", {0xB0, 1, 200}, nothing},
        MalformedCase{"sustain pedal value above 127", {0xB1, 64, 0x80}, nothing},
        MalformedCase{"controller number above 127", {0xB0, 1 + 128, 64}, nothing},
        MalformedCase{"channel pressure above 127", {0xD2, 0xC0, 0}, nothing},
        MalformedCase{"pitch bend low byte above 127", {0xE0, 0x90, 64}, nothing},
        MalformedCase{"member pitch bend high byte above 127", {0xE2, 0, 0xFF}, nothing},
        // Messages cut short, followed by the next status byte or a real-time byte.
        MalformedCase{"note-on without data", {0x90, 0x80, 60}, noteOnReset},
        MalformedCase{"note-on without velocity", {0x90, 72, 0x90}, noteOnReset},
        MalformedCase{"note-on without velocity, then a clock", {0x90, 60, 0xF8}, noteOnReset},
        MalformedCase{"note-off without data", {0x80, 0xFE, 0}, nothing},
        MalformedCase{"note-off without velocity", {0x80, 60, 0x90}, nothing},
        MalformedCase{"note-off of a sustained key without velocity", {0x81, 64, 0xB1}, nothing},
        MalformedCase{"controller without value", {0xB0, 1, 0x90}, nothing},
        MalformedCase{"pitch bend without high byte", {0xE1, 0, 0xF8}, nothing}));

TEST(MidiKernel, RelativeTimbreFollowsTheValueAtNoteOn)
{
    LoggingMidiKernel kernel;
    kernel.relativeTimbre = true;
    // Must precede the note-on, which takes the current timbre as its reference: 64 / 127 = 0.504.
    kernel.send(0xB0, 74, 64);
    kernel.send(0x90, 60, 100);
    kernel.send(0xB0, 74, 127);
    // The result fits twice the distance from the reference: 2 x (1 - 0.504) = 0.992. Controller
    // value 0 would give -1.008 by the same sum, and the exact -1 below shows the limit.
    EXPECT_NEAR(kernel.timbre[0], 0.992f, 1e-3f);
    kernel.send(0xB0, 74, 0);
    EXPECT_EQ(kernel.timbre[0], -1.0f);
}

// With acceptsMidi() false, even setup() and midiPanic() reach no logged hook; the panic test
// below shows the same call running clear() on a kernel that takes MIDI.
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
    // Panic drops the notes without a didRemoveNote for each, so a kernel that keeps state per
    // note has to let go of it in clear().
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
    // Eight frames from offset 4 cover samples 4 to 11. The ones on both sides of that range must
    // survive, as they belong to other parts of the buffer.
    kernel.process(8, 4, 0);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(left[i], i >= 4 && i < 12 ? 0.0f : 1.0f) << i;
}

TEST(NotesState, CurvesBendKeysAndValues)
{
    EXPECT_EQ(NotesState::curve(0.5f, 0.0f), 0.5f);
    // Both signs of curvature leave -1, 0 and 1 fixed, so bending never moves the ends or the
    // centre of the range. Between them a positive amount pulls 0.5 down and a negative one pushes
    // it up.
    for (float k : {-0.5f, 0.5f})
        for (float x : {-1.0f, 0.0f, 1.0f})
            EXPECT_FLOAT_EQ(NotesState::curve(x, k), x);
    EXPECT_LT(NotesState::curve(0.5f, 0.5f), 0.5f);
    EXPECT_GT(NotesState::curve(0.5f, -0.5f), 0.5f);

    NotesState notes;
    const float keyCurve = 0.5f;
    // NotesState holds a pointer, not a copy, so the float has to outlive the addNote calls.
    notes.keyCurve = &keyCurve;
    // The argument is the number of notes held before the new one: the second note is called with
    // 1 and gets 0.25.
    notes.noteValueFunction = [](int held) { return 0.25f * static_cast<float>(held); };
    // Key 120 lands on the end of the range, where the curve changes nothing, so its position is
    // exactly 1. The last argument is limited to 0 through 8192: 99999 becomes 8192 and -5 becomes
    // 0.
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
