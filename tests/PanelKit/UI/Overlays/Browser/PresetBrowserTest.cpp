// SPDX-License-Identifier: GPL-3.0-or-later
// The browser as a user drives it, on screen: what its delegate hears for each action, and which
// buttons are enabled. The lists hold ALL, USER, FAVOURITES, FACTORY and the presets A (factory),
// B (user, favourite) and C (user).
#include "PanelKit/UI/Overlays/Browser/PresetBrowser.h"

#include "support/GuiTestSupport.h"
#include "support/NamedCase.h"
#include "tests/PanelKit/UI/Overlays/Browser/BrowserTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using Calls = std::vector<std::string>;

// The browser on screen with its content, and the user's gestures.
class BrowserUser
{
public:
    // The delegate is set before the lists arrive, so a call made while filling them would be
    // recorded too. Cases that expect an empty list, such as DoneHides, therefore also prove that
    // filling reports nothing.
    BrowserUser()
    {
        browser.setDelegate(&delegate);
        browser.setBounds(0, 0, 1000, 298);
        browser.setDirectories(content.directories());
        browser.setPresets(content.presetList());
        screen = std::make_unique<testsupport::OnScreen>(browser);
        pumpMessages();
    }

    ~BrowserUser() { screen.reset(); }

    // Rows start at y 33 and are 26 high, and 13 more reaches the middle: row 1 is clicked at y
    // 72. The x positions, 150 for directories and 700 for presets, fit only the 1000x298 layout
    // set in the constructor.
    void clickDirectoryRow(int row) { screen->click({150.0f, 33.0f + 26.0f * static_cast<float>(row) + 13.0f}); }
    void clickPresetRow(int row) { screen->click({700.0f, 33.0f + 26.0f * static_cast<float>(row) + 13.0f}); }
    void doubleClickPresetRow(int row)
    {
        // Two presses close together in time make a double click.
        const juce::Point<float> at{700.0f, 33.0f + 26.0f * static_cast<float>(row) + 13.0f};
        auto& peer = screen->peer();
        // Lies 100 seconds ahead of the clock, so that this pair is far in time from any click
        // made before and is counted on its own.
        const auto now = juce::Time::currentTimeMillis() + 100000;
        // The events come at 0, 5, 20 and 25 ms: press, release, press, release.
        for (auto time : {now, now + 20})
        {
            peer.handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at,
                                  juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure,
                                  juce::MouseInputSource::defaultOrientation, time);
            // The same position without a button modifier is the release that ends the press.
            peer.handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, {},
                                  juce::MouseInputSource::defaultPressure,
                                  juce::MouseInputSource::defaultOrientation, time + 5);
        }
    }
    // The star's column starts at x 354 and the click lands 13 further in, so row 0 is clicked at
    // (367, 46).
    void clickStar(int row) { screen->click({354.0f + 13.0f, 33.0f + 26.0f * static_cast<float>(row) + 13.0f}); }
    void clickDirectoryPicture(int row) { screen->click({4.0f + 13.0f, 33.0f + 26.0f * static_cast<float>(row) + 13.0f}); }
    void click(juce::Component& component)
    {
        screen->click(browser.getLocalPoint(&component, component.getLocalBounds().getCentre()).toFloat());
    }
    // Calls the component's key handler directly, wherever the focus is. Use pressKey() when the
    // test is about which component has the focus.
    void type(juce::Component& target, const juce::KeyPress& key)
    {
        target.keyPressed(key);
        pumpMessages();
    }
    // Sends one key for each character, as typing does, so the delegate hears every intermediate
    // text and not just the last.
    void typeInSearch(const juce::String& text)
    {
        for (auto character : text)
            type(browser.getSearchBox(), juce::KeyPress(character, {}, character));
    }
    // Selecting everything first lets a single backspace empty the box, which gives one report
    // instead of one for each character.
    void clearSearch()
    {
        browser.getSearchBox().selectAll();
        type(browser.getSearchBox(), juce::KeyPress(juce::KeyPress::backspaceKey));
    }
    // A key pressed where the keyboard focus is, as the window would deliver it.
    void pressKey(const juce::KeyPress& key)
    {
        screen->peer().handleKeyPress(key);
        pumpMessages();
    }
    bool actionsEnabled() { return browser.getSaveButton().isEnabled() && browser.getDeleteButton().isEnabled(); }
    // Not the opposite of actionsEnabled(): if just one of SAVE and DELETE were enabled, both
    // functions would return false, so the tests name the one they mean.
    bool actionsDisabled() { return !browser.getSaveButton().isEnabled() && !browser.getDeleteButton().isEnabled(); }

    // First member, so the sizes are set before the browser is built and restored after it is
    // destroyed.
    const ScopedSizeScheme sizes{330.0f};
    // Owns the presets and directories whose pointers the browser holds, so it has to be declared
    // before the browser to outlive it.
    BrowserContent content;
    RecordingBrowserDelegate delegate;
    PresetBrowser browser{{}, false};
    std::unique_ptr<testsupport::OnScreen> screen;
};

