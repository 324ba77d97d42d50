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
    for (Channel& channel : channels)
    {
        // The new movement starts where the current one has got to.
        channel.start = levelAt(channel, channel.elapsed);
        channel.elapsed = 0;
        channel.length = 0;
    }
    on = switchOn;
}

float SwitchFade::levelAt(const Channel& channel, int64_t elapsed) const
{
    if (elapsed == 0)
        return channel.start;
    if (channel.length <= 0 || elapsed >= channel.length)
        return on ? 1.0f : 0.0f;
    const float movement = static_cast<float>(elapsed) * (1.0f / static_cast<float>(channel.length));
    return std::clamp(on ? channel.start + movement : channel.start - movement, 0.0f, 1.0f);
}

bool SwitchFade::processMovement(float* levels, unsigned long frames, unsigned long channelIndex, long length)
{
    if (channelIndex >= channels.size())
        return false;
    Channel& channel = channels[channelIndex];
    if (channel.elapsed == 0 && channel.length == 0)
        channel.length = length;
    const int64_t first = channel.elapsed;
    if (channel.elapsed < INT64_MAX - int64_t(frames))
        channel.elapsed += static_cast<int64_t>(frames);
    if (channel.length <= 0 || first >= channel.length)
    {
        // Over: the level rests where the switch stands (as it does after any number of samples),
        // which process sees at once from now on.
        channel.elapsed = INT64_MAX;
        return false;
    }

    for (unsigned long i = 0; i < frames; ++i)
        levels[i] = levelAt(channel, first + int64_t(i));
    return true;
}
