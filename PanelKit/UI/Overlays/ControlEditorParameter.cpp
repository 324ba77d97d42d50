// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Overlays/ControlEditorParameter.h"

#include "PanelKit/LookAndFeel/Torval.h"
#include "PanelKit/Processors/HostStateCodec.h"
#include "SignalKit/Common/Parameters/Parameter.h"

#include <cmath>

// Edits one host parameter as text. setControl() converts the current value to the units shown and
// remembers the resulting text; onConfirm() compares the field with that text and, if it differs,
// parses and converts it back. Typed and default values both end in writePlainValue(), which
// clamps them and notifies the host, and finish() then tells the delegate that the row is done.
// Until setControl() has supplied a host parameter, both buttons do nothing.
ControlEditorParameter::ControlEditorParameter(juce::UndoManager* undo) : undoManager(undo)
{
    nameLabel.setColour(juce::Label::textColourId, juce::Colours::white);
    nameLabel.setJustificationType(juce::Justification::centred);
    unitLabel.setColour(juce::Label::textColourId, juce::Colours::white);
    unitLabel.setJustificationType(juce::Justification::centredLeft);

    const auto field = Torval::background.brighter(0.04f);
    valueEditor.setLookAndFeel(&buttonLookAndFeel);
    okButton.setLookAndFeel(&buttonLookAndFeel);
    defaultButton.setLookAndFeel(&buttonLookAndFeel);
    valueEditor.setSelectAllWhenFocused(true);
    valueEditor.setColour(juce::TextEditor::backgroundColourId, field);
    valueEditor.setColour(juce::TextEditor::outlineColourId, juce::Colours::white);
    valueEditor.setColour(juce::TextEditor::focusedOutlineColourId, Torval::blue);
    okButton.setColour(juce::TextButton::buttonColourId, field);
    okButton.setColour(juce::TextButton::textColourOnId, Torval::blue);
    okButton.setColour(juce::TextButton::buttonOnColourId, Torval::background);
    defaultButton.setColour(juce::TextButton::buttonColourId, field);
    defaultButton.setColour(juce::TextButton::textColourOnId, juce::Colours::grey);
    defaultButton.setColour(juce::TextButton::buttonOnColourId, Torval::background);

    addAndMakeVisible(nameLabel);
    addAndMakeVisible(valueEditor);
    addAndMakeVisible(okButton);
    addAndMakeVisible(defaultButton);
    addAndMakeVisible(unitLabel);

    okButton.onClick = [this] { onConfirm(); };
    valueEditor.onReturnKey = [this] { onConfirm(); };
    defaultButton.onClick = [this] { onSetToDefault(); };
}

ControlEditorParameter::~ControlEditorParameter()
{
    valueEditor.setLookAndFeel(nullptr);
    okButton.setLookAndFeel(nullptr);
    defaultButton.setLookAndFeel(nullptr);
}

std::string ControlEditorParameter::getUnitString(const Parameter* shown)
{
    if (shown == nullptr)
        return {};
    switch (shown->getUnit())
    {
    case ParameterUnit::Percent: return "%";
    case ParameterUnit::Seconds: return "s";
    case ParameterUnit::Milliseconds: return "ms";
    case ParameterUnit::Degrees:
    // These are UTF-8 bytes, so setControl() has to build the label text with fromUTF8().
    case ParameterUnit::Angle: return "\xc2\xb0";
    case ParameterUnit::Rate: return shown->hasFlag(ParameterFlagRateInHertz) ? "Hz" : "ms";
    case ParameterUnit::Hertz: return "Hz";
    case ParameterUnit::Semitones: return "st";
    case ParameterUnit::Decibels: return "dB";
    case ParameterUnit::Generic:
    case ParameterUnit::Integer:
    case ParameterUnit::Boolean: break;
    }
    return {};
}

// Both conversions, to the display and back from it, ask this one question, so they agree on
// whether a number is a rate or a period.
bool ControlEditorParameter::showsRateAsPeriod() const
{
    return parameter != nullptr && parameter->getUnit() == ParameterUnit::Rate
           && !parameter->hasFlag(ParameterFlagRateInHertz);
}

std::optional<float> ControlEditorParameter::displayedValue() const
{
    if (hostParameter == nullptr)
        return std::nullopt;
    // The host keeps values normalised to 0..1; everything below works on the plain value in the
    // parameter's own range.
    float v = hostParameter->convertFrom0to1(hostParameter->getValue());
    if (showsRateAsPeriod())
    {
        // A rate of 0 Hz has no period to show.
        if (v == 0.0f)
            return std::nullopt;
        // Hertz to milliseconds: 4 Hz is shown as 250.
        v = 1000.0f / v;
    }
    if (control.hasCustomRange)
    {
        // The callback converts one value in place. Without it the value is taken as a 0..1
        // position in the custom range: 0.75 between -12 and 12 shows 6.
        if (control.toDisplay != nullptr)
            control.toDisplay(control.minimum, control.maximum, &v, 1);
        else
            v = control.minimum + (control.maximum - control.minimum) * v;
    }
    // An infinity or NaN from the conversion leaves the field empty instead of showing as text.
    if (!std::isfinite(v))
        return std::nullopt;
    return v;
}

