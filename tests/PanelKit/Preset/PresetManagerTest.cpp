// SPDX-License-Identifier: GPL-3.0-or-later
// The preset store over the embedded factory archive, with user presets in a temporary HOME.
#include "PanelKit/Preset/PresetManager.h"

#include "PanelKit/Preset/Preset.h"
#include "PanelKit/Preset/PresetDirectory.h"
#include "effect/DSP/RuvuReduzazParameterList.h"
#include "tests/PanelKit/Preset/PresetStoreTestSupport.h"
#include "tests/PanelKit/Preset/PresetTestSupport.h"
#include "tests/PanelKit/Preset/TestZipWriter.h"
#include "tests/PanelKit/ScopedEnvironment.h"

#include <FactoryPresetsData.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Depends on the embedded archive: adding or removing a factory preset means changing this number,
// on which the list sizes below are based.
constexpr int factoryPresetCount = 72;

// Every call makes a separate store over the same embedded bytes, so a test can run two side by
// side.
std::unique_ptr<PresetManager> makeFactoryStore()
{
    return std::make_unique<PresetManager>(
        "tsprs",
        PresetManager::PresetsBinData { FactoryPresetsData::FactoryPresets_zip, FactoryPresetsData::FactoryPresets_zipSize },
        "Default", new PresetParser());
}

class PresetManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isReady());
        delegate.tree = makeDefaultState(list);
    }

    // Called by the tests and not by SetUp, because init reads the user folder: files a test wants
    // listed must be written before. The returned reference is valid until the next start() or the
    // end of the fixture.
    PresetManager& start()
    {
        store = makeFactoryStore();
        delegate.attach(*store);
        store->init(&delegate, nullptr, makeDefaultState(list));
        return *store;
    }

    float defaultOf(const juce::String& id) { return valueOf(makeDefaultState(list), id); }

    // The store comes last and is therefore destroyed first, while the delegate, the parameter
    // list and the favourites text it works with still exist. The home comes first, so it covers
    // the life of the others.
    ScopedTemporaryHome home;
    RuvuReduzazParameterList list;
    juce::String favouritesSetting;
    FakeStoreDelegate delegate { list, favouritesSetting };
    std::unique_ptr<PresetManager> store;
};

// Keeps the store's order, so the comparisons also check that the fixed directories come before
// the packs.
std::vector<juce::String> directoryNames(PresetManager& store)
{
    std::vector<juce::String> names;
    for (const auto* directory : store.getDirectories())
        names.push_back(directory->name);
    return names;
}
} // namespace

TEST_F(PresetManagerTest, InitListsDefaultThenFactoryAndUserPresetsByNameAndAppliesTheDefault)
{
    ASSERT_TRUE(writePresetFile(userPresetsFolder().getChildFile("My Sound.tsprs"), { "bass" }));
    auto& presets = start();

    EXPECT_EQ(directoryNames(presets), (std::vector<juce::String> { "ALL", "USER", "FAVOURITES", "FACTORY" }));
    const auto all = presets.getPresets();
    // One default, 72 factory and one user preset make 74.
    ASSERT_EQ(all.size(), 1u + factoryPresetCount + 1u);
    EXPECT_TRUE(all.front()->isDefault());
    EXPECT_EQ(all.front()->name, "DEFAULT");
    // Sorting is checked from the second entry on: DEFAULT stays at the front although names such
    // as BLACK HOLE come before it alphabetically.
    EXPECT_TRUE(std::is_sorted(all.begin() + 1, all.end(),
                               [](const Preset* a, const Preset* b) { return a->name.compare(b->name) < 0; }));

    const auto* factory = presetNamed(presets, "BLACK HOLE");
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory->type, Preset::archivePreset);
    EXPECT_EQ(factory->directoryNames, (std::vector<juce::String> { "ALL", "FACTORY" }));

    const auto* user = presetNamed(presets, "MY SOUND");
    ASSERT_NE(user, nullptr);
    EXPECT_TRUE(user->isUser());
    EXPECT_EQ(user->directoryNames, (std::vector<juce::String> { "ALL", "USER" }));
    EXPECT_EQ(user->categories, (std::vector<juce::String> { "bass" }));
    EXPECT_EQ(presets.getUserDirectory()->presetCount(), 1u);
    EXPECT_EQ(presets.getUserDirectory()->packInfo.packName, "User Presets");
    const auto& userImage = presets.getUserDirectory()->image;
    ASSERT_TRUE(userImage.isValid());
    EXPECT_EQ(userImage.getWidth(), 480);
    EXPECT_EQ(userImage.getHeight(), 480);
    EXPECT_TRUE(userImage.hasAlphaChannel());
    EXPECT_EQ(PresetManager::drawUserImage().getBounds(), userImage.getBounds());

    EXPECT_EQ(presets.getCurrentPresetName(), "DEFAULT");
    EXPECT_EQ(presets.getSelectedPreset(), all.front());
    // init loads the default preset into the delegate exactly once. That is no edit, so the
    // modified flag stays down, while the name flag is raised for whoever shows the name.
    EXPECT_EQ(delegate.replacements, 1);
    EXPECT_TRUE(delegate.tree.isEquivalentTo(makeDefaultState(list)));
    EXPECT_FALSE(presets.presetModified);
    EXPECT_TRUE(presets.presetNameChanged);
}

