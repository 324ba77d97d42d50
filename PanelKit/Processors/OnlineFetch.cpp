// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/Processors/OnlineFetch.h"

namespace
{
// Fetches two short texts from a web service in the background and keeps them for other threads to
// read. The task asks for one after the other; each answer passes its check and is then stored
// under textLock, which the getters take too. A failed or rejected answer is stored as an empty
// string. Settings for new instances live in one process-wide copy with its own lock.
constexpr int maxVersionLength = 32;

struct SharedSettings
{
    std::mutex lock;
    OnlineFetchSettings settings;
};

SharedSettings& sharedSettings()
{
    static SharedSettings shared;
    return shared;
}
} // namespace

OnlineFetch::OnlineFetch(OnlineFetchSettings fetchSettings, juce::String code)
    : settings(std::move(fetchSettings)), productCode(std::move(code))
{
}

OnlineFetch::~OnlineFetch()
{
    // The future's own destructor would wait too, but without the cancel flag the requests would
    // run their full course.
    cancelAndWait();
}

void OnlineFetch::start()
{
    // The future stays valid after the task has ended, since get() is never called, so one
    // instance never launches a second task.
    if (task.valid())
        return;
    task = std::async(std::launch::async, [this] { retrieveOnlineData(); });
}

void OnlineFetch::retrieveOnlineData()
{
    if (settings.baseAddress.isEmpty())
        return;

    publish(latestVersion, acceptedVersion(ask(settings.latestVersionPath)));
    if (!cancelled.load())
        publish(helpAddress, acceptedHelpAddress(ask(settings.helpAddressPath)));
}

void OnlineFetch::cancelAndWait()
{
    cancelled.store(true);
    // wait(), never get(): an exception thrown inside the task stays stored in it.
    if (task.valid())
        task.wait();
}

juce::String OnlineFetch::getLatestVersion() const
{
    const std::lock_guard<std::mutex> guard(textLock);
    return latestVersion;
}

juce::String OnlineFetch::getHelpAddress() const
{
    const std::lock_guard<std::mutex> guard(textLock);
    return helpAddress;
}

juce::String OnlineFetch::acceptedVersion(const juce::String& answer)
{
    const auto version = answer.trim();
    if (version.isEmpty() || version.length() > maxVersionLength)
        return {};
    // "1.3.3" and "7" pass; ".5", "2." and "1..3" do not.
    if (!version.containsOnly("0123456789.") || version.startsWithChar('.') || version.endsWithChar('.')
        || version.contains(".."))
        return {};
    return version;
}

juce::String OnlineFetch::acceptedHelpAddress(const juce::String& answer)
{
    const auto address = answer.trim();
    return HttpRequest::isHttpAddress(address) ? address : juce::String();
}

OnlineFetchSettings OnlineFetch::settingsForNewInstances()
{
    OnlineFetchSettings settings;
    {
        auto& shared = sharedSettings();
        const std::lock_guard<std::mutex> guard(shared.lock);
        settings = shared.settings;
    }
    // Checked after the shared copy is taken, so the variable also overrides replaced settings.
    if (juce::SystemStats::getEnvironmentVariable(offlineVariable, {}).isNotEmpty())
        settings.baseAddress = {};
    return settings;
}

void OnlineFetch::setSettingsForNewInstances(const OnlineFetchSettings& newSettings)
{
    auto& shared = sharedSettings();
    const std::lock_guard<std::mutex> guard(shared.lock);
    shared.settings = newSettings;
}

juce::String OnlineFetch::ask(const juce::String& path) const
{
    const auto address = juce::URL(settings.baseAddress + path).withParameter(settings.productCodeQueryName, productCode);
    return HttpRequest::getText(address, settings.limits, cancelled);
}

void OnlineFetch::publish(juce::String& text, const juce::String& value)
{
    // The request has ended before this lock is taken, so a reader never waits on the network.
    const std::lock_guard<std::mutex> guard(textLock);
    text = value;
}
