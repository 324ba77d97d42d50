// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/Filter/DoubleFilterContainer.h"

#include "PanelKit/UI/Controls/ContainerLayout.h"
#include "SignalKit/Common/Parameters/Parameter.h"

// Puts a DoubleFilterView under a title and passes colour, grey state, size and host changes on to
// it. attach() gives the view the tree first, then keeps one listener per parameter that could be
// bound. Their calls reach the view through parameterChanged(), and what they changed is drawn
// after update().
DoubleFilterContainer::DoubleFilterContainer(FilterParameterGroup lp, FilterParameterGroup hp, std::string newTitle)
    : UIContainer(lp.frequency, std::move(newTitle)), view(std::make_unique<DoubleFilterView>(lp, hp))
{
    updateFlag = true;
    addAndMakeVisible(*view);
    setMainColor(mainColor);
}

void DoubleFilterContainer::attach(juce::AudioProcessorValueTreeState& tree)
{
    // A second attach would register every listener twice, so it is ignored once a binding exists.
    if (!bindings.empty())
        return;
    view->attach(tree);
    for (int slot = 0; slot < DoubleFilterView::slotCount; ++slot)
    {
        auto binding = std::make_unique<ParameterBinding>(*this);
        // A binding that fails is dropped, so a group with missing members still works.
        if (binding->bind(tree, view->getParameter((DoubleFilterView::Slot)slot)))
            bindings.push_back(std::move(binding));
    }
}

void DoubleFilterContainer::parameterChanged(const juce::String& id, float value)
{
    view->parameterChanged(id, value);
}

void DoubleFilterContainer::update()
{
    view->update();
}

void DoubleFilterContainer::setMainColor(juce::Colour colour)
{
    UIContainer::setMainColor(colour);
    view->setMainColor(colour);
}

void DoubleFilterContainer::setIsGrey(bool grey)
{
    UIContainer::setIsGrey(grey);
    view->setIsGrey(grey);
}

void DoubleFilterContainer::resized()
{
    UIContainer::resized();
    view->setBounds(contentArea(*this));
}

void DoubleFilterContainer::mouseDown(const juce::MouseEvent& event)
{
    if (!event.mods.isRightButtonDown() || delegate == nullptr)
        return;
    std::vector<ControlParameter> named;
    // A missing frequency is skipped; with both missing the delegate is not called.
    for (auto slot : {DoubleFilterView::hpFrequency, DoubleFilterView::lpFrequency})
        if (auto* frequency = view->getParameter(slot))
            named.emplace_back(convertStringForDisplay(frequency->getName()), frequency);
    if (!named.empty())
        delegate->onRightClickOnControl(named);
}
