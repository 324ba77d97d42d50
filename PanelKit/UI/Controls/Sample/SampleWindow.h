// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/Sample/SampleControlView.h"
#include "PanelKit/UI/Controls/Sample/SampleReadHeadsView.h"
#include "PanelKit/UI/Controls/Sample/SampleWaveform.h"

#include <memory>
#include <vector>

// The zoomed content of the sample display: one waveform lane per channel (at most two), the read
// heads and grains above them and the markers on top.
class SampleWindow : public UIView
{
public:
    explicit SampleWindow(SampleControlViewDelegate* delegate);
    ~SampleWindow() override = default;

    void paint(juce::Graphics&) override {}
    void resized() override;

    // Copies the channels; the DSP side may free or refill its own buffers afterwards.
    void updateSampleBuf(float* const* channels, unsigned int numChannels, unsigned long numSamples);
    void update();

    void setAmplitudeFactor(float factor);
    void setReverse(bool reverse);
    void setStart(float value);
    void setEnd(float value);
    void setLoopStart(float value) { controls->setLoopStart(value); }
    void setIsLooping(bool looping) { controls->setIsLooping(looping); }
    void setCrossfade(float crossfade) { controls->setCrossfade(crossfade); }
    void setIsInteracting(bool interacting) { controls->setIsInteracting(interacting); }
    void updateWindow(float start, float end, float anchor);
    void updateReadHeads(std::vector<Sampler::ReadPosition> heads, std::vector<GranularSampler::GrainPosition> grains);

    SampleWaveform& waveform(int index) { return *waveforms[(size_t)index]; }
    SampleControlView& controlView() { return *controls; }
    size_t getActiveChannels() const { return activeChannels; }

private:
    size_t waveformCount = 2;
    size_t activeChannels = 2;
    std::vector<std::unique_ptr<SampleWaveform>> waveforms;
    std::unique_ptr<SampleReadHeadsView> readHeads;
    std::unique_ptr<SampleControlView> controls;
    bool layoutPending = false;
};
