// The descriptive part of a rule file: the language, its author, version, history and a
// sample text.
#pragma once

#include <QString>
#include <QStringList>

struct THlInfo {
    // General
    QString Name;         // the language name
    QString FileTypeName; // the extensions, blank separated, without dots
    QString Layout;
    // Author
    QString AuthorName;
    QString AuthorEmail;
    QString AuthorWeb;
    QString AuthorCopyright;
    QString AuthorCompany;
    QString AuthorRemark;
    // Version
    QString Version;
    QString Revision;
    QString Date;
    QString Type;
    // History and Sample
    QStringList History;
    QStringList Sample;

    bool operator==(const THlInfo&) const = default;
};
