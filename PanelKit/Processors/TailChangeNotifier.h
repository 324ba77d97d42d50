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

// Tells a VST3 host when the plug-in's tail has changed, so that a host which stops processing a
// plug-in once its input has been silent for longer than the tail does not cut the sound off.
//
// JUCE 7's updateHostDisplay cannot carry a tail change (its VST3 wrapper passes on only latency,
// parameter-info, program and dirty-state changes), so the host is asked directly, through the
// component handler the wrapper gives the processor: restartComponent(kLatencyChanged), the
// request after which VST3 hosts read the plug-in's latency and tail again.
//
// Nothing is sent while the host already knows the tail: the value it last read, or the one it
// was last told; until it has read one, the first tail seen is what it will learn when it asks.
// A tail that keeps moving (a tempo ramp) is told at most every minimumInterval
// milliseconds, and the latest value always in the end.
//
// Threads: hostReads on any thread (it stores one atomic value); everything else on the message
// thread.
class TailChangeNotifier
{
public:
    static constexpr double minimumInterval = 500.0; // milliseconds
    // Changes smaller than this are not worth a restart.
    static constexpr double tolerance = 0.001; // seconds

    TailChangeNotifier() = default;
    ~TailChangeNotifier();

    TailChangeNotifier(const TailChangeNotifier&) = delete;
    TailChangeNotifier& operator=(const TailChangeNotifier&) = delete;

    // From juce::VST3ClientExtensions::setIComponentHandler: the host's handler, or null.
    void setComponentHandler(Steinberg::FUnknown* host);
    // The host read the tail `seconds` (from getTailLengthSeconds).
    void hostReads(double seconds) { known.store(seconds, std::memory_order_relaxed); }
    // On the processor's timer: `seconds` is the tail now, `now` a millisecond clock. Returns true
    // when the host was asked to read it again.
    bool update(double seconds, double now);

private:
    Steinberg::Vst::IComponentHandler* handler = nullptr; // one reference held
    std::atomic<double> known{std::numeric_limits<double>::quiet_NaN()};
    double lastTold = 0.0;
    bool toldBefore = false;
};
