// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Overlays/Browser/PresetBrowser.h"

#include "PanelKit/LookAndFeel/CommonLookAndFeel.h"
#include "PanelKit/LookAndFeel/Torval.h"
#include "PanelKit/Preset/PresetManager.h"
#include "PanelKit/UI/Overlays/Browser/BrowserButtonStyle.h"
#include "PanelKit/UI/Overlays/Browser/BrowserObjects.h"
#include "PanelKit/UI/Overlays/Browser/TruncatedBounds.h"

#include <algorithm>

namespace
{
// Turns a vector of derived pointers into one of base pointers, so that directories and presets
// can share replaceElements. Only the pointers are copied; the objects stay with their owner.
template <typename Element>
std::vector<PresetObject*> asObjects(const std::vector<Element*>& elements)
{
    return {elements.begin(), elements.end()};
}
} // namespace

// Wires every control to this object: both list models, both dialogs and the category filter
// report here, and the handlers pass the action on to the delegate. The delegate is still null at
// this point and may stay so, which is why each handler tests it before use.
PresetBrowser::PresetBrowser(std::vector<juce::String> designCategories, bool showPackInformation)
    : categoriesSelector(std::make_unique<CategoriesSelector>()),
      showPackInfo(showPackInformation),
      categories(std::move(designCategories)),
      packView(std::make_unique<PresetPackInfoView>()),
      directoryModel(std::make_unique<BrowserListBoxModel>()),
      presetModel(std::make_unique<BrowserListBoxModel>()),
      directoryList(std::make_unique<juce::ListBox>()),
      presetList(std::make_unique<juce::ListBox>()),
      searchBox(std::make_unique<juce::TextEditor>()),
      saveButton(std::make_unique<juce::TextButton>()),
      saveAsButton(std::make_unique<juce::TextButton>()),
      deleteButton(std::make_unique<juce::TextButton>()),
      doneButton(std::make_unique<juce::TextButton>()),
      confirmDialog(std::make_unique<ConfirmDialog>(this)),
      saveAsDialog(std::make_unique<SaveAsDialog>(this))
{
    if (showPackInfo)
        addAndMakeVisible(*packView);

    // Reads the member, because the parameter has already been moved from. Without categories the
    // filter is never added as a child, and resized reserves no rows for it.
    if (!categories.empty())
    {
        categoriesSelector->delegate = this;
        categoriesSelector->setCategories(categories);
        saveAsDialog->getCategoriesSelector().setCategories(categories);
        addAndMakeVisible(*categoriesSelector);
    }

    addAndMakeVisible(*searchBox);
    searchBox->setColour(juce::TextEditor::backgroundColourId, Torval::background.brighter(0.04f));
    searchBox->setColour(juce::TextEditor::outlineColourId, Torval::background);
    searchBox->setColour(juce::TextEditor::focusedOutlineColourId, Torval::blue);
    searchBox->setTextToShowWhenEmpty("SEARCH...", juce::Colours::grey);
    searchBox->setSelectAllWhenFocused(true);
    searchBox->onTextChange = [this] {
        if (delegate != nullptr)
            delegate->onSearchStringChanged(searchBox->getText());
    };

    for (auto [list, model] : {std::pair{directoryList.get(), directoryModel.get()},
                               std::pair{presetList.get(), presetModel.get()}})
    {
        addAndMakeVisible(*list);
        list->setColour(juce::ListBox::backgroundColourId, Torval::background.withAlpha(0.7f));
        // The list box's own colour id does not reach its scroll bar.
        list->getVerticalScrollBar().setColour(juce::ScrollBar::thumbColourId, Torval::blue);
        model->setDelegate(this);
        list->setModel(model);
    }

    const std::pair<juce::TextButton*, const char*> buttons[] = {
        {saveButton.get(), "SAVE"}, {saveAsButton.get(), "SAVE AS..."}, {deleteButton.get(), "DELETE"},
        {doneButton.get(), "DONE"}};
    for (auto [button, text] : buttons)
    {
        addAndMakeVisible(*button);
        styleBrowserButton(*button, lookAndFeel);
        button->setButtonText(text);
    }
    deleteButton->setColour(juce::TextButton::textColourOnId, Torval::red);
    doneButton->setColour(juce::TextButton::textColourOnId, juce::Colours::grey);
    saveButton->onClick = [this] { askToConfirm(ConfirmDialog::overwriteAction); };
    deleteButton->onClick = [this] { askToConfirm(ConfirmDialog::deleteAction); };
    saveAsButton->onClick = [this] { saveAsDialog->setVisible(true); };
    doneButton->onClick = [this] { setVisible(false); };

    // No preset is selected yet, so there is nothing to overwrite or delete; updateActionButtons
    // decides from here on.
    saveButton->setEnabled(false);
    deleteButton->setEnabled(false);

    // Added last, and hidden, so that they lie above the other controls once shown.
    addChildComponent(*confirmDialog);
    addChildComponent(*saveAsDialog);
}

