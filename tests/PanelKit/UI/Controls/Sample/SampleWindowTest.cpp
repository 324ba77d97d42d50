// SPDX-License-Identifier: GPL-3.0-or-later
// The sample display's content: lanes per channel, the waveform's points over the visible window,
// the loop area and the read heads, with any channel count and any window.
#include "PanelKit/UI/Controls/Sample/SampleWindow.h"
#include "PanelKit/UI/Controls/ControlTestFixture.h"

#include <numeric>

namespace
{

// Every test works on a window 400 wide and 200 high, so a position p between 0 and 1 lies at x =
// 400 * p. Sample data goes in through load(); the lanes are laid out only at the next
// window.update(), while the waveform's points are read straight after load(), setReverse() or
// updateWindow().
class SampleWindowTest : public ControlTest
{
protected:
    SampleWindowTest() { window.setSize(400, 200); }

    // Passes raw pointers into the caller's vectors and gives all channels the length of the
    // first, so no later channel may be shorter. An empty list goes in as zero channels of length
    // 0.
    void load(std::vector<std::vector<float>>& channels)
    {
        std::vector<float*> pointers;
        for (auto& c : channels)
            pointers.push_back(c.data());
        window.updateSampleBuf(pointers.data(), (unsigned int)channels.size(),
                               channels.empty() ? 0 : channels[0].size());
    }

    // Each value tells its own index: sample i holds i / length, so the last one stays below 1, as
    // 0.999 for 1000 samples.
    static std::vector<float> ramp(size_t length)
    {
        std::vector<float> data(length);
        for (size_t i = 0; i < length; ++i)
            data[i] = (float)i / (float)length;
        return data;
    }

    SampleWindow window{nullptr};
};

TEST_F(SampleWindowTest, AMonoSampleTakesOneLaneOverTheWholeHeightAtTheTick)
{
    std::vector<std::vector<float>> mono{ramp(1000)};
    load(mono);
    EXPECT_TRUE(window.waveform(1).isVisible()) << "laid out at the tick, not before";
    window.update();
    EXPECT_EQ(window.waveform(0).getBounds(), juce::Rectangle<int>(0, 0, 400, 200));
    EXPECT_FALSE(window.waveform(1).isVisible());

    std::vector<std::vector<float>> stereo{ramp(1000), ramp(1000), ramp(1000)};
    load(stereo);
    window.update();
    EXPECT_EQ(window.getActiveChannels(), 2u) << "a third channel is ignored";
    EXPECT_EQ(window.waveform(1).getBounds(), juce::Rectangle<int>(0, 100, 400, 100));
}

TEST_F(SampleWindowTest, WithoutChannelsNothingIsDrawnAndNothingFails)
{
    std::vector<std::vector<float>> none;
    load(none);
    window.update();
    // A read head arrives while there is no lane to draw it on, and the window is then painted.
    window.updateReadHeads({{0.5f, 1.0f}}, {{0, 0.5f, 0.0f, 1.0f}});
    EXPECT_FALSE(window.waveform(0).isVisible());
    EXPECT_TRUE(render(window).isValid());
}

TEST_F(SampleWindowTest, ReversedThePointsShowTheSampleFromItsEnd)
{
    std::vector<std::vector<float>> data{ramp(8000)};
    load(data);
    auto& waveform = window.waveform(0);
    // Read before reversing, because the same waveform object gives the reversed points
    // afterwards.
    const float forwardFirst = waveform.maxima().front();
    window.setReverse(true);
    // 8000 samples over 800 points are 10 per point: the first block ends at index 9, the last at
    // 7999.
    EXPECT_NEAR(waveform.maxima().front(), data[0][7999], 1e-6f) << "the first point shows the last block";
    EXPECT_NEAR(waveform.maxima().back(), data[0][9], 1e-6f);
    EXPECT_NEAR(forwardFirst, data[0][9], 1e-6f);
}

TEST_F(SampleWindowTest, WindowsAtTheSampleEndsReadOnlyInsideTheSample)
{
    std::vector<std::vector<float>> data{ramp(3)};
    load(data);
    auto& waveform = window.waveform(0);
    for (bool reverse : {false, true})
    {
        window.setReverse(reverse);
        // A tenth of three samples is less than one sample, so the points lie between samples,
        // right at the end. The ramp holds 0, 1/3 and 2/3; a value outside that span was not read
        // from it.
        window.updateWindow(0.9f, 1.0f, 0.5f);
        EXPECT_TRUE(waveform.isInterpolated());
        for (float v : waveform.maxima())
            EXPECT_TRUE(v >= 0.0f && v <= data[0][2]) << v;
        window.updateWindow(-0.5f, 2.0f, 0.5f);
        for (float v : waveform.maxima())
            EXPECT_TRUE(v >= 0.0f && v <= data[0][2]) << v;
    }
}

TEST_F(SampleWindowTest, ThePointsAreMinimaAndMaximaUntilAPointCoversFewerThanTwoSamples)
{
    std::vector<std::vector<float>> data{ramp(16000)};
    load(data);
    auto& waveform = window.waveform(0);
    EXPECT_FALSE(waveform.isInterpolated());
    // 16000 samples over 800 points are 20 per point, so point 1 covers the samples 20 to 39.
    EXPECT_FLOAT_EQ(waveform.minima()[1], data[0][20]);
    EXPECT_FLOAT_EQ(waveform.maxima()[1], data[0][39]);
    // This window holds 800 samples, one per point, which is below two.
    window.updateWindow(0.5f, 0.55f, 0.5f);
    EXPECT_TRUE(waveform.isInterpolated());
}

TEST_F(SampleWindowTest, TheCrossfadeNarrowsTheLoopAreasTop)
{
    auto& controls = window.controlView();
    window.setLoopStart(0.5f);
    window.setEnd(1.0f);
    window.setIsLooping(true);
    window.setCrossfade(0.5f);
    // The size has not changed, so setSize() would not lay out again; resized() is called
    // directly.
    window.resized();
    const auto corners = controls.loopCorners();
    // The corners run bottom left, bottom right, top right, top left. The loop is 0.5 long, and
    // each top corner moves in by 0.5 * 0.5 / 2 = 0.125, to x 350 and x 250.
    EXPECT_EQ(corners[0], juce::Point<float>(200.0f, 200.0f));
    EXPECT_EQ(corners[1], juce::Point<float>(400.0f, 200.0f));
    EXPECT_FLOAT_EQ(corners[2].x, 0.875f * 400.0f);
    EXPECT_FLOAT_EQ(corners[3].x, 0.625f * 400.0f);
    EXPECT_FLOAT_EQ(corners[3].y, 0.0f);
}

TEST_F(SampleWindowTest, MarkersSitOnTheirPositionsOpenTowardsTheMarkedPart)
{
    window.setStart(0.25f);
    window.setEnd(0.75f);
    auto& controls = window.controlView();
    const int markerWidth = (int)(7.0f * CommonLookAndFeel::getLineWidth());
    // The start marker has its left edge at 0.25 * 400 and the end marker its right edge at 0.75 *
    // 400, so both lie inside the marked part.
    EXPECT_EQ(controls.cursor(0).getX(), 100);
    EXPECT_EQ(controls.cursor(1).getRight(), 300);
    EXPECT_EQ(controls.cursor(1).getWidth(), markerWidth);
    EXPECT_FALSE(controls.cursor(2).isVisible()) << "the loop start shows only while looping";
}

} // namespace
