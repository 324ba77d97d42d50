// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "WindowManagerAtoms.h"

#include <dlfcn.h>

#include <cstdlib>

// Makes a bare X server (Xvfb, no window manager) look like a desktop to a program that is not a
// JUCE application: call before JUCE starts.
//
// - The atoms a window manager would have created (WindowManagerAtoms.h) are created; the
//   connection stays open so the server keeps them.
// - X errors are ignored, as JUCE ignores them in its own applications (and only there): Xlib's
//   default handler ends the program on the first one, such as a window that closed before a
//   request about it reached the server.
//
// Xlib is loaded the way JUCE loads it, at run time, so nothing needs linking against it.
inline void prepareBareDisplay()
{
    if (std::getenv("DISPLAY") == nullptr)
        return;
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (xlib == nullptr)
        return;
    using OpenDisplay = void* (*)(const char*);
    using InternAtom = unsigned long (*)(void*, const char*, int);
    using ErrorHandler = int (*)(void*, void*);
    using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
    auto openDisplay = reinterpret_cast<OpenDisplay>(dlsym(xlib, "XOpenDisplay"));
    auto internAtom = reinterpret_cast<InternAtom>(dlsym(xlib, "XInternAtom"));
    auto setErrorHandler = reinterpret_cast<SetErrorHandler>(dlsym(xlib, "XSetErrorHandler"));
    if (openDisplay == nullptr || internAtom == nullptr || setErrorHandler == nullptr)
        return;
    setErrorHandler([](void*, void*) { return 0; });
    static void* const display = openDisplay(nullptr);
    if (display == nullptr)
        return;
    for (const char* name : windowManagerAtoms)
        internAtom(display, name, 0);
}
