// SPDX-License-Identifier: GPL-3.0-or-later
#include "Host/ScreenUser.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace
{
// Plays the part of a mouse user on an X display and reads a window's pixels back. The constructor
// opens a connection of its own and waits for an exclusive lock, which the object holds until it
// is destroyed. click() and drag() turn window points into root window coordinates, then send
// moves and button changes, running JUCE's message loop after each so that this process's windows
// can react. capture() copies the server's image into a JUCE one.
Display* asDisplay(void* display)
{
    return static_cast<Display*>(display);
}

::Window windowOf(juce::Component& window)
{
    // Without a peer the result is 0, which callers test before they send a request.
    auto* peer = window.getPeer();
    return peer != nullptr ? reinterpret_cast<::Window>(peer->getNativeHandle()) : 0;
}

// While alive, an X error on the display (a window that closed meanwhile, say) is noted instead
// of ending the program, which Xlib's default handler does. Message thread only: the handler is
// the process's.
class ScopedErrorTrap
{
public:
    explicit ScopedErrorTrap(Display* trapped) : display(trapped)
    {
        // Lets errors of earlier requests reach the previous handler first, so they are not
        // counted here.
        XSync(display, False);
        failed = false;
        previous = XSetErrorHandler(&ScopedErrorTrap::note);
    }
    ~ScopedErrorTrap() { XSetErrorHandler(previous); }

    ScopedErrorTrap(const ScopedErrorTrap&) = delete;
    ScopedErrorTrap& operator=(const ScopedErrorTrap&) = delete;

    // Whether any request made so far failed.
    bool anyFailed()
    {
        // Requests are buffered and their errors arrive later; the sync waits until the server has
        // handled them all.
        XSync(display, False);
        return failed;
    }

private:
    static int note(Display*, XErrorEvent*)
    {
        failed = true;
        return 0;
    }

    // Static because Xlib's handler gets no user data. Traps must not be nested: an inner one
    // would reset the outer one's result.
    static inline bool failed = false;
    Display* display;
    XErrorHandler previous;
};
} // namespace

ScreenUser::ScreenUser() : display(XOpenDisplay(nullptr))
{
    int event = 0, error = 0, major = 0, minor = 0;
    canPress = display != nullptr && XTestQueryExtension(asDisplay(display), &event, &error, &major, &minor) != 0;
    if (display == nullptr)
        return;
    // Leaves only characters fit for a file name: ":99" becomes "99".
    const auto name = juce::String(DisplayString(asDisplay(display))).retainCharacters("0123456789.");
    const auto lockFile = juce::File::getSpecialLocation(juce::File::tempDirectory)
                              .getChildFile("drift-screen-user-" + name + ".lock");
    // O_CLOEXEC keeps a program started from here from inheriting the descriptor and holding the
    // lock on.
    displayLock = open(lockFile.getFullPathName().toRawUTF8(), O_CREAT | O_RDWR | O_CLOEXEC, 0666);
    // Blocks until the current holder is done. The kernel drops the lock when the holder's process
    // ends, so a leftover file does not block anyone.
    if (displayLock >= 0)
        flock(displayLock, LOCK_EX);
}

ScreenUser::~ScreenUser()
{
    // The connection closes before the lock is released, so the next user starts after this one
    // has left the display.
    if (display != nullptr)
        XCloseDisplay(asDisplay(display));
    if (displayLock >= 0)
        close(displayLock);
}

juce::Point<int> ScreenUser::windowPlace()
{
    const auto* screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    if (screen == nullptr)
        return {};
    const auto area = screen->userArea;
    // Leaves 8 pixels to the right and bottom edges: an area of 1920 x 1080 at 0,0 gives 412,577.
    // On a smaller area jmax holds the corner at the area's own left or top edge.
    return {juce::jmax(area.getX(), area.getRight() - 1500 - 8), juce::jmax(area.getY(), area.getBottom() - 495 - 8)};
}

juce::Point<int> ScreenUser::onScreen(juce::Component& window, juce::Point<int> at) const
{
    const ::Window native = windowOf(window);
    int x = at.x, y = at.y;
    ::Window child = 0;
    if (display == nullptr || native == 0)
        return {x, y};
    ScopedErrorTrap trap(asDisplay(display));
    XTranslateCoordinates(asDisplay(display), native, DefaultRootWindow(asDisplay(display)), at.x, at.y, &x, &y,
                          &child);
    return trap.anyFailed() ? at : juce::Point<int>{x, y};
}

void ScreenUser::moveTo(juce::Point<int> at)
{
    XTestFakeMotionEvent(asDisplay(display), -1, at.x, at.y, CurrentTime);
    // Xlib buffers requests, so without the flush the event could stay unsent while settle() waits
    // for its effect.
    XFlush(asDisplay(display));
    settle(30);
}

void ScreenUser::button(bool down)
{
    XTestFakeButtonEvent(asDisplay(display), 1, down ? True : False, CurrentTime);
    XFlush(asDisplay(display));
    settle(60);
}

void ScreenUser::settle(int milliseconds)
{
    // Callbacks run in here, so a window may move, change or close before this returns.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

void ScreenUser::click(juce::Component& window, juce::Point<int> at)
{
    if (!isReady())
        return;
    moveTo(onScreen(window, at));
    button(true);
    button(false);
}

void ScreenUser::drag(juce::Component& window, juce::Point<int> from, juce::Point<int> to, int steps)
{
    if (!isReady())
        return;
    // Both ends are translated before the press, so a window that moves during the drag does not
    // bend the path.
    const auto start = onScreen(window, from);
    const auto end = onScreen(window, to);
    moveTo(start);
    button(true);
    // Multiplying before dividing keeps short drags exact: 7 pixels in 10 steps give 7 * 3 / 10 =
    // 2 at step 3, where 7 / 10 would be 0 throughout. The last step lands on end.
    for (int i = 1; i <= steps; ++i)
        moveTo(start + (end - start) * i / steps);
    button(false);
}

juce::Image ScreenUser::capture(juce::Component& window)
{
    const ::Window native = windowOf(window);
    if (display == nullptr || native == 0)
        return {};
    // A window that closes meanwhile gives no picture.
    ScopedErrorTrap trap(asDisplay(display));
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(asDisplay(display), native, &attributes) == 0 || attributes.width <= 0
        || attributes.height <= 0)
        return {};
    // Fails with an X error if the window is not mapped, which the trap turns into an empty image.
    XImage* pixels = XGetImage(asDisplay(display), native, 0, 0, static_cast<unsigned>(attributes.width),
                               static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (pixels == nullptr || trap.anyFailed())
    {
        if (pixels != nullptr)
            XDestroyImage(pixels);
        return {};
    }
    // Not cleared, since the loop writes every pixel.
    juce::Image image(juce::Image::RGB, attributes.width, attributes.height, false);
    {
        juce::Image::BitmapData bitmap(image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < attributes.height; ++y)
            for (int x = 0; x < attributes.width; ++x)
            {
                const unsigned long pixel = XGetPixel(pixels, x, y);
                // With masks 0xff0000, 0xff00 and 0xff, a pixel 0x336699 gives red 0x33, green
                // 0x66 and blue 0x99.
                bitmap.setPixelColour(x, y,
                                      juce::Colour(static_cast<juce::uint8>((pixel & pixels->red_mask) >> 16),
                                                   static_cast<juce::uint8>((pixel & pixels->green_mask) >> 8),
                                                   static_cast<juce::uint8>(pixel & pixels->blue_mask)));
            }
    }
    XDestroyImage(pixels);
    return image;
}
