// SPDX-License-Identifier: GPL-3.0-or-later
// The browser over a real preset store in a temporary HOME, wired the way the header and the
// editor pass its calls on: saving, the overwrite question, a refused name, deleting.
#include "PanelKit/UI/Overlays/Browser/PresetBrowser.h"

#include "PanelKit/Preset/PresetManager.h"
#include "support/GuiTestSupport.h"
#include "tests/PanelKit/Preset/PresetStoreTestSupport.h"
#include "tests/PanelKit/Preset/PresetTestSupport.h"
#include "tests/PanelKit/ScopedEnvironment.h"
#include "tests/PanelKit/UI/Overlays/Browser/BrowserTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// The header's and the editor's part: every browser call reaches the store, and the browser is
// handed the store's lists again after a change.
class StoreBridge : public PresetBrowserDelegate
{
public:
    // The lock and the delegate are set before the first refresh(), so the browser is fully
    // connected by the time it holds presets of the store.
    StoreBridge(PresetManager& presetStore, PresetBrowser& presetBrowser) : store(presetStore), browser(presetBrowser)
    {
        browser.setPresetLock(&store.getLock());
        browser.setDelegate(this);
        refresh();
    }

    // Sends both lists again. The presets are the filtered ones, so the directory, categories and
    // search text last passed to the store still apply.
    void refresh()
    {
        browser.setDirectories(store.getDirectories());
        browser.setPresets(store.filterPresets());
    }

    // Choosing a directory changes only which presets pass the filter, so the directory list is
    // not sent again.
    void onPresetDirectorySelected(PresetDirectory* directory) override
    {
        store.setSelectedDirectory(directory);
        browser.setPresets(store.filterPresets());
    }
    void onPresetSelected(Preset* preset) override { store.setPreset(preset); }
    // Writes the selected preset again under its own name and categories. With nothing selected,
    // or a preset that is not a user preset, it returns false and leaves the store untouched.
    bool onSavePreset() override
    {
        auto* preset = store.getSelectedPreset();
        if (preset == nullptr || !preset->isUser())
            return false;
        std::vector<juce::String> categories;
        {
            // The categories are copied under the store's lock, and the block releases it before
            // savePresetAs(), so this method does not hold the lock while the file is written.
            const juce::ScopedLock lock(store.getLock());
            categories = preset->categories;
        }
        const bool saved = store.savePresetAs(preset->name, categories);
        refresh();
        return saved;
    }
    // A false result is how the browser learns that the name was refused; the store's selection
    // and the browser's lists are then left as they were.
    bool onSavePresetAs(juce::String name, std::vector<juce::String> categories) override
    {
        if (!store.savePresetAs(name, std::move(categories)))
            return false;
        store.setPreset(name, false);
        refresh();
        // This comes after refresh(), because the new preset is in the browser's list only from
        // then on. It is what enables DELETE after a save.
        browser.setSelectedPreset(store.getSelectedPreset());
        return true;
    }
    bool onDeletePreset() override
    {
        auto* preset = store.getSelectedPreset();
        // With no selection the && stops before deletePreset(), and the result is false. The
        // preset pointer is not used again after the call, as a deleted preset may be gone.
        const bool deleted = preset != nullptr && store.deletePreset(preset);
        // The lists are sent again after a failure too, so the browser shows whatever the store
        // now holds.
        refresh();
        return deleted;
    }
    void onSelectedCategoriesChanged(std::vector<juce::String> categories) override
    {
        store.setSelectedCategories(std::move(categories));
        browser.setPresets(store.filterPresets());
    }
    void onSearchStringChanged(juce::String text) override
    {
        store.setSearchText(text);
        browser.setPresets(store.filterPresets());
    }
    // Passes on the flag as the preset holds it at that moment; nothing is toggled here.
    void onPresetFav(Preset* preset) override { store.setFavorite(preset, preset->favorite); }

private:
    PresetManager& store;
    PresetBrowser& browser;
};