// One gesture or series of gestures, with the full list of calls the delegate should have heard by
// the end of it.
struct UserAction : testsupport::NamedCase
{
    std::function<void(BrowserUser&)> act;
    Calls expected;
};

class PresetBrowserActions : public ::testing::TestWithParam<UserAction>
{
};

// Compares the whole recording, so an extra call, a missing one or a different order fails as
// well. Each case starts with a browser of its own and an empty recording.
TEST_P(PresetBrowserActions, EachActionIsOneDelegateCall)
{
    BrowserUser user;
    GetParam().act(user);
    EXPECT_EQ(user.delegate.calls, GetParam().expected);
}

// The calls are compared after the action has finished, so whatever has to hold midway, such as a
// dialog's text, is checked inside the action itself.
INSTANTIATE_TEST_SUITE_P(
    PresetBrowser, PresetBrowserActions,
    ::testing::Values(
        UserAction{{"DirectoryClick"}, [](BrowserUser& u) { u.clickDirectoryRow(1); }, {"directory USER"}},
        // The disabled picture lets the click through to the row.
        UserAction{{"DirectoryPictureClick"}, [](BrowserUser& u) { u.clickDirectoryPicture(2); }, {"directory FAVOURITES"}},
        UserAction{{"PresetClick"}, [](BrowserUser& u) { u.clickPresetRow(2); }, {"preset C"}},
        UserAction{{"DoubleClickIsAClick"}, [](BrowserUser& u) { u.doubleClickPresetRow(0); }, {"preset A"}},
        UserAction{{"StarTogglesWithoutSelecting"},
                   [](BrowserUser& u) {
                       // A starts as no favourite and B as one, so one click on each covers both
                       // directions of the toggle.
                       u.clickStar(0);
                       u.clickStar(1);
                       EXPECT_EQ(u.browser.getPresetList().getSelectedRow(), -1);
                   },
                   {"favourite A on", "favourite B off"}},
        UserAction{{"SearchReportsTheWholeText"},
                   [](BrowserUser& u) {
                       // Typing gives 'B' and then 'BA', and clearing gives one more report with
                       // the empty text.
                       u.typeInSearch("BA");
                       u.clearSearch();
                   },
                   {"search 'B'", "search 'BA'", "search ''"}},
        UserAction{{"SaveAsksThenSaves"},
                   [](BrowserUser& u) {
                       // Row 1 is B, a user preset; on the factory preset A the SAVE button would
                       // be disabled and the question would never open.
                       u.clickPresetRow(1);
                       u.click(u.browser.getSaveButton());
                       EXPECT_EQ(u.browser.getConfirmDialog().getLabel().getText(),
                                 "Are your sure you want to overwrite this preset?");
                       // Only this answer leads to "save"; the click on SAVE itself just opens the
                       // question.
                       u.click(u.browser.getConfirmDialog().getActionButton());
                       EXPECT_FALSE(u.browser.getConfirmDialog().isVisible());
                   },
                   {"preset B", "save"}},
        UserAction{{"DeleteDeselectsThenDeletes"},
                   [](BrowserUser& u) {
                       u.clickPresetRow(2);
                       u.click(u.browser.getDeleteButton());
                       EXPECT_EQ(u.browser.getConfirmDialog().getLabel().getText(),
                                 "Are you sure you want to delete this preset?");
                       u.click(u.browser.getConfirmDialog().getActionButton());
                       // The row is deselected, yet the expected calls have nothing between
                       // "preset C" and "delete": the browser does not report the deselection.
                       EXPECT_EQ(u.browser.getPresetList().getSelectedRow(), -1);
                   },
                   {"preset C", "delete"}},
        UserAction{{"CancelCallsNothing"},
                   [](BrowserUser& u) {
                       u.clickPresetRow(2);
                       u.click(u.browser.getDeleteButton());
                       u.click(u.browser.getConfirmDialog().getCancelButton());
                       // Both dialogs are opened and cancelled in one case, so the single "preset
                       // C" shows that neither opening nor cancelling one reaches the delegate.
                       u.click(u.browser.getSaveAsButton());
                       u.click(u.browser.getSaveAsDialog().getCancelButton());
                       EXPECT_FALSE(u.browser.getConfirmDialog().isVisible());
                       EXPECT_FALSE(u.browser.getSaveAsDialog().isVisible());
                   },
                   {"preset C"}},
        // The focus is on CANCEL: Return closes the question instead of deleting.
        UserAction{{"ReturnInTheConfirmDialogDeletesNothing"},
                   [](BrowserUser& u) {
                       u.clickPresetRow(2);
                       u.click(u.browser.getDeleteButton());
                       EXPECT_TRUE(u.browser.getConfirmDialog().getCancelButton().hasKeyboardFocus(false));
                       // Goes through the window to whichever component has the focus, which is
                       // the point here; calling the button's handler directly would prove nothing
                       // about the focus.
                       u.pressKey(juce::KeyPress(juce::KeyPress::returnKey));
                       EXPECT_FALSE(u.browser.getConfirmDialog().isVisible());
                   },
                   {"preset C"}},
        UserAction{{"DoneHides"},
                   [](BrowserUser& u) {
                       u.click(u.browser.getDoneButton());
                       EXPECT_FALSE(u.browser.isVisible());
                   },
                   {}},
        UserAction{{"ReturnAndDeleteDoNothingInTheList"},
                   [](BrowserUser& u) {
                       u.clickPresetRow(1);
                       // The keys go to the list with B selected, so a reaction to any of them
                       // would show up as a call after "preset B".
                       u.type(u.browser.getPresetList(), juce::KeyPress(juce::KeyPress::returnKey));
                       u.type(u.browser.getPresetList(), juce::KeyPress(juce::KeyPress::deleteKey));
                       u.type(u.browser.getPresetList(), juce::KeyPress(juce::KeyPress::backspaceKey));
                   },
                   {"preset B"}},
        UserAction{{"ArrowKeysReportEachRow"},
                   [](BrowserUser& u) {
                       u.clickPresetRow(0);
                       u.type(u.browser.getPresetList(), juce::KeyPress(juce::KeyPress::downKey));
                       u.type(u.browser.getPresetList(), juce::KeyPress(juce::KeyPress::downKey));
                       u.type(u.browser.getPresetList(), juce::KeyPress(juce::KeyPress::upKey));
                   },
                   {"preset A", "preset B", "preset C", "preset B"}},
        UserAction{{"NextAndPreviousWrap"},
                   [](BrowserUser& u) {
                       // The step starts from the preset passed in, not from the selected row: the
                       // second call passes C while B is selected and wraps round to A. The third
                       // goes back from A to C, the last one from C to B.
                       u.browser.nextPreset(u.content.preset(0));
                       u.browser.nextPreset(u.content.preset(2));
                       u.browser.previousPreset(u.content.preset(0));
                       u.browser.previousPreset(u.content.preset(2));
                   },
                   {"preset B", "preset A", "preset C", "preset B"}},
        UserAction{{"NextAndPreviousOfAPresetNotListed"},
                   [](BrowserUser& u) {
                       // A preset that is not in the list counts as standing outside it: next
                       // gives the first row, A, and previous the last, C. A null pointer is
                       // treated the same way by next.
                       Preset missing(1, "MISSING", u.content.pack.get(), {}, {});
                       u.browser.nextPreset(&missing);
                       u.browser.previousPreset(&missing);
                       u.browser.nextPreset(nullptr);
                   },
                   {"preset A", "preset C", "preset A"}}),
    testsupport::caseName);

