// SPDX-License-Identifier: GPL-3.0-or-later
// The sampler display over its eight parameters: host values reach the view at the tick in the
// view's own units, the markers and the crop write back one undo step each, and the zoom and pan
// drag keeps the content over the view.
#include "PanelKit/UI/Controls/Sample/SampleViewContainer.h"
#include "PanelKit/UI/Controls/ControlTestFixture.h"
#include "PanelKit/UI/Controls/ParameterAccess.h"
#include "support/AllocationCounter.h"
#include "support/NamedCase.h"

#include <cmath>
#include <vector>

namespace
{

// Owns the readers it gets and notes each crop as a pair of start and end, so the tests can check
// both the number of calls and their values.
struct RecordingDelegate : SampleViewDelegate
{
    bool isInterestedInReader(juce::AudioFormatReader*) override { return true; }
    void loadReader(juce::AudioFormatReader* reader) override { readers.emplace_back(reader); }
    void cropSample(float start, float end) override { crops.push_back({start, end}); }
    std::vector<std::unique_ptr<juce::AudioFormatReader>> readers;
    std::vector<std::pair<float, float>> crops;
};

class SampleViewContainerTest : public ControlTest
{
protected:
    // The view tells its parameters apart by their place in this list, which is filled from
    // consecutive ids beginning with the reverse switch. The ids must therefore stay without gaps
    // and in the order the container expects.
    std::vector<Parameter*> sampler(int count = 8)
    {
        std::vector<Parameter*> list;
        for (int i = 0; i < count; ++i)
            list.push_back(processor.parameter(Id::sampleReverse + (unsigned long)i));
        return list;
    }

    // The container is sized and attached but not ticked, so a test that changes a host value
    // calls update() itself before it looks at the view.
    std::unique_ptr<SampleViewContainer> makeContainer(int count = 8)
    {
        auto container = std::make_unique<SampleViewContainer>(processor.display(Id::pulse), sampler(count), "Sample");
        container->setSize(400, 200);
        container->attach(tree());
        return container;
    }

    // A two-channel ramp of `length` samples, handed over as the DSP side would.
    static void loadRamp(SampleViewContainer& container, unsigned long length, unsigned int channels = 2)
    {
        // These arrays are gone when the function returns, so the container must not point into
        // them once update() has run.
        std::vector<std::vector<float>> data(channels, std::vector<float>(length));
        std::vector<float*> pointers;
        for (auto& channel : data)
        {
            // A sine that fades from full level to almost nothing, so the start and the end of the
            // sample can be told apart in a picture.
            for (unsigned long i = 0; i < length; ++i)
                channel[i] = std::sin((float)i * 0.05f) * (1.0f - (float)i / (float)length);
            pointers.push_back(channel.data());
        }
        // The handover only leaves the sample for the next tick; update() plays that tick, so the
        // view shows the new sample on return.
        container.updateSampleBuf(pointers.data(), channels, length);
        container.update();
    }

