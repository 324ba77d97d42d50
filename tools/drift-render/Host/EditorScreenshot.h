// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Host/OfflineRenderer.h"

#include <juce_audio_processors/juce_audio_processors.h>

// A picture of a plug-in's editor as a host shows it: the editor opened in a window of its own
// while the demo loop plays in real time, the page chosen and the size set with the mouse as a
// user would (the plug-in's window cannot be resized by the host), the editor's timers given
// about a second, then the window's pixels read from the X server.
struct EditorScreenshot
{
    int page = 1;      // 1 or 2
    int width = 1000;  // the height follows the editor's aspect ratio

    // An empty text when the picture was written, else what went wrong.
    juce::String take(juce::AudioPluginInstance& plugin, const RenderSettings& settings, const juce::File& png) const;
};
