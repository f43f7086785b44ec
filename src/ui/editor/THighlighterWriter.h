// Writes the rule model as a rule file (the UniHighlighter vocabulary) with Qt's XML
// stream writer. Booleans are written "True" and "False", colours in decimal, styles as
// the letters B, I, U and S.
#pragma once

#include "ui/editor/THlInfo.h"
#include "ui/editor/THlRange.h"

class QIODevice;

class THighlighterWriter {
public:
    static void Write(QIODevice& device, const THlInfo& info, const THlRange& mainRange);
};