// The names are compared without regard to case: "MY SOUND" in the old folder is hidden by "My
// Sound" in the new one, while "Old One" has no counterpart and is listed. Three files give two
// presets.
TEST_F(PresetManagerTest, LegacyUserPresetsCountOnlyWhenThePresetsFolderHasNoneOfTheSameName)
{
    ASSERT_TRUE(writePresetFile(userPresetsFolder().getChildFile("My Sound.tsprs"), { "new" }));
    ASSERT_TRUE(writePresetFile(legacyPresetsFolder().getChildFile("MY SOUND.tsprs"), { "old" }));
    ASSERT_TRUE(writePresetFile(legacyPresetsFolder().getChildFile("Old One.tsprs")));
    auto& presets = start();

    const auto users = presets.getUserDirectory()->presets;
    ASSERT_EQ(users.size(), 2u);
    EXPECT_EQ(presetNamed(presets, "MY SOUND")->categories, (std::vector<juce::String> { "new" }));
    EXPECT_NE(presetNamed(presets, "OLD ONE", true), nullptr);
}

TEST_F(PresetManagerTest, WithoutAPresetsFolderNoUserPresetsAreListedAndFavouritesAreNotReRead)
{
    // A file where the folder should be: the folder cannot be created.
    const auto blocker = legacyPresetsFolder().getChildFile("Presets");
    ASSERT_TRUE(blocker.create().wasOk());
    ASSERT_TRUE(writePresetFile(legacyPresetsFolder().getChildFile("Legacy.tsprs")));
    auto& presets = start();

    // Default and factory presets make 73; the file in the old folder is not listed either when
    // the presets folder cannot be had.
    EXPECT_EQ(presets.getPresets().size(), 1u + factoryPresetCount);
    EXPECT_EQ(delegate.favouriteReads, 0);
    EXPECT_FALSE(presets.savePresetAs("New", {}));
    // Failing to save must not remove or replace the file that is in the way.
    EXPECT_TRUE(blocker.existsAsFile());
}

TEST_F(PresetManagerTest, SetPresetByNameSelectsOrLoadsAndKeepsEditsOfTheCurrentPreset)
{
    auto& presets = start();
    auto* blackHole = presetNamed(presets, "BLACK HOLE");

    // The name is found in any case. With false as second argument the preset becomes current and
    // selected, but its values are not loaded.
    EXPECT_TRUE(presets.setPreset("black hole", false));
    EXPECT_EQ(presets.getCurrentPreset(), blackHole);
    EXPECT_EQ(presets.getSelectedPreset(), blackHole);
    EXPECT_EQ(delegate.replacements, 1) << "selecting without apply loads nothing";

    presets.setPreset("DEFAULT", false);
    presets.parameterHasChanged();
    // Lowered by hand, because loading raises this flag but does not lower it; the check below
    // would otherwise pass on an old value.
    presets.presetNameChanged = false;
    EXPECT_TRUE(presets.setPreset("Black Hole", true));
    EXPECT_EQ(delegate.replacements, 2);
    // These two values are stored in the factory preset itself and show that its contents reached
    // the delegate.
    EXPECT_EQ(valueOf(delegate.tree, "SlowDownLoopSize"), 9.0f);
    EXPECT_EQ(valueOf(delegate.tree, "SlowDownFactor"), 5.0f);
    EXPECT_FALSE(presets.presetModified);
    EXPECT_TRUE(presets.presetNameChanged);
    EXPECT_EQ(presets.getCurrentPreset(), blackHole);

    presets.parameterHasChanged();
    // Loading the current preset again would throw away the edit made just before, so the call is
    // refused and the modified flag stays up.
    EXPECT_FALSE(presets.setPreset(blackHole)) << "the current preset is not loaded again";
    EXPECT_TRUE(presets.presetModified);
    EXPECT_EQ(delegate.replacements, 2);

    EXPECT_FALSE(presets.setPreset("no such preset", true));
    EXPECT_FALSE(presets.setPreset(nullptr));
    // A refused call, whether for an unknown name or a null pointer, leaves the selection as it
    // was.
    EXPECT_EQ(presets.getSelectedPreset(), blackHole);
}

TEST_F(PresetManagerTest, LoadingAUserPresetKeepsDefaultsForKeysItLacks)
{
    ASSERT_TRUE(writePresetFile(userPresetsFolder().getChildFile("Partial.tsprs"), {}, { { "SlowDownLoopSize", 2.0f } }));
    auto& presets = start();
    // Set away from the default first, so the test can tell the two apart: a load that merged the
    // file into the current state would keep the 4, and one that starts from the defaults replaces
    // it.
    delegate.setValue("SlowDownFactor", 4.0f);

    ASSERT_TRUE(presets.setPreset("partial", true));
    EXPECT_EQ(valueOf(delegate.tree, "SlowDownLoopSize"), 2.0f);
    EXPECT_EQ(valueOf(delegate.tree, "SlowDownFactor"), defaultOf("SlowDownFactor"));
}

// Stepping follows the filtered list and not the whole one. With two presets shown, next and
// previous both lead to the other one, which covers wrapping at either end.
TEST_F(PresetManagerTest, NextAndPreviousWrapAroundTheFilteredList)
{
    auto& presets = start();
    presets.setSearchText("tape stop");
    const auto shown = presets.filterPresets();
    ASSERT_EQ(namesOf(shown), (std::vector<juce::String> { "TAPE STOP LONG", "TAPE STOP SHORT" }));

    EXPECT_EQ(presets.nextPreset(shown[0]), shown[1]);
    EXPECT_EQ(presets.nextPreset(shown[1]), shown[0]);
    EXPECT_EQ(presets.previousPreset(shown[0]), shown[1]);
    EXPECT_EQ(presets.previousPreset(shown[1]), shown[0]);
    // A preset not in the list: next gives the first, previous the last.
    EXPECT_EQ(presets.nextPreset(presetNamed(presets, "DEFAULT")), shown[0]);
    // A null preset is treated like one that is not in the list.
    EXPECT_EQ(presets.previousPreset(nullptr), shown[1]);

    presets.setSearchText("nothing matches this");
    // With an empty filtered list there is nothing to step to, so the result is null and callers
    // have to expect that.
    EXPECT_EQ(presets.nextPreset(shown[0]), nullptr);
}

