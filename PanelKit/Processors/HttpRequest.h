// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>

// One HTTP(S) GET with hard limits, run on the calling thread.
//
// The plug-in must never hold up its host on the network, so every transfer has a connection
// time-out, a time-out for stalls, an optional limit on its whole duration and a cap on the body
// size. Only a complete "200" answer counts as success. The transfer polls a cancel flag owned by
// the caller every few tens of milliseconds, so another thread can end it promptly and then join
// the thread that runs it.
class HttpRequest
{
public:
    struct Limits
    {
        int connectTimeoutMs = 3000;
        // 0: no limit on the duration of the whole transfer.
        int totalTimeoutMs = 5000;
        // A transfer that receives nothing for this long fails.
        int stallTimeoutMs = 3000;
        juce::int64 maxBodyBytes = 4096;
    };

    enum class Outcome
    {
        ok,
        badAddress,     // not an http(s) address
        networkError,   // no connection, time-out, broken or incomplete transfer
        httpError,      // answered with a status other than 200
        tooLarge,       // the body exceeds the cap
        refused,        // the body sink refused the data (for example a full disk)
        cancelled
    };

    struct Result
    {
        Outcome outcome = Outcome::networkError;
        int statusCode = 0;
        juce::int64 bodyBytes = 0;

        bool succeeded() const { return outcome == Outcome::ok; }
    };

    // Receives the body in pieces; returns false to abort the transfer.
    using BodySink = std::function<bool(const char* data, size_t size)>;
    // Bytes received so far and the announced length (-1 when the server gave none).
    using ProgressCallback = std::function<void(juce::int64 received, juce::int64 total)>;

    // Blocks until the transfer has ended. Only the body of a 200 answer reaches the sink.
    static Result get(const juce::URL& address,
                      const Limits& limits,
                      const std::atomic<bool>& cancelled,
                      const BodySink& sink,
                      const ProgressCallback& progress = {});

    // The body of a successful answer as text (UTF-8); empty on any failure.
    static juce::String getText(const juce::URL& address, const Limits& limits, const std::atomic<bool>& cancelled);

    // True for a well-formed http:// or https:// address with a host.
    static bool isHttpAddress(const juce::String& address);
};
