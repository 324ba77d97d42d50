// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The atoms a window manager creates on an X display. Under a bare server
// (Xvfb) they do not exist, and JUCE, which looks them up without creating them
// when it first opens the display, sets window properties under atom 0 and dies
// of a BadAtom error on its first window: whatever opens JUCE windows there
// creates them first, as a window manager would.
inline constexpr const char *windowManagerAtoms[] = {
    "WM_PROTOCOLS",
    "WM_TAKE_FOCUS",
    "WM_DELETE_WINDOW",
    "WM_CHANGE_STATE",
    "WM_STATE",
    "_NET_WM_PING",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_WM_WINDOW_TYPE_COMBO",
    "_NET_WM_STATE",
    "_NET_WM_STATE_HIDDEN",
    "_NET_WM_STATE_SKIP_TASKBAR",
    "_NET_WM_STATE_ABOVE"};
