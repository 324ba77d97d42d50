// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/Meters/FeedbackDisplayView.h"
#include "PanelKit/UI/Controls/UIContainer.h"

#include <memory>
#include <string>

class ParameterUI;

// A display-only container: its view shows the feedback values the kernel publishes for a
// display element, and nothing is ever written back to the parameter tree. Its grey state only
// dims the title.
class FeedbackDisplayContainer : public UIContainer
{
public:
    FeedbackDisplayContainer(ParameterUI* element, std::string newTitle, std::unique_ptr<FeedbackDisplayView> view);

    void resized() override;
    // Takes the element's feedback values from the tree's kernel; without them the view stays idle.
    void attach(juce::AudioProcessorValueTreeState& tree) override;
    void setMainColor(juce::Colour colour) override;
    void update() override;

protected:
    std::unique_ptr<FeedbackDisplayView> displayView;
};
