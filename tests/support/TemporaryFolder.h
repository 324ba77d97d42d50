// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace testsupport
{

// Creates a new, empty folder under the system's temporary folder and returns its path. The name
// is made unique atomically (mkdtemp), so test processes running in parallel never share one.
std::string makeUniqueTemporaryFolder(const std::string& prefix);

} // namespace testsupport
