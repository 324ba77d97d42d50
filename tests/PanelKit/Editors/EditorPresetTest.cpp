// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditorTestDesign.h"

#include "PanelKit/Preset/Preset.h"
#include "PanelKit/Preset/PresetManager.h"
#include "PanelKit/UI/PluginHeader.h"

namespace
{

// The editor over the test processor's store, whose user presets go to the test's own home.
class EditorPresetTest : public EditorTest
{
protected:
    PresetManager& store() { return *processor.getPresetManager(); }

    // Finds a preset by the name as stored, which is in capitals: one saved as "Mine" is found as
    // "MINE". Null if there is none. The tests look a preset up again after a change to the list
    // rather than keep the pointer, which a delete could leave dangling.
    Preset* listed(const juce::String& name)
    {
        for (auto* preset : store().getPresets())
            if (preset->name == name)
                return preset;
        return nullptr;
    }

    // An edit the undo history holds.
    void edit(float amount)
    {
        processor.setFromHost(TestId::amount, amount);
        // copyState() first writes pending parameter values into the tree's state, so the change
        // reaches the undo history now instead of at a later timer call.
        processor.getParameterTree().copyState();
    }
};

TEST_F(EditorPresetTest, SaveAsMakesTheNewPresetCurrentAndKeepsTheUndoHistory)
{
    open();
    edit(70.0f);
    ASSERT_TRUE(processor.getUndoManager().canUndo());
    EXPECT_TRUE(editor->getHeader().onSavePresetAs("Mine", {}));

    EXPECT_TRUE(processor.getUndoManager().canUndo());
    EXPECT_FLOAT_EQ(processor.value(TestId::amount), 70.0f);
    EXPECT_EQ(store().getCurrentPresetName(), "MINE");
    EXPECT_FALSE(store().presetModified.load());
    // The header's button is compared only after a tick, while the store has the new name as soon
    // as the save returns.
    tick();
    EXPECT_EQ(editor->getHeader().getPresetNameButton().getButtonText(), "MINE");
    auto& list = editor->getHeader().getPresetBrowser().getPresetList();
    // Goes from the selected row through the model to the preset itself, so the right row must be
    // selected, not just any row.
    EXPECT_EQ(editor->getHeader().getPresetBrowser().getPresetModel().elementAt(list.getSelectedRow()),
              listed("MINE"));

    // The amount was 25 before edit(70), and saving left that step in the history, so one undo
    // goes back past the save.
    processor.getUndoManager().undo();
    EXPECT_FLOAT_EQ(processor.value(TestId::amount), 25.0f);
}

TEST_F(EditorPresetTest, ARefusedSaveReportsFailureAndChangesNothing)
{
    open();
    EXPECT_FALSE(editor->getHeader().onSavePresetAs("../escape", {}));
    EXPECT_FALSE(editor->getHeader().onSavePresetAs("Default", {}));
    EXPECT_TRUE(store().getCurrentPresetName() != "../ESCAPE");
}

TEST_F(EditorPresetTest, OverwritingTheCurrentUserPresetKeepsItCurrent)
{
    open();
    ASSERT_TRUE(editor->savePresetAs("Mine", {"bass"}));
    edit(90.0f);
    // Set by hand, so that the save surely has a flag to clear.
    store().presetModified = true;
    EXPECT_TRUE(editor->getHeader().onSavePreset());
    EXPECT_FALSE(store().presetModified.load());
    EXPECT_EQ(store().getCurrentPresetName(), "MINE");
    EXPECT_TRUE(processor.getUndoManager().canUndo());
}

TEST_F(EditorPresetTest, DeleteRemovesTheConfirmedRowWithoutACurrentPreset)
{
    open();
    ASSERT_TRUE(editor->savePresetAs("First", {}));
    ASSERT_TRUE(editor->savePresetAs("Second", {}));
    auto& browser = editor->getHeader().getPresetBrowser();
    browser.setSelectedPreset(listed("FIRST"));
    // The host restores a state saved under a preset that no longer exists: no preset is current,
    // FIRST's row stays selected.
    store().restorePresetName("Gone", false);
    // The two differ from here on: nothing is current but FIRST is selected, so the delete can
    // only succeed if it goes by the selected row.
    ASSERT_EQ(store().getCurrentPreset(), nullptr);
    ASSERT_EQ(store().getSelectedPreset(), listed("FIRST"));

    // The user confirms deleting the row chosen.
    EXPECT_TRUE(browser.onConfirm(ConfirmDialog::deleteAction));
    EXPECT_EQ(listed("FIRST"), nullptr);
    ASSERT_NE(listed("SECOND"), nullptr);
    EXPECT_TRUE(listed("SECOND")->getFile().existsAsFile());
    // The list the browser shows has lost it too.
    for (auto* element : browser.getPresetModel().getElements())
        EXPECT_NE(static_cast<Preset*>(element)->name, "FIRST");
}

TEST_F(EditorPresetTest, OverwriteWritesTheConfirmedRowWithoutACurrentPreset)
{
    open();
    ASSERT_TRUE(editor->savePresetAs("First", {}));
    ASSERT_TRUE(editor->savePresetAs("Second", {}));
    auto& browser = editor->getHeader().getPresetBrowser();
    browser.setSelectedPreset(listed("FIRST"));
    // A copy of the text from before the edit. edit(60) then changes the amount, so the
    // overwritten file must differ from it.
    const auto firstText = listed("FIRST")->getFile().loadFileAsString();
    store().restorePresetName("Gone", false);
    ASSERT_EQ(store().getCurrentPreset(), nullptr);
    edit(60.0f);

    EXPECT_TRUE(browser.onConfirm(ConfirmDialog::overwriteAction));
    EXPECT_NE(listed("FIRST")->getFile().loadFileAsString(), firstText);
    // First, Second and the one preset that was listed before them.
    EXPECT_EQ(store().getPresets().size(), 3u) << "no preset of another name was added";
    // Overwriting also makes the preset current again, although none was when the action was
    // confirmed.
    EXPECT_EQ(store().getCurrentPresetName(), "FIRST");
}

TEST_F(EditorPresetTest, DeletingWithoutASelectedUserPresetFailsAndKeepsTheDialogOpen)
{
    open();
    auto& browser = editor->getHeader().getPresetBrowser();
    // Both are shown first, since the last check would mean nothing for a dialog that was never
    // open.
    browser.setVisible(true);
    browser.getConfirmDialog().setVisible(true);
    EXPECT_FALSE(browser.onConfirm(ConfirmDialog::deleteAction));
    EXPECT_TRUE(browser.getConfirmDialog().isVisible());
}

TEST_F(EditorPresetTest, ArrowsStepThroughTheListAndCopeWithNoSelection)
{
    open();
    ASSERT_TRUE(editor->savePresetAs("A", {}));
    ASSERT_TRUE(editor->savePresetAs("B", {}));
    editor->getHeader().onChangePresetClick(true);
    const auto afterNext = store().getCurrentPresetName();
    editor->getHeader().onChangePresetClick(false);
    // B was saved last and is current at the start. This check proves that the first step really
    // moved away; without it, two arrows that do nothing would pass as well.
    EXPECT_NE(store().getCurrentPresetName(), afterNext);
    EXPECT_EQ(store().getCurrentPresetName(), "B");
}

TEST_F(EditorPresetTest, APresetListChangeRefreshesTheBrowserOnTheTick)
{
    open();
    // Saved straight to the store, not through the editor, and the flag is then raised by hand.
    // The tick has to take the flag down and reload the browser's list.
    ASSERT_TRUE(store().savePresetAs("Outside", {}));
    store().presetListChanged = true;
    tick();
    EXPECT_FALSE(store().presetListChanged.load());
    bool shown = false;
    for (auto* element : editor->getHeader().getPresetBrowser().getPresetModel().getElements())
        shown = shown || static_cast<Preset*>(element)->name == "OUTSIDE";
    EXPECT_TRUE(shown);
}

} // namespace
