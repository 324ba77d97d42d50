// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/OnOff/OnOffContainer.h"
#include "PanelKit/UI/Controls/UIContainer.h"

#include <memory>
#include <string>
#include <vector>

class Parameter;

// Switches under one title, laid out in a grid row by row, with an optional extra container (a
// select-all button) after them. Attach, updates, colour and grey state go to every switch.
class OnOffGroupContainerBase : public UIContainer
{
public:
    OnOffGroupContainerBase(const std::vector<Parameter*>& parameters, std::string newTitle);

    void resized() override;
    void attach(juce::AudioProcessorValueTreeState& tree) override;
    void setMainColor(juce::Colour colour) override;
    void setIsGrey(bool grey) override;
    void update() override;

    // 0 is taken as one column.
    void setColumnsCount(unsigned long columns);
    // 0 shows every item.
    void setVisibleButtonCount(unsigned long visible);
    void setStringValues(const std::vector<std::vector<std::string>>& labels);

    const std::vector<std::unique_ptr<OnOffContainer>>& getSwitches() const { return switches; }
    UIContainer* getExtraContainer() const { return extra.get(); }

protected:
    // Adds a switch without title or margins.
    void addSwitch(std::unique_ptr<OnOffContainer> newSwitch);
    void setExtraContainer(std::unique_ptr<UIContainer> container);

private:
    std::vector<std::unique_ptr<OnOffContainer>> switches;
    std::unique_ptr<UIContainer> extra;
    unsigned long columnCount = 2;
    unsigned long visibleCount = 0;
};
