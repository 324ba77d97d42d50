// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/Icons/IconPath.h"

// A folder with a tab, as one closed outline.
class PresetPackPath : public IconPath
{
public:
    juce::Path path(float x, float y, float width, float height) override;
};
