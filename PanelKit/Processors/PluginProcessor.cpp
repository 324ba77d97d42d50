// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/Processors/PluginProcessor.h"

#include "PanelKit/Processors/DiscreteIntParameter.h"
#include "PanelKit/Processors/HostStateCodec.h"
#include "SignalKit/Common/DSPKernel.h"
#include "SignalKit/Common/Parameters/ParameterList.h"
#include "SignalKit/Common/Parameters/ValueRounding.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
// Host positions of mapped parameters are quantised to this step in both directions.
constexpr float normalisedStep = 0.001f;

float quantiseNormalised(float x)
{
    return roundHalfAwayFromZero(x / normalisedStep) * normalisedStep;
}

// The leading decimal number of `text` ([sign] digits [. digits]) and what follows it,
// trimmed; nothing when the text does not start with a number.
std::optional<std::pair<double, juce::String>> splitNumber(const juce::String& text)
{
    const auto utf8 = text.trim().toStdString();
    std::size_t end = 0;
    if (end < utf8.size() && (utf8[end] == '+' || utf8[end] == '-'))
        ++end;
    const auto digitsFrom = [&utf8](std::size_t position) {
        std::size_t count = 0;
        while (position + count < utf8.size() && utf8[position + count] >= '0' && utf8[position + count] <= '9')
            ++count;
        return count;
    };
    std::size_t digits = digitsFrom(end);
    end += digits;
    if (end < utf8.size() && utf8[end] == '.')
    {
        const std::size_t fraction = digitsFrom(end + 1);
        digits += fraction;
        end += 1 + fraction;
    }
    if (digits == 0)
        return std::nullopt;

    const double value = std::strtod(utf8.substr(0, end).c_str(), nullptr);
    if (!std::isfinite(value))
        return std::nullopt;
    return std::make_pair(value, juce::String::fromUTF8(utf8.c_str() + end).trim());
}

// A user value from a number and the unit written after it, for the unit the parameter shows.
std::optional<float> valueWithUnit(const Parameter& parameter, double number, const juce::String& unitText)
{
    const auto unitIs = [&unitText](const char* name) { return unitText.equalsIgnoreCase(name); };
    const bool bare = unitText.isEmpty();
    std::optional<double> value;
    switch (parameter.getUnit())
    {
        case ParameterUnit::Percent: value = bare || unitIs("%") ? std::optional<double>(number) : std::nullopt; break;
        case ParameterUnit::Seconds:
            if (bare || unitIs("s"))
                value = number;
            else if (unitIs("ms"))
                value = number / 1000.0;
            break;
        case ParameterUnit::Milliseconds:
            if (bare || unitIs("ms"))
                value = number;
            else if (unitIs("s"))
                value = number * 1000.0;
            break;
        case ParameterUnit::Degrees:
        case ParameterUnit::Angle:
            if (bare || unitText == juce::String::fromUTF8("\xc2\xb0"))
                value = number;
            break;
        case ParameterUnit::Rate:
            // Shown as a frequency, or as the period of one cycle.
            if (bare || unitIs("Hz"))
                value = number;
            else if (number > 0.0 && unitIs("ms"))
                value = 1000.0 / number;
            else if (number > 0.0 && unitIs("s"))
                value = 1.0 / number;
            break;
        case ParameterUnit::Hertz:
            if (bare || unitIs("Hz"))
                value = number;
            else if (unitIs("kHz"))
                value = number * 1000.0;
            break;
        case ParameterUnit::Decibels: value = bare || unitIs("dB") ? std::optional<double>(number) : std::nullopt; break;
        case ParameterUnit::Semitones: value = bare || unitIs("st") ? std::optional<double>(number) : std::nullopt; break;
        case ParameterUnit::Generic:
        case ParameterUnit::Integer:
        case ParameterUnit::Boolean: value = bare ? std::optional<double>(number) : std::nullopt; break;
    }
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return (float)*value;
}
} // namespace

