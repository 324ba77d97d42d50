// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures of every look, to be opened and looked at: build/screenshots/gallery-*.png, one set per
// window height (the smallest, the first and the largest size of this effect's editor).
#include "PanelKit/LookAndFeel/AppNameButtonLookAndFeel.h"
#include "PanelKit/LookAndFeel/ButtonIcon.h"
#include "PanelKit/LookAndFeel/ButtonLookAndFeel.h"
#include "PanelKit/Binaries/FontData.h"
#include "PanelKit/LookAndFeel/ComboBoxLookAndFeel.h"
#include "PanelKit/LookAndFeel/EmbeddedSvg.h"
#include "PanelKit/LookAndFeel/SliderLookAndFeel.h"
#include "PanelKit/Preset/PresetManager.h"
#include "PanelKit/UI/Controls/Icons/DicePath.h"
#include "PanelKit/UI/Controls/Icons/PresetPackPath.h"
#include "PanelKit/UI/Controls/Icons/StarPath.h"
#include "PanelKit/UI/Controls/Icons/UndoPath.h"
#include "PanelKit/UI/Controls/Icons/WebUrlPath.h"
#include "SignalKit/Common/Parameters/Parameter.h"
#include "support/GuiTestSupport.h"
#include "tests/PanelKit/LookAndFeel/ScopedSizeScheme.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>

namespace
{

// Owns the components and looks of one picture; looks are cleared from their components first.
class Gallery
{
public:
    // The ratio is window height over 330, so cell sizes can be written once for the 330-pixel
    // window.
    explicit Gallery(float ratio) : scale(ratio) {}

    ~Gallery()
    {
        for (auto& component : components)
            component->setLookAndFeel(nullptr);
    }

    // Creates a look that lives as long as the gallery. The reference stays valid as more looks
    // are added, because each one has its own heap allocation and only the pointer is stored in
    // the deque.
    template <typename Look>
    Look& look()
    {
        auto owned = std::make_unique<Look>();
        auto& result = *owned;
        looks.push_back(std::move(owned));
        return result;
    }

    // Adds `component` with `lookAndFeel` in a cell of the size given for a 330-pixel-high window.
    template <typename C>
    C& add(std::unique_ptr<C> component, juce::LookAndFeel* lookAndFeel, int width, int height)
    {
        // Taken before the move below, after which `component` is null. The object itself does not
        // move, so the reference given to the board and the caller stays good.
        auto& result = *component;
        result.setLookAndFeel(lookAndFeel);
        board.add(result, sized(width), sized(height));
        components.push_back(std::move(component));
        return result;
    }

    // The degenerate cells: no area and 4 × 4, unscaled.
    template <typename C>
    void addTiny(std::function<std::unique_ptr<C>()> make, juce::LookAndFeel* lookAndFeel)
    {
        // A component can stand in only one cell, so `make` is called once per size. Callers must
        // name C explicitly, since it cannot be deduced from a lambda through std::function.
        for (int side : {0, 4})
        {
            auto component = make();
            component->setLookAndFeel(lookAndFeel);
            board.add(*component, side, side);
            components.push_back(std::move(component));
        }
    }

    void newRow() { board.newRow(); }

    juce::Image save(const juce::String& name) { return testsupport::saveScreenshot(board, name); }

private:
    // Rounds to whole pixels: a 150-high cell becomes 120 at ratio 0.8 and 225 at 1.5.
    int sized(int size) const { return juce::roundToInt(static_cast<float>(size) * scale); }

    float scale;
    testsupport::GalleryBoard board{Torval::background};
    // Members are destroyed in reverse order: components first, then the looks they used, then the
    // board they were added to. Keep this order of declaration.
    std::deque<std::unique_ptr<juce::LookAndFeel>> looks;
    std::deque<std::unique_ptr<juce::Component>> components;
};

// Draws an icon path in white: stroked, the star also filled.
class IconView : public juce::Component
{
public:
    // Takes ownership of the icon; `fill` adds a filled shape underneath the outline.
    IconView(std::unique_ptr<IconPath> iconPath, bool fill) : icon(std::move(iconPath)), filled(fill) {}

