// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/Preset/Preset.h"

#include "PanelKit/Preset/PresetDirectory.h"
#include "PanelKit/Preset/PresetParser.h"
#include "tests/PanelKit/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace
{
using Names = std::vector<juce::String>;

// Keeps the order of the list and dereferences each entry, so the list must hold no null pointers.
std::vector<juce::String> namesOf(const std::vector<Preset*>& presets)
{
    std::vector<juce::String> names;
    for (const auto* preset : presets)
        names.push_back(preset->name);
    return names;
}
} // namespace

TEST(PresetTest, ConstructorsSetTypeDirectoryNamesAndRegisterInTheDirectory)
{
    // The directories are declared before the presets and so are destroyed after them. That order
    // matters because a preset takes itself out of its directory when it is deleted.
    PresetDirectory factory(PackInfo::pack, "FACTORY");
    // The name given here has no effect: a directory of this type calls itself USER, as checked
    // below.
    PresetDirectory user(PackInfo::userPresets, "ignored");
    const auto file = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("My Sound.tsprs");

    Preset archived(7, "ALPHA", &factory, { factory.name }, { "drums" });
    Preset onDisk(file, "BETA", &factory, { factory.name }, {});
    // `MakeUserPreset` returns a raw pointer that the caller has to delete, hence the unique_ptr.
    std::unique_ptr<Preset> mine(Preset::MakeUserPreset(file, "MY SOUND", &user, { "keys" }));
    Preset defaultPreset(juce::ValueTree("Parameters"), &factory);

    EXPECT_EQ(archived.type, Preset::archivePreset);
    EXPECT_EQ(archived.archiveIndex, 7);
    EXPECT_TRUE(archived.path.isEmpty());
    // The constructor puts ALL in front of the names it is given, so { "FACTORY" } becomes {
    // "ALL", "FACTORY" }.
    EXPECT_EQ(archived.directoryNames, (Names { "ALL", "FACTORY" }));
    EXPECT_EQ(archived.categories, (Names { "drums" }));
    EXPECT_EQ(archived.kind, PresetObject::presetKind);

    EXPECT_EQ(onDisk.type, Preset::filePreset);
    // An index of -1 marks a preset that does not come from an archive; such a preset has a path
    // instead.
    EXPECT_EQ(onDisk.archiveIndex, -1);
    EXPECT_EQ(onDisk.path, file.getFullPathName());

    EXPECT_TRUE(mine->isUser());
    EXPECT_EQ(mine->directoryNames, (Names { "ALL", "USER" }));
    EXPECT_EQ(mine->getFile(), file) << "files are found by their stored path, not the upper-cased name";
    EXPECT_EQ(user.name, "USER");

    EXPECT_TRUE(defaultPreset.isDefault());
    EXPECT_EQ(defaultPreset.name, "DEFAULT");
    EXPECT_EQ(defaultPreset.directoryNames, (Names { "ALL" }));
    EXPECT_EQ(defaultPreset.getFile(), juce::File());

    // The constructors did the registering, in order of construction. The default preset was given
    // the same directory but stays out of its list.
    EXPECT_EQ(namesOf(factory.presets), (Names { "ALPHA", "BETA" })) << "the default preset is not listed";
    EXPECT_EQ(namesOf(user.presets), (Names { "MY SOUND" }));
}

TEST(PresetTest, DefaultPresetSortsFirstThenByName)
{
    PresetDirectory factory(PackInfo::pack, "FACTORY");
    Preset zebra(1, "ZEBRA", &factory, {}, {});
    Preset defaultPreset(juce::ValueTree(), &factory);
    Preset alpha(2, "ALPHA", &factory, {}, {});
    Preset lower(3, "alpha", &factory, {}, {});

    std::vector<Preset*> presets { &zebra, &lower, &defaultPreset, &alpha };
    std::sort(presets.begin(), presets.end(), Preset::comparePresets);
    // The name order is case-sensitive: upper-case letters come before lower-case ones, so "ZEBRA"
    // precedes "alpha". The default preset leads whatever its name.
    EXPECT_EQ(namesOf(presets), (Names { "DEFAULT", "ALPHA", "ZEBRA", "alpha" }));
    // std::sort needs a comparison that is false for an element against itself. A rule that merely
    // says "the default goes first" would break this when both sides are the default preset.
    EXPECT_FALSE(Preset::comparePresets(&defaultPreset, &defaultPreset));
}

