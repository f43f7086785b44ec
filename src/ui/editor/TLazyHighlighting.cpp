#include "ui/editor/TLazyHighlighting.h"

#include "ui/editor/THighlighter.h"

#include <QTextBlock>
#include <QTextDocument>

namespace {

QTextCharFormat ToCharFormat(const THlAttributes& a, const QColor& defaultFore)
{
    QTextCharFormat f;
    if (a.Back != NoColor)
        f.setBackground(ToQColor(a.Back));
    if (a.Fore != NoColor)
        f.setForeground(ToQColor(a.Fore));
    else if (defaultFore.isValid())
        f.setForeground(defaultFore);
    if (a.Bold)
        f.setFontWeight(QFont::Bold);
    if (a.Italic)
        f.setFontItalic(true);
    if (a.Underline)
        f.setFontUnderline(true);
    if (a.StrikeOut)
        f.setFontStrikeOut(true);
    return f;
}

} // namespace

TLazyHighlighting::TLazyHighlighting(QTextDocument* document, QObject* parent) : QObject(parent), Doc(document)
{
    connect(Doc, &QTextDocument::contentsChange, this, &TLazyHighlighting::ContentsChanged);
}

TLazyHighlighting::~TLazyHighlighting() = default;

QColor TLazyHighlighting::ActiveLineText()
{
    return QColor(0, 0, 128); // navy
}

void TLazyHighlighting::SetHighlighter(THighlighter* highlighter)
{
    Hl = highlighter;
    Tokenizer.reset();
    CompiledRevision = 0;
    Valid = 0;
}

void TLazyHighlighting::ContentsChanged(int position, int, int)
{
    const int block = Doc->findBlock(position).blockNumber();
    if (block >= 0 && block < Valid)
        Valid = block;
}

void TLazyHighlighting::EnsureCompiled()
{
    if (!Hl) {
        Tokenizer.reset();
        return;
    }
    if (Tokenizer && CompiledRevision == Hl->Revision())
        return;
    Tokenizer = std::make_unique<THighlightTokenizer>(Hl->MainRange);
    CompiledRevision = Hl->Revision();
    Valid = 0;
    Formats.clear();
    ActiveFormats.clear();
    for (const THlAttributes& a : Tokenizer->Formats()) {
        Formats.push_back(ToCharFormat(a, QColor()));
        ActiveFormats.push_back(ToCharFormat(a, ActiveLineText()));
    }
}

int TLazyHighlighting::StartState(const QTextBlock& block)
{
    const int number = block.blockNumber();
    if (number <= 0)
        return THighlightTokenizer::InitialState;
    if (Valid < number) {
        // Bring the end states up to the block before this one, without formats.
        QTextBlock b = Doc->findBlockByNumber(Valid);
        int state = Valid == 0 ? THighlightTokenizer::InitialState : b.previous().userState();
        for (int n = Valid; n < number && b.isValid(); ++n, b = b.next()) {
            state = Tokenizer->TokenizeLine(b.text(), state, nullptr);
            b.setUserState(state);
        }
        Valid = number;
    }
    return block.previous().userState();
}

QTextCharFormat TLazyHighlighting::CharFormat(int format, bool active) const
{
    return active ? ActiveFormats[format] : Formats[format];
}

QList<QTextLayout::FormatRange> TLazyHighlighting::FormatsFor(const QTextBlock& block, int activeBlock)
{
    EnsureCompiled();
    QList<QTextLayout::FormatRange> ranges;
    const int number = block.blockNumber();
    const bool active = number == activeBlock;
    if (!Tokenizer) {
        if (active && block.length() > 1) {
            QTextCharFormat f;
            f.setForeground(ActiveLineText());
            ranges.append({0, block.length() - 1, f});
        }
        return ranges;
    }
    const int start = StartState(block);
    Runs.clear();
    const int end = Tokenizer->TokenizeLine(block.text(), start, &Runs);
    const int old = block.userState();
    QTextBlock writable = block;
    writable.setUserState(end);
    if (number >= Valid)
        Valid = number + 1;
    else if (old != end)
        Valid = number + 1; // the blocks after this one begin in another state now
    for (const THighlightTokenizer::Run& run : Runs) {
        const QTextCharFormat f = CharFormat(run.Format, active);
        if (f.properties().isEmpty())
            continue;
        ranges.append({run.Start, run.Length, f});
    }
    return ranges;
}

void TLazyHighlighting::Prepare(const QTextBlock& first, const QTextBlock& last, int activeBlock)
{
    if (!first.isValid())
        return;
    const int lastNumber = last.isValid() ? last.blockNumber() : first.blockNumber();
    for (QTextBlock b = first; b.isValid() && b.blockNumber() <= lastNumber; b = b.next()) {
        const QList<QTextLayout::FormatRange> ranges = FormatsFor(b, activeBlock);
        QTextLayout* layout = b.layout();
        if (layout->formats() == ranges)
            continue;
        layout->setFormats(ranges);
        Doc->markContentsDirty(b.position(), b.length());
    }
}
