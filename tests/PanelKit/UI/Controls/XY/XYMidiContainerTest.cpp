// SPDX-License-Identifier: GPL-3.0-or-later
// The free pad: always its crosshair, resting at the centre, the "HOLD" switch in its corner, and
// a hold state that is taken as it is when the editor opens and applied on the editor's tick.
#include "PanelKit/UI/Controls/CatalogueTestParameters.h"
#include "PanelKit/UI/Controls/XY/XYMidiContainer.h"
#include "support/AllocationCounter.h"

namespace
{

// Drives the pad through synthetic mouse gestures and direct listener calls, then reads the
// results from the parameter values. Each test builds a pad with makePad, sets any host value it
// needs before attaching, and attaches the pad to the parameter tree. Gestures go through an
// on-screen wrapper. A hold change that arrives through the listener reaches X and Y only when
// update() runs. The recorder that receives right clicks belongs to the fixture, so it outlives
// the pads made in the tests.
class XYMidiTest : public CatalogueTest
{
protected:
    // 200 × 100 pad: no title, no margins.
    std::unique_ptr<XYMidiContainer> makePad(bool withHold)
    {
        // Only the constructor that takes a third parameter creates the hold switch; with two,
        // getHoldSwitch() stays null.
        auto pad = withHold ? std::make_unique<XYMidiContainer>(p(CId::padX), p(CId::padY), p(CId::padHold), "Pad")
                            : std::make_unique<XYMidiContainer>(p(CId::padX), p(CId::padY), "Pad");
        pad->setDelegate(&rightClicks);
        pad->setDisplayTitle(false);
        // With title and margins off the pad fills the whole component, so 1 pixel is 1/200 in X
        // and 1/100 in Y.
        pad->setUseMargins(false, false);
        pad->setSize(200, 100);
        return pad;
    }

    RightClickRecorder rightClicks;
};

TEST_F(XYMidiTest, WithoutHoldParameterThePadStaysWhereReleased)
{
    auto pad = makePad(false);
    pad->attach(tree());
    EXPECT_EQ(pad->getHoldSwitch(), nullptr);
    testsupport::OnScreen screen(*pad);
    screen.drag({50.0f, 25.0f}, {150.0f, 75.0f});
    // Y counts upwards while pixels count downwards: x = 150 / 200 = 0.75, y = 1 - 75 / 100 =
    // 0.25.
    EXPECT_FLOAT_EQ(processor.value(CId::padX), 0.75f);
    EXPECT_FLOAT_EQ(processor.value(CId::padY), 0.25f);
}

TEST_F(XYMidiTest, HoldSwitchSitsInTheLowerRightCorner)
{
    auto pad = makePad(true);
    ASSERT_NE(pad->getHoldSwitch(), nullptr);
    // The switch touches both edges of the pad: 180 + 20 = 200 and 85 + 15 = 100.
    EXPECT_EQ(pad->getHoldSwitch()->getBounds(), juce::Rectangle<int>(180, 85, 20, 15));
    EXPECT_EQ(pad->getHoldSwitch()->getOnText(), "HOLD");
}

TEST_F(XYMidiTest, AttachWithHoldOffWritesNothing)
{
    // Hold is on unless a test turns it off, and this must happen before attach, which takes over
    // the state it finds.
    processor.setFromHost(CId::padHold, 0.0f);
    auto pad = makePad(true);
    // The counters exist before attach, so a write made while attaching would be counted too.
    HostNotifications x(*processor.host(CId::padX));
    HostNotifications y(*processor.host(CId::padY));
    pad->attach(tree());
    pad->update();
    EXPECT_EQ(x.count + y.count, 0);
    EXPECT_FALSE(pad->getView().holds());
    EXPECT_FLOAT_EQ(processor.value(CId::padX), 0.2f);
}

TEST_F(XYMidiTest, ReleaseWithHoldOffWritesTheMiddleOfEachRange)
{
    processor.setFromHost(CId::padHold, 0.0f);
    auto pad = makePad(true);
    pad->attach(tree());
    testsupport::OnScreen screen(*pad);
    screen.press({20.0f, 20.0f});
    screen.dragTo({40.0f, 30.0f});
    // While the button is down the pad follows the mouse even without hold: 40 / 200 = 0.2 and 1 -
    // 30 / 100 = 0.7.
    EXPECT_FLOAT_EQ(processor.value(CId::padX), 0.2f);
    EXPECT_FLOAT_EQ(processor.value(CId::padY), 0.7f);
    screen.release({40.0f, 30.0f});
    EXPECT_FLOAT_EQ(processor.value(CId::padX), 0.5f);
    EXPECT_FLOAT_EQ(processor.value(CId::padY), 0.5f);
}

TEST_F(XYMidiTest, TurningHoldOffFromTheHostCentresThePadAtTheNextTickNotInTheListener)
{
    auto pad = makePad(true);
    pad->attach(tree());
    EXPECT_TRUE(pad->getView().holds());
    // Built outside the measured call, because creating the string may itself allocate.
    const juce::String holdId("PadHold");
    EXPECT_NO_ALLOCATION(pad->parameterChanged(holdId, 0.0f));
    // The listener has run but X keeps its starting value; the centring waits for update().
    EXPECT_FLOAT_EQ(processor.value(CId::padX), 0.2f);
    pad->update();
    EXPECT_FALSE(pad->getView().holds());
    EXPECT_FLOAT_EQ(processor.value(CId::padX), 0.5f);
    EXPECT_FLOAT_EQ(processor.value(CId::padY), 0.5f);
}

TEST_F(XYMidiTest, RightClickOnTheSwitchNamesOnlyXAndY)
{
    auto pad = makePad(true);
    pad->attach(tree());
    testsupport::OnScreen screen(*pad);
    // The point lies inside the switch, which covers x 180 to 200 and y 85 to 100.
    screen.click({190.0f, 92.0f}, juce::ModifierKeys::rightButtonModifier);
    ASSERT_EQ(rightClicks.calls.size(), 1u);
    ASSERT_EQ(rightClicks.calls[0].size(), 2u);
    EXPECT_EQ(rightClicks.calls[0][0].name, "PAD X");
    EXPECT_EQ(rightClicks.calls[0][1].name, "PAD Y");
}

TEST_F(XYMidiTest, Pictures)
{
    auto idle = makePad(true);
    idle->attach(tree());
    idle->update();
    auto grey = makePad(false);
    grey->attach(tree());
    grey->setIsGrey(true);
    grey->update();
    snapshot("xy-midi", {idle.get(), grey.get()});
}

} // namespace