// Takes one browser through a series of selections, so each step starts from the state the one
// before it left. The calls of the whole series are compared at the end.
TEST(PresetBrowser, SaveAndDeleteOnlyWhileAUserPresetRowIsSelected)
{
    BrowserUser user;
    EXPECT_TRUE(user.actionsDisabled()) << "at the start";
    user.browser.setSelectedPreset(user.content.preset(0));
    EXPECT_TRUE(user.actionsDisabled()) << "factory preset";
    user.browser.setSelectedPreset(user.content.preset(1));
    EXPECT_TRUE(user.actionsEnabled()) << "user preset";

    user.click(user.browser.getDeleteButton());
    // The recording delegate only notes the call and removes nothing, so B is still at row 1 and C
    // at row 2 for the clicks that follow.
    user.click(user.browser.getConfirmDialog().getActionButton());
    EXPECT_TRUE(user.actionsDisabled()) << "after a delete";

    user.clickPresetRow(2);
    EXPECT_TRUE(user.actionsEnabled());
    // Clicking a directory drops the preset selection even though this delegate sends no new list.
    user.clickDirectoryRow(0);
    EXPECT_TRUE(user.actionsDisabled()) << "after a directory click";
    EXPECT_EQ(user.browser.getPresetList().getSelectedRow(), -1);

    // The selected preset leaves the list: nothing it could act on stays selected.
    user.clickPresetRow(2);
    // C was selected at row 2 and is not in the new list, so the selection must go rather than
    // pass to another preset.
    user.browser.setPresets({user.content.preset(0), user.content.preset(1)});
    EXPECT_EQ(user.browser.getPresetList().getSelectedRow(), -1);
    EXPECT_TRUE(user.actionsDisabled()) << "selected preset filtered out";

    // It stays selected, at its new row, when the list only changes around it.
    user.clickPresetRow(1);
    // B moves from row 1 to row 0. The selection follows the preset and not the row number, which
    // would now mean C.
    user.browser.setPresets({user.content.preset(1), user.content.preset(2)});
    EXPECT_EQ(user.browser.getPresetList().getSelectedRow(), 0);
    EXPECT_TRUE(user.actionsEnabled());

    user.browser.setSelectedPreset(nullptr);
    EXPECT_TRUE(user.actionsDisabled()) << "no preset";
    // Neither the two setPresets() calls nor the null selection adds an entry. The second "preset
    // C" is there because the directory click had cleared the selection.
    EXPECT_EQ(user.delegate.calls, (Calls{"preset A", "preset B", "delete", "preset C", "directory ALL", "preset C", "preset B"}));
}

