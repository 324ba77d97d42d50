// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Overlays/Browser/CategoriesSelector.h"

#include "PanelKit/LookAndFeel/Torval.h"

#include <algorithm>

namespace
{
bool isListed(const std::vector<juce::String>& list, const juce::String& text)
{
    return std::find(list.begin(), list.end(), text) != list.end();
}
} // namespace

CategoriesSelector::~CategoriesSelector()
{
    // The buttons are declared after lookAndFeel and so destroyed before it; detaching them here
    // keeps the code from depending on that order.
    for (auto& button : buttons)
        button->setLookAndFeel(nullptr);
}

// Appends to the buttons already there. New ones have no place until processButtonPositions runs
// and the bounds are set.
void CategoriesSelector::setCategories(std::vector<juce::String> categories)
{
    for (const auto& category : categories)
    {
        auto button = std::make_unique<juce::ToggleButton>(category.toUpperCase());
        button->setColour(juce::TextButton::buttonColourId, Torval::background.brighter(0.04f));
        button->setColour(juce::TextButton::buttonOnColourId, Torval::blue);
        // highlightCategories uses this colour for the frame, so transparent means not
        // highlighted.
        button->setColour(juce::TextButton::textColourOffId, juce::Colours::transparentBlack);
        button->setLookAndFeel(&lookAndFeel);
        // The button stays at the same address when its unique_ptr moves into the vector, and it
        // owns the handler that holds this pointer, so the pointer does not outlive it.
        auto* raw = button.get();
        button->onClick = [this, category, raw] { updateToggleState(category, raw); };
        addAndMakeVisible(*button);
        buttons.push_back(std::move(button));
    }
}

int CategoriesSelector::processButtonPositions(float width)
{
    if (buttons.empty())
        return 0;

    rows.assign(1, {});
    const auto characters = [](const juce::ToggleButton& button) {
        return static_cast<float>(button.getButtonText().length() + 1);
    };

    if (singleRow)
    {
        // Shares the width by name length plus one: names of 4 and 9 letters in a width of 300
        // count 5 and 10 and get 100 and 200.
        float total = 0.0f;
        for (const auto& button : buttons)
            total += characters(*button);
        float x = 0.0f;
        for (const auto& button : buttons)
        {
            const float w = characters(*button) / total * width;
            rows[0].push_back({button.get(), x, 0.0f, w});
            x += w;
        }
        return 1;
    }

    // About 25 characters fill a row; a row is closed when the next button would reach its end.
    float x = 0.0f;
    for (const auto& button : buttons)
    {
        // At a width of 510 each character counts 20, so 7-letter names are 160 wide. Three end at
        // 480 and fit; a fourth would end at 640 and starts the next row.
        const float w = characters(*button) / 8.5f * width / 3.0f;
        if (width <= x + w)
        {
            centreRow(rows.back(), width, x);
            rows.emplace_back();
            x = 0.0f;
        }
        rows.back().push_back({button.get(), x, static_cast<float>(rows.size() - 1), w});
        x += w;
    }
    // The loop centres a row when it closes it, which leaves the last one to do here.
    centreRow(rows.back(), width, x);
    return static_cast<int>(rows.size());
}

void CategoriesSelector::centreRow(TagButtonRow& row, float width, float rowEnd)
{
    // Splits the unused width evenly: a row ending at 480 in a width of 510 starts at 15.
    float x = (width - rowEnd) / 2.0f;
    for (auto& tag : row)
    {
        tag.x = x;
        x += tag.width;
    }
}

// Only the height is scaled here; x and width are pixels from the last processButtonPositions
// call, so a new width needs that call first. With 2 rows in a height of 50, the rows start at 0
// and 25.
void CategoriesSelector::resized()
{
    bounds = getLocalBounds();
    if (rows.empty())
        return;
    const auto rowCount = static_cast<float>(rows.size());
    const auto height = static_cast<float>(bounds.getHeight());
    for (const auto& row : rows)
        for (const auto& tag : row)
            tag.button->setBounds(static_cast<int>(static_cast<float>(bounds.getX()) + tag.x),
                                  static_cast<int>(tag.row / rowCount * height + static_cast<float>(bounds.getY())),
                                  std::max(0, static_cast<int>(tag.width)),
                                  static_cast<int>(height * (1.0f / rowCount)));
}

void CategoriesSelector::selectCategories(std::vector<juce::String> categories)
{
    // Button texts are upper-case, so they are lowered to match the given names; a name passed in
    // upper case would match no button.
    for (auto& button : buttons)
        button->setToggleState(isListed(categories, button->getButtonText().toLowerCase()),
                               juce::dontSendNotification);
    // Stored as given, so names without a button stay in the selection too.
    selectedCategories = std::move(categories);
}

void CategoriesSelector::highlightCategories(const std::vector<juce::String>& categories)
{
    for (auto& button : buttons)
    {
        const bool highlighted = isListed(categories, button->getButtonText().toLowerCase());
        // Changes the colour alone; toggle states and the selection stay as they are.
        button->setColour(juce::TextButton::textColourOffId,
                          highlighted ? juce::Colours::white : juce::Colours::transparentBlack);
    }
}

void CategoriesSelector::updateToggleState(const juce::String& category, juce::ToggleButton* button)
{
    const auto name = category.toLowerCase();
    // The click has already flipped the button, so its state says whether to add or remove the
    // name. Removal takes out duplicates as well.
    if (button->getToggleState())
        selectedCategories.push_back(name);
    else
        selectedCategories.erase(std::remove(selectedCategories.begin(), selectedCategories.end(), name),
                                 selectedCategories.end());
    // The delegate gets its own copy of the list, so it may call selectCategories without changing
    // what it was handed.
    if (delegate != nullptr)
        delegate->onSelectedCategoriesChanged(selectedCategories);
}
