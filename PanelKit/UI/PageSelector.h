// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/LookAndFeel/ButtonLookAndFeel.h"
#include "PanelKit/UI/PageSelectorDelegate.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

// The row of radio buttons, one per page, between the header and the pages. Every click reports
// its page's index, also a click on the page already shown.
class PageSelector : public juce::Component
{
public:
    explicit PageSelector(PageSelectorDelegate* delegate);
    ~PageSelector() override;

    void resized() override;

    // One button per name; the selected one is switched on without reporting it.
    void init(const std::vector<std::string>& names, int selectedIndex);
    void updateState(int index);

    size_t getButtonCount() const { return buttons.size(); }
    juce::ToggleButton& getButton(size_t index) { return *buttons[index]; }

private:
    PageSelectorDelegate* delegate;
    std::vector<std::unique_ptr<juce::ToggleButton>> buttons;
    ButtonLookAndFeel lookAndFeel;
};
