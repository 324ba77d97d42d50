// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/Preset/PresetManager.h"

#include "PanelKit/Binaries/FontData.h"
#include "PanelKit/Preset/Preset.h"
#include "PanelKit/Preset/PresetDirectory.h"
#include "PanelKit/Preset/PresetFiles.h"
#include "PanelKit/Processors/ResourcesManager.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace
{
// Keeps the list of factory and user presets, applies, saves and deletes them, and tracks
// favourites. Start-up fills the list from an archive in memory or a shared folder, sorts it, adds
// the default preset and the user's files, then starts a background task that reads categories.
// The list, the filters, the current and selected preset and the favourite records are shared
// under one lock, which the code here releases before it calls the delegate. A preset taken off
// the list stays owned until the store is destroyed, so pointers to it remain valid.
constexpr int scanPauseMilliseconds = 4;
constexpr const char* presetsSubFolder = "Presets";
// The archive's entry for its root folder, which is skipped so that no pack is made of it.
constexpr const char* archiveRootFolder = "Presets/";
constexpr const char* packInfoFileName = "packInfo.plist";
constexpr const char* packImageFileName = "packImage.png";

// The default preset first, then by name. Of two presets with the same name the factory's comes
// first, as it wins lookups by name (a user file of that name can only come in by hand).
bool listOrder(Preset* a, Preset* b)
{
    // Asking in both directions tells a tie from "comes after", and only a tie reaches the last
    // rule. Two presets of the same name and kind give false both ways, as a sort's comparison
    // must.
    if (Preset::comparePresets(a, b))
        return true;
    if (Preset::comparePresets(b, a))
        return false;
    return !a->isUser() && b->isUser();
}

// Directory and preset name count together, so presets of the same name in two packs are separate
// favourites. The comparison is exact in case.
bool sameRecord(const FavoritePresetData& a, const FavoritePresetData& b)
{
    return a.directoryName == b.directoryName && a.presetName == b.presetName;
}

bool holdsRecord(const std::vector<FavoritePresetData>& records, const FavoritePresetData& record)
{
    return std::any_of(records.begin(), records.end(),
                       [&record](const FavoritePresetData& other) { return sameRecord(other, record); });
}

// Removes each match, so duplicates from the stored text go as well. A record that isn't there
// changes nothing.
void eraseRecord(std::vector<FavoritePresetData>& records, const FavoritePresetData& record)
{
    records.erase(std::remove_if(records.begin(), records.end(),
                                 [&record](const FavoritePresetData& other) { return sameRecord(other, record); }),
                  records.end());
}

// The name a file is listed and looked up under: "Warm Pad.abc" gives "WARM PAD". Files whose
// names differ only in case therefore share one preset name.
juce::String presetNameOf(const juce::File& file)
{
    return file.getFileNameWithoutExtension().toUpperCase();
}

// The last component of an archive path ("Presets/Factory/" gives "Factory").
juce::String lastComponent(juce::String path)
{
    // The trailing slashes go first, as the text after the last one would be empty. A path without
    // a slash comes back whole.
    while (path.endsWithChar('/'))
        path = path.dropLastCharacters(1);
    return path.fromLastOccurrenceOf("/", false, false);
}

std::vector<juce::File> sortedChildren(const juce::File& folder, int whatToFind, const juce::String& pattern)
{
    // The search stays with direct children (false). It promises no order of its own, hence the
    // sort.
    auto found = folder.findChildFiles(whatToFind, false, pattern);
    found.sort();
    return { found.begin(), found.end() };
}

// Space (0x20) passes; delete (0x7f) and the range 0x80 to 0x9f count as control characters.
bool isControlCharacter(juce::juce_wchar c)
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}
} // namespace

// With an empty extension neither factory nor user files are listed and nothing can be saved, so
// the default preset is the only one.
PresetManager::PresetManager() : PresetManager(noFactoryPresets, {}, {}, {}, nullptr) {}

// The archive's bytes are not copied, as readEmbeddedArchive reads them in place. They must stay
// valid for as long as the store lives.
PresetManager::PresetManager(std::string presetExtension, PresetsBinData archiveBytes, std::string defaultName,
                             PresetParser* presetParser)
    : PresetManager(embeddedArchive, std::move(presetExtension), archiveBytes, std::move(defaultName), presetParser)
{
}

PresetManager::PresetManager(std::string presetExtension, std::string defaultName, PresetParser* presetParser)
    : PresetManager(sharedPresetsFolder, std::move(presetExtension), {}, std::move(defaultName), presetParser)
{
}

PresetManager::PresetManager(FactorySource source, std::string presetExtension, PresetsBinData archiveBytes,
                             std::string defaultName, PresetParser* presetParser)
    : parser(presetParser != nullptr ? presetParser : new PresetParser()),
      factorySource(source),
      extension(std::move(presetExtension)),
      defaultPresetName(std::move(defaultName)),
      archiveData(archiveBytes)
{
    directories.push_back(std::make_unique<PresetDirectory>(PackInfo::allPresets, juce::String()));
    directories.push_back(std::make_unique<PresetDirectory>(PackInfo::favourites, juce::String()));
    directories.push_back(std::make_unique<PresetDirectory>(PackInfo::userPresets, juce::String()));
    // Pushed last, so back() is the user directory. Sorting later moves the owning pointers, not
    // the directories themselves, so this pointer stays valid.
    userDirectory = directories.back().get();
}

