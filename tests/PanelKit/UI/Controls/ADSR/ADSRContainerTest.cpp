// SPDX-License-Identifier: GPL-3.0-or-later
// The envelope: one slider per parameter laid out in columns, the outline over the four stages
// following the sliders, extra sliders narrower and titled, and the right-click by column.
#include "PanelKit/UI/Controls/ADSR/ADSRContainer.h"
#include "PanelKit/UI/Controls/ControlTestFixture.h"
#include "PanelKit/UI/Controls/ViewTestSupport.h"

namespace
{

using Id = ControlTestParameterList::Id;

// Builds envelopes over the fixture's processor. All of them are 400 by 200, and the pixel
// positions in the tests depend on that size.
class ADSRTest : public ControlTest
{
protected:
    std::unique_ptr<ADSRContainer> makeEnvelope(Id first, std::vector<Id> others)
    {
        std::vector<ParameterBase*> linked;
        for (const auto id : others)
            linked.push_back(processor.element(id));
        auto envelope = ADSRContainer::create(processor.element(first), linked, "Envelope");
        // A refused parameter list is handed on as null, so tests can check for it and the setup
        // below never touches a null envelope.
        if (envelope == nullptr)
            return envelope;
        // The recorder belongs to the fixture and so outlives the envelopes, which are locals of
        // the tests.
        envelope->setDelegate(&rightClicks);
        envelope->attach(tree());
        envelope->setSize(400, 200);
        return envelope;
    }
    std::unique_ptr<ADSRContainer> makeStages()
    {
        return makeEnvelope(Id::attack, {Id::decay, Id::sustain, Id::release});
    }
    std::unique_ptr<ADSRContainer> makeWithVelocity()
    {
        return makeEnvelope(Id::attack, {Id::decay, Id::sustain, Id::release, Id::ampVelocity});
    }

    RightClickRecorder rightClicks;
};

TEST_F(ADSRTest, FourStagesShareTheWidthUnderAnOutlineOverAllOfThem)
{
    auto envelope = makeStages();
    // The 99-pixel columns start 99, 100 and 99 pixels apart, which leaves a single free pixel at
    // x 199 between the second and the third.
    const int xs[] = {1, 100, 200, 299};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(envelope->getSlider(i).getBounds(), juce::Rectangle<int>(xs[i], 3, 99, 193)) << i;
        EXPECT_EQ(envelope->getSlider(i).getTitleHeight(), 0.0f) << i;
    }
    EXPECT_EQ(envelope->getShape().getBounds(), juce::Rectangle<int>(1, 4, 396, 192));
}

TEST_F(ADSRTest, FifthSliderIsNarrowerRightAlignedAndTitledVelocity)
{
    auto envelope = makeWithVelocity();
    // The outline covers the four stages only: it starts at 1 and is 317 wide, ending at 318 like
    // the fourth slider (239 + 79). The fifth starts after a gap at 324 and ends at 397.
    const int xs[] = {1, 81, 160, 239};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(envelope->getSlider(i).getBounds(), juce::Rectangle<int>(xs[i], 3, 79, 193)) << i;
    EXPECT_EQ(envelope->getSlider(4).getBounds(), juce::Rectangle<int>(324, 3, 73, 193));
    EXPECT_EQ(envelope->getSlider(4).getTitle(), "VELOCITY");
    EXPECT_EQ(envelope->getShape().getWidth(), 317);

    auto other = makeEnvelope(Id::attack, {Id::decay, Id::sustain, Id::release, Id::mix});
    // A fifth parameter other than the velocity gets no text, but the space for a title is still
    // kept.
    EXPECT_EQ(other->getSlider(4).getTitle(), "");
    EXPECT_GT(other->getSlider(4).getTitleHeight(), 0.0f);
}

TEST_F(ADSRTest, FewerThanFourParametersBuildNoEnvelope)
{
    // The first parameter counts too, so these lists hold one and three parameters, both short of
    // four.
    EXPECT_EQ(makeEnvelope(Id::attack, {}), nullptr);
    EXPECT_EQ(makeEnvelope(Id::attack, {Id::decay, Id::sustain}), nullptr);
    EXPECT_NE(makeStages(), nullptr);
}

TEST_F(ADSRTest, OpenedOverSetValuesTheOutlineShowsThem)
{
    // Set before the envelope exists, so it has to fetch the current values itself instead of
    // waiting for a change.
    processor.setFromHost(Id::attack, 0.5f);
    processor.setFromHost(Id::decay, 0.25f);
    processor.setFromHost(Id::sustain, 0.75f);
    processor.setFromHost(Id::release, 1.0f);
    auto envelope = makeStages();
    const float expected[] = {0.5f, 0.25f, 0.75f, 1.0f};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(envelope->getValueForParameter(i), expected[i], 1e-6f) << i;

    processor.setFromHost(Id::sustain, 0.3f);
    EXPECT_NEAR(envelope->getValueForParameter(2), 0.3f, 1e-6f);
    // 0.3 of 192 is about 58 pixels, which puts the sustain level near y 134. The sample at 170
    // lies below that line and the one at 100 above it.
    const auto picture = render(envelope->getShape());
    // Sustain at 0.3 of the 192-pixel outline: filled below, empty above.
    EXPECT_GT(picture.getPixelAt(200, 170).getAlpha(), 0);
    EXPECT_EQ(picture.getPixelAt(200, 100).getAlpha(), 0);
}

