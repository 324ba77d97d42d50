// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/UrlOpener.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

// Checks a web address and hands it to a launcher as a program with its argument. The launcher
// lives in a function's static variable, created on first use; while it is empty, openInBrowser()
// falls back to startProgram(), which keeps each started child in a list until it has finished.
UrlOpener::Launcher& currentLauncher()
{
    static UrlOpener::Launcher launcher;
    return launcher;
}

// Started programs until they have finished: asking a finished child whether it runs collects its
// exit status, so no zombie process is left behind.
class StartedPrograms
{
public:
    ~StartedPrograms() { reapFinished(); }

    void add(std::unique_ptr<juce::ChildProcess> child)
    {
        reapFinished();
        children.push_back(std::move(child));
    }

private:
    // Runs only when another program is added and at destruction, so a finished child may stay
    // listed until then.
    void reapFinished()
    {
        children.erase(std::remove_if(children.begin(), children.end(), [](const auto& c) { return !c->isRunning(); }),
                       children.end());
    }

    std::vector<std::unique_ptr<juce::ChildProcess>> children;
};

bool hasHost(const juce::String& address, int schemeLength)
{
    const auto host = address.substring(schemeLength).upToFirstOccurrenceOf("/", false, false);
    return host.upToFirstOccurrenceOf("?", false, false).upToFirstOccurrenceOf("#", false, false).isNotEmpty();
}

} // namespace

bool UrlOpener::isWebAddress(const juce::String& address)
{
    for (auto c : address)
        if (c <= ' ' || c > '~')
            return false;
    for (const char* scheme : {"http://", "https://"})
        if (address.startsWithIgnoreCase(scheme))
            return hasHost(address, static_cast<int>(std::strlen(scheme)));
    return false;
}

bool UrlOpener::openInBrowser(const juce::String& address)
{
    if (!isWebAddress(address))
        return false;
    // The check above ensures that the address begins with its scheme, so xdg-open cannot take it
    // for an option.
    const juce::StringArray arguments{"xdg-open", address};
    const auto& launcher = currentLauncher();
    return launcher ? launcher(arguments) : startProgram(arguments);
}

void UrlOpener::setLauncher(Launcher launcher)
{
    currentLauncher() = std::move(launcher);
}

bool UrlOpener::startProgram(const juce::StringArray& arguments)
{
    static StartedPrograms started;
    auto child = std::make_unique<juce::ChildProcess>();
    // The 0 asks for neither output stream, as nothing reads them.
    if (!child->start(arguments, 0))
        return false;
    started.add(std::move(child));
    return true;
}
