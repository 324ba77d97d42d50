// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// Compares version texts such as "1.3.3" for the header's update notice. A version is read as up
// to three integers, major, minor and patch, each after one separator character of any kind
// ("1.3.4" and "1-3-4" read alike). The latest version comes from the network, so every text is
// read without overflow: a component too large for an int counts as the largest int.
struct VersionHelper
{
    // Fills parts[0..2]; a missing or unreadable component and every one after it read 0.
    static void parse(int* parts, const std::string& text);
    // True when `version` is older than `other`, comparing major, minor and patch as numbers.
    static bool lessThanVersion(const std::string& version, const std::string& other);
};
