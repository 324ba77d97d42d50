// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Base of every reusable DSP block: the sample rate and channel count it was prepared for.
class ProcessBlock
{
public:
    virtual ~ProcessBlock() = default;

    virtual void init(int channels, double newSampleRate)
    {
        channelCount = channels;
        sampleRate = newSampleRate;
    }

    virtual void clear() {}

    double getSampleRate() const { return sampleRate; }
    int getChannelCount() const { return channelCount; }

protected:
    double sampleRate = 44100.0;
    int channelCount = 2;
    unsigned long blockSize = 64;
};
