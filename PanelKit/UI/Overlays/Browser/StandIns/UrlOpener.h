// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Temporary stand-in until the project's URL opener is merged: opens nothing.
#include <juce_core/juce_core.h>
#include <functional>
class UrlOpener
{
public:
    using Launcher = std::function<bool(const juce::StringArray&)>;
    static bool openInBrowser(const juce::String&) { return false; }
    static void setLauncher(Launcher) {}
};
