// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/Processors/HttpRequest.h"

#include <atomic>
#include <future>
#include <mutex>

// Where the start-up fetch asks, and how patiently. An empty base address turns the fetch off.
struct OnlineFetchSettings
{
    juce::String baseAddress { "https://updates.torval-audio.example" };
    juce::String latestVersionPath { "/drift-engine/latest-version" };
    juce::String helpAddressPath { "/drift-engine/help-address" };
    // The query parameter that carries the product code.
    juce::String productCodeQueryName { "product" };
    // Both answers are a line of text: a few seconds and a few KiB are plenty.
    HttpRequest::Limits limits { 3000, 4000, 3000, 4096 };
};

// The start-up fetch of a plug-in instance: once, in the background, it asks the maker's web
// service for the latest released version and for the address of the help page.
//
// Each answer is checked before it is kept (a version is digits and dots, a help address an
// http(s) address) and published under a lock, so the message thread can read it at any time.
// Destroying the fetch cancels a running request and waits for the task, which takes a few
// tens of milliseconds even when the server hangs.
class OnlineFetch
{
public:
    static constexpr const char* offlineVariable = "TORVAL_OFFLINE";

    OnlineFetch(OnlineFetchSettings fetchSettings, juce::String productCode);
    ~OnlineFetch();

    OnlineFetch(const OnlineFetch&) = delete;
    OnlineFetch& operator=(const OnlineFetch&) = delete;

    // Runs retrieveOnlineData as a task on a thread of its own; later calls do nothing.
    void start();

    // Asks for the latest version, then for the help address, on the calling thread.
    void retrieveOnlineData();

    // Ends a running request and waits for the task. A failure inside the task stays in it.
    void cancelAndWait();

    // Empty until the matching request has given an acceptable answer.
    juce::String getLatestVersion() const;
    juce::String getHelpAddress() const;

    // The trimmed answer when it is a version such as "1.3.3", otherwise empty.
    static juce::String acceptedVersion(const juce::String& answer);
    // The trimmed answer when it is an http(s) address, otherwise empty.
    static juce::String acceptedHelpAddress(const juce::String& answer);

    // The settings new plug-in instances use: the product's own unless replaced (tests point
    // them at a local server). A non-empty environment variable TORVAL_OFFLINE turns the fetch off
    // for every instance of the process.
    static OnlineFetchSettings settingsForNewInstances();
    static void setSettingsForNewInstances(const OnlineFetchSettings& newSettings);

private:
    juce::String ask(const juce::String& path) const;
    void publish(juce::String& text, const juce::String& value);

    const OnlineFetchSettings settings;
    const juce::String productCode;
    std::atomic<bool> cancelled { false };

    mutable std::mutex textLock;
    juce::String latestVersion;
    juce::String helpAddress;

    std::future<void> task;
};
