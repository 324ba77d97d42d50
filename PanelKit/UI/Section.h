// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/ParameterGroup.h"
#include "PanelKit/UI/UIColumn.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class LEDContainer;
class OnOffContainer;
class UIContainer;

// False when `id` is the id of one of the columns' cells (stacked ids are not examined), so a
// section's state switch is only put into the title row when it is not a control of its own.
bool checkIfStateParamIsInStack(const std::vector<UIColumn>& columns, int id);

// A titled panel of a page holding the controls of a group of parameters on a grid of weighted
// columns. Its title row may show a power switch (the state parameter), which greys the section
// through the section's parameter group, and an activity light (the LED parameter).
class Section : public juce::Component
{
public:
    Section(std::vector<UIColumn> columns, std::string title, juce::Colour colour, int stateParamId, int ledParamId,
            bool hideTitle, bool paintBackground, bool groupByState);
    ~Section() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    void initTitle();
    void displayTitle();
    void displayControls();

    size_t getColumnCount() const { return columns.size(); }
    // The separate state id, the LED id, then every cell's id followed by its stacked ids.
    std::vector<int> getParams() const;
    bool containsParam(int id) const;
    // Not owned: the editor owns its containers.
    void addControl(int id, UIContainer* container);
    // Gives every control the section colour and hides the stacked ones.
    void initControls();
    // Recolours the section and its controls except those of `excludedIds`.
    void setColor(juce::Colour newColour, const std::vector<int>& excludedIds);

    juce::Colour getColor() const { return colour; }
    // Null without a state parameter; owned by the section.
    ParameterGroup* getParameterGroup() const { return parameterGroup.get(); }
    const juce::Label& getTitleLabel() const { return titleLabel; }
    juce::Rectangle<int> getContentArea() const { return contentArea; }
    float getTitleHeight() const { return titleHeight; }
    OnOffContainer* getStateButton() const { return stateButton; }
    LEDContainer* getLed() const { return led; }

private:
    UIContainer* controlFor(int id) const;
    // Calls `apply` for the state button, the LED and the containers of one cell and its stack.
    template <typename Apply> void forCellContainers(const UIParameter& cell, Apply&& apply) const;

    juce::Colour colour;
    std::unique_ptr<ParameterGroup> parameterGroup;
    std::string title;
    std::vector<UIColumn> columns;
    juce::Label titleLabel;
    juce::Rectangle<int> contentArea;
    float titleHeight = 0.0f;
    std::map<int, UIContainer*> controls;
    bool hideTitle;
    bool paintBackground;
    bool groupByState;
    int stateParamId;
    int ledParamId;
    OnOffContainer* stateButton = nullptr;
    bool separateState = false;
    LEDContainer* led = nullptr;
};
