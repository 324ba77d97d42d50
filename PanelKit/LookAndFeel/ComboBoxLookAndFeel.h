// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/LookAndFeel/CommonLookAndFeel.h"

// Draws the pop-up menu of the drop-down lists: a tinted background, items as coloured bars with
// centred white text or a picture, and one more column for every 20 items. The closed combo box
// draws nothing: its container draws it.
class ComboBoxLookAndFeel : public CommonLookAndFeel
{
public:
    ComboBoxLookAndFeel() = default;

    void drawPopupMenuBackground(juce::Graphics& g, int width, int height) override;
    void drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                           bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                           const juce::String& shortcutKeyText, const juce::Drawable* icon,
                           const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader(juce::Graphics& g, const juce::Rectangle<int>& area,
                                    const juce::String& sectionName) override;
    juce::Font getPopupMenuFont() override;
    void drawComboBox(juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                      int buttonW, int buttonH, juce::ComboBox& box) override;
    juce::Font getComboBoxFont(juce::ComboBox& box) override;
    void positionComboBoxText(juce::ComboBox& box, juce::Label& label) override;
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu(juce::ComboBox& box, juce::Label& label) override;

    // The drop-down container's shown colour: the menu is tinted with it.
    juce::Colour menuColor = Torval::blue;
    // The items are pictures: the menu's font is larger.
    bool hasImages = false;
};
