// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/LookAndFeel/CommonLookAndFeel.h"

// The size scheme is process-wide: a test that sets it puts back the values of a fresh process
// (every member 1) when it ends, and starts from them too.
class ScopedSizeScheme
{
public:
    ScopedSizeScheme() { CommonLookAndFeel::resetValues(); }

    // As in this effect's editor: first opened 330 pixels high with a page selector and no
    // keyboard, now `currentHeight` high.
    explicit ScopedSizeScheme(float currentHeight)
    {
        CommonLookAndFeel::resetValues();
        CommonLookAndFeel::initValues(330.0f, false, true);
        CommonLookAndFeel::setCurrentWindowHeight(currentHeight);
    }

    ~ScopedSizeScheme() { CommonLookAndFeel::resetValues(); }

    ScopedSizeScheme(const ScopedSizeScheme&) = delete;
    ScopedSizeScheme& operator=(const ScopedSizeScheme&) = delete;
};
