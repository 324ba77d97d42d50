// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/Sample/AudioFileOpener.h"

#include <cmath>
#include <sys/stat.h>

// A job on the pool's single thread runs `openChecked`, whose checks go from cheap to costly: file
// type, header, then a full read. The reader then travels to the message thread in a queued
// callback. Jobs and callbacks hold their own copies of the shared `alive` flag, so it outlives
// the opener. This destructor clears the flag before it waits for the pool, so a callback still
// queued finds it false and drops its reader.
AudioFileOpener::~AudioFileOpener()
{
    alive->store(false);
    pool.removeAllJobs(true, -1);
}

bool AudioFileOpener::isRegularFile(const juce::File& file)
{
    struct stat info {};
    return ::stat(file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG(info.st_mode);
}

bool AudioFileOpener::looksLikeAudioFile(const juce::File& file, juce::AudioFormatManager& formats)
{
    return formats.findFormatForFileExtension(file.getFileExtension()) != nullptr && isRegularFile(file)
           && file.getSize() > 0;
}

bool AudioFileOpener::hasPlausibleHeader(const juce::AudioFormatReader& reader)
{
    // The channel limit bounds the buffer `readsThrough` allocates and the length limit bounds its
    // loop, so this check has to come first.
    return reader.numChannels > 0 && reader.numChannels <= (unsigned int)maximumChannels
           && std::isfinite(reader.sampleRate) && reader.sampleRate > 0.0 && reader.sampleRate <= maximumSampleRate
           && reader.lengthInSamples > 0 && reader.lengthInSamples <= maximumLength;
}

bool AudioFileOpener::readsThrough(juce::AudioFormatReader& reader)
{
    constexpr int chunk = 65536;
    juce::AudioBuffer<float> buffer((int)reader.numChannels, chunk);
    for (juce::int64 start = 0; start < reader.lengthInSamples; start += chunk)
    {
        // The minimum is taken in 64 bits before narrowing. With 100000 frames the passes read
        // 65536 and then 34464.
        const int count = (int)std::min<juce::int64>(chunk, reader.lengthInSamples - start);
        if (!reader.read(&buffer, 0, count, start, true, true))
            return false;
    }
    return true;
}

std::unique_ptr<juce::AudioFormatReader> AudioFileOpener::openChecked(const juce::File& file,
                                                                      juce::AudioFormatManager& formats)
{
    // A named pipe or a device would block the open or never end.
    if (!isRegularFile(file))
        return nullptr;
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
    if (reader == nullptr || !hasPlausibleHeader(*reader) || !readsThrough(*reader))
        return nullptr;
    return reader;
}

void AudioFileOpener::open(const juce::File& file, Handler onOpened)
{
    pool.addJob([this, file, onOpened = std::move(onOpened), stillAlive = alive] {
        if (!stillAlive->load())
            return;
        auto reader = openChecked(file, formatManager);
        if (reader == nullptr)
            return;
        // `std::function` needs a copyable callable, so the move-only reader sits in a shared
        // holder; if no handler takes it, it is deleted with the last copy.
        auto handed = std::make_shared<std::unique_ptr<juce::AudioFormatReader>>(std::move(reader));
        juce::MessageManager::callAsync([onOpened, handed, stillAlive] {
            if (stillAlive->load())
                onOpened(std::move(*handed));
        });
    });
}
