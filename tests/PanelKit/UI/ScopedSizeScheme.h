// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/LookAndFeel/CommonLookAndFeel.h"

// The size scheme of an editor first opened `height` pixels high with a page selector and shown at
// that height (this effect's editor opens at 330), back to its load values afterwards.
struct ScopedSizeScheme
{
    explicit ScopedSizeScheme(float height = 330.0f)
    {
        CommonLookAndFeel::initValues(height, false, true);
        CommonLookAndFeel::setCurrentWindowHeight(height);
    }
    ~ScopedSizeScheme() { CommonLookAndFeel::resetValues(); }

    ScopedSizeScheme(const ScopedSizeScheme&) = delete;
    ScopedSizeScheme& operator=(const ScopedSizeScheme&) = delete;
};
