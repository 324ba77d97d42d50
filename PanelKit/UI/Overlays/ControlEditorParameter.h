// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/LookAndFeel/PresetButtonLookAndFeel.h"
#include "PanelKit/UI/Overlays/ControlEditorParameterDelegate.h"
#include "PanelKit/UI/Overlays/EditableParameter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <string>

// One row of the value editor: the parameter's name, its value as editable text with its unit, an
// "OK" button and a "Set to default value" button. Rates without the Hz flag are edited as periods
// in milliseconds; controls with a range of their own are edited in that range.
class ControlEditorParameter : public juce::Component
{
public:
    // Each write opens a new transaction on `undoManager` (may be null).
    explicit ControlEditorParameter(juce::UndoManager* undoManager);
    ~ControlEditorParameter() override;

    void resized() override;

    void setDelegate(ControlEditorParameterDelegate* newDelegate) { delegate = newDelegate; }
    void setControl(const EditableParameter& editable);

    // Writes the typed value and closes. Untouched text writes nothing and closes; text that gives
    // no value the parameter can take writes nothing and leaves the panel open.
    void onConfirm();
    // Writes the default value (the text is not read) and closes.
    void onSetToDefault();

    static std::string getUnitString(const Parameter* parameter);

    juce::Label& getNameLabel() { return nameLabel; }
    juce::TextEditor& getValueEditor() { return valueEditor; }
    juce::Label& getUnitLabel() { return unitLabel; }
    juce::TextButton& getOkButton() { return okButton; }
    juce::TextButton& getDefaultButton() { return defaultButton; }

private:
    bool showsRateAsPeriod() const;
    std::optional<float> displayedValue() const;
    std::optional<float> typedPlainValue() const;
    // Clamps into the host parameter's range and writes it as one undo step inside a gesture.
    void writePlainValue(float value);
    void finish();

    juce::UndoManager* undoManager;
    ControlEditorParameterDelegate* delegate = nullptr;
    juce::RangedAudioParameter* hostParameter = nullptr;
    Parameter* parameter = nullptr;
    ControlParameter control;
    // The text setControl showed, so an untouched "OK" changes nothing.
    juce::String shownText;

    // Declared before the parts it draws, so it outlives them.
    PresetButtonLookAndFeel buttonLookAndFeel;
    juce::Label nameLabel;
    juce::TextEditor valueEditor;
    juce::Label unitLabel;
    juce::TextButton okButton{"OK"};
    juce::TextButton defaultButton{"Set to default value"};
};
