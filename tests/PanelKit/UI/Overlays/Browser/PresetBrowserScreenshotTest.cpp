// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures of the browser as the editor shows it below its header, at the editor's three sizes
// (default, smallest, largest), written to build/screenshots/ to be looked at.
#include "PanelKit/UI/Overlays/Browser/PresetBrowser.h"

#include "PanelKit/Binaries/FontData.h"
#include "PanelKit/LookAndFeel/Torval.h"
#include "support/GuiTestSupport.h"
#include "support/NamedCase.h"
#include "tests/PanelKit/UI/Overlays/Browser/BrowserTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// The editor's window with a bare header strip, and the browser over the area below it.
class EditorStandIn : public juce::Component
{
public:
    // The browser is borrowed: shoot() creates it before this component, so it is destroyed after
    // it and the reference stays valid for every paint.
    EditorStandIn(PresetBrowser& shown, int width, int height, juce::Rectangle<int> overlayArea) : browser(shown)
    {
        setSize(width, height);
        addAndMakeVisible(browser);
        browser.setBounds(overlayArea);
    }
    void paint(juce::Graphics& g) override
    {
        g.fillAll(Torval::background);
        g.setColour(Torval::background.brighter(0.1f));
        // The strip ends where the browser begins, so its height comes from the overlay rectangle:
        // 32 pixels for the 1000x330 editor.
        g.fillRect(0, 0, getWidth(), browser.getY());
    }

private:
    PresetBrowser& browser;
};

// A store's worth of content: the fixed directories, two packs and a dozen presets, some of them
// favourites, one pack described with a picture and a running download.
struct ShownContent
{
    ShownContent()
    {
        // The order is relied on further down and in the tests: 0 is all presets, 1 user presets,
        // 2 favourites, 3 FACTORY and 4 the described pack.
        for (auto type : {PackInfo::allPresets, PackInfo::userPresets, PackInfo::favourites})
            directories.push_back(std::make_unique<PresetDirectory>(type, ""));
        directories[1]->image = juce::ImageCache::getFromMemory(FontData::USER_png, FontData::USER_pngSize);
        directories.push_back(std::make_unique<PresetDirectory>(PackInfo::pack, "FACTORY"));
        directories.push_back(std::make_unique<PresetDirectory>(PackInfo::pack, "DRIFT ESSENTIALS"));
        // This refers to the object the unique_ptr holds, not to a vector element, so it would
        // stay valid even if the vector grew.
        auto& pack = *directories.back();
        pack.packInfo.packName = "DRIFT ESSENTIALS";
        pack.packInfo.packDescription = "Tape stops, half-speed loops and stutters for every tempo, made for drums, "
                                        "basses and whole mixes.";
        pack.packInfo.webURL = juce::URL("https://example.com/packs/drift-essentials");
        pack.packInfo.packageURL = juce::URL("https://example.com/packs/drift-essentials.zip");
        pack.image = juce::Image(juce::Image::RGB, 64, 64, true);
        {
            // The block ends the Graphics as soon as the gradient is drawn, so nothing is still
            // drawing into the image when it is used.
            juce::Graphics g(pack.image);
            g.setGradientFill(juce::ColourGradient(Torval::orange, 0, 0, Torval::mauve, 64, 64, false));
            g.fillAll();
        }
        pack.downloadProgressChanged(0.426f);

        const char* names[] = {"BROKEN RECORD", "DUSTY HALF TIME", "EIGHTH NOTE REPEAT", "GENTLE DRIFT",
                               "LAZY SUNDAY",   "SIXTEENTH STUTTER", "SLOW MOTION", "TAPE STOP",
                               "TRIPLET GLITCH", "UNDERWATER", "VINYL BRAKE", "WOBBLY TAPE"};
        int index = 0;
        for (const char* name : names)
        {
            // Every third preset goes to the described pack, the rest to FACTORY: indices 2, 5, 8
            // and 11, such as EIGHTH NOTE REPEAT at 2, are in the pack.
            auto* directory = index % 3 == 2 ? &pack : directories[3].get();
            presets.emplace_back(new Preset(index, name, directory, {}, {index % 2 == 0 ? "drums" : "bass"}));
            // Indices 1, 5 and 9 become favourites: DUSTY HALF TIME and UNDERWATER from FACTORY,
            // SIXTEENTH STUTTER from the pack.
            if (index % 4 == 1)
                presets.back()->setIsFavorite(true);
            ++index;
        }
        // The one user preset has to stay last, because the tests fetch it with presets.back()
        // when they need a preset that can be deleted or overwritten.
        presets.emplace_back(Preset::MakeUserPreset(juce::File("/nowhere/MY SOUND.tsprs"), "MY SOUND",
                                                    directories[1].get(), {"lead"}));
    }