PluginProcessor::MidiEventBlock::MidiEventBlock(unsigned long firstSample, unsigned long endSample, juce::MidiMessage first)
    : start(firstSample), end(endSample)
{
    messages.push_back(std::move(first));
}

PluginProcessor::PluginProcessor(DSPKernel* newKernel, std::string newProductCode, PresetManager* newPresetManager,
                                 const juce::AudioProcessor::BusesProperties& buses)
    : juce::AudioProcessor(buses),
      kernel(newKernel),
      parameterTree(*this, &undoManager, "Parameters", createParameterLayout()),
      presetManager(newPresetManager),
      midiTimeBase(juce::Time::getMillisecondCounterHiRes() * 10.0),
      onlineFetch(OnlineFetch::settingsForNewInstances(), juce::String(newProductCode))
{
    // Room for the pieces of blocks with a few note events, so that splitting allocates nothing.
    midiBlocks.reserve(64);
    producedMidi.ensureSize(256);

    for (auto* parameter : kernel->getParameters()->getDSPParameters())
    {
        parameterTree.addParameterListener(juce::String(parameter->getName()), this);
        kernel->setParameter((unsigned long)parameter->getId(), parameter->getDefaultValue());
    }

    presetManager->init(this, kernel.get(), parameterTree.copyState().createCopy());
    productCode = std::move(newProductCode);
    onlineFetch.start();
    // Last: the timer's thread (on Linux, without an editor, the plug-in's own message thread)
    // must find the store initialised.
    startTimerHz(60);
}

PluginProcessor::~PluginProcessor()
{
    // A tool holding the commands interface can't reach the processor from here on.
    commands->detach();
    // Nothing may call into the kernel or the store once they start going away: the timer and the
    // parameter listeners stop first, then every background task is waited for. A host may
    // destroy the plug-in on a thread of its own while the message thread is inside a tick:
    // stopping under the message manager's lock waits for that tick to end.
    {
        std::optional<juce::MessageManagerLock> messageThreadIdle;
        if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
            messageThreadIdle.emplace();
        stopTimer();
    }
    onlineFetch.cancelAndWait();
    for (auto* parameter : kernel->getParameters()->getDSPParameters())
        parameterTree.removeParameterListener(juce::String(parameter->getName()), this);
    for (auto task = backgroundTasks.rbegin(); task != backgroundTasks.rend(); ++task)
        if (task->valid())
            task->wait();
    backgroundTasks.clear();

    presetManager->saveFavoritePresets();
    downloadQueue.clearQueue();
    // The store (which joins its own scan) goes before the kernel it was given.
    presetManager.reset();
    kernel.reset();
}

juce::AudioProcessorValueTreeState::ParameterLayout PluginProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (auto* parameter : kernel->getParameters()->getDSPParameters())
    {
        const Parameter& p = *parameter;
        const juce::String name(p.getName());
        const juce::ParameterID id(name, 1);
        // The host's default must lie in the range (a declared default may not).
        const float defaultValue = p.clampToRange(p.getDefaultValue());
        // A text the parameter does not show leaves it where it is.
        auto fromText = [this, &p, name](const juce::String& text) {
            if (auto value = valueFromText(p, text))
                return *value;
            return currentValue(name);
        };

        if (p.getUnit() == ParameterUnit::Boolean)
        {
            layout.add(std::make_unique<juce::AudioParameterBool>(
                id, name, defaultValue != 0.0f,
                juce::AudioParameterBoolAttributes()
                    .withStringFromValueFunction([&p](bool value, int) { return textFromValue(p, value ? 1.0f : 0.0f); })
                    .withValueFromStringFunction([fromText](const juce::String& text) { return fromText(text) >= 0.5f; })));
        }
        else if (p.getUnit() == ParameterUnit::Integer)
        {
            layout.add(std::make_unique<DiscreteIntParameter>(
                id, name, (int)p.getMinimum(), (int)p.getMaximum(), (int)defaultValue,
                juce::AudioParameterIntAttributes()
                    .withStringFromValueFunction([&p](int value, int) { return textFromValue(p, (float)value); })
                    .withValueFromStringFunction([fromText](const juce::String& text) {
                        return (int)roundHalfAwayFromZero(fromText(text));
                    })));
        }
        else
        {
            juce::NormalisableRange<float> range(p.getMinimum(), p.getMaximum());
            const auto fromNormalised = p.getFromNormalised();
            const auto toNormalised = p.getToNormalised();
            if (fromNormalised != nullptr && toNormalised != nullptr)
            {
                range = juce::NormalisableRange<float>(
                    p.getMinimum(), p.getMaximum(),
                    [fromNormalised](float start, float end, float x) {
                        float value = quantiseNormalised(x);
                        fromNormalised(start, end, &value, 1);
                        return value;
                    },
                    [toNormalised](float start, float end, float value) {
                        toNormalised(start, end, &value, 1);
                        return quantiseNormalised(value);
                    },
                    p.getSnapFunction());
            }
            else if (p.getSnapFunction())
            {
                range = juce::NormalisableRange<float>(p.getMinimum(), p.getMaximum(), nullptr, nullptr,
                                                       p.getSnapFunction());
            }
            layout.add(std::make_unique<juce::AudioParameterFloat>(
                id, name, range, defaultValue,
                juce::AudioParameterFloatAttributes()
                    .withStringFromValueFunction([&p](float value, int) { return textFromValue(p, value); })
                    .withValueFromStringFunction(fromText)));
        }
    }
    return layout;
}