PresetManager::~PresetManager()
{
    // The background scan uses this object and must have ended before anything is freed. The flag
    // ends its loop, and the signal cuts its pause short.
    keepScanning = false;
    stopScanning.signal();
    for (auto& task : backgroundTasks)
        if (task.valid())
            task.wait();
    backgroundTasks.clear();

    const juce::ScopedLock listLock(lock);
    // The lists of plain pointers are emptied before the objects they point to are freed.
    presets.clear();
    currentPreset = selectedPreset = nullptr;
    // Presets before directories: a preset leaves its directory's list when it is freed.
    ownedPresets.clear();
    directories.clear();
    // The archive reads from the stream without owning it, so the archive goes first.
    archive.reset();
    archiveStream.reset();
}

//==============================================================================
// Start-up and loading

void PresetManager::init(PresetManagerDelegate* newDelegate, DSPKernel* kernel, juce::ValueTree newDefaultState)
{
    jassert(backgroundTasks.empty()); // once per store
    delegate = newDelegate;
    defaultState = newDefaultState;
    initKernel(kernel);

    // The order of these steps counts: factory presets are read and sorted, the default preset is
    // put in front of them, and only then are the user's files merged into the finished list.
    if (factorySource == sharedPresetsFolder)
        readSharedPresetsFolder();
    else if (factorySource == embeddedArchive)
        readEmbeddedArchive();

    sortPresetsAfterRetrieving();
    retrieveUserPresets();
    retrieveExtraFactoryResources();
    retrieveExtraUserResources();

    userDirectory->packInfo.packName = "User Presets";
    userDirectory->packInfo.packDescription = "Your own amazing presets!";
    userDirectory->image = drawUserImage();

    // Done once the lists are complete, so that each listed preset can be found. A name that isn't
    // listed changes nothing.
    if (!defaultPresetName.empty())
        setPreset(juce::String(defaultPresetName), true);
    // Started last, when the list it walks is filled. The future is kept so that the destructor
    // can wait for the task, and because a non-empty backgroundTasks tells retrieveUserPresets to
    // read the categories of new files itself.
    backgroundTasks.push_back(std::async(std::launch::async, [this] { scanCategories(); }));
}

juce::Image PresetManager::drawUserImage()
{
    return juce::ImageFileFormat::loadFrom(FontData::USER_png, static_cast<size_t>(FontData::USER_pngSize));
}

void PresetManager::readEmbeddedArchive()
{
    // Without bytes `archive` stays null, which readPreset allows for.
    if (archiveData.data == nullptr || archiveData.size <= 0)
        return;

    // Both objects outlive this method, because a preset keeps only its entry's index and is read
    // from the archive again when it is applied. The two false arguments mean that the bytes
    // aren't copied and that the archive doesn't own the stream.
    archiveStream = std::make_unique<juce::MemoryInputStream>(archiveData.data, (size_t)archiveData.size, false);
    archive = std::make_unique<juce::ZipFile>(archiveStream.get(), false);
    const auto presetSuffix = "." + juce::String(extension);

    const juce::ScopedLock listLock(lock);
    for (int index = 0; index < archive->getNumEntries(); ++index)
    {
        const auto entryName = archive->getEntry(index)->filename;
        if (entryName == archiveRootFolder)
            continue;

        // A folder is a pack. The walk finds each entry's folder by the entry's own path, so a
        // folder's entry may come before or after the entries inside it (or not at all).
        if (entryName.endsWithChar('/'))
        {
            // Only the last component counts, in upper case: "Presets/Factory/" and
            // "Other/factory/" both mean the pack "FACTORY", which is added once.
            const auto folderName = lastComponent(entryName).toUpperCase();
            if (folderName.isNotEmpty() && findPackDirectory(folderName) == nullptr)
                addPackDirectory(std::make_unique<PresetDirectory>(PackInfo::pack, folderName));
            continue;
        }

        const auto fileName = lastComponent(entryName);
        // For "Presets/Factory/Bass.abc" the part before the last slash is "Presets/Factory",
        // whose last component gives "FACTORY".
        const auto folderName = lastComponent(entryName.upToLastOccurrenceOf("/", false, false)).toUpperCase();
        // With an empty extension the suffix would be just ".", so that case is ruled out first.
        // The length test turns away a file that is nothing but the suffix and would give a preset
        // without a name.
        const bool isPreset = extension.size() > 0 && fileName.endsWithIgnoreCase(presetSuffix)
                           && fileName.length() > presetSuffix.length();
        if (folderName.isEmpty() || !(isPreset || fileName == packInfoFileName || fileName == packImageFileName))
            continue;

        auto* folder = findPackDirectory(folderName);
        if (folder == nullptr)
            folder = addPackDirectory(std::make_unique<PresetDirectory>(PackInfo::pack, folderName));

        // An entry that can't be opened is skipped; its pack stays in the list.
        std::unique_ptr<juce::InputStream> entry(archive->createStreamForEntry(index));
        if (entry == nullptr)
            continue;

        if (isPreset)
        {
            // Read here because the background scan only handles presets that have a file of their
            // own. A document that can't be opened leaves the categories empty.
            std::vector<juce::String> categories;
            if (auto document = PresetParser::openDocument(*entry))
                categories = parser->categoriesFromPreset(document.get());

            const auto presetName = fileName.dropLastCharacters(presetSuffix.length()).toUpperCase();
            // The index is the entry's position in this archive and the only link back to the
            // preset's data.
            ownedPresets.push_back(std::make_unique<Preset>(index, presetName, folder,
                                                            std::vector<juce::String> { folder->name }, categories));
            presets.push_back(ownedPresets.back().get());
        }
        else if (fileName == packInfoFileName)
        {
            auto document = PresetParser::openDocument(*entry);
            folder->packInfo = parser->packInfoFromPlist(document.get());
        }
        else
        {
            folder->image = juce::ImageFileFormat::loadFrom(*entry);
        }
    }
}

