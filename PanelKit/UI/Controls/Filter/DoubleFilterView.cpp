// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/Filter/DoubleFilterView.h"

#include "PanelKit/LookAndFeel/CommonLookAndFeel.h"
#include "PanelKit/UI/Controls/Filter/FilterResponseDrawing.h"
#include "PanelKit/UI/Controls/Filter/FilterScale.h"
#include "PanelKit/UI/Controls/ParameterAccess.h"
#include "SignalKit/Common/ProcessBlock/Filters/BiquadCoefficients.h"

namespace
{
// The order matters twice: it repeats the order of Slot within each filter, and onOff comes last
// so that the first three can also index the value arrays.
enum Member
{
    frequency,
    resonance,
    gain,
    onOff
};

DoubleFilterView::Slot slotOf(int filter, Member member)
{
    // Four slots per filter: the gain of filter 1 is 1 * 4 + 2 = 6, which is hpGain.
    return (DoubleFilterView::Slot)(filter * 4 + member);
}

// Index of a member in the six values of frequency, resonance and gain of both filters.
size_t valueIndex(int filter, Member member)
{
    // Three values per filter, so the resonance of filter 1 is at 4. onOff must not be passed: for
    // filter 0 it would give 3, the frequency of filter 1.
    return (size_t)(filter * 3 + member);
}

const char* const names[] = {"LP", "HP"};
} // namespace

// The list must follow the order of Slot, since slotOf() computes positions in it. A missing
// member stays null in its place and does not shift the others.
DoubleFilterView::DoubleFilterView(FilterParameterGroup lp, FilterParameterGroup hp)
    : parameters{lp.frequency, lp.resonance, lp.gain, lp.onOff, hp.frequency, hp.resonance, hp.gain, hp.onOff}
{
    for (size_t slot = 0; slot < slotCount; ++slot)
        settings[slot] = ParameterSettings(parameters[slot]);
    for (int filter = 0; filter < 2; ++filter)
    {
        if (auto* switchParameter = parameters[slotOf(filter, onOff)])
        {
            auto& button = switches[(size_t)filter];
            // The same name is given twice, so the switch reads "LP" or "HP" in either state.
            button = std::make_unique<OnOffContainer>(switchParameter, "",
                                                      std::vector<std::string>{names[filter], names[filter]});
            button->setUseMargins(false, false);
            button->setDisplayTitle(false);
            addAndMakeVisible(*button);
        }
        auto& label = labels[(size_t)filter];
        label = std::make_unique<juce::Label>();
        label->setJustificationType(filter == 0 ? juce::Justification::right : juce::Justification::left);
        // The readouts lie over the curve; without this they would swallow presses meant for a
        // handle beneath them.
        label->setInterceptsMouseClicks(false, false);
        addAndMakeVisible(*label);
    }
    // Comes last because it also colours the switches made above.
    setMainColor(mainColor);
}

DoubleFilterView::~DoubleFilterView() = default;

void DoubleFilterView::attach(juce::AudioProcessorValueTreeState& newTree)
{
    tree = &newTree;
    for (size_t slot = 0; slot < slotCount; ++slot)
        hosts[slot] = ParameterAccess::hostParameter(newTree, parameters[slot]);
    for (int filter = 0; filter < 2; ++filter)
    {
        if (switches[(size_t)filter] != nullptr)
            switches[(size_t)filter]->attach(newTree);
        // The on state is otherwise stored only when it changes, so the starting value is read
        // here. A filter without an on/off parameter stays off until setCurrentState() turns it
        // on.
        if (auto* host = hosts[slotOf(filter, onOff)])
            on[(size_t)filter].store(OnOffContainer::isOn(ParameterAccess::currentValue(host)));
        for (Member member : {frequency, resonance, gain})
            feedback[valueIndex(filter, member)] = ParameterAccess::feedbackOf(newTree, parameters[slotOf(filter, member)]);
    }
    needsRepaint.store(true);
}

void DoubleFilterView::parameterChanged(const juce::String& id, float value)
{
    // Only the on state is taken from the call; frequency, resonance and gain are read from the
    // host again when painting, so for them the flag is enough.
    for (int filter = 0; filter < 2; ++filter)
        if (parameters[slotOf(filter, onOff)] != nullptr
            && id == juce::StringRef(settings[slotOf(filter, onOff)].parameterId.c_str()))
            on[(size_t)filter].store(OnOffContainer::isOn(value), std::memory_order_relaxed);
    // The release pairs with the acquire in update(): whoever sees the flag also sees the on state
    // stored before it.
    needsRepaint.store(true, std::memory_order_release);
}