TEST_F(PresetManagerTest, FiltersByDirectoryCategoriesAndSearchText)
{
    ASSERT_TRUE(writePresetFile(userPresetsFolder().getChildFile("bass line.tsprs"), { "bass" }));
    ASSERT_TRUE(writePresetFile(userPresetsFolder().getChildFile("Drum Bus.tsprs"), { "drums", "bus" }));
    ASSERT_TRUE(writePresetFile(userPresetsFolder().getChildFile("Plain.tsprs")));
    auto& presets = start();
    auto directory = [&presets](const juce::String& name) {
        for (auto* d : presets.getDirectories())
            if (d->name == name)
                return d;
        // The cast gives this return the same type as the one in the loop; a plain nullptr would
        // make the lambda's deduced return types disagree.
        return static_cast<PresetDirectory*>(nullptr);
    };

    EXPECT_EQ(presets.filterPresets().size(), presets.getPresets().size()) << "no filter: everything";

    presets.setSelectedDirectory(directory("USER"));
    EXPECT_EQ(namesOf(presets.filterPresets()), (std::vector<juce::String> { "BASS LINE", "DRUM BUS", "PLAIN" }));

    // A preset needs one of the selected categories, not all of them: BASS LINE has just "bass"
    // and DRUM BUS just "drums" of the two. PLAIN has none and drops out.
    presets.setSelectedCategories({ "drums", "bass" });
    EXPECT_EQ(namesOf(presets.filterPresets()), (std::vector<juce::String> { "BASS LINE", "DRUM BUS" }));

    // The filters add up, so the categories are cleared before the search text is tried alone
    // within the USER directory.
    presets.setSelectedCategories({});
    presets.setSearchText("BASS");
    EXPECT_EQ(namesOf(presets.filterPresets()), (std::vector<juce::String> { "BASS LINE" }));

    presets.setSearchText({});
    presets.setSelectedDirectory(directory("FACTORY"));
    EXPECT_EQ(presets.filterPresets().size(), (size_t)factoryPresetCount);

    presets.setFavorite(presetNamed(presets, "PLAIN"), true);
    // FAVOURITES can be selected like a real directory, although its presets belong to others:
    // PLAIN is still in USER.
    presets.setSelectedDirectory(directory("FAVOURITES"));
    EXPECT_EQ(namesOf(presets.filterPresets()), (std::vector<juce::String> { "PLAIN" }));
}

// init leaves a request for sorting behind. sortPresets serves it once, reading the favourites
// again on the way, and then does nothing until the next request.
TEST_F(PresetManagerTest, ReSortsOnceWhenAskedAndRaisesTheListFlag)
{
    auto& presets = start();
    const int readsAfterInit = delegate.favouriteReads;
    ASSERT_TRUE(presets.needsResort);

    presets.sortPresets();
    EXPECT_TRUE(presets.presetListChanged);
    EXPECT_FALSE(presets.needsResort);
    EXPECT_EQ(delegate.favouriteReads, readsAfterInit + 1);

    // The store raises this flag and leaves lowering it to the reader, as the test does here.
    presets.presetListChanged = false;
    presets.sortPresets();
    EXPECT_FALSE(presets.presetListChanged) << "nothing asked for";

    // A finished pack asks for a new sort, even when no directory is passed along.
    presets.didFinishDownloadingPack(nullptr);
    presets.sortPresets();
    EXPECT_TRUE(presets.presetListChanged);
}

TEST_F(PresetManagerTest, SavingWritesTheFileListsThePresetAndRemovesTheLegacyCopy)
{
    const auto legacyCopy = legacyPresetsFolder().getChildFile("My Sound.tsprs");
    ASSERT_TRUE(writePresetFile(legacyCopy, { "old" }));
    auto& presets = start();
    delegate.setValue("SlowDownLoopSize", 3.0f);

    // Categories are stored in lower case: "Drums" is expected as "drums" both in the file and in
    // the listed preset.
    ASSERT_TRUE(presets.savePresetAs("My Sound", { "Drums", "Bass" }));

    const auto file = userPresetsFolder().getChildFile("My Sound.tsprs");
    ASSERT_TRUE(file.existsAsFile());
    EXPECT_EQ(filesBelow(userPresetsFolder()), juce::StringArray { "My Sound.tsprs" }) << "no temporary file is left";
    // Once the new file is written, the copy in the old folder has to go; left there, it would
    // show up again if the new file were deleted.
    EXPECT_FALSE(legacyCopy.exists());
    const auto text = file.loadFileAsString();
    EXPECT_TRUE(text.contains("<key>Categories</key>"));
    EXPECT_TRUE(text.contains("<string>drums</string>"));

    auto* saved = presetNamed(presets, "MY SOUND");
    ASSERT_NE(saved, nullptr);
    EXPECT_TRUE(saved->isUser());
    EXPECT_EQ(saved->path, file.getFullPathName());
    EXPECT_EQ(saved->categories, (std::vector<juce::String> { "drums", "bass" }));
    EXPECT_EQ(presets.getUserDirectory()->presetCount(), 1u);
    EXPECT_TRUE(presets.presetListChanged);

    // Changed after saving, so that the 3 read below must come from the file and not from the
    // state left in the delegate.
    delegate.setValue("SlowDownLoopSize", 0.0f);
    ASSERT_TRUE(presets.setPreset("MY SOUND", true));
    EXPECT_EQ(valueOf(delegate.tree, "SlowDownLoopSize"), 3.0f);
}

