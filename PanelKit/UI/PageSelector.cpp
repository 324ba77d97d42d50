// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/PageSelector.h"

PageSelector::PageSelector(PageSelectorDelegate* pageDelegate) : delegate(pageDelegate)
{
    // The shown page is a warm white cell with dark text; the others a faint blue gradient without
    // frame and with white text.
    lookAndFeel.hasCustomColors = true;
    lookAndFeel.onTextColor = Torval::background;
    lookAndFeel.offTextColor = juce::Colours::white;
    lookAndFeel.onFillColor = Torval::white;
    lookAndFeel.offFrameColor = Torval::blue;
    lookAndFeel.isSquare = false;
    lookAndFeel.hasFrame = false;
    lookAndFeel.hasGradient = true;
    lookAndFeel.hasLargeText = true;
}

PageSelector::~PageSelector()
{
    for (auto& button : buttons)
        button->setLookAndFeel(nullptr);
    buttons.clear();
}

void PageSelector::init(const std::vector<std::string>& names, int selectedIndex)
{
    for (size_t i = 0; i < names.size(); ++i)
    {
        auto button = std::make_unique<juce::ToggleButton>();
        button->setLookAndFeel(&lookAndFeel);
        button->setButtonText(names[i]);
        button->setRadioGroupId(1, juce::sendNotification);
        if (static_cast<int>(i) == selectedIndex)
            button->setToggleState(true, juce::dontSendNotification);
        // A click on another page also switches the shown page's button off, which calls its
        // onClick too: only the button that is on reports its page.
        auto* added = button.get();
        const int index = static_cast<int>(i);
        button->onClick = [this, added, index] {
            if (added->getToggleState())
                updateState(index);
        };
        addAndMakeVisible(*button);
        buttons.push_back(std::move(button));
    }
    resized();
}

void PageSelector::updateState(int index)
{
    if (delegate != nullptr)
        delegate->onPageSelected(index);
}

void PageSelector::resized()
{
    if (buttons.empty())
        return;
    const auto bounds = getLocalBounds();
    const int innerWidth = std::max(0, bounds.getWidth() - 2);
    const int innerHeight = std::max(0, bounds.getHeight() - 2);
    const float buttonWidth = static_cast<float>(innerWidth) / static_cast<float>(buttons.size());
    for (size_t k = 0; k < buttons.size(); ++k)
        buttons[k]->setBounds(static_cast<int>(static_cast<float>(k) * buttonWidth + static_cast<float>(bounds.getX()) + 1.0f),
                              bounds.getY() + 1, static_cast<int>(buttonWidth), innerHeight);
}
