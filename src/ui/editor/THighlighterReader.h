// Reads a rule file (the UniHighlighter vocabulary) into the rule model with Qt's XML
// stream reader. Unknown elements are skipped; a file that is not well-formed, lacks the
// main range or holds a value that is not understood is refused with the line of the fault.
#pragma once

#include "ui/editor/THlInfo.h"
#include "ui/editor/THlRange.h"

#include <QString>

class QIODevice;
class QXmlStreamReader;

class THighlighterReader {
public:
    bool Read(QIODevice& device, THlInfo& info, THlRange& mainRange);

    qint64 ErrorLine() const { return Line; }
    QString ErrorText() const { return Text; }

private:
    bool Fail(QXmlStreamReader& xml, const QString& text);
    bool ReadInfo(QXmlStreamReader& xml, THlInfo& info);
    bool ReadLines(QXmlStreamReader& xml, const QString& itemName, QStringList& lines);
    bool ReadRange(QXmlStreamReader& xml, THlRange& range, int depth);
    bool ReadKeywordGroup(QXmlStreamReader& xml, THlKeywordGroup& group);
    bool ReadAttributes(QXmlStreamReader& xml, THlAttributes& attributes);
    bool ReadBool(QXmlStreamReader& xml, bool& value);
    bool ReadColor(QXmlStreamReader& xml, THlColor& value);

    qint64 Line = 0;
    QString Text;
};
