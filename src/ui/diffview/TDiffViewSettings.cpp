/*
 * Reads and writes the comparison window's options in section "DiffView" of the application's
 * settings file. With no stored value, every "ignore" option is off except line ends, and syntax
 * colours are on.
 */
#include "ui/diffview/TDiffViewSettings.h"

#include "app/AppGlobals.h"

namespace {

constexpr const char* kSection = "DiffView";

} // namespace

namespace DiffViewSettings {

// Builds the options fresh from the file on each call, so it reflects the last SetCompareOptions
// at once.
TCompareOptions CompareOptions()
{
    const TIniFile& ini = AppSettings().File();
    TCompareOptions o;
    o.IgnoreSpaceChange = ini.ReadBool(kSection, "IgnoreSpaceChange", false);
    o.IgnoreAllSpace = ini.ReadBool(kSection, "IgnoreAllSpace", false);
    o.IgnoreCase = ini.ReadBool(kSection, "IgnoreCase", false);
    o.IgnoreLineEnds = ini.ReadBool(kSection, "IgnoreLineEnds", true);
    return o;
}

// Writes all four flags, each under the same key that CompareOptions reads.
void SetCompareOptions(const TCompareOptions& o)
{
    TIniFile& ini = AppSettings().File();
    ini.WriteBool(kSection, "IgnoreSpaceChange", o.IgnoreSpaceChange);
    ini.WriteBool(kSection, "IgnoreAllSpace", o.IgnoreAllSpace);
    ini.WriteBool(kSection, "IgnoreCase", o.IgnoreCase);
    ini.WriteBool(kSection, "IgnoreLineEnds", o.IgnoreLineEnds);
}

bool Syntax()
{
    return AppSettings().File().ReadBool(kSection, "Syntax", true);
}

void SetSyntax(bool on)
{
    AppSettings().File().WriteBool(kSection, "Syntax", on);
}

} // namespace DiffViewSettings
