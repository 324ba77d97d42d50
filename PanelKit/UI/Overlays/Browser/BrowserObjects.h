// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/Preset/Preset.h"
#include "PanelKit/Preset/PresetDirectory.h"

// The browser's lists hold presets and directories side by side; these tell them apart. Null for
// null and for an element of the other kind.
inline Preset* asPreset(PresetObject* object)
{
    return object != nullptr && object->kind == PresetObject::presetKind ? static_cast<Preset*>(object) : nullptr;
}

inline PresetDirectory* asDirectory(PresetObject* object)
{
    return object != nullptr && object->kind == PresetObject::directoryKind ? static_cast<PresetDirectory*>(object)
                                                                            : nullptr;
}
