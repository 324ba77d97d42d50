// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class UIContainer;

// Hears the clicks of a push button container.
class SimpleButtonContainerDelegate
{
public:
    virtual ~SimpleButtonContainerDelegate() = default;
    virtual void onButtonClicked(UIContainer* container) = 0;
};
