// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/LookAndFeel/PresetButtonLookAndFeel.h"
#include "PanelKit/UI/Overlays/Browser/BrowserListBoxModel.h"
#include "PanelKit/UI/Overlays/Browser/CategoriesSelector.h"
#include "PanelKit/UI/Overlays/Browser/ConfirmDialog.h"
#include "PanelKit/UI/Overlays/Browser/PresetBrowserDelegate.h"
#include "PanelKit/UI/Overlays/Browser/PresetPackInfoView.h"
#include "PanelKit/UI/Overlays/Browser/SaveAsDialog.h"
#include "PanelKit/UI/Overlays/Overlay.h"

#include <memory>
#include <optional>
#include <vector>

// The overlay in which the user picks, searches, filters, saves, overwrites and deletes presets:
// a search box, the directories on the left (with the category filter under them), the presets of
// the chosen directory on the right, "SAVE", "SAVE AS...", "DELETE" and "DONE" at the bottom and,
// for designs that describe their packs, the pack panel on the left.
//
// The browser only shows what the header hands it (directories, the filtered presets, the
// selection) and turns every user action into one call of its delegate; it never touches the
// preset store. It reads the presets' categories and favourite flags, which the store's category
// scan shares, under the store's lock (setPresetLock). Message thread only.
class PresetBrowser : public Overlay,
                      public BrowserListBoxModelDelegate,
                      public ConfirmDialogDelegate,
                      public SaveAsDialogDelegate,
                      public CategoriesSelectorDelegate
{
public:
    PresetBrowser(std::vector<juce::String> designCategories, bool showPackInfo);
    ~PresetBrowser() override;

    void setDelegate(PresetBrowserDelegate* newDelegate) { delegate = newDelegate; }
    // The preset store's lock (null: a lock of the browser's own, for a browser without a store).
    void setPresetLock(const juce::CriticalSection* lock);

    void setDirectories(std::vector<PresetDirectory*> directories);
    void setPresets(std::vector<Preset*> presets);
    void updatePresetsContent();
    // Selecting a row reports it to the delegate like a click; the same row is not selected again.
    void setSelectedDirectory(PresetDirectory* directory);
    void setSelectedPreset(Preset* preset);
    // The store's search text, shown without reporting it back (the browser reopened).
    void setSearchText(const juce::String& text);
    // The row after / before `preset`'s, wrapping; a preset not listed gives the first / last row.
    void nextPreset(Preset* preset);
    void previousPreset(Preset* preset);
    void updateStatusBar();

    void onItemSelected(BrowserListBoxModel* model, PresetObject* object, int row) override;
    bool onConfirm(ConfirmDialog::Action action) override;
    bool onSavePresetAs(juce::String name, std::vector<juce::String> categories) override;
    void onSelectedCategoriesChanged(std::vector<juce::String> selected) override;
    void onPresetFav(Preset* preset) override;

    void visibilityChanged() override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    CategoriesSelector& getCategoriesSelector() { return *categoriesSelector; }
    PresetPackInfoView& getPackView() { return *packView; }
    juce::ListBox& getDirectoryList() { return *directoryList; }
    juce::ListBox& getPresetList() { return *presetList; }
    BrowserListBoxModel& getDirectoryModel() { return *directoryModel; }
    BrowserListBoxModel& getPresetModel() { return *presetModel; }
    juce::TextEditor& getSearchBox() { return *searchBox; }
    juce::TextButton& getSaveButton() { return *saveButton; }
    juce::TextButton& getSaveAsButton() { return *saveAsButton; }
    juce::TextButton& getDeleteButton() { return *deleteButton; }
    juce::TextButton& getDoneButton() { return *doneButton; }
    ConfirmDialog& getConfirmDialog() { return *confirmDialog; }
    SaveAsDialog& getSaveAsDialog() { return *saveAsDialog; }

private:
    struct PendingSaveAs
    {
        juce::String name;
        std::vector<juce::String> categories;
    };

    void askToConfirm(ConfirmDialog::Action action);
    void updateActionButtons();
    bool isUserPresetName(const juce::String& name) const;
    void replaceElements(juce::ListBox& list, BrowserListBoxModel& model, std::vector<PresetObject*> elements);
    void selectRow(juce::ListBox& list, int row);
    bool finishPendingSaveAs();

    std::unique_ptr<CategoriesSelector> categoriesSelector;
    PresetBrowserDelegate* delegate = nullptr;
    bool showPackInfo = true;
    std::vector<juce::String> categories;
    std::unique_ptr<PresetPackInfoView> packView;
    // The models outlive their list boxes: a list box still refers to its model while it goes.
    std::unique_ptr<BrowserListBoxModel> directoryModel;
    std::unique_ptr<BrowserListBoxModel> presetModel;
    std::unique_ptr<juce::ListBox> directoryList;
    std::unique_ptr<juce::ListBox> presetList;
    std::unique_ptr<juce::TextEditor> searchBox;
    PresetButtonLookAndFeel lookAndFeel;
    std::unique_ptr<juce::TextButton> saveButton;
    std::unique_ptr<juce::TextButton> saveAsButton;
    std::unique_ptr<juce::TextButton> deleteButton;
    std::unique_ptr<juce::TextButton> doneButton;
    std::unique_ptr<ConfirmDialog> confirmDialog;
    std::unique_ptr<SaveAsDialog> saveAsDialog;

    juce::CriticalSection unsharedLock;
    const juce::CriticalSection* presetLock = &unsharedLock;
    // A name typed in the save-as dialog that belongs to a user preset, waiting for the answer to
    // the overwrite question.
    std::optional<PendingSaveAs> pendingSaveAs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetBrowser)
};
