// Comparing two versions of one file of a project: the version a check-in left, or the
// working file as it is now. The two texts go to the built-in difference viewer, older on the
// left, or, when General/BCDiffer is on, to the external compare program as two temporary
// copies that it removes when it ends. Both sides and the caption name the file and the
// versions. It reads the repository and never changes it.
#pragma once

#include <QString>

#include <cstdint>
#include <string>

class QWidget;
class TFmViewDiff;
class TProject;

class TVersionCompare {
public:
    // A version: the position of a check-in in the project's Histories (the file as that
    // check-in left it), or the working file.
    static constexpr int32_t WorkingFile = -1;

    // Compares version older of the file with version newer. A version that does not exist
    // (the file was not in the project then) or that is not text is told in a message box and
    // nothing is shown; so is a read error. Returns the viewer when the built-in one was
    // shown, else null.
    static TFmViewDiff* Compare(QWidget* owner, TProject& project, int32_t fileId, int32_t older, int32_t newer);

    // Two temporary read-only copies handed to the external compare program, removed when it
    // ends (or at once when it could not be started). title: what the program shows.
    static void CompareCopiesExternally(const std::string& older, const std::string& newer, const std::string& title);

    // "check-in 3, 13 Dec 2026 10:20:00" with the index the History List shows (1 for the
    // newest check-in), or "working file".
    static QString VersionName(const TProject& project, int32_t version);
    // "main.c: check-in 5, ... <-> check-in 3, ...".
    static QString Caption(const QString& fileName, const QString& olderName, const QString& newerName);
};