void PresetManager::readSharedPresetsFolder()
{
    // Without the shared folder the store simply has no packs.
    const auto folder = ResourcesManager::getResourcesDirectory(presetsSubFolder);
    if (folder == juce::File() || !folder.isDirectory())
        return;

    const juce::ScopedLock listLock(lock);
    for (const auto& packFolder : sortedChildren(folder, juce::File::findDirectories, "*"))
    {
        // Each subfolder becomes a pack, even one that holds no presets.
        auto* pack = addPackDirectory(std::make_unique<PresetDirectory>(packFolder));

        if (extension.size() > 0)
        {
            for (const auto& file : PresetFiles::list(packFolder, juce::String(extension)))
            {
                // The categories start out empty, which saves opening each preset during start-up;
                // scanCategories fills them in later.
                ownedPresets.push_back(std::make_unique<Preset>(file, presetNameOf(file), pack,
                                                                std::vector<juce::String> { pack->name },
                                                                std::vector<juce::String>()));
                presets.push_back(ownedPresets.back().get());
            }
        }

        const auto packInfoFile = packFolder.getChildFile(packInfoFileName);
        if (packInfoFile.existsAsFile())
        {
            auto document = PresetParser::openDocument(packInfoFile);
            pack->packInfo = parser->packInfoFromPlist(document.get());
        }
        const auto packImageFile = packFolder.getChildFile(packImageFileName);
        if (packImageFile.existsAsFile())
            pack->image = juce::ImageFileFormat::loadFrom(packImageFile);
    }
}

PresetDirectory* PresetManager::addPackDirectory(std::unique_ptr<PresetDirectory> directory)
{
    // The pack reports a finished download to the store (didFinishDownloadingPack). The returned
    // pointer survives growth of the vector, which holds owning pointers and not the directories.
    directory->delegate = this;
    directories.push_back(std::move(directory));
    return directories.back().get();
}

// Only packs are compared, so a folder that shares its name with a fixed view is not mistaken for
// that view.
PresetDirectory* PresetManager::findPackDirectory(const juce::String& name) const
{
    for (const auto& directory : directories)
        if (directory->packInfo.directoryType == PackInfo::pack && directory->name == name)
            return directory.get();
    return nullptr;
}

void PresetManager::sortPresetsAfterRetrieving()
{
    const juce::ScopedLock listLock(lock);
    std::stable_sort(directories.begin(), directories.end(),
                     [](const auto& a, const auto& b) { return PresetDirectory::compareDirectories(a.get(), b.get()); });
    sortPresetList();

    // The sort leaves the view of all presets at the front, and the default preset is attached to
    // it. The preset is put at the head of the list by hand; later sorts keep it there through
    // listOrder.
    ownedPresets.push_back(std::make_unique<Preset>(defaultState, directories.front().get()));
    presets.insert(presets.begin(), ownedPresets.back().get());
}

void PresetManager::sortPresetList()
{
    // A stable sort lets presets that tie keep their places each time the list is sorted again.
    // Callers hold the lock.
    std::stable_sort(presets.begin(), presets.end(), listOrder);
}

void PresetManager::retrieveUserPresets()
{
    // Brings the list in line with the files on disk in three steps: note the listed paths under
    // the lock, read the categories of new files without it, then remove and add presets under the
    // lock again.
    const auto folder = userPresetsFolder();
    const auto files = userPresetFiles(folder);

    // The paths are looked up in sets: with thousands of presets, searching the list for each
    // file would cost more than everything else.
    std::set<juce::String> filePaths;
    for (const auto& file : files)
        filePaths.insert(file.getFullPathName());
    std::set<juce::String> listedPaths;
    {
        const juce::ScopedLock listLock(lock);
        for (const auto* preset : presets)
            if (preset->isUser())
                listedPaths.insert(preset->path);
    }

    // The first listing reads no file: the category scan that init starts reads them. Presets
    // found later get their categories here, with the scan's line reader, outside the lock.
    const bool readCategories = !backgroundTasks.empty();
    // One slot for each file, at the same index, so that the last step can pair them. Slots of
    // files already listed stay empty.
    std::vector<std::vector<juce::String>> categories(files.size());
    if (readCategories)
        for (size_t i = 0; i < files.size(); ++i)
            if (listedPaths.count(files[i].getFullPathName()) == 0)
                categories[i] = parser->fastCategoriesFromPresetFile(files[i].getFullPathName());

    {
        const juce::ScopedLock listLock(lock);

        // A listed user preset keeps its object while its file is still there.
        std::vector<Preset*> listedUserPresets;
        // A copy, because retire erases from `presets` and would upset a loop running over it.
        std::copy_if(presets.begin(), presets.end(), std::back_inserter(listedUserPresets),
                     [](const Preset* preset) { return preset->isUser(); });
        // Built afresh, since the list may have changed while the lock was released for reading.
        listedPaths.clear();
        for (auto* preset : listedUserPresets)
        {
            if (filePaths.count(preset->path) == 0)
                retire(preset);
            else
                listedPaths.insert(preset->path);
        }

        for (size_t i = 0; i < files.size(); ++i)
            if (listedPaths.count(files[i].getFullPathName()) == 0)
                addUserPreset(files[i], categories[i]);

        sortPresetList();
        // The objects may be new, so their flags are set from the favourite records.
        markFavourites();
    }
    presetListChanged = true;

    // Called without the lock, because the delegate answers by calling back into the store with
    // the stored favourites.
    if (folder != juce::File() && delegate != nullptr)
        delegate->retrieveFavoritePresets();
}

