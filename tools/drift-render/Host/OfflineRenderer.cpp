// SPDX-License-Identifier: GPL-3.0-or-later
#include "Host/OfflineRenderer.h"

// Runs a hosted plug-in over an audio buffer in place, with a play head that counts the samples
// rendered. The plug-in holds a pointer to the playHead member from construction until the
// destructor takes it back, so the plug-in must outlive this object. prepare() has to succeed
// before the first block; render() then cuts the buffer into blocks and passes each to
// processBlock(), which a caller may also use directly.
OfflineRenderer::OfflineRenderer(juce::AudioProcessor& hosted, const RenderSettings& renderSettings)
    : plugin(hosted), settings(renderSettings),
      playHead(settings.bpm, settings.numerator, settings.denominator, settings.sampleRate)
{
    plugin.setPlayHead(&playHead);
    // Room for a few events, so that clearing and refilling never allocates while rendering.
    midi.ensureSize(256);
}

OfflineRenderer::~OfflineRenderer()
{
    if (prepared)
        plugin.releaseResources();
    plugin.setPlayHead(nullptr);
}

bool OfflineRenderer::prepare(int channels, juce::String& error)
{
    if (channels != 1 && channels != 2)
    {
        error = "only mono and stereo audio can be rendered, not " + juce::String(channels) + " channels";
        return false;
    }

    const auto set = juce::AudioChannelSet::canonicalChannelSet(channels);
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(set);
    layout.outputBuses.add(set);
    if (!plugin.setBusesLayout(layout))
    {
        error = "the plug-in refuses the " + set.getDescription() + " layout";
        return false;
    }

    if (prepared)
        plugin.releaseResources();
    plugin.setNonRealtime(settings.offline);
    plugin.setRateAndBufferSizeDetails(settings.sampleRate, settings.blockSize);
    plugin.prepareToPlay(settings.sampleRate, settings.blockSize);
    // A repeated prepare() starts the transport from the beginning again.
    playHead.rewind();
    prepared = true;
    return true;
}

void OfflineRenderer::render(juce::AudioBuffer<float>& audio, const std::function<void(double)>& progress)
{
    const int total = audio.getNumSamples();
    for (int start = 0; start < total; start += settings.blockSize)
    {
        // The last block may be short: 1200 samples at a block size of 512 run as 512, 512 and
        // 176.
        processBlock(audio, start, juce::jmin(settings.blockSize, total - start));
        if (progress)
            progress((double)juce::jmin(start + settings.blockSize, total) / (double)total);
    }
}

void OfflineRenderer::processBlock(juce::AudioBuffer<float>& audio, int start, int count)
{
    jassert(prepared && count <= settings.blockSize);
    // A view of this block's samples: no copy, and no heap for the channel pointers.
    juce::AudioBuffer<float> block(audio.getArrayOfWritePointers(), audio.getNumChannels(), start, count);
    // Events the plug-in wrote into the buffer during the previous block must not come back as
    // input.
    midi.clear();
    plugin.processBlock(block, midi);
    // Advancing after the call lets the plug-in see the position of the block's first sample while
    // it processes.
    playHead.advance(count);
}