TEST(PresetTest, FavouriteMarksAddAndRemoveTheFavouritesDirectory)
{
    PresetDirectory factory(PackInfo::pack, "FACTORY");
    Preset preset(0, "HALF TIME HAZE", &factory, { "FACTORY" }, {});

    // Marking twice is deliberate: each call appends another FAVOURITES entry, and a single
    // unmarking must then remove both.
    preset.setIsFavorite(true);
    preset.setIsFavorite(true);
    EXPECT_TRUE(preset.favorite);
    EXPECT_EQ(preset.directoryNames, (Names { "ALL", "FACTORY", "FAVOURITES", "FAVOURITES" }));

    preset.setIsFavorite(false);
    EXPECT_FALSE(preset.favorite);
    EXPECT_EQ(preset.directoryNames, (Names { "ALL", "FACTORY" }));
}

TEST(PresetTest, DeletingAPresetTakesItOutOfItsDirectory)
{
    PresetDirectory factory(PackInfo::pack, "FACTORY");
    // Allocated with new because the test deletes it half-way through, while the directory is
    // still in use.
    auto* first = new Preset(0, "ONE", &factory, {}, {});
    Preset second(1, "TWO", &factory, {}, {});
    // The constructor has already listed this preset, so the list now reads ONE, TWO, ONE and,
    // after the next line, a null entry.
    factory.presets.push_back(first);
    factory.presets.push_back(nullptr);

    // Counting also removes the null entry, leaving three. This has to happen before `namesOf` is
    // called, which would dereference the null.
    EXPECT_EQ(factory.presetCount(), 3u) << "null entries are dropped, a listed preset counts each time";
    delete first;
    // Deletion removes both entries for ONE, not just the first, so no dangling pointer stays
    // behind and only TWO is left.
    EXPECT_EQ(factory.presetCount(), 1u);
    EXPECT_EQ(namesOf(factory.presets), (Names { "TWO" }));
}

TEST(PresetTest, CategoriesOfFilePresetsComeFromTheLineScan)
{
    PresetDirectory user(PackInfo::userPresets, {});
    PresetParser parser;
    const auto file = juce::File::createTempFile(".tsprs");
    // The category is written as "Bass" but expected as "bass" below, which shows that the scan
    // lower-cases what it reads.
    ASSERT_TRUE(file.replaceWithText(
        "<plist version=\"1.0\">\n<dict>\n<key>Categories</key>\n<array>\n<string>Bass</string>\n</array>\n</dict>\n</plist>\n"));

    std::unique_ptr<Preset> fromFile(Preset::MakeUserPreset(file, "X", &user, {}));
    Preset archived(0, "Y", &user, {}, { "kept" });
    // The preset starts without categories and gets them from its file. The archived one receives
    // the same call but keeps the categories it was constructed with.
    fromFile->checkCategories(&parser);
    archived.checkCategories(&parser);

    EXPECT_EQ(fromFile->categories, (Names { "bass" }));
    EXPECT_EQ(archived.categories, (Names { "kept" }));
    // Failed EXPECT checks do not end the test, so the temporary file is removed even when one of
    // the comparisons above fails.
    file.deleteFile();
}

TEST(PresetDirectoryTest, FixedViewsAndPacksAreNamedAndTyped)
{
    PresetDirectory all(PackInfo::allPresets, "whatever");
    PresetDirectory favourites(PackInfo::favourites, {});
    const auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("Night Drive");
    PresetDirectory pack(folder);

    EXPECT_EQ(all.name, "ALL");
    EXPECT_EQ(favourites.name, "FAVOURITES");
    EXPECT_EQ(all.kind, PresetObject::directoryKind);
    EXPECT_TRUE(all.path.isEmpty());
    // The name is the folder's own name in upper case, while the path below keeps the original
    // spelling.
    EXPECT_EQ(pack.name, "NIGHT DRIVE");
    EXPECT_EQ(pack.packInfo.directoryType, PackInfo::pack);
    EXPECT_EQ(pack.path, folder.getFullPathName());
    EXPECT_TRUE(pack.image.isNull());
}

