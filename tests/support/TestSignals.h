// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace testsupport
{

std::vector<float> sine(double frequency, double sampleRate, std::size_t frames, float amplitude = 1.0f);
// 0, 1, 2, ... : the value of each output sample tells which input sample it came from.
std::vector<float> indexRamp(std::size_t frames, float start = 0.0f, float step = 1.0f);
std::vector<float> constant(std::size_t frames, float value);
std::vector<float> impulse(std::size_t frames, std::size_t position, float value = 1.0f);
// Uniform white noise in -amplitude..amplitude from a fixed seed, the same on every run.
std::vector<float> noise(std::size_t frames, std::uint32_t seed, float amplitude = 1.0f);

float peakOf(const std::vector<float>& buffer);
float rmsOf(const float* buffer, std::size_t frames);
// Frequency (Hz) with the most energy, by a direct DFT scan over `candidates` Hz.
double dominantFrequency(const float* buffer, std::size_t frames, double sampleRate,
                         const std::vector<double>& candidates);

} // namespace testsupport