void DoubleFilterView::update()
{
    // Feedback is polled, as nothing here announces its changes. The last values are kept both to
    // spot a change and to draw the modulated curve from.
    for (size_t i = 0; i < feedback.size(); ++i)
    {
        if (!feedback[i].hasValues())
            continue;
        const float value = feedback[i].read();
        if (ParameterAccess::differs(value, lastFeedback[i]))
        {
            lastFeedback[i] = value;
            needsRepaint.store(true, std::memory_order_release);
        }
    }
    // Reading and clearing in one step means that a change arriving during the work below raises
    // the flag again and is drawn at the next update.
    if (needsRepaint.exchange(false, std::memory_order_acq_rel))
    {
        // An empty response path is what tells paint() to compute the curves, handles and readouts
        // anew; repaint() alone would draw the old ones.
        responsePath.clear();
        modulatedPath.clear();
        repaint();
    }
    for (auto& button : switches)
        if (button != nullptr)
            button->update();
}

void DoubleFilterView::setMainColor(juce::Colour colour)
{
    mainColor = colour;
    // Index 0 is LP with the lighter shade, index 1 HP with the darker; the handles use the same
    // pair as the switches.
    colours = {colour.brighter(0.2f), colour.darker(0.2f)};
    for (size_t filter = 0; filter < 2; ++filter)
        if (switches[filter] != nullptr)
            switches[filter]->setMainColor(colours[filter]);
}

void DoubleFilterView::setIsGrey(bool grey)
{
    isGrey = grey;
    for (auto& button : switches)
        if (button != nullptr)
            button->setIsGrey(grey);
    needsRepaint.store(true);
}

void DoubleFilterView::setCurrentState(int index, bool state)
{
    if (index < 0 || index > 1)
        return;
    // Changes only what is drawn, not the host or the switch; a later host change of the on/off
    // parameter replaces it.
    on[(size_t)index].store(state);
    needsRepaint.store(true);
}

void DoubleFilterView::setType(int index, BiquadFilterType type)
{
    if (index < 0 || index > 1)
        return;
    // The type shapes the curve and decides whether the handle follows gain or resonance. Unlike
    // the on state it is not atomic, so it must be set on the thread that paints.
    types[(size_t)index] = type;
    needsRepaint.store(true);
}

std::array<float, 6> DoubleFilterView::hostValues() const
{
    std::array<float, 6> values{};
    for (int filter = 0; filter < 2; ++filter)
        for (Member member : {frequency, resonance, gain})
            values[valueIndex(filter, member)] = ParameterAccess::currentValue(hosts[slotOf(filter, member)]);
    return values;
}

// A peak filter's handle sits at its gain, the others' at their resonance.
float DoubleFilterView::handleLevel(int filter, const std::array<float, 6>& values) const
{
    const bool byGain = types[(size_t)filter] == BiquadFilterType::peak;
    return values[valueIndex(filter, byGain ? gain : resonance)];
}

juce::Point<float> DoubleFilterView::handlePosition(int filter) const
{
    // Read from the host on each call, so hit tests use the current values even when the drawn
    // curve is still an older one.
    const auto values = hostValues();
    return {FilterScale::xOfFrequency(values[valueIndex(filter, frequency)], (float)getWidth()),
            FilterScale::yOfDb(handleLevel(filter, values), (float)getHeight())};
}

void DoubleFilterView::setDescriptionLabelText(int filter, float frequencyValue, float value)
{
    // Both readouts are recoloured although only one gets new text; white marks a filter that is
    // on in a view that is not grey.
    for (size_t i = 0; i < 2; ++i)
        labels[i]->setColour(juce::Label::textColourId,
                             isOn((int)i) && !isGrey ? juce::Colours::white : juce::Colours::grey);
    labels[(size_t)filter]->setText(juce::String::formatted("%.0f Hz\n%.1f dB", (double)frequencyValue, (double)value),
                                    juce::dontSendNotification);
}

