// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>

// Opens audio files that a user drops or chooses away from the message thread, where a slow disk,
// a huge file or a named pipe cannot stop the editor, and keeps only readers whose whole content
// can be read and whose header is plausible.
class AudioFileOpener
{
public:
    using Handler = std::function<void(std::unique_ptr<juce::AudioFormatReader>)>;

    static constexpr int maximumChannels = 64;
    static constexpr double maximumSampleRate = 1.0e6;
    // About 46 minutes at 48 kHz: more is a header that lies, or a sample no display should hold.
    static constexpr juce::int64 maximumLength = (juce::int64)1 << 27;

    explicit AudioFileOpener(juce::AudioFormatManager& formats) : formatManager(formats) {}
    // Waits for an open under way; its result is dropped.
    ~AudioFileOpener();

    AudioFileOpener(const AudioFileOpener&) = delete;
    AudioFileOpener& operator=(const AudioFileOpener&) = delete;

    // A quick look that opens nothing: a regular, non-empty file with an extension of a known format.
    static bool looksLikeAudioFile(const juce::File& file, juce::AudioFormatManager& formats);

    // Opens `file` in the background; when it reads well, `onOpened` gets the reader on the
    // message thread, unless this opener is gone by then. A file that fails loads nothing.
    void open(const juce::File& file, Handler onOpened);

    // The checks of `open`, on the calling thread: null unless the file is a regular file, a
    // format reads it, its header is plausible and all its frames can be read.
    static std::unique_ptr<juce::AudioFormatReader> openChecked(const juce::File& file,
                                                                juce::AudioFormatManager& formats);

private:
    static bool isRegularFile(const juce::File& file);
    static bool hasPlausibleHeader(const juce::AudioFormatReader& reader);
    static bool readsThrough(juce::AudioFormatReader& reader);

    juce::AudioFormatManager& formatManager;
    juce::ThreadPool pool{1};
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);
};
