// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Opens web addresses in the user's default browser: the editor's one way out to a web page (the
// maker's site, the help page, a pack's page). Addresses come from settings and from the network,
// so only well-formed http(s) addresses are opened, and the browser is started with the address as
// one argument, never through a shell (JUCE's launchInDefaultBrowser runs the address through
// `sh -c`, where `$( )` and backquotes execute). Message thread only.
class UrlOpener
{
public:
    // Starts a program: the first entry is the program, the others its arguments. True when it
    // started.
    using Launcher = std::function<bool(const juce::StringArray& arguments)>;

    // An absolute http or https address with a host, of printable ASCII without spaces.
    static bool isWebAddress(const juce::String& address);

    // Starts `xdg-open address` through the launcher; false, and nothing started, for anything that
    // is not a web address or when the program could not be started.
    static bool openInBrowser(const juce::String& address);

    // Replaces the launcher (tests); an empty one restores startProgram.
    static void setLauncher(Launcher launcher);

    // The default launcher: a child process without a shell, reaped once it has finished.
    static bool startProgram(const juce::StringArray& arguments);
};
