// SPDX-License-Identifier: GPL-3.0-or-later
// The simple curve: its formula and its path (finite for any k), the diagonal drag and the double
// click, the position dots, and the range switch that is shown at the next tick unless fixed.
#include "PanelKit/UI/Controls/Curve/SimpleCurveContainer.h"
#include "PanelKit/UI/Controls/ControlTestFixture.h"
#include "PanelKit/UI/Controls/ViewTestSupport.h"
#include "support/NamedCase.h"

#include <cmath>
#include <limits>

namespace
{

using Id = ControlTestParameterList::Id;

// Each test builds its curve through these helpers with the title and margins off, so a pixel in
// the container is the same pixel in the view and the drag distances in the tests can be worked
// out from 300 × 300.
class SimpleCurveTest : public ControlTest
{
protected:
    // The curve with positions and switch, 300 × 300, its view filling it.
    std::unique_ptr<SimpleCurveContainer> makeCurve(std::vector<ParameterBase*> linked)
    {
        auto curve = SimpleCurveContainer::create(processor.element(Id::curve), linked, "Shape");
        curve->setDelegate(&rightClicks);
        curve->attach(tree());
        curve->setDisplayTitle(false);
        curve->setUseMargins(false, false);
        curve->setSize(300, 300);
        return curve;
    }
    std::unique_ptr<SimpleCurveContainer> makeFullCurve()
    {
        return makeCurve({processor.element(Id::positions), processor.element(Id::curveMode)});
    }

    // Writes one value per index from 0 upwards. The curve does not learn the number from this: a
    // test also has to call setFeedbackValuesCount and then update before shownPositions can be
    // compared.
    void publishPositions(std::vector<float> positions)
    {
        for (size_t i = 0; i < positions.size(); ++i)
            processor.kernel.publish(Id::positions, (int)i, positions[i]);
    }