std::vector<juce::File> PresetManager::userPresetFiles(const juce::File& folder) const
{
    std::vector<juce::File> files;
    if (folder == juce::File() || extension.empty())
        return files;

    // Holds names in upper case, so a file in the older folder is hidden even if its case differs:
    // "Pad.abc" here hides "PAD.abc" there.
    std::set<juce::String> names;
    for (const auto& file : PresetFiles::list(folder, juce::String(extension)))
    {
        names.insert(presetNameOf(file));
        files.push_back(file);
    }

    // Earlier versions kept user presets directly in the product's folder; a file in "Presets"
    // takes the place of an older one of the same name.
    const auto legacy = legacyUserFolder();
    if (legacy != juce::File())
        for (const auto& file : PresetFiles::list(legacy, juce::String(extension)))
            if (names.count(presetNameOf(file)) == 0)
                files.push_back(file);
    return files;
}

juce::File PresetManager::userPresetsFolder() const
{
    return ResourcesManager::getUserDirectory(presetsSubFolder);
}

juce::File PresetManager::legacyUserFolder() const
{
    return ResourcesManager::getUserDirectory({});
}

Preset* PresetManager::addUserPreset(const juce::File& file, std::vector<juce::String> categories)
{
    // The preset goes to the end of the list, so callers sort afterwards. They also hold the lock.
    ownedPresets.emplace_back(Preset::MakeUserPreset(file, presetNameOf(file), userDirectory, std::move(categories)));
    presets.push_back(ownedPresets.back().get());
    return presets.back();
}

void PresetManager::retire(Preset* preset)
{
    // Takes the preset off the list and out of its directory but leaves it in ownedPresets, as the
    // scan or a caller may still hold the pointer. Callers hold the lock.
    presets.erase(std::remove(presets.begin(), presets.end(), preset), presets.end());
    if (preset->directory != nullptr)
    {
        auto& listed = preset->directory->presets;
        listed.erase(std::remove(listed.begin(), listed.end(), preset), listed.end());
    }
    // The parameters still hold the preset's sound: its name stays, shown as modified, so the
    // project keeps it and a save writes it back.
    if (currentPreset == preset)
        keepUnlistedName(preset->name);
    if (selectedPreset == preset)
        selectedPreset = nullptr;
}

void PresetManager::keepUnlistedName(const juce::String& name)
{
    // With no current preset, getCurrentPresetName falls back to the name kept here. Callers hold
    // the lock.
    currentPreset = nullptr;
    unlistedPresetName = name;
    presetModified = true;
    presetNameChanged = true;
}

// Needs a name already in upper case, as the comparison is exact. The search goes on after a user
// match, so the result doesn't depend on the order of the list.
Preset* PresetManager::findByName(const juce::String& upperCaseName) const
{
    // A factory preset wins over a user file of the same name, which can only come in by hand.
    Preset* userMatch = nullptr;
    for (auto* preset : presets)
        if (preset->name == upperCaseName)
        {
            if (!preset->isUser())
                return preset;
            if (userMatch == nullptr)
                userMatch = preset;
        }
    return userMatch;
}

bool PresetManager::isListed(const Preset* preset) const
{
    // Compares the pointer without reading through it, so it can be asked about a preset that has
    // been taken off the list.
    return std::find(presets.begin(), presets.end(), preset) != presets.end();
}

Preset* PresetManager::findListedUserPreset(const juce::String& upperCaseName) const
{
    // Unlike findByName this passes over factory presets, so a user preset is found even when a
    // factory preset has the same name.
    for (auto* preset : presets)
        if (preset->isUser() && preset->name == upperCaseName)
            return preset;
    return nullptr;
}

void PresetManager::scanCategories()
{
    // The list may change between two steps (re-sort, saving, deleting), so the position is
    // checked against the list's current size each time; a preset may then be scanned twice or
    // skipped, which only delays its categories. Presets are never freed while the store lives.
    for (size_t index = 0; keepScanning; ++index)
    {
        // Pointer and path are copied under the lock and the file is read without it, so a slow
        // disk doesn't hold up users of the list.
        Preset* preset = nullptr;
        juce::String path;
        {
            const juce::ScopedLock listLock(lock);
            if (index >= presets.size())
                break;
            preset = presets[index];
            // Other kinds leave the path empty: archive presets got their categories when the
            // archive was read, and the default preset has no file.
            if (preset->type == Preset::userPreset || preset->type == Preset::filePreset)
                path = preset->path;
        }

        if (path.isNotEmpty())
        {
            auto categories = parser->fastCategoriesFromPresetFile(path);
            const juce::ScopedLock listLock(lock);
            preset->categories = std::move(categories);
        }

        // The event serves as both pause and stop signal: a timeout gives false and the scan goes
        // on. At 4 ms a step, 1000 presets add about 4 seconds of pauses.
        if (stopScanning.wait(scanPauseMilliseconds))
            break;
    }
    // Reached on each way out of the loop, so a scan that was stopped early counts as finished
    // too.
    scanFinished = true;
}

//==============================================================================
// Selection and filtering

bool PresetManager::setPreset(Preset* preset)
{
    // True means that the preset's state was applied. False covers a null or unlisted preset, the
    // one already current, a missing delegate and an invalid state.
    if (preset == nullptr)
        return false;
    {
        const juce::ScopedLock listLock(lock);
        if (!isListed(preset))
            return false;
        // The selection moves before anything is loaded. Choosing the current preset again
        // therefore selects it but leaves the parameters alone.
        selectedPreset = preset;
        if (preset == currentPreset)
            return false;
    }
    // readPreset asks the delegate for its parameters, so this check has to come before it.
    if (delegate == nullptr)
        return false;

    auto data = readPreset(*preset);
    if (!data.state.isValid())
        return false;

    delegate->replaceTreeState(data.state);
    // Cleared only after the state has been replaced: if that reports changes through
    // parameterHasChanged, the preset would otherwise show as modified right after loading.
    presetModified = false;
    presetNameChanged = true;
    // During this call currentPreset is still the previous preset; it changes below.
    onPresetLoading(preset, data);

    const juce::ScopedLock listLock(lock);
    currentPreset = preset;
    selectedPreset = preset;
    unlistedPresetName.clear();
    return true;
}