// Besides building the curve this writes both readouts, so the last call made decides the numbers
// shown.
juce::Path DoubleFilterView::drawFilterPath(const std::array<float, 6>& values)
{
    const float width = (float)getWidth();
    const float height = (float)getHeight();
    std::array<BiquadCoefficients, 2> coefficients{BiquadCoefficients(44100.0f), BiquadCoefficients(44100.0f)};
    for (int filter = 0; filter < 2; ++filter)
    {
        // NaN is caught first because std::clamp would let it through: its comparisons with NaN
        // are all false.
        const auto held = [](float v, float low, float high) { return std::isnan(v) ? low : std::clamp(v, low, high); };
        const float f = held(values[valueIndex(filter, frequency)], FilterScale::lowestFrequency, FilterScale::topFrequency);
        const float q = held(values[valueIndex(filter, resonance)], -FilterScale::dbRange, FilterScale::dbRange);
        setDescriptionLabelText(filter, f, q);
        coefficients[(size_t)filter].calculateParams(f, q, values[valueIndex(filter, gain)], types[(size_t)filter]);
    }
    juce::Path path;
    // The outline starts at the bottom left, takes one point per pixel column and closes along the
    // bottom, so that it can be filled as an area.
    path.startNewSubPath(0.0f, height);
    for (int i = 0; i < getWidth(); ++i)
    {
        const float f = std::clamp(FilterScale::frequencyAtX((float)i, width), FilterScale::lowestFrequency,
                                   FilterScale::topFrequency);
        // 1 is the neutral factor: filters in series multiply, so 0.5 and 0.5 give 0.25, and with
        // both off the curve is flat. Columns above the rate start at 0 and stay there whatever
        // the filters do.
        double magnitude = f > FilterScale::rate ? 0.0 : 1.0;
        for (size_t filter = 0; filter < 2; ++filter)
            if (isOn((int)filter))
                magnitude *= coefficients[filter].magnitudeForFrequency(f / FilterScale::rate);
        path.lineTo((float)i, FilterScale::yOfDb(FilterScale::levelOf(magnitude), height));
    }
    path.lineTo(width, height);
    path.closeSubPath();
    return path;
}

void DoubleFilterView::paint(juce::Graphics& g)
{
    const float width = (float)getWidth();
    const float height = (float)getHeight();
    if (width <= 0.0f || height <= 0.0f)
        return;
    const float line = CommonLookAndFeel::getLineWidth();
    const bool modulated = !isGrey && feedback[valueIndex(0, frequency)].hasValues();
    const bool anyOn = isOn(0) || isOn(1);
    // The paths are kept between paints and rebuilt only after update(), resized() or a drag has
    // emptied this one.
    if (responsePath.isEmpty())
    {
        const auto values = hostValues();
        const float size = 6.0f * line;
        // -1 enlarges none. With both filters on the nearer handle grows, with one on that one
        // does; with none on the result is 1, which the isOn() test below skips.
        const int enlarged = !hovered ? -1 : (isOn(0) && isOn(1) ? (lowPassNearest ? 0 : 1) : (isOn(0) ? 0 : 1));
        for (int filter = 0; filter < 2; ++filter)
        {
            handlePaths[(size_t)filter].clear();
            if (!isOn(filter))
                continue;
            const float d = enlarged == filter ? size * 1.15f : size;
            // An ellipse is placed by its top left corner, hence half the size is taken off the
            // centre.
            const auto centre = handlePosition(filter);
            handlePaths[(size_t)filter].addEllipse(centre.x - d / 2.0f, centre.y - d / 2.0f, d, d);
        }
        responsePath = drawFilterPath(values);
        // The labels then read the modulated values.
        if (modulated)
        {
            // Works on a copy: the frequency feedback is a note and is converted for drawing,
            // while update() must go on comparing with the raw value.
            auto shown = lastFeedback;
            for (int filter = 0; filter < 2; ++filter)
                shown[valueIndex(filter, frequency)] = FilterScale::frequencyOfNote(shown[valueIndex(filter, frequency)]);
            modulatedPath = drawFilterPath(shown);
        }
    }
    paintResponseAreas(g, responsePath, modulated ? &modulatedPath : nullptr, mainColor, isGrey || !anyOn, height);
    const auto white = juce::Colours::white.withAlpha(isGrey ? 0.4f : 1.0f);
    g.setColour(white);
    g.strokePath(responsePath, juce::PathStrokeType(line));
    // A filter that is off has an empty handle path, so nothing is drawn for it here or below.
    for (size_t filter = 0; filter < 2; ++filter)
    {
        g.setColour(colours[filter]);
        g.fillPath(handlePaths[filter]);
    }
    g.setColour(white);
    for (auto& handle : handlePaths)
        g.strokePath(handle, juce::PathStrokeType(line));
    g.drawRect(getLocalBounds().toFloat(), CommonLookAndFeel::getRectLineWidth());
}

