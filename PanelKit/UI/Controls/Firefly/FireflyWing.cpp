// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/Firefly/FireflyWing.h"

#include "PanelKit/LookAndFeel/Torval.h"

#include <algorithm>
#include <cmath>

// Draws one wing by stretching a fixed outline over the component's bounds, so a narrower
// component shows a more closed wing. The index selects the front or hind outline and whether it
// is mirrored, while the value affects just the colour here; the width has to be set by the owner.
// Holding the value to 0..1 also keeps the square root in colour() defined.
void FireflyWing::setValue(float newValue) { value = std::isnan(newValue) ? 0.0f : std::clamp(newValue, 0.0f, 1.0f); }

juce::Colour FireflyWing::colour() const
{
    const bool front = index < 2;
    const auto base = front ? (highlight ? Torval::green : Torval::blue) : juce::Colours::white;
    // The darkening amount is 0 at value 0, which leaves the base colour as it is, and grows to
    // about 0.46 at value 1.
    return base.darker(1.0f - std::cos(std::sqrt(value)));
}

// Both wings in a 1000 × 1000 design space, as a right wing.
const juce::Path& FireflyWing::frontWing()
{
    // Built once: the design never changes.
    static const juce::Path shape = [] {
        juce::Path p;
        p.startNewSubPath(0.0f, 410.6f);
        p.cubicTo(0.0f, 398.2f, 8.1f, 387.3f, 19.9f, 383.8f);
        p.cubicTo(117.5f, 354.4f, 543.5f, 226.5f, 624.5f, 211.7f);
        p.cubicTo(676.9f, 202.1f, 758.4f, 204.4f, 793.2f, 211.7f);
        p.cubicTo(839.3f, 221.4f, 880.7f, 247.3f, 911.1f, 271.5f);
        p.cubicTo(940.1f, 294.6f, 935.8f, 339.8f, 903.2f, 357.4f);
        p.cubicTo(832.4f, 395.5f, 703.0f, 455.4f, 532.5f, 492.8f);
        p.cubicTo(325.4f, 538.3f, 117.7f, 497.8f, 36.1f, 477.7f);
        p.cubicTo(14.9f, 472.5f, 0.0f, 453.5f, 0.0f, 431.6f);
        p.lineTo(0.0f, 410.6f);
        p.closeSubPath();
        return p;
    }();
    return shape;
}

// This outline lies lower in the same design space than the front one, so both kinds of wing can
// fill the full height of the view and still appear one below the other.
const juce::Path& FireflyWing::hindWing()
{
    // Built once: the design never changes.
    static const juce::Path shape = [] {
        juce::Path p;
        p.startNewSubPath(3.2f, 547.2f);
        p.cubicTo(1.6f, 531.4f, 16.0f, 518.6f, 31.5f, 522.0f);
        p.cubicTo(55.6f, 527.3f, 114.9f, 539.1f, 154.7f, 546.9f);
        p.cubicTo(180.6f, 552.0f, 206.7f, 555.6f, 233.1f, 557.5f);
        p.lineTo(591.3f, 584.3f);
        p.cubicTo(649.8f, 588.7f, 706.3f, 607.8f, 755.4f, 639.9f);
        p.lineTo(755.4f, 639.9f);
        p.cubicTo(801.0f, 669.7f, 790.7f, 739.2f, 738.4f, 754.5f);
        p.cubicTo(676.4f, 772.6f, 606.7f, 789.7f, 564.8f, 789.7f);
        p.cubicTo(476.2f, 789.7f, 218.8f, 806.4f, 129.2f, 778.2f);
        p.cubicTo(39.6f, 750.0f, 13.5f, 651.5f, 13.5f, 651.5f);
        p.lineTo(3.2f, 547.2f);
        p.closeSubPath();
        return p;
    }();
    return shape;
}

void FireflyWing::paint(juce::Graphics& g)
{
    const auto width = (float)getWidth();
    const auto height = (float)getHeight();
    // This must stay a copy: transforming the shared static outline would distort it for all wings
    // and add up from paint to paint.
    auto shape = index < 2 ? frontWing() : hindWing();
    auto transform = juce::AffineTransform::scale(width * 0.001f, height * 0.001f).translated(width * 0.015f, 0.0f);
    // The left wings are mirror images of the right ones.
    if (index == 0 || index == 2)
        transform = transform.followedBy(juce::AffineTransform(-1.0f, 0.0f, width, 0.0f, 1.0f, 0.0f));
    shape.applyTransform(transform);
    g.setColour(colour());
    g.fillPath(shape);
}