PresetBrowser::~PresetBrowser()
{
    // The buttons are detached from the look-and-feel member first, so that destruction does not
    // rely on the order in which the members are declared.
    for (auto* button : {saveButton.get(), saveAsButton.get(), deleteButton.get(), doneButton.get()})
        button->setLookAndFeel(nullptr);
}

// Only the pointer is kept, so the lock must outlive its use here. Null makes the browser fall
// back on its own lock, while the models are given the null itself.
void PresetBrowser::setPresetLock(const juce::CriticalSection* lock)
{
    presetLock = lock != nullptr ? lock : &unsharedLock;
    directoryModel->setPresetLock(lock);
    presetModel->setPresetLock(lock);
}

void PresetBrowser::setDirectories(std::vector<PresetDirectory*> directories)
{
    replaceElements(*directoryList, *directoryModel, asObjects(directories));
}

void PresetBrowser::setPresets(std::vector<Preset*> presets)
{
    replaceElements(*presetList, *presetModel, asObjects(presets));
    updateActionButtons();
}

void PresetBrowser::replaceElements(juce::ListBox& list, BrowserListBoxModel& model,
                                    std::vector<PresetObject*> elements)
{
    // The selection follows its element to its new row, or goes when the element is gone, without
    // being reported: nothing was chosen.
    auto* selected = model.elementAt(list.getSelectedRow());
    // The selected element was looked up before this line because its row number means nothing
    // once the model holds the new elements.
    model.setElements(std::move(elements));
    // The list boxes must learn the new row count before a row is selected: setSelectedRows drops
    // rows beyond the count the list knows.
    updatePresetsContent();
    const int row = selected != nullptr ? model.getIndexOfElement(selected) : -1;
    juce::SparseSet<int> rows;
    // The end of the range is exclusive, so an element that moved from row 4 to row 1 gives {1,
    // 2}, which is row 1 alone. With no row found the set stays empty and the selection is
    // cleared.
    if (row >= 0)
        rows.addRange({row, row + 1});
    list.setSelectedRows(rows, juce::dontSendNotification);
}

void PresetBrowser::updatePresetsContent()
{
    directoryList->updateContent();
    presetList->updateContent();
    // Redraws the rows even when their number is unchanged, for example after a change to a preset
    // that is already listed.
    presetList->repaint();
}

void PresetBrowser::selectRow(juce::ListBox& list, int row)
{
    // Stops a selection that comes from outside from being reported again when its row is already
    // selected. It also covers -1 with nothing selected, as getLastRowSelected then returns -1.
    if (row == list.getLastRowSelected())
        return;
    if (row >= 0)
        list.selectRow(row);
    else
        list.deselectAllRows();
}

void PresetBrowser::setSelectedDirectory(PresetDirectory* directory)
{
    selectRow(*directoryList, directory != nullptr ? directoryModel->getIndexOfElement(directory) : -1);
}