TEST(ADSROutline, StagesAtZeroEncloseNoArea)
{
    juce::Path outline = ADSRShape::outline(400.0f, 200.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    juce::Image image(juce::Image::ARGB, 400, 200, true);
    juce::Graphics g(image);
    g.setColour(juce::Colours::white);
    g.fillPath(outline);
    // Samples 20 by 10 points, from (2, 2) to (382, 182), which keeps clear of the image's edges.
    for (int x = 2; x < 400; x += 20)
        for (int y = 2; y < 198; y += 20)
            EXPECT_EQ(image.getPixelAt(x, y).getAlpha(), 0) << x << ", " << y;
}

TEST(ADSROutline, FullStagesReachTheTopAndTheBottomRight)
{
    juce::Path outline = ADSRShape::outline(400.0f, 200.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    const auto points = pointsOf(outline);
    // Each stage takes a quarter of the width, here 100. Full sustain leaves the decay nothing to
    // fall, so three points in a row lie at y 0, the top.
    const std::vector<juce::Point<float>> expected{{0.0f, 200.0f}, {100.0f, 0.0f}, {200.0f, 0.0f}, {300.0f, 0.0f},
                                                   {400.0f, 200.0f}};
    EXPECT_EQ(points, expected);
}

TEST_F(ADSRTest, RightClickOffersTheColumnsParameterUnderItsRawId)
{
    auto envelope = makeWithVelocity();
    testsupport::OnScreen screen(*envelope);
    // x 395 falls in the velocity column (324 to 397) and x 30 in the attack column (1 to 80).
    screen.click({395.0f, 100.0f}, juce::ModifierKeys::rightButtonModifier);
    screen.click({30.0f, 50.0f}, juce::ModifierKeys::rightButtonModifier);
    ASSERT_EQ(rightClicks.calls.size(), 2u);
    ASSERT_EQ(rightClicks.calls[0].size(), 1u);
    EXPECT_EQ(rightClicks.calls[0][0].name, "AmpVelocity");
    EXPECT_EQ(rightClicks.calls[0][0].parameter, processor.parameter(Id::ampVelocity));
    EXPECT_EQ(rightClicks.calls[1][0].name, "AmpAttack");
    // The right-click high in the attack column must not move its slider.
    EXPECT_FLOAT_EQ(processor.value(Id::attack), 0.0f);
}

TEST_F(ADSRTest, PressesGoThroughTheOutlineToTheSliders)
{
    auto envelope = makeStages();
    testsupport::OnScreen screen(*envelope);
    // x 250 is in the sustain column. Ending at y 60 is about 0.7 of the way up, comfortably over
    // the half that is asked for. The outline covers this spot, so the drag only works if the
    // outline lets the mouse through.
    screen.drag({250.0f, 190.0f}, {250.0f, 60.0f});
    EXPECT_GT(processor.value(Id::sustain), 0.5f);
    EXPECT_NEAR(envelope->getValueForParameter(2), processor.value(Id::sustain), 1e-6f);
}

TEST_F(ADSRTest, MainColourRecoloursTheSlidersOnly)
{
    auto envelope = makeStages();
    envelope->setMainColor(Torval::red);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(envelope->getSlider(i).getMainColor(), Torval::red);
    EXPECT_EQ(envelope->getMainColor(), Torval::blue);
}

TEST_F(ADSRTest, TakesPartInUpdatesOnlyWhenTheFirstParameterHasFeedback)
{
    EXPECT_FALSE(makeStages()->takesPartInUpdates());
    EXPECT_TRUE(makeEnvelope(Id::level, {Id::decay, Id::sustain, Id::release})->takesPartInUpdates());
}

TEST_F(ADSRTest, Pictures)
{
    processor.setFromHost(Id::attack, 0.3f);
    processor.setFromHost(Id::decay, 0.5f);
    processor.setFromHost(Id::sustain, 0.6f);
    processor.setFromHost(Id::release, 0.4f);
    processor.setFromHost(Id::ampVelocity, 0.7f);
    auto envelope = makeWithVelocity();
    envelope->setMainColor(Torval::mauve);
    auto stages = makeStages();
    // The grey state is set on the envelope and on each of its sliders separately.
    stages->setIsGrey(true);
    for (int i = 0; i < 4; ++i)
        stages->getSlider(i).setIsGrey(true);
    snapshot("adsr", {envelope.get(), stages.get()});
}

} // namespace
