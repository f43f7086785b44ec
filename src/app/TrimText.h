// Trimming as the program's texts need it: blanks and every control character (anything up
// to U+0020) go from both ends.
#pragma once

#include <QString>

inline QString TrimText(const QString& s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s.at(b).unicode() <= 0x20)
        ++b;
    while (e > b && s.at(e - 1).unicode() <= 0x20)
        --e;
    return s.mid(b, e - b);
}
