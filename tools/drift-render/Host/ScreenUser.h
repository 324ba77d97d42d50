// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A user at the X display: the pointer moved, pressed and released through the server's test
// extension (the events reach windows as a real mouse's do, also the windows a plug-in embeds)
// and the pixels a window shows read back from the server. A plug-in's editor is an embedded
// native window that a component snapshot cannot see; the server has its pixels.
//
// There is one pointer and one screen per display: one user at a time takes the display (other
// processes wait, a lock file per display), and its windows go to the corner given by
// windowPlace(), away from the top left corner where other programs' windows open.
class ScreenUser
{
public:
    ScreenUser();
    ~ScreenUser();
    ScreenUser(const ScreenUser&) = delete;
    ScreenUser& operator=(const ScreenUser&) = delete;

    // Where the user's window goes: its top left corner, for windows up to 1500 x 495.
    static juce::Point<int> windowPlace();

    // Whether there is a display with the test extension.
    bool isReady() const { return display != nullptr && canPress; }

    // Points are in `window`'s own coordinates; `window` must be on the desktop.
    void click(juce::Component& window, juce::Point<int> at);
    void drag(juce::Component& window, juce::Point<int> from, juce::Point<int> to, int steps = 10);
    // What the window shows, with everything embedded in it; an invalid image without a display.
    juce::Image capture(juce::Component& window);

private:
    juce::Point<int> onScreen(juce::Component& window, juce::Point<int> at) const;
    void moveTo(juce::Point<int> at);
    void button(bool down);
    // Lets the windows see and answer the events sent.
    void settle(int milliseconds);

    void* display = nullptr;
    bool canPress = false;
    int displayLock = -1;
};
