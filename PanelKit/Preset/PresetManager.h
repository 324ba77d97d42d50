// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/Preset/FavoritesText.h"
#include "PanelKit/Preset/PresetDirectoryDelegate.h"
#include "PanelKit/Preset/PresetManagerDelegate.h"
#include "PanelKit/Preset/PresetParser.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class DSPKernel;
class Preset;
class PresetDirectory;

// The preset store: lists the presets and directories the browser shows, loads a preset into the
// processor's parameter tree (through its delegate), saves and deletes user presets, keeps the
// favourites, and raises flags the editor polls.
//
// Factory presets come from an embedded zip archive, from the shared presets folder, or not at
// all, depending on the constructor. User presets are the files in the user's "Presets" folder
// (and, from earlier versions, directly in the product's user folder).
//
// Threads: everything runs on the message thread except the category scan (a thread of its own,
// started by init, stopped and joined by the destructor) and parameterHasChanged (any thread;
// it only writes flags). The scan and the message thread share the preset lists, each preset's
// categories and favourite flag, and the current and selected preset under `getLock()`.
//
// Preset objects stay valid for the store's whole life: a user preset whose file disappears (it
// was deleted, or replaced by another file) leaves the lists but is not freed, so a pointer
// handed out earlier never dangles. Such a retired preset is no longer loaded, saved or deleted.
class PresetManager : public PresetDirectoryDelegate
{
public:
    using FavoritePresetData = ::FavoritePresetData;

    // The factory presets' zip archive, embedded in the plug-in; read in place.
    struct PresetsBinData
    {
        const void* data = nullptr;
        int size = 0;
    };

    // Where the factory presets come from.
    enum FactorySource : int32_t
    {
        noFactoryPresets = 0,
        embeddedArchive = 3,
        sharedPresetsFolder = 4
    };

    // Longest preset name accepted for saving, in characters.
    static constexpr int maximumNameLength = 100;

    // No factory presets, no extension, no default preset.
    PresetManager();
    // Factory presets from the embedded archive. Takes ownership of the parser (null: a new one).
    PresetManager(std::string extension, PresetsBinData archive, std::string defaultPresetName, PresetParser* parser);
    // Factory presets from the shared presets folder. Takes ownership of the parser.
    PresetManager(std::string extension, std::string defaultPresetName, PresetParser* parser);
    // Stops the category scan and waits for it, then frees every preset and directory.
    ~PresetManager() override;

    PresetManager(const PresetManager&) = delete;
    PresetManager& operator=(const PresetManager&) = delete;

    // PresetDirectoryDelegate, from a download's thread: the next timer tick re-sorts.
    void didFinishDownloadingPack(PresetDirectory* directory) override;

    // Loads `preset` into the parameter tree and makes it current and selected. False for null,
    // for a preset this store does not list, and for the current preset (which is selected but
    // not loaded again, so the user's edits stay).
    virtual bool setPreset(Preset* preset);

    // Hooks for a product that extends the store; empty here.
    virtual void initKernel(DSPKernel* /*kernel*/) {}
    virtual void onPresetLoading(Preset* /*preset*/, PresetParser::PresetData /*data*/) {}
    virtual void retrieveExtraFactoryResources() {}
    virtual void retrieveExtraUserResources() {}

    // Start-up, once, on the message thread: reads the factory and user presets, applies the
    // default preset and starts the category scan.
    void init(PresetManagerDelegate* delegate, DSPKernel* kernel, juce::ValueTree defaultState);

    // Re-reads the user presets from disk: only regular files of a preset's size whose names are
    // valid UTF-8 are listed. Presets whose file is still there keep their objects; the current
    // or selected preset is cleared when its preset leaves the list (the current one's name is
    // kept, see getCurrentPresetName). The first call, from init, reads no file: the category
    // scan does; later calls read the categories of the files that are new.
    void retrieveUserPresets();

    // The picture of the user directory, decoded from the embedded resources (plain data, shared
    // with the editor).
    static juce::Image drawUserImage();