    // Hands out plain pointers in the stored order; ownership stays here, so the lists are good
    // only while this object lives.
    std::vector<PresetDirectory*> directoryList() const
    {
        std::vector<PresetDirectory*> list;
        for (const auto& directory : directories)
            list.push_back(directory.get());
        return list;
    }
    std::vector<Preset*> presetList() const
    {
        std::vector<Preset*> list;
        for (const auto& preset : presets)
            list.push_back(preset.get());
        return list;
    }

    // Declared before the presets, and so destroyed after them: each preset was given a pointer to
    // one of these directories.
    std::vector<std::unique_ptr<PresetDirectory>> directories;
    std::vector<std::unique_ptr<Preset>> presets;
};

// An aggregate with a base, so its initialiser starts with a nested brace for the case name, as in
// {{"1000x330"}, 1000, 330, ...}.
struct EditorSize : testsupport::NamedCase
{
    int width, height;
    juce::Rectangle<int> overlay;
};

class PresetBrowserScreenshots : public ::testing::TestWithParam<EditorSize>
{
protected:
    // Builds a new browser for the current size, fills it and selects the first directory, then
    // lets prepare bring it into the state to be pictured. The lists go in before prepare runs, so
    // it can select any preset from content.
    void shoot(std::vector<juce::String> categories, bool packInfo, const juce::String& what,
               const std::function<void(PresetBrowser&)>& prepare)
    {
        const auto& size = GetParam();
        // Created before the browser and destroyed after it, so the sizes for this editor height
        // apply during the browser's whole life.
        const ScopedSizeScheme sizes(static_cast<float>(size.height));
        PresetBrowser browser(std::move(categories), packInfo);
        EditorStandIn editor(browser, size.width, size.height, size.overlay);
        browser.setDirectories(content.directoryList());
        browser.setPresets(content.presetList());
        browser.setSelectedDirectory(content.directories[0].get());
        prepare(browser);
        // triggerClick() only posts the click, so the dialogs opened in prepare appear once the
        // messages have run; without this the picture would be taken too early.
        pumpMessages();
        // The size is part of the name, for example browser-lists-1000x330, so the three runs of a
        // test do not overwrite each other's picture.
        const auto image = testsupport::saveScreenshot(editor, "browser-" + what + "-" + size.name);
        // Only the width is checked automatically; how the picture looks is left to whoever opens
        // it.
        EXPECT_EQ(image.getWidth(), size.width);
    }

    // Belongs to the fixture, so it outlives the browser, which is local to shoot().
    ShownContent content;
};

TEST_P(PresetBrowserScreenshots, ListsWithFavourites)
{
    shoot({}, false, "lists", [this](PresetBrowser& browser) {
        browser.setSelectedPreset(content.presets.back().get());
        browser.setSearchText("");
    });
}

TEST_P(PresetBrowserScreenshots, ConfirmDialog)
{
    shoot({}, false, "confirm", [this](PresetBrowser& browser) {
        browser.setSelectedPreset(content.presets.back().get());
        browser.getDeleteButton().triggerClick();
    });
}

TEST_P(PresetBrowserScreenshots, SaveAsDialog)
{
    shoot({"bass", "lead", "pad", "drums"}, false, "saveas", [this](PresetBrowser& browser) {
        browser.setSelectedPreset(content.presets.back().get());
        browser.getSaveAsButton().triggerClick();
    });
}

TEST_P(PresetBrowserScreenshots, PackPanelDownloading)
{
    shoot({"bass", "lead", "pad", "keys", "drums", "fx"}, true, "pack", [this](PresetBrowser& browser) {
        // Index 2 is a preset of the described pack (2 % 3 == 2), the one with the text, picture
        // and download progress.
        browser.setSelectedPreset(content.presets[2].get());
        browser.updateStatusBar();
    });
}

// Each overlay starts below the header and reaches the bottom edge, so its y and height add up to
// the editor's height: 32 + 298 = 330, 26 + 238 = 264, 48 + 447 = 495. Keep that sum when changing
// a size.
INSTANTIATE_TEST_SUITE_P(PresetBrowser, PresetBrowserScreenshots,
                         ::testing::Values(EditorSize{{"1000x330"}, 1000, 330, {0, 32, 1000, 298}},
                                           EditorSize{{"800x264"}, 800, 264, {0, 26, 800, 238}},
                                           EditorSize{{"1500x495"}, 1500, 495, {0, 48, 1500, 447}}),
                         testsupport::caseName);
} // namespace
