// The comparison's options as stored with its other toggles in section "DiffView" of the
// settings file: what the comparison overlooks, and syntax colours.
#pragma once

#include "diff/CompareOptions.h"

namespace DiffViewSettings {

TCompareOptions CompareOptions();
void SetCompareOptions(const TCompareOptions& options);
bool Syntax();
void SetSyntax(bool on);

} // namespace DiffViewSettings
