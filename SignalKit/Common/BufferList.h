// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The channel pointers of one audio bus (mono or stereo), pointed at the host buffer's channels
// before every block. Not owning; null until set.
class BufferList
{
public:
    static constexpr unsigned long maxChannels = 2;

    // Null for a channel the bus does not have.
    float* getChannel(unsigned long channel) const { return channel < maxChannels ? channels[channel] : nullptr; }
    // Channels beyond the two a bus can hold are ignored.
    void setChannel(unsigned long channel, float* samples);

    float* channels[maxChannels] = {nullptr, nullptr};
};
