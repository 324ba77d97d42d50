// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Overlays/Browser/BrowserListBoxItem.h"

#include "PanelKit/Binaries/FontData.h"
#include "PanelKit/LookAndFeel/CommonLookAndFeel.h"
#include "PanelKit/LookAndFeel/Torval.h"
#include "PanelKit/UI/Controls/Icons/PresetPackPath.h"
#include "PanelKit/UI/Controls/Icons/StarPath.h"
#include "PanelKit/UI/Overlays/Browser/BrowserObjects.h"

namespace
{
// Rows built without a model (on their own, in tests) share no store.
const juce::CriticalSection& presetLockOf(const BrowserListBoxItemDelegate* delegate)
{
    // Static because the caller's ScopedLock goes on using the returned reference. The delegate is
    // looked up at each use, so a row that gets its delegate later takes the delegate's lock from
    // then on.
    static const juce::CriticalSection unshared;
    return delegate != nullptr ? delegate->getPresetLock() : unshared;
}

void strokeIcon(juce::Graphics& g, const juce::Path& path)
{
    g.strokePath(path, juce::PathStrokeType(CommonLookAndFeel::getLineWidth(), juce::PathStrokeType::curved,
                                            juce::PathStrokeType::butt));
}
} // namespace

BrowserItemButton::BrowserItemButton()
{
    // The arrow keys belong to the list: a click on a star leaves the focus where it is.
    setWantsKeyboardFocus(false);
}

void BrowserItemButton::paint(juce::Graphics& g)
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());

    // For an empty row the object is null, both casts give null and nothing is drawn.
    if (auto* directory = asDirectory(object))
    {
        g.setColour(juce::Colours::white);
        switch (directory->packInfo.directoryType)
        {
            case PackInfo::userPresets:
                g.drawImage(juce::ImageCache::getFromMemory(FontData::USER_png, FontData::USER_pngSize),
                            juce::Rectangle<float>(0.0f, 0.0f, w, h));
                break;
            case PackInfo::favourites:
            {
                const auto star = StarPath().path(0.0f, 0.0f, w, h);
                // Filled and stroked, like the star of a preset whose mark is on.
                g.fillPath(star);
                strokeIcon(g, star);
                break;
            }
            case PackInfo::pack:
                strokeIcon(g, PresetPackPath().path(0.0f, 0.0f, w, h));
                break;
            // This kind has no picture; the square stays blank and the row's name keeps its
            // indent.
            case PackInfo::allPresets:
                break;
        }
        return;
    }

    if (asPreset(object) != nullptr)
    {
        g.setColour(isMouseOver() ? juce::Colours::white.darker(0.2f) : juce::Colours::white);
        const auto star = StarPath().path(0.0f, 0.0f, w, h);
        if (getToggleState())
            g.fillPath(star);
        strokeIcon(g, star);
    }
}

BrowserListBoxItem::BrowserListBoxItem() : button(std::make_unique<BrowserItemButton>())
{
    // A click beside the picture goes to the list box, which selects the row.
    setInterceptsMouseClicks(false, true);
    addAndMakeVisible(*button);
}

// The list reuses rows for other elements, so both branches set the button's enabled state, click
// handling and toggle state afresh instead of relying on what the last element left.
void BrowserListBoxItem::setObject(PresetObject* newObject)
{
    object = newObject;
    button->object = newObject;
    // Drops the handler that captured the previous preset, so a row now showing a directory or
    // nothing cannot act on it.
    button->onClick = nullptr;

    if (auto* preset = asPreset(newObject))
    {
        bool favourite = false;
        {
            // The lock covers just the read of the flag; the button is updated after it is
            // released.
            const juce::ScopedLock lock(presetLockOf(delegate));
            favourite = preset->favorite;
        }
        button->setEnabled(true);
        button->setInterceptsMouseClicks(true, false);
        // Showing a stored mark is not a click, so no notification goes out.
        button->setToggleState(favourite, juce::dontSendNotification);
        button->onClick = [this, preset] { updateToggleState(preset, button.get()); };
    }
    else
    {
        // A directory's picture (or an empty row's) is no button: clicks on it select the row
        // like clicks beside it.
        button->setEnabled(false);
        button->setInterceptsMouseClicks(false, false);
        button->setToggleState(false, juce::dontSendNotification);
    }
    repaint();
}

void BrowserListBoxItem::updateToggleState(PresetObject* clicked, BrowserItemButton* clickedButton)
{
    auto* preset = asPreset(clicked);
    if (preset == nullptr || clickedButton == nullptr)
        return;
    {
        const juce::ScopedLock lock(presetLockOf(delegate));
        // JUCE flips the toggle state before calling onClick, so this is already the new state.
        // Copying it instead of inverting the preset's flag keeps star and flag in step even if
        // the call is repeated.
        preset->setIsFavorite(clickedButton->getToggleState());
    }
    // Told after the lock's scope has ended, so the delegate's work does not hold up other users
    // of the presets on this row's account.
    if (delegate != nullptr)
        delegate->onPresetFav(preset);
}

void BrowserListBoxItem::resized()
{
    const int h = getHeight();
    // A square with a one-pixel margin: a row 24 high gets a 22 by 22 button. The limits at 0 keep
    // rows lower than 2 pixels from giving negative sizes.
    button->setBounds(1, 1, std::max(0, h - 2), std::max(0, h - 2));
}

void BrowserListBoxItem::paint(juce::Graphics& g)
{
    if (object == nullptr)
        return;
    const int w = getWidth();
    const int h = getHeight();
    g.setColour(juce::Colours::white);
    g.setFont(Torval::getFontLight().withHeight(0.75f * static_cast<float>(h)));
    // The text starts to the right of the square: at h = 24 and w = 200 it begins at x = 28, is
    // 172 wide and uses a font height of 18. Names that do not fit end in an ellipsis.
    g.drawText(object->name, h + 4, 1, std::max(0, w - h - 4), std::max(0, h - 2), juce::Justification::centredLeft,
               true);
}
