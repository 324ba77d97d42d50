// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/LookAndFeel/ComboBoxLookAndFeel.h"

namespace
{

// A menu gets one more column for every this many items.
constexpr int itemsPerColumn = 20;

} // namespace

// Lays the vertical tint of menuColor, from a quarter opaque at the top to almost clear at the
// bottom, over the plain background.
void ComboBoxLookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int, int height)
{
    g.fillAll(Torval::background);
    // Without height the two ends of the gradient would coincide and give it no direction, so the
    // plain fill has to do.
    if (height <= 0)
        return;
    g.setGradientFill(juce::ColourGradient(menuColor.withAlpha(0.25f), 0.0f, 0.0f, menuColor.withAlpha(0.05f), 0.0f,
                                           static_cast<float>(height), false));
    g.fillAll();
}

void ComboBoxLookAndFeel::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool, bool,
                                            bool isHighlighted, bool isTicked, bool, const juce::String& text,
                                            const juce::String&, const juce::Drawable* icon,
                                            const juce::Colour* textColour)
{
    // A colour passed in for the item wins over the menu's tint.
    auto colour = textColour != nullptr ? *textColour : menuColor;
    // The ticked item keeps its colour; the others are dark unless under the mouse.
    if (!isTicked)
        colour = isHighlighted ? colour.brighter(0.2f) : colour.darker(1.0f);
    // The bar stays partly transparent, so the tinted background shows through it.
    g.setColour(colour.withAlpha(0.7f));
    g.fillRect(area);

    if (icon != nullptr)
    {
        icon->drawWithin(g, area.toFloat(), juce::RectanglePlacement::centred, 1.0f);
        // A picture replaces the text: an item with an icon ends here.
        return;
    }
    g.setFont(getPopupMenuFont());
    g.setColour(juce::Colours::white);
    g.drawText(text, area, juce::Justification::centred, true);
}

void ComboBoxLookAndFeel::drawPopupMenuSectionHeader(juce::Graphics& g, const juce::Rectangle<int>& area,
                                                     const juce::String& sectionName)
{
    g.setFont(getPopupMenuFont());
    g.setColour(juce::Colours::white);
    g.drawText(sectionName, area, juce::Justification::centredLeft, true);
}

juce::Font ComboBoxLookAndFeel::getPopupMenuFont()
{
    return Torval::getFontLight().withHeight(hasImages ? 46.0f : 22.0f);
}

// Empty on purpose, so that JUCE's own box and arrow do not appear.
void ComboBoxLookAndFeel::drawComboBox(juce::Graphics&, int, int, bool, int, int, int, int, juce::ComboBox&)
{
}

juce::Font ComboBoxLookAndFeel::getComboBoxFont(juce::ComboBox&)
{
    return Torval::getFontLight().withHeight(20.0f);
}

void ComboBoxLookAndFeel::positionComboBoxText(juce::ComboBox&, juce::Label&)
{
}

juce::PopupMenu::Options ComboBoxLookAndFeel::getOptionsForComboBoxPopupMenu(juce::ComboBox& box, juce::Label& label)
{
    // Integer division plus one: 19 items give 1 column, 20 give 2 and 45 give 3. The base class's
    // options are kept and only the column minimum is added.
    return LookAndFeel_V4::getOptionsForComboBoxPopupMenu(box, label)
        .withMinimumNumColumns(box.getNumItems() / itemsPerColumn + 1);
}
