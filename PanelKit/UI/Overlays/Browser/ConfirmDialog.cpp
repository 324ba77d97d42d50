// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Overlays/Browser/ConfirmDialog.h"

#include "PanelKit/UI/Overlays/Browser/BrowserButtonStyle.h"
#include "PanelKit/UI/Overlays/Browser/TruncatedBounds.h"

// Puts a question to the user and hands the answer to a delegate. setActionButton stores the
// action and chooses the wording that goes with it; a click on the action button runs confirm,
// which passes that stored action on. The dialog hides itself only when the delegate returns true,
// so a delegate that fails can call showProblem first and leave its text on screen. Cancelling
// only hides the dialog and tells the delegate nothing.
ConfirmDialog::ConfirmDialog(ConfirmDialogDelegate* confirmDelegate)
    : delegate(confirmDelegate),
      label(std::make_unique<juce::Label>()),
      actionButton(std::make_unique<juce::TextButton>()),
      cancelButton(std::make_unique<juce::TextButton>())
{
    addAndMakeVisible(*label);
    label->setLookAndFeel(&lookAndFeel);
    label->setText("Are you sure you want to delete this preset?", juce::dontSendNotification);
    label->setJustificationType(juce::Justification::centred);
    cancelButton->setButtonText("CANCEL");
    actionButton->setButtonText("DELETE");

    for (auto* button : {actionButton.get(), cancelButton.get()})
    {
        addAndMakeVisible(*button);
        styleBrowserButton(*button, lookAndFeel);
    }
    actionButton->setColour(juce::TextButton::textColourOnId, Torval::red);
    cancelButton->setColour(juce::TextButton::textColourOnId, juce::Colours::grey);

    cancelButton->onClick = [this] { setVisible(false); };
    actionButton->onClick = [this] { confirm(); };
}

ConfirmDialog::~ConfirmDialog()
{
    // The look-and-feel lives in the base class. Detaching the children here keeps teardown from
    // depending on the order in which members and bases are destroyed.
    label->setLookAndFeel(nullptr);
    actionButton->setLookAndFeel(nullptr);
    cancelButton->setLookAndFeel(nullptr);
}

void ConfirmDialog::confirm()
{
    if (delegate != nullptr && delegate->onConfirm(action))
        setVisible(false);
}

// Call this before each showing: it also puts the question back after showProblem has replaced it.
void ConfirmDialog::setActionButton(Action newAction)
{
    action = newAction;
    juce::String buttonText;
    juce::String question;
    auto frame = juce::Colours::transparentBlack;
    switch (newAction)
    {
        case deleteAction:
            buttonText = "DELETE";
            frame = Torval::red;
            question = "Are you sure you want to delete this preset?";
            break;
        case overwriteAction:
            buttonText = "SAVE";
            frame = Torval::blue;
            question = "Are your sure you want to overwrite this preset?";
            break;
    }
    actionButton->setButtonText(buttonText);
    actionButton->setColour(juce::TextButton::textColourOnId, frame);
    label->setText(question, juce::dontSendNotification);
}

void ConfirmDialog::showProblem(const juce::String& text)
{
    label->setText(text, juce::dontSendNotification);
}

void ConfirmDialog::visibilityChanged()
{
    if (!isVisible())
        return;
    // Raises the dialog above its siblings, such as a save-as dialog that is still open.
    toFront(true);
    // Return clicks the button that has the focus: it must not be the destructive one.
    cancelButton->toFront(true);
}

void ConfirmDialog::resized()
{
    const auto content = placeContent(0.3f, 0.4f, 0.4f, 0.2f);
    const auto cx = content.getX();
    const auto cy = content.getY();
    const auto cw = content.getWidth();
    // Half the content's height: the question above, the buttons below.
    const auto e = content.getHeight() / 2.0f;
    // Gap between the parts. A content area 400 wide and 100 high gives e = 50 and f = 5: the
    // label is 47.5 high, the buttons run from 55 to 100, and each is 197.5 wide with 5 between
    // them.
    const auto f = 0.1f * e;

    label->setBounds(truncatedBounds(cx, cy, cw, e - f / 2.0f));
    actionButton->setBounds(truncatedBounds(cx, cy + e + f, 0.5f * cw - f / 2.0f, e - f));
    cancelButton->setBounds(truncatedBounds(cx + 0.5f * cw + f / 2.0f, cy + e + f, 0.5f * cw - f / 2.0f, e - f));
}