PresetParser::PresetData PresetManager::readPreset(const Preset& preset)
{
    if (preset.isDefault())
    {
        PresetParser::PresetData data;
        // A ValueTree shares its data when it is assigned, so without the copy a change to the
        // result would reach defaultState.
        data.state = defaultState.createCopy();
        return data;
    }

    std::unique_ptr<juce::XmlDocument> document;
    if (preset.type == Preset::archivePreset)
    {
        // With no archive, or an index outside it, the document stays null.
        if (archive != nullptr && juce::isPositiveAndBelow(preset.archiveIndex, archive->getNumEntries()))
            if (std::unique_ptr<juce::InputStream> entry { archive->createStreamForEntry(preset.archiveIndex) })
                document = PresetParser::openDocument(*entry);
    }
    else if (const auto file = preset.getFile(); file.existsAsFile())
    {
        document = PresetParser::openDocument(file);
    }

    // An unreadable preset gives the default state.
    return parser->valueTreeFromPreset(defaultState, document.get(), delegate->getParameters());
}

bool PresetManager::setPreset(const juce::String& name, bool apply)
{
    Preset* found = nullptr;
    {
        const juce::ScopedLock listLock(lock);
        found = findByName(name.toUpperCase());
        if (found == nullptr)
            return false;

        // Only the name is taken over here; the parameters and the modified flag stay as they are.
        // restorePresetName relies on this.
        if (!apply)
        {
            currentPreset = found;
            selectedPreset = found;
            unlistedPresetName.clear();
            presetNameChanged = true;
            return true;
        }
    }
    // Called without the lock, as loading calls the delegate. Its result is dropped: true from
    // this method means that the name was found, not that the preset was applied.
    setPreset(found);
    return true;
}

void PresetManager::restorePresetName(const juce::String& name, bool modified)
{
    // The lookup below doesn't touch this flag when a preset is found. For an unlisted name
    // keepUnlistedName sets it to true, whatever was passed in. An empty name leaves the current
    // preset alone.
    presetModified = modified;
    if (setPreset(name, false) || name.isEmpty())
        return;

    // A preset that is no longer listed (a moved project, a renamed or deleted user preset):
    // the restored values are kept under their own name, shown as modified.
    const juce::ScopedLock listLock(lock);
    keepUnlistedName(name.toUpperCase());
}

void PresetManager::parameterHasChanged()
{
    // Takes no lock, so a run of parameter changes doesn't wait for work on the list.
    presetModified = true;
    presetNameChanged = true;
}

std::vector<Preset*> PresetManager::filterPresets()
{
    // A preset is shown when it passes three tests: directory, category and search text. No chosen
    // directory means all presets, and an empty category list or search text skips its test. The
    // result keeps the order of the list.
    const juce::ScopedLock listLock(lock);
    const juce::String directoryName = selectedDirectory != nullptr ? selectedDirectory->name
                                                                    : juce::String(Preset::allDirectoryName);
    const auto search = searchText.toLowerCase();

    std::vector<Preset*> shown;
    for (auto* preset : presets)
    {
        // Membership goes by the names a preset carries and not by its directory pointer, so one
        // preset can appear in several directories.
        const auto& names = preset->directoryNames;
        if (std::find(names.begin(), names.end(), directoryName) == names.end())
            continue;

        // One shared category is enough: with "bass" and "lead" chosen, a preset that has only
        // "lead" is shown.
        if (!selectedCategories.empty()
            && std::none_of(selectedCategories.begin(), selectedCategories.end(), [preset](const juce::String& category) {
                   const auto& own = preset->categories;
                   return std::find(own.begin(), own.end(), category) != own.end();
               }))
            continue;

        // Both sides are in lower case and a part of the name will do: "Pad" finds "WARM PAD".
        if (search.isNotEmpty() && !preset->name.toLowerCase().contains(search))
            continue;

        shown.push_back(preset);
    }
    return shown;
}

Preset* PresetManager::nextPreset(Preset* from)
{
    const auto shown = filterPresets();
    if (shown.empty())
        return nullptr;
    const auto found = std::find(shown.begin(), shown.end(), from);
    // Moves within the filtered list and wraps around. With A, B and C shown, B gives C and C
    // gives A; a null or hidden `from` gives A.
    return found == shown.end() || found + 1 == shown.end() ? shown.front() : *(found + 1);
}

Preset* PresetManager::previousPreset(Preset* from)
{
    const auto shown = filterPresets();
    if (shown.empty())
        return nullptr;
    const auto found = std::find(shown.begin(), shown.end(), from);
    // The mirror image: with A, B and C shown, A gives C, and so does a null or hidden `from`.
    return found == shown.end() || found == shown.begin() ? shown.back() : *(found - 1);
}

void PresetManager::sortPresets()
{
    // Cleared first, so that a request made while sorting (a download finishing) is not lost.
    if (!needsResort.exchange(false))
        return;

    {
        const juce::ScopedLock listLock(lock);
        sortPresetList();
    }
    if (delegate != nullptr)
        delegate->retrieveFavoritePresets();
    // Raised last, when the list is sorted and the delegate has been asked for the favourites.
    presetListChanged = true;
}

void PresetManager::didFinishDownloadingPack(PresetDirectory*)
{
    // This arrives on the download's thread, so it only leaves a request. The next call of
    // sortPresets does the work.
    needsResort = true;
}

//==============================================================================
// Saving and deleting

