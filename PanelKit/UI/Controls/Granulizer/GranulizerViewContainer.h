// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/Granulizer/GrainsComponent.h"
#include "PanelKit/UI/Controls/Granulizer/GranulizerViewBackground.h"
#include "PanelKit/UI/Controls/UIContainer.h"

#include <memory>

// Joins the floor grid and the grains in one container and forwards grain data to the grains
// component. It binds nothing to the parameter tree.
class ParameterUI;

// The granular engine's picture: the floor grid with the animated grains above it.
class GranulizerViewContainer : public UIContainer
{
public:
    GranulizerViewContainer(ParameterUI* element, std::string newTitle);
    ~GranulizerViewContainer() override = default;

    // Replaces the base class's painting with nothing; JUCE still paints the two children.
    void paint(juce::Graphics&) override {}
    void resized() override;
    void attach(juce::AudioProcessorValueTreeState&) override {}

    void setGrains(int count, float** grains) { grainsComponent->setGrains(count, grains); }
    GrainsComponent& getGrainsComponent() { return *grainsComponent; }

private:
    // Owned here, because addAndMakeVisible() takes no ownership of a child.
    std::unique_ptr<GranulizerViewBackground> background;
    std::unique_ptr<GrainsComponent> grainsComponent;
};
