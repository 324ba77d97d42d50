// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Overlays/Browser/SaveAsDialog.h"

#include "PanelKit/Preset/Preset.h"
#include "PanelKit/UI/Overlays/Browser/BrowserButtonStyle.h"
#include "PanelKit/UI/Overlays/Browser/TruncatedBounds.h"

namespace
{
// Collects a preset name and categories and passes them to a delegate, which decides whether the
// dialog may close. The SAVE button and the return key both lead to saveAs(), while typed changes
// and a proposed preset both go through inputTextChanged(), which keeps the button's state in step
// with the name. One label serves as both title and error line: showProblem() turns it into a red
// message, and showTitle() restores it on the next edit or when the dialog is shown again.
const char* const title = "Save preset as...";
}

SaveAsDialog::SaveAsDialog(SaveAsDialogDelegate* saveDelegate)
    : categoriesSelector(std::make_unique<CategoriesSelector>()),
      delegate(saveDelegate),
      label(std::make_unique<juce::Label>()),
      nameField(std::make_unique<juce::TextEditor>()),
      saveButton(std::make_unique<juce::TextButton>()),
      cancelButton(std::make_unique<juce::TextButton>())
{
    categoriesSelector->singleRow = true;

    addAndMakeVisible(*label);
    addAndMakeVisible(*nameField);
    addAndMakeVisible(*categoriesSelector);
    label->setLookAndFeel(&lookAndFeel);
    showTitle();
    cancelButton->setButtonText("CANCEL");
    saveButton->setButtonText("SAVE");
    label->setJustificationType(juce::Justification::centred);

    for (auto* button : {saveButton.get(), cancelButton.get()})
    {
        addAndMakeVisible(*button);
        styleBrowserButton(*button, lookAndFeel);
    }
    cancelButton->setColour(juce::TextButton::textColourOnId, juce::Colours::grey);

    nameField->setColour(juce::TextEditor::backgroundColourId, Torval::background.brighter(0.04f));
    nameField->setColour(juce::TextEditor::outlineColourId, juce::Colours::white);
    nameField->setColour(juce::TextEditor::focusedOutlineColourId, Torval::blue);
    nameField->setTextToShowWhenEmpty("ENTER PRESET NAME...", juce::Colours::grey);
    nameField->setSelectAllWhenFocused(true);

    cancelButton->onClick = [this] { setVisible(false); };
    saveButton->onClick = [this] { saveAs(); };
    nameField->onReturnKey = [this] { saveAs(); };
    nameField->onTextChange = [this] { inputTextChanged(); };

    // The field starts out without text and no change has been reported yet, so the button's first
    // state is set here by hand.
    saveButton->setEnabled(nameField->getText().isNotEmpty());
}

SaveAsDialog::~SaveAsDialog()
{
    label->setLookAndFeel(nullptr);
    saveButton->setLookAndFeel(nullptr);
    cancelButton->setLookAndFeel(nullptr);
}

void SaveAsDialog::saveAs()
{
    const auto name = nameField->getText();
    if (delegate == nullptr || name.isEmpty())
        return;
    // A refusal leaves the dialog open with the typed name and the chosen categories intact, so
    // the user can correct them and try again.
    if (delegate->onSavePresetAs(name, categoriesSelector->getSelectedCategories()))
        setVisible(false);
}

void SaveAsDialog::inputTextChanged()
{
    saveButton->setEnabled(nameField->getText().isNotEmpty());
    showTitle();
}

void SaveAsDialog::setSelectedPreset(const Preset* preset, const juce::CriticalSection& presetLock)
{
    // Returning here keeps whatever name and categories the dialog already holds; it does not
    // clear them.
    if (preset == nullptr || preset->isDefault())
        return;
    std::vector<juce::String> categories;
    {
        // The lock covers just the copy of the list, so it is released before any component is
        // changed.
        const juce::ScopedLock lock(presetLock);
        categories = preset->categories;
    }
    // Told at once, not by the field's asynchronous change message: SAVE follows the name now.
    nameField->setText(preset->name, false);
    inputTextChanged();
    categoriesSelector->selectCategories(std::move(categories));
}

void SaveAsDialog::showProblem(const juce::String& text)
{
    label->setText(text, juce::dontSendNotification);
    label->setColour(juce::Label::textColourId, Torval::red);
}

void SaveAsDialog::showTitle()
{
    label->setText(title, juce::dontSendNotification);
    label->setColour(juce::Label::textColourId, juce::Colours::white);
}

// Runs on hiding too, hence the early return. On showing, the name field asks for keyboard focus
// after the dialog does, so that it ends up with the focus; its text is then selected and typing
// replaces the proposed name.
void SaveAsDialog::visibilityChanged()
{
    if (!isVisible())
        return;
    showTitle();
    toFront(true);
    nameField->toFront(true);
}

void SaveAsDialog::resized()
{
    const auto content = placeContent(0.25f, 0.3f, 0.5f, 0.4f);
    const auto cx = content.getX();
    const auto cy = content.getY();
    const auto cw = content.getWidth();
    // Four bands: title, name, categories, buttons.
    const auto r = content.getHeight() / 4.0f;

    label->setBounds(truncatedBounds(cx, cy + 0.05f * r, cw, 0.9f * r));
    nameField->setBounds(truncatedBounds(cx, cy + r + 0.05f * r, cw, 0.9f * r));
    categoriesSelector->processButtonPositions(cw);
    categoriesSelector->setBounds(truncatedBounds(cx, cy + 2.0f * r + 0.15f * r, cw, 0.7f * r));
    // Each button gives up 0.05 of a band at the middle, leaving a gap of 0.1. With a content
    // width of 300 and bands of 50, SAVE spans 0 to 147.5 and CANCEL 152.5 to 300 before
    // truncation.
    saveButton->setBounds(truncatedBounds(cx, cy + 3.0f * r + 0.05f * r, 0.5f * cw - 0.05f * r, 0.9f * r));
    cancelButton->setBounds(
        truncatedBounds(cx + 0.5f * cw + 0.05f * r, cy + 3.0f * r + 0.05f * r, 0.5f * cw - 0.05f * r, 0.9f * r));
    // setFont alone would change only text typed from now on.
    nameField->applyFontToAllText(Torval::getFontLight().withHeight(0.75f * r));
}
