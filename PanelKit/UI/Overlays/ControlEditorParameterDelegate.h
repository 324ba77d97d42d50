// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Told by a value editor row when its edit is finished, so the panel can close.
class ControlEditorParameterDelegate
{
public:
    virtual ~ControlEditorParameterDelegate() = default;
    virtual void onConfirm() = 0;
};
