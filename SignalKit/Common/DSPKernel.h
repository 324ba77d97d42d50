// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SignalKit/Common/Math/RandomGenerator.h"
#include "SignalKit/Common/MusicalContextStruct.h"
#include "SignalKit/Common/Parameters/ParameterBufferList.h"
#include "SignalKit/Common/Parameters/ParameterList.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class BufferList;

// The contract between the plug-in processor and a product's audio engine. It owns the product's
// parameter list, turns parameter changes into ramps or immediate updates, randomizes, keeps the
// feedback values and flag bytes the editor polls, and carries the host's musical context.
//
// Set-up, in this order: allocParameters (first in the product kernel's constructor), the
// product's blocks, initParameters (last in the constructor), then init and setup from the
// processor's prepareToPlay.
//
// Threads: setParameter/startRamp run on the thread that delivers a change; ramped values reach
// the audio thread through the parameters' lock-free hand-over, unramped ones go straight to
// updateParameter on the caller's thread. process runs on the audio thread, randomize on the
// message thread. Nothing here takes a lock.
class DSPKernel
{
public:
    using RandomizedValues = std::vector<std::pair<Parameter*, float>>;

    DSPKernel();
    virtual ~DSPKernel();

    DSPKernel(const DSPKernel&) = delete;
    DSPKernel& operator=(const DSPKernel&) = delete;

    virtual void clear() = 0;
    // Lets a product narrow a randomized value; `chosen` holds the values picked so far.
    virtual float getFineTunedRandomize(std::map<int, float> chosen, int id, float value);
    virtual std::string destinationNameToParameter(std::string name);
    virtual void setup();
    virtual void midiPanic();
    // Base: a requested clear, then on bus 0 the parameters take up their new values. Product
    // kernels call it first.
    virtual void process(unsigned long frames, unsigned long offset, long bus);
    virtual void handleMIDIEvent(unsigned char* data, long long time, long long samplePosition);
    // An unramped parameter's new DSP value, on the thread that set it.
    virtual void updateParameter(unsigned long id, float value) = 0;
    virtual int getLatency();
    virtual void startRamp(unsigned long id, float value, unsigned long samples);
    // Any thread: how long the output can still sound after the input stops, in seconds.
    virtual double getTailSeconds() { return 0.0; }

    // Takes over `list` (deleted with the kernel) and gives every id its flag byte and feedback.
    void allocParameters(ParameterList* list);
    // Every parameter takes its default at once.
    void initParameters();
    void init(int channels, double sampleRate);

    // A change in user units from the host or the editor, ramped over the ramp length.
    void setParameter(unsigned long id, float value);
    // The parameter's current value in user units; 0 for an id without a parameter.
    float getParameter(unsigned long id);
    ParameterList* getParameters() const { return parameters.get(); }
    void requestClear() { clearRequested.store(true, std::memory_order_release); }
    void reset();
    // Message thread: one in-range user value per randomizable parameter, in list order. Also
    // requests a clear of the DSP state.
    RandomizedValues randomize();
    // Seeds the randomize generator (init seeds it from the clock).
    void seedRandomize(uint64_t seed) { random.seed(seed); }
    void fillModulationFeedbacks(ParameterBufferList* buffers, const std::vector<ParameterElement>& elements);

    // The editor's view of the kernel: per id, the feedback values (null when the element has
    // none) and the flag byte. Written by the audio thread, read on the message thread.
    std::atomic<float>* getFeedbackValues(long id) const;
    std::atomic<bool>* getFlagByte(long id) const;
    void setModulationFeedback(bool on) { modulationFeedback.store(on, std::memory_order_relaxed); }
    bool getModulationFeedback() const { return modulationFeedback.load(std::memory_order_relaxed); }

    double getSampleRate() const { return sampleRate; }
    int getChannelCount() const { return channelCount; }
    unsigned long getRampLength() const { return rampLength; }
    float getNyquist() const { return nyquist; }
    float getInverseNyquist() const { return inverseNyquist; }

    // Copied from the host for each block by the processor.
    MusicalContextStruct musicalContext;
    TransportStateStruct transportState;

    // Blocks that never move once allocParameters has run.
    std::vector<std::unique_ptr<std::atomic<float>[]>> feedbackValues;
    std::vector<std::unique_ptr<std::atomic<bool>>> flagBytes;

protected:
    BufferList* outputBuffers = nullptr; // instrument output, not owned
    float inverseNyquist = 0.0f;
    float nyquist = 0.0f;
    unsigned long rampLength = 0;
    double sampleRate = 44100.0;
    int channelCount = 2;

private:
    std::atomic<bool> modulationFeedback{true};
    std::unique_ptr<ParameterList> parameters;
    bool parametersAlloc = false;
    bool parametersInit = false;
    std::atomic<bool> clearRequested{false};
    RandomGenerator random;
};
