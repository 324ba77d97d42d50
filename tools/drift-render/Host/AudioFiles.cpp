// SPDX-License-Identifier: GPL-3.0-or-later
#include "Host/AudioFiles.h"

#include <memory>

// Moves whole audio files between disk and a float buffer, reporting failures as text for the
// caller to print. Reading checks the file's properties before allocating memory for it; writing
// goes through a temporary file that replaces the target as the last step.
AudioFiles::Loaded AudioFiles::read(const juce::File& file)
{
    Loaded result;
    if (!file.existsAsFile())
    {
        result.error = "no audio file at " + file.getFullPathName();
        return result;
    }

    juce::AudioFormatManager formats;
    formats.registerFormat(new juce::WavAudioFormat(), true);
    formats.registerFormat(new juce::AiffAudioFormat(), false);
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
    if (reader == nullptr)
    {
        result.error = file.getFullPathName() + " is not a WAV or AIFF file that can be read";
        return result;
    }
    if (reader->numChannels < 1 || reader->lengthInSamples < 1 || reader->sampleRate <= 0.0)
    {
        result.error = file.getFullPathName() + " holds no audio";
        return result;
    }
    // The buffer counts samples in int, so this guards the casts below. The limit of 2147483647
    // samples is about 12.4 hours at 48000 Hz.
    if (reader->lengthInSamples > std::numeric_limits<int>::max())
    {
        result.error = file.getFullPathName() + " is too long";
        return result;
    }

    result.sampleRate = reader->sampleRate;
    result.audio.setSize((int)reader->numChannels, (int)reader->lengthInSamples);
    // On failure the buffer is already sized, so callers must look at `error`, not at the audio's
    // length.
    if (!reader->read(&result.audio, 0, (int)reader->lengthInSamples, 0, true, true))
        result.error = "reading " + file.getFullPathName() + " failed";
    return result;
}

juce::String AudioFiles::writeWav(const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate)
{
    if (!file.getParentDirectory().createDirectory())
        return "cannot create the folder " + file.getParentDirectory().getFullPathName();

    // Deletes its file when destroyed, so the early returns below leave no partial file behind.
    // The inner scope ends the writer first, which completes the WAV header and closes the stream
    // before the move.
    juce::TemporaryFile temporary(file);
    {
        auto stream = temporary.getFile().createOutputStream();
        if (stream == nullptr)
            return "cannot write to " + file.getParentDirectory().getFullPathName();

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer(
            wav.createWriterFor(stream.get(), sampleRate, (unsigned int)audio.getNumChannels(), 24, {}, 0));
        // `stream` still owns the file stream here, so this return closes it.
        if (writer == nullptr)
            return "cannot write WAV at " + juce::String(sampleRate) + " Hz";
        stream.release(); // the writer owns the stream now

        if (!writer->writeFromAudioSampleBuffer(audio, 0, audio.getNumSamples()))
            return "writing " + file.getFullPathName() + " failed";
    }

    if (!temporary.overwriteTargetFileWithTemporary())
        return "cannot replace " + file.getFullPathName();
    return {};
}
