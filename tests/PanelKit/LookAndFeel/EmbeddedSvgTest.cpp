// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/LookAndFeel/EmbeddedSvg.h"

#include "PanelKit/Binaries/FontData.h"

#include <gtest/gtest.h>

namespace
{

TEST(EmbeddedSvg, EmbeddedDocumentsGiveDrawings)
{
    const auto help = EmbeddedSvg::parse(FontData::HELP_svg);
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(juce::Rectangle<float>(0.0f, 0.0f, 24.0f, 24.0f).contains(help->getDrawableBounds()));
    EXPECT_NE(EmbeddedSvg::parse(FontData::TORVAL_svg), nullptr);
}

// A broken logo must show nothing, not crash the editor that draws it.
TEST(EmbeddedSvg, WhatIsNotAnSvgDocumentGivesNull)
{
    for (const char* text : {static_cast<const char*>(nullptr), "", "not xml at all", "<html><body/></html>"})
        EXPECT_EQ(EmbeddedSvg::parse(text), nullptr) << (text == nullptr ? "null" : text);
}

} // namespace
