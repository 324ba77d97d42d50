// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/VersionHelper.h"

#include <cctype>
#include <limits>

namespace
{

// Reads an integer at `position` as scanf's %d would (leading blanks, an optional sign, digits),
// held to the int range. False, with `position` unchanged, when there are no digits.
bool readInteger(const std::string& text, std::size_t& position, int& value)
{
    std::size_t at = position;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    if (at >= text.size() || !std::isdigit(static_cast<unsigned char>(text[at])))
        return false;

    constexpr long long limit = std::numeric_limits<int>::max();
    long long magnitude = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at)
        if (magnitude <= limit)
            magnitude = magnitude * 10 + (text[at] - '0');
    if (magnitude > limit)
        magnitude = negative ? limit + 1 : limit;
    value = static_cast<int>(negative ? -magnitude : magnitude);
    position = at;
    return true;
}

} // namespace

void VersionHelper::parse(int* parts, const std::string& text)
{
    parts[0] = parts[1] = parts[2] = 0;
    std::size_t position = 0;
    for (int i = 0; i < 3; ++i)
    {
        if (i > 0)
        {
            // One separator character, whatever it is.
            if (position >= text.size())
                return;
            ++position;
        }
        if (!readInteger(text, position, parts[i]))
            return;
    }
}

bool VersionHelper::lessThanVersion(const std::string& version, const std::string& other)
{
    int mine[3];
    int theirs[3];
    parse(mine, version);
    parse(theirs, other);
    for (int i = 0; i < 3; ++i)
        if (mine[i] != theirs[i])
            return mine[i] < theirs[i];
    return false;
}
