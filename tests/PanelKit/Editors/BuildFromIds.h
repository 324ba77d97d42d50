// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/Editors/ContainerBuilder.h"
#include "PanelKit/UI/Controls/ControlTestProcessor.h"
#include "PanelKit/UI/Controls/UIContainer.h"

#include <memory>
#include <string>
#include <vector>

namespace testsupport
{
// The container the builder makes for `code` over the processor's elements: `id` as its
// parameter and `linkedIds` as its linked ones; null where the builder makes none.
inline std::unique_ptr<UIContainer> buildFromIds(const ControlTestProcessor& processor, int code, unsigned long id,
                                                 const std::vector<unsigned long>& linkedIds, std::string title,
                                                 std::vector<std::string> labels)
{
    std::vector<ParameterBase*> linked;
    for (const auto linkedId : linkedIds)
        linked.push_back(processor.element(linkedId));
    return std::unique_ptr<UIContainer>(
        ContainerBuilder().build(processor.element(id), std::move(title), code, linked, std::move(labels), {}));
}
} // namespace testsupport