    void paint(juce::Graphics& g) override
    {
        // A faint frame marks the cell's edge, so an icon that is off centre or reaches outside
        // its bounds can be seen in the picture.
        g.setColour(Torval::white.withAlpha(0.15f));
        g.drawRect(getLocalBounds());
        // The path is asked for again at each paint with the current size, so one icon class
        // serves square and wide cells alike.
        const auto path = icon->path(0.0f, 0.0f, static_cast<float>(getWidth()), static_cast<float>(getHeight()));
        g.setColour(Torval::white);
        if (filled)
            g.fillPath(path);
        g.strokePath(path, juce::PathStrokeType(1.5f));
    }

private:
    std::unique_ptr<IconPath> icon;
    bool filled;
};

// The embedded pictures: an SVG document or the user-presets image, drawn to fit the component.
class PictureView : public juce::Component
{
public:
    // The constructor used decides what is painted. A null drawable, which EmbeddedSvg::parse
    // gives for text it cannot use, falls through to the empty image, and the cell stays blank.
    explicit PictureView(std::unique_ptr<juce::Drawable> svg) : drawable(std::move(svg)) {}
    explicit PictureView(juce::Image picture) : image(std::move(picture)) {}

    void paint(juce::Graphics& g) override
    {
        if (drawable != nullptr)
            drawable->drawWithin(g, getLocalBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
        else
            g.drawImage(image, getLocalBounds().toFloat());
    }

private:
    std::unique_ptr<juce::Drawable> drawable;
    juce::Image image;
};

// Runs each picture at three window heights. GoogleTest sets the parameter before it constructs
// the fixture, so the member initialisers may already call GetParam().
class LookAndFeelGallery : public ::testing::TestWithParam<float>
{
protected:
    // 264 gives 0.8 and 495 gives 1.5; 330 is the size the cells are written for.
    float ratio() const { return GetParam() / 330.0f; }
    // Ends the file name with the height, as in gallery-sliders-264, so that the three runs do not
    // overwrite each other's pictures.
    juce::String suffix() const { return juce::String(juce::roundToInt(GetParam())); }

