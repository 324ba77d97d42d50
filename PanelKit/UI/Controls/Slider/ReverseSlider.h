// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/Slider/CustomSlider.h"

// A slider that runs the other way: the minimum at the top of a vertical slider (at the right of a
// horizontal one).
class ReverseSlider : public CustomSlider
{
public:
    using CustomSlider::CustomSlider;

    double proportionOfLengthToValue(double proportion) override
    {
        return CustomSlider::proportionOfLengthToValue(1.0 - proportion);
    }
    double valueToProportionOfLength(double value) override
    {
        return 1.0 - CustomSlider::valueToProportionOfLength(value);
    }
};
