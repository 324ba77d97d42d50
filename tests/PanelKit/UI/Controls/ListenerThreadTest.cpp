// SPDX-License-Identifier: GPL-3.0-or-later
// Host automation reaches the controls' listeners on the audio thread: they store the value and
// touch nothing else, the heap included.
#include "PanelKit/UI/Controls/DropdownList/DropdownListContainer.h"
#include "PanelKit/UI/Controls/OnOff/OnOffContainer.h"
#include "PanelKit/UI/Controls/Radio/RadioContainer.h"
#include "PanelKit/UI/Controls/Slider/DoubleSliderContainer.h"
#include "PanelKit/UI/Controls/ControlTestFixture.h"
#include "support/AllocationCounter.h"

namespace
{

using ListenerThreadTest = ControlTest;

// Each control first gets its value through parameterChanged() under the allocation check. Only
// afterwards does update() carry the stored values to the views, where text may be built.
TEST_F(ListenerThreadTest, ListenersStoreHostChangesWithoutTouchingTheHeap)
{
    OnOffContainer button(processor.parameter(Id::onOff), "Quantize", {});
    RadioContainer radio(processor.parameter(Id::choice), "Speed", {"a", "b", "c"});
    DropdownListContainer list(processor.parameter(Id::steps), "Steps", {}, {});
    DoubleSliderContainer range(processor.parameter(Id::low), processor.parameter(Id::high), "Filter", {});
    // Attaching happens before the measured calls, so whatever it allocates is not counted against
    // the listeners.
    for (UIContainer* control : std::initializer_list<UIContainer*>{&button, &radio, &list, &range})
        control->attach(tree());
    // Building a juce::String from a literal allocates, so the identifiers exist before the
    // measured calls. A literal passed inside the macro would make the check fail for the test's
    // own sake.
    const juce::String quantize("Quantize"), choice("Choice"), steps("Steps"), high("SlowDownHighFrequency");

    EXPECT_NO_ALLOCATION(button.parameterChanged(quantize, 1.0f));
    EXPECT_NO_ALLOCATION(radio.parameterChanged(choice, 2.0f));
    EXPECT_NO_ALLOCATION(list.parameterChanged(steps, 3.0f));
    // The range slider listens to two parameters, and the identifier decides which bound takes the
    // 5000.
    EXPECT_NO_ALLOCATION(range.parameterChanged(high, 5000.0f));

    button.update();
    list.update();
    range.update();
    EXPECT_TRUE(button.getButton().getToggleState());
    EXPECT_EQ(list.getShownText(), "x3");
    EXPECT_EQ(range.getView().getHighText(), "5000 Hz");
}

} // namespace