juce::String PresetManager::getSaveRefusal(const juce::String& name) const
{
    // Returns the reason to show, or an empty text when the name can be used. Emptiness and length
    // are settled first, so a failure of isSafePresetName can only mean the default preset's name
    // or forbidden characters.
    if (name.trim().isEmpty())
        return "Enter a name for the preset.";
    if (name.length() > maximumNameLength)
        return "The name is longer than " + juce::String(maximumNameLength) + " characters.";
    if (!isSafePresetName(name))
    {
        if (name.toUpperCase() == Preset::defaultPresetName)
            return "\"" + name.toUpperCase() + "\" is the name of the default preset.";
        return "The name may not hold \"/\", \"\\\", \"..\" or control characters, nor be only dots and spaces.";
    }

    const juce::ScopedLock listLock(lock);
    const auto upperCaseName = name.toUpperCase();
    // A user preset of the same name is no obstacle, as saving overwrites it.
    if (const auto* preset = findByName(upperCaseName); preset != nullptr && !preset->isUser())
        return "\"" + upperCaseName + "\" is the name of a factory preset.";
    return {};
}

bool PresetManager::isSafePresetName(const juce::String& name)
{
    // Tested here as well as in getSaveRefusal, because createPresetFile relies on this method
    // alone.
    if (name.isEmpty() || name.length() > maximumNameLength)
        return false;
    // The name becomes a file name, and a separator could lead out of the folder. ".." is refused
    // anywhere in it, so "a..b" fails too.
    if (name.containsAnyOf("/\\") || name.contains(".."))
        return false;
    for (auto c = name.getCharPointer(); !c.isEmpty(); ++c)
        if (isControlCharacter(*c))
            return false;
    // Catches names such as ". .", which get past the test for "..".
    if (name.removeCharacters(". ").isEmpty())
        return false;
    // Compared in upper case, so no spelling of the default preset's name gets through.
    return name.toUpperCase() != Preset::defaultPresetName;
}

juce::String PresetManager::createPresetFile(const juce::String& name)
{
    // Only works out the path; nothing is written here. An empty result means that there is no
    // place to save to.
    if (!isSafePresetName(name) || extension.empty())
        return {};
    const auto folder = userPresetsFolder();
    if (folder == juce::File())
        return {};

    // Overwriting a listed user preset writes its own file (its name may differ in case).
    {
        const juce::ScopedLock listLock(lock);
        // With "Pad.abc" listed, saving "PAD" gives the path of "Pad.abc", so no second file with
        // the same preset name appears. A listed file in the older folder is not reused, and the
        // save goes to "Presets".
        if (const auto* existing = findListedUserPreset(name.toUpperCase()))
            if (const auto file = existing->getFile(); file.getParentDirectory() == folder)
                return file.getFullPathName();
    }

    const auto file = folder.getChildFile(name + "." + juce::String(extension));
    // getChildFile resolves its argument as a path, so the parent is compared to make sure that
    // the result lies directly in the folder.
    return file.getParentDirectory() == folder ? file.getFullPathName() : juce::String();
}

bool PresetManager::savePresetAs(const juce::String& name, std::vector<juce::String> categories)
{
    // Each failure from here to the writing of the file returns false and leaves the list as it
    // was.
    if (delegate == nullptr || getSaveRefusal(name).isNotEmpty())
        return false;
    const auto path = createPresetFile(name);
    if (path.isEmpty())
        return false;

    const auto xml = parser->presetFromValueTree(delegate->getCurrentTreeState(), delegate->getParameters(), categories);
    if (xml == nullptr)
        return false;

    const juce::File target(path);
    if (!writeVerified(target, xml->toString(juce::XmlElement::TextFormat())))
        return false;

    // Older copies go only once the new file is in place.
    removeFileFromLegacyLocationIfNeeded(target.getFileNameWithoutExtension());
    // Gets the path that was really written, whose case may differ from `name`.
    listSavedPreset(target, categories);
    return true;
}

void PresetManager::listSavedPreset(const juce::File& file, const std::vector<juce::String>& categories)
{
    // The list changes in place: only the saved file is new, so no other file is read again.
    std::vector<juce::String> written;
    for (const auto& category : categories)
        if (category.isNotEmpty())
            written.push_back(category.toLowerCase());

    {
        const juce::ScopedLock listLock(lock);
        const auto path = file.getFullPathName();
        const auto name = presetNameOf(file);
        // Several can match: files whose names differ only in case, or one file in each of the two
        // folders.
        std::vector<Preset*> sameName;
        std::copy_if(presets.begin(), presets.end(), std::back_inserter(sameName), [&name](const Preset* preset) {
            return preset->isUser() && preset->name == name;
        });

        // Saves go to the "Presets" folder, whose file hides an older one of the same name (the
        // save has just deleted it when the name matched exactly).
        const auto legacy = legacyUserFolder();
        Preset* saved = nullptr;
        for (auto* preset : sameName)
        {
            // Three cases: the saved path keeps its object, so pointers to it stay good; a preset
            // whose file is gone or lies in the older folder is taken off the list; another
            // existing file in "Presets" keeps its own entry.
            const auto other = preset->getFile();
            if (preset->path == path)
                saved = preset;
            else if (!other.existsAsFile() || other.getParentDirectory() == legacy)
                retire(preset);
        }
        if (saved != nullptr)
            saved->categories = std::move(written);
        else
            addUserPreset(file, std::move(written));
        sortPresetList();
        markFavourites();
    }
    presetListChanged = true;
}

