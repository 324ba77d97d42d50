// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditorTestDesign.h"

#include "PanelKit/Binaries/FontData.h"
#include "PanelKit/UI/PluginHeader.h"
#include "support/GuiTestSupport.h"
#include "support/NamedCase.h"

namespace
{

struct SizeCase : testsupport::NamedCase
{
    int width;
    int height;
};

class EditorScreenshotTest : public EditorTest, public ::testing::WithParamInterface<SizeCase>
{
protected:
    juce::Image shoot(const juce::String& what)
    {
        const auto name = "editor/" + what + "-" + juce::String(GetParam().width) + "x" + juce::String(GetParam().height);
        return testsupport::saveScreenshot(*editor, name);
    }
};

// The small design with the help button and the update notice shown, then with the about box and
// an alert over it, and its second page with a section greyed.
TEST_P(EditorScreenshotTest, PagesAboutAndAlert)
{
    auto* logoDesign = new EditorTestDesign();
    logoDesign->appLogo = juce::parseXML(juce::String::fromUTF8(FontData::TORVAL_svg));
    open(logoDesign).setSize(GetParam().width, GetParam().height);
    shoot("opened");
    auto& header = editor->getHeader();
    header.setHelpAddress("https://help.example/drift");
    header.setLatestVersion("1.4.0");
    header.updateUI();
    ASSERT_TRUE(header.getHelpButton().isVisible());
    ASSERT_TRUE(header.getUpdateNotice().isVisible());

    const auto page = shoot("main");
    ASSERT_EQ(page.getWidth(), GetParam().width);
    ASSERT_EQ(page.getHeight(), GetParam().height);
    // The header's background is the editor's, the update notice is red.
    EXPECT_EQ(page.getPixelAt(GetParam().width / 2, 1), Torval::background);

    header.getOverlaysManager().show(OverlaysManager::About);
    shoot("about");

    header.getOverlaysManager().displayAlert("This preset could not be loaded.");
    shoot("alert");

    header.getOverlaysManager().hideAll();
    processor.setFromHost(TestId::power, 0.0f);
    processor.setFromHost(TestId::choice, 1.0f);
    tick();
    shoot("main-power-off");
    editor->onPageSelected(1);
    shoot("other");
}

INSTANTIATE_TEST_SUITE_P(Sizes, EditorScreenshotTest,
                         ::testing::Values(SizeCase{{"First"}, 1000, 330}, SizeCase{{"Smallest"}, 800, 264},
                                           SizeCase{{"Largest"}, 1500, 495}),
                         testsupport::caseName);

} // namespace
