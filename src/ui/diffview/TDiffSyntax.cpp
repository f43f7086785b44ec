/*
 * Chooses a highlighter by the file's extension and tokenizes both sides' lines with it, caching
 * per side the tokenizer state at the start of each line. Load keeps the first rule file whose
 * default filter lists "*.EXT", compared upper-case. StartState extends the cache forward, so
 * asking for line n tokenizes every earlier uncached line once. Fore, Bold and Italic read the
 * tokenizer's formats, so they need a successful Load.
 */
#include "ui/diffview/TDiffSyntax.h"

#include "ui/editor/HighlighterFileFilter.h"
#include "ui/editor/THighlighter.h"

#include <QFileInfo>

TDiffSyntax::TDiffSyntax() = default;
TDiffSyntax::~TDiffSyntax() = default;

bool TDiffSyntax::Load(const QString& folder, const QString& fileName)
{
    Tokenizer.reset();
    Highlighter.reset();
    Reset(0);
    Reset(1);
    const QString suffix = QFileInfo(fileName).suffix();
    if (suffix.isEmpty())
        return false;
    const QString mask = (QStringLiteral("*.") + suffix).toUpper();
    for (const QString& path : HighlighterRuleFiles(folder)) {
        auto h = std::make_unique<THighlighter>();
        if (!h->LoadFromFile(path))
            continue;
        // The default filter is "<name> Document(*.c;*.h)|*.c;*.h;": the masks follow the bar.
        const QString filter = h->DefaultFilter();
        const qsizetype bar = filter.indexOf(QLatin1Char('|'));
        if (bar < 0)
            continue;
        const QStringList masks = filter.mid(bar + 1).toUpper().split(QLatin1Char(';'), Qt::SkipEmptyParts);
        if (masks.contains(mask)) {
            Highlighter = std::move(h);
            Tokenizer = std::make_unique<THighlightTokenizer>(Highlighter->MainRange);
            return true;
        }
    }
    return false;
}

QString TDiffSyntax::LanguageName() const
{
    return Highlighter ? Highlighter->LanguageName() : QString();
}

void TDiffSyntax::Reset(int side)
{
    States[side].assign(1, THighlightTokenizer::InitialState);
}

int TDiffSyntax::StartState(int side, int lineNo, const std::function<QString(int)>& lineOf)
{
    std::vector<int>& states = States[side];
    while (static_cast<int>(states.size()) < lineNo) {
        const int known = static_cast<int>(states.size()); // the state of line `known` is known
        states.push_back(Tokenizer->TokenizeLine(lineOf(known), states.back(), nullptr));
    }
    return states[static_cast<std::size_t>(lineNo - 1)];
}

void TDiffSyntax::Runs(int side, int lineNo, const QString& raw, const std::function<QString(int)>& lineOf,
                       std::vector<THighlightTokenizer::Run>& runs)
{
    runs.clear();
    if (!Tokenizer || lineNo <= 0)
        return;
    const int state = StartState(side, lineNo, lineOf);
    const int end = Tokenizer->TokenizeLine(raw, state, &runs);
    // Stores the end state only when it extends the cache by exactly one line, keeping the states
    // contiguous.
    if (static_cast<int>(States[side].size()) == lineNo)
        States[side].push_back(end);
}

QColor TDiffSyntax::Fore(int format) const
{
    const auto& formats = Tokenizer->Formats();
    // A format out of range, or one without a foreground colour, gives an invalid QColor.
    if (format < 0 || format >= static_cast<int>(formats.size()) || formats[static_cast<std::size_t>(format)].Fore == NoColor)
        return QColor();
    return ToQColor(formats[static_cast<std::size_t>(format)].Fore);
}

bool TDiffSyntax::Bold(int format) const
{
    const auto& formats = Tokenizer->Formats();
    return format >= 0 && format < static_cast<int>(formats.size()) && formats[static_cast<std::size_t>(format)].Bold;
}

bool TDiffSyntax::Italic(int format) const
{
    const auto& formats = Tokenizer->Formats();
    return format >= 0 && format < static_cast<int>(formats.size()) && formats[static_cast<std::size_t>(format)].Italic;
}
