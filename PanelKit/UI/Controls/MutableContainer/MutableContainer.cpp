// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/MutableContainer/MutableContainer.h"

#include "PanelKit/UI/Controls/ParameterAccess.h"
#include "SignalKit/Common/Parameters/Parameter.h"

namespace
{
// The stock's three sliders and three knobs show parameters 0, 1 and 2.
constexpr int stockSize = 3;
} // namespace

// The base is initialised before the members, so it reads newParameters while it is still filled;
// the next initialiser empties it. From there on only the member parameters may be used, and
// pending can take its size from it because parameters is declared earlier in the class.
MutableContainer::MutableContainer(std::vector<Parameter*> newParameters, std::string newTitle)
    : UIContainer(newParameters.empty() ? nullptr : newParameters[0], std::move(newTitle)),
      parameters(std::move(newParameters)), pending(parameters.size())
{
    // With fewer than three parameters the remaining controls are built on null, so the stock has
    // its full size whatever the list holds.
    auto stockParameter = [this](int k) { return k < (int)parameters.size() ? parameters[(size_t)k] : nullptr; };
    const char* const titles[] = {"1", "2", "3"};
    for (int k = 0; k < stockSize; ++k)
        sliders.push_back(std::make_unique<SliderContainer>(stockParameter(k), titles[k], false,
                                                            std::vector<std::string>{}));
    for (int k = 0; k < stockSize; ++k)
        knobs.push_back(std::make_unique<KnobContainer>(stockParameter(k), titles[k], false,
                                                        std::vector<std::string>{}));
    radio = std::make_unique<RadioContainer>(stockParameter(1), "", std::vector<std::string>{"Chrom", "Major", "Minor"});
    onOff = std::make_unique<OnOffContainer>(stockParameter(1), "", std::vector<std::string>{"ON", "OFF"});
    // controls points at the whole stock without owning it, for the steps that treat all eight
    // alike; the unique_ptr members keep the objects alive.
    for (auto& s : sliders)
        controls.push_back(s.get());
    for (auto& k : knobs)
        controls.push_back(k.get());
    controls.push_back(radio.get());
    controls.push_back(onOff.get());

    radio->isNormalisedValue = true;
    setDisplayTitle(false);
    for (auto* control : controls)
    {
        addAndMakeVisible(*control);
        // addAndMakeVisible has just shown the control, so hiding must come after it. The stock
        // stays hidden until setMutation picks from it.
        control->setVisible(false);
        control->setMainColor(mainColor);
    }
    // A null parameter still takes a place, as an empty id, so that ids, parameters and pending
    // share one index.
    for (auto* p : parameters)
        ids.push_back(p != nullptr ? juce::String(p->getName()) : juce::String());
    updateFlag = true;
}

// tree is set only by attach, so a container that was never attached has no listeners to remove.
// The tree must still exist at this point.
MutableContainer::~MutableContainer()
{
    if (tree != nullptr)
        for (size_t i = 0; i < parameters.size(); ++i)
            if (parameters[i] != nullptr)
                tree->removeParameterListener(ids[i], this);
}

// Looks the name up again on each call and keeps no pointer into the map. Null means that there is
// no map or that it lacks the current name, which is possible before the first successful
// setMutation.
const std::vector<MutableConfiguration::Control*>* MutableContainer::currentConfiguration() const
{
    if (configurations == nullptr)
        return nullptr;
    const auto found = configurations->find(mutationName);
    return found != configurations->end() ? &found->second : nullptr;
}

// Controls the stock cannot show (a fourth slider, a knob past the third parameter, an unknown
// type, a control without settings) make no entry; the entries after them move up.
void MutableContainer::updateControls()
{
    // Cleared before the lookup, so that a missing configuration leaves no entries of the previous
    // one behind.
    entries.clear();
    const auto* configuration = currentConfiguration();
    if (configuration == nullptr)
        return;
    // Sliders are dealt out in order of appearance, knobs by their position in the configuration:
    // slider, knob, slider uses slider 0, knob 1 and slider 1.
    size_t nextSlider = 0;
    for (size_t i = 0; i < configuration->size(); ++i)
    {
        const auto* control = (*configuration)[i];
        if (control == nullptr || control->settings == nullptr)
            continue;
        switch (control->type)
        {
        case MutableConfiguration::slider:
            if (nextSlider < sliders.size())
                entries.push_back({sliders[nextSlider++].get(), control->weight});
            break;
        case MutableConfiguration::knob:
            if (i < knobs.size())
                entries.push_back({knobs[i].get(), control->weight});
            break;
        case MutableConfiguration::onOff: entries.push_back({onOff.get(), control->weight}); break;
        case MutableConfiguration::radio: entries.push_back({radio.get(), control->weight}); break;
        default: break;
        }
    }
}