TEST(PresetBrowser, SelectingFromOutsideReportsOnceAndFillsTheDialogs)
{
    BrowserUser user;
    user.browser.setSelectedPreset(user.content.preset(1));
    // Selecting the preset that is already selected is silent, so a host may repeat its current
    // selection without causing another call.
    user.browser.setSelectedPreset(user.content.preset(1));
    user.browser.setSelectedDirectory(user.content.user.get());
    EXPECT_EQ(user.delegate.calls, (Calls{"preset B", "directory USER"}));
    EXPECT_EQ(user.browser.getSaveAsDialog().getNameField().getText(), "B");

    // The default preset never fills the save-as dialog.
    Preset defaultPreset(juce::ValueTree("Parameters"), user.content.all.get());
    // The field still says B from the earlier selection: the default preset leaves it alone and
    // does not empty it.
    user.browser.setSelectedPreset(&defaultPreset);
    EXPECT_EQ(user.browser.getSaveAsDialog().getNameField().getText(), "B");
}

TEST(PresetBrowser, ReopenedItShowsTheStoresSearchTextWithoutReportingIt)
{
    BrowserUser user;
    // The text and the directory are changed while the browser is hidden, and the checks come
    // after it is shown again, so they cover what survives reopening.
    user.browser.setVisible(false);
    user.browser.setSearchText("BASS");
    user.browser.setSelectedDirectory(user.content.favourites.get());
    user.browser.setVisible(true);
    pumpMessages();
    EXPECT_EQ(user.browser.getSearchBox().getText(), "BASS");
    EXPECT_EQ(user.browser.getDirectoryList().getSelectedRow(), 2);
    // The two setters differ: a directory set from outside is reported, a search text is not. Row
    // 2 is FAVOURITES, after ALL and USER.
    EXPECT_EQ(user.delegate.calls, (Calls{"directory FAVOURITES"}));
}