TEST(PresetDirectoryTest, SortsFixedViewsThenMakersPacksThenByName)
{
    PresetDirectory user(PackInfo::userPresets, {});
    PresetDirectory packB(PackInfo::pack, "B");
    PresetDirectory all(PackInfo::allPresets, {});
    PresetDirectory packZ(PackInfo::pack, "Z");
    // By name alone B would come before Z. This flag lifts Z above it, so the expected order shows
    // that the flag outranks the name.
    packZ.packInfo.torvalPack = true;
    PresetDirectory favourites(PackInfo::favourites, {});

    std::vector<PresetDirectory*> directories { &user, &packB, &all, &packZ, &favourites };
    std::sort(directories.begin(), directories.end(), PresetDirectory::compareDirectories);

    std::vector<juce::String> names;
    for (const auto* directory : directories)
        names.push_back(directory->name);
    EXPECT_EQ(names, (Names { "ALL", "USER", "FAVOURITES", "Z", "B" }));
}

TEST(PresetDirectoryTest, DownloadFolderIsMadeOnlyForPacksWithSomethingToDownload)
{
    // Must exist before any download path is asked for, since those paths are worked out below
    // this home folder.
    ScopedTemporaryHome home;
    ASSERT_TRUE(home.isReady());
    const auto packs = home.get().getChildFile("Documents/TORVAL/TORVAL Drift Engine/Packs");

    PresetDirectory nothingToDownload(PackInfo::pack, "LOCAL");
    // Asking for the path is what creates the folder, so the check that Packs does not exist only
    // means something after this call and before the one for the pack with a URL.
    EXPECT_TRUE(nothingToDownload.downloadedContentPath().isEmpty());
    EXPECT_FALSE(packs.exists());
    EXPECT_FALSE(nothingToDownload.hasContentToDownload());

    PresetDirectory online(PackInfo::pack, "NIGHT DRIVE");
    online.packInfo.packageURL = juce::URL("https://example.com/night.zip");
    EXPECT_EQ(online.downloadedContentPath(), packs.getChildFile("NIGHT DRIVE").getFullPathName());
    EXPECT_TRUE(packs.getChildFile("NIGHT DRIVE").isDirectory());

    // These names do not stand for a single folder directly inside Packs: ".." is its parent, "."
    // is Packs itself and "A/B" spans two levels. The result is an empty path even though a
    // package URL is set.
    for (const char* unsafe : { "..", ".", "A/B", "" })
    {
        PresetDirectory odd(PackInfo::pack, unsafe);
        odd.packInfo.packageURL = juce::URL("https://example.com/x.zip");
        EXPECT_TRUE(odd.downloadedContentPath().isEmpty()) << unsafe;
    }

    const auto folder = home.get().getChildFile("pack folder");
    ASSERT_TRUE(folder.createDirectory().wasOk());
    PresetDirectory onDisk(folder);
    EXPECT_FALSE(onDisk.hasContentToDownload());
    onDisk.packInfo.packageURL = juce::URL("https://example.com/x.zip");
    // The pack's folder already exists on disk, yet setting the package URL alone turns the answer
    // from false to true.
    EXPECT_TRUE(onDisk.hasContentToDownload());
}

TEST(PackInfoTest, CopiesEveryField)
{
    // A field added to PackInfo needs a value here and a check in the loop below, otherwise a copy
    // that drops it goes unnoticed.
    PackInfo info;
    info.state = PackInfo::stateUnpacked;
    info.directoryType = PackInfo::pack;
    info.packName = "Pack";
    info.packDescription = "Text";
    info.webURL = juce::URL("https://example.com");
    info.packageURL = juce::URL("https://example.com/p.zip");
    info.downloadProgress = 0.5f;
    info.torvalPack = true;

    PackInfo copy;
    // Assignment and copy construction are separate functions and can differ, so both results go
    // through the same checks.
    copy = info;
    const PackInfo constructed(info);
    // The list type is spelled out because the two addresses have different types, one pointing to
    // const, and a plain braced list could not be deduced.
    for (const PackInfo* c : std::initializer_list<const PackInfo*> { &copy, &constructed })
    {
        EXPECT_EQ(c->state.load(), PackInfo::stateUnpacked);
        EXPECT_EQ(c->directoryType, PackInfo::pack);
        EXPECT_EQ(c->packName, "Pack");
        EXPECT_EQ(c->packDescription, "Text");
        EXPECT_EQ(c->webURL, info.webURL);
        EXPECT_EQ(c->packageURL, info.packageURL);
        EXPECT_EQ(c->downloadProgress.load(), 0.5f);
        EXPECT_TRUE(c->torvalPack);
    }
}
