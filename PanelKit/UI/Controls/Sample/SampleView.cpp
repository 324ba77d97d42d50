// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/Sample/SampleView.h"

// Joins the zoomable sample window to file loading. A new sample is copied into the window at
// once, but the zoom bounds are reset at the next `update`. A dropped or chosen file passes
// through the background opener to `handOver`, which offers the reader to the delegate. Without a
// delegate, drags are refused and no file is opened.
SampleView::SampleView(SampleControlViewDelegate* controlDelegate)
    : window(std::make_unique<SampleWindow>(controlDelegate))
{
    initContentView(window.get());
    formatManager.registerBasicFormats();
}

SampleView::~SampleView() = default;

juce::String SampleView::getAudioFormats()
{
    juce::String patterns;
    for (auto* format : formatManager)
        for (const auto& extension : format->getFileExtensions())
            patterns << "*" << extension << ",";
    // Each pattern is followed by a comma, so the last one is cut off.
    return patterns.dropLastCharacters(1);
}

void SampleView::updateSampleBuf(float* const* channels, unsigned int numChannels, unsigned long numSamples)
{
    window->updateSampleBuf(channels, numChannels, numSamples);
    sampleLength = numSamples;
    // At this zoom about 100 samples fill the width: 48000 samples allow a factor of 480.
    maximumZoom = (float)numSamples / (float)samplesPerScreenAtMaximumZoom;
    resetPending = true;
}

void SampleView::update()
{
    if (resetPending)
    {
        resetBounds();
        resetPending = false;
    }
    window->update();
}

void SampleView::paint(juce::Graphics& g)
{
    if (dragOver)
        g.fillAll(Torval::white.withAlpha(0.05f));
}

bool SampleView::isInterestedInFileDrag(const juce::StringArray& files)
{
    // Only the first file of a drag counts, here as in `filesDropped`.
    return delegate != nullptr && !files.isEmpty()
           && AudioFileOpener::looksLikeAudioFile(juce::File(files[0]), formatManager);
}

void SampleView::fileDragEnter(const juce::StringArray&, int, int)
{
    dragOver = true;
    repaint();
}

void SampleView::fileDragExit(const juce::StringArray&)
{
    dragOver = false;
    repaint();
}

void SampleView::filesDropped(const juce::StringArray& files, int, int)
{
    if (!files.isEmpty() && juce::File::isAbsolutePath(files[0]))
        loadFile(juce::File(files[0]));
    dragOver = false;
    repaint();
}

void SampleView::loadFile(const juce::File& file)
{
    if (delegate == nullptr)
        return;
    opener.open(file, [this](std::unique_ptr<juce::AudioFormatReader> reader) { handOver(std::move(reader)); });
}

void SampleView::handOver(std::unique_ptr<juce::AudioFormatReader> reader)
{
    // The delegate may have changed while the file was being opened, so it is checked again.
    // Ownership leaves through `release` only after the delegate accepts; a refused reader is
    // deleted on return.
    if (delegate != nullptr && delegate->isInterestedInReader(reader.get()))
        delegate->loadReader(reader.release());
}

void SampleView::cropSample(float start, float end)
{
    if (delegate != nullptr)
        delegate->cropSample(start, end);
}