juce::String PluginProcessor::textFromValue(const Parameter& parameter, float value)
{
    if (const auto callback = parameter.getTextCallback(); callback != nullptr)
    {
        // The callback indexes a table: keep the index inside the parameter's range.
        const float inRange = parameter.clampToRange(value);
        return juce::String(callback(roundToIndex(inRange)));
    }
    return juce::String(parameter.stringFromValue(value));
}

std::optional<float> PluginProcessor::valueFromText(const Parameter& parameter, const juce::String& text) const
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty())
        return std::nullopt;

    switch (parameter.getUnit())
    {
        case ParameterUnit::Boolean:
        {
            static const juce::StringArray on{"on", "true", "yes", "1"};
            static const juce::StringArray off{"off", "false", "no", "0"};
            if (on.contains(trimmed, true))
                return 1.0f;
            if (off.contains(trimmed, true))
                return 0.0f;
            return std::nullopt;
        }
        case ParameterUnit::Integer:
        {
            const int minimum = (int)parameter.getMinimum();
            const int maximum = (int)parameter.getMaximum();
            for (int value = minimum; value <= maximum; ++value)
                if (textFromValue(parameter, (float)value).equalsIgnoreCase(trimmed))
                    return (float)value;
            // The index itself, for parameters whose texts are names.
            if (trimmed.containsOnly("+-0123456789") && trimmed.getIntValue() >= minimum
                && trimmed.getIntValue() <= maximum)
                return (float)trimmed.getIntValue();
            return std::nullopt;
        }
        case ParameterUnit::Generic:
        case ParameterUnit::Percent:
        case ParameterUnit::Seconds:
        case ParameterUnit::Milliseconds:
        case ParameterUnit::Degrees:
        case ParameterUnit::Rate:
        case ParameterUnit::Hertz:
        case ParameterUnit::Semitones:
        case ParameterUnit::Decibels:
        case ParameterUnit::Angle:
        {
            const auto split = splitNumber(trimmed);
            if (!split)
                return std::nullopt;
            return valueWithUnit(parameter, split->first, split->second);
        }
    }
    return std::nullopt;
}

float PluginProcessor::currentValue(const juce::String& id) const
{
    if (const auto* value = parameterTree.getRawParameterValue(id))
        return value->load();
    return 0.0f;
}

const juce::String PluginProcessor::getName() const
{
    return JucePlugin_Name;
}