class PresetBrowserOverAStore : public ::testing::Test
{
protected:
    // The preset file is written before the store exists, so that BASS is among the presets it
    // loads. The browser is connected and filled before it goes on screen. A failed ASSERT here
    // ends the setup, and GoogleTest then skips the test body.
    void SetUp() override
    {
        ASSERT_TRUE(home.isReady());
        ASSERT_TRUE(writePresetFile(userPresetsFolder().getChildFile("Bass.tsprs"), {"bass"}, {{"Gain", 3.0f}}));
        delegate.tree = makeDefaultState(list);
        store = std::make_unique<PresetManager>("tsprs", PresetManager::PresetsBinData{}, "Default", nullptr);
        delegate.attach(*store);
        store->init(&delegate, nullptr, makeDefaultState(list));
        // The overlay size of the 1000x330 editor, in line with the 330 given to the size scheme.
        browser.setBounds(0, 0, 1000, 298);
        bridge = std::make_unique<StoreBridge>(*store, browser);
        screen = std::make_unique<testsupport::OnScreen>(browser);
        pumpMessages();
    }

    // Takes the browser off screen while all the other members still exist. It also runs when the
    // setup stopped early; reset() on an empty pointer does nothing.
    void TearDown() override { screen.reset(); }

    // Translates the component's centre into the browser's coordinates and clicks there on screen,
    // so a hidden or covered button would not receive the click.
    void click(juce::Component& component)
    {
        screen->click(browser.getLocalPoint(&component, component.getLocalBounds().getCentre()).toFloat());
        pumpMessages();
    }

    // Goes through the dialog as a user would and stops after SAVE. The dialog may then be closed,
    // be waiting behind the overwrite question or show a refusal; the tests check which.
    void saveAs(const juce::String& name)
    {
        click(browser.getSaveAsButton());
        auto& field = browser.getSaveAsDialog().getNameField();
        // Selecting a preset fills this field with its name, so the old text is selected first for
        // the new name to replace it.
        field.selectAll();
        field.insertTextAtCaret(name);
        pumpMessages();
        click(browser.getSaveAsDialog().getSaveButton());
    }

    // An unreadable or missing file gives an empty string and no error, so a comparison means
    // something only when the file is known to have existed.
    juce::String presetFileText(const juce::String& fileName) const
    {
        return userPresetsFolder().getChildFile(fileName).loadFileAsString();
    }

    // The size scheme and the temporary home come first, so they are in place before the store and
    // the browser are made and are undone after both are gone.
    const ScopedSizeScheme sizes{330.0f};
    ScopedTemporaryHome home;
    TestParameterList list;
    juce::String favourites;
    FakeStoreDelegate delegate{list, favourites};
    std::unique_ptr<PresetManager> store;
    // Declared before the bridge and the screen, which both refer to it and are therefore
    // destroyed first.
    PresetBrowser browser{{}, false};
    std::unique_ptr<StoreBridge> bridge;
    std::unique_ptr<testsupport::OnScreen> screen;
};

TEST_F(PresetBrowserOverAStore, SaveAsANewNameWritesItAndClosesTheDialog)
{
    saveAs("My Sound");
    // The file keeps the name as typed, while the store lists the preset in capitals as MY SOUND.
    EXPECT_TRUE(userPresetsFolder().getChildFile("My Sound.tsprs").existsAsFile());
    EXPECT_NE(presetNamed(*store, "MY SOUND", true), nullptr);
    EXPECT_FALSE(browser.getSaveAsDialog().isVisible());
    EXPECT_FALSE(browser.getConfirmDialog().isVisible());
    EXPECT_TRUE(browser.getDeleteButton().isEnabled()) << "the saved preset is selected";
}

