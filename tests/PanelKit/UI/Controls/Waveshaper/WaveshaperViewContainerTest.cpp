// SPDX-License-Identifier: GPL-3.0-or-later
// The waveshaper display: the twelve transfer curves sampled over -1.6..1.6, undefined points left
// out, and the two-parameter drag that exists only with both linked parameters.
#include "PanelKit/UI/Controls/Waveshaper/WaveshaperViewContainer.h"
#include "PanelKit/UI/Controls/ControlTestFixture.h"
#include "PanelKit/UI/Controls/ViewTestSupport.h"
#include "support/NamedCase.h"

#include <cmath>
#include <limits>

namespace
{

using Id = ControlTestParameterList::Id;
using Algorithm = WaveshaperWindow::Algorithm;

// The curve of one type in a 320 × 320 window: 100 pixels per unit, the centre at 160.
std::vector<juce::Point<float>> curveOf(Algorithm algorithm, float drive = 1.0f, float depth = 0.0f,
                                        float rate = 0.0f)
{
    // Built without linked parameters, since the curve depends only on the type and the values set
    // here. Note the order: setValues takes depth, rate and drive after its first argument,
    // whereas this helper takes drive first.
    WaveshaperWindow window(nullptr, nullptr);
    window.setAlgorithm(algorithm);
    window.setValues(0.0f, depth, rate, drive);
    return pointsOf(window.curvePath(320.0f, 320.0f));
}

TEST(WaveshaperCurve, HardClipFollowsTheInputBetweenMinusOneAndOneAndIsFlatOutside)
{
    const auto points = curveOf(Algorithm::hardClip);
    // The first and last point close the curve at the window's edges, and the 201 between them are
    // the samples.
    ASSERT_EQ(points.size(), 203u);
    EXPECT_EQ(points.front(), juce::Point<float>(0.0f, 260.0f));
    EXPECT_EQ(points.back(), juce::Point<float>(320.0f, 60.0f));
    // Position 59.2 is the input (59.2 - 160) / 100 = -1.008, just outside -1, and 260.8 is its
    // mirror image, so both belong to the flat parts at 260 and 60. In between, an input u lies at
    // x = 160 + 100u and y = 160 - 100u, which add up to 320: x 100 is the input -0.6 and gives y
    // 220. The added 1e-3 keeps rounding from moving a sample into the wrong branch.
    for (size_t i = 1; i + 1 < points.size(); ++i)
    {
        const auto& p = points[i];
        if (p.x <= 59.2f + 1e-3f)
            EXPECT_FLOAT_EQ(p.y, 260.0f) << p.toString();
        else if (p.x >= 260.8f - 1e-3f)
            EXPECT_FLOAT_EQ(p.y, 60.0f) << p.toString();
        else
            EXPECT_NEAR(p.y, 320.0f - p.x, 1e-3f) << p.toString();
    }
}

// Levels are in curve units with up as positive. A level of 1 is expected at y = 160 - 100 = 60
// and a level of -1 at 260.
struct FlankCase : testsupport::NamedCase
{
    Algorithm algorithm;
    float left;
    float right;
};

class WaveshaperFlanks : public ::testing::TestWithParam<FlankCase>
{
};

// The outermost samples lie at -1.6 and 1.6: on the flanks of each type.
TEST_P(WaveshaperFlanks, HoldTheirLevelOutsideMinusOneToOne)
{
    const auto points = curveOf(GetParam().algorithm);
    // Index 1 and the last but one are the outermost samples; the points at either end of the list
    // are the ones added at the window's edges.
    EXPECT_NEAR(points[1].y, 160.0f - 100.0f * GetParam().left, 1e-3f);
    EXPECT_NEAR(points[points.size() - 2].y, 160.0f - 100.0f * GetParam().right, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Types, WaveshaperFlanks,
                         ::testing::Values(FlankCase{{"SoftClip"}, Algorithm::softClip, -1.0f, 1.0f},
                                           FlankCase{{"Order2"}, Algorithm::polynomialOrder2, 1.0f, 1.0f},
                                           FlankCase{{"Order3"}, Algorithm::polynomialOrder3, -1.0f, 1.0f},
                                           FlankCase{{"Order4"}, Algorithm::polynomialOrder4, 1.0f, 1.0f},
                                           FlankCase{{"Order5"}, Algorithm::polynomialOrder5, -1.0f, 1.0f}),
                         testsupport::caseName);

TEST(WaveshaperCurve, RippleVanishesAtDepthZeroAndNeverTouchesThePowerCurve)
{
    // The rate stays at 0.7 here, so it is the depth of 0 alone that removes the ripple. The
    // points are compared exactly, which means that the ripple term must add nothing, not merely
    // little.
    EXPECT_EQ(curveOf(Algorithm::softClip, 1.0f, 0.0f, 0.7f), curveOf(Algorithm::softClip));
    EXPECT_NE(curveOf(Algorithm::softClip, 1.0f, 0.5f, 0.7f), curveOf(Algorithm::softClip));
    // Both sides use the drive 0.5, leaving depth and rate as the only difference. The asym1 type
    // ignores them too.
    EXPECT_EQ(curveOf(Algorithm::power, 0.5f, 0.5f, 0.7f), curveOf(Algorithm::power, 0.5f));
    EXPECT_EQ(curveOf(Algorithm::asym1, 0.5f, 0.5f, 0.7f), curveOf(Algorithm::asym1, 0.5f));
}

TEST(WaveshaperCurve, TypeOutsideTheTwelveDrawsNoCurve)
{
    WaveshaperWindow window(nullptr, nullptr);
    // The types run from 0 to 11, so 12 is the first value outside. It must give an empty path and
    // not the curve of some other type.
    window.setAlgorithm(static_cast<Algorithm>(12));
    EXPECT_TRUE(window.curvePath(320.0f, 320.0f).isEmpty());
}

struct DriveCase : testsupport::NamedCase
{
    float drive;
};

class WaveshaperDrives : public ::testing::TestWithParam<DriveCase>
{
};

// -0.05 makes tanh(0)/tanh(0), -0.25 makes atan(k) 0, 2 raises 0 to a negative power.
TEST_P(WaveshaperDrives, LeaveOutUndefinedPointsOfEveryType)
{
    // Every drive runs through all the types, not just the one it was chosen for. The depth is
    // 0.3, so the ripple takes part as well.
    for (int type = 0; type < 12; ++type)
    {
        WaveshaperWindow window(nullptr, nullptr);
        window.setAlgorithm(static_cast<Algorithm>(type));
        window.setValues(0.0f, 0.3f, 0.2f, GetParam().drive);
        const auto path = window.curvePath(320.0f, 320.0f);
        // The bounds take in the whole path, whereas the loop below names the single point that is
        // wrong. A path with no points passes both checks, as it may when the drive is not a
        // number.
        const auto bounds = path.getBounds();
        EXPECT_TRUE(std::isfinite(bounds.getX()) && std::isfinite(bounds.getRight()) &&
                    std::isfinite(bounds.getY()) && std::isfinite(bounds.getBottom()))
            << type;
        for (const auto& point : pointsOf(path))
            ASSERT_TRUE(std::isfinite(point.x) && std::isfinite(point.y)) << type;
    }
}

INSTANTIATE_TEST_SUITE_P(Drives, WaveshaperDrives,
                         ::testing::Values(DriveCase{{"TanhOfZero"}, -0.05f}, DriveCase{{"AtanOfZero"}, -0.25f},
                                           DriveCase{{"NegativePower"}, 2.0f},
                                           DriveCase{{"NotANumber"}, std::numeric_limits<float>::quiet_NaN()}),
                         testsupport::caseName);

class WaveshaperTest : public ControlTest
{
protected:
    // Builds the view on the level parameter, with the linked ones in the order given. When create
    // refuses the list, the null is returned before anything is called on it. Margins are off and
    // the size is 320, so the window keeps the scale of 100 pixels per unit used above.
    std::unique_ptr<WaveshaperViewContainer> makeView(std::vector<Id> linked)
    {
        std::vector<ParameterBase*> elements;
        for (const auto id : linked)
            elements.push_back(processor.element(id));
        auto view = WaveshaperViewContainer::create(processor.element(Id::level), elements, "Shaper");
        if (view == nullptr)
            return view;
        view->setDelegate(&rightClicks);
        view->attach(tree());
        view->setUseMargins(false, false);
        view->setSize(320, 320);
        return view;
    }

    RightClickRecorder rightClicks;
};

TEST_F(WaveshaperTest, OneLinkedParameterBuildsNoView)
{
    // The linked parameters come as a pair or not at all: none gives a plain display, two a view
    // that can be dragged, and a single one is refused.
    EXPECT_EQ(makeView({Id::tableShape}), nullptr);
    EXPECT_NE(makeView({}), nullptr);
    EXPECT_NE(makeView({Id::tableShape, Id::mix}), nullptr);
}

TEST_F(WaveshaperTest, DragChangesBothLinkedParametersInOneUndoStep)
{
    auto view = makeView({Id::tableShape, Id::mix});
    testsupport::OnScreen screen(*view);
    // The pointer goes 100 pixels right and 50 up in one gesture. Both values start at 0, and the
    // single undo below must bring both back, so the two changes have to share one step.
    screen.drag({100.0f, 200.0f}, {200.0f, 150.0f});
    EXPECT_NEAR(processor.value(Id::tableShape), 50.0f, 1e-3f);
    EXPECT_NEAR(processor.value(Id::mix), 0.5f, 1e-4f);
    undo();
    EXPECT_FLOAT_EQ(processor.value(Id::tableShape), 0.0f);
    EXPECT_FLOAT_EQ(processor.value(Id::mix), 0.0f);
}

TEST_F(WaveshaperTest, WithoutLinkedParametersOrAreaADragChangesNothing)
{
    auto display = makeView({});
    auto empty = makeView({Id::tableShape, Id::mix});
    // Only the inner window loses its area. The container is still 320 wide and high, so the drag
    // does land on it, and a distance divided by the window's size would be divided by 0.
    empty->getWindow().setSize(0, 0);
    for (auto* view : {display.get(), empty.get()})
    {
        testsupport::OnScreen screen(*view);
        screen.drag({100.0f, 200.0f}, {200.0f, 150.0f});
    }
    EXPECT_FLOAT_EQ(processor.value(Id::tableShape), 0.0f);
    EXPECT_FLOAT_EQ(processor.value(Id::mix), 0.0f);
    EXPECT_FLOAT_EQ(processor.value(Id::level), 0.5f);
}

TEST_F(WaveshaperTest, RightClickOffersTheViewsParameter)
{
    auto view = makeView({Id::tableShape, Id::mix});
    testsupport::OnScreen screen(*view);
    screen.click({100.0f, 100.0f}, juce::ModifierKeys::rightButtonModifier);
    ASSERT_EQ(rightClicks.calls.size(), 1u);
    EXPECT_EQ(rightClicks.calls[0][0].parameter, processor.parameter(Id::level));
    // The right press must not start a drag, so the linked value stays where it was.
    EXPECT_FLOAT_EQ(processor.value(Id::tableShape), 0.0f);
}

TEST_F(WaveshaperTest, WindowCoversTheContainerInsideItsMarginsTitleRowIncluded)
{
    auto view = makeView({});
    view->setUseMargins(true, true);
    view->setSize(400, 300);
    // The window reaches from y 3 to 296 of 300, so only the margins are taken off and no height
    // is kept back for a title.
    EXPECT_EQ(view->getWindow().getBounds(), juce::Rectangle<int>(1, 3, 396, 293));
}

TEST_F(WaveshaperTest, Pictures)
{
    std::vector<std::unique_ptr<WaveshaperViewContainer>> views;
    const std::pair<Algorithm, float> shapes[] = {{Algorithm::hardClip, 1.0f},
                                                  {Algorithm::hyperbolicTangent, 0.2f},
                                                  {Algorithm::polynomialOrder3, 1.0f},
                                                  {Algorithm::power, 0.6f},
                                                  {Algorithm::asym1, 0.5f}};
    for (const auto& [algorithm, drive] : shapes)
    {
        auto view = makeView({Id::tableShape, Id::mix});
        view->setUseMargins(true, true);
        view->setSize(160, 160);
        view->setAlgorithm(algorithm);
        // Only the hard clip gets a depth above 0, so its picture shows the ripple and the others
        // show their bare curves.
        view->setValues(0.25f, algorithm == Algorithm::hardClip ? 0.4f : 0.0f, 0.5f, drive);
        views.push_back(std::move(view));
    }
    // The last view, asym1, is greyed so that the same picture also shows the disabled look.
    // Moving the pointers into the vector left the views at their addresses, so the raw pointers
    // handed on below are valid.
    views.back()->setIsGrey(true);
    snapshot("waveshaper", {views[0].get(), views[1].get(), views[2].get(), views[3].get(), views[4].get()});
}

} // namespace
