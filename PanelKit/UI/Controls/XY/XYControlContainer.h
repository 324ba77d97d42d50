// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/ContainerLayout.h"
#include "PanelKit/UI/Controls/ParameterBinding.h"
#include "PanelKit/UI/Controls/UIContainer.h"
#include "SignalKit/Common/Parameters/Parameter.h"

#include <memory>
#include <string>

// A pad view (XYControlView or one derived from it) under a title, bound to an x and a y
// parameter of the tree. Host changes of either reach the view at once but are drawn at the next
// update(). A right-click offers x, then y, to the value editor.
template <class View>
class XYControlContainer : public UIContainer, public juce::AudioProcessorValueTreeState::Listener
{
public:
    XYControlContainer(Parameter* x, Parameter* y, std::string newTitle)
        : UIContainer(x, std::move(newTitle)), xParameter(x), yParameter(y), view(std::make_unique<View>())
    {
        updateFlag = true;
        view->setParameters(x, y);
        addAndMakeVisible(*view);
    }

    // Without both parameters in the tree the pad stays inert.
    void attach(juce::AudioProcessorValueTreeState& tree) override
    {
        if (!xBinding.bind(tree, xParameter) || !yBinding.bind(tree, yParameter))
            return;
        view->attach(tree, xBinding.getHostParameter(), yBinding.getHostParameter());
    }

    // Any thread.
    void parameterChanged(const juce::String& id, float value) override
    {
        view->parameterChanged(id, value);
        view->setNeedsRepaint();
    }

    void update() override { view->update(); }

    void setMainColor(juce::Colour colour) override
    {
        UIContainer::setMainColor(colour);
        view->setMainColor(colour);
    }

    void setIsGrey(bool grey) override
    {
        UIContainer::setIsGrey(grey);
        view->setIsGrey(grey);
    }

    void resized() override
    {
        UIContainer::resized();
        view->setBounds(contentArea(*this));
    }

    // Presses on the pad reach here once, through the base's forwarding of its children's presses.
    void mouseDown(const juce::MouseEvent& event) override
    {
        if (!event.mods.isRightButtonDown() || delegate == nullptr || xParameter == nullptr || yParameter == nullptr)
            return;
        delegate->onRightClickOnControl(
            {ControlParameter(convertStringForDisplay(xParameter->getName()), xParameter),
             ControlParameter(convertStringForDisplay(yParameter->getName()), yParameter)});
    }

    View& getView() { return *view; }

protected:
    Parameter* const xParameter;
    Parameter* const yParameter;
    std::unique_ptr<View> view;
    // Last, so that the listening stops before the view goes.
    ParameterBinding xBinding{*this};
    ParameterBinding yBinding{*this};
};
