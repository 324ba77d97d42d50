// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <limits>

namespace Steinberg
{
class FUnknown;
namespace Vst
{
class IComponentHandler;
}
} // namespace Steinberg

// Gives a VST3 host the plug-in's tail, and tells it when the tail has grown, so that a host which
// stops processing a plug-in once its input has been silent for longer than the tail does not cut
// the sound off.
//
// JUCE 7's updateHostDisplay cannot carry a tail change (its VST3 wrapper passes on only latency,
// parameter-info, program and dirty-state changes), so the host is asked directly, through the
// component handler the wrapper gives the processor: restartComponent(kLatencyChanged), the
// request after which VST3 hosts read the plug-in's latency and tail again. Many hosts answer it
// by deactivating and reactivating the plug-in, which clears the sound still playing, so the host
// is told rarely: it is given the tail rounded up to a coarse ladder, and told only when that
// grows above what it last read or was told. A shorter tail is never told: reading a longer one
// than the sound lasts costs the host only some silence, and it reads the shorter one the next
// time it asks on its own.
//
// Threads: hostReads on any thread (it stores one atomic value); everything else on the message
// thread.
class TailChangeNotifier
{
public:
    TailChangeNotifier() = default;
    ~TailChangeNotifier();

    TailChangeNotifier(const TailChangeNotifier&) = delete;
    TailChangeNotifier& operator=(const TailChangeNotifier&) = delete;

    // The tail a host is given for the tail of `seconds`: 0 for none, otherwise the step at or
    // above it of a ladder doubling from a quarter second (0.25, 0.5, 1, 2 ... 64 s). Doubling
    // keeps the steps few, so a tempo ramp or a new loop size seldom crosses one, at the cost of
    // a host processing at most twice the tail (a quarter second at least) of silence.
    static double reported(double seconds);

    // From juce::VST3ClientExtensions::setIComponentHandler: the host's handler, or null.
    void setComponentHandler(Steinberg::FUnknown* host);
    // The host reads the tail while it is `seconds`: returns what it is given, and remembers it.
    double hostReads(double seconds);
    // On the processor's timer: `seconds` is the tail now. Returns true when the host was asked
    // to read it again.
    bool update(double seconds);

private:
    Steinberg::Vst::IComponentHandler* handler = nullptr; // one reference held
    // What the host last read or was told, whichever came last; NaN until it reads one.
    std::atomic<double> known{std::numeric_limits<double>::quiet_NaN()};
};
