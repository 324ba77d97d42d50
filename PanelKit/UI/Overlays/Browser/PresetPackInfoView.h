// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/LookAndFeel/PresetButtonLookAndFeel.h"
#include "PanelKit/UI/Controls/StatusBar/StatusBar.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class PackInfo;
class PresetDirectory;

// The browser's left panel for designs that describe their preset packs: the pack of the selected
// preset with its picture, name, preset count, description, a link to its web page and the
// progress of a download of its archive.
class PresetPackInfoView : public juce::Component
{
public:
    PresetPackInfoView();
    ~PresetPackInfoView() override;

    // Shows `directory` (null: nothing). The directory must outlive the view's use of it; the
    // preset store keeps its directories for its whole life.
    void fillPackInfo(PresetDirectory* directory);
    // Follows the shown pack's download: the bar shows while the archive is on its way.
    void updateStatusBar();

    void paint(juce::Graphics& g) override;
    void resized() override;

    juce::ImageComponent& getImage() { return *image; }
    juce::Label& getNameLabel() { return *nameLabel; }
    juce::Label& getPresetCountLabel() { return *presetCountLabel; }
    juce::Label& getDescriptionLabel() { return *descriptionLabel; }
    juce::ImageButton& getWebButton() { return *webButton; }
    StatusBar& getStatusBar() { return *statusBar; }
    const juce::URL& getWebAddress() const { return webAddress; }

private:
    static juce::Image drawWebButtonImage();

    std::unique_ptr<juce::ImageComponent> image;
    std::unique_ptr<juce::Label> nameLabel;
    std::unique_ptr<juce::Label> presetCountLabel;
    std::unique_ptr<juce::Label> descriptionLabel;
    std::unique_ptr<juce::ImageButton> webButton;
    std::unique_ptr<StatusBar> statusBar;
    PresetButtonLookAndFeel lookAndFeel;
    juce::URL webAddress;
    // Points into the shown directory; not owned.
    const PackInfo* packInfo = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetPackInfoView)
};
