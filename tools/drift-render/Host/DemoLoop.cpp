// SPDX-License-Identifier: GPL-3.0-or-later
#include "Host/DemoLoop.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace
{
constexpr double twoPi = 6.283185307179586;

// A fixed-seed noise source for the snare and hats.
class Noise
{
public:
    float next()
    {
        state = state * 1664525u + 1013904223u;
        return (float)(state >> 8) / (float)(1u << 23) - 1.0f;
    }

private:
    uint32_t state = 0x2545f491u;
};

// Adds `source(t)` (t in seconds since the hit) for `length` seconds from `start` seconds on.
template <typename Source>
void addHit(juce::AudioBuffer<float>& out, double sampleRate, double start, double length, float panLeft,
            float panRight, Source&& source)
{
    const int first = (int)std::lround(start * sampleRate);
    const int count = (int)(length * sampleRate);
    auto* left = out.getWritePointer(0);
    auto* right = out.getWritePointer(1);
    for (int i = 0; i < count && first + i < out.getNumSamples(); ++i)
    {
        const float value = source((double)i / sampleRate);
        left[first + i] += value * panLeft;
        right[first + i] += value * panRight;
    }
}

float kick(double t)
{
    // A falling sine sweep, 150 Hz down to 50 Hz, with a fast decay.
    const double phase = twoPi * (50.0 * t + 100.0 * 0.03 * (1.0 - std::exp(-t / 0.03)));
    return (float)(0.9 * std::sin(phase) * std::exp(-t / 0.12));
}

double midiToHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }
} // namespace

juce::AudioBuffer<float> DemoLoop::render(double sampleRate, double bpm, double seconds)
{
    const double beat = 60.0 / bpm;
    const int loopLength = (int)std::lround(loopSeconds(bpm) * sampleRate);
    juce::AudioBuffer<float> loop(2, loopLength);
    loop.clear();
    Noise noise;

    for (int bar = 0; bar < bars; ++bar)
    {
        const double barStart = bar * 4 * beat;
        // Kick on 1 and 3 (and the "and" of 3 in every second bar), snare on 2 and 4.
        for (double position : {0.0, 2.0})
            addHit(loop, sampleRate, barStart + position * beat, 0.4, 0.8f, 0.8f, kick);
        if (bar % 2 == 1)
            addHit(loop, sampleRate, barStart + 2.5 * beat, 0.4, 0.8f, 0.8f, kick);
        for (double position : {1.0, 3.0})
            addHit(loop, sampleRate, barStart + position * beat, 0.25, 0.7f, 0.6f, [&](double t) {
                const double body = std::sin(twoPi * 190.0 * t) * std::exp(-t / 0.05);
                return (float)(0.35 * body + 0.4 * noise.next() * std::exp(-t / 0.07));
            });
        // Hats on every eighth note, the off-beats a little louder.
        for (int eighth = 0; eighth < 8; ++eighth)
        {
            const float level = eighth % 2 == 1 ? 0.22f : 0.14f;
            float previous = 0.0f;
            addHit(loop, sampleRate, barStart + eighth * 0.5 * beat, 0.05, 0.5f, 0.8f, [&](double t) {
                // A first difference of noise: bright, like a closed hat.
                const float white = noise.next();
                const float bright = white - previous;
                previous = white;
                return (float)(level * 0.5 * bright * std::exp(-t / 0.012));
            });
        }
    }

    // Bass: one note per eighth, a two-bar pattern in A minor, a soft square wave.
    static constexpr std::array<int, 16> pattern = {45, 45, 57, 45, 48, 45, 55, 43,
                                                    41, 41, 53, 41, 43, 43, 55, 47};
    for (int bar = 0; bar < bars; ++bar)
        for (int eighth = 0; eighth < 8; ++eighth)
        {
            const double frequency = midiToHz(pattern[(size_t)((bar % 2) * 8 + eighth)]);
            const double start = (bar * 4 + eighth * 0.5) * beat;
            addHit(loop, sampleRate, start, 0.45 * beat, 0.6f, 0.6f, [frequency](double t) {
                double value = 0.0;
                for (int harmonic = 1; harmonic <= 7; harmonic += 2)
                    value += std::sin(twoPi * frequency * harmonic * t) / harmonic;
                const double envelope = std::min(1.0, t / 0.004) * std::exp(-t / 0.25);
                return (float)(0.35 * value * envelope);
            });
        }

    if (seconds <= 0.0)
        return loop;

    juce::AudioBuffer<float> out(2, juce::jmax(1, (int)std::lround(seconds * sampleRate)));
    for (int start = 0; start < out.getNumSamples(); start += loopLength)
    {
        const int count = juce::jmin(loopLength, out.getNumSamples() - start);
        for (int channel = 0; channel < 2; ++channel)
            out.copyFrom(channel, start, loop, channel, 0, count);
    }
    return out;
}