// Selecting a new row can call back into onItemSelected, and so reach the delegate, before the
// rest of this method runs. The buttons are updated afterwards in either case, since selectRow
// does nothing when the row is unchanged.
void PresetBrowser::setSelectedPreset(Preset* preset)
{
    selectRow(*presetList, preset != nullptr ? presetModel->getIndexOfElement(preset) : -1);
    updateActionButtons();
    if (preset == nullptr)
    {
        categoriesSelector->highlightCategories({});
        packView->fillPackInfo(nullptr);
        return;
    }

    std::vector<juce::String> presetCategories;
    {
        // The categories are copied under the lock and used after it is released, so the lock is
        // not held while the filter updates its display.
        const juce::ScopedLock lock(*presetLock);
        presetCategories = preset->categories;
    }
    categoriesSelector->highlightCategories(presetCategories);
    packView->fillPackInfo(preset->directory);
    saveAsDialog->setSelectedPreset(preset, *presetLock);
}

void PresetBrowser::setSearchText(const juce::String& text)
{
    searchBox->setText(text, false);
}

void PresetBrowser::nextPreset(Preset* preset)
{
    const int rows = presetModel->getNumRows();
    if (rows == 0)
        return;
    const int index = preset != nullptr ? presetModel->getIndexOfElement(preset) : -1;
    // With three rows, index 0 leads to 1 and index 2 wraps to 0; an unlisted preset has a
    // negative index and also leads to 0. The row is selected through the list, so the change is
    // reported like a click.
    presetList->selectRow(index < 0 || index >= rows - 1 ? 0 : index + 1);
}

void PresetBrowser::previousPreset(Preset* preset)
{
    const int rows = presetModel->getNumRows();
    if (rows == 0)
        return;
    const int index = preset != nullptr ? presetModel->getIndexOfElement(preset) : -1;
    // With three rows, index 2 leads to 1, while index 0 and an unlisted preset both lead to 2.
    presetList->selectRow(index > 0 && index < rows ? index - 1 : rows - 1);
}

void PresetBrowser::updateStatusBar()
{
    packView->updateStatusBar();
}

void PresetBrowser::updateActionButtons()
{
    // Saving over and deleting act on the selected preset: only while a user preset's row is
    // selected, never on a preset no longer shown.
    const auto* selected = asPreset(presetModel->elementAt(presetList->getSelectedRow()));
    const bool userPreset = selected != nullptr && selected->isUser();
    saveButton->setEnabled(userPreset);
    deleteButton->setEnabled(userPreset);
}

// Both lists report here. The model tells which list it was, and the kind check is what makes the
// static_cast below valid, so a new kind of element needs its own branch.
void PresetBrowser::onItemSelected(BrowserListBoxModel* model, PresetObject* object, int /*row*/)
{
    if (object == nullptr)
        return;
    if (model == directoryModel.get() && object->kind == PresetObject::directoryKind)
    {
        // The preset selection is dropped before the delegate hears of the directory, so no row of
        // the previous directory is still selected when the delegate hands in other presets.
        presetList->deselectAllRows();
        updateActionButtons();
        if (delegate != nullptr)
            delegate->onPresetDirectorySelected(static_cast<PresetDirectory*>(object));
    }
    else if (model == presetModel.get() && object->kind == PresetObject::presetKind)
    {
        updateActionButtons();
        if (delegate != nullptr)
            delegate->onPresetSelected(static_cast<Preset*>(object));
    }
}

void PresetBrowser::askToConfirm(ConfirmDialog::Action action)
{
    // Cancelling the question leaves an earlier save-as request in place. Clearing it here keeps a
    // later "SAVE" from being taken for the answer to that request.
    pendingSaveAs.reset();
    confirmDialog->setActionButton(action);
    confirmDialog->setVisible(true);
}