void PluginProcessor::prepareToPlay(double sampleRate, int)
{
    // A host that gives no usable rate leaves the processor silent rather than broken.
    if (!(std::isfinite(sampleRate) && sampleRate > 0.0))
    {
        prepared.store(false, std::memory_order_release);
        return;
    }
    const auto* output = getBus(false, 0);
    const int channels = output != nullptr ? output->getNumberOfChannels() : 0;
    kernel->init(channels, sampleRate);
    kernel->setup();
    bypassFade.prepare(juce::jmax(getTotalNumInputChannels(), getTotalNumOutputChannels()), maximumKernelBlock,
                       sampleRate);
    prepared.store(true, std::memory_order_release);
}

void PluginProcessor::releaseResources() {}

double PluginProcessor::getTailLengthSeconds() const
{
    return tailNotifier.hostReads(kernel->getTailSeconds());
}

bool PluginProcessor::isBusesLayoutSupported(const BusesLayout& layout) const
{
    const auto output = layout.getMainOutputChannelSet();
    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;
    return layout.getMainInputChannelSet() == output;
}

void PluginProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    processHostBlock(buffer, midi, false);
}

void PluginProcessor::processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    processHostBlock(buffer, midi, true);
}

void PluginProcessor::processHostBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, bool bypassed)
{
    juce::ScopedNoDenormals noDenormals;

    if (!isPrepared())
    {
        // The kernel has no buffers before prepareToPlay: stay silent, or let the input through
        // when bypassed.
        if (!bypassed)
            buffer.clear();
        midi.clear();
        return;
    }

    checkTransport();
    setLatencySamples(kernel->getLatency());

    const auto samples = (unsigned long)juce::jmax(0, buffer.getNumSamples());
    splitMidi(midi, samples);
    for (auto& block : midiBlocks)
    {
        handleMidiMessages(std::move(block.messages));
        processInChunks(buffer, block.start, block.end, bypassed);
    }
    midiBlocks.clear();

    producedMidi.clear();
    checkOutMidiEvents(producedMidi);
    midi.swapWith(producedMidi);
}

void PluginProcessor::splitMidi(const juce::MidiBuffer& midi, unsigned long samples)
{
    midiBlocks.clear();
    midiBlocks.emplace_back(0, samples);
    // Events outside the block (a host's mistake) are moved to its nearest sample.
    const int lastSample = samples > 0 ? (int)samples - 1 : 0;
    for (const auto event : midi)
    {
        const int position = juce::jlimit(0, lastSample, event.samplePosition);
        juce::MidiMessage message(event.data, event.numBytes, (double)position);
        auto& current = midiBlocks.back();
        if ((message.isNoteOn() || message.isNoteOff()) && (unsigned long)position != current.start)
        {
            current.end = (unsigned long)position;
            midiBlocks.emplace_back((unsigned long)position, samples, std::move(message));
        }
        else
            current.messages.push_back(std::move(message));
    }
}

void PluginProcessor::processInChunks(juce::AudioBuffer<float>& buffer, unsigned long start, unsigned long end,
                                      bool bypassed)
{
    // Host blocks longer than the kernel's buffers are processed whole, piece by piece.
    while (start < end)
    {
        const unsigned long samples = std::min<unsigned long>(maximumKernelBlock, end - start);
        const bool fading = bypassFade.needsDryCopy(bypassed);
        if (fading)
            bypassFade.keepDry(buffer, (int)start, (int)samples);
        process(buffer, samples, start);
        if (fading)
            bypassFade.mix(buffer, (int)start, (int)samples, bypassed);
        start += samples;
    }
}

void PluginProcessor::checkTransport()
{
    auto* head = getPlayHead();
    if (head == nullptr)
        return;
    const auto position = head->getPosition();
    if (!position)
        return;

    // Values the host does not give, or gives unusable, keep their last valid value.
    auto& context = kernel->musicalContext;
    if (const auto bpm = position->getBpm(); bpm && std::isfinite(*bpm) && *bpm > 0.0)
        context.tempo = *bpm;
    if (const auto signature = position->getTimeSignature();
        signature && signature->numerator > 0 && signature->denominator > 0)
    {
        context.timeSignatureNumerator = (double)signature->numerator;
        context.timeSignatureDenominator = (int64_t)signature->denominator;
    }
    if (const auto quarters = position->getPpqPosition(); quarters && std::isfinite(*quarters))
        context.beatPosition = *quarters;

    auto& transport = kernel->transportState;
    transport.playing = position->getIsPlaying();
    if (const auto samples = position->getTimeInSamples())
        transport.samplePosition = (double)*samples;
    if (const auto loop = position->getLoopPoints(); loop && std::isfinite(loop->ppqStart) && std::isfinite(loop->ppqEnd))
    {
        transport.loopStart = loop->ppqStart;
        transport.loopEnd = loop->ppqEnd;
    }
}

