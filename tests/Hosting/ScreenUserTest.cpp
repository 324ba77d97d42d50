// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line host's screen user on a window that closes under it: no picture and no click
// target, and the program goes on (Xlib's default handler would end it on the X error).
#include "Host/ScreenUser.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

TEST(ScreenUser, AWindowThatClosedUnderItGivesNoPictureAndEndsNothing)
{
    juce::Component window;
    window.setSize(120, 80);
    window.addToDesktop(0);
    window.setVisible(true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    ASSERT_NE(window.getPeer(), nullptr);

    ScreenUser user;
    ASSERT_TRUE(user.isReady());
    EXPECT_TRUE(user.capture(window).isValid()) << "the window shows";

    // Another client closes the window; JUCE still holds its handle.
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    XDestroyWindow(other, reinterpret_cast<::Window>(window.getPeer()->getNativeHandle()));
    XSync(other, False);
    XCloseDisplay(other);

    EXPECT_FALSE(user.capture(window).isValid());
    user.click(window, {10, 10});
    SUCCEED() << "still running";
    window.removeFromDesktop();
}
