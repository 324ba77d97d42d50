// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/Oscilloscopes/MultiOscilloscopeContainer.h"

#include "PanelKit/UI/Controls/ContainerLayout.h"
#include "PanelKit/UI/Controls/ParameterAccess.h"
#include "SignalKit/Common/Parameters/ParameterUI.h"

// Wraps the animated curves in a container and passes delay time changes to them. setDelayTime
// stores a differing value and raises a flag; the next update lowers it and repaints, so several
// changes between two updates share one repaint request.
MultiOscilloscopeContainer::MultiOscilloscopeContainer(ParameterUI* element, std::string newTitle)
    : UIContainer(element, std::move(newTitle)), curves(std::make_unique<MultiCurvesComponent>())
{
    addAndMakeVisible(*curves);
    updateFlag = true;
}

void MultiOscilloscopeContainer::setDelayTime(float time)
{
    // A NaN on either side counts as a difference.
    if (!ParameterAccess::differs(time, curves->getDelayTime()))
        return;
    curves->setDelayTime(time);
    repaintPending = true;
}

void MultiOscilloscopeContainer::update()
{
    if (!repaintPending)
        return;
    repaint();
    repaintPending = false;
}

void MultiOscilloscopeContainer::resized()
{
    // No title row: the curves take its place too.
    curves->setBounds(marginArea(*this));
}