TEST_F(PresetManagerTest, OverwritingWritesTheUserPresetsOwnFileAndKeepsItsObject)
{
    auto& presets = start();
    ASSERT_TRUE(presets.savePresetAs("My Sound", {}));
    auto* saved = presetNamed(presets, "MY SOUND");
    ASSERT_TRUE(presets.setPreset(saved));

    delegate.setValue("SlowDownLoopSize", 7.0f);
    // The listed name is "MY SOUND" but the file is "My Sound.tsprs". Saving under the listed name
    // must find that file; building a path from the name would create a second file where case
    // matters.
    ASSERT_TRUE(presets.savePresetAs(saved->name, { "keys" }));

    EXPECT_EQ(filesBelow(userPresetsFolder()), juce::StringArray { "My Sound.tsprs" });
    // The same object must be kept and updated in place, because the current preset and other
    // holders point to it.
    EXPECT_EQ(presetNamed(presets, "MY SOUND"), saved);
    EXPECT_EQ(presets.getCurrentPreset(), saved) << "the current preset survives re-reading the user presets";
    EXPECT_EQ(saved->categories, (std::vector<juce::String> { "keys" }));
    EXPECT_EQ(presets.getUserDirectory()->presetCount(), 1u);

    delegate.setValue("SlowDownLoopSize", 0.0f);
    // Another preset has to be loaded first, since the store refuses to load the one that is
    // already current.
    presets.setPreset("DEFAULT", true);
    presets.setPreset(saved);
    EXPECT_EQ(valueOf(delegate.tree, "SlowDownLoopSize"), 7.0f);
}

// Two presets share one name here, one from the user and one from the factory, and just the first
// may be removed.
TEST_F(PresetManagerTest, DeletingRemovesOnlyTheUserPresetsOwnFile)
{
    auto& presets = start();
    // A user preset named like a factory one.
    ASSERT_TRUE(presets.savePresetAs("Black Hole", {}));
    ASSERT_TRUE(presets.savePresetAs("Keep Me", {}));
    auto* user = presetNamed(presets, "BLACK HOLE", true);
    auto* factory = presetNamed(presets, "BLACK HOLE");
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(factory, user) << "of two presets with one name, the user's is found first";
    ASSERT_TRUE(presets.setPreset(user));

    EXPECT_FALSE(presets.deletePreset(presets.getPresets().front())) << "the default preset";
    // Looking up by name gives the user's preset, so the factory one has to be picked out of the
    // full list by its type.
    for (auto* preset : presets.getPresets())
        if (preset->name == "BLACK HOLE" && !preset->isUser())
            factory = preset;
    EXPECT_FALSE(presets.deletePreset(factory)) << "factory presets cannot be deleted";

    ASSERT_TRUE(presets.deletePreset(user));
    EXPECT_EQ(filesBelow(userPresetsFolder()), juce::StringArray { "Keep Me.tsprs" });
    // The deleted preset was current and selected, so both pointers must be null afterwards rather
    // than refer to something that is no longer listed.
    EXPECT_EQ(presets.getCurrentPreset(), nullptr);
    EXPECT_EQ(presets.getSelectedPreset(), nullptr);
    EXPECT_EQ(presetNamed(presets, "BLACK HOLE"), factory);
    // Back to 74: the default, 72 factory presets and KEEP ME.
    EXPECT_EQ(presets.getPresets().size(), 1u + factoryPresetCount + 1u);

    EXPECT_FALSE(presets.deletePreset(user)) << "a deleted preset is no longer listed";
    EXPECT_EQ(user->name, "BLACK HOLE") << "and its object is still there for whoever held it";
    EXPECT_FALSE(presets.setPreset(user));
}

TEST_F(PresetManagerTest, PresetsWhoseFilesVanishLeaveTheListWithoutDanglingSelection)
{
    ASSERT_TRUE(writePresetFile(userPresetsFolder().getChildFile("Gone.tsprs")));
    auto& presets = start();
    auto* gone = presetNamed(presets, "GONE");
    ASSERT_TRUE(presets.setPreset(gone));
    // Taken before the file vanishes, to stand for a list that a caller is still showing.
    const auto handedOut = presets.filterPresets();

    ASSERT_TRUE(userPresetsFolder().getChildFile("Gone.tsprs").deleteFile());
    // Reading the folder again is what makes the store notice that the file is gone.
    presets.retrieveUserPresets();

    EXPECT_EQ(presetNamed(presets, "GONE"), nullptr);
    EXPECT_EQ(presets.getCurrentPreset(), nullptr);
    EXPECT_EQ(presets.getSelectedPreset(), nullptr);
    EXPECT_EQ(presets.getUserDirectory()->presetCount(), 0u);
    // Pointers handed out before stay readable.
    EXPECT_TRUE(std::find(handedOut.begin(), handedOut.end(), gone) != handedOut.end());
    EXPECT_EQ(gone->name, "GONE");
    // The object can still be read, but the store checks that a preset is listed before it loads
    // or deletes it.
    EXPECT_FALSE(presets.setPreset(gone));
    EXPECT_FALSE(presets.deletePreset(gone));
}

// Saving has to put a new file in place of the link instead of writing through it, and deleting
// has to remove the link itself. The file outside the folder must keep its contents in both cases.
TEST_F(PresetManagerTest, SymbolicLinksInThePresetsFolderAreReplacedOrRemovedNeverTheirTargets)
{
    const auto outside = home.get().getChildFile("outside.tsprs");
    ASSERT_TRUE(writePresetFile(outside, { "precious" }));
    ASSERT_TRUE(userPresetsFolder().createDirectory().wasOk());
    ASSERT_TRUE(outside.createSymbolicLink(userPresetsFolder().getChildFile("Linked.tsprs"), false));
    ASSERT_TRUE(outside.createSymbolicLink(userPresetsFolder().getChildFile("Other.tsprs"), false));
    // Read back after writing, so that the later comparison covers the complete text of the file.
    const auto original = outside.loadFileAsString();
    auto& presets = start();

    ASSERT_TRUE(presets.savePresetAs("Linked", {}));
    ASSERT_TRUE(presets.deletePreset(presetNamed(presets, "OTHER")));

    EXPECT_EQ(outside.loadFileAsString(), original);
    EXPECT_FALSE(userPresetsFolder().getChildFile("Linked.tsprs").isSymbolicLink());
    EXPECT_FALSE(userPresetsFolder().getChildFile("Other.tsprs").existsAsFile());
}

