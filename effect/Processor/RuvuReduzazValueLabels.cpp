// SPDX-License-Identifier: GPL-3.0-or-later
#include "effect/Processor/RuvuReduzazValueLabels.h"

#include <algorithm>
#include <cctype>

namespace RuvuReduzazValueLabels
{
namespace
{
bool sameIgnoringCase(const std::string& a, const char* b)
{
    const std::string other(b);
    // The size check comes first because std::equal reads as many characters of `other` as `a`
    // holds; unsigned char keeps std::tolower defined for bytes above 127.
    return a.size() == other.size()
           && std::equal(a.begin(), a.end(), other.begin(), [](unsigned char x, unsigned char y) {
                  return std::tolower(x) == std::tolower(y);
              });
}

template <std::size_t count>
std::optional<int> find(const std::array<const char*, count>& labels, const std::string& label)
{
    for (std::size_t index = 0; index < count; ++index)
        if (sameIgnoringCase(label, labels[index]))
            return (int)index;
    return std::nullopt;
}
} // namespace

std::optional<int> indexOf(const std::string& parameterId, const std::string& label)
{
    // The id picks the table, since a name can stand in both: "1/2" is index 4 as a loop size but
    // 3 as a speed factor.
    if (parameterId == "SlowDownLoopSize")
        return find(loopSizes, label);
    if (parameterId == "SlowDownFactor")
        return find(speedFactors, label);
    return std::nullopt;
}
} // namespace RuvuReduzazValueLabels
