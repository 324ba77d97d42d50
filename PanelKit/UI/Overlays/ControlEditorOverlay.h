// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Overlays/ControlEditorParameter.h"
#include "PanelKit/UI/Overlays/Overlay.h"

#include <memory>
#include <vector>

// The right-click value editor: a panel with one row per parameter of the clicked control (one
// or two, side by side), closed by a confirmed edit or a press outside the panel.
class ControlEditorOverlay : public Overlay, public ControlEditorParameterDelegate
{
public:
    static constexpr size_t maximumRows = 2;

    explicit ControlEditorOverlay(juce::UndoManager* undoManager = nullptr);
    ~ControlEditorOverlay() override = default;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void onConfirm() override;

    // Shows the first two parameters of the list; further ones have no row.
    void setControls(std::vector<EditableParameter> parameters);

    ControlEditorParameter& getRow(size_t index) { return *rows[index]; }

private:
    size_t shownRowCount() const;

    std::vector<std::unique_ptr<ControlEditorParameter>> rows;
    std::vector<EditableParameter> controls;
};
