// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/Preset/PresetManager.h"
#include "PanelKit/Preset/PresetManagerDelegate.h"
#include "PanelKit/Preset/PresetDownloadQueue.h"
#include "PanelKit/Processors/AppProperties.h"
#include "PanelKit/Processors/BypassFade.h"
#include "PanelKit/Processors/OnlineFetch.h"
#include "PanelKit/Processors/HostUpdateQueue.h"
#include "PanelKit/Processors/ProcessorCommandsExtension.h"
#include "PanelKit/Processors/TailChangeNotifier.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class DSPKernel;
class Parameter;
class ParameterBase;
class ParameterList;

// The framework's host-facing processor. It publishes the kernel's parameters as host
// parameters in a parameter tree with undo, forwards every change to the kernel, and feeds the
// kernel the host's audio, MIDI and transport block by block. It owns the kernel and the preset
// store, and is the preset store's delegate.
//
// Threads: the host's audio thread runs processBlock; parameter changes arrive on whichever
// thread made them (they only set ramp targets and flags); everything else runs on the message
// thread. The audio path allocates nothing for a host block without MIDI and takes no lock.
class PluginProcessor : public juce::AudioProcessor,
                        public PresetManagerDelegate,
                        public juce::VST3ClientExtensions,
                        private juce::AudioProcessorValueTreeState::Listener,
                        private juce::Timer
{
public:
    // The kernel never receives more samples than this in one call.
    static constexpr int maximumKernelBlock = 4096;

    // One piece of a host block between two note events, with the MIDI delivered at its start.
    struct MidiEventBlock
    {
        MidiEventBlock(unsigned long firstSample, unsigned long endSample, juce::MidiMessage first);
        MidiEventBlock(unsigned long firstSample, unsigned long endSample) : start(firstSample), end(endSample) {}

        unsigned long start;
        unsigned long end;
        std::vector<juce::MidiMessage> messages;
    };

    // The kernel must have run allocParameters and initParameters; the preset store must be
    // constructed and not initialised. Takes ownership of both.
    PluginProcessor(DSPKernel* kernel, std::string productCode, PresetManager* presetManager,
                    const juce::AudioProcessor::BusesProperties& buses);
    ~PluginProcessor() override;

    // juce::AudioProcessor
    const juce::String getName() const override;
    void prepareToPlay(double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    using juce::AudioProcessor::processBlock;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    // The host's bypass: the input is heard (after a short fade) while the kernel runs on.
    using juce::AudioProcessor::processBlockBypassed;
    void processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    // How long the output can still sound after the input stops, at the current settings, rounded
    // up to TailChangeNotifier's ladder; any thread. The timer tells the host when it grows.
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    bool hasEditor() const override { return true; }
    // One program, "None": presets belong to the preset store. (With several programs, JUCE's
    // VST3 wrapper would also give hosts an automatable program parameter.)
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return "None"; }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock& destination) override;
    void setStateInformation(const void* data, int size) override;
    bool isBusesLayoutSupported(const BusesLayout& layout) const override;

    // From the parameter tree: a host parameter changed (string id, value in user units).
    void parameterChanged(const juce::String& id, float value) override;
    virtual bool hasKeyboard() { return false; }

    // PresetManagerDelegate
    void replaceTreeState(juce::ValueTree tree) override;
    void saveFavoritePresets(juce::String text) override;
    void retrieveFavoritePresets() override;
    ParameterList* getParameters() override;
    juce::ValueTree getCurrentTreeState() override;

    // Passes each message to the kernel, stamped with its time since construction.
    virtual void handleMidiMessages(std::vector<juce::MidiMessage> messages);
    // Hands `samples` samples from `start` of the host buffer to the kernel (at most 4096).
    virtual void process(juce::AudioBuffer<float>& buffer, unsigned long samples, unsigned long start) = 0;
    virtual void midiPanic();
    // MIDI the kernel produced in this block; none here.
    virtual void checkOutMidiEvents(juce::MidiBuffer& out);

    // The value `text` stands for, in user units, or nothing when the text is not one the
    // parameter shows (its own texts, with or without unit; "On"/"Off"-like words for switches).
    // The host's text entry uses it; a text not recognised leaves the parameter as it is.
    virtual std::optional<float> valueFromText(const Parameter& parameter, const juce::String& text) const;
    // The text the host shows for a value in user units.
    static juce::String textFromValue(const Parameter& parameter, float value);

    // Copies the host's tempo, time signature, position and play state into the kernel.
    void checkTransport();

    DSPKernel* getKernel() const { return kernel.get(); }
    juce::AudioProcessorValueTreeState& getParameterTree() { return parameterTree; }
    juce::UndoManager& getUndoManager() { return undoManager; }
    PresetManager* getPresetManager() const { return presetManager.get(); }
    const std::string& getProductCode() const { return productCode; }
    bool isPrepared() const { return prepared.load(std::memory_order_acquire); }

    // Texts of the start-up fetch, empty until it has answered; safe from any thread.
    juce::String getLatestVersion() const { return onlineFetch.getLatestVersion(); }
    juce::String getHelpAddress() const { return onlineFetch.getHelpAddress(); }
    // Pack downloads, idle until something queues a pack and starts it.
    PresetDownloadQueue& getDownloadQueue() { return downloadQueue; }

    // Undo and redo of parameter edits; nothing when there is nothing to undo or redo. Edits
    // the host made since the parameter tree last recorded them are recorded first.
    void undo();
    void redo();
    // New random values for every parameter the kernel randomizes, sent to the host and the
    // kernel, as one undo step.
    virtual void randomize();

    // Editor access by the parameter list's integer ids. An id outside the list's table throws
    // std::out_of_range; an id without a host parameter reads 0 / matches nothing.
    float getParameterValue(int id);
    bool idMatchesParameter(juce::String name, int id);

    // Queues `value` (user units) for the host parameter of `id`; the timer sends it inside a
    // change gesture at its next tick. Ignored while a tree is being replaced, and when `guardId`
    // is 0 or more and a value for `guardId` is already queued.
    void setParameterValue(int id, float value, int guardId);
    // Sends the tree's current value of `id` to the host at the next tick.
    void forceParameterRefresh(int id);

    // juce::VST3ClientExtensions: the component also answers queries for IProcessorCommands.
    int32_t queryIAudioProcessor(const Steinberg::TUID interfaceId, void** object) override;
    // juce::VST3ClientExtensions: the host's component handler, through which a longer tail is told.
    void setIComponentHandler(Steinberg::FUnknown* handler) override;

    // What the editor remembers between openings; not part of the host state.
    int editorPage = 0;
    bool editorSizeKnown = false;
    float editorWidth = -1.0f;
    float editorHeight = -1.0f;