    // The preset whose name equals `name` in upper case (a factory preset before a user file of
    // the same name). With `apply` it is loaded (setPreset(Preset*)); without, it just becomes
    // current and selected. False when none.
    bool setPreset(const juce::String& name, bool apply);

    // The "PresetName" and "HasPresetBeenModified" of a restored host state. A name the store
    // does not list is kept as the current name, shown as modified, until a preset is chosen.
    void restorePresetName(const juce::String& name, bool modified);

    // Any thread: the parameters changed since the current preset was applied.
    void parameterHasChanged();

    // The presets of the selected directory that match the selected categories and the search
    // text, in list order.
    std::vector<Preset*> filterPresets();

    // The presets after and before `from` in the filtered list, wrapping at its ends; when
    // `from` is not in it, next gives the first and previous the last. Null for an empty list.
    Preset* nextPreset(Preset* from);
    Preset* previousPreset(Preset* from);

    // On the processor's timer: re-sorts when asked to (needsResort), then re-reads favourites.
    void sortPresets();

    // Writes the current parameter tree as the user preset `name` (created, or overwritten when a
    // user preset of that name exists). The file is written completely and checked before it
    // replaces anything; the list is updated in place. False, with nothing changed, for a name
    // getSaveRefusal refuses or when the file cannot be written.
    bool savePresetAs(const juce::String& name, std::vector<juce::String> categories);

    // Why a preset can't be saved under `name`, for the user to read; empty when it can. Refused:
    // names isSafePresetName refuses, and the names of the default and the factory presets in
    // any case (a user preset of such a name would hide the factory one from every lookup).
    juce::String getSaveRefusal(const juce::String& name) const;

    // The file a preset saved as `name` goes to, in the user "Presets" folder (the existing user
    // preset's own file when one of that name is listed). Empty for an unsafe name or without
    // the folder. No file is created here: saving writes it whole.
    juce::String createPresetFile(const juce::String& name);

    // Deletes an older copy of a preset file of that file name directly in the product's user
    // folder, where earlier versions kept user presets.
    void removeFileFromLegacyLocationIfNeeded(const juce::String& fileName);

    // Deletes a listed user preset's own file and takes it off the list (no file is read again).
    // False, with nothing changed, for other presets (factory, default, retired) or when the
    // file cannot be deleted.
    bool deletePreset(Preset* preset);

    // Marks or unmarks a favourite and saves the favourites.
    void setFavorite(Preset* preset, bool favourite);

    // Saves the favourites through the delegate, only when this instance changed them since they
    // were last read or saved; the changes are merged into what is stored now, so favourites
    // another instance saved meanwhile are kept.
    void saveFavoritePresets();

    // A favourites text read from the settings: marks the presets it names, keeping this
    // instance's unsaved changes on top of it.
    void retrieveFavoritePresets(const juce::String& text);

    // Host-state hooks of the parser.
    void getExtraStateInformation(juce::ValueTree* state) { parser->getExtraStateInformation(state); }
    void setExtraStateInformation(juce::XmlElement* state) { parser->setExtraStateInformation(state); }

    // A name a user may save a preset under: not empty, at most maximumNameLength characters,
    // no "/", "\", "..", control characters, not made only of dots and spaces, and not the
    // default preset's name. Such a name stays one file inside the presets folder.
    static bool isSafePresetName(const juce::String& name);

    // Guards the lists, the presets' categories and favourite flags, current and selected.
    const juce::CriticalSection& getLock() const { return lock; }

    // Copies of the lists, taken under the lock.
    std::vector<Preset*> getPresets() const;
    std::vector<PresetDirectory*> getDirectories() const;
    PresetDirectory* getUserDirectory() const { return userDirectory; }

    Preset* getCurrentPreset() const;
    Preset* getSelectedPreset() const;
    bool hasCurrentPreset() const { return getCurrentPreset() != nullptr; }
    // The current preset's name; without one, the name kept from a restored host state or from a
    // deleted current preset (empty when there is none).
    juce::String getCurrentPresetName() const;
    // The name as the header shows it: "*" before it while the parameters differ from the preset.
    juce::String getShownPresetName() const;

