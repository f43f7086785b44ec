// Every key of Quarvel.ini, as named accessors with their defaults. Reads and writes go
// straight to the file.
#pragma once

#include "app/TIniFile.h"

#include <algorithm>
#include <string>
#include <vector>

class TSettings {
public:
    explicit TSettings(const std::string& iniPath) : Ini(iniPath) {}

    TIniFile& File() { return Ini; }

    // [General]
    int TabIndex() const { return Ini.ReadInteger("General", "TabIndex", 0); }
    void SetTabIndex(int v) { Ini.WriteInteger("General", "TabIndex", v); }
    int TreeWidth() const { return Ini.ReadInteger("General", "TreeWidth", 100); }
    void SetTreeWidth(int v) { Ini.WriteInteger("General", "TreeWidth", v); }
    // 0 normal, 1 minimised, 2 maximised.
    int State(int def = 0) const { return Ini.ReadInteger("General", "State", def); }
    void SetState(int v) { Ini.WriteInteger("General", "State", v); }
    int Left(int def) const { return Ini.ReadInteger("General", "Left", def); }
    void SetLeft(int v) { Ini.WriteInteger("General", "Left", v); }
    int Top(int def) const { return Ini.ReadInteger("General", "Top", def); }
    void SetTop(int v) { Ini.WriteInteger("General", "Top", v); }
    int Width(int def = 692) const { return Ini.ReadInteger("General", "Width", def); }
    void SetWidth(int v) { Ini.WriteInteger("General", "Width", v); }
    int Height(int def = 468) const { return Ini.ReadInteger("General", "Height", def); }
    void SetHeight(int v) { Ini.WriteInteger("General", "Height", v); }
    // Compare with the external program instead of the built-in viewer; never written.
    bool BCDiffer() const { return Ini.ReadBool("General", "BCDiffer", false); }

    // [lvFiles], [lvProj], [lvHis], [lvCheckIn]: Width0, Width1, ...
    int ColumnWidth(const std::string& listName, int column) const
    {
        return Ini.ReadInteger(listName, "Width" + std::to_string(column), 50);
    }
    void SetColumnWidth(const std::string& listName, int column, int width)
    {
        Ini.WriteInteger(listName, "Width" + std::to_string(column), width);
    }

    // [FileView]
    std::string FontName() const { return Ini.ReadString("FileView", "FontName", "Courier New"); }
    void SetFontName(const std::string& v) { Ini.WriteString("FileView", "FontName", v); }
    int FontSize() const { return Ini.ReadInteger("FileView", "FontSize", 10); }
    void SetFontSize(int v) { Ini.WriteInteger("FileView", "FontSize", v); }

    // [Editor]: the width of a tab in columns, one setting for the file viewer and the
    // comparison; a value outside 1 to 32 reads as the default.
    static constexpr int DefaultTabWidth = 8;
    int TabWidth() const
    {
        const long v = Ini.ReadInteger("Editor", "TabWidth", DefaultTabWidth);
        return v >= 1 && v <= 32 ? static_cast<int>(v) : DefaultTabWidth;
    }

    // [DiffView]: the three toggles are always written together.
    bool LineNum() const { return Ini.ReadBool("DiffView", "LineNum", true); }
    bool Guider() const { return Ini.ReadBool("DiffView", "Guider", true); }
    bool Detail() const { return Ini.ReadBool("DiffView", "Detail", true); }
    void SetDiffView(bool lineNum, bool guider, bool detail)
    {
        Ini.WriteBool("DiffView", "LineNum", lineNum);
        Ini.WriteBool("DiffView", "Guider", guider);
        Ini.WriteBool("DiffView", "Detail", detail);
    }

    // [LastDir]: the key names the dialog's owner ("Editor", "Diff", "AddFile").
    std::string LastDir(const std::string& owner) const { return Ini.ReadString("LastDir", owner, ""); }
    void SetLastDir(const std::string& owner, const std::string& dir) { Ini.WriteString("LastDir", owner, dir); }

    // [Remark]: the saved unfinished comment.
    bool HasSavedRemark() const { return Ini.SectionExists("Remark"); }
    // Count sizes the comment, but the file may be damaged or hostile: a count above
    // RemarkLineLimit is cut to the number of keys the section holds, so a saved comment
    // comes back whole and a huge count costs nothing. The section is read once.
    static constexpr int RemarkLineLimit = 1000;
    std::vector<std::string> SavedRemark() const
    {
        const auto values = Ini.ReadSection("Remark");
        long count = Ini.ReadInteger("Remark", "Count", 0);
        count = std::min(count, std::max<long>(RemarkLineLimit, static_cast<long>(values.size())));
        std::vector<std::string> lines(static_cast<size_t>(std::max(count, 0L)));
        std::vector<bool> seen(lines.size(), false);
        for (const auto& [key, value] : values) {
            const long i = LineIndex(key);
            if (i >= 0 && i < count && !seen[static_cast<size_t>(i)]) {
                lines[static_cast<size_t>(i)] = value; // the first of two equal keys counts
                seen[static_cast<size_t>(i)] = true;
            }
        }
        return lines;
    }
    void EraseRemark() { Ini.EraseSection("Remark"); }
    void SaveRemark(const std::vector<std::string>& lines)
    {
        Ini.EraseSection("Remark");
        Ini.WriteInteger("Remark", "Count", static_cast<int>(lines.size()));
        for (size_t i = 0; i < lines.size(); ++i)
            Ini.WriteString("Remark", "Line" + std::to_string(i), lines[i]);
    }

private:
    // n for a key "Line<n>" (letter case ignored, n in decimal without leading zeros), else -1.
    static long LineIndex(const std::string& key)
    {
        if (key.size() < 5 || key.size() > 14)
            return -1;
        for (size_t i = 0; i < 4; ++i)
            if ((key[i] | 0x20) != "line"[i])
                return -1;
        if (key[4] == '0' && key.size() > 5)
            return -1;
        long n = 0;
        for (size_t i = 4; i < key.size(); ++i) {
            if (key[i] < '0' || key[i] > '9')
                return -1;
            n = n * 10 + (key[i] - '0');
        }
        return n;
    }

    TIniFile Ini;
};