TEST_F(PresetManagerTest, UnsafeOrReservedNamesAreRefusedAndNothingIsWritten)
{
    struct Case
    {
        juce::String name;
        const char* why;
    };
    const Case cases[] = {
        { "", "empty" },
        { "a/b", "slash" },
        { "../../../../escaped", "climbs out" },
        { "../../../../../escaped", "climbs out of HOME" },
        { "/tmp/escaped", "absolute" },
        { "a\\b", "backslash" },
        { "..", "parent" },
        { "two..dots", "two dots" },
        { ".", "one dot" },
        { "...", "only dots" },
        { "   ", "only spaces" },
        { ". .", "dots and spaces" },
        { "line\nbreak", "line break" },
        { "tab\there", "tab" },
        { juce::String::charToString(0x7f), "delete" },
        { juce::String::charToString(0x85), "C1 control" },
        { juce::String::repeatedString("x", PresetManager::maximumNameLength + 1), "too long" },
        { "DEFAULT", "reserved" },
        { "Default", "reserved in any case" },
    };

    auto& presets = start();
    ASSERT_TRUE(userPresetsFolder().isDirectory());
    // Taken after the start, because starting creates the presets folder; from here on the listing
    // of the whole home must not change.
    const auto before = filesBelow(home.get());
    // The parent of the temporary home, where a name that climbs out far enough could leave a file
    // that the listing of the home would not show.
    const auto tmp = home.get().getParentDirectory();

    for (const auto& c : cases)
    {
        // Each name goes through the check itself and through both functions that take a name, so
        // neither can skip the check unnoticed. createPresetFile answers a refused name with an
        // empty string.
        EXPECT_FALSE(PresetManager::isSafePresetName(c.name)) << c.why;
        EXPECT_FALSE(presets.savePresetAs(c.name, {})) << c.why;
        EXPECT_TRUE(presets.createPresetFile(c.name).isEmpty()) << c.why;
    }
    EXPECT_EQ(filesBelow(home.get()), before);
    EXPECT_FALSE(tmp.getChildFile("escaped.tsprs").exists());
    EXPECT_FALSE(juce::File("/tmp/escaped.tsprs").exists());

    // The rules are not wider than needed: a single dot inside or in front of a name is fine, and
    // so are characters beyond ASCII.
    for (const juce::String name : { "My Sound", "a.b", "x", ".hidden", "~" })
        EXPECT_TRUE(PresetManager::isSafePresetName(name)) << name;
    EXPECT_TRUE(PresetManager::isSafePresetName(juce::String::fromUTF8("Caf\xc3\xa9 \xe2\x9c\x93")));
    // The limit itself is still accepted, while one character more is refused above. The name is
    // really saved, to show that the file system takes it with the extension added.
    const auto longest = juce::String::repeatedString("y", PresetManager::maximumNameLength);
    ASSERT_TRUE(presets.savePresetAs(longest, {}));
    EXPECT_TRUE(userPresetsFolder().getChildFile(longest + ".tsprs").existsAsFile());
}

namespace
{
// Runs as an unprivileged user while alive, so that file permissions apply to a test run as root.
class ScopedUnprivilegedUser
{
public:
    // Root can write despite missing permission bits, so the effective user is changed if it is 0.
    // For another user nothing has to change and ok is true straight away.
    ScopedUnprivilegedUser() : previous(geteuid()), ok(previous != 0 || seteuid(nobody) == 0) {}
    ~ScopedUnprivilegedUser()
    {
        // Goes back just when the constructor did change the user. This works because seteuid
        // changed the effective id alone and the process kept root as its real and saved id.
        if (previous == 0 && geteuid() != 0)
            [[maybe_unused]] const int restored = seteuid(0);
    }
    bool isActive() const { return ok; }

private:
    static constexpr uid_t nobody = 65534;
    // Must stay declared before ok, whose initialiser reads it: members are initialised in the
    // order of declaration.
    uid_t previous;
    bool ok;
};
} // namespace

TEST_F(PresetManagerTest, SavingIntoAReadOnlyFolderFailsAndLeavesEverythingAsItWas)
{
    auto& presets = start();
    ASSERT_TRUE(presets.savePresetAs("Existing", {}));
    const auto folder = userPresetsFolder();
    const auto existing = folder.getChildFile("Existing.tsprs");
    const auto original = existing.loadFileAsString();
    const auto before = filesBelow(home.get());
    // Readable for everyone (the unprivileged user walks there), writable by no one.
    for (auto f = folder; f != home.get().getParentDirectory(); f = f.getParentDirectory())
        ASSERT_EQ(chmod(f.getFullPathName().toRawUTF8(), 0755), 0);
    ASSERT_EQ(chmod(existing.getFullPathName().toRawUTF8(), 0644), 0);
    // Without write permission on the folder, no file in it can be created, renamed or removed.
    // That is why deleting fails too, although the file's own mode still lets its owner write.
    ASSERT_EQ(chmod(folder.getFullPathName().toRawUTF8(), 0555), 0);

    {
        // The block ends the unprivileged phase, so the permissions are put back and the results
        // compared as the original user.
        ScopedUnprivilegedUser user;
        if (!user.isActive())
            GTEST_SKIP() << "cannot drop privileges";
        delegate.setValue("SlowDownLoopSize", 5.0f);
        EXPECT_FALSE(presets.savePresetAs("New One", {}));
        EXPECT_FALSE(presets.savePresetAs("Existing", { "changed" }));
        EXPECT_FALSE(presets.deletePreset(presetNamed(presets, "EXISTING")));
    }
    // Write permission is needed again for the temporary home to be removed at the end.
    chmod(folder.getFullPathName().toRawUTF8(), 0755);

    EXPECT_EQ(filesBelow(home.get()), before);
    EXPECT_EQ(existing.loadFileAsString(), original);
    // A failed save must not leave a preset in the list, and a failed delete must not take one
    // out.
    EXPECT_EQ(presetNamed(presets, "NEW ONE"), nullptr);
    EXPECT_NE(presetNamed(presets, "EXISTING"), nullptr);
}

