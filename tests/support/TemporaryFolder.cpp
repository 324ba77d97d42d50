// SPDX-License-Identifier: GPL-3.0-or-later
#include "TemporaryFolder.h"

#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace testsupport
{

std::string makeUniqueTemporaryFolder(const std::string& prefix)
{
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset: prefix "run" then gives "/tmp/run-XXXXXX".
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/" + prefix + "-XXXXXX";
    // mkdtemp replaces the X's in place, so it needs a writable, null-terminated copy; `pattern`
    // stays intact for the error text.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary folder from " + pattern);
    return std::string(name.data());
}

} // namespace testsupport
