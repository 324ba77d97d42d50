// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/KernelFeedback.h"
#include "PanelKit/UI/Controls/UIView.h"

// A view that shows an element's feedback values, polled on the editor's timer.
class FeedbackDisplayView : public UIView
{
public:
    virtual void update() = 0;

    void setFeedback(KernelFeedback newFeedback) { feedback = newFeedback; }
    void setColour(juce::Colour colour)
    {
        mainColor = colour;
        repaint();
    }

protected:
    KernelFeedback feedback;
};
