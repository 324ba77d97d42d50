// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How long the effect can still sound after its input stops, at given settings: the tail a host
// must keep processing for, or it cuts the slowed sound off.
//
// Each time effect plays its ring through a read head that never runs faster than real time and
// jumps back to "now" at every loop start. A head lags (1 - speed) seconds more for each second
// it plays, and after a jump the old head plays on for one crossfade at its speed. Once the input
// stops, sound comes out as long as a head still reads audio recorded before: at most
// (loop + crossfade) x (1 - slowest speed), and never longer than the ring holds. The effects
// run in series, so their tails add up; an effect switched off adds nothing. A loop or speed
// change that waits for the next loop start leaves the loop in force playing until then: of the
// two, the longer tail counts.
class RuvuReduzazTail
{
public:
    struct Effect
    {
        bool on = false;
        double loopsPerQuarter = 1.0; // loop starts per quarter note
        double fadeSeconds = 0.0;     // the crossfade after a jump, before it is held to half a loop
        double slowestSpeed = 1.0;    // the slowest the head may play at these settings, 0..1
        double ringSeconds = 0.0;     // the audio the effect's ring holds
    };

    // The three effects, in the order the signal goes through them.
    struct Chain
    {
        Effect slowDown;
        Effect sequencer;
        Effect timeStop;
    };

    // Seconds `effect` can sound after its input stops, at `tempo` beats per minute.
    static double effectSeconds(const Effect& effect, double tempo);
    // Seconds the whole chain can sound after its input stops, while its effects play `inForce`
    // until the changes that wait make them `settings`.
    static double seconds(const Chain& settings, const Chain& inForce, double tempo);
};
