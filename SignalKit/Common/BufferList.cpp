// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/BufferList.h"

// Stores the pointer alone; the samples stay the caller's.
void BufferList::setChannel(unsigned long channel, float* samples)
{
    if (channel < maxChannels)
        channels[channel] = samples;
}
