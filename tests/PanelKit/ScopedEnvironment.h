// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/TemporaryFolder.h"

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <optional>
#include <string>

// Sets an environment variable for the lifetime of the object, then restores it.
class ScopedEnvironmentVariable
{
public:
    ScopedEnvironmentVariable(const char* variableName, const juce::String& value) : name(variableName)
    {
        if (const char* old = std::getenv(variableName))
            previous = std::string(old);
        setenv(variableName, value.toRawUTF8(), 1);
    }

    ~ScopedEnvironmentVariable()
    {
        if (previous)
            setenv(name.c_str(), previous->c_str(), 1);
        else
            unsetenv(name.c_str());
    }

    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

private:
    std::string name;
    std::optional<std::string> previous;
};

// A fresh, empty temporary folder as HOME (so documents and settings land in it), removed
// afterwards. A configured XDG_CONFIG_HOME is set aside for the same reason.
class ScopedTemporaryHome
{
public:
    ScopedTemporaryHome()
        : folder(testsupport::makeUniqueTemporaryFolder("panelkit-home")),
          created(folder.isDirectory()),
          home("HOME", folder.getFullPathName()),
          configuration("XDG_CONFIG_HOME", {})
    {
    }

    ~ScopedTemporaryHome() { folder.deleteRecursively(); }

    const juce::File& get() const { return folder; }
    bool isReady() const { return created && folder.isDirectory(); }

private:
    juce::File folder;
    bool created;
    ScopedEnvironmentVariable home;
    ScopedEnvironmentVariable configuration;
};