void DoubleFilterView::resized()
{
    // The cached curve is in pixels of the old size.
    responsePath.clear();
    const float fontHeight = CommonLookAndFeel::getValueFont().getHeight();
    const float m = 2.0f * CommonLookAndFeel::getHorizontalMargin();
    const float v = CommonLookAndFeel::getVerticalMargin();
    const float b = 2.5f * fontHeight;
    const float width = (float)getWidth();
    const auto place = [](juce::Component& item, float x, float y, float w, float h) {
        item.setBounds((int)x, (int)y, (int)w, (int)h);
    };
    // HP on the left, LP on the right.
    for (int filter = 0; filter < 2; ++filter)
    {
        const bool left = filter == 1;
        auto& label = *labels[(size_t)filter];
        if (auto* button = switches[(size_t)filter].get())
        {
            place(*button, left ? m : width - b - m, v, b, fontHeight);
            // The readout is twice as wide as the switch but ends at the same edge: with width
            // 300, b 25 and m 8, the LP switch starts at 267 and its label at 242, and both end at
            // 292.
            place(label, left ? m : width - 2.0f * b - m, v + fontHeight, 2.0f * b, 2.0f * fontHeight);
        }
        else
            place(label, left ? m : width - b - m, v, b, fontHeight);
        label.setFont(CommonLookAndFeel::getValueFont().withHeight(fontHeight * 0.8f));
    }
}

bool DoubleFilterView::lowPassIsNearer(juce::Point<float> at) const
{
    // Squared distances are enough to compare. Whether a filter is on is not considered, so
    // mouseDown() asks only when both are.
    const float toLowPass = at.getDistanceSquaredFrom(handlePosition(0));
    const float toHighPass = at.getDistanceSquaredFrom(handlePosition(1));
    return toHighPass > toLowPass;
}

void DoubleFilterView::mouseEnter(const juce::MouseEvent& event)
{
    hovered = true;
    lastMouse = event.getEventRelativeTo(this).position;
    needsRepaint.store(true);
}

void DoubleFilterView::mouseExit(const juce::MouseEvent&)
{
    hovered = false;
    needsRepaint.store(true);
}

void DoubleFilterView::mouseMove(const juce::MouseEvent& event)
{
    lastMouse = event.getEventRelativeTo(this).position;
    const bool nearer = lowPassIsNearer(lastMouse);
    // Moves that leave the same handle nearest change nothing on screen, so they cause no repaint.
    if (nearer != lowPassNearest)
    {
        lowPassNearest = nearer;
        needsRepaint.store(true);
    }
}

void DoubleFilterView::mouseDown(const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown() || event.eventComponent != this || tree == nullptr || getWidth() <= 0
        || getHeight() <= 0 || !(isOn(0) || isOn(1)))
        return;
    // With one filter on, its handle is taken however far away the press is. The choice then holds
    // for the whole drag, even when the pointer passes the other handle.
    draggingLowPass = isOn(0) && isOn(1) ? lowPassIsNearer(event.position) : isOn(0);
    dragging = true;
    // Opened once per press and before the first write, so the whole drag is undone as one step.
    // The call below already moves the handle to the pointer.
    ParameterAccess::beginUndoStep(*tree);
    processEvent(event);
}

void DoubleFilterView::mouseDrag(const juce::MouseEvent& event)
{
    if (!event.mods.isRightButtonDown())
        processEvent(event);
}

void DoubleFilterView::mouseUp(const juce::MouseEvent&)
{
    dragging = false;
}

void DoubleFilterView::processEvent(const juce::MouseEvent& event)
{
    // Drags also arrive after a press that mouseDown() turned down; the flag keeps those from
    // writing. The size test guards the divisions.
    if (!dragging || getWidth() <= 0 || getHeight() <= 0)
        return;
    const auto at = event.getEventRelativeTo(this).position;
    // A drag may leave the view, so both shares are held to 0 to 1: 20 pixels past the left edge
    // still gives 0. The vertical one is flipped, since pixels count downwards: a quarter of the
    // way down gives 0.75.
    const float x = std::clamp(at.x / (float)getWidth(), 0.0f, 1.0f);
    const float y = std::clamp(1.0f - at.y / (float)getHeight(), 0.0f, 1.0f);
    const int filter = draggingLowPass ? 0 : 1;
    const auto& frequencySettings = settings[slotOf(filter, frequency)];
    // The share is spread over this parameter's own limits, so a drag cannot ask for a frequency
    // outside them.
    ParameterAccess::write(hosts[slotOf(filter, frequency)],
                           FilterScale::frequencyAt(x, frequencySettings.minimum, frequencySettings.maximum));
    const bool byGain = hosts[slotOf(filter, gain)] != nullptr && types[(size_t)filter] == BiquadFilterType::peak;
    ParameterAccess::write(hosts[slotOf(filter, byGain ? gain : resonance)],
                           settings[slotOf(filter, resonance)].toValue(y));
    // Emptied here so that the handle follows the pointer at the next paint, without waiting for
    // update().
    responsePath.clear();
    repaint();
}
