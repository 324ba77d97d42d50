// SPDX-License-Identifier: GPL-3.0-or-later
// Audio through the built VST3 bundle at the rates, block sizes and layouts hosts use.
#include "BuiltPlugin.h"
#include "Host/HostedParameters.h"
#include "Host/OfflineRenderer.h"
#include "support/AllocationCounter.h"
#include "support/BufferCompare.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

namespace
{
// A signal that exercises the effect: a sine with noise, fading to silence at the end (so a
// tail of near-silence would show denormals if the plug-in let them through).
juce::AudioBuffer<float> testSignal(int channels, double sampleRate, int samples)
{
    // Made once and written to each channel below, so the channels of a stereo case carry
    // identical input.
    const auto sine = testsupport::sine(330.0, sampleRate, (size_t)samples, 0.5f);
    const auto noise = testsupport::noise((size_t)samples, 7, 0.2f);
    juce::AudioBuffer<float> audio(channels, samples);
    for (int channel = 0; channel < channels; ++channel)
        for (int i = 0; i < samples; ++i)
        {
            // The first half keeps full level, then the gain falls exponentially from 1 towards
            // 1e-4. With 26460 samples the fall starts at 13230, and at 19845 the exponent is 0.5
            // and the gain 0.01.
            const float fade = i < samples / 2 ? 1.0f : std::pow(1e-4f, (float)(i - samples / 2) / (samples / 2));
            audio.setSample(channel, i, (sine[(size_t)i] + noise[(size_t)i]) * fade);
        }
    return audio;
}

using AudioCase = std::tuple<double, int, int>; // sample rate, block size, channels

// Carries no state: each case loads its own instance, so nothing is left over from another rate or
// block size.
class AudioThroughTheBundle : public ::testing::TestWithParam<AudioCase>
{
};
} // namespace

TEST_P(AudioThroughTheBundle, OutputIsFiniteWithoutDenormalsAndTheAudioThreadNeverAllocates)
{
    const auto [sampleRate, blockSize, channels] = GetParam();
    auto loaded = loadBuiltPlugin(sampleRate, blockSize);
    // An assertion rather than an expectation, because the instance is dereferenced below.
    ASSERT_NE(loaded.instance, nullptr);

    RenderSettings settings;
    settings.sampleRate = sampleRate;
    settings.blockSize = blockSize;
    OfflineRenderer renderer(*loaded.instance, settings);
    juce::String error;
    ASSERT_TRUE(renderer.prepare(channels, error)) << error;

    // Long enough for several blocks of the largest size and a loop restart at 120 bpm.
    const int samples = juce::jmax(3 * blockSize, (int)(0.6 * sampleRate));
    // In the suite below the 0.6 s side decides the length: even at 44100 Hz it gives 26460
    // samples, against 3 * 8192 = 24576 for the largest block.
    auto audio = testSignal(channels, sampleRate, samples);

    // The first block runs before counting starts, so heap use in it is not held against the
    // plug-in. The renderer works in place: audio holds the output afterwards.
    renderer.processBlock(audio, 0, juce::jmin(blockSize, samples));
    size_t heapOperations = 0;
    {
        // The scope limits counting to the block loop. The total is copied out before it ends, so
        // the checks below, which may use the heap themselves, are not part of it.
        testsupport::AllocationCounter counter;
        // The last block is usually shorter: 26460 samples in blocks of 8192 leave 1884 for the
        // fourth call.
        for (int start = blockSize; start < samples; start += blockSize)
            renderer.processBlock(audio, start, juce::jmin(blockSize, samples - start));
        heapOperations = counter.count();
    }
    EXPECT_EQ(heapOperations, 0u) << "heap used while processing after the first block";

    // Checks the whole buffer, including the first block and the faded tail.
    for (int channel = 0; channel < channels; ++channel)
        EXPECT_TRUE(testsupport::allFiniteAndNormal(audio.getReadPointer(channel), (size_t)samples));
    // Looks at the first half only, where the input has not faded. Silent output would pass the
    // finite and denormal checks, so this one is needed as well.
    EXPECT_GT(audio.getMagnitude(0, 0, samples / 2), 0.01f) << "the effect lets sound through";
}

// Every combination runs: 3 rates, 12 block sizes and 2 channel counts make 72 cases. Next to
// powers of two there are odd sizes and sizes just past one, such as 4097.
INSTANTIATE_TEST_SUITE_P(RatesBlocksAndLayouts, AudioThroughTheBundle,
                         ::testing::Combine(::testing::Values(44100.0, 48000.0, 96000.0),
                                            ::testing::Values(1, 2, 3, 64, 127, 441, 512, 1000, 4096, 4097, 6001,
                                                              8192),
                                            ::testing::Values(1, 2)),
                         [](const ::testing::TestParamInfo<AudioCase>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // rate is cast to int to lose its decimal point. A name reads
                             // 44100Hz_block441_mono.
                             return std::to_string((int)std::get<0>(info.param)) + "Hz_block"
                                    + std::to_string(std::get<1>(info.param))
                                    + (std::get<2>(info.param) == 1 ? "_mono" : "_stereo");
                         });

TEST(AudioThroughTheBundle, LayoutsOtherThanMatchingMonoOrStereoAreRefused)
{
    auto loaded = loadBuiltPlugin();
    ASSERT_NE(loaded.instance, nullptr);
    auto& plugin = *loaded.instance;
    // Builds a layout with exactly one input and one output bus. The plug-in is only asked about
    // it; its current layout does not change.
    auto layout = [](juce::AudioChannelSet in, juce::AudioChannelSet out) {
        juce::AudioProcessor::BusesLayout result;
        result.inputBuses.add(in);
        result.outputBuses.add(out);
        return result;
    };
    EXPECT_TRUE(plugin.checkBusesLayoutSupported(layout(juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo())));
    EXPECT_TRUE(plugin.checkBusesLayoutSupported(layout(juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono())));
    // The two refusals differ in kind: here the sides do not match, while the 5.1 layout below
    // matches but is neither mono nor stereo.
    EXPECT_FALSE(plugin.checkBusesLayoutSupported(layout(juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo())));
    EXPECT_FALSE(plugin.checkBusesLayoutSupported(
        layout(juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::create5point1())));
}
