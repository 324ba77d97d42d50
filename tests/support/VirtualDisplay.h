// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <dlfcn.h>

#include <cstdlib>

namespace testsupport
{

// Under a bare X server (Xvfb, no window manager) the atoms a window manager would have created do
// not exist yet, and JUCE, which looks them up without creating them, sets window properties under
// atom 0 and dies of a BadAtom error on its first window. Creating them first, as any window
// manager does, makes the virtual display look like a desktop. Xlib is loaded the way JUCE loads
// it, at run time; the connection stays open so the server keeps the atoms.
inline void createWindowManagerAtoms()
{
    if (std::getenv("DISPLAY") == nullptr)
        return;
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (xlib == nullptr)
        return;
    using OpenDisplay = void* (*)(const char*);
    using InternAtom = unsigned long (*)(void*, const char*, int);
    auto openDisplay = reinterpret_cast<OpenDisplay>(dlsym(xlib, "XOpenDisplay"));
    auto internAtom = reinterpret_cast<InternAtom>(dlsym(xlib, "XInternAtom"));
    if (openDisplay == nullptr || internAtom == nullptr)
        return;
    static void* const display = openDisplay(nullptr);
    if (display == nullptr)
        return;
    for (const char* name :
         {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_PING",
          "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_STATE",
          "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_ABOVE"})
        internAtom(display, name, 0);
}

} // namespace testsupport
