// SPDX-License-Identifier: GPL-3.0-or-later
// The plain slider: layout, what the mouse does to it, undo steps and the modulation mark.
#include "PanelKit/UI/Controls/ParameterAccess.h"
#include "PanelKit/UI/Controls/Slider/SliderContainer.h"
#include "PanelKit/UI/Controls/ControlTestFixture.h"

#include <limits>

namespace
{

class SliderContainerTest : public ControlTest
{
protected:
    // A slider over `id`, 60 wide and 200 high, attached.
    std::unique_ptr<SliderContainer> makeSlider(unsigned long id, bool reverse = false)
    {
        auto slider = std::make_unique<SliderContainer>(processor.parameter(id), "Mix", reverse,
                                                        std::vector<std::string>{});
        slider->setDelegate(&rightClicks);
        slider->attach(tree());
        slider->setSize(60, 200);
        return slider;
    }

    RightClickRecorder rightClicks;
};

TEST_F(SliderContainerTest, SliderSitsUnderTheTitleInsideTheMarginsAndForceAdaptNarrowsIt)
{
    auto slider = makeSlider(Id::mix);
    EXPECT_EQ(slider->getSlider().getBounds(), juce::Rectangle<int>(2, 21, 56, 174));
    slider->setForceAdapt(true);
    EXPECT_EQ(slider->getSlider().getBounds(), juce::Rectangle<int>(8, 21, 43, 174));
}

TEST_F(SliderContainerTest, DraggingUpRaisesTheValueInOneUndoStep)
{
    auto slider = makeSlider(Id::mix);
    testsupport::OnScreen screen(*slider);
    screen.drag({30.0f, 180.0f}, {30.0f, 2.0f});
    EXPECT_FLOAT_EQ(processor.value(Id::mix), 1.0f);

    undo();
    EXPECT_FLOAT_EQ(processor.value(Id::mix), 0.0f);
}

TEST_F(SliderContainerTest, ReverseSliderHasItsMinimumAtTheTop)
{
    auto slider = makeSlider(Id::mix, true);
    testsupport::OnScreen screen(*slider);
    screen.drag({30.0f, 180.0f}, {30.0f, 2.0f});
    EXPECT_FLOAT_EQ(processor.value(Id::mix), 0.0f);
    screen.drag({30.0f, 40.0f}, {30.0f, 199.0f});
    EXPECT_FLOAT_EQ(processor.value(Id::mix), 1.0f);
}

TEST_F(SliderContainerTest, RightButtonNeverMovesTheSliderAndOpensTheValueEditorOnce)
{
    auto slider = makeSlider(Id::mix);
    testsupport::OnScreen screen(*slider);
    screen.click({30.0f, 60.0f});
    const float clicked = processor.value(Id::mix);
    screen.drag({30.0f, 180.0f}, {30.0f, 30.0f}, 8, juce::ModifierKeys::rightButtonModifier);
    EXPECT_FLOAT_EQ(processor.value(Id::mix), clicked);
    ASSERT_EQ(rightClicks.calls.size(), 1u);
    EXPECT_EQ(rightClicks.calls[0][0].name, "MIX");
}

// The attachment opens its undo step when the drag starts; an edit made just before by another
// control, which the tree has not recorded yet, stays in a step of its own.
TEST_F(SliderContainerTest, DragRightAfterAnotherEditUndoesOnlyTheDrag)
{
    auto slider = makeSlider(Id::mix);
    testsupport::OnScreen screen(*slider);
    ParameterAccess::beginUndoStep(tree());
    ParameterAccess::write(processor.host(Id::amount), 80.0f);
    screen.drag({30.0f, 180.0f}, {30.0f, 2.0f});

    undo();
    EXPECT_FLOAT_EQ(processor.value(Id::mix), 0.0f);
    EXPECT_FLOAT_EQ(processor.value(Id::amount), 80.0f);
}

TEST_F(SliderContainerTest, GreySliderStaysDraggable)
{
    auto slider = makeSlider(Id::mix);
    slider->setIsGrey(true);
    testsupport::OnScreen screen(*slider);
    screen.drag({30.0f, 180.0f}, {30.0f, 2.0f});
    EXPECT_FLOAT_EQ(processor.value(Id::mix), 1.0f);
}

TEST_F(SliderContainerTest, OnlyAParameterWithFeedbackIsPolledForItsModulationMark)
{
    EXPECT_TRUE(makeSlider(Id::level)->takesPartInUpdates());
    EXPECT_FALSE(makeSlider(Id::mix)->takesPartInUpdates());
}

// Null or foreign parameters come from failed casts in the builder.
TEST_F(SliderContainerTest, SliderWithoutParameterInTheTreeStaysUnboundAndInert)
{
    SliderContainer untitled("Nothing");
    untitled.attach(tree());
    untitled.update();
    EXPECT_FALSE(untitled.takesPartInUpdates());

    Parameter stranger(0, "NotInTheTree", ParameterTemplate(0.0f, 1.0f, ParameterUnit::Generic), 0.0f, 1);
    SliderContainer foreign(&stranger, "Stranger", false, {});
    foreign.attach(tree());
    foreign.setSize(60, 200);
    testsupport::OnScreen screen(foreign);
    screen.drag({30.0f, 180.0f}, {30.0f, 2.0f});
    foreign.update();
    EXPECT_FALSE(foreign.takesPartInUpdates());
}

// Normal with a modulation mark, grey, a reverse slider, and labels too short for the value.
TEST_F(SliderContainerTest, Pictures)
{
    ParameterAccess::write(processor.host(Id::level), 0.6f);
    processor.kernel.publish(Id::level, 0, 0.8f);
    processor.kernel.getFlagByte(Id::level)->store(true);
    auto normal = makeSlider(Id::level);
    normal->update();
    auto grey = makeSlider(Id::level);
    grey->setIsGrey(true);
    grey->checkState();
    auto reverse = makeSlider(Id::amount, true);
    SliderContainer labelled(processor.parameter(Id::steps), "Steps", false, {"one"});
    labelled.attach(tree());
    labelled.setSize(60, 200);
    processor.setFromHost(Id::steps, 3.0f);
    snapshot("slider", {normal.get(), grey.get(), reverse.get(), &labelled});

    // The label list has no entry for 3: the parameter's own text shows.
    auto& look = dynamic_cast<SliderLookAndFeel&>(labelled.getSlider().getLookAndFeel());
    EXPECT_EQ(look.textValue(labelled.getSlider()), "x3");
}

} // namespace
