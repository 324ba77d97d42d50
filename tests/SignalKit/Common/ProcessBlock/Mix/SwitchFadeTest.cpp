// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/ProcessBlock/Mix/SwitchFade.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

// Drives an on/off fade block by block and checks the level it writes for each sample, in steps of
// 1 / 441 at this length. setOn begins a movement from the current level, and process returns true
// while it has one to render. At rest it returns false and leaves the buffer alone, so the tests
// prefill their buffers to tell the two apart.
constexpr long length = 441;

// The levels of `frames` samples of channel 0 (the resting level where the fade rests).
std::vector<float> levels(SwitchFade& fade, unsigned long frames)
{
    std::vector<float> out(frames, fade.isOn() ? 1.0f : 0.0f);
    fade.process(out.data(), frames, 0, length);
    return out;
}

class SwitchFadeFlip : public ::testing::TestWithParam<unsigned long>
{
};

TEST_P(SwitchFadeFlip, ReversesFromWhereItIsAndNeverJumps)
{
    // Switched on, then off again after `flipAfter` samples: the level falls from where it got
    // to, one step per sample, and rests at 0 once it is there.
    const unsigned long flipAfter = GetParam();
    SwitchFade fade(false);
    fade.init(1);
    fade.setOn(true);
    const std::vector<float> rising = levels(fade, flipAfter);
    fade.setOn(false);
    // Twice the length is more than the longest fall needs, so the last sample is at rest.
    const std::vector<float> falling = levels(fade, 2 * length);

    std::vector<float> all = rising;
    all.insert(all.end(), falling.begin(), falling.end());
    // The two runs are joined first, so the step across the flip is held to the same limit.
    for (size_t i = 1; i < all.size(); ++i)
        ASSERT_LE(std::abs(all[i] - all[i - 1]), 1.0f / length + 1e-6f) << "sample " << i;
    // After 100 samples the level is 100 / 441, about 0.227, and the first falling sample still
    // has it. After 600 samples it is capped at 1.
    const float reached = std::min(1.0f, float(flipAfter) / float(length));
    EXPECT_NEAR(falling[0], reached, 1e-6f);
    EXPECT_EQ(falling.back(), 0.0f);
}

// 440 flips one sample before the rise is complete, 441 just as it completes, and 600 after a rest
// at the top.
INSTANTIATE_TEST_SUITE_P(SwitchFade, SwitchFadeFlip, ::testing::Values(1ul, 100ul, 220ul, 440ul, 441ul, 600ul));

TEST(SwitchFadeTest, ANewPreparationRestsWhereTheSwitchStands)
{
    for (bool on : {false, true})
    {
        SwitchFade fade(!on);
        fade.init(2);
        fade.setOn(on);
        // Drops the movement that setOn has just requested, so the fade rests at the new state.
        fade.init(2);
        std::vector<float> out(64, -1.0f);
        EXPECT_FALSE(fade.process(out.data(), out.size(), 1, length)) << on;
        EXPECT_EQ(out[0], -1.0f) << "left alone";
        EXPECT_EQ(fade.isOn(), on);
    }
}

TEST(SwitchFadeTest, AMovementKeepsTheLengthItStartedWith)
{
    SwitchFade fade(false);
    fade.init(1);
    fade.setOn(true);
    std::vector<float> out(100);
    ASSERT_TRUE(fade.process(out.data(), out.size(), 0, length));
    ASSERT_TRUE(fade.process(out.data(), out.size(), 0, 10)) << "a shorter length arrives midway";
    EXPECT_NEAR(out[0], 100.0f / length, 1e-6f);
    EXPECT_NEAR(out[99], 199.0f / length, 1e-6f);
    // The next movement takes the new length.
    fade.setOn(false);
    ASSERT_TRUE(fade.process(out.data(), 5, 0, 10));
    // The fall starts from 200 / 441, and the fifth sample is four steps of 1 / 10 lower, at about
    // 0.054.
    EXPECT_NEAR(out[4], 200.0f / length - 0.4f, 1e-6f);
}

TEST(SwitchFadeTest, AfterAMovementTheLevelRestsUntilTheNextSwitch)
{
    SwitchFade fade(false);
    fade.init(1);
    fade.setOn(true);
    std::vector<float> out(64, -1.0f);
    // Seven blocks of 64 make 448 samples, so the 441-sample rise ends inside the seventh and the
    // eighth is the first at rest.
    for (int block = 0; block < 7; ++block)
        EXPECT_TRUE(fade.process(out.data(), out.size(), 0, length)) << block;
    for (int block = 7; block < 20; ++block)
        EXPECT_FALSE(fade.process(out.data(), out.size(), 0, length)) << block;
    fade.setOn(false);
    const std::vector<float> falling = levels(fade, length + 1);
    EXPECT_EQ(falling[0], 1.0f) << "from where the rising movement ended";
    EXPECT_NEAR(falling[220], 1.0f - 220.0f / length, 1e-6f);
    EXPECT_EQ(falling[length], 0.0f);
}

TEST(SwitchFadeTest, WithoutALengthTheSwitchActsAtOnce)
{
    SwitchFade fade;
    fade.init(1);
    fade.setOn(false);
    std::vector<float> out(64, -1.0f);
    EXPECT_FALSE(fade.process(out.data(), out.size(), 0, 0));
    EXPECT_FALSE(fade.process(out.data(), out.size(), 5, length)) << "a channel it does not have";
}

} // namespace
