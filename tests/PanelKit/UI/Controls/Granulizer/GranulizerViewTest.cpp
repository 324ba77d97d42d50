// SPDX-License-Identifier: GPL-3.0-or-later
// The granular engine's picture: grains copied from the engine's records, drawn in perspective
// with their envelope, and nothing drawn for grains at or behind the viewer.
#include "PanelKit/UI/Controls/Granulizer/GranulizerViewContainer.h"
#include "PanelKit/UI/Controls/ControlTestFixture.h"

#include <cstring>

namespace
{

// Builds grain records and checks how they are copied, turned into strokes and drawn. Records
// reach the container as an array of float pointers, are copied by setGrains, and can then be read
// from its GrainsComponent. The stroke tests skip the container and call strokeOf for an area of
// 200 by 100, which returns no value for a grain that must not be drawn. Every record made here is
// 4000 long with a fade shape of 0.5, so tests vary only position, progress and colour.
GranulizerGrain grain(float position, float progress, int colour = 0)
{
    GranulizerGrain g;
    g.position = position;
    g.length = 4000.0f;
    g.horizontal = 1.0f;
    g.colour = colour;
    g.vertical = 0.5f;
    g.thickness = 1.0f;
    g.progress = progress;
    g.fadeShape = 0.5f;
    return g;
}

using GranulizerViewTest = ControlTest;

// JUCE does not paint what lies behind an opaque component, so the grains must not claim to be
// one.
TEST_F(GranulizerViewTest, IsAnimatedAndSeeThrough)
{
    GrainsComponent grains;
    EXPECT_FALSE(grains.isOpaque());
}

// Three entries with one null give two copies, in their old order. Each call replaces the whole
// list, so a count of zero or below empties it, and with -3 the null array must not be read.
TEST_F(GranulizerViewTest, CopiesTheRecordsSkippingNullEntries)
{
    auto first = grain(0.0f, 0.5f, 2);
    auto second = grain(500.0f, 0.2f, 1);
    // The reversed flag lives in the word's first byte; the others may hold anything.
    std::memset(&second.reversed, 0xff, 4);
    float* records[] = {(float*)&first, nullptr, (float*)&second};
    GranulizerViewContainer container(processor.display(Id::pulse), "Grains");
    container.setGrains(3, records);
    const auto& copied = container.getGrainsComponent().getGrains();
    ASSERT_EQ(copied.size(), 2u);
    EXPECT_EQ(copied[0].colour, 2);
    // All four bytes were set to 0xff, yet the copy holds exactly 1. The raw word must not be
    // taken over as the flag.
    EXPECT_EQ(copied[1].reversed, 1);
    container.setGrains(0, records);
    EXPECT_TRUE(container.getGrainsComponent().getGrains().empty());
    container.setGrains(-3, nullptr);
    EXPECT_TRUE(container.getGrainsComponent().getGrains().empty());
}

// Alpha falls with distance, reaching 0 by position 100000. At 300000 it must stay at 0 instead of
// running below it. Colour 4 gives no stroke.
TEST_F(GranulizerViewTest, NearGrainsAreOpaqueAndFarOnesFadeOut)
{
    GrainsComponent grains;
    EXPECT_FLOAT_EQ(grains.strokeOf(grain(0.0f, 0.5f), 200, 100)->colour.getFloatAlpha(), 1.0f);
    EXPECT_EQ(grains.strokeOf(grain(100000.0f, 0.5f), 200, 100)->colour.getAlpha(), 0);
    EXPECT_EQ(grains.strokeOf(grain(300000.0f, 0.5f), 200, 100)->colour.getAlpha(), 0) << "alpha kept in 0..1";
    EXPECT_EQ(grains.strokeOf(grain(0.0f, 0.5f, 2), 200, 100)->colour.withAlpha(1.0f), Torval::yellow);
    EXPECT_FALSE(grains.strokeOf(grain(0.0f, 0.5f, 4), 200, 100).has_value());
}

// Width follows progress through the grain: nothing at its start, and six line widths half way
// through at thickness 1.
TEST_F(GranulizerViewTest, TheStrokeSwellsWithTheEnvelope)
{
    GrainsComponent grains;
    EXPECT_FLOAT_EQ(grains.strokeOf(grain(0.0f, 0.0f), 200, 100)->width, 0.0f);
    EXPECT_FLOAT_EQ(grains.strokeOf(grain(0.0f, 0.5f), 200, 100)->width, 6.0f * CommonLookAndFeel::getLineWidth());
}

// The viewer stands at position -1000. A reversed grain starting at 0 runs towards the viewer, and
// at full progress its length of 4000 takes it to -4000, well past that point.
TEST_F(GranulizerViewTest, GrainsAtOrBehindTheViewerAreSkipped)
{
    GrainsComponent grains;
    EXPECT_FALSE(grains.strokeOf(grain(-1000.0f, 0.5f), 200, 100).has_value()) << "starts at depth 0";
    auto reversed = grain(0.0f, 1.0f);
    reversed.reversed = 1;
    EXPECT_FALSE(grains.strokeOf(reversed, 200, 100).has_value()) << "ends behind the viewer";
    // The third coordinate is the depth that perspective divides by, so 0 returns the fixed point
    // (-1, -1) instead.
    const float atZero[] = {1.0f, 1.0f, 0.0f};
    EXPECT_EQ(GrainsComponent::spaceToScreen(200, 100, atZero), juce::Point<float>(-1.0f, -1.0f));
}

TEST_F(GranulizerViewTest, PictureOfGrainsOverTheFloor)
{
    GranulizerViewContainer container(processor.display(Id::pulse), "Grains");
    container.setSize(320, 200);
    std::vector<GranulizerGrain> records;
    for (int i = 0; i < 12; ++i)
    {
        auto g = grain((float)(i * 3000), 0.3f + 0.05f * (float)i, i % 4);
        g.horizontal = (float)(i - 6) * 4.0f;
        g.vertical = 0.2f + 0.05f * (float)i;
        g.thickness = 0.6f;
        records.push_back(g);
    }
    // The pointers are collected only after the records are complete, because push_back may move
    // the vector's contents and leave earlier pointers dangling.
    std::vector<float*> pointers;
    for (auto& r : records)
        pointers.push_back((float*)&r);
    container.setGrains((int)pointers.size(), pointers.data());
    snapshot("granulizer", {&container});
}

} // namespace
