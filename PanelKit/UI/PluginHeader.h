// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/LookAndFeel/AppNameButtonLookAndFeel.h"
#include "PanelKit/LookAndFeel/PresetButtonLookAndFeel.h"
#include "PanelKit/UI/Overlays/Browser/PresetBrowserDelegate.h"
#include "PanelKit/UI/Overlays/OverlaysManager.h"
#include "PanelKit/UI/PluginHeaderDelegate.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

class PresetManager;

// The bar across the top of the editor: the effect's logo and name (they open the about box), the
// preset bar (previous, the current preset's name, which opens the preset browser, next),
// randomize, undo, redo, and at the right a help button and the maker's logo. Once the start-up
// fetch has answered, the help button shows, and an update notice covers the name when a newer
// version exists; both stay once shown.
//
// The header owns the overlays manager (about box, alert, preset browser) and passes every
// browser action on to its delegate, the editor. Message thread only: the editor's timer hands it
// the fetched texts and calls updateUI on every tick.
class PluginHeader : public juce::Component, public PresetBrowserDelegate
{
public:
    // `appLogo`: the design's SVG logo, may be null, not kept.
    PluginHeader(juce::XmlElement* appLogo, juce::Image smallLogo, juce::Image transparentLogo,
                 std::vector<juce::String> categories, bool showPackInfo, std::string productCode);
    ~PluginHeader() override;

    void setDelegate(PluginHeaderDelegate* newDelegate) { delegate = newDelegate; }
    // Shows the store's preset name ("DEFAULT" without one); the browser reads under its lock.
    void setPresetManager(PresetManager* manager);

    // The name button reads `name`, with "*" before it while the store's preset is modified.
    void checkPresetName(const juce::String& name);
    void setPresetName(const juce::String& name);
    void setPresets(std::vector<Preset*> newPresets);
    void setDirectories(std::vector<PresetDirectory*> directories);
    void selectDirectory(PresetDirectory* directory);
    void selectPreset(Preset* preset);
    void updatePresetsContent();
    void canUndo(bool can) { undoButton.setEnabled(can); }
    void canRedo(bool can) { redoButton.setEnabled(can); }

    // The start-up fetch's texts, copied in by the editor's timer.
    void setHelpAddress(const juce::String& address) { helpAddress = address; }
    const juce::String& getHelpAddress() const { return helpAddress; }
    // Compared with the effect's own version once, here: the next tick shows the update notice
    // when it is newer.
    void setLatestVersion(const juce::String& version);
    const juce::String& getLatestVersion() const { return latestVersion; }

    // Every tick: preset name, status bar, help button and update notice.
    void updateUI();

    void onPresetClick();
    void onAboutClick();
    // The browser's next (true) or previous preset from the store's selected one.
    void onChangePresetClick(bool next);
    void onRandomizeClick();
    void onUndoClick();
    void onRedoClick();

    // `path` stroked in white into a transparent size × size picture.
    static juce::Image drawImage(const juce::Path& path, float size, float thickness);

    // PresetBrowserDelegate
    void onPresetDirectorySelected(PresetDirectory* directory) override;
    void onPresetSelected(Preset* preset) override;
    bool onSavePreset() override;
    bool onSavePresetAs(juce::String name, std::vector<juce::String> categories) override;
    bool onDeletePreset() override;
    void onSelectedCategoriesChanged(std::vector<juce::String> categories) override;
    void onSearchStringChanged(juce::String text) override;
    void onPresetFav(Preset* preset) override;

    void resized() override;

    OverlaysManager& getOverlaysManager() const { return *overlaysManager; }
    PresetBrowser& getPresetBrowser() const { return *presetBrowser; }
    juce::Button& getLogoButton();
    juce::DrawableButton& getHelpButton() { return helpButton; }
    juce::DrawableButton& getMakerLogoButton() { return makerLogoButton; }
    juce::TextButton& getNameButton() { return nameButton; }
    juce::TextButton& getUpdateNotice() { return updateNotice; }
    juce::ImageButton& getRandomizeButton() { return randomizeButton; }
    juce::ImageButton& getUndoButton() { return undoButton; }
    juce::ImageButton& getRedoButton() { return redoButton; }
    juce::Component& getPresetBar() { return presetBar; }
    juce::TextButton& getPresetNameButton() { return presetNameButton; }
    juce::ArrowButton& getPreviousArrow() { return previousArrow; }
    juce::ArrowButton& getNextArrow() { return nextArrow; }
    const juce::String& getPresetName() const { return presetName; }
    const std::string& getProductCode() const { return productCode; }

private:
    static void setIconImages(juce::ImageButton& button, const juce::Image& image, bool resizeButtonToImage);

    std::unique_ptr<OverlaysManager> overlaysManager;
    PresetBrowser* presetBrowser;
    juce::String helpAddress;
    juce::String latestVersion;
    bool newerVersionKnown = false; // the latest version is newer than the effect's own
    PresetManager* presetManager = nullptr;
    PluginHeaderDelegate* delegate = nullptr;
    std::string productCode;

    std::unique_ptr<juce::Drawable> appLogoDrawing;
    std::unique_ptr<juce::Drawable> helpDrawing;
    std::unique_ptr<juce::Drawable> makerLogoDrawing;
    juce::ImageButton logoImageButton;
    juce::DrawableButton logoDrawingButton{"APP", juce::DrawableButton::ImageStretched};
    juce::DrawableButton helpButton{"Help", juce::DrawableButton::ImageStretched};
    juce::DrawableButton makerLogoButton;
    juce::TextButton nameButton;
    juce::TextButton updateNotice;
    juce::ImageButton randomizeButton;
    juce::ImageButton undoButton;
    juce::ImageButton redoButton;
    AppNameButtonLookAndFeel nameLookAndFeel;
    juce::Component presetBar;
    juce::TextButton presetNameButton;
    PresetButtonLookAndFeel presetLookAndFeel;
    juce::ArrowButton previousArrow{"previous", 0.5f, juce::Colours::white};
    juce::ArrowButton nextArrow{"next", 0.0f, juce::Colours::white};
    std::vector<Preset*> presets;
    juce::String presetName;
};
