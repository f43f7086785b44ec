// Saving a text over a working file that a project holds checked in is refused: the file is
// read-only because its stored copy is the truth about it, and writing it would make the
// repository's state false (the next outside-change repair would bring the stored text
// back). The windows that save texts ask here before they write.
#pragma once

#include <QString>

// Empty when nothing stands against writing path; otherwise the message to show, naming the
// file and the project. Asks the catalogue of the program folder as it is on disk now.
QString CheckedInSaveRefusal(const QString& path);
