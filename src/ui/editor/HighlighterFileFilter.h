// The file-type filter of the open dialogs, built from the highlighter rule files
// (*.hgl) of a folder, and its conversion to the name filters of Qt's file dialogs.
#pragma once

#include <QString>
#include <QStringList>

// The folder of the rule files beside the program ("Highlighters/", trailing slash).
QString HighlighterFolder();

// The rule files (*.hgl) of a folder, full paths, in directory order (sorted by name,
// ignoring case). Empty when the folder is missing.
QStringList HighlighterRuleFiles(const QString& folder);

// The default filter of one rule: "<name> Document(*.c;*.h)|*.c;*.h;" for the extensions
// "c h" (blank separated, without dots). Empty when the name or the extensions are empty.
QString HighlighterDefaultFilter(const QString& languageName, const QString& extensions);

// The file-type filter in the Windows form "description|masks|description|masks...":
// one entry per rule file (its default filter followed by "|"), then
// "All files(*.*)|*.*". Without rule files it is the fixed default filter below.
// A rule file that cannot be read is left out and its error (naming the file and the
// line) is put into *error when error is given; the first error wins.
QString HighlighterFileFilter(const QString& folder, QString* error = nullptr);

// The same filter from the default filters of highlighters already loaded (in folder
// order); the fixed default filter when the list is empty.
QString FileFilterOf(const QStringList& defaultFilters);

// The filter used when there are no rule files.
QString DefaultFileFilter();

// Converts a Windows-form filter into Qt's name filters: "desc|*.c;*.h;" becomes
// "desc (*.c *.h)". An empty description (what a rule file without extensions
// contributes: a lone "|") is skipped on its own, so the entries after it keep their
// pairing. Entry n of the Windows form (counted from 1, empty entries not counted) is
// element n-1 of the result.
QStringList QtNameFilters(const QString& windowsFilter);