    // Both helpers reach through the container and its view into the window, where the drawn
    // waveforms and the markers live.
    SampleWaveform& waveform(SampleViewContainer& c, int i) { return c.getView().getWindow().waveform(i); }
    SampleControlView& controls(SampleViewContainer& c) { return c.getView().getWindow().controlView(); }
};

TEST_F(SampleViewContainerTest, GainInDecibelsBecomesAnAmplitudeFactorAtTheTick)
{
    auto container = makeContainer();
    EXPECT_FLOAT_EQ(waveform(*container, 0).getAmplitudeFactor(), 1.0f);
    // -6.02 dB is 10^(-6.02 / 20) = 0.500. The factor must still be 1 before update(), since host
    // changes can arrive on a thread that may not touch the view.
    processor.setFromHost(Id::sampleGain, -6.02f);
    EXPECT_FLOAT_EQ(waveform(*container, 0).getAmplitudeFactor(), 1.0f) << "applied before the tick";
    container->update();
    EXPECT_NEAR(waveform(*container, 0).getAmplitudeFactor(), 0.5f, 0.001f);
    processor.setFromHost(Id::sampleReverse, 1.0f);
    container->update();
    // Reverse is checked on the second channel and the gain on the first, so a setting applied to
    // one channel only has a chance to show.
    EXPECT_TRUE(waveform(*container, 1).isReversed());
}

TEST_F(SampleViewContainerTest, MarkersFollowThePercentParametersAsFractions)
{
    auto container = makeContainer();
    // The parameters run from 0 to 100 and the markers from 0 to 1, so 25 becomes 0.25. Cursor 0
    // is the start, 1 the end and 2 the loop start.
    processor.setFromHost(Id::sampleStart, 25.0f);
    processor.setFromHost(Id::sampleEnd, 75.0f);
    processor.setFromHost(Id::sampleLoopStart, 50.0f);
    container->update();
    EXPECT_FLOAT_EQ(controls(*container).cursor(0).getPosition(), 0.25f);
    EXPECT_FLOAT_EQ(controls(*container).cursor(1).getPosition(), 0.75f);
    EXPECT_FLOAT_EQ(controls(*container).cursor(2).getPosition(), 0.5f);
}

// A mode, and what the display should then show of a loop that is switched on with a crossfade of
// 40 percent.
struct LoopCase : testsupport::NamedCase
{
    float mode;
    bool loopShown;
    float crossfadeShown;
};

class SampleLoopDisplay : public SampleViewContainerTest, public ::testing::WithParamInterface<LoopCase>
{
};

TEST_P(SampleLoopDisplay, ShowsTheLoopUnlessModeTwoAndTheCrossfadeOnlyInModeZero)
{
    auto container = makeContainer();
    // Loop and crossfade are the same in every case, so differences in the display come from the
    // mode alone.
    processor.setFromHost(Id::sampleLoop, 1.0f);
    processor.setFromHost(Id::sampleCrossfade, 40.0f);
    processor.setFromHost(Id::sampleMode, GetParam().mode);
    container->update();
    EXPECT_EQ(controls(*container).isLooping(), GetParam().loopShown);
    // The loop marker has to go with the loop; left visible in mode 2, it could still be grabbed.
    EXPECT_EQ(controls(*container).cursor(2).isVisible(), GetParam().loopShown);
    EXPECT_FLOAT_EQ(controls(*container).getCrossfade(), GetParam().crossfadeShown);
}

// Mode 0 shows the 40 percent as 0.4. Mode 1 keeps the loop but shows no crossfade, and mode 2
// hides both although the loop parameter is on.
INSTANTIATE_TEST_SUITE_P(Modes, SampleLoopDisplay,
                         ::testing::Values(LoopCase{"Mode0", 0.0f, true, 0.4f}, LoopCase{"Mode1", 1.0f, true, 0.0f},
                                           LoopCase{"Mode2", 2.0f, false, 0.0f}),
                         testsupport::CaseName());

TEST_F(SampleViewContainerTest, HostChangesOnTheAudioThreadAreStoredWithoutTouchingTheHeap)
{
    auto container = makeContainer();
    // The strings are made beforehand because building a juce::String from text allocates, which
    // would be counted against the calls below.
    const juce::String gain("SampleGain"), mode("SampleMode"), unknown("Nothing");
    EXPECT_NO_ALLOCATION(container->parameterChanged(gain, 6.0f));
    EXPECT_NO_ALLOCATION(container->parameterChanged(mode, 2.0f));
    // An id that belongs to no parameter has to be passed over without an allocation as well.
    EXPECT_NO_ALLOCATION(container->parameterChanged(unknown, 2.0f));
    container->update();
    // 6 dB is 10^(6 / 20) = 1.995, which shows that the value stored without allocating does
    // arrive at the tick.
    EXPECT_NEAR(waveform(*container, 0).getAmplitudeFactor(), 1.995f, 0.001f);
}

TEST_F(SampleViewContainerTest, FewerThanEightParametersBindTheOnesGiven)
{
    // Three parameters cover the first three places of the list, the gain among them. The end lies
    // further back, so its host value of 80 must not move the marker from 1.
    auto container = makeContainer(3);
    processor.setFromHost(Id::sampleGain, -6.02f);
    processor.setFromHost(Id::sampleEnd, 80.0f);
    container->update();
    EXPECT_NEAR(waveform(*container, 0).getAmplitudeFactor(), 0.5f, 0.001f);
    EXPECT_FLOAT_EQ(controls(*container).cursor(1).getPosition(), 1.0f) << "end is not bound";
    // Called first without a delegate and then with one: the first has nobody to tell, the second
    // lacks the end parameter. Neither may reach for what isn't there.
    container->cropSample();
    RecordingDelegate delegate;
    container->setDelegate(&delegate);
    container->cropSample();
    EXPECT_TRUE(delegate.crops.empty()) << "no end parameter to crop with";
}

TEST_F(SampleViewContainerTest, DraggingAMarkerWritesItsParameterHeldToTheSampleInOneUndoStep)
{
    auto container = makeContainer();
    processor.setFromHost(Id::sampleStart, 10.0f);
    container->update();
    // Puts the 10 set above into a step of its own, so that the last undo stops at 10 and doesn't
    // take that edit along.
    ParameterAccess::beginUndoStep(tree());
    testsupport::OnScreen screen(*container);
    auto& view = container->getView();
    // Marker bounds are counted from the view and the mouse from the container, so the view's
    // position is added to every point.
    const auto origin = view.getPosition().toFloat();
    const float width = (float)view.getWidth();
    const auto marker = controls(*container).cursor(0).getBounds().toFloat().getCentre() + origin;
    // Past the left edge: held to 0.
    screen.drag(marker, {origin.x - 50.0f, marker.y}, 4);
    EXPECT_FLOAT_EQ(processor.value(Id::sampleStart), 0.0f);
    // The marker has to be brought to the stored 0 before its place is read, otherwise the second
    // drag would press where the marker no longer is.
    container->update();
    const auto moved = controls(*container).cursor(0).getBounds().toFloat().getCentre() + origin;
    // Half the view's width is 50 percent. The tolerance of 1 allows for whole pixels and for
    // where the marker was gripped.
    screen.drag(moved, {origin.x + width * 0.5f, moved.y}, 4);
    EXPECT_NEAR(processor.value(Id::sampleStart), 50.0f, 1.0f);
    undo();
    EXPECT_FLOAT_EQ(processor.value(Id::sampleStart), 0.0f) << "the second drag is one step";
    undo();
    EXPECT_FLOAT_EQ(processor.value(Id::sampleStart), 10.0f) << "the first drag is one step";
}

TEST_F(SampleViewContainerTest, DraggingTheEndMarkerPastTheRightEdgeStopsAtOne)
{
    auto container = makeContainer();
    processor.setFromHost(Id::sampleEnd, 60.0f);
    container->update();
    testsupport::OnScreen screen(*container);
    const auto origin = container->getView().getPosition().toFloat();
    const auto marker = controls(*container).cursor(1).getBounds().toFloat().getCentre() + origin;
    // The pointer is let go 80 pixels beyond the container. The marker has to stop at the end of
    // the sample, so the parameter gets exactly 100.
    screen.drag(marker, {(float)container->getWidth() + 80.0f, marker.y}, 4);
    EXPECT_FLOAT_EQ(processor.value(Id::sampleEnd), 100.0f);
}

TEST_F(SampleViewContainerTest, CropHandsOverStartAndEndAsFractionsThenShowsTheWholeSampleInOneUndoStep)
{
    auto container = makeContainer();
    RecordingDelegate delegate;
    container->setDelegate(&delegate);
    processor.setFromHost(Id::sampleStart, 20.0f);
    processor.setFromHost(Id::sampleEnd, 70.0f);
    ParameterAccess::beginUndoStep(tree());
    // No tick has run since the two host changes, so the crop has to take 20 and 70 from the
    // parameters themselves; the markers in the view are still at their old places.
    container->cropSample();
    ASSERT_EQ(delegate.crops.size(), 1u);
    EXPECT_FLOAT_EQ(delegate.crops[0].first, 0.2f);
    EXPECT_FLOAT_EQ(delegate.crops[0].second, 0.7f);
    // The piece that was cut out is now the whole sample, so the start and end go to 0 and 100.
    // This comes after the handover, which needs the old values.
    EXPECT_FLOAT_EQ(processor.value(Id::sampleStart), 0.0f);
    EXPECT_FLOAT_EQ(processor.value(Id::sampleEnd), 100.0f);
    // A single undo has to bring back both parameters; with a step for each, one of them would
    // still show the whole sample.
    undo();
    EXPECT_FLOAT_EQ(processor.value(Id::sampleStart), 20.0f);
    EXPECT_FLOAT_EQ(processor.value(Id::sampleEnd), 70.0f);
}

TEST_F(SampleViewContainerTest, ADragDownByATenthOfTheHeightZoomsFromOneToOnePointThree)
{
    auto container = makeContainer();
    loadRamp(*container, 48000);
    auto& view = container->getView();
    std::vector<juce::Point<float>> warps;
    // Records where the view wants to put the pointer, in screen coordinates, instead of moving
    // the real one during the test.
    view.setPointerWarp([&](juce::Point<float> at) { warps.push_back(at); });
    testsupport::OnScreen screen(*container);
    const auto origin = view.getPosition().toFloat();
    const float height = (float)view.getHeight();
    const juce::Point<float> press = origin + juce::Point<float>(150.0f, 60.0f);

    screen.drag(press, press + juce::Point<float>(0.0f, 0.1f * height), 1);
    // In a view 400 pixels wide, for example, the press at 150 is 0.375 of the width. At zoom 1.3
    // that spot of the content lies at 0.4875, so the offset, counted in view widths, has to be
    // -0.1125 to bring it back under the mouse.
    EXPECT_NEAR(view.getZoom(), 1.3f, 0.001f);
    // The point under the mouse stays there: content x at the press is 150 / W of the content.
    EXPECT_NEAR(view.getOffset(), -(150.0f / (float)view.getWidth()) * 0.3f, 0.001f);
    // Stops the test if the view never moved the pointer, since back() on an empty vector is
    // undefined.
    ASSERT_FALSE(warps.empty());
    EXPECT_FLOAT_EQ(warps.back().y, (float)container->getScreenY() + press.y) << "pointer back at its press height";
}

TEST_F(SampleViewContainerTest, DraggingUpAtZoomOneOrZoomingAShortSampleChangesNothing)
{
    auto container = makeContainer();
    auto& view = container->getView();
    // With an empty function there is no pointer to move back, and the drags below have to work
    // all the same.
    view.setPointerWarp({});
    testsupport::OnScreen screen(*container);
    const auto press = view.getPosition().toFloat() + juce::Point<float>(100.0f, 100.0f);
    loadRamp(*container, 48000);
    // Zoom 1 already shows the whole sample, so dragging up has nothing left to shrink. The offset
    // has to stay 0 as well, or the content would no longer cover the view.
    screen.drag(press, press - juce::Point<float>(0.0f, 40.0f), 1);
    EXPECT_FLOAT_EQ(view.getZoom(), 1.0f);
    EXPECT_FLOAT_EQ(view.getOffset(), 0.0f);

    // The same drag down would zoom a long sample. The limit depends on the sample's length, and
    // with 50 samples it is already reached at zoom 1.
    loadRamp(*container, 50);
    screen.drag(press, press + juce::Point<float>(0.0f, 60.0f), 1);
    EXPECT_FLOAT_EQ(view.getZoom(), 1.0f) << "50 samples fill one screen at most";
}

TEST_F(SampleViewContainerTest, AViewWithoutAreaIgnoresDrags)
{
    SampleView view(nullptr);
    view.setPointerWarp({});
    juce::Component parent;
    parent.setSize(100, 100);
    parent.addAndMakeVisible(view);
    // Zoom and pan are worked out from the drag's share of the view's height and width, so a size
    // of 0 would divide by zero and leave infinity or NaN in the offset for good.
    view.setBounds(0, 0, 0, 0);
    testsupport::OnScreen screen(parent);
    screen.drag({0.0f, 0.0f}, {0.0f, 30.0f}, 2);
    EXPECT_FLOAT_EQ(view.getZoom(), 1.0f);
    EXPECT_TRUE(std::isfinite(view.getOffset()));
}

TEST_F(SampleViewContainerTest, ANewSampleResetsZoomAndPanAtTheNextTick)
{
    auto container = makeContainer();
    loadRamp(*container, 48000);
    auto& view = container->getView();
    view.setPointerWarp({});
    testsupport::OnScreen screen(*container);
    const auto press = view.getPosition().toFloat() + juce::Point<float>(100.0f, 50.0f);
    screen.drag(press, press + juce::Point<float>(0.0f, 50.0f), 2);
    // Without a zoom at this point, the checks after the new sample would pass even if nothing
    // were reset.
    ASSERT_GT(view.getZoom(), 1.0f);
    // loadRamp() includes the tick, so the reset is done when it returns. A zoom kept from the
    // 48000 samples could be far too large for a shorter sample.
    loadRamp(*container, 1000);
    EXPECT_FLOAT_EQ(view.getZoom(), 1.0f);
    EXPECT_FLOAT_EQ(view.getOffset(), 0.0f);
}

TEST_F(SampleViewContainerTest, PicturesOfTheSampleDisplay)
{
    auto container = makeContainer();
    container->setMainColor(Torval::blue);
    loadRamp(*container, 20000);
    processor.setFromHost(Id::sampleStart, 20.0f);
    processor.setFromHost(Id::sampleEnd, 85.0f);
    processor.setFromHost(Id::sampleLoopStart, 50.0f);
    processor.setFromHost(Id::sampleLoop, 1.0f);
    processor.setFromHost(Id::sampleCrossfade, 50.0f);
    // Brings the five host values into the view before the picture is taken; until this tick it
    // would show the markers at their old places.
    container->update();
    container->updateReadHeads({{0.3f, 1.0f}, {0.6f, 0.5f}},
                               {{0, 0.55f, 0.0f, 1.0f}, {1, 0.65f, 0.5f, 0.7f}, {1, 0.7f, -0.5f, 0.4f}});
    auto mono = makeContainer();
    // One channel with 300 samples in a container 400 pixels wide, so this picture covers the mono
    // layout and a sample much shorter than the first one's 20000.
    loadRamp(*mono, 300, 1);
    snapshot("sample-view", {container.get(), mono.get()});
}

} // namespace
