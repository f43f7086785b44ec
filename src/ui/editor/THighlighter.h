// One rule-file highlighter: the rules of one language as read from its rule file (*.hgl),
// with load and save. The editor paints through a THighlightTokenizer compiled from it.
#pragma once

#include "ui/editor/THlInfo.h"
#include "ui/editor/THlRange.h"

#include <QString>

#include <cstdint>

class THighlighter {
public:
    THighlighter();

    THlInfo Info;
    THlRange MainRange; // the top of the rule tree

    // Reads a rule file. An empty path reads again the file last loaded from or saved to.
    // On failure the rules stay as they were and *error names the file and the line.
    bool LoadFromFile(const QString& path = QString(), QString* error = nullptr);
    // Writes the rules, replacing the whole file. An empty path writes to the file last
    // loaded from or saved to.
    bool SaveToFile(const QString& path = QString(), QString* error = nullptr);
    QString FileName() const { return File; }

    QString LanguageName() const { return Info.Name; }
    QString Extensions() const { return Info.FileTypeName; }
    // "<name> Document(*.c;*.h)|*.c;*.h;", empty when the name or the extensions are.
    QString DefaultFilter() const;

    // Called after the rules were changed in place (colours, styles), so that the editors
    // that paint with them compile them again. Loading does it by itself.
    void MarkChanged();
    // A number that changes with every change of the rules; unique among all highlighters.
    std::uint64_t Revision() const { return Rev; }

private:
    QString File;
    std::uint64_t Rev = 0;
};