    // The browser's filters, written by the editor.
    void setSelectedDirectory(PresetDirectory* directory);
    PresetDirectory* getSelectedDirectory() const;
    void setSelectedCategories(std::vector<juce::String> categories);
    std::vector<juce::String> getSelectedCategories() const;
    void setSearchText(const juce::String& text);
    juce::String getSearchText() const;

    const std::string& getExtension() const { return extension; }
    FactorySource getFactorySource() const { return factorySource; }
    PresetParser* getParser() const { return parser.get(); }
    // The category scan has gone through the whole list (or was stopped).
    bool isCategoryScanFinished() const { return scanFinished.load(); }

    // Polled by the editor on the message thread; presetModified and presetNameChanged are also
    // written by parameter listeners on any thread, needsResort by a download's thread.
    std::atomic<bool> presetModified { false };
    std::atomic<bool> presetNameChanged { true };
    std::atomic<bool> presetListChanged { false };
    std::atomic<bool> needsResort { true };

private:
    PresetManager(FactorySource source, std::string extension, PresetsBinData archive, std::string defaultPresetName,
                  PresetParser* parser);

    void readEmbeddedArchive();
    void readSharedPresetsFolder();
    PresetDirectory* addPackDirectory(std::unique_ptr<PresetDirectory> directory);
    PresetDirectory* findPackDirectory(const juce::String& name) const;
    void sortPresetsAfterRetrieving();
    void sortPresetList();
    void scanCategories();

    // The user preset files: those in `folder` ("Presets"), then older ones in the user folder.
    std::vector<juce::File> userPresetFiles(const juce::File& folder) const;
    juce::File userPresetsFolder() const;
    juce::File legacyUserFolder() const;
    bool isListed(const Preset* preset) const;
    Preset* findListedUserPreset(const juce::String& upperCaseName) const;
    Preset* findByName(const juce::String& upperCaseName) const;
    Preset* addUserPreset(const juce::File& file, std::vector<juce::String> categories);
    void listSavedPreset(const juce::File& file, const std::vector<juce::String>& categories);
    void retire(Preset* preset);
    void keepUnlistedName(const juce::String& name);
    PresetParser::PresetData readPreset(const Preset& preset);
    bool writeVerified(const juce::File& target, const juce::String& text);

    // Favourites: see saveFavoritePresets.
    static FavoritePresetData favouriteRecordOf(const Preset& preset);
    void noteFavouriteFlagChanges();
    void applyFavouriteChange(const FavoritePresetData& record, bool favourite);
    void markFavourites();
    juce::String orderedFavouritesText() const;

    juce::CriticalSection lock;

    // The name shown while no listed preset is current (see getCurrentPresetName).
    juce::String unlistedPresetName;
    // Every directory the browser lists; USER, ALL and FAVOURITES among them.
    std::vector<std::unique_ptr<PresetDirectory>> directories;
    PresetDirectory* userDirectory = nullptr;
    // The listed presets, sorted (the default preset first).
    std::vector<Preset*> presets;
    // Every preset ever created, listed or retired; freed by the destructor only.
    std::vector<std::unique_ptr<Preset>> ownedPresets;

    std::vector<juce::String> selectedCategories;
    juce::String searchText;
    Preset* currentPreset = nullptr;
    Preset* selectedPreset = nullptr;
    PresetDirectory* selectedDirectory = nullptr;

    // The favourites as last read from the settings, with this instance's changes applied, and
    // those changes (record, marked) not yet saved.
    std::vector<FavoritePresetData> favourites;
    std::vector<std::pair<FavoritePresetData, bool>> unsavedFavouriteChanges;

    std::unique_ptr<PresetParser> parser;
    std::atomic<bool> keepScanning { true };
    std::atomic<bool> scanFinished { false };
    juce::WaitableEvent stopScanning;
    const FactorySource factorySource;
    PresetManagerDelegate* delegate = nullptr;
    juce::ValueTree defaultState;
    const std::string extension;
    const std::string defaultPresetName;
    const PresetsBinData archiveData;
    std::unique_ptr<juce::MemoryInputStream> archiveStream;
    std::unique_ptr<juce::ZipFile> archive;
    std::vector<std::future<void>> backgroundTasks;
};
