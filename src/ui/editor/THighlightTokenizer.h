// The rules of a highlighter compiled for painting: splits a line into runs of one format,
// carrying the open ranges (block comments, strings that go on) from line to line as a
// state number.
//
// In a range, at each position in this order: the range's closing symbol (or, for a range
// that closes on the term, a delimiter) closes it; an opening symbol of a sub-range opens
// that one; a keyword that holds delimiters (an operator, "#include") is painted with its
// group; at the start of a term (after a delimiter or at the line start) a term that is a
// keyword is painted with its group, one that begins with a digit with the range's Num;
// everything else with the range's Def. At the end of a line the ranges that close there
// are closed from the innermost outwards.
#pragma once

#include "ui/editor/THlAttributes.h"
#include "ui/editor/THlRange.h"

#include <QStringView>

#include <bitset>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class THighlightTokenizer {
public:
    struct Run {
        int Start;
        int Length;
        int Format; // index into Formats()
        bool operator==(const Run&) const = default;
    };

    // The state at the start of a text: only the main range is open.
    static constexpr int InitialState = 0;

    explicit THighlightTokenizer(const THlRange& mainRange);

    // Splits one line that begins in the given state into runs (when runs is given; they
    // cover the line without gaps, neighbours of one format merged) and returns the state
    // at its end.
    int TokenizeLine(QStringView line, int state, std::vector<Run>* runs) const;

    // The attributes of every format, with the colours that are not set filled in from the
    // enclosing ranges (NoColor only where no range sets one).
    const std::vector<THlAttributes>& Formats() const { return FormatList; }

    // The names of the ranges open in a state, outermost first (for tests and diagnostics).
    std::vector<QString> RangeNames(int state) const;

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::u16string_view s) const { return std::hash<std::u16string_view>{}(s); }
    };
    using WordMap = std::unordered_map<std::u16string, int, Hash, std::equal_to<>>;

    struct Symbol {
        QString Text; // folded to lower case when the range ignores case
        int Format;
    };

    struct CompiledRange {
        QString Name;
        QString Open, Close; // folded when not case sensitive
        bool AnyTerm, CloseOnTerm, CloseOnEol, CaseSensitive;
        std::bitset<128> Delim;
        QString WideDelims;            // delimiters above ASCII
        std::vector<int> Subs;         // sub-ranges, in order
        std::bitset<128> OpenFirst;    // first characters of the sub-ranges' opening symbols
        bool WideOpenFirst = false;
        WordMap Words;                 // keywords without delimiters -> format
        int LongestWord = 0;
        std::vector<Symbol> Symbols;   // keywords with delimiters, sorted by text, no two alike
        std::bitset<128> SymbolFirst;
        bool WideSymbolFirst = false;
        int Def, Num;
        // No closing or opening symbol can begin inside a term, so a term is taken whole.
        bool TermsAtomic = true;

        bool IsDelim(QChar c) const
        {
            const char16_t u = c.unicode();
            return u < 128 ? Delim.test(u) : WideDelims.contains(c);
        }
    };

    int Compile(const THlRange& range, int parent, const THlAttributes& parentDef);
    int AddFormat(const THlAttributes& own, const THlAttributes& inherit);
    int Intern(const std::vector<int>& stack) const;
    bool MatchSymbol(QStringView line, int pos, const QString& symbol, bool caseSensitive, bool anyTerm,
                     const CompiledRange& delims) const;
    // The longest keyword with delimiters that stands at pos as a whole term, or null. One
    // narrowing of the sorted list per character matched, so the cost does not grow with
    // the number of keywords.
    const Symbol* FindSymbol(const CompiledRange& r, QStringView line, int pos, bool termStart) const;

    std::vector<CompiledRange> Ranges;
    std::vector<THlAttributes> FormatList;
    mutable std::vector<std::vector<int>> States;
    mutable std::unordered_map<std::string, int> StateIds;
};
