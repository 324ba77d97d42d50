// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Overlays/ControlEditorOverlay.h"

#include "PanelKit/LookAndFeel/Torval.h"

#include <algorithm>

// Creates a fixed set of hidden rows once and reuses them for every control that is edited.
// setControls() fills and shows as many rows as there are parameters, up to the maximum, then lays
// them out side by side. Each row reports a finished edit to onConfirm(), which hides the whole
// overlay.
ControlEditorOverlay::ControlEditorOverlay(juce::UndoManager* undoManager)
{
    for (size_t i = 0; i < maximumRows; ++i)
    {
        rows.push_back(std::make_unique<ControlEditorParameter>(undoManager));
        addChildComponent(*rows.back());
        rows.back()->setDelegate(this);
    }
}

size_t ControlEditorOverlay::shownRowCount() const
{
    return std::min(controls.size(), maximumRows);
}

void ControlEditorOverlay::setControls(std::vector<EditableParameter> parameters)
{
    controls = std::move(parameters);
    const size_t shown = shownRowCount();
    // Goes backwards so that the first row is filled last, as each setControl() asks for keyboard
    // focus for its own value field.
    for (size_t i = shown; i-- > 0;)
    {
        rows[i]->setControl(controls[i]);
        rows[i]->setVisible(true);
    }
    for (size_t i = shown; i < maximumRows; ++i)
        rows[i]->setVisible(false);
    // The layout depends on the row count, which can change while the component's size does not.
    resized();
}

void ControlEditorOverlay::onConfirm()
{
    setVisible(false);
}

void ControlEditorOverlay::paint(juce::Graphics& g)
{
    fillPanel(g, Torval::blue.darker(2.0f));
}

void ControlEditorOverlay::resized()
{
    Overlay::resized();
    const int n = static_cast<int>(shownRowCount());
    const int w = getWidth();
    const int h = getHeight();
    // The side margins shrink as rows are added: at width 1000, one row gets 400 on each side and
    // a panel of 200, two rows get 200 and a panel of 600. Zero rows are handled apart to avoid
    // dividing by zero.
    const int mx = n == 0 ? 0 : static_cast<int>(static_cast<float>(w) * (0.4f / static_cast<float>(n)));
    const int my = static_cast<int>(static_cast<float>(h) * 0.35f);
    panel = {mx, my, std::max(0, w - 2 * mx), std::max(0, h - 2 * my)};
    for (int i = 0; i < n; ++i)
        rows[static_cast<size_t>(i)]->setBounds(panel.getX() + panel.getWidth() * i / n, panel.getY(),
                                                panel.getWidth() / n, panel.getHeight());
}
