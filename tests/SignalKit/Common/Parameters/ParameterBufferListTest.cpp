// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/Parameters/ParameterBufferList.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Checks how a list of block pointers, indexed by parameter id, takes up new blocks and hands out
// copies for modulation. A changed block replaces the pointer in its slot, while an unchanged one
// leaves the slot alone. Once modulated parameters are declared, reads go through copies that are
// renewed after each write, so modulation never touches the source block.
TEST(ParameterBufferList, SlotsKeepTheirLastChangedBlock)
{
    ParameterBufferList buffers;
    EXPECT_EQ(buffers[5], nullptr) << "reading before any write creates a slot with no block";
    EXPECT_EQ(buffers.size(), 6u);

    std::vector<float> block(64, 0.5f), other(64, 0.9f);
    buffers.writeAt(2, block.data(), true, 64);
    buffers.writeAt(2, other.data(), false, 64);
    EXPECT_EQ(buffers[2], block.data());

    buffers.writeAt(40, other.data(), false, 64); // an unchanged block for a missing slot is ignored
    EXPECT_EQ(buffers.size(), 6u);
    buffers.reserve(58);
    EXPECT_EQ(buffers.size(), 58u);
}

TEST(ParameterBufferList, PerVoiceCopiesAreTakenOncePerBlock)
{
    ParameterBufferList buffers;
    // Parameter 3 is modulated per voice and parameter 1 is not; 4 is the voice count, so voice 6
    // below falls outside it.
    buffers.setModulatedParameters({{3, true}, {1, false}}, 4);
    EXPECT_TRUE(buffers.isParameterModulatedPerVoice(3));
    EXPECT_FALSE(buffers.isParameterModulatedPerVoice(1));
    EXPECT_FALSE(buffers.isParameterModulatedPerVoice(0));

    std::vector<float> source(64, 0.25f);
    buffers.writeAt(3, source.data(), true, 64);
    float* voice2 = buffers.getBuffer(2, 3);
    EXPECT_NE(voice2, source.data());
    EXPECT_EQ(voice2[63], 0.25f);
    voice2[0] = 7.0f; // the modulation code's change lasts until the next block
    EXPECT_EQ(buffers.getBuffer(2, 3)[0], 7.0f) << "copied once per block";
    EXPECT_EQ(buffers.getBuffer(6, 3), buffers.getBuffer(0, 3)) << "voices past the count read voice 0";

    buffers.writeAt(3, source.data(), false, 64);
    EXPECT_EQ(buffers.getBuffer(2, 3)[0], 0.25f) << "a new block takes a fresh copy";

    // The voice has to be chosen before the read, because getModulatedValue takes no voice
    // argument. The source is changed at sample 5 before the write, so 0.75 proves the copy is
    // fresh, and a sample index far past the block reads as 0.
    buffers.setLastPlayedVoice(1);
    source[5] = 0.75f;
    buffers.writeAt(3, source.data(), true, 64);
    EXPECT_EQ(buffers.getModulatedValue({3, true}, 5), 0.75f);
    EXPECT_EQ(buffers.getModulatedValue({3, true}, 100000), 0.0f);
}

TEST(ParameterBufferList, ACopyWithoutASourceStaysSilent)
{
    ParameterBufferList buffers;
    // No writeAt follows, so the slot has a copy but no source block; reading it must give zeros,
    // not a null pointer.
    buffers.setModulatedParameters({{0, false}}, 1);
    EXPECT_EQ(buffers[0][10], 0.0f);
}

TEST(ParameterElement, ComparesById)
{
    EXPECT_TRUE(ParameterElement::compare({1, true}, {2, false}));
    EXPECT_FALSE(ParameterElement::compare({2, false}, {1, true}));
}

} // namespace
