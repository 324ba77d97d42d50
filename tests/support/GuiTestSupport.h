// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <utility>
#include <vector>

// Editor tests: components drawn into PNG files under build/screenshots/ (to be opened and looked
// at), and mouse events sent through a component's window as a user's would arrive. The window
// needs an X display: scripts/test runs the tests under Xvfb.
namespace testsupport
{

// Runs the message loop for at least `milliseconds` and then until every message posted before
// the call has been delivered. A fixed wait alone can end first on a busy machine, and a late
// message (a text editor's change, a triggered click, a Return) then lands after the check.
inline void deliverMessages(int milliseconds = 0)
{
    auto delivered = std::make_shared<std::atomic<bool>>(false);
    juce::MessageManager::callAsync([delivered] { *delivered = true; });
    auto* messages = juce::MessageManager::getInstance();
    messages->runDispatchLoopUntil(milliseconds);
    // The queue is first in, first out: the marker runs after everything posted before it.
    const auto giveUp = juce::Time::getMillisecondCounter() + 10000;
    while (!*delivered && juce::Time::getMillisecondCounter() < giveUp)
        messages->runDispatchLoopUntil(5);
}

inline juce::File screenshotFolder()
{
    return juce::File(DRIFT_SCREENSHOTS_DIR);
}

// Writes `image` to build/screenshots/<name>.png (`name` may hold subfolders), replacing the
// picture of an earlier run.
inline void savePicture(const juce::Image& image, const juce::String& name)
{
    const auto file = screenshotFolder().getChildFile(name + ".png");
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out(file);
    EXPECT_TRUE(out.openedOk()) << file.getFullPathName();
    EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(image, out)) << file.getFullPathName();
}

// Draws the component (and its children) as it would appear on screen, writes the picture to
// build/screenshots/<name>.png and returns it. A component without area gives an empty image
// and no file.
inline juce::Image saveScreenshot(juce::Component& component, const juce::String& name)
{
    const auto image = component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f);
    if (image.isValid())
        savePicture(image, name);
    return image;
}

// A component in a window of its own on the (virtual) screen while the object lives. Mouse events
// go through the window's peer, so they are hit-tested and routed to the child under the pointer,
// with the drag, click-count and modifier handling a real mouse gets.
class OnScreen
{
public:
    explicit OnScreen(juce::Component& shown) : component(shown)
    {
        // Away from the top left corner, where windows open by default.
        component.setTopLeftPosition(1240, 560);
        component.addToDesktop(0);
        component.setVisible(true);
    }

    ~OnScreen() { component.removeFromDesktop(); }

    OnScreen(const OnScreen&) = delete;
    OnScreen& operator=(const OnScreen&) = delete;

    juce::ComponentPeer& peer() const
    {
        auto* p = component.getPeer();
        jassert(p != nullptr);
        return *p;
    }

    void moveTo(juce::Point<float> at) { send(at, buttonsUp()); }

    void press(juce::Point<float> at, juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier)
    {
        send(at, buttonsUp());
        send(at, buttons);
    }

    void release(juce::Point<float> at) { send(at, buttonsUp()); }

    // Moves a pressed mouse to `at`, keeping the buttons down.
    void dragTo(juce::Point<float> at, juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier)
    {
        send(at, buttons);
    }

    void click(juce::Point<float> at, juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier)
    {
        press(at, buttons);
        release(at);
    }

    // Press at `from`, move in `steps` even steps to `to`, release there.
    void drag(juce::Point<float> from, juce::Point<float> to, int steps = 8,
              juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier)
    {
        press(from, buttons);
        for (int i = 1; i <= steps; ++i)
            send(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)), buttons);
        release(to);
    }

private:
    static juce::ModifierKeys buttonsUp() { return {}; }

    void send(juce::Point<float> at, juce::ModifierKeys buttons)
    {
        // Later events must carry later times, or JUCE takes a press for a double click's second.
        time += 100;
        peer().handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, buttons,
                                juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation, time);
    }

    juce::Component& component;
    juce::int64 time = juce::Time::currentTimeMillis();
};

// A board of cells for a gallery picture: each added component gets a cell of its own size, left
// to right, a new row when `newRow` is called, on the editor's background.
class GalleryBoard : public juce::Component
{
public:
    explicit GalleryBoard(juce::Colour background, int gap = 8) : fill(background), spacing(gap) {}

    // Adds `item` (not owned) in a cell of width × height on the current row.
    void add(juce::Component& item, int width, int height)
    {
        rows.back().push_back({&item, width, height});
        addAndMakeVisible(item);
        layOut();
    }

    void newRow() { rows.emplace_back(); }

    void paint(juce::Graphics& g) override { g.fillAll(fill); }

private:
    struct Cell
    {
        juce::Component* item;
        int width;
        int height;
    };

    void layOut()
    {
        int y = spacing;
        int boardWidth = 0;
        for (const auto& row : rows)
        {
            int x = spacing;
            int rowHeight = 0;
            for (const auto& cell : row)
            {
                cell.item->setBounds(x, y, cell.width, cell.height);
                x += cell.width + spacing;
                rowHeight = std::max(rowHeight, cell.height);
            }
            boardWidth = std::max(boardWidth, x);
            y += rowHeight + spacing;
        }
        setSize(boardWidth, y);
    }

    juce::Colour fill;
    int spacing;
    std::vector<std::vector<Cell>> rows{1};
};

} // namespace testsupport