// Finds the control by address among the sliders and knobs, and returns null for the radio group
// and the switch. Callers use that null to leave out the double-click value and the value text,
// which those two do not have.
SliderContainer* MutableContainer::asSlider(UIContainer* control) const
{
    for (auto& s : sliders)
        if (s.get() == control)
            return s.get();
    for (auto& k : knobs)
        if (k.get() == control)
            return k.get();
    return nullptr;
}

void MutableContainer::setMutation(std::string name)
{
    // Tested before anything changes, so an unknown name keeps the present controls on screen. It
    // also guarantees that currentConfiguration() is not null further down.
    if (configurations == nullptr || configurations->count(name) == 0)
        return;
    mutationName = std::move(name);
    // Hiding the whole stock first spares a comparison of the old and new entries; a control used
    // by both is simply shown again.
    for (auto* control : controls)
        control->setVisible(false);
    updateControls();
    for (auto& entry : entries)
        entry.control->setVisible(true);
    const auto& configuration = *currentConfiguration();
    for (size_t i = 0; i < entries.size() && i < configuration.size(); ++i)
    {
        const auto* description = configuration[i];
        if (description == nullptr || description->settings == nullptr)
            continue;
        entries[i].control->setTitle(description->title);
        if (auto* slider = asSlider(entries[i].control))
            slider->getSlider().setDoubleClickReturnValue(true, description->settings->defaultValue);
        // hosts is empty until attach has run. A configuration chosen before that gets its value
        // texts from later parameter changes or from the next setMutation.
        if (i < hosts.size())
            updateValue((int)i, ParameterAccess::currentValue(hosts[i]));
    }
    // The layout is done in paint, so this repaint is also what gives the new entries their
    // bounds.
    repaint();
}

// The index names a parameter and an entry at once: parameter i supplies the text of entry i. A
// change of a parameter that has no entry in this configuration ends at the first check.
void MutableContainer::updateValue(int index, float value)
{
    const auto* configuration = currentConfiguration();
    if (index < 0 || index >= (int)entries.size() || configuration == nullptr || index >= (int)configuration->size())
        return;
    const auto* description = (*configuration)[(size_t)index];
    if (description == nullptr || description->settings == nullptr)
        return;
    const auto& settings = *description->settings;
    float shown = value;
    // The mapping rewrites the one value in place. Without a mapping, 0..1 is spread linearly over
    // the range: 0.5 in -12..12 gives 0.5 × 24 - 12 = 0.
    if (settings.toDisplay != nullptr)
        settings.toDisplay(settings.minimum, settings.maximum, &shown, 1);
    else
        shown = value * (settings.maximum - settings.minimum) + settings.minimum;

    // greyTarget counts entries, not stock controls. The test reads the host parameter's current
    // value, not the value passed in, and only exactly 0 greys the target.
    const int target = settings.greyTarget;
    if (target >= 0 && target < (int)entries.size() && index < (int)hosts.size())
        entries[(size_t)target].control->setIsGrey(ParameterAccess::currentValue(hosts[(size_t)index]) == 0.0f);
    if (auto* slider = asSlider(entries[(size_t)index].control))
        slider->setValueText(juce::String(shown, 1) + settings.unit);
}

