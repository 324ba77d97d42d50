// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/Sample/SampleWindow.h"

// Stacks the waveform lanes, the read heads and the marker controls, and passes each setting on to
// the children that use it. Children added later lie on top, so the order of the calls here puts
// the controls above the rest. New audio reaches the lanes at once, but their visibility and
// bounds wait for the next update. The window takes no clicks itself and leaves them to its
// children.
SampleWindow::SampleWindow(SampleControlViewDelegate* delegate)
    : readHeads(std::make_unique<SampleReadHeadsView>()), controls(std::make_unique<SampleControlView>(delegate))
{
    setInterceptsMouseClicks(false, true);
    for (size_t i = 0; i < waveformCount; ++i)
    {
        waveforms.push_back(std::make_unique<SampleWaveform>());
        addAndMakeVisible(*waveforms.back());
    }
    addAndMakeVisible(*readHeads);
    addAndMakeVisible(*controls);
}

void SampleWindow::updateSampleBuf(float* const* channels, unsigned int numChannels, unsigned long numSamples)
{
    // The lanes share this one copy, each reading its own channel from it. Channels beyond the
    // number of lanes are not shown.
    const auto buffer = copySampleBuffer(channels, numChannels, numSamples);
    activeChannels = std::min((size_t)buffer->getNumChannels(), waveformCount);
    readHeads->setChannelCount(activeChannels);
    for (size_t i = 0; i < activeChannels; ++i)
        waveforms[i]->updateSampleBuf(buffer, (int)i);
    layoutPending = true;
}

void SampleWindow::update()
{
    for (auto& waveform : waveforms)
        waveform->update();
    if (!layoutPending)
        return;
    for (size_t i = 0; i < waveformCount; ++i)
        waveforms[i]->setVisible(i < activeChannels);
    // Called directly because the window's own size has not changed, so JUCE would not call it;
    // the lanes need new bounds for the new channel count.
    resized();
    layoutPending = false;
}

void SampleWindow::resized()
{
    // Guards the division below. With two channels and a height of 301, a lane is 150.5 high: the
    // tops fall at 0 and 150, and both heights are cut to 150.
    if (activeChannels > 0)
    {
        const float lane = (float)getHeight() / (float)activeChannels;
        for (size_t i = 0; i < activeChannels; ++i)
            waveforms[i]->setBounds(0, (int)((float)i * lane), getWidth(), (int)lane);
    }
    readHeads->setBounds(getLocalBounds());
    controls->setBounds(getLocalBounds());
}

void SampleWindow::setAmplitudeFactor(float factor)
{
    // Hidden lanes are set too, here and in the setters below, so a lane shown later already has
    // the current state.
    for (auto& waveform : waveforms)
        waveform->setAmplitudeFactor(factor);
}

void SampleWindow::setReverse(bool reverse)
{
    for (auto& waveform : waveforms)
        waveform->setReverse(reverse);
}

void SampleWindow::setStart(float value)
{
    controls->setStart(value);
    for (auto& waveform : waveforms)
        waveform->setStart(value);
}

void SampleWindow::setEnd(float value)
{
    controls->setEnd(value);
    for (auto& waveform : waveforms)
        waveform->setEnd(value);
}

void SampleWindow::updateWindow(float start, float end, float anchor)
{
    for (auto& waveform : waveforms)
        waveform->updateWindow(start, end);
    controls->setTouchPosition(anchor);
}

void SampleWindow::updateReadHeads(std::vector<Sampler::ReadPosition> heads,
                                   std::vector<GranularSampler::GrainPosition> grains)
{
    readHeads->updateReadHeads(std::move(heads), std::move(grains));
}
