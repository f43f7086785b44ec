// Paints a document with a highlighter without scanning the whole document first: the
// formats of a block are made only when the block is about to be painted. The state at the
// end of each block (the open ranges) is kept in the block's user state; after an edit the
// states from the edited block on count as stale and are made again, as far as needed, the
// next time a later block is painted.
//
// The active line is painted in navy where the rules give no colour of their own.
#pragma once

#include "ui/editor/THighlightTokenizer.h"

#include <QList>
#include <QObject>
#include <QTextCharFormat>
#include <QTextLayout>

#include <cstdint>
#include <memory>
#include <vector>

class QTextBlock;
class QTextDocument;
class THighlighter;

class TLazyHighlighting : public QObject {
    Q_OBJECT
public:
    explicit TLazyHighlighting(QTextDocument* document, QObject* parent = nullptr);
    ~TLazyHighlighting() override;

    // The highlighter to paint with (not owned); null paints without one.
    void SetHighlighter(THighlighter* highlighter);
    THighlighter* Highlighter() const { return Hl; }

    // Makes the formats of the blocks first to last (inclusive) current; activeBlock is the
    // number of the caret's block. Called before those blocks are painted.
    void Prepare(const QTextBlock& first, const QTextBlock& last, int activeBlock);

    // The formats a block should carry (for tests).
    QList<QTextLayout::FormatRange> FormatsFor(const QTextBlock& block, int activeBlock);

    // Number of leading blocks whose end state is known (for tests and the benchmark).
    int KnownStates() const { return Valid; }

    // Colours of the active line's text where the rules set none.
    static QColor ActiveLineText();

private:
    void ContentsChanged(int position, int charsRemoved, int charsAdded);
    void EnsureCompiled();
    int StartState(const QTextBlock& block);
    QTextCharFormat CharFormat(int format, bool active) const;

    QTextDocument* Doc;
    THighlighter* Hl = nullptr;
    std::uint64_t CompiledRevision = 0;
    std::unique_ptr<THighlightTokenizer> Tokenizer;
    std::vector<QTextCharFormat> Formats;       // per tokenizer format
    std::vector<QTextCharFormat> ActiveFormats; // the same on the active line
    int Valid = 0;
    std::vector<THighlightTokenizer::Run> Runs;
};