void MutableContainer::attach(juce::AudioProcessorValueTreeState& newTree)
{
    // A second call is ignored; it would register the listeners again and append a second set to
    // hosts.
    if (tree != nullptr)
        return;
    tree = &newTree;
    for (auto& s : sliders)
        s->attach(newTree);
    for (auto& k : knobs)
        k->attach(newTree);
    onOff->attach(newTree);
    radio->attach(newTree);
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        // Pushed for null parameters as well, so that hosts[i] belongs to parameters[i].
        hosts.push_back(ParameterAccess::hostParameter(newTree, parameters[i]));
        if (parameters[i] != nullptr)
            newTree.addParameterListener(ids[i], this);
    }
}

// Only reads vectors whose size is fixed after construction and writes one slot, so it needs no
// lock here. The null check keeps the empty id of a missing parameter from matching.
void MutableContainer::parameterChanged(const juce::String& id, float value)
{
    for (size_t i = 0; i < ids.size(); ++i)
        if (parameters[i] != nullptr && ids[i] == id)
        {
            pending[i].store(value);
            return;
        }
}

void MutableContainer::update()
{
    for (size_t i = 0; i < pending.size(); ++i)
        if (auto value = pending[i].take())
            updateValue((int)i, *value);
    // Only the current entries are ticked; a stock control outside the configuration waits until a
    // mutation brings it in.
    for (auto& entry : entries)
        entry.control->update();
}

void MutableContainer::setMainColor(juce::Colour colour)
{
    UIContainer::setMainColor(colour);
    // Hidden controls get the colour too, so a later mutation shows them in the right one.
    for (auto* control : controls)
        control->setMainColor(mainColor);
}

// Gives 0 without entries. Callers test for a sum above 0 before dividing by it.
float MutableContainer::weightSum() const
{
    float sum = 0.0f;
    for (const auto& entry : entries)
        sum += (float)entry.weight;
    return sum;
}

// Weights that sum to 0 or less give no layout: the controls keep their bounds.
void MutableContainer::paint(juce::Graphics&)
{
    const float sum = weightSum();
    if (entries.empty() || !(sum > 0.0f))
        return;
    const int height = getHeight();
    float running = 0.0f;
    for (auto& entry : entries)
    {
        // At height 200, weights 1, 1 and 2 give tops 0, 50 and 100 and heights 50, 50 and 100.
        // Top and height are cut to whole pixels separately, so three equal weights in 100 pixels
        // take 33 each and leave the last pixel row free.
        entry.control->setBounds(0, (int)((float)height * running / sum), getWidth(),
                                 (int)((float)(height * entry.weight) / sum));
        running += (float)entry.weight;
    }
}

int MutableContainer::entryAt(int y) const
{
    const float sum = weightSum();
    if (!(sum > 0.0f))
        return (int)entries.size();
    float running = 0.0f;
    int index = 0;
    for (const auto& entry : entries)
    {
        running += (float)entry.weight;
        // Compares with the entry's lower edge, using the same shares as paint. With edges at 50,
        // 100 and 200, y = 50 is not above the first edge and so belongs to entry 1, while y = 200
        // passes them all and gives 3.
        if ((float)getHeight() * running / sum > (float)y)
            break;
        ++index;
    }
    return index;
}

void MutableContainer::mouseDown(const juce::MouseEvent& event)
{
    if (!event.mods.isRightButtonDown() || delegate == nullptr)
        return;
    const auto* configuration = currentConfiguration();
    if (configuration == nullptr || !(weightSum() > 0.0f))
        return;
    // entryAt measures from the top of this container, so the position is converted first,
    // whichever component the event started on.
    const int index = entryAt(event.getEventRelativeTo(this).getPosition().y);
    // A configuration may list more controls than there are parameters; without the second test
    // the lookup below could read past the end of parameters.
    if (index >= (int)configuration->size() || index >= (int)parameters.size())
        return;
    const auto* description = (*configuration)[(size_t)index];
    if (description == nullptr || description->settings == nullptr)
        return;
    const auto& s = *description->settings;
    // toParameter goes before toDisplay, the reverse of their order in ControlSettings. Both have
    // the same type, so the compiler would not notice a swap.
    delegate->onRightClickOnControl({ControlParameter(juce::String(description->title), parameters[(size_t)index],
                                                      s.defaultValue, s.unit, s.minimum, s.maximum, s.toParameter,
                                                      s.toDisplay)});
}
