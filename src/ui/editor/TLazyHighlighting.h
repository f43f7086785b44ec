// Colours the lines of a line store with a highlighter without scanning the whole text
// first: the runs of a line are made only when the line is painted. The state at the end of
// each line (the open ranges) is kept; after an edit the states from the edited line on
// count as stale and are made again, as far as needed, the next time a later line is
// painted.
#pragma once

#include "ui/editor/THighlightTokenizer.h"

#include <QColor>

#include <cstdint>
#include <memory>
#include <vector>

class THighlighter;
class TLineStore;

class TLazyHighlighting {
public:
    explicit TLazyHighlighting(const TLineStore& lines);
    ~TLazyHighlighting();

    // The highlighter to paint with (not owned); null paints without one.
    void SetHighlighter(THighlighter* highlighter);
    THighlighter* Highlighter() const { return Hl; }

    // The runs of one line (empty without rules); valid until the next call. The rules are
    // compiled again first when they were changed in place.
    const std::vector<THighlightTokenizer::Run>& RunsFor(int line);
    const THlAttributes& Attributes(int format) const { return Tokenizer->Formats()[static_cast<size_t>(format)]; }

    // The text changed: of the lines from `line` on, or lines were inserted or removed there.
    void Changed(int line);
    void Inserted(int at, int count);
    void Removed(int at, int count);
    // The whole text was replaced.
    void Reset();

    // Number of leading lines whose end state is known (for tests and the benchmark).
    int KnownStates() const { return Valid; }

    // The colour of the active line's text where the rules set none.
    static QColor ActiveLineText();

private:
    void EnsureCompiled();
    int StartState(int line);

    const TLineStore& Store;
    THighlighter* Hl = nullptr;
    std::uint64_t CompiledRevision = 0;
    std::unique_ptr<THighlightTokenizer> Tokenizer;
    std::vector<int> States; // end state of each line; the first Valid are known
    int Valid = 0;
    std::vector<THighlightTokenizer::Run> Runs;
};
