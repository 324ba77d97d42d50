// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/Icons/IconPath.h"

// An arrow leaving to the left from the top of a half circle on the right; redo draws it mirrored.
// It scales with the height only, so in a wide box it stays centred and keeps its proportions.
class UndoPath : public IconPath
{
public:
    juce::Path path(float x, float y, float width, float height) override;
};
