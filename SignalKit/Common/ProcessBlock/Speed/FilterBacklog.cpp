// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/ProcessBlock/Speed/FilterBacklog.h"

#include <algorithm>
#include <cstring>

// Keeps a sliding window over two parallel signals per channel. Recording appends at a write
// position both signals share, so they stay aligned, and the readers derive the window from that
// position alone. Until init has created the channels, recording does nothing and the readers
// return zero or null.
void FilterBacklog::init(int channelCount)
{
    channels.clear();
    for (int c = 0; c < channelCount; ++c)
        channels.push_back(std::make_unique<Channel>());
}

void FilterBacklog::record(unsigned long channel, const float* first, const float* second, unsigned long frames)
{
    if (channel >= channels.size() || frames == 0)
        return;
    Channel& kept = *channels[channel];
    // Counts the whole block before any trimming, so a total above kept() reveals lost samples.
    kept.missed += frames;
    // Such a block replaces the whole window: of 5000 frames, samples 904 to 4999 stay.
    if (frames >= capacity)
    {
        std::memcpy(kept.first.data, first + frames - capacity, capacity * sizeof(float));
        std::memcpy(kept.second.data, second + frames - capacity, capacity * sizeof(float));
        kept.end = capacity;
        return;
    }
    // With end at 8000, 512 more frames would pass 8192, so samples 3904 to 7999 move to the front
    // and the block lands at 4096.
    if (kept.end + frames > 2 * capacity)
    {
        const unsigned long keep = std::min(kept.end, capacity);
        // Source and destination can overlap, which memcpy does not allow.
        std::memmove(kept.first.data, kept.first.data + kept.end - keep, keep * sizeof(float));
        std::memmove(kept.second.data, kept.second.data + kept.end - keep, keep * sizeof(float));
        kept.end = keep;
    }
    std::memcpy(kept.first.data + kept.end, first, frames * sizeof(float));
    std::memcpy(kept.second.data + kept.end, second, frames * sizeof(float));
    kept.end += frames;
}

uint64_t FilterBacklog::missed(unsigned long channel) const
{
    return channel < channels.size() ? channels[channel]->missed : 0;
}

unsigned long FilterBacklog::kept(unsigned long channel) const
{
    return channel < channels.size() ? std::min(channels[channel]->end, capacity) : 0;
}

const float* FilterBacklog::first(unsigned long channel) const
{
    // A later record() may move or overwrite these samples, so read them before recording again.
    return channel < channels.size() ? channels[channel]->first.data + channels[channel]->end - kept(channel) : nullptr;
}

const float* FilterBacklog::second(unsigned long channel) const
{
    return channel < channels.size() ? channels[channel]->second.data + channels[channel]->end - kept(channel)
                                     : nullptr;
}

void FilterBacklog::clear(unsigned long channel)
{
    if (channel >= channels.size())
        return;
    channels[channel]->end = 0;
    channels[channel]->missed = 0;
}
