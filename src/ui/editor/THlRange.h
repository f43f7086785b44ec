// A range of text that a highlighter paints by its own rules: opened by its opening
// symbol inside its parent range, closed by its closing symbol, at the end of the line or
// at the end of the term; it holds keyword groups and sub-ranges of its own.
#pragma once

#include "ui/editor/THlAttributes.h"
#include "ui/editor/THlKeywordGroup.h"

#include <QString>

#include <vector>

struct THlRange {
    QString Name;
    THlAttributes Def; // the range's own text, its symbols included
    THlAttributes Num; // terms that begin with a digit
    QString OpenSymbol;
    QString CloseSymbol;
    // Characters that separate terms (words); blank and tab always do. Empty: the
    // punctuation of the ASCII set.
    QString DelimiterChars;
    // True: the symbols are found anywhere; false: only as whole terms.
    bool AnyTerm = true;
    // The range closes at the first delimiter after its opening symbol.
    bool CloseOnTerm = false;
    // The range closes at the end of the line.
    bool CloseOnEol = false;
    // Keywords and symbols compare with regard to letter case.
    bool CaseSensitive = false;
    std::vector<THlKeywordGroup> KeywordGroups;
    std::vector<THlRange> Ranges;

    bool operator==(const THlRange&) const = default;
};
