// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Instrument/NotesState.h"

#include <algorithm>
#include <cmath>

int64_t NotesState::noteIterator = 0;

float NotesState::curve(float x, float k)
{
    if (k == 0.0f)
        return x;
    // For x = 0.5, k = 0.5 gives 0.25 / 1 = 0.25 and k = -0.5 gives 0.75 / 1 = 0.75.
    return (x - x * k) / (1.0f + k - 2.0f * k * std::fabs(x));
}

void NotesState::addNote(unsigned key, unsigned velocity, unsigned channel, long tag)
{
    notes.erase(std::remove_if(notes.begin(), notes.end(),
                               [&](const Note& note) { return note.key == key && note.tag == tag; }),
                notes.end());
    // Key 0 gives -1, key 60 gives 0 and key 120 gives 1.
    float keyPosition = (static_cast<float>(key) - 60.0f) / 60.0f;
    if (keyCurve != nullptr && *keyCurve != 0.0f)
        keyPosition = curve(keyPosition, *keyCurve);
    // The count leaves out both the replaced note and the new one: replaying one of three held
    // notes passes 2.
    float value = noteValueFunction ? noteValueFunction(static_cast<int>(notes.size())) : 0.0f;
    if (valueCurve != nullptr && *valueCurve != 0.0f)
        value = curve(value, *valueCurve);
    Note note;
    note.key = key;
    note.velocity = velocity;
    note.channel = channel;
    note.keyPosition = keyPosition;
    note.value = value;
    note.tag = std::clamp<int64_t>(tag, 0, maximumTag);
    note.id = noteIterator++;
    notes.push_back(note);
    heldKeys.insert(key);
    changed = true;
}

void NotesState::removeNote(unsigned key, bool force)
{
    if (force || !sustain)
    {
        // Removes the key's notes whatever their tag or channel. The last key and channel are
        // recorded only when the list becomes empty.
        for (auto it = notes.begin(); it != notes.end();)
        {
            if (it->key != key)
            {
                ++it;
                continue;
            }
            const unsigned channel = it->channel;
            it = notes.erase(it);
            if (notes.empty())
            {
                lastKey = key;
                lastChannel = channel;
            }
        }
        heldKeys.erase(key);
        changed = true;
        return;
    }
    // The note stays in the list and its key in heldKeys until the pedal is lifted.
    for (Note& note : notes)
        if (note.key == key)
            note.sustained = true;
}

void NotesState::setSustainState(bool on)
{
    // Must come before the removals below, or removeNote() would merely mark the notes again.
    sustain = on;
    if (on)
        return;
    // The keys are gathered first because removeNote() erases from the list being walked. A key
    // listed twice does no harm, as its second removal finds no note.
    std::vector<unsigned> released;
    for (const Note& note : notes)
        if (note.sustained)
            released.push_back(note.key);
    for (unsigned key : released)
        removeNote(key, false);
}

void NotesState::removeAll()
{
    notes.clear();
    heldKeys.clear();
    changed = true;
    // The pedal counts as up afterwards, while the last key and channel are kept.
    sustain = false;
}

std::vector<Note> NotesState::notesForChannel(unsigned channel) const
{
    std::vector<Note> result;
    for (const Note& note : notes)
        if (note.channel == channel)
            result.push_back(note);
    return result;
}