bool PresetManager::writeVerified(const juce::File& target, const juce::String& text)
{
    // Written beside the target under a name that is no preset's, read back, and only then
    // renamed over the target in one step: the target is either the old or the new file.
    const auto temporary = target.getSiblingFile(
        ".saving-" + juce::String::toHexString(juce::Random::getSystemRandom().nextInt64()) + ".tmp");
    // The same bytes serve for writing and for the comparison after reading back.
    const juce::MemoryBlock expected(text.toRawUTF8(), text.getNumBytesAsUTF8());

    // The inner block closes the stream before the file is read back and renamed.
    bool written = false;
    {
        juce::FileOutputStream out(temporary);
        if (out.openedOk())
        {
            written = out.write(expected.getData(), expected.getSize());
            // write may only fill the stream's buffer, so an error such as a full disk can first
            // show up here. The status is asked for after the flush.
            out.flush();
            written = written && out.getStatus().wasOk();
        }
    }

    juce::MemoryBlock readBack;
    // The tests run from left to right, so the rename is reached only when the bytes read back are
    // the expected ones.
    written = written && temporary.loadFileAsData(readBack) && readBack == expected
           && std::rename(temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
    // After a failure the target is untouched and only the temporary file has to go.
    if (!written)
        temporary.deleteFile();
    return written;
}

void PresetManager::removeFileFromLegacyLocationIfNeeded(const juce::String& fileName)
{
    // An older copy left behind would come back into the list once the newer file was deleted, as
    // userPresetFiles hides it only while the newer one exists.
    if (fileName.isEmpty() || fileName.containsAnyOf("/\\") || extension.empty())
        return;
    const auto legacy = legacyUserFolder();
    if (legacy == juce::File())
        return;

    const auto file = legacy.getChildFile(fileName + "." + juce::String(extension));
    // The parent is compared so that only a file directly in the older folder can be deleted. A
    // missing file is no failure.
    if (file.getParentDirectory() == legacy && file.existsAsFile())
        file.deleteFile();
}

bool PresetManager::deletePreset(Preset* preset)
{
    if (preset == nullptr || extension.empty())
        return false;

    juce::File file;
    FavoritePresetData record;
    {
        const juce::ScopedLock listLock(lock);
        if (!isListed(preset) || !preset->isUser())
            return false;
        // Both are copied under the lock, which is released for the work on the files.
        file = preset->getFile();
        record = favouriteRecordOf(*preset);
    }

    // Only the preset's own file, and only inside the user's preset folders.
    const auto presetsFolder = userPresetsFolder();
    const auto legacy = legacyUserFolder();
    const auto parent = file.getParentDirectory();
    const bool inPresetsFolder = presetsFolder != juce::File() && parent == presetsFolder;
    const bool inLegacyFolder = legacy != juce::File() && parent == legacy;
    // The deletion stands last, so it is reached only when folder, extension and existence have
    // been checked. If any test fails, list and favourites stay as they were.
    if (!(inPresetsFolder || inLegacyFolder) || !file.hasFileExtension(juce::String(extension))
        || !file.existsAsFile() || !file.deleteFile())
        return false;

    if (inPresetsFolder)
        removeFileFromLegacyLocationIfNeeded(file.getFileNameWithoutExtension());

    {
        const juce::ScopedLock listLock(lock);
        // Drops the favourite along with the preset. This has to come before retire, because
        // applyFavouriteChange finds the flags to clear by walking the list.
        if (preset->favorite || holdsRecord(favourites, record))
            applyFavouriteChange(record, false);
        // In place: the list loses this one preset and no file is read again. A deleted current
        // preset keeps its name, shown as modified (see retire).
        retire(preset);
        // Cleared even when a different preset was selected.
        selectedPreset = nullptr;
    }
    presetListChanged = true;
    // Called without the lock, since it calls the delegate; it writes only when a change is
    // waiting.
    saveFavoritePresets();
    return true;
}

//==============================================================================
// Favourites
//
// `favourites` holds the records of the settings file as last read, with this instance's own
// changes applied on top; `unsavedFavouriteChanges` remembers those changes until they are saved.
// Saving re-reads the settings first, so what another instance saved meanwhile is kept, and
// nothing is written when this instance changed nothing. Records naming presets this instance
// does not list are kept as they are.

FavoritePresetData PresetManager::favouriteRecordOf(const Preset& preset)
{
    // Names are recorded instead of pointers, so a record still fits when the presets are loaded
    // anew. A preset without a directory gets an empty directory name.
    return { preset.directory != nullptr ? preset.directory->name : juce::String(), preset.name };
}

void PresetManager::noteFavouriteFlagChanges()
{
    // The browser may have changed a preset's flag directly (Preset::setIsFavorite).
    for (auto* preset : presets)
    {
        const auto record = favouriteRecordOf(*preset);
        // A flag that disagrees with the records is taken as a change made directly on the preset,
        // and is recorded like any other change.
        if (preset->favorite != holdsRecord(favourites, record))
            applyFavouriteChange(record, preset->favorite);
    }
}

void PresetManager::applyFavouriteChange(const FavoritePresetData& record, bool favourite)
{
    // Erasing first keeps the record single when a favourite is marked twice. `record` must not
    // refer to an element of `favourites`, which this line moves about; callers pass their own
    // copy.
    eraseRecord(favourites, record);
    if (favourite)
        favourites.push_back(record);

    auto& changes = unsavedFavouriteChanges;
    changes.erase(std::remove_if(changes.begin(), changes.end(),
                                 [&record](const auto& change) { return sameRecord(change.first, record); }),
                  changes.end());
    // Only the latest change for a record is kept. Marking and then unmarking leaves "false",
    // which on saving still removes a favourite that another instance has stored.
    changes.emplace_back(record, favourite);

    // Every preset with this record follows, so the flags never disagree with the records.
    for (auto* preset : presets)
        if (preset->favorite != favourite && sameRecord(favouriteRecordOf(*preset), record))
            preset->setIsFavorite(favourite);
}

void PresetManager::markFavourites()
{
    // Here the flags follow the records; in noteFavouriteFlagChanges it is the other way round.
    for (auto* preset : presets)
    {
        const bool favourite = holdsRecord(favourites, favouriteRecordOf(*preset));
        if (preset->favorite != favourite)
            preset->setIsFavorite(favourite);
    }
}

juce::String PresetManager::orderedFavouritesText() const
{
    // The listed favourites in list order, then the records of presets not listed here.
    std::vector<FavoritePresetData> ordered;
    // With A, B and C listed and the records C, X and A, where X isn't listed, the order becomes
    // A, C, X. The second test below keeps a record single when two listed presets share it.
    for (const auto* preset : presets)
    {
        const auto record = favouriteRecordOf(*preset);
        if (holdsRecord(favourites, record) && !holdsRecord(ordered, record))
            ordered.push_back(record);
    }
    for (const auto& record : favourites)
        if (!holdsRecord(ordered, record))
            ordered.push_back(record);
    return FavoritesText::write(ordered);
}

void PresetManager::retrieveFavoritePresets(const juce::String& text)
{
    const juce::ScopedLock listLock(lock);
    // Collected before the records are replaced, as markFavourites below would otherwise undo
    // flags that were set directly.
    noteFavouriteFlagChanges();

    favourites = FavoritesText::read(text);
    // This instance's unsaved changes go on top of the stored text. If the text holds A and B, and
    // the changes are C on and B off, the records become A and C.
    for (const auto& [record, favourite] : unsavedFavouriteChanges)
    {
        eraseRecord(favourites, record);
        if (favourite)
            favourites.push_back(record);
    }
    markFavourites();
}

void PresetManager::saveFavoritePresets()
{
    {
        const juce::ScopedLock listLock(lock);
        noteFavouriteFlagChanges();
        // Without a delegate the changes stay noted, so a later save can still write them.
        if (unsavedFavouriteChanges.empty() || delegate == nullptr)
            return;
    }

    // Merges in what is stored now (this calls retrieveFavoritePresets with the stored text).
    delegate->retrieveFavoritePresets();

    juce::String text;
    {
        const juce::ScopedLock listLock(lock);
        // Text and clearing share one hold of the lock, so a change made right after it is kept
        // for the next save.
        text = orderedFavouritesText();
        unsavedFavouriteChanges.clear();
    }
    delegate->saveFavoritePresets(text);
}

void PresetManager::setFavorite(Preset* preset, bool favourite)
{
    {
        const juce::ScopedLock listLock(lock);
        // An unlisted preset is ignored, so a pointer kept from before a deletion does no harm.
        if (preset == nullptr || !isListed(preset))
            return;
        applyFavouriteChange(favouriteRecordOf(*preset), favourite);
    }
    // The lock is released first, because saving calls the delegate.
    saveFavoritePresets();
}

//==============================================================================
// Accessors

std::vector<Preset*> PresetManager::getPresets() const
{
    // Returns a copy, so the caller can walk it while the list changes. The presets themselves
    // belong to the store and live as long as it does.
    const juce::ScopedLock listLock(lock);
    return presets;
}

std::vector<PresetDirectory*> PresetManager::getDirectories() const
{
    // The directories stay the store's own; they are freed only in its destructor.
    const juce::ScopedLock listLock(lock);
    std::vector<PresetDirectory*> result;
    for (const auto& directory : directories)
        result.push_back(directory.get());
    return result;
}

Preset* PresetManager::getCurrentPreset() const
{
    // May differ from the selected preset: a selection takes effect at once, while the current
    // preset follows only after its state has been applied. It is null while an unlisted name is
    // shown.
    const juce::ScopedLock listLock(lock);
    return currentPreset;
}

Preset* PresetManager::getSelectedPreset() const
{
    // Null after a deletion, until another preset is selected.
    const juce::ScopedLock listLock(lock);
    return selectedPreset;
}

juce::String PresetManager::getCurrentPresetName() const
{
    // Preset and fallback name are read under one hold of the lock, so a change from one to the
    // other is not seen half done.
    const juce::ScopedLock listLock(lock);
    return currentPreset != nullptr ? currentPreset->name : unlistedPresetName;
}

juce::String PresetManager::getShownPresetName() const
{
    const auto name = getCurrentPresetName();
    // A modified "PAD" is shown as "*PAD". An empty name stays empty, without a lone asterisk.
    return presetModified.load() && name.isNotEmpty() ? "*" + name : name;
}

void PresetManager::setSelectedDirectory(PresetDirectory* directory)
{
    const juce::ScopedLock listLock(lock);
    // Null makes filterPresets show all presets again.
    selectedDirectory = directory;
}

PresetDirectory* PresetManager::getSelectedDirectory() const
{
    const juce::ScopedLock listLock(lock);
    return selectedDirectory;
}

void PresetManager::setSelectedCategories(std::vector<juce::String> categories)
{
    const juce::ScopedLock listLock(lock);
    // Compared exactly in filterPresets, unlike the search text, so the case must match that of
    // the presets' own categories. An empty list turns the filter off.
    selectedCategories = std::move(categories);
}

std::vector<juce::String> PresetManager::getSelectedCategories() const
{
    const juce::ScopedLock listLock(lock);
    return selectedCategories;
}

void PresetManager::setSearchText(const juce::String& text)
{
    const juce::ScopedLock listLock(lock);
    // Kept as it was typed; filterPresets makes its own lower-case copy, so getSearchText gives
    // back the user's spelling.
    searchText = text;
}

juce::String PresetManager::getSearchText() const
{
    const juce::ScopedLock listLock(lock);
    return searchText;
}
