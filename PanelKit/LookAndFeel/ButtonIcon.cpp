// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/LookAndFeel/ButtonIcon.h"

#include <cmath>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace
{

// The box every icon is drawn in: 15 % of the cell's width on each side, the middle half of its
// height. a is negative: it points upwards.
struct Frame
{
    // Left, right, width, middle x, top, bottom, signed height, middle y and line width. A 100 ×
    // 40 cell gives x0 = 15, x1 = 85, span = 70, xm = 50, yT = 10, yB = 30, a = -20 and yM = 20.
    // Heights are written as yB + k * a, so k = 0 is the bottom, k = 1 the top and k = 0.75 gives
    // 15.
    float x0, x1, span, xm, yT, yB, a, yM, lw;
};

using Builder = std::function<void(ButtonIcon&, const Frame&)>;

// Needs at least one point, since the first is read unchecked. Each call opens a new subpath, so
// separate chains stay unconnected, while a curve added right after a call continues from its last
// point.
void chain(juce::Path& path, std::initializer_list<juce::Point<float>> points)
{
    auto p = points.begin();
    path.startNewSubPath(*p);
    for (++p; p != points.end(); ++p)
        path.lineTo(*p);
}

void dot(juce::Path& path, float cx, float cy, float diameter)
{
    path.addEllipse(cx - 0.5f * diameter, cy - 0.5f * diameter, diameter, diameter);
}

// Ramps and stops: a level line falling to the bottom and back at fractions of the span.
Builder ramp(float down, float bottom, float up, float back)
{
    // Captures by value, because the returned builder outlives the parameters. With x0 = 15 and
    // span = 70, fractions 0.2, 0.4, 0.6, 0.8 fall from x = 29 to 43 and rise from 57 to 71; two
    // equal fractions make a vertical edge.
    return [=](ButtonIcon& icon, const Frame& f) {
        chain(icon.lines, {{f.x0, f.yT},
                           {f.x0 + down * f.span, f.yT},
                           {f.x0 + bottom * f.span, f.yB},
                           {f.x0 + up * f.span, f.yB},
                           {f.x0 + back * f.span, f.yT},
                           {f.x1, f.yT}});
    };
}

// Two arrows one above the other, pointing right; with `lowerBackward` the lower one points left.
// The shafts stop a line width short of the tips, so the heads stay sharp.
Builder twoArrows(bool lowerBackward)
{
    return [=](ButtonIcon& icon, const Frame& f) {
        // Each head is 2a high and centred on its shaft, so the two meet at yM. With yT = 10 and
        // yB = 30, a is 8, the shafts lie at 12 and 28, and the heads span 4 to 20 and 20 to 36:
        // outside the frame but still inside a 40-pixel cell.
        const float a = 0.4f * (f.yB - f.yT);
        const float y1 = f.yM - a;
        const float y2 = f.yM + a;
        chain(icon.lines, {{f.x0, y1}, {f.x1 - f.lw, y1}});
        icon.filled.addTriangle(f.x1, y1, f.x1 - a, f.yM, f.x1 - a, f.yM - 2.0f * a);
        if (lowerBackward)
        {
            // The tip is now at the left, so the gap of one line width moves to that end.
            chain(icon.lines, {{f.x0 + f.lw, y2}, {f.x1, y2}});
            icon.filled.addTriangle(f.x0, y2, f.x0 + a, f.yM, f.x0 + a, f.yM + 2.0f * a);
        }
        else
        {
            chain(icon.lines, {{f.x0, y2}, {f.x1 - f.lw, y2}});
            icon.filled.addTriangle(f.x1, y2, f.x1 - a, f.yM, f.x1 - a, f.yM + 2.0f * a);
        }
    };
}

const std::vector<std::pair<juce::String, Builder>>& builders()
{
    // Built once, on the first call, and kept for the life of the program. The order matters
    // twice: names() reports it, and a lookup takes the first match, so a repeated name would hide
    // the later entry.
    static const std::vector<std::pair<juce::String, Builder>> all{
        {"sin",
         [](ButtonIcon& icon, const Frame& f) {
             icon.lines.startNewSubPath(f.x0, f.yM);
             // a is negative, so the first half-wave goes up, and half of it as amplitude makes
             // the curve span yT to yB. The divisor equals pi / 20: at i = 199 the angle is about
             // 6.33, just over one period, and x is one step short of x1.
             for (int i = 0; i < 200; ++i)
                 icon.lines.lineTo(f.x0 + static_cast<float>(i) * f.span / 200.0f,
                                   f.yM + 0.5f * f.a * std::sin(static_cast<float>(i) / 200.0f / 0.15707963267948966f));
         }},
        {"tri",
         [](ButtonIcon& icon, const Frame& f) {
             chain(icon.lines, {{f.x0, f.yM}, {f.x0 + 0.25f * f.span, f.yT}, {f.x0 + 0.75f * f.span, f.yB}, {f.x1, f.yM}});
         }},
        {"saw", [](ButtonIcon& icon, const Frame& f) { chain(icon.lines, {{f.x0, f.yB}, {f.x1, f.yT}, {f.x1, f.yB}}); }},
        {"isaw", [](ButtonIcon& icon, const Frame& f) { chain(icon.lines, {{f.x0, f.yT}, {f.x1, f.yB}, {f.x1, f.yT}}); }},
        {"sqr",
         [](ButtonIcon& icon, const Frame& f) {
             chain(icon.lines,
                   {{f.x0, f.yM}, {f.x0, f.yT}, {f.xm, f.yT}, {f.xm, f.yB}, {f.x1, f.yB}, {f.x1, f.yM}});
         }},
        {"rand",
         [](ButtonIcon& icon, const Frame& f) {
             // A stepped random line at fixed levels (per mille of the height), on whole pixels.
             icon.lines.startNewSubPath(f.x0, f.yM);
             const int levels[] = {400, 753, 104, 333, 912, 543};
             for (int k = 0; k < 6; ++k)
             {
                 // Truncation drops the fraction towards zero, that is towards the bottom line:
                 // with a = -20, level 753 gives -15.06, cut to -15.
                 const float yk = f.yB + std::trunc(static_cast<float>(levels[k]) * std::trunc(f.a) / 1000.0f);
                 // A step's right end uses the same formula as the next step's left end, so both
                 // truncate to the same x and the risers stay vertical.
                 icon.lines.lineTo(std::trunc(f.x0 + static_cast<float>(k) * f.span / 6.0f), yk);
                 icon.lines.lineTo(std::trunc(f.x0 + static_cast<float>(k + 1) * f.span / 6.0f), yk);
             }
         }},
        {"lowpass",
         [](ButtonIcon& icon, const Frame& f) {
             const float y1 = f.yB + 0.75f * f.a;
             chain(icon.lines, {{f.x0, y1}, {f.x0 + 0.4f * f.span, y1}});
             // The first control point is level with the line, so the curve leaves it without a
             // kink; the second lies above the frame and lifts the curve into a hump before it
             // falls. With yB = 30 and a = -20 the line is at 15 and the curve's halfway point at
             // 11.25.
             icon.lines.cubicTo(f.x0 + 0.69f * f.span, y1, f.x0 + 0.7f * f.span, f.yB + 1.5f * f.a, f.x1, f.yB);
         }},
        {"hipass",
         [](ButtonIcon& icon, const Frame& f) {
             const float y1 = f.yB + 0.75f * f.a;
             icon.lines.startNewSubPath(f.x0, f.yB);
             // Close to a mirror image of the lowpass curve: it climbs from the bottom, overshoots
             // and settles level on y1.
             icon.lines.cubicTo(f.x0 + 0.3f * f.span, f.yB + 1.5f * f.a, f.x0 + 0.29f * f.span, y1,
                                f.x0 + 0.6f * f.span, y1);
             icon.lines.lineTo(f.x1, y1);
         }},
        {"bandpass",
         [](ButtonIcon& icon, const Frame& f) {
             chain(icon.lines, {{f.x0, f.yB}, {f.x0 + 0.25f * f.span, f.yB}});
             // With both control points in one place, the curve gets three quarters of the way to
             // them: the peak is at 0.75 * 1.15, about 0.86 of the frame height, although the
             // control point lies above the frame.
             const juce::Point<float> control(f.x0 + 0.5f * f.span, f.yB + 1.15f * f.a);
             icon.lines.cubicTo(control, control, {f.x0 + 0.75f * f.span, f.yB});
             icon.lines.lineTo(f.x1, f.yB);
         }},
        {"notch",
         [](ButtonIcon& icon, const Frame& f) {
             const float y1 = f.yB + 0.75f * f.a;
             chain(icon.lines, {{f.x0, y1}, {f.x0 + 0.35f * f.span, y1}});
             // Below the bottom line, because a is negative; the dip itself stays inside the
             // frame. With yB = 30 and a = -20 the control point is at 33 and the lowest point at
             // 28.5.
             const juce::Point<float> control(f.x0 + 0.5f * f.span, f.yB - 0.15f * f.a);
             icon.lines.cubicTo(control, control, {f.x0 + 0.65f * f.span, y1});
             icon.lines.lineTo(f.x1, y1);
         }},
        {"lowshelf",
         [](ButtonIcon& icon, const Frame& f) {
             const float y1 = f.yB + 0.35f * f.a;
             const float y2 = f.yB + 0.75f * f.a;
             chain(icon.lines, {{f.x0, y1}, {f.x0 + 0.25f * f.span, y1}});
             // Each control point has the height of its own end, so the S-curve joins both level
             // lines without a kink.
             icon.lines.cubicTo(f.x0 + 0.5f * f.span, y1, f.x0 + 0.5f * f.span, y2, f.x0 + 0.75f * f.span, y2);
             icon.lines.lineTo(f.x1, y2);
         }},
        {"stop", ramp(0.2f, 0.2f, 0.8f, 0.8f)},
        {"rampUpAndDown", ramp(0.2f, 0.4f, 0.6f, 0.8f)},
        {"rampDown", ramp(0.2f, 0.5f, 0.8f, 0.8f)},
        {"rampUp", ramp(0.2f, 0.2f, 0.5f, 0.8f)},
        {"serial",
         [](ButtonIcon& icon, const Frame& f) {
             chain(icon.lines, {{f.x1, f.yM}, {f.xm, f.yM}});
             for (int k = 0; k < 4; ++k)
             {
                 // Centres of four equal bands, counted from the bottom: 27.5, 22.5, 17.5 and 12.5
                 // for yB = 30 and a = -20.
                 const float yk = f.yB + (static_cast<float>(k) + 0.5f) * 0.25f * f.a;
                 chain(icon.lines, {{f.xm, f.yM}, {f.x0 + 0.25f * f.span, yk}, {f.x0, yk}});
             }
             dot(icon.filled, f.x1 - 0.25f * f.span, f.yM, 0.2f * f.span);
         }},
        {"parallel2",
         [](ButtonIcon& icon, const Frame& f) {
             chain(icon.lines, {{f.x1, f.yM}, {f.x1 - 0.25f * f.span, f.yM}});
             for (float branch : {0.5f, 1.5f})
             {
                 // Centres of the lower and upper half: 25 and 15 for yB = 30 and a = -20. The
                 // inner loop splits each by 2.5 either way, which gives the same four input
                 // heights as in "serial".
                 const float yf = f.yB + branch * 0.5f * f.a;
                 chain(icon.lines, {{f.x1 - 0.25f * f.span, f.yM}, {f.xm, yf}, {f.x0 + 0.25f * f.span, yf}});
                 for (float g : {-0.5f, 0.5f})
                     chain(icon.lines, {{f.x0 + 0.25f * f.span, yf},
                                        {f.x0 + f.span / 6.0f, yf + g * 0.25f * f.a},
                                        {f.x0, yf + g * 0.25f * f.a}});
                 dot(icon.filled, f.xm, yf, 0.2f * f.span);
             }
         }},
        {"parallel4",
         [](ButtonIcon& icon, const Frame& f) {
             chain(icon.lines, {{f.x1, f.yM}, {f.x1 - 0.25f * f.span, f.yM}});
             for (int k = 0; k < 4; ++k)
             {
                 const float yk = f.yB + (static_cast<float>(k) + 0.5f) * 0.25f * f.a;
                 chain(icon.lines, {{f.x1 - 0.25f * f.span, f.yM}, {f.xm, yk}, {f.x0, yk}});
                 dot(icon.filled, f.x0 + 0.25f * f.span, yk, 0.2f * f.span);
             }
         }},
        {"forward",
         [](ButtonIcon& icon, const Frame& f) {
             const float a = 0.4f * (f.yB - f.yT);
             // The shaft may run right to the tip here, since the bar drawn at x1 covers its blunt
             // end.
             chain(icon.lines, {{f.x0, f.yM}, {f.x1, f.yM}});
             chain(icon.lines, {{f.x1, f.yT}, {f.x1, f.yB}});
             icon.filled.addTriangle(f.x1, f.yM, f.x1 - a, f.yM - a, f.x1 - a, f.yM + a);
         }},
        {"forward/forward", twoArrows(false)},
        {"forward/backward", twoArrows(true)},
    };
    return all;
}

} // namespace

ButtonIcon ButtonIcon::named(const juce::String& name, float cellWidth, float cellHeight, float lineWidth)
{
    Frame f{};
    f.x0 = 0.15f * cellWidth;
    f.x1 = 0.85f * cellWidth;
    f.span = f.x1 - f.x0;
    f.xm = f.x0 + 0.5f * f.span;
    f.yT = 0.25f * cellHeight;
    f.yB = 0.75f * cellHeight;
    // Negative because y grows downwards.
    f.a = f.yT - f.yB;
    f.yM = f.yB + 0.5f * f.a;
    f.lw = lineWidth;

    ButtonIcon icon;
    // The comparison is exact and case-sensitive, so a button's text must equal the name. Without
    // a match the loop leaves both paths empty.
    for (const auto& [iconName, build] : builders())
        if (iconName == name)
        {
            build(icon, f);
            break;
        }
    return icon;
}

const juce::StringArray& ButtonIcon::names()
{
    // Derived from the builder table, so a new icon is listed without a second edit; the static
    // list keeps the returned reference valid.
    static const juce::StringArray all = [] {
        juce::StringArray list;
        for (const auto& entry : builders())
            list.add(entry.first);
        return list;
    }();
    return all;
}
