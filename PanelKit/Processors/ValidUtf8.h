// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <cstring>
#include <optional>

// Text from outside (host state, network answers, names from a caller or an archive) is checked
// before it becomes a juce::String: JUCE converts UTF-8 without checking it, and its string
// functions can then run past the end of text that is not valid UTF-8.
inline bool isValidUtf8(const char* bytes, int size)
{
    return bytes != nullptr && size >= 0 && juce::CharPointer_UTF8::isValidString(bytes, size);
}

// The text of `size` bytes, or nothing when they are not valid UTF-8.
inline std::optional<juce::String> stringFromValidUtf8(const char* bytes, int size)
{
    if (!isValidUtf8(bytes, size))
        return std::nullopt;
    return juce::String::fromUTF8(bytes, size);
}

// The same for a NUL-terminated text; nothing for a null pointer.
inline std::optional<juce::String> stringFromValidUtf8(const char* text)
{
    return text != nullptr ? stringFromValidUtf8(text, (int)std::strlen(text)) : std::nullopt;
}