namespace
{
// While alive, no file of this process can grow beyond `bytes`: a write past the limit writes
// what fits and then fails with EFBIG, as on a full disk. SIGXFSZ, which would end the process,
// is ignored meanwhile. The previous limit and signal handler come back on destruction.
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit(rlim_t bytes)
    {
        // Ignored before the limit is set, so there is no moment in which a write past the limit
        // could end the process.
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        if (previousHandler == SIG_ERR || getrlimit(RLIMIT_FSIZE, &previous) != 0)
            return;
        rlimit limited = previous;
        // Changes the soft limit alone and keeps it within the hard one. An unprivileged process
        // may raise its soft limit again up to the hard limit, which the destructor depends on.
        limited.rlim_cur = std::min(bytes, previous.rlim_max);
        active = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    // Undoes the steps in reverse order: the limit is lifted while the signal is still ignored.
    // Each step is undone just if it was carried out.
    ~ScopedFileSizeLimit()
    {
        if (active)
            setrlimit(RLIMIT_FSIZE, &previous);
        if (previousHandler != SIG_ERR)
            std::signal(SIGXFSZ, previousHandler);
    }
    // A copy would restore the limit and the signal handler a second time, possibly while another
    // limit is in force.
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

    bool isActive() const { return active; }

private:
    using Handler = void (*)(int);
    // SIG_ERR marks that no handler was replaced. signal() returns the same value on failure, so
    // the destructor needs a single test for both cases.
    Handler previousHandler = SIG_ERR;
    rlimit previous {};
    bool active = false;
};

// Lists what a save leaves if it does not clean up after itself: files with names starting
// ".saving-", directly in the folder and not below it.
juce::StringArray savingLeftovers(const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& file : folder.findChildFiles(juce::File::findFilesAndDirectories, false, ".saving-*"))
        names.add(file.getFileName());
    return names;
}
} // namespace

TEST_F(PresetManagerTest, SavingOnAFullDiskFailsAndLeavesEverythingAsItWas)
{
    auto& presets = start();
    ASSERT_TRUE(presets.savePresetAs("Existing", { "kept" }));
    const auto folder = userPresetsFolder();
    const auto existingFile = folder.getChildFile("Existing.tsprs");
    juce::MemoryBlock original;
    ASSERT_TRUE(existingFile.loadFileAsData(original));
    // Makes sure that half the size is at least one byte and less than the whole, so the second
    // case really stops in the middle of a file.
    ASSERT_GT(original.getSize(), 2u);
    auto* existing = presetNamed(presets, "EXISTING");
    ASSERT_TRUE(presets.setPreset(existing));
    const auto filesBefore = filesBelow(home.get());
    // A list of pointers: the later comparison demands the same objects in the same order, not
    // just equal names.
    const auto listBefore = presets.getPresets();
    delegate.setValue("SlowDownLoopSize", 5.0f);

    struct Case
    {
        rlim_t limit;
        const char* why;
    };
    // The first limit fails at the first byte. The second lets a part be written, so a save that
    // wrote straight into the old file would leave it cut short.
    const Case cases[] = {
        { 0, "not one byte fits" },
        { static_cast<rlim_t>(original.getSize() / 2), "half a preset fits" },
    };

    for (const auto& c : cases)
    {
        // The starting values are the opposite of what is expected, so a save that did not run
        // cannot look like a correct refusal.
        bool limited = false, savedNew = true, overwritten = true;
        {
            // Nothing is printed while the limit holds; the checks come after it is lifted.
            ScopedFileSizeLimit fullDisk(c.limit);
            limited = fullDisk.isActive();
            if (limited)
            {
                savedNew = presets.savePresetAs("New One", {});
                overwritten = presets.savePresetAs("Existing", { "changed" });
            }
        }
        // Checked after the block, when the limit is gone. If it could not be set, the saves were
        // skipped and their results mean nothing.
        ASSERT_TRUE(limited) << c.why;

        EXPECT_FALSE(savedNew) << c.why;
        EXPECT_FALSE(overwritten) << c.why;
        juce::MemoryBlock now;
        EXPECT_TRUE(existingFile.loadFileAsData(now) && now == original) << c.why << ": the old file is intact";
        EXPECT_TRUE(savingLeftovers(folder).isEmpty()) << c.why << ": " << savingLeftovers(folder).joinIntoString(", ");
        EXPECT_EQ(filesBelow(home.get()), filesBefore) << c.why;
        EXPECT_EQ(presets.getPresets(), listBefore) << c.why;
        EXPECT_EQ(presetNamed(presets, "NEW ONE"), nullptr) << c.why;
        // The categories in memory may change just when the file does, so the refused "changed"
        // must not appear here.
        EXPECT_EQ(existing->categories, (std::vector<juce::String> { "kept" })) << c.why;
        EXPECT_EQ(presets.getCurrentPreset(), existing) << c.why;
    }

    // With room again the same saves succeed: the limit alone made them fail.
    EXPECT_TRUE(presets.savePresetAs("New One", {}));
    EXPECT_TRUE(presets.savePresetAs("Existing", { "changed" }));
    EXPECT_EQ(existing->categories, (std::vector<juce::String> { "changed" }));
    EXPECT_TRUE(savingLeftovers(folder).isEmpty());
}