// Runs the confirmed action and returns whether the question may close. An overwrite has two
// meanings: with a pending save-as it saves under the typed name, otherwise it saves the selected
// preset. A missing delegate counts as done.
bool PresetBrowser::onConfirm(ConfirmDialog::Action action)
{
    bool done = true;
    if (action == ConfirmDialog::overwriteAction && pendingSaveAs)
    {
        done = finishPendingSaveAs();
    }
    else if (action == ConfirmDialog::overwriteAction)
    {
        done = delegate == nullptr || delegate->onSavePreset();
        if (!done)
            confirmDialog->showProblem("This preset could not be saved.");
    }
    else if (action == ConfirmDialog::deleteAction)
    {
        presetList->deselectAllRows();
        updateActionButtons();
        done = delegate == nullptr || delegate->onDeletePreset();
        if (!done)
            confirmDialog->showProblem("This preset could not be deleted.");
    }

    // Gives the keyboard focus back to the preset list. After a failure the focus is left alone,
    // because the question stays open with the problem text.
    if (done)
        presetList->toFront(true);
    return done;
}

bool PresetBrowser::finishPendingSaveAs()
{
    // The question is answered either way: the save-as dialog, still open behind it, closes on
    // success or says why the name was not saved.
    const auto pending = std::move(*pendingSaveAs);
    // Moving the value out does not empty the optional itself, so it would still test as pending.
    // It is reset before the delegate is called, so the request is already gone if that call leads
    // back here.
    pendingSaveAs.reset();
    if (delegate == nullptr || delegate->onSavePresetAs(pending.name, pending.categories))
        saveAsDialog->setVisible(false);
    else
        saveAsDialog->showProblem("This preset could not be saved under this name.");
    return true;
}

// A name that belongs to a user preset is not saved yet: it is stored, the overwrite question
// opens and false is returned. onConfirm then finishes the job through finishPendingSaveAs. Any
// other name goes straight to the delegate.
bool PresetBrowser::onSavePresetAs(juce::String name, std::vector<juce::String> selectedCategories)
{
    if (isUserPresetName(name))
    {
        askToConfirm(ConfirmDialog::overwriteAction);
        // Must come after askToConfirm, which clears the pending request; the other way round, the
        // confirmation would save over the selected preset instead of using this name.
        pendingSaveAs = PendingSaveAs{name, std::move(selectedCategories)};
        return false;
    }
    if (delegate == nullptr || delegate->onSavePresetAs(name, std::move(selectedCategories)))
        return true;
    saveAsDialog->showProblem(PresetManager::isSafePresetName(name) ? "This preset could not be saved under this name."
                                                                    : "This name cannot be used for a preset.");
    return false;
}

bool PresetBrowser::isUserPresetName(const juce::String& name) const
{
    // The store keeps names upper-cased and saves over a user preset of the same upper-cased name.
    const auto upperCaseName = name.toUpperCase();
    const juce::ScopedLock lock(*presetLock);
    // Searches the directories rather than the preset list, so a user preset hidden by the search
    // or the category filter is still found. Typing "Warm Pad" matches a stored "WARM PAD".
    for (auto* object : directoryModel->getElements())
    {
        if (object == nullptr || object->kind != PresetObject::directoryKind)
            continue;
        const auto* directory = static_cast<const PresetDirectory*>(object);
        if (directory->packInfo.directoryType != PackInfo::userPresets)
            continue;
        for (const auto* preset : directory->presets)
            if (preset != nullptr && preset->isUser() && preset->name == upperCaseName)
                return true;
    }
    return false;
}

void PresetBrowser::onSelectedCategoriesChanged(std::vector<juce::String> selected)
{
    if (delegate != nullptr)
        delegate->onSelectedCategoriesChanged(std::move(selected));
}

void PresetBrowser::onPresetFav(Preset* preset)
{
    if (delegate != nullptr)
        delegate->onPresetFav(preset);
}

