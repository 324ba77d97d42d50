// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/Icons/DicePath.h"
#include "PanelKit/UI/Controls/Icons/PresetPackPath.h"
#include "PanelKit/UI/Controls/Icons/StarPath.h"
#include "PanelKit/UI/Controls/Icons/UndoPath.h"
#include "PanelKit/UI/Controls/Icons/WebUrlPath.h"

#include "support/NamedCase.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

// Checks the outlines that the icons return for a given box, without drawing them. One
// parameterized test holds every listed icon to the same rule, that its path stays within the box,
// for a square and a wide box. Two further tests pin down how the star and the undo arrow use a
// box that is wider than high, since they place themselves differently there.
struct Icon : testsupport::NamedCase
{
    // GoogleTest copies parameters, and the shapes are used through their base class. A shared
    // pointer lets the copies refer to one object without slicing it.
    std::shared_ptr<IconPath> shape;
};

class EachIconPath : public ::testing::TestWithParam<Icon>
{
};

// x and y are ignored: the shape lies in the box of the component that draws it.
TEST_P(EachIconPath, LiesInsideItsBoxWhateverTheOrigin)
{
    for (auto [w, h] : {std::pair{24.0f, 24.0f}, std::pair{60.0f, 20.0f}})
    {
        const auto path = GetParam().shape->path(5.0f, 7.0f, w, h);
        // An empty path has empty bounds at the origin, which would pass the containment check
        // below.
        ASSERT_FALSE(path.isEmpty());
        const auto bounds = path.getBounds();
        EXPECT_TRUE(juce::Rectangle<float>(0.0f, 0.0f, w, h).contains(bounds)) << w << "x" << h << " "
                                                                               << bounds.toString();
        EXPECT_EQ(path.getBounds(), GetParam().shape->path(0.0f, 0.0f, w, h).getBounds());
    }
}

INSTANTIATE_TEST_SUITE_P(IconPath, EachIconPath,
                         ::testing::Values(Icon{{"Undo"}, std::make_shared<UndoPath>()},
                                           Icon{{"Dice"}, std::make_shared<DicePath>()},
                                           Icon{{"WebUrl"}, std::make_shared<WebUrlPath>()},
                                           Icon{{"Star"}, std::make_shared<StarPath>()},
                                           Icon{{"PresetPack"}, std::make_shared<PresetPackPath>()}),
                         testsupport::caseName);

// In a box of 60 by 20 the star uses only the left 20 by 20, so its centre is near x 10 and not x
// 30. Its top is then at 10 - 7 = 3.
TEST(StarPath, InAWideBoxStaysInTheLeftSquare)
{
    const auto bounds = StarPath().path(5.0f, 7.0f, 60.0f, 20.0f).getBounds();
    EXPECT_LE(bounds.getRight(), 20.0f);
    EXPECT_NEAR(bounds.getCentreX(), 10.0f, 0.5f);
    // The top point lies on the outer radius 7 above the centre.
    EXPECT_NEAR(bounds.getY(), 3.0f, 1e-3f);
}

// The arrow keeps its size in the wide box and moves right by half the spare width, (60 - 20) / 2
// = 20.
TEST(UndoPath, InAWideBoxStaysCentredAtItsProportions)
{
    const auto square = UndoPath().path(0.0f, 0.0f, 20.0f, 20.0f).getBounds();
    const auto wide = UndoPath().path(0.0f, 0.0f, 60.0f, 20.0f).getBounds();
    EXPECT_NEAR(wide.getWidth(), square.getWidth(), 1e-3f);
    EXPECT_NEAR(wide.getHeight(), square.getHeight(), 1e-3f);
    EXPECT_NEAR(wide.getX() - square.getX(), 20.0f, 1e-3f);
    // The arrow's tip is the leftmost point, at the top of the bow.
    EXPECT_NEAR(square.getX(), 10.0f - 4.0f, 1e-3f);
}

} // namespace