void ControlEditorParameter::setControl(const EditableParameter& editable)
{
    hostParameter = editable.hostParameter;
    control = editable.control;
    parameter = control.parameter;

    const auto value = displayedValue();
    shownText = value ? juce::String(*value) : juce::String();
    valueEditor.setText(shownText, true);
    nameLabel.setText(control.name, juce::dontSendNotification);
    // The control's own unit text counts only together with a custom range; otherwise the label
    // follows the parameter's unit.
    const bool customUnit = control.hasCustomRange && control.unitText.isNotEmpty();
    unitLabel.setText(customUnit ? control.unitText : juce::String::fromUTF8(getUnitString(parameter).c_str()),
                      juce::dontSendNotification);
    valueEditor.toFront(true);
}

// Gives the typed text as a value in the host parameter's plain units, or nothing if it has no
// usable number. It reads hostParameter without a check, so callers must rule out null first.
std::optional<float> ControlEditorParameter::typedPlainValue() const
{
    const auto number = HostStateCodec::parseNumber(valueEditor.getText());
    if (!number)
        return std::nullopt;
    auto t = static_cast<float>(*number);
    if (showsRateAsPeriod())
    {
        // A period of 0 ms is the fastest rate there is: the range's maximum.
        if (t == 0.0f)
            return hostParameter->getNormalisableRange().end;
        t = 1000.0f / t;
    }
    if (control.hasCustomRange)
    {
        // With equal ends the linear formula below would divide by zero.
        if (control.maximum == control.minimum)
            return std::nullopt;
        // The linear case undoes the one in displayedValue(): 6 between -12 and 12 becomes 18 / 24
        // = 0.75.
        if (control.toParameter != nullptr)
            control.toParameter(control.minimum, control.maximum, &t, 1);
        else
            t = (t - control.minimum) / (control.maximum - control.minimum);
    }
    if (!std::isfinite(t))
        return std::nullopt;
    return t;
}

void ControlEditorParameter::onConfirm()
{
    if (hostParameter == nullptr)
        return;
    // Compares text, not numbers: the shown text may be a rounded form of the value, and parsing
    // it again could shift the parameter slightly.
    if (valueEditor.getText() == shownText)
    {
        finish();
        return;
    }
    const auto value = typedPlainValue();
    // A range without length leaves no value to choose, and normalising into it would divide by
    // zero. The row stays open here, whereas onSetToDefault() skips the write and still finishes.
    if (!value || hostParameter->getNormalisableRange().getRange().isEmpty())
        return;
    writePlainValue(*value);
    finish();
}

void ControlEditorParameter::onSetToDefault()
{
    if (hostParameter == nullptr)
        return;
    if (!hostParameter->getNormalisableRange().getRange().isEmpty())
    {
        // The control's default comes first when it has a custom range, then the parameter's, then
        // the host's. Only the host's is stored normalised and needs converting.
        const float defaultValue = control.hasCustomRange ? control.defaultValue
                                   : parameter != nullptr ? parameter->getDefaultValue()
                                                          : hostParameter->convertFrom0to1(hostParameter->getDefaultValue());
        writePlainValue(defaultValue);
    }
    finish();
}

void ControlEditorParameter::writePlainValue(float value)
{
    const auto& range = hostParameter->getNormalisableRange();
    const float clamped = juce::jlimit(range.start, range.end, value);
    // Compares after clamping, before any transaction or gesture begins. In a range of 0 to 10,
    // typing 15 while the value is already 10 therefore sends the host nothing.
    if (clamped == hostParameter->convertFrom0to1(hostParameter->getValue()))
        return;
    if (undoManager != nullptr)
        undoManager->beginNewTransaction();
    // Hosts group the changes between these two calls into one user edit, so the begin and end
    // must stay paired around the write.
    hostParameter->beginChangeGesture();
    hostParameter->setValueNotifyingHost(hostParameter->convertTo0to1(clamped));
    hostParameter->endChangeGesture();
}

void ControlEditorParameter::finish()
{
    if (delegate != nullptr)
        delegate->onConfirm();
}

void ControlEditorParameter::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // Three bands of equal height, with 4 pixels of space around the fields. At 240 by 90 the
    // value field spans x 4 to 120, the unit 124 to 160 and OK 164 to 236, all from y 34 to 56.
    const int r = h / 3;
    nameLabel.setBounds(0, 0, w, r);
    valueEditor.setBounds(4, r + 4, w / 2 - 4, r - 8);
    unitLabel.setBounds(w / 2 + 4, r + 4, w / 6 - 4, r - 8);
    okButton.setBounds(4 * w / 6 + 4, r + 4, w / 3 - 8, r - 8);
    defaultButton.setBounds(4, 2 * h / 3 + 4, w - 8, r - 8);

    const auto font = Torval::getFontLight();
    nameLabel.setFont(font.withHeight(0.25f * static_cast<float>(h)));
    unitLabel.setFont(font.withHeight(0.2f * static_cast<float>(h)));
    valueEditor.setFont(font.withHeight(0.2f * static_cast<float>(h)));
    // setFont() affects text inserted later, so the value already in the field needs this call to
    // change size.
    valueEditor.applyFontToAllText(valueEditor.getFont());
}
