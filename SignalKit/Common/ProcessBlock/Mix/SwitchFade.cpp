// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/ProcessBlock/Mix/SwitchFade.h"

#include <algorithm>

void SwitchFade::init(int channels)
{
    Channel resting;
    resting.start = on ? 1.0f : 0.0f;
    channels = std::max(0, channels);
    this->channels.assign(static_cast<size_t>(channels), resting);
}

void SwitchFade::setOn(bool switchOn)
{
    if (switchOn == on)
        return;
    const float inverseLength = lastLength > 0 ? 1.0f / static_cast<float>(lastLength) : 0.0f;
    for (Channel& channel : channels)
    {
        // The new movement starts where the current one has got to.
        channel.start = lastLength > 0 && channel.elapsed < lastLength ? levelAt(channel, channel.elapsed, inverseLength)
                                                                        : (on ? 1.0f : 0.0f);
        channel.elapsed = 0;
    }
    on = switchOn;
}

float SwitchFade::levelAt(const Channel& channel, int64_t elapsed, float inverseLength) const
{
    const float movement = static_cast<float>(elapsed) * inverseLength;
    return std::clamp(on ? channel.start + movement : channel.start - movement, 0.0f, 1.0f);
}

bool SwitchFade::process(float* levels, unsigned long frames, unsigned long channelIndex, long length)
{
    if (channelIndex >= channels.size())
        return false;
    lastLength = length;
    Channel& channel = channels[channelIndex];
    const int64_t first = channel.elapsed;
    if (channel.elapsed < INT64_MAX - int64_t(frames))
        channel.elapsed += static_cast<int64_t>(frames);
    if (length <= 0 || first >= length)
        return false;

    const float inverseLength = 1.0f / static_cast<float>(length);
    for (unsigned long i = 0; i < frames; ++i)
        levels[i] = levelAt(channel, first + int64_t(i), inverseLength);
    return true;
}
