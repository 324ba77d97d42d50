// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/XY/TimeStopXYControlView.h"
#include "PanelKit/UI/Controls/XY/XYControlContainer.h"

// The time-stop's trigger pad over its curve (x), duration (y) and trigger parameters. The
// effect's editor feeds it the playback speed and the holding state on every tick. A right-click
// offers the curve and the duration only.
class TimeStopXYControlContainer : public XYControlContainer<TimeStopXYControlView>
{
public:
    TimeStopXYControlContainer(Parameter* x, Parameter* y, Parameter* trigger, std::string newTitle);

    // The pad presses only once the trigger is in the tree as well.
    void attach(juce::AudioProcessorValueTreeState& tree) override;

    void setSpeed(float speed) { view->setSpeed(speed); }
    void setIsTriggerHolding(bool holding) { view->setIsTriggerHolding(holding); }

private:
    Parameter* const triggerParameter;
    ParameterBinding triggerBinding{*this};
};