void PluginProcessor::handleMidiMessages(std::vector<juce::MidiMessage> messages)
{
    for (auto& message : messages)
    {
        const double stamp = message.getTimeStamp();
        const double time = juce::Time::getMillisecondCounterHiRes() * 10.0 - midiTimeBase + stamp;
        kernel->handleMIDIEvent(const_cast<unsigned char*>(message.getRawData()), (long long)time, (long long)stamp);
    }
}

void PluginProcessor::midiPanic()
{
    kernel->midiPanic();
}

void PluginProcessor::checkOutMidiEvents(juce::MidiBuffer&) {}

void PluginProcessor::parameterChanged(const juce::String& id, float value)
{
    // Hosts automate on the audio thread: the ids are compared in place, since copying one into
    // a std::string would allocate for the longer ones.
    for (auto* parameter : kernel->getParameters()->getDSPParameters())
        if (id == parameter->getName().c_str())
            kernel->setParameter((unsigned long)parameter->getId(), value);
    presetManager->parameterHasChanged();
}

void PluginProcessor::replaceTreeState(juce::ValueTree tree)
{
    const std::lock_guard<std::recursive_mutex> stateGuard(stateLock);
    // The values of the new tree reach the kernel through parameterChanged. Nothing may be
    // queued for the host meanwhile: the new tree's values are the ones that count.
    const HostUpdateQueue::ScopedPause pause(hostUpdates);
    kernel->requestClear();
    parameterTree.replaceState(tree);
}

void PluginProcessor::saveFavoritePresets(juce::String text)
{
    settings.saveFavoritePresets(text);
}

void PluginProcessor::retrieveFavoritePresets()
{
    const auto text = settings.retrieveFavoritePresets();
    if (text.isNotEmpty())
        presetManager->retrieveFavoritePresets(text);
}

ParameterList* PluginProcessor::getParameters()
{
    return kernel->getParameters();
}

juce::ValueTree PluginProcessor::getCurrentTreeState()
{
    return parameterTree.copyState();
}

void PluginProcessor::getStateInformation(juce::MemoryBlock& destination)
{
    const std::lock_guard<std::recursive_mutex> stateGuard(stateLock);
    // The current preset's name, or the unlisted one it keeps (a restored or deleted preset's).
    const auto currentName = presetManager->getCurrentPresetName();
    const juce::String name = currentName.isNotEmpty() ? currentName : "Default";
    auto tree = parameterTree.copyState();
    presetManager->getExtraStateInformation(&tree);
    HostStateCodec::write(tree, name, presetManager->presetModified.load(), destination);
}

void PluginProcessor::setStateInformation(const void* data, int size)
{
    const std::lock_guard<std::recursive_mutex> stateGuard(stateLock);
    // Unreadable or foreign data leaves the current state as it is. What is restored has exactly
    // this plug-in's parameters with legal values (missing or unreadable ones take defaults).
    const auto xml = HostStateCodec::read(data, size, parameterTree.state.getType());
    if (xml == nullptr)
        return;

    replaceTreeState(HostStateCodec::restoredTree(*xml, parameterTree));
    presetManager->setExtraStateInformation(xml.get());
    presetManager->restorePresetName(xml->getStringAttribute(HostStateCodec::presetNameAttribute),
                                     xml->getBoolAttribute(HostStateCodec::modifiedAttribute, false));
}

