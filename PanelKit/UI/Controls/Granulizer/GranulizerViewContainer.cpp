// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/Granulizer/GranulizerViewContainer.h"

#include "PanelKit/UI/Controls/ContainerLayout.h"
#include "SignalKit/Common/Parameters/ParameterUI.h"

// Stacks the grid and the grains as two children over one content area. JUCE draws later children
// on top, so adding the background first keeps it under the grains.
GranulizerViewContainer::GranulizerViewContainer(ParameterUI* element, std::string newTitle)
    : UIContainer(element, std::move(newTitle)), background(std::make_unique<GranulizerViewBackground>()),
      grainsComponent(std::make_unique<GrainsComponent>())
{
    addAndMakeVisible(*background);
    addAndMakeVisible(*grainsComponent);
}

void GranulizerViewContainer::resized()
{
    UIContainer::resized();
    // Both get the same rectangle, so the grid is projected for the size the grains component has.
    const auto area = contentArea(*this);
    background->setBounds(area);
    grainsComponent->setBounds(area);
}