// Records have the form directory/name, one to a line, in the order of the list and not of
// marking: MY SOUND is marked first but BLACK HOLE is written first.
TEST_F(PresetManagerTest, FavouritesTextListsDirectoryAndNameInListOrder)
{
    ASSERT_TRUE(writePresetFile(userPresetsFolder().getChildFile("My Sound.tsprs")));
    auto& presets = start();

    presets.setFavorite(presetNamed(presets, "MY SOUND"), true);
    presets.setFavorite(presetNamed(presets, "BLACK HOLE"), true);
    EXPECT_EQ(favouritesSetting, "FACTORY/BLACK HOLE\nUSER/MY SOUND\n");
    EXPECT_EQ(presetNamed(presets, "MY SOUND")->directoryNames,
              (std::vector<juce::String> { "ALL", "USER", "FAVOURITES" }));

    // The browser sets the flag itself, then asks for a save.
    presetNamed(presets, "BLACK HOLE")->setIsFavorite(false);
    presets.saveFavoritePresets();
    EXPECT_EQ(favouritesSetting, "USER/MY SOUND\n");

    const int saves = delegate.favouriteSaves;
    // The store compares with what it last knew and skips the write, so an idle save does not
    // touch the setting.
    presets.saveFavoritePresets();
    EXPECT_EQ(delegate.favouriteSaves, saves) << "unchanged favourites are not written again";
}

TEST_F(PresetManagerTest, ReadingFavouritesMarksKnownPresetsAndKeepsUnknownRecords)
{
    auto& presets = start();
    // Of the four lines just the first names a listed preset. The others have an unknown
    // directory, no slash and an empty name; they mark nothing and cause no failure.
    presets.retrieveFavoritePresets("FACTORY/BLACK HOLE\nNOWHERE/NOTHING\nno slash\nUSER/\n");

    EXPECT_TRUE(presetNamed(presets, "BLACK HOLE")->favorite);
    const auto all = presets.getPresets();
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const Preset* p) { return p->favorite; }), 1);

    // Changed behind the store's back, as another instance would do. The next save has to read it
    // first, and then keeps the record it cannot match, placed after the known ones.
    favouritesSetting = "FACTORY/BLACK HOLE\nNOWHERE/NOTHING\n";
    presets.setFavorite(presetNamed(presets, "SEASICK"), true);
    EXPECT_EQ(favouritesSetting, "FACTORY/BLACK HOLE\nFACTORY/SEASICK\nNOWHERE/NOTHING\n");
}

// Both delegates use the same favourites text, as two running instances share one setting. Each
// store has to combine its own change with what it finds there.
TEST_F(PresetManagerTest, TwoInstancesMergeTheirFavouritesInsteadOfErasingEachOther)
{
    auto& first = start();
    FakeStoreDelegate secondDelegate { list, favouritesSetting };
    secondDelegate.tree = makeDefaultState(list);
    auto second = makeFactoryStore();
    secondDelegate.attach(*second);
    second->init(&secondDelegate, nullptr, makeDefaultState(list));

    first.setFavorite(presetNamed(first, "SEASICK"), true);
    // The second store has not been told about SEASICK. It must pick it up from the shared text,
    // otherwise this save would erase it.
    second->setFavorite(presetNamed(*second, "BLACK HOLE"), true);
    EXPECT_EQ(favouritesSetting, "FACTORY/BLACK HOLE\nFACTORY/SEASICK\n");

    // The reverse case: just the preset unmarked here may leave the text, and BLACK HOLE is taken
    // over from the other store.
    first.setFavorite(presetNamed(first, "SEASICK"), false);
    EXPECT_EQ(favouritesSetting, "FACTORY/BLACK HOLE\n");
    EXPECT_TRUE(presetNamed(first, "BLACK HOLE")->favorite) << "the other instance's favourite is seen";

    // Closing the second instance, which changed nothing since, writes nothing.
    const int saves = secondDelegate.favouriteSaves;
    second->saveFavoritePresets();
    EXPECT_EQ(secondDelegate.favouriteSaves, saves);
    EXPECT_EQ(favouritesSetting, "FACTORY/BLACK HOLE\n");
}

TEST_F(PresetManagerTest, DeletingAFavouriteRewritesTheFavouritesWithoutIt)
{
    auto& presets = start();
    ASSERT_TRUE(presets.savePresetAs("My Sound", {}));
    presets.setFavorite(presetNamed(presets, "MY SOUND"), true);
    presets.setFavorite(presetNamed(presets, "SEASICK"), true);
    // Both records must be there before the deletion, so that the check after it shows one removed
    // and the other kept.
    ASSERT_EQ(favouritesSetting, "USER/MY SOUND\nFACTORY/SEASICK\n");

    ASSERT_TRUE(presets.deletePreset(presetNamed(presets, "MY SOUND")));
    EXPECT_EQ(favouritesSetting, "FACTORY/SEASICK\n");
}

