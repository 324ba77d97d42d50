// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tools/drift-render/Host/WindowManagerAtoms.h"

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
    for (const char* name : windowManagerAtoms)
        internAtom(display, name, 0);
}

} // namespace testsupport
