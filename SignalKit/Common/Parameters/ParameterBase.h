// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// One element of a kernel's parameter list: a parameter or a display-only element.
class ParameterBase
{
public:
    ParameterBase(int elementId, std::string stringId, int feedbackValues)
        : id(elementId), name(std::move(stringId)), feedbackCount(feedbackValues)
    {
    }
    virtual ~ParameterBase() = default;

    ParameterBase(const ParameterBase&) = delete;
    ParameterBase& operator=(const ParameterBase&) = delete;

    // The index of the element in its list; the kernel's key for ramps, feedback values and flags.
    int getId() const { return id; }
    // The string id: host parameter id and preset key. Never contains ':'.
    const std::string& getName() const { return name; }
    // How many float values the kernel keeps for this element for the editor to read.
    int getFeedbackCount() const { return feedbackCount; }

private:
    const int id;
    const std::string name;
    const int feedbackCount;
};
