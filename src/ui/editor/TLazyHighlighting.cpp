/*
 * Keeps one end-of-line state per line and a count Valid of how many leading states are known.
 * Edits only lower Valid, and RunsFor tokenizes forward from the last known state just up to the
 * line asked for. The tokenizer is compiled from the highlighter's main range and rebuilt whenever
 * the highlighter's revision differs from the compiled one.
 */
#include "ui/editor/TLazyHighlighting.h"

#include "ui/editor/THighlighter.h"
#include "ui/editor/TLineStore.h"

#include <algorithm>

TLazyHighlighting::TLazyHighlighting(const TLineStore& lines) : Store(lines) {}

TLazyHighlighting::~TLazyHighlighting() = default;

QColor TLazyHighlighting::ActiveLineText()
{
    return QColor(0, 0, 128); // navy
}

void TLazyHighlighting::SetHighlighter(THighlighter* highlighter)
{
    Hl = highlighter;
    // Dropping the tokenizer forces EnsureCompiled to rebuild on the next RunsFor, and every state
    // has to be made again.
    Tokenizer.reset();
    CompiledRevision = 0;
    Valid = 0;
}

void TLazyHighlighting::Reset()
{
    States.clear();
    Valid = 0;
}

void TLazyHighlighting::Changed(int line)
{
    // Only ever lowers Valid; a negative line counts as 0.
    Valid = std::min(Valid, std::max(line, 0));
}

void TLazyHighlighting::Inserted(int at, int count)
{
    Changed(at);
    // The new slots hold a placeholder; they lie at or past Valid, so they are recomputed before
    // use. An insert past the end of States is left to the resize in StartState.
    if (at <= static_cast<int>(States.size()))
        States.insert(States.begin() + at, static_cast<size_t>(count), THighlightTokenizer::InitialState);
}

void TLazyHighlighting::Removed(int at, int count)
{
    Changed(at);
    // Clamped, so a removal reaching past the kept states removes only what is there.
    const int end = std::min(at + count, static_cast<int>(States.size()));
    if (at < end)
        States.erase(States.begin() + at, States.begin() + end);
}

void TLazyHighlighting::EnsureCompiled()
{
    if (!Hl) {
        Tokenizer.reset();
        return;
    }
    // Changes made in place reach the painter through the revision number that MarkChanged
    // changes.
    if (Tokenizer && CompiledRevision == Hl->Revision())
        return;
    Tokenizer = std::make_unique<THighlightTokenizer>(Hl->MainRange);
    CompiledRevision = Hl->Revision();
    Valid = 0;
}

int TLazyHighlighting::StartState(int line)
{
    // The store can change size without Inserted or Removed; resizing keeps the indexes below
    // valid and limits Valid to the line count.
    if (States.size() != static_cast<size_t>(Store.Count())) {
        States.resize(static_cast<size_t>(Store.Count()), THighlightTokenizer::InitialState);
        Valid = std::min(Valid, Store.Count());
    }
    if (line <= 0)
        return THighlightTokenizer::InitialState;
    if (Valid < line) {
        // Bring the end states up to the line before this one, without runs.
        int state = Valid == 0 ? THighlightTokenizer::InitialState : States[static_cast<size_t>(Valid - 1)];
        for (int n = Valid; n < line; ++n) {
            state = Tokenizer->TokenizeLine(Store.Text(n), state, nullptr);
            States[static_cast<size_t>(n)] = state;
        }
        Valid = line;
    }
    return States[static_cast<size_t>(line - 1)];
}

const std::vector<THighlightTokenizer::Run>& TLazyHighlighting::RunsFor(int line)
{
    Runs.clear();
    EnsureCompiled();
    if (!Tokenizer || line < 0 || line >= Store.Count())
        return Runs;
    const int start = StartState(line);
    const int end = Tokenizer->TokenizeLine(Store.Text(line), start, &Runs);
    int& kept = States[static_cast<size_t>(line)];
    // A line that was known and ends in the same state leaves the later states good, so Valid
    // stays; otherwise nothing after this line can be trusted.
    if (line >= Valid || kept != end)
        Valid = line + 1; // known up to here; the lines after begin in another state now
    kept = end;
    return Runs;
}