TEST(PresetBrowser, NullAndMissingRowsDrawAndReportNothing)
{
    BrowserUser user;
    // Row 0 is a null entry and row 1 is A, so the list has two rows; the clicks below hit the
    // null row and then row 5, past the end.
    user.browser.setPresets({nullptr, user.content.preset(0)});
    user.clickPresetRow(0);
    user.clickPresetRow(5);
    user.browser.setSelectedPreset(nullptr);
    user.browser.getPackView().fillPackInfo(nullptr);
    EXPECT_TRUE(user.actionsDisabled());
    EXPECT_EQ(user.delegate.calls, Calls{});
    // Taking the picture makes the lists paint, which is what puts the null row through the
    // drawing code.
    EXPECT_TRUE(testsupport::saveScreenshot(user.browser, "browser-null-rows").isValid());
}

TEST(PresetBrowser, AppearanceOfButtonsSearchAndLists)
{
    BrowserUser user;
    auto& b = user.browser;
    EXPECT_EQ(b.getSaveButton().getButtonText(), "SAVE");
    EXPECT_EQ(b.getSaveAsButton().getButtonText(), "SAVE AS...");
    EXPECT_EQ(b.getDeleteButton().getButtonText(), "DELETE");
    EXPECT_EQ(b.getDoneButton().getButtonText(), "DONE");
    EXPECT_EQ(b.getSaveButton().findColour(juce::TextButton::textColourOnId), Torval::blue);
    EXPECT_EQ(b.getSaveAsButton().findColour(juce::TextButton::textColourOnId), Torval::blue);
    EXPECT_EQ(b.getDeleteButton().findColour(juce::TextButton::textColourOnId), Torval::red);
    EXPECT_EQ(b.getDoneButton().findColour(juce::TextButton::textColourOnId), juce::Colour(juce::Colours::grey));
    EXPECT_EQ(b.getSearchBox().getTextToShowWhenEmpty(), "SEARCH...");
    EXPECT_EQ(b.getPresetList().getVerticalScrollBar().findColour(juce::ScrollBar::thumbColourId), Torval::blue);
    EXPECT_EQ(b.getDirectoryList().getVerticalScrollBar().findColour(juce::ScrollBar::thumbColourId), Torval::blue);

    // The search font reaches text that was there before the layout.
    b.setSearchText("LEAD");
    // The text is set before this resize, so the check below fails if the new font reached only
    // text entered later.
    b.setBounds(0, 0, 1500, 447);
    // The height follows the browser's own height: 0.11 * 0.89 * 447 * 0.75 is about 32.8, where
    // the 298 from the constructor would give about 21.9. The size scheme stays at 330 throughout.
    EXPECT_NEAR(b.getSearchBox().getFont().getHeight(), 0.11f * 0.89f * 447.0f * 0.75f, 0.01f);
}
} // namespace