protected:
    // Runs `task` on a thread of its own; the destructor waits for it before anything is freed.
    void startBackgroundTask(std::function<void()> task);

private:
    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
    void timerCallback() override;
    void splitMidi(const juce::MidiBuffer& midi, unsigned long samples);
    void processHostBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, bool bypassed);
    void processInChunks(juce::AudioBuffer<float>& buffer, unsigned long start, unsigned long end, bool bypassed);
    float currentValue(const juce::String& id) const;
    // Sends the host-update queue: one change gesture per queued parameter, ascending by id.
    void updateParameters();
    // Host edits reach the parameter tree (and the undo history) only when the tree is flushed;
    // this flushes them now, into the transaction that is open.
    void recordPendingEdits();
    // The list's element `id` (null for an empty slot); throws std::out_of_range for an id
    // outside the list.
    const ParameterBase* checkedElement(int id) const;
    // The host parameter of the list's element `id`; null when it has none.
    juce::RangedAudioParameter* hostParameterFor(int id);

    std::unique_ptr<DSPKernel> kernel;
    juce::UndoManager undoManager{30000, 30};
    juce::AudioProcessorValueTreeState parameterTree;
    std::unique_ptr<PresetManager> presetManager;
    std::string productCode;
    AppProperties settings;
    std::vector<std::future<void>> backgroundTasks;
    double midiTimeBase;
    std::atomic<bool> prepared{false};
    // The pieces of the current host block; capacity kept between blocks.
    std::vector<MidiEventBlock> midiBlocks;
    juce::MidiBuffer producedMidi;
    BypassFade bypassFade;
    // Held by whatever reads or replaces the parameter tree off the audio thread: the host's state
    // calls (on its own thread), undo, redo, randomize, tree replacements and the timer's tick (on
    // the message thread, which on Linux is the plug-in's own).
    std::recursive_mutex stateLock;

    // Started by the constructor; the destructor cancels a running request and joins it first.
    OnlineFetch onlineFetch;
    // Cleared (its transfers cancelled and joined) before the preset store's pack directories,
    // which it reports to, are deleted.
    PresetDownloadQueue downloadQueue;

    // Values waiting for the timer to send them to the host; paused while a tree is replaced.
    HostUpdateQueue hostUpdates;
    std::unique_ptr<ProcessorCommandsExtension> commands = std::make_unique<ProcessorCommandsExtension>(*this);
    // Mutable: getTailLengthSeconds records what the host has read.
    mutable TailChangeNotifier tailNotifier;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PluginProcessor)
};
