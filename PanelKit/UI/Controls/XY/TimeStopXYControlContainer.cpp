// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/XY/TimeStopXYControlContainer.h"

// Adds a trigger to the two-axis pad; x and y are bound before the trigger is.
TimeStopXYControlContainer::TimeStopXYControlContainer(Parameter* x, Parameter* y, Parameter* trigger,
                                                       std::string newTitle)
    : XYControlContainer(x, y, std::move(newTitle)), triggerParameter(trigger)
{
}

void TimeStopXYControlContainer::attach(juce::AudioProcessorValueTreeState& tree)
{
    XYControlContainer::attach(tree);
    // If x or y failed to bind, the trigger stays unbound too, so the view ignores presses.
    if (view->isAttached() && triggerBinding.bind(tree, triggerParameter))
        view->attachTrigger(triggerBinding.getHostParameter());
}
