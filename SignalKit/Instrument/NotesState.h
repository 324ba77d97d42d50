// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

// One held note.
struct Note
{
    unsigned key = 0;      // 0..127
    unsigned velocity = 0;
    unsigned channel = 0;  // 0..15
    float keyPosition = 0; // -1..1 around key 60
    float value = 0;
    int64_t tag = 0;       // 0..8192; a new note with the same key and tag replaces the old one
    int64_t id = 0;        // order of arrival over all instances
    bool sustained = false;
};

// The held notes of a MIDI kernel, with the sustain pedal.
class NotesState
{
public:
    static constexpr int64_t maximumTag = 8192;

    // Room for every key, so ordinary playing does not grow the list on the audio thread.
    NotesState() { notes.reserve(128); }
    virtual ~NotesState() = default;

    virtual void notesProcessed() { changed = false; }

    void addNote(unsigned key, unsigned velocity, unsigned channel, long tag);
    // Releases the key; while sustain holds and `force` is not set, only marks it sustained.
    void removeNote(unsigned key, bool force);
    void setSustainState(bool on);
    void removeAll();
    std::vector<Note> notesForChannel(unsigned channel) const;

    const std::vector<Note>& getNotes() const { return notes; }
    const std::set<unsigned>& getHeldKeys() const { return heldKeys; }
    bool hasChanged() const { return changed; }
    bool isSustainOn() const { return sustain; }
    unsigned getLastKey() const { return lastKey; }
    unsigned getLastChannel() const { return lastChannel; }

    // curve(x, k) = (x - x k) / (1 + k - 2 k |x|); 0, 1 and -1 stay in place, k > 0 bends
    // towards 0, k < 0 away from it.
    static float curve(float x, float k);

    // Owned by the MIDI kernel; null when not set.
    const float* keyCurve = nullptr;
    const float* valueCurve = nullptr;
    // The new note's value from the number of notes already held.
    std::function<float(int)> noteValueFunction;

    // Shared by every instance; grows by 1 per added note.
    static int64_t noteIterator;

private:
    unsigned lastKey = 60;
    unsigned lastChannel = 0;
    bool sustain = false;
    std::vector<Note> notes;
    std::set<unsigned> heldKeys;
    bool changed = false;
};
