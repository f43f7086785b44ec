// A named list of keywords painted with one set of attributes.
#pragma once

#include "ui/editor/THlAttributes.h"

#include <QString>
#include <QStringList>

struct THlKeywordGroup {
    QString Name;
    THlAttributes Attri;
    QStringList Words;

    bool operator==(const THlKeywordGroup&) const = default;
};
