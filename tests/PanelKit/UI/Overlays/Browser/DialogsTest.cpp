// SPDX-License-Identifier: GPL-3.0-or-later
// The confirm and save-as dialogs on their own, at the size the browser gives them (1000 × 298).
#include "PanelKit/UI/Overlays/Browser/ConfirmDialog.h"
#include "PanelKit/UI/Overlays/Browser/SaveAsDialog.h"

#include "PanelKit/LookAndFeel/Torval.h"
#include "support/GuiTestSupport.h"
#include "support/NamedCase.h"
#include "tests/PanelKit/UI/Overlays/Browser/BrowserTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using juce::Rectangle;

// Runs both dialogs alone, with this class in the place of the browser. It logs each call as text
// and returns a preset answer, and that answer decides whether the dialog closes: true hides it,
// false leaves it open for another try. Clicks and typed text take effect through the message
// queue, so the tests pump messages before they check the log or the visibility. One part covers
// the confirm dialog with its table of actions, the other the save-as dialog with its name field
// and categories.
class RecordingDialogDelegate : public ConfirmDialogDelegate, public SaveAsDialogDelegate
{
public:
    bool onConfirm(ConfirmDialog::Action action) override
    {
        calls.push_back("confirm " + std::to_string(static_cast<int>(action)));
        return answer;
    }
    bool onSavePresetAs(juce::String name, std::vector<juce::String> categories) override
    {
        std::string call = "save as '" + name.toStdString() + "'";
        for (const auto& category : categories)
            call += " " + category.toStdString();
        calls.push_back(call);
        return answer;
    }
    std::vector<std::string> calls;
    bool answer = true;
};

struct ConfirmAction : testsupport::NamedCase
{
    // Held as a plain number and cast in the test, so the table can also contain a value such as 7
    // that has no button of its own.
    int action;
    const char* buttonText;
    juce::Colour frame;
    const char* question;
};

class ConfirmDialogActions : public ::testing::TestWithParam<ConfirmAction>
{
};

TEST_P(ConfirmDialogActions, ButtonFrameAndQuestion)
{
    const auto& c = GetParam();
    // No delegate is needed, because nothing is clicked here.
    ConfirmDialog dialog(nullptr);
    dialog.setActionButton(static_cast<ConfirmDialog::Action>(c.action));
    EXPECT_EQ(dialog.getActionButton().getButtonText(), c.buttonText);
    EXPECT_EQ(dialog.getActionButton().findColour(juce::TextButton::textColourOnId), c.frame);
    EXPECT_EQ(dialog.getLabel().getText(), c.question);
}

// The last case fixes the fallback: an action the dialog does not know gets no text, no visible
// frame and no question.
INSTANTIATE_TEST_SUITE_P(
    ConfirmDialog, ConfirmDialogActions,
    ::testing::Values(
        ConfirmAction{{"Delete"}, 0, "DELETE", Torval::red, "Are you sure you want to delete this preset?"},
        ConfirmAction{{"Overwrite"}, 1, "SAVE", Torval::blue, "Are your sure you want to overwrite this preset?"},
        ConfirmAction{{"Unknown"}, 7, "", juce::Colours::transparentBlack, ""}),
    testsupport::caseName);

TEST(ConfirmDialog, LayoutAndAnswers)
{
    RecordingDialogDelegate delegate;
    ConfirmDialog dialog(&delegate);
    dialog.setBounds(0, 0, 1000, 298);
    // The label is centred, (1000 - 400) / 2 = 300. The buttons share its width with a gap of 3:
    // 300 + 198 = 498, and the second starts at 501.
    EXPECT_EQ(dialog.getLabel().getBounds(), Rectangle<int>(300, 119, 400, 28));
    EXPECT_EQ(dialog.getActionButton().getBounds(), Rectangle<int>(300, 151, 198, 26));
    EXPECT_EQ(dialog.getCancelButton().getBounds(), Rectangle<int>(501, 151, 198, 26));
    EXPECT_EQ(dialog.getCancelButton().getButtonText(), "CANCEL");
    EXPECT_EQ(dialog.getCancelButton().findColour(juce::TextButton::textColourOnId), juce::Colour(juce::Colours::grey));

    dialog.setVisible(true);
    dialog.getCancelButton().triggerClick();
    pumpMessages();
    EXPECT_FALSE(dialog.isVisible());
    // Cancel closes the dialog by itself; the delegate is not asked.
    EXPECT_TRUE(delegate.calls.empty());

    // An action that failed keeps the dialog open.
    delegate.answer = false;
    dialog.setVisible(true);
    dialog.getActionButton().triggerClick();
    pumpMessages();
    EXPECT_TRUE(dialog.isVisible());
    delegate.answer = true;
    dialog.getActionButton().triggerClick();
    pumpMessages();
    EXPECT_FALSE(dialog.isVisible());
    // Both tries arrive, the failed one as well. The action is 0 because the dialog starts with it
    // and setActionButton was not called.
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"confirm 0", "confirm 0"}));
}

class SaveAsDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Categories come before the bounds, so the layout already has the two buttons to place.
        // Later tests rely on this order: index 0 is bass, index 1 is lead.
        dialog.getCategoriesSelector().setCategories({"bass", "lead"});
        dialog.setBounds(0, 0, 1000, 298);
    }

    // Sends the text one key at a time, as a user would, then delivers messages so that the dialog
    // has reacted to the change when this returns. The text is added to what the field already
    // contains.
    void type(const juce::String& text)
    {
        for (auto character : text)
            dialog.getNameField().keyPressed(juce::KeyPress(character, {}, character));
        pumpMessages();
    }

    RecordingDialogDelegate delegate;
    SaveAsDialog dialog{&delegate};
};

TEST_F(SaveAsDialogTest, Layout)
{
    EXPECT_EQ(dialog.getLabel().getText(), "Save preset as...");
    EXPECT_EQ(dialog.getNameField().getTextToShowWhenEmpty(), "ENTER PRESET NAME...");
    // Field and selector are 500 wide and centred at 250. The buttons below split that width: 250
    // + 248 = 498, a gap of 3, then 501.
    EXPECT_EQ(dialog.getNameField().getBounds(), Rectangle<int>(250, 120, 500, 26));
    EXPECT_EQ(dialog.getCategoriesSelector().getBounds(), Rectangle<int>(250, 153, 500, 20));
    EXPECT_EQ(dialog.getSaveButton().getBounds(), Rectangle<int>(250, 180, 248, 26));
    EXPECT_EQ(dialog.getCancelButton().getBounds(), Rectangle<int>(501, 180, 248, 26));
    // The font takes three quarters of a tenth of the dialog height: 298 / 10 = 29.8, times 0.75 =
    // 22.35.
    EXPECT_NEAR(dialog.getNameField().getFont().getHeight(), 0.75f * 29.8f, 0.01f);
}

TEST_F(SaveAsDialogTest, SaveIsEnabledExactlyWhileThereIsAName)
{
    EXPECT_FALSE(dialog.getSaveButton().isEnabled());
    // Called directly, past the disabled button, so saveAs itself has to check for an empty name;
    // the return key is another way to save without the button.
    dialog.saveAs();
    EXPECT_TRUE(delegate.calls.empty()) << "no name, no call";
    type("x");
    EXPECT_TRUE(dialog.getSaveButton().isEnabled());
    dialog.getNameField().keyPressed(juce::KeyPress(juce::KeyPress::backspaceKey));
    pumpMessages();
    EXPECT_FALSE(dialog.getSaveButton().isEnabled());
}

TEST_F(SaveAsDialogTest, TheNameGoesAsTypedWithTheChosenCategories)
{
    dialog.setVisible(true);
    type("  my sound ");
    dialog.getCategoriesSelector().getButtons()[1]->triggerClick();
    pumpMessages();
    // Return in the name field saves just like the button.
    dialog.getNameField().keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    pumpMessages();
    // The two leading spaces and the trailing one are kept; the dialog does not trim the name.
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"save as '  my sound ' lead"}));
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(SaveAsDialogTest, ARefusedNameKeepsTheDialogOpenAndSaysWhy)
{
    delegate.answer = false;
    dialog.setVisible(true);
    type("DEFAULT");
    dialog.saveAs();
    // The refusal alone only keeps the dialog open. The reason is set by a separate call, made
    // here by the test in place of the owner.
    dialog.showProblem("This name cannot be used for a preset.");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.getLabel().getText(), "This name cannot be used for a preset.");
    type("2");
    EXPECT_EQ(dialog.getLabel().getText(), "Save preset as...") << "a new name brings the title back";
}

TEST_F(SaveAsDialogTest, ProposesTheSelectedPresetButNeverTheDefaultOne)
{
    BrowserContent content;
    // The lock guards categories that a scan may be writing on another thread. Nothing competes
    // for it here, but the call requires one.
    const juce::CriticalSection lock;
    dialog.setSelectedPreset(content.preset(1), lock);
    EXPECT_EQ(dialog.getNameField().getText(), "B");
    EXPECT_TRUE(dialog.getSaveButton().isEnabled());
    // All categories of the preset are taken over, even "pad", for which this dialog has no
    // button.
    EXPECT_EQ(dialog.getCategoriesSelector().getSelectedCategories(), (std::vector<juce::String>{"lead", "pad"}));
    EXPECT_FALSE(dialog.getCategoriesSelector().getButtons()[0]->getToggleState());
    EXPECT_TRUE(dialog.getCategoriesSelector().getButtons()[1]->getToggleState());

    // Declared after content, so it is destroyed before the directory it was given.
    Preset defaultPreset(juce::ValueTree("Parameters"), content.all.get());
    dialog.setSelectedPreset(&defaultPreset, lock);
    dialog.setSelectedPreset(nullptr, lock);
    // Neither the default preset nor null clears the field; the last proposal stays.
    EXPECT_EQ(dialog.getNameField().getText(), "B");
}

TEST_F(SaveAsDialogTest, OpeningPutsTheFocusInTheNameWithItsTextSelected)
{
    auto& field = dialog.getNameField();
    field.setText("OLD NAME");
    // Hidden first, so that putting it on screen is a real change of visibility, which is what
    // opening means to the dialog.
    dialog.setVisible(false);
    const testsupport::OnScreen screen(dialog);
    pumpMessages();
    EXPECT_TRUE(field.hasKeyboardFocus(false));
    EXPECT_EQ(field.getHighlightedText(), "OLD NAME");
}
} // namespace