TEST_F(PresetBrowserOverAStore, SavingAsAUserPresetsNameAsksBeforeOverwriting)
{
    const auto before = presetFileText("Bass.tsprs");
    // The file was written with Gain at 3. Changing the value makes a real save produce a
    // different text, which the comparison after the confirmed overwrite depends on.
    delegate.setValue("Gain", 7.0f);

    // "bass" is the user preset BASS: nothing is written before the answer, and CANCEL keeps it.
    saveAs("bass");
    ASSERT_TRUE(browser.getConfirmDialog().isVisible());
    EXPECT_EQ(browser.getConfirmDialog().getLabel().getText(), "Are your sure you want to overwrite this preset?");
    EXPECT_TRUE(browser.getSaveAsDialog().isVisible());
    EXPECT_EQ(presetFileText("Bass.tsprs"), before);
    click(browser.getConfirmDialog().getCancelButton());
    EXPECT_EQ(presetFileText("Bass.tsprs"), before);
    EXPECT_TRUE(browser.getSaveAsDialog().isVisible()) << "the name can still be changed";

    // The dialog is still open with "bass" in it, so pressing SAVE again is enough to bring the
    // question back.
    click(browser.getSaveAsDialog().getSaveButton());
    ASSERT_TRUE(browser.getConfirmDialog().isVisible());
    click(browser.getConfirmDialog().getActionButton());
    EXPECT_NE(presetFileText("Bass.tsprs"), before);
    // The existing Bass.tsprs is the file written to; a case-sensitive file system would otherwise
    // end up with a second file beside it.
    EXPECT_FALSE(userPresetsFolder().getChildFile("bass.tsprs").exists());
    EXPECT_FALSE(browser.getConfirmDialog().isVisible());
    EXPECT_FALSE(browser.getSaveAsDialog().isVisible());
}

TEST_F(PresetBrowserOverAStore, ARefusedNameKeepsTheDialogOpenAndSaysWhy)
{
    // Four kinds of refused name: the store's default preset name in capitals, a path leading out
    // of the folder, a name with a slash in it, and one of 101 characters.
    for (const auto& name : juce::StringArray{"DEFAULT", "../outside", "a/b", juce::String::repeatedString("x", 101)})
    {
        saveAs(name);
        EXPECT_TRUE(browser.getSaveAsDialog().isVisible()) << name;
        EXPECT_EQ(browser.getSaveAsDialog().getLabel().getText(), "This name cannot be used for a preset.") << name;
        if (name == "DEFAULT")
            testsupport::saveScreenshot(browser, "browser-saveas-refused");
        // Closes the dialog so that the next round opens it afresh from the SAVE AS button.
        click(browser.getSaveAsDialog().getCancelButton());
    }
    EXPECT_EQ(filesBelow(userPresetsFolder()), juce::StringArray("Bass.tsprs"));
}

TEST_F(PresetBrowserOverAStore, DeleteRemovesTheSelectedUserPreset)
{
    // The selection travels through the bridge to store.setPreset(), which is how onDeletePreset()
    // later finds this preset selected in the store.
    browser.setSelectedPreset(presetNamed(*store, "BASS", true));
    ASSERT_TRUE(browser.getDeleteButton().isEnabled());
    click(browser.getDeleteButton());
    click(browser.getConfirmDialog().getActionButton());
    EXPECT_FALSE(userPresetsFolder().getChildFile("Bass.tsprs").exists());
    EXPECT_EQ(presetNamed(*store, "BASS", true), nullptr);
    EXPECT_FALSE(browser.getConfirmDialog().isVisible());
    EXPECT_FALSE(browser.getDeleteButton().isEnabled());
    EXPECT_FALSE(browser.getSaveButton().isEnabled());
}

TEST_F(PresetBrowserOverAStore, AFailedDeleteKeepsTheQuestionOpenAndSaysSo)
{
    auto* bass = presetNamed(*store, "BASS", true);
    browser.setSelectedPreset(bass);
    // Removing the file behind the store's back leaves BASS in its list but makes deletePreset()
    // fail. The bridge then returns false, and the browser keeps the dialog open with a new text.
    ASSERT_TRUE(userPresetsFolder().getChildFile("Bass.tsprs").deleteFile());
    click(browser.getDeleteButton());
    click(browser.getConfirmDialog().getActionButton());
    EXPECT_TRUE(browser.getConfirmDialog().isVisible());
    EXPECT_EQ(browser.getConfirmDialog().getLabel().getText(), "This preset could not be deleted.");
    testsupport::saveScreenshot(browser, "browser-delete-failed");
}
} // namespace