void PluginProcessor::timerCallback()
{
    const std::lock_guard<std::recursive_mutex> stateGuard(stateLock);
    updateParameters();
    presetManager->sortPresets();
    tailNotifier.update(kernel->getTailSeconds());
}

void PluginProcessor::startBackgroundTask(std::function<void()> task)
{
    backgroundTasks.push_back(std::async(std::launch::async, std::move(task)));
}

void PluginProcessor::recordPendingEdits()
{
    // copyState() flushes every parameter changed since the last flush into the tree, with the
    // undo manager; the copy itself is not needed.
    parameterTree.copyState();
}

void PluginProcessor::undo()
{
    const std::lock_guard<std::recursive_mutex> stateGuard(stateLock);
    // Otherwise a pending host edit would be flushed after the undo and be lost to the history.
    recordPendingEdits();
    if (undoManager.canUndo())
        undoManager.undo();
}

void PluginProcessor::redo()
{
    const std::lock_guard<std::recursive_mutex> stateGuard(stateLock);
    recordPendingEdits();
    if (undoManager.canRedo())
        undoManager.redo();
}

void PluginProcessor::randomize()
{
    const std::lock_guard<std::recursive_mutex> stateGuard(stateLock);
    // Earlier edits stay in the step before; the new values form one transaction of their own,
    // recorded at once and closed, so that nothing later joins it.
    recordPendingEdits();
    undoManager.beginNewTransaction();
    for (const auto& [parameter, value] : kernel->randomize())
    {
        auto* hostParameter = parameterTree.getParameter(juce::String(parameter->getName()));
        if (hostParameter == nullptr)
            continue;
        // As AudioParameterFloat's assignment does it, for every kind of parameter, with the
        // value first made one the host parameter can hold.
        const float legal = HostStateCodec::legalValue(*hostParameter, value);
        if (legal != hostParameter->convertFrom0to1(hostParameter->getValue()))
            hostParameter->setValueNotifyingHost(hostParameter->convertTo0to1(legal));
    }
    recordPendingEdits();
    undoManager.beginNewTransaction();
}

juce::RangedAudioParameter* PluginProcessor::hostParameterFor(int id)
{
    const auto* element = kernel->getParameters()->getElement(id);
    return element != nullptr ? parameterTree.getParameter(juce::String(element->getName())) : nullptr;
}

const ParameterBase* PluginProcessor::checkedElement(int id) const
{
    const auto* list = kernel->getParameters();
    if (id < 0 || (std::size_t)id >= list->size())
        throw std::out_of_range("no parameter id " + std::to_string(id));
    return list->getElement(id);
}

float PluginProcessor::getParameterValue(int id)
{
    const auto* element = checkedElement(id);
    // The parameter's own value: the tree's copy lags behind host changes until it is flushed.
    return element != nullptr ? currentValue(juce::String(element->getName())) : 0.0f;
}

bool PluginProcessor::idMatchesParameter(juce::String name, int id)
{
    const auto* element = checkedElement(id);
    return element != nullptr && element->getName() == name.toStdString();
}

void PluginProcessor::setParameterValue(int id, float value, int guardId)
{
    // A value that is not a number has nothing to send.
    if (std::isfinite(value))
        hostUpdates.request(id, value, guardId);
}

void PluginProcessor::forceParameterRefresh(int id)
{
    setParameterValue(id, getParameterValue(id), -1);
}

void PluginProcessor::updateParameters()
{
    for (const auto& [id, value] : hostUpdates.takeAll())
    {
        // Display-only elements have no host parameter and nothing to send.
        auto* parameter = hostParameterFor(id);
        if (parameter == nullptr)
            continue;
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost(parameter->convertTo0to1(HostStateCodec::legalValue(*parameter, value)));
        parameter->endChangeGesture();
    }
}

int32_t PluginProcessor::queryIAudioProcessor(const Steinberg::TUID interfaceId, void** object)
{
    return commands->query(interfaceId, object);
}

void PluginProcessor::setIComponentHandler(Steinberg::FUnknown* handler)
{
    tailNotifier.setComponentHandler(handler);
}