// The archive is built by hand to hold the awkward cases: hidden files, a folder entry that comes
// after its content, a pack description among the presets, and a preset that cannot be read.
TEST(PresetManagerArchive, FoldersPresetsPackInfoAndHiddenFilesOfAnArchive)
{
    ScopedTemporaryHome home;
    TestParameterList list;
    const auto zip = TestZipWriter::write({
        { "Presets/", "", TestZipEntry::Kind::folder },
        { "Presets/.DS_Store", "junk" },
        // A preset listed before its folder's entry.
        { "Presets/Late/Early Bird.tsprs", presetText({ "keys" }).toStdString() },
        { "Presets/Factory/", "", TestZipEntry::Kind::folder },
        { "Presets/Factory/.DS_Store", "junk" },
        { "Presets/Factory/b two.tsprs", presetText({}, { { "Gain", 80.0f } }).toStdString() },
        { "Presets/Factory/A One.tsprs", "not a property list" },
        { "Presets/Factory/packInfo.plist",
          "<plist><dict><key>PackName</key><string>Factory Pack</string></dict></plist>" },
        { "Presets/Late/", "", TestZipEntry::Kind::folder },
    });
    juce::String favourites;
    FakeStoreDelegate delegate { list, favourites };
    delegate.tree = makeDefaultState(list);
    // The bytes in zip are declared before the store and so stay valid for its whole life, whether
    // or not it copies them.
    PresetManager presets("tsprs", { zip.data(), (int)zip.size() }, "Default", nullptr);
    delegate.attach(presets);
    presets.init(&delegate, nullptr, makeDefaultState(list));

    EXPECT_EQ(directoryNames(presets), (std::vector<juce::String> { "ALL", "USER", "FAVOURITES", "FACTORY", "LATE" }));
    // Hidden files and packInfo.plist are not listed as presets. The unreadable "A One" is, since
    // its name is enough for the list, and "b two" sorts after it despite its lower case.
    EXPECT_EQ(namesOf(presets.getPresets()), (std::vector<juce::String> { "DEFAULT", "A ONE", "B TWO", "EARLY BIRD" }));
    // The folder LATE belongs to the preset even though the archive names the preset before the
    // folder.
    EXPECT_EQ(presetNamed(presets, "EARLY BIRD")->directoryNames, (std::vector<juce::String> { "ALL", "LATE" }));
    EXPECT_EQ(presetNamed(presets, "EARLY BIRD")->categories, (std::vector<juce::String> { "keys" }));
    EXPECT_EQ(presets.getDirectories()[3]->packInfo.packName, "Factory Pack");
    EXPECT_EQ(presets.getDirectories()[3]->delegate, &presets);

    ASSERT_TRUE(presets.setPreset("b two", true));
    EXPECT_EQ(valueOf(delegate.tree, "Gain"), 80.0f);
    ASSERT_TRUE(presets.setPreset("a one", true)) << "an unreadable preset loads the default state";
    EXPECT_TRUE(delegate.tree.isEquivalentTo(makeDefaultState(list)));
}

TEST(PresetManagerSharedFolder, PacksInTheSharedFolderGetTheirCategoriesFromTheScan)
{
    ScopedTemporaryHome home;
    const auto shared = home.get().getChildFile("share");
    // Must be set before the store is initialised, because it decides where the shared packs are
    // looked for. Pointing it into the temporary home also keeps packs installed on the machine
    // out of the test.
    ScopedEnvironmentVariable dataDirs("XDG_DATA_DIRS", shared.getFullPathName());
    const auto pack = shared.getChildFile("TORVAL/TORVAL Drift Engine/Presets/Pack One");
    ASSERT_TRUE(writePresetFile(pack.getChildFile("Wide.tsprs"), { "pads", "wide" }));
    ASSERT_TRUE(pack.getChildFile("packInfo.plist")
                    .replaceWithText("<plist><dict><key>TorvalPack</key><true/><key>PackName</key>"
                                     "<string>One</string></dict></plist>"));

    TestParameterList list;
    juce::String favourites;
    FakeStoreDelegate delegate { list, favourites };
    delegate.tree = makeDefaultState(list);
    PresetManager presets("tsprs", "Default", nullptr);
    delegate.attach(presets);
    presets.init(&delegate, nullptr, makeDefaultState(list));

    // The pack is named after its folder, "Pack One", and not after the PackName "One" in its
    // description.
    EXPECT_EQ(directoryNames(presets), (std::vector<juce::String> { "ALL", "USER", "FAVOURITES", "PACK ONE" }));
    EXPECT_TRUE(presets.getDirectories()[3]->packInfo.torvalPack);
    auto* wide = presetNamed(presets, "WIDE");
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->type, Preset::filePreset);

    // Waits up to 2000 times 5 ms, about ten seconds, and the check after the loop tells a
    // finished scan from a time-out.
    for (int i = 0; i < 2000 && !presets.isCategoryScanFinished(); ++i)
        juce::Thread::sleep(5);
    ASSERT_TRUE(presets.isCategoryScanFinished());
    // The scan writes the categories from its own thread, so they are read under the store's lock.
    const juce::ScopedLock lock(presets.getLock());
    EXPECT_EQ(wide->categories, (std::vector<juce::String> { "pads", "wide" }));
}

// A store built without arguments has neither an extension nor a default preset name. It still
// lists DEFAULT, but init loads nothing into the delegate and saving is refused.
TEST(PresetManagerWithoutFactory, TheDefaultStoreListsOnlyTheDefaultPresetAndAppliesNothing)
{
    ScopedTemporaryHome home;
    TestParameterList list;
    juce::String favourites;
    FakeStoreDelegate delegate { list, favourites };
    PresetManager presets;
    delegate.attach(presets);
    presets.init(&delegate, nullptr, makeDefaultState(list));

    EXPECT_EQ(presets.getFactorySource(), PresetManager::noFactoryPresets);
    EXPECT_EQ(namesOf(presets.getPresets()), (std::vector<juce::String> { "DEFAULT" }));
    EXPECT_EQ(presets.getCurrentPreset(), nullptr) << "no default preset name: nothing applied";
    EXPECT_EQ(delegate.replacements, 0);
    EXPECT_FALSE(presets.savePresetAs("Anything", {})) << "no extension: no files";
}