    ScopedSizeScheme scheme{GetParam()};
    // The looks keep a pointer to this parameter. As a fixture member it outlives the Gallery,
    // which is local to the test body.
    Parameter percent{0, "Amount", 0.0f, 100.0f, 50.0f, ParameterUnit::Percent, {}};
};

// Lays out vertical bars, horizontal bars, centred and modulated bars, then knobs and the tiny
// cells, a row for each group. Nothing is compared with a stored picture: the test fails only if
// no valid image comes back, and the looks themselves are judged by eye.
TEST_P(LookAndFeelGallery, Sliders)
{
    Gallery gallery(ratio());
    // One bar to draw: the slider's own style and value, and the flags and colour that go to its
    // look.
    struct Linear
    {
        juce::Slider::SliderStyle style;
        double value;
        bool grey, modulated, centred;
        juce::Colour colour;
    };
    const auto V = juce::Slider::LinearVertical;
    const auto H = juce::Slider::LinearHorizontal;
    // Builds a slider with a look of its own, because colour, grey state and modulation are kept
    // in the look and would otherwise be shared. It returns the look so that a caller can still
    // change it after the slider is in the gallery; the picture is taken only at save().
    auto slider = [&](const Linear& s, int w, int h) {
        auto& look = gallery.look<SliderLookAndFeel>();
        look.parameter = &percent;
        look.mainColor = s.colour;
        look.isGrey = s.grey;
        look.isCentredBar = s.centred;
        // The modulated value is handed to the look and is separate from the slider's value: the
        // red bar stands at 60 of 100 and has 0.3 as its modulated value.
        if (s.modulated)
            look.setModulatedValue(0.3f, true);
        auto component = std::make_unique<juce::Slider>(s.style, juce::Slider::NoTextBox);
        component->setRange(0.0, 100.0);
        // Sets the position without calling any listeners.
        component->setValue(s.value, juce::dontSendNotification);
        gallery.add(std::move(component), &look, w, h);
        return &look;
    };
    // Covers both ends, the middle and a value near the top (92), then a bar that is grey and
    // modulated and one that is only modulated.
    for (const auto& s : {Linear{V, 0.0, false, false, false, Torval::blue}, Linear{V, 50.0, false, false, false, Torval::orange},
                          Linear{V, 100.0, false, false, false, Torval::yellow}, Linear{V, 92.0, false, false, false, Torval::green},
                          Linear{V, 60.0, true, true, false, Torval::red}, Linear{V, 80.0, false, true, false, Torval::mauve}})
        slider(s, 40, 150);
    gallery.newRow();
    for (const auto& s : {Linear{H, 0.0, false, false, false, Torval::blue}, Linear{H, 5.0, false, false, false, Torval::blue},
                          Linear{H, 50.0, false, false, false, Torval::orange}, Linear{H, 100.0, false, false, false, Torval::green}})
        slider(s, 120, 30);
    gallery.newRow();
    // The centred bars stand below, at and above the middle (20, 50, 80), so a fill that starts
    // from the centre is seen in both directions and at zero length.
    for (const auto& s : {Linear{H, 20.0, false, false, true, Torval::yellow}, Linear{H, 50.0, false, false, true, Torval::yellow},
                          Linear{H, 80.0, false, false, true, Torval::yellow}, Linear{H, 40.0, true, false, true, Torval::yellow},
                          Linear{H, 60.0, false, true, false, Torval::mauve}})
        slider(s, 120, 30);
    // Value labels, a label-less value and a value text.
    slider({H, 40.0, false, false, false, Torval::red}, 120, 30)->valueLabels = {"ZERO", "ONE"};
    // Uses the returned pointer to replace what the look shows as its value; the slider itself
    // stays at 70.
    slider({H, 70.0, false, false, false, Torval::red}, 120, 30)->valueText = "1/16";
    gallery.newRow();

    // One knob to draw. An empty `drawing` means a plain knob; any other text is passed on as the
    // look's waveform name. `maximum` sets the slider's range, so 0.5 with a maximum of 1 is the
    // middle, just as 50 is with 100.
    struct Knob
    {
        double value;
        bool grey, modulated;
        const char* drawing;
        double maximum;
        juce::Colour colour;
    };
    // After five plain knobs, each drawing is shown at several values, since its shape may depend
    // on the position. The names with bars in them go to the look unsplit.
    for (const auto& k : {Knob{0.0, false, false, "", 100.0, Torval::blue}, Knob{50.0, false, false, "", 100.0, Torval::orange},
                          Knob{100.0, false, false, "", 100.0, Torval::green}, Knob{30.0, true, true, "", 100.0, Torval::red},
                          Knob{30.0, false, true, "", 100.0, Torval::mauve}, Knob{0.0, false, false, "doublefilter", 1.0, Torval::blue},
                          Knob{0.5, false, false, "doublefilter", 1.0, Torval::blue}, Knob{1.0, false, false, "doublefilter", 1.0, Torval::blue},
                          Knob{20.0, false, false, "shape", 100.0, Torval::yellow}, Knob{90.0, false, false, "shape", 100.0, Torval::yellow},
                          Knob{10.0, false, false, "warmth", 100.0, Torval::green}, Knob{90.0, false, false, "warmth", 100.0, Torval::green},
                          Knob{0.0, false, false, "waveform", 1.0, Torval::orange}, Knob{0.45, false, false, "waveform", 1.0, Torval::orange},
                          Knob{1.0, false, false, "waveform", 1.0, Torval::orange},
                          Knob{0.9, false, false, "waveform|saw|sqr|duty", 1.0, Torval::mauve},
                          Knob{0.5, false, false, "waveform|sin", 1.0, Torval::red}, Knob{0.5, true, false, "waveform|duty", 1.0, Torval::red}})
    {
        auto& look = gallery.look<SliderLookAndFeel>();
        look.parameter = &percent;
        look.mainColor = k.colour;
        look.isGrey = k.grey;
        // True for any non-empty name, so the flag and the name set on the next line cannot
        // disagree.
        look.isWaveform = *k.drawing != '\0';
        look.waveformName = k.drawing;
        if (k.modulated)
            look.setModulatedValue(0.75f, true);
        auto component = std::make_unique<juce::Slider>(juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
        component->setRange(0.0, k.maximum);
        component->setValue(k.value, juce::dontSendNotification);
        gallery.add(std::move(component), &look, 70, 70);
    }
    gallery.newRow();
    // One look with its default settings and no parameter serves all six tiny sliders: three
    // styles, each at 0 × 0 and 4 × 4.
    auto& tiny = gallery.look<SliderLookAndFeel>();
    for (auto style : {juce::Slider::LinearVertical, juce::Slider::LinearHorizontal, juce::Slider::RotaryHorizontalVerticalDrag})
        gallery.addTiny<juce::Slider>([style] { return std::make_unique<juce::Slider>(style, juce::Slider::NoTextBox); }, &tiny);

    EXPECT_TRUE(gallery.save("gallery-sliders-" + suffix()).isValid());
}

TEST_P(LookAndFeelGallery, Buttons)
{
    Gallery gallery(ratio());
    // Adds a toggle button with its own look. `setUp` changes the look's defaults first, so each
    // call below states only what differs from a plain button; cells are 80 × 30 unless a size is
    // given.
    auto toggle = [&](const juce::String& text, bool on, std::function<void(ButtonLookAndFeel&)> setUp, int w = 80,
                      int h = 30) {
        auto& look = gallery.look<ButtonLookAndFeel>();
        setUp(look);
        auto component = std::make_unique<juce::ToggleButton>(text);
        component->setToggleState(on, juce::dontSendNotification);
        gallery.add(std::move(component), &look, w, h);
    };
    const auto plain = [](ButtonLookAndFeel&) {};
    toggle({}, true, plain);
    toggle({}, false, plain);
    // The text is much longer than the limit of 3 set here, so the picture shows how a long label
    // is cut.
    toggle("SEQUENCER", true, [](ButtonLookAndFeel& l) { l.maxTextLength = 3; });
    toggle("SEQUENCER", false, [](ButtonLookAndFeel& l) { l.mainColor = Torval::orange; });
    toggle("GREY", true, [](ButtonLookAndFeel& l) { l.isGrey = true; });
    toggle("GREY", false, [](ButtonLookAndFeel& l) { l.isGrey = true; });
    toggle("SQ", true, [](ButtonLookAndFeel& l) { l.isSquare = true; });
    gallery.newRow();
    // The set of options for page selector buttons, kept in one place so that the on and off
    // examples differ only in state and text.
    const auto pageSelector = [](ButtonLookAndFeel& l) {
        l.hasCustomColors = true;
        l.onTextColor = Torval::background;
        l.offTextColor = juce::Colours::white;
        l.onFillColor = Torval::white;
        l.offFrameColor = Torval::blue;
        l.hasFrame = false;
        l.hasGradient = l.hasLargeText = true;
    };
    toggle("DOWN/STOP", true, pageSelector, 160, 25);
    toggle("SEQUENCER", false, pageSelector, 160, 25);
    for (bool on : {true, false})
        toggle({}, on, [](ButtonLookAndFeel& l) { l.isStateButton = l.hasIcon = true; l.onText = l.offText = {}; }, 40, 40);
    toggle({}, false, [](ButtonLookAndFeel& l) { l.isStateButton = l.hasIcon = l.isGrey = true; }, 40, 40);
    for (bool on : {true, false})
        toggle({}, on, [](ButtonLookAndFeel& l) { l.isRecordButton = l.hasIcon = true; }, 40, 40);
    // Sets both button kinds at once, to show what the look draws when the two flags meet.
    toggle({}, true, [](ButtonLookAndFeel& l) { l.isRecordButton = l.isStateButton = l.hasIcon = true; }, 40, 40);
    {
        // Text buttons rather than toggles, so they are added directly instead of through the
        // helper. The block keeps the names of the two looks local.
        auto& look = gallery.look<ButtonLookAndFeel>();
        look.mainColor = Torval::green;
        gallery.add(std::make_unique<juce::TextButton>("RANDOM"), &look, 90, 30);
        auto& large = gallery.look<ButtonLookAndFeel>();
        large.hasLargeText = true;
        large.mainColor = Torval::mauve;
        gallery.add(std::make_unique<juce::TextButton>("LARGE"), &large, 90, 30);
    }
    gallery.newRow();
    // Counts the icons to alternate their state and to break the rows. Even positions are on, and
    // a row ends after 11, so position 10 is on and closes the first row while position 11 is off
    // and opens the second.
    int column = 0;
    for (const auto& name : ButtonIcon::names())
    {
        toggle(name, column % 2 == 0, [](ButtonLookAndFeel& l) { l.hasIcon = true; l.mainColor = Torval::orange; }, 50, 30);
        if (++column % 11 == 0)
            gallery.newRow();
    }
    toggle("saw", false, [](ButtonLookAndFeel& l) { l.hasIcon = l.isSquare = true; }, 90, 30);
    // The icon buttons take their icon's name as their text, so this one asks for an icon called
    // "unknown".
    toggle("unknown", false, [](ButtonLookAndFeel& l) { l.hasIcon = true; }, 50, 30);
    gallery.newRow();
    auto& tiny = gallery.look<ButtonLookAndFeel>();
    // Combines the gradient option with cells that have no area or only 4 × 4 pixels, where a
    // gradient has little or no length to run over.
    tiny.hasGradient = true;
    gallery.addTiny<juce::ToggleButton>([] { return std::make_unique<juce::ToggleButton>("X"); }, &tiny);
    gallery.addTiny<juce::TextButton>([] { return std::make_unique<juce::TextButton>("X"); }, &tiny);

    EXPECT_TRUE(gallery.save("gallery-buttons-" + suffix()).isValid());
}

// Shows the icon paths at three cell shapes, then the buttons that use the preset and product name
// looks, and last the embedded pictures.
TEST_P(LookAndFeelGallery, IconPathsAndPresetButtons)
{
    Gallery gallery(ratio());
    // Adds one of each icon at the given size. They need no look because IconView paints itself;
    // only the star is filled.
    auto icons = [&](int w, int h) {
        gallery.add(std::make_unique<IconView>(std::make_unique<UndoPath>(), false), nullptr, w, h);
        gallery.add(std::make_unique<IconView>(std::make_unique<DicePath>(), false), nullptr, w, h);
        gallery.add(std::make_unique<IconView>(std::make_unique<WebUrlPath>(), false), nullptr, w, h);
        gallery.add(std::make_unique<IconView>(std::make_unique<StarPath>(), true), nullptr, w, h);
        gallery.add(std::make_unique<IconView>(std::make_unique<PresetPackPath>(), false), nullptr, w, h);
    };
    icons(24, 24);
    // A wide cell shows whether an icon keeps its proportions when width and height differ.
    icons(60, 20);
    icons(48, 48);
    gallery.newRow();

    // One look can serve all preset buttons here, because their colours are set on the buttons and
    // not in the look.
    auto& preset = gallery.look<PresetButtonLookAndFeel>();
    auto presetButton = [&](const juce::String& text, bool enabled) {
        auto button = std::make_unique<juce::TextButton>(text);
        button->setColour(juce::TextButton::buttonColourId, Torval::background.brighter(0.3f));
        button->setColour(juce::TextButton::buttonOnColourId, Torval::blue);
        button->setColour(juce::TextButton::textColourOnId, Torval::blue);
        button->setEnabled(enabled);
        gallery.add(std::move(button), &preset, 100, 30);
    };
    presetButton("SAVE", true);
    presetButton("DISABLED", false);
    // Pairs of toggle state and frame colour: on with a frame, off with a frame, and off with a
    // transparent colour, which leaves the frame out.
    for (auto [on, frame] : {std::pair{true, Torval::white}, std::pair{false, Torval::white},
                             std::pair{false, juce::Colours::transparentBlack}})
    {
        auto toggle = std::make_unique<juce::ToggleButton>(on ? "FAVOURITES" : "ALL PRESETS");
        // Toggles are given TextButton colour ids on purpose: the preset look reads the same ids
        // for both kinds of button.
        toggle->setColour(juce::TextButton::buttonColourId, Torval::background.brighter(0.2f));
        toggle->setColour(juce::TextButton::buttonOnColourId, Torval::red);
        toggle->setColour(juce::TextButton::textColourOffId, frame);
        toggle->setToggleState(on, juce::dontSendNotification);
        gallery.add(std::move(toggle), &preset, 110, 28);
    }
    gallery.newRow();
    auto& appName = gallery.look<AppNameButtonLookAndFeel>();
    // Has no text of its own, since the look draws the product name and version itself.
    auto name = std::make_unique<juce::TextButton>();
    name->setColour(juce::TextButton::buttonColourId, Torval::background);
    name->setColour(juce::TextButton::textColourOnId, Torval::background);
    gallery.add(std::move(name), &appName, 170, 32);
    gallery.addTiny<juce::TextButton>([] { return std::make_unique<juce::TextButton>("X"); }, &appName);
    gallery.addTiny<juce::ToggleButton>([] { return std::make_unique<juce::ToggleButton>("X"); }, &preset);
    gallery.add(std::make_unique<PictureView>(EmbeddedSvg::parse(FontData::TORVAL_svg)), nullptr, 93, 30);
    gallery.add(std::make_unique<PictureView>(EmbeddedSvg::parse(FontData::HELP_svg)), nullptr, 24, 24);
    gallery.add(std::make_unique<PictureView>(PresetManager::drawUserImage()), nullptr, 48, 48);

    EXPECT_TRUE(gallery.save("gallery-icons-and-preset-buttons-" + suffix()).isValid());
}

// GoogleTest allows only letters, digits and underscores in these names, so the float is rounded
// to an integer first, giving for example Height330.
INSTANTIATE_TEST_SUITE_P(LookAndFeel, LookAndFeelGallery, ::testing::Values(330.0f, 264.0f, 495.0f),
                         [](const auto& info) { return "Height" + std::to_string(juce::roundToInt(info.param)); });

// The drop-down list's menu as it opens on the screen, at 45 items in three columns.
TEST(LookAndFeelGallery, PopupMenu)
{
    // A plain TEST has no fixture object, so the size scheme must be created here. Being declared
    // first, it is also destroyed last.
    ScopedSizeScheme scheme;
    ComboBoxLookAndFeel look;
    look.menuColor = Torval::orange;
    // Declared after the look, so the box is destroyed before it even when the ASSERT below
    // returns early and skips the final setLookAndFeel.
    juce::ComboBox box;
    box.setLookAndFeel(&look);
    // Ids start at 1 because a ComboBox uses 0 for "nothing selected".
    for (int i = 1; i <= 45; ++i)
        box.addItem("ITEM " + juce::String(i), i);
    box.setSelectedId(7, juce::dontSendNotification);
    box.setSize(200, 30);

    juce::Component* menu = nullptr;
    {
        // The box must be on the screen for its menu to open. The block takes it off again before
        // the look is detached.
        testsupport::OnScreen screen(box);
        box.showPopup();
        // The menu appears only once messages have been dispatched, so this polls in steps of 20
        // ms and gives up after about two seconds (100 rounds).
        for (int waited = 0; menu == nullptr && waited < 2000; waited += 20)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
            // The menu is a desktop component of its own and not a child of the box, so it is
            // found by looking for a visible one that is not the box.
            for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
                if (auto* c = juce::Desktop::getInstance().getComponent(i); c != &box && c->isShowing())
                    menu = c;
        }
        ASSERT_NE(menu, nullptr);
        EXPECT_GT(menu->getWidth(), 3 * 60);
        EXPECT_TRUE(testsupport::saveScreenshot(*menu, "gallery-popup-menu").isValid());
        juce::PopupMenu::dismissAllActiveMenus();
        // Gives the dismissed menu time to process its closing messages while the box and its look
        // still exist.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    }
    box.setLookAndFeel(nullptr);
}

} // namespace