void PresetBrowser::visibilityChanged()
{
    if (!isVisible())
        return;
    // The later calls end up on top, so both dialogs lie above the list. A hidden dialog cannot
    // take the keyboard focus, which therefore stays with the list.
    presetList->toFront(true);
    confirmDialog->toFront(true);
    saveAsDialog->toFront(true);
}

void PresetBrowser::paint(juce::Graphics& g)
{
    g.setColour(Torval::blue.darker(2.0f).withAlpha(0.9f));
    g.fillRoundedRectangle(panel.toFloat(), 0.015f * static_cast<float>(panel.getHeight()));
}

void PresetBrowser::resized()
{
    Overlay::resized();
    const auto x = static_cast<float>(panel.getX());
    const auto y = static_cast<float>(panel.getY());
    const auto W = static_cast<float>(panel.getWidth());
    const auto H = static_cast<float>(panel.getHeight());
    const auto g = 0.03f * H;

    packView->setBounds(truncatedBounds(x + g / 2.0f, y + g / 2.0f, 0.3f * W - g, 0.97f * H));

    // The lists, filter and buttons share what the pack panel leaves: for a panel 1000 wide, the
    // 700 from 300 on, or the full width without it.
    const auto X0 = showPackInfo ? x + 0.3f * W : x;
    const auto Wc = showPackInfo ? W - 0.3f * W : W;
    const auto A = 0.89f * H;
    const auto L = Wc - 0.65f * Wc - g;
    const auto R = categories.empty() ? 0 : categoriesSelector->processButtonPositions(L);
    // Share of A left for the directories, each category row costing 0.11. Two rows give 0.67: the
    // search box takes the first 0.11, the directories reach 0.78 and the filter gets the
    // remaining 0.22.
    const auto f = 0.89f - 0.11f * static_cast<float>(R);

    searchBox->setBounds(truncatedBounds(X0 + g / 2.0f, y + g / 2.0f, Wc - g, 0.11f * A - g / 2.0f));
    // With many category rows the filter takes the whole column and the directories get no height.
    directoryList->setBounds(truncatedBounds(X0 + g / 2.0f, y + 0.11f * A + g / 2.0f, L, f * A - g / 2.0f));
    presetList->setBounds(truncatedBounds(X0 + Wc - 0.65f * Wc + g / 2.0f, y + 0.11f * A + g / 2.0f, 0.65f * Wc - g,
                                          A - 0.11f * A - g / 2.0f));
    categoriesSelector->setBounds(truncatedBounds(X0 + g / 2.0f, y + (f + 0.11f) * A + g / 2.0f, L,
                                                  (1.0f - (f + 0.11f)) * A - g / 2.0f));

    // Restyles the text already typed as well; setFont would affect only text entered later.
    searchBox->applyFontToAllText(Torval::getFontLight().withHeight(0.11f * A * 0.75f));
    // At least one pixel, even while the panel has no height. A panel 600 high gives A = 534 and
    // rows of 53.
    const auto rowHeight = std::max(1, static_cast<int>(0.1f * A));
    directoryList->setRowHeight(rowHeight);
    presetList->setRowHeight(rowHeight);

    const auto m = CommonLookAndFeel::getHorizontalMargin();
    const auto Wi = static_cast<int>(Wc);
    const auto W4 = static_cast<float>(Wi / 4);
    int k = 0;
    for (auto* button : {saveButton.get(), saveAsButton.get(), deleteButton.get(), doneButton.get()})
    {
        // Multiplying before dividing keeps the rounding from adding up: for Wi = 702 the buttons
        // start at 0, 175, 351 and 526.
        button->setBounds(truncatedBounds(static_cast<float>((k * Wi) / 4) + X0 + g / 2.0f, y + A + g / 2.0f,
                                          W4 - m - 0.25f * g, H - A - g));
        ++k;
    }

    confirmDialog->setBounds(panel);
    saveAsDialog->setBounds(panel);
}
