// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Overlays/Browser/CategoriesSelector.h"
#include "PanelKit/UI/Overlays/Browser/Dialog.h"

#include <memory>
#include <vector>

class Preset;
class SaveAsDialogDelegate;

// Asks for the name (and the categories) under which the current sound is saved as a user preset.
class SaveAsDialog : public Dialog
{
public:
    explicit SaveAsDialog(SaveAsDialogDelegate* saveDelegate);
    ~SaveAsDialog() override;

    // Hands the name and categories to the delegate, exactly as typed; the dialog closes when the
    // delegate says so. Nothing with an empty name.
    void saveAs();
    // SAVE is enabled exactly when the name is not empty.
    void inputTextChanged();
    // Proposes the preset's name and categories (read under `presetLock`, the store's lock, as the
    // category scan writes them); the default preset and null change nothing.
    void setSelectedPreset(const Preset* preset, const juce::CriticalSection& presetLock);
    // Shows why the name was not saved, in place of the title, until the name changes.
    void showProblem(const juce::String& text);

    void visibilityChanged() override;
    void resized() override;

    CategoriesSelector& getCategoriesSelector() { return *categoriesSelector; }
    juce::Label& getLabel() { return *label; }
    juce::TextEditor& getNameField() { return *nameField; }
    juce::TextButton& getSaveButton() { return *saveButton; }
    juce::TextButton& getCancelButton() { return *cancelButton; }

private:
    void showTitle();

    std::unique_ptr<CategoriesSelector> categoriesSelector;
    SaveAsDialogDelegate* delegate;
    std::unique_ptr<juce::Label> label;
    std::unique_ptr<juce::TextEditor> nameField;
    std::unique_ptr<juce::TextButton> saveButton;
    std::unique_ptr<juce::TextButton> cancelButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SaveAsDialog)
};

// Receives the name to save under (the browser). True when the dialog may close; false keeps it
// open (the name was refused, or a question about it comes first).
class SaveAsDialogDelegate
{
public:
    virtual ~SaveAsDialogDelegate() = default;
    virtual bool onSavePresetAs(juce::String name, std::vector<juce::String> categories) = 0;
};
