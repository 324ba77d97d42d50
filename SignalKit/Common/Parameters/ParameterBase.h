// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// One element of a kernel's parameter list: a parameter or a display-only element.
class ParameterBase
{
public:
    ParameterBase(int id, std::string name, int feedbackCount)
        : id(id), name(std::move(name)), feedbackCount(feedbackCount)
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
