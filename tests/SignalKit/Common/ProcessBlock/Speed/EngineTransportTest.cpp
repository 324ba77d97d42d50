// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/ProcessBlock/Speed/EngineTransport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// One block's context on a steady 120 bpm timeline at 48 kHz.
MusicalContextStruct contextAt(unsigned long sample)
{
    MusicalContextStruct context;
    context.tempo = 120.0;
    // At 120 bpm a beat lasts half a second, which is 24000 samples at 48 kHz, so sample 512 lies
    // at beat 0.0213.
    context.beatPosition = double(sample) / 24000.0;
    return context;
}

TransportStateStruct transportPlaying(bool playing)
{
    TransportStateStruct transport;
    transport.playing = playing;
    return transport;
}

} // namespace

TEST(EngineTransportTest, AStartFadesThePlaybackInAndAStopFadesItOut)
{
    EngineTransport transport;
    transport.reset();
    transport.setSampleRate(48000.0);
    ASSERT_EQ(transport.getFadeSamples(), 96); // 2 ms
    EXPECT_FALSE(transport.isActive());

    // Stopped: the input alone. Started: the wet gain rises by 1/96 per sample to 1.
    transport.update(contextAt(0), transportPlaying(false), 64, 0);
    EXPECT_FALSE(transport.isActive());
    EXPECT_FALSE(transport.isWetThroughout());
    EXPECT_EQ(transport.getWetEnvelope()[63], 0.0f);
    EXPECT_EQ(transport.getDryEnvelope()[63], 1.0f);
    std::vector<float> wet;
    // Three playing blocks start at samples 64, 128 and 192, so the 96-sample fade crosses a block
    // boundary and ends halfway through the second one.
    for (unsigned long start = 64; start < 64 * 4; start += 64)
    {
        transport.update(contextAt(start), transportPlaying(true), 64, 0);
        // The flag describes the block before this one, so it is still false in the first playing
        // block, which follows the stopped one.
        EXPECT_EQ(transport.wasPlayingBefore(), start > 64);
        wet.insert(wet.end(), transport.getWetEnvelope(), transport.getWetEnvelope() + 64);
        EXPECT_FLOAT_EQ(transport.getWetEnvelope()[0] + transport.getDryEnvelope()[0], 1.0f);
    }
    // The first playing sample already has one step of gain, so index i holds (i + 1) / 96: index
    // 47 gives 48 / 96 and index 95 gives exactly 1.
    EXPECT_FLOAT_EQ(wet[0], 1.0f / 96.0f);
    EXPECT_FLOAT_EQ(wet[47], 0.5f);
    EXPECT_EQ(wet[95], 1.0f);
    EXPECT_EQ(wet.back(), 1.0f);
    // Only the latest block counts here. It starts 128 samples after the start, past the 96
    // samples of the fade, so its wet gain is 1 from its first sample.
    EXPECT_TRUE(transport.isWetThroughout());

    // Stopped again: back to the input within the fade.
    transport.update(contextAt(256), transportPlaying(false), 128, 0);
    // The transport has stopped, but the block still carries the fade-out in its first 96 samples
    // and so counts as active.
    EXPECT_TRUE(transport.isActive());
    EXPECT_EQ(transport.getWetEnvelope()[95], 0.0f);
    EXPECT_EQ(transport.getDryEnvelope()[127], 1.0f);
    // The fade ended inside the block before, so this one holds the input alone and the transport
    // turns inactive.
    transport.update(contextAt(384), transportPlaying(false), 64, 0);
    EXPECT_FALSE(transport.isActive());

    // A new preparation starts from a stopped transport.
    transport.update(contextAt(448), transportPlaying(true), 64, 0);
    // The reset comes 64 samples into a 96-sample fade, so it has to drop a half-finished fade as
    // well as the playing state.
    transport.reset();
    EXPECT_FALSE(transport.isActive());
    EXPECT_FALSE(transport.isPlaying());
}

TEST(EngineTransportTest, OnlyAPositionOffTheTimelineWhilePlayingIsAJump)
{
    struct Case
    {
        const char* name;
        double beatShift; // added to the steady position from the fifth block on
        bool playing;
        bool jumped;
    };
    // A shift of 2 beats is 48000 samples, while 1.0e-9 beats is 0.000024 of a sample and must
    // pass as rounding.
    const Case cases[] = {
        {"steady timeline", 0.0, true, false},
        {"seek while playing", 2.0, true, true},
        {"rounding of the host's position", 1.0e-9, true, false},
        {"seek while stopped", 2.0, false, false},
    };
    for (const Case& c : cases)
    {
        EngineTransport transport;
        transport.reset();
        transport.setSampleRate(48000.0);
        for (unsigned long block = 0; block < 8; ++block)
        {
            MusicalContextStruct context = contextAt(block * 512);
            // The shift stays on in all later blocks, so the timeline is broken once, between
            // blocks 3 and 4, and runs steadily again from there.
            if (block >= 4)
                context.beatPosition += c.beatShift;
            transport.update(context, transportPlaying(c.playing), 512, 0);
            // The flag must last for one block only. Block 0 must not raise it either, although no
            // earlier position exists to compare it with.
            EXPECT_EQ(transport.hasJumped(), c.jumped && block == 4) << c.name << ", block " << block;
        }
    }
}
