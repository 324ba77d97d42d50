// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/PendingValue.h"
#include "PanelKit/UI/Controls/Sample/SampleView.h"
#include "PanelKit/UI/Controls/UIContainer.h"

#include <array>
#include <memory>
#include <vector>

class Parameter;
class ParameterUI;

// The sampler display over eight parameters: reverse, gain (dB), start, end and loop start (%),
// mode, loop on/off and crossfade (%). Host changes reach the view at the editor's tick; the
// markers the user drags write start, end and loop start back, one undo step per drag.
class SampleViewContainer : public UIContainer,
                            public SampleControlViewDelegate,
                            public juce::AudioProcessorValueTreeState::Listener
{
public:
    enum Bound
    {
        reverse,
        gain,
        start,
        end,
        loopStart,
        mode,
        loop,
        crossfade,
        boundCount
    };

    SampleViewContainer(ParameterUI* element, std::vector<Parameter*> parameters, std::string newTitle);
    ~SampleViewContainer() override;

    void resized() override;
    void attach(juce::AudioProcessorValueTreeState& tree) override;
    void setMainColor(juce::Colour colour) override { UIContainer::setMainColor(colour); }
    void update() override;
    void onStartValueChanged(float value) override;
    void onEndValueChanged(float value) override;
    void onLoopStartValueChanged(float value) override;
    void onMarkerDragStarted() override;

    void setDelegate(SampleViewDelegate* viewDelegate) { view->setDelegate(viewDelegate); }
    // Opens the file chooser; ignored while it is open.
    void loadSample();
    // Hands the current start and end to the delegate as fractions, then shows the whole sample.
    void cropSample();
    void updateSampleBuf(float* const* channels, unsigned int numChannels, unsigned long numSamples)
    {
        view->updateSampleBuf(channels, numChannels, numSamples);
    }
    void updateReadHeads(std::vector<Sampler::ReadPosition> heads, std::vector<GranularSampler::GrainPosition> grains)
    {
        view->updateReadHeads(std::move(heads), std::move(grains));
    }

    SampleView& getView() { return *view; }
    bool isChooserOpen() const { return chooserOpen; }

    // Any thread: stores the value for the next tick.
    void parameterChanged(const juce::String& id, float value) override;

private:
    void apply(int index, float value);
    void updateCrossfade();
    void writeMarker(Bound marker, float fraction);

    juce::AudioProcessorValueTreeState* tree = nullptr;
    std::unique_ptr<SampleView> view;
    std::unique_ptr<juce::FileChooser> fileChooser;
    bool chooserOpen = false;
    std::array<Parameter*, boundCount> bound{};
    // The ids compared on the listener's thread, built here so that comparing allocates nothing.
    std::array<juce::String, boundCount> ids;
    std::array<juce::RangedAudioParameter*, boundCount> hosts{};
    int modeValue = 0;
    int loopValue = 0;
    float crossfadeValue = 0.0f;
    // Made before any listener is registered, so a change reported during attach finds its slot.
    std::array<PendingValue, boundCount> updateStates;
};
