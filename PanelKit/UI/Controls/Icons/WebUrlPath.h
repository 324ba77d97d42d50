// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/Icons/IconPath.h"

// A box open at its upper right corner with an arrow leaving it towards that corner.
class WebUrlPath : public IconPath
{
public:
    juce::Path path(float x, float y, float width, float height) override;
};
