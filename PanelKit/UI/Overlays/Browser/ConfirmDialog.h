// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Overlays/Browser/Dialog.h"

#include <memory>

class ConfirmDialogDelegate;

// A yes-or-no question before the selected preset is deleted or overwritten.
class ConfirmDialog : public Dialog
{
public:
    enum Action : int32_t
    {
        deleteAction = 0,
        overwriteAction = 1
    };

    explicit ConfirmDialog(ConfirmDialogDelegate* confirmDelegate);
    ~ConfirmDialog() override;

    // The question asked and the action button's text and frame.
    void setActionButton(Action newAction);
    Action getAction() const { return action; }

    // Keeps the dialog open with `text` in place of the question (the action failed).
    void showProblem(const juce::String& text);

    void visibilityChanged() override;
    void resized() override;

    juce::Label& getLabel() { return *label; }
    juce::TextButton& getActionButton() { return *actionButton; }
    juce::TextButton& getCancelButton() { return *cancelButton; }

private:
    void confirm();

    ConfirmDialogDelegate* delegate;
    std::unique_ptr<juce::Label> label;
    std::unique_ptr<juce::TextButton> actionButton;
    std::unique_ptr<juce::TextButton> cancelButton;
    Action action = deleteAction;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ConfirmDialog)
};

// Told when the user confirmed (the browser). True when the action was done and the dialog may
// close; false keeps it open.
class ConfirmDialogDelegate
{
public:
    virtual ~ConfirmDialogDelegate() = default;
    virtual bool onConfirm(ConfirmDialog::Action action) = 0;
};
