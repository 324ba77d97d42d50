// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/Sample/AudioFileOpener.h"
#include "PanelKit/UI/Controls/Sample/SampleViewDelegate.h"
#include "PanelKit/UI/Controls/Sample/SampleWindow.h"
#include "PanelKit/UI/Controls/ZoomAndPanView.h"

#include <memory>

// The zoomable sample display. Audio files dropped on it are opened in the background and their
// reader handed to the delegate, which loads the sample.
class SampleView : public ZoomAndPanView, public juce::FileDragAndDropTarget
{
public:
    explicit SampleView(SampleControlViewDelegate* delegate);
    ~SampleView() override;

    void paint(juce::Graphics& g) override;
    void onInteractionStarted() override { window->setIsInteracting(true); }
    void onInteractionEnded() override { window->setIsInteracting(false); }
    void onZoomAndPanChanged(float start, float end, float anchor) override { window->updateWindow(start, end, anchor); }
    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void fileDragEnter(const juce::StringArray& files, int x, int y) override;
    void fileDragExit(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;

    void setDelegate(SampleViewDelegate* newDelegate) { delegate = newDelegate; }
    // "*.wav,*.aiff,...": one wildcard per extension of every known format.
    juce::String getAudioFormats();
    void updateSampleBuf(float* const* channels, unsigned int numChannels, unsigned long numSamples);
    void update();

    void setReverse(bool reverse) { window->setReverse(reverse); }
    void setAmplitudeFactor(float factor) { window->setAmplitudeFactor(factor); }
    void setStart(float value) { window->setStart(value); }
    void setEnd(float value) { window->setEnd(value); }
    void setLoopStart(float value) { window->setLoopStart(value); }
    void setIsLooping(bool looping) { window->setIsLooping(looping); }
    void setCrossfade(float crossfade) { window->setCrossfade(crossfade); }
    void updateReadHeads(std::vector<Sampler::ReadPosition> heads, std::vector<GranularSampler::GrainPosition> grains)
    {
        window->updateReadHeads(std::move(heads), std::move(grains));
    }

    // Opens the file in the background; a reader that reads well reaches the delegate.
    void loadFile(const juce::File& file);
    void cropSample(float start, float end);

    SampleWindow& getWindow() { return *window; }
    bool isDragOver() const { return dragOver; }

private:
    void handOver(std::unique_ptr<juce::AudioFormatReader> reader);

    SampleViewDelegate* delegate = nullptr;
    std::unique_ptr<SampleWindow> window;
    juce::AudioFormatManager formatManager;
    bool dragOver = false;
    size_t sampleLength = 0;
    size_t samplesPerScreenAtMaximumZoom = 100;
    bool resetPending = false;
    // Declared last: it goes first, while the format manager it uses still exists.
    AudioFileOpener opener{formatManager};
};