    // The curves keep this recorder's address. As a fixture member it outlives them, because the
    // tests hold their curves in local variables.
    RightClickRecorder rightClicks;
};

// One point of the curve: sigmoid is the result expected for input at the bend k, and the same
// pair read backwards is the expectation for the inverse.
struct SigmoidCase : testsupport::NamedCase
{
    float input;
    float k;
    float sigmoid;
};

class SigmoidValues : public ::testing::TestWithParam<SigmoidCase>
{
};

TEST_P(SigmoidValues, MatchTheCurveAndItsInverse)
{
    const auto& c = GetParam();
    EXPECT_NEAR(SimpleCurveView::sigmoid(c.input, c.k), c.sigmoid, 1e-6f);
    EXPECT_NEAR(SimpleCurveView::invertSigmoid(c.sigmoid, c.k), c.input, 1e-5f);
}

// At k = 0.5 the middle falls from 0.5 to 0.25, at -0.5 it rises to 0.75, and at 0 the input comes
// back unchanged. An input of -0.5 gives -0.25, the mirror image of the first row, while 0 and 1
// stay put even at a strong bend.
INSTANTIATE_TEST_SUITE_P(Points, SigmoidValues,
                         ::testing::Values(SigmoidCase{{"BentDown"}, 0.5f, 0.5f, 0.25f},
                                           SigmoidCase{{"BentUp"}, 0.5f, -0.5f, 0.75f},
                                           SigmoidCase{{"Straight"}, 0.3f, 0.0f, 0.3f},
                                           SigmoidCase{{"NegativeSide"}, -0.5f, 0.5f, -0.25f},
                                           SigmoidCase{{"EndStaysAtOne"}, 1.0f, 0.9f, 1.0f},
                                           SigmoidCase{{"StartStaysAtZero"}, 0.0f, -0.9f, 0.0f}),
                         testsupport::caseName);

struct ShapeCase : testsupport::NamedCase
{
    float k;
};

class ShapeOutsideTheOpenRange : public ::testing::TestWithParam<ShapeCase>
{
};

// At k = ±1 the formula divides 0 by 0, beyond it has poles.
TEST_P(ShapeOutsideTheOpenRange, DrawsEveryPointFinite)
{
    // Both ranges are drawn, because the curve that also covers negative inputs passes through
    // other points of the formula than the one starting at zero.
    for (const bool negative : {false, true})
    {
        const auto points = pointsOf(SimpleCurveView::curvePath({0.0f, 0.0f, 300.0f, 300.0f}, GetParam().k, negative));
        // The starting point is followed by 101 samples, a hundredth of the width apart. The
        // sample halfway across therefore has index 51, which the path test below uses.
        ASSERT_EQ(points.size(), 102u);
        for (const auto& point : points)
        {
            EXPECT_TRUE(std::isfinite(point.x) && std::isfinite(point.y)) << point.toString();
            // The slack at both edges allows for float rounding only; a pole would throw the point
            // far outside the 300 pixels.
            EXPECT_GE(point.y, -1e-3f);
            EXPECT_LE(point.y, 300.001f);
        }
    }
    // The ends and zero are included because that is where numerator and denominator vanish
    // together at k = ±1.
    for (const float u : {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f})
    {
        EXPECT_TRUE(std::isfinite(SimpleCurveView::sigmoid(u, GetParam().k))) << u;
        EXPECT_TRUE(std::isfinite(SimpleCurveView::invertSigmoid(u, GetParam().k))) << u;
    }
}

// NaN has its own row because each ordered comparison with it is false, so a limit written as "if
// below, if above" would let it through where ±2 is caught.
INSTANTIATE_TEST_SUITE_P(Shapes, ShapeOutsideTheOpenRange,
                         ::testing::Values(ShapeCase{{"PlusOne"}, 1.0f}, ShapeCase{{"MinusOne"}, -1.0f},
                                           ShapeCase{{"PlusTwo"}, 2.0f}, ShapeCase{{"MinusTwo"}, -2.0f},
                                           ShapeCase{{"NotANumber"}, std::numeric_limits<float>::quiet_NaN()}),
                         testsupport::caseName);

TEST(SimpleCurvePath, StraightCurveIsTheDiagonalAndTheNegativeOnePassesTheCentre)
{
    // With y growing downwards, the straight curve in 200 × 100 follows y = 100 - x / 2: x = 0
    // lies at the bottom, 100, and x = 200 at the top, 0.
    for (const auto& point : pointsOf(SimpleCurveView::curvePath({0.0f, 0.0f, 200.0f, 100.0f}, 0.0f, false)))
        EXPECT_NEAR(point.y, 100.0f - point.x / 2.0f, 1e-3f) << point.toString();

    // A bend of 0.6 shows that the centre does not depend on k: the two halves mirror each other,
    // so the curve still crosses (100, 50).
    const auto negative = pointsOf(SimpleCurveView::curvePath({0.0f, 0.0f, 200.0f, 100.0f}, 0.6f, true));
    EXPECT_EQ(negative.front(), juce::Point<float>(0.0f, 100.0f));
    EXPECT_NEAR(negative[1].y, 100.0f, 1e-3f);
    EXPECT_NEAR(negative[51].x, 100.0f, 1e-3f);
    EXPECT_NEAR(negative[51].y, 50.0f, 1e-3f);
    EXPECT_EQ(negative.back(), juce::Point<float>(200.0f, 0.0f));
}

// The view's diagonal is 300 · √2 = 424.26 pixels, and half of it, 212.13, moves the value by one.
// Moving right and down raises the value.
TEST_F(SimpleCurveTest, DiagonalDragOfHalfTheDiagonalAddsOneInOneUndoStep)
{
    processor.setFromHost(Id::curve, -0.5f);
    auto curve = makeCurve({});
    testsupport::OnScreen screen(*curve);
    // 150 pixels both ways make 212.13 along the diagonal, so the value goes from -0.5 to 0.5.
    screen.drag({50.0f, 50.0f}, {200.0f, 200.0f});
    EXPECT_NEAR(processor.value(Id::curve), 0.5f, 1e-3f);
    // A purely horizontal drag counts only with its share along the diagonal: 180 · 0.7071 =
    // 127.28 pixels, or 0.6 of a unit, so 0.5 becomes -0.1.
    screen.drag({200.0f, 200.0f}, {20.0f, 200.0f});
    EXPECT_NEAR(processor.value(Id::curve), 0.5f - 0.7071f * 180.0f / 212.132f, 1e-3f);
    // Each press up to its release is one step, so the first undo takes back only the second drag.
    undo();
    EXPECT_NEAR(processor.value(Id::curve), 0.5f, 1e-3f);
    undo();
    EXPECT_NEAR(processor.value(Id::curve), -0.5f, 1e-3f);
}

TEST_F(SimpleCurveTest, DoubleClickRestoresTheDefault)
{
    // The value starts away from the default of 0, so that a double click without effect would be
    // noticed.
    processor.setFromHost(Id::curve, 0.8f);
    auto curve = makeCurve({});
    testsupport::OnScreen screen(*curve);
    // Two clicks within JUCE's double-click time.
    screen.click({100.0f, 100.0f});
    screen.click({100.0f, 100.0f});
    EXPECT_FLOAT_EQ(processor.value(Id::curve), 0.0f);
}

TEST_F(SimpleCurveTest, RightClickOffersTheCurveParameterAndMovesNothing)
{
    processor.setFromHost(Id::curve, 0.2f);
    auto curve = makeFullCurve();
    testsupport::OnScreen screen(*curve);
    // With the left button this drag of 141.42 pixels would add about 0.67. With the right one it
    // must leave 0.2 alone and still ask for the menu just once, however many moves follow the
    // press.
    screen.drag({100.0f, 100.0f}, {200.0f, 200.0f}, 4, juce::ModifierKeys::rightButtonModifier);
    EXPECT_FLOAT_EQ(processor.value(Id::curve), 0.2f);
    ASSERT_EQ(rightClicks.calls.size(), 1u);
    // The name is reported in capitals, although the title was given as "Shape".
    EXPECT_EQ(rightClicks.calls[0][0].name, "SHAPE");
    EXPECT_EQ(rightClicks.calls[0][0].parameter, processor.parameter(Id::curve));
}

TEST_F(SimpleCurveTest, ViewWithoutAreaIgnoresDrags)
{
    processor.setFromHost(Id::curve, 0.2f);
    auto curve = makeCurve({});
    // A view of 0 × 0 has a diagonal of length 0, and a drag cannot be expressed as a fraction of
    // that; the value has to stay finite and unchanged.
    curve->getView().setSize(0, 0);
    testsupport::OnScreen screen(*curve);
    screen.drag({0.0f, 0.0f}, {200.0f, 200.0f});
    EXPECT_FLOAT_EQ(processor.value(Id::curve), 0.2f);
}

// Of the four published values -2 lies outside the range and the second 0.3 repeats the first,
// which leaves two, in the order they were published.
TEST_F(SimpleCurveTest, PositionsOutsideTheRangeAreNotDrawnAndEqualOnesOnce)
{
    auto curve = makeFullCurve();
    publishPositions({-2.0f, 0.3f, 0.3f, 0.5f});
    curve->setFeedbackValuesCount(4);
    curve->update();
    EXPECT_EQ(curve->getView().shownPositions(), (std::vector<float>{0.3f, 0.5f}));
}

TEST_F(SimpleCurveTest, PositionsAreReadUpToSixteenAndUpToWhatTheKernelKeeps)
{
    std::vector<float> positions;
    // The sixteen values from 0 to 15/16 all differ and lie in the range. Otherwise the removal of
    // equal or outlying positions would lower the count and hide the limit being tested.
    for (int i = 0; i < 16; ++i)
        positions.push_back((float)i / 16.0f);
    publishPositions(positions);
    auto curve = makeFullCurve();
    curve->setFeedbackValuesCount(1000);
    curve->update();
    EXPECT_EQ(curve->getView().shownPositions().size(), 16u);

    // Four lamps' values read as positions: four at most, never past them.
    for (int i = 0; i < 4; ++i)
        processor.kernel.publish(Id::lamps, i, 0.1f * (float)(i + 1));
    auto fewer = makeCurve({processor.element(Id::lamps)});
    fewer->setFeedbackValuesCount(16);
    fewer->update();
    EXPECT_EQ(fewer->getView().shownPositions(), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
}

// The elements are linked in the order given; the two flags say what the container has to make of
// them.
struct FormCase : testsupport::NamedCase
{
    std::vector<Id> linked;
    bool positions;
    bool hasSwitch;
};

// TEST_P needs the parameter interface beside the fixture, and WithParamInterface adds it without
// bringing in a second ::testing::Test base.
class SimpleCurveForms : public SimpleCurveTest, public ::testing::WithParamInterface<FormCase>
{
};

TEST_P(SimpleCurveForms, FollowTheLinkedElements)
{
    std::vector<ParameterBase*> linked;
    // The cases hold ids rather than pointers, because they are created before a test runs and the
    // processor exists only inside the fixture.
    for (const auto id : GetParam().linked)
        linked.push_back(processor.element(id));
    publishPositions({0.25f, 0.75f});
    auto curve = makeCurve(linked);
    curve->setFeedbackValuesCount(2);
    curve->update();
    EXPECT_EQ(curve->getView().shownPositions().size(), GetParam().positions ? 2u : 0u);
    EXPECT_EQ(curve->getSwitch() != nullptr, GetParam().hasSwitch);
}

// An ordinary parameter such as mix gives no positions but does not stop the switch from being
// made, and a third linked element changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Linked, SimpleCurveForms,
    ::testing::Values(FormCase{{"None"}, {}, false, false}, FormCase{{"Positions"}, {Id::positions}, true, false},
                      FormCase{{"PositionsAndSwitch"}, {Id::positions, Id::curveMode}, true, true},
                      FormCase{{"ParameterAsPositions"}, {Id::mix, Id::curveMode}, false, true},
                      FormCase{{"MoreThanTwo"}, {Id::positions, Id::curveMode, Id::onOff}, true, true}),
    testsupport::caseName);

TEST_F(SimpleCurveTest, SwitchChangesTheRangeAndIsRedrawnAtTheNextTick)
{
    // Built directly instead of through makeCurve, because the paint counter has to be part of the
    // object's own type.
    PaintWatched<SimpleCurveContainer> curve(processor.parameter(Id::curve), "Shape", nullptr,
                                             processor.parameter(Id::curveMode));
    curve.attach(tree());
    curve.setSize(300, 300);
    testsupport::OnScreen screen(curve);
    curve.update();
    // Paints caused by attaching, sizing and the first tick are finished before counting, so that
    // a later difference can only come from the switch.
    settlePaints(curve);
    const int before = curve.paints;
    EXPECT_FALSE(curve.getView().usesNegativeCurve());

    processor.setFromHost(Id::curveMode, 1.0f);
    // The host's change alone must cause no paint; the repaint belongs to the following update.
    settlePaints(curve);
    EXPECT_EQ(curve.paints, before);
    curve.update();
    settlePaints(curve);
    EXPECT_TRUE(curve.getView().usesNegativeCurve());
    EXPECT_GT(curve.paints, before);
}

TEST_F(SimpleCurveTest, SwitchShowsTheRangeSetBeforeAndNoLongerAfterTheRangeIsFixed)
{
    // Set before the curve exists and checked without an update, so the range must already be
    // right once the curve is built.
    processor.setFromHost(Id::curveMode, 1.0f);
    auto curve = makeFullCurve();
    EXPECT_TRUE(curve->getView().usesNegativeCurve());
    curve->setUseNegativeCurve(false);
    // The parameter is at 1 already. Going through 0 makes the second call a real change, which a
    // curve with a fixed range then has to ignore.
    processor.setFromHost(Id::curveMode, 0.0f);
    processor.setFromHost(Id::curveMode, 1.0f);
    curve->update();
    EXPECT_FALSE(curve->getView().usesNegativeCurve());
}

TEST_F(SimpleCurveTest, SwitchIsAColumnOfAQuarterOfTheHeightPerButtonInTheLowerRightFifth)
{
    auto curve = makeFullCurve();
    ASSERT_EQ(curve->getSwitch()->buttonsCount(), 2);
    // A fifth of the width is 60, so the column starts at 240. Two buttons of 300 / 4 = 75 are 150
    // high and end at the bottom edge. The view keeps its full size beneath them.
    EXPECT_EQ(curve->getSwitch()->getBounds(), juce::Rectangle<int>(240, 150, 60, 150));
    EXPECT_EQ(curve->getView().getBounds(), juce::Rectangle<int>(0, 0, 300, 300));
}

TEST_F(SimpleCurveTest, CurveWithoutFeedbackTicksAndDrawsOneCurve)
{
    // Neither feedback nor switch is given, so both ticking and drawing have to cope with null for
    // each.
    auto curve = std::make_unique<SimpleCurveContainer>(processor.parameter(Id::mix), "Mix", nullptr, nullptr);
    curve->attach(tree());
    curve->setSize(120, 120);
    for (int tick = 0; tick < 3; ++tick)
        curve->update();
    EXPECT_TRUE(render(*curve).isValid());
}

TEST_F(SimpleCurveTest, Pictures)
{
    processor.setFromHost(Id::curve, 0.6f);
    processor.kernel.publish(Id::curve, 0, 0.6f);
    publishPositions({0.1f, 0.45f, 0.8f});
    auto curve = makeFullCurve();
    curve->setDisplayTitle(true);
    curve->setUseMargins(true, true);
    curve->setSize(220, 220);
    curve->setFeedbackValuesCount(3);
    curve->update();

    // Changed after the first curve's tick, so that the curve built next starts with the other
    // range.
    processor.setFromHost(Id::curveMode, 1.0f);
    auto negative = makeFullCurve();
    negative->setSize(220, 220);
    negative->setMainColor(Torval::yellow);
    negative->setFeedbackValuesCount(3);
    negative->update();
    auto grey = makeCurve({});
    grey->setSize(220, 220);
    grey->setIsGrey(true);
    grey->checkState();
    grey->update();
    snapshot("simple-curve", {curve.get(), negative.get(), grey.get()});
}

} // namespace
