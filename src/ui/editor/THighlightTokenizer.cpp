/*
 * Compiles a highlighter's range tree into a flat list of ranges. Each range carries resolved
 * formats, delimiter sets, keyword tables and first-character filters. Compile runs recursively
 * once from the constructor and fills Ranges and FormatList. TokenizeLine then walks a line with a
 * stack of open range indices, appending merged runs. It turns its final stack into a state number
 * through Intern, which shares States and StateIds with the constructor's state 0. Since those
 * tables are mutable, the const TokenizeLine can grow them.
 */
#include "ui/editor/THighlightTokenizer.h"

#include <algorithm>

namespace {

// Used when a range names no delimiters: ASCII punctuation except the underscore. Space and tab
// are added in Compile anyway.
const char* const DefaultDelimiters = "!\"#$%&'()*+,-./:;<=>?@[\\]^`{|}~";

// Lowers ASCII letters arithmetically and other characters through QChar::toLower, one unit for
// one unit, so a folded string keeps its length and unit positions.
QChar Fold(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 128)
        return (u >= 'A' && u <= 'Z') ? QChar(char16_t(u + 32)) : c;
    return c.toLower();
}

QString FoldString(const QString& s)
{
    QString r = s;
    for (QChar& c : r)
        c = Fold(c);
    return r;
}

// Marks c, its lower case and its upper case, so the filter works whether or not the range ignores
// case. Any form above ASCII just sets wide, which lets every non-ASCII character pass InFirst.
void MarkFirst(QChar c, std::bitset<128>& set, bool& wide)
{
    for (QChar v : {c, c.toLower(), c.toUpper()}) {
        if (v.unicode() < 128)
            set.set(v.unicode());
        else
            wide = true;
    }
}

bool InFirst(QChar c, const std::bitset<128>& set, bool wide)
{
    return c.unicode() < 128 ? set.test(c.unicode()) : wide;
}

// Orders by raw UTF-16 unit values, the same key FindSymbol compares at each depth, so its
// partition_point searches see a sorted list.
bool UnitLess(const QString& a, const QString& b)
{
    return std::lexicographical_compare(a.utf16(), a.utf16() + a.size(), b.utf16(), b.utf16() + b.size());
}

} // namespace

// Compiles the main range as index 0 with no inherited colours. It then registers the stack {0} as
// state 0, which is InitialState.
THighlightTokenizer::THighlightTokenizer(const THlRange& mainRange)
{
    Compile(mainRange, -1, THlAttributes());
    States.push_back({0});
    // The key is the stack's int bytes, the encoding Intern builds, so a later stack {0} maps back
    // to 0.
    StateIds.emplace(std::string(reinterpret_cast<const char*>(States[0].data()), sizeof(int)), 0);
}

// Always appends a new format, even one equal to an earlier one. Only NoColor fore and back
// colours are taken from inherit.
int THighlightTokenizer::AddFormat(const THlAttributes& own, const THlAttributes& inherit)
{
    THlAttributes a = own;
    if (a.Fore == NoColor)
        a.Fore = inherit.Fore;
    if (a.Back == NoColor)
        a.Back = inherit.Back;
    FormatList.push_back(a);
    return static_cast<int>(FormatList.size()) - 1;
}

int THighlightTokenizer::Compile(const THlRange& range, int parent, const THlAttributes& parentDef)
{
    // The index is taken before recursing, so a range always precedes its sub-ranges. References
    // into Ranges are fetched again after each growth because emplace_back may reallocate.
    const int index = static_cast<int>(Ranges.size());
    Ranges.emplace_back();
    {
        CompiledRange& c = Ranges.back();
        c.Name = range.Name;
        c.CaseSensitive = range.CaseSensitive;
        // Symbols are folded once here, so matching only has to fold the line.
        c.Open = c.CaseSensitive ? range.OpenSymbol : FoldString(range.OpenSymbol);
        c.Close = c.CaseSensitive ? range.CloseSymbol : FoldString(range.CloseSymbol);
        c.AnyTerm = range.AnyTerm;
        c.CloseOnTerm = range.CloseOnTerm;
        c.CloseOnEol = range.CloseOnEol;
        const QString delims =
            range.DelimiterChars.isEmpty() ? QString::fromLatin1(DefaultDelimiters) : range.DelimiterChars;
        // Space and tab are delimiters in every range, whatever DelimiterChars lists.
        c.Delim.set(' ');
        c.Delim.set('\t');
        for (QChar d : delims) {
            if (d.unicode() < 128)
                c.Delim.set(d.unicode());
            else if (!c.WideDelims.contains(d))
                c.WideDelims += d;
        }
    }
    // Def inherits the parent's resolved colours, and Num, keyword groups and sub-ranges inherit
    // from this resolved Def, so colours cascade down the tree.
    const int def = AddFormat(range.Def, parentDef);
    // Copied, not referenced, because the following AddFormat calls push onto FormatList and may
    // move it.
    const THlAttributes resolvedDef = FormatList[def];
    const int num = AddFormat(range.Num, resolvedDef);
    Ranges[index].Def = def;
    Ranges[index].Num = num;

    for (const THlKeywordGroup& group : range.KeywordGroups) {
        const int format = AddFormat(group.Attri, resolvedDef);
        CompiledRange& c = Ranges[index];
        for (const QString& word : group.Words) {
            const QString w = c.CaseSensitive ? word : FoldString(word);
            // A keyword holding any delimiter, such as "->" or "#include", goes to the sorted
            // Symbols list. A plain word goes to the hash map, and LongestWord lets lookups of
            // longer terms be skipped.
            bool hasDelim = false;
            for (QChar ch : w)
                hasDelim = hasDelim || c.IsDelim(ch);
            if (hasDelim) {
                c.Symbols.push_back({w, format});
                MarkFirst(w[0], c.SymbolFirst, c.WideSymbolFirst);
            } else {
                c.Words.emplace(std::u16string(reinterpret_cast<const char16_t*>(w.utf16()), w.size()), format);
                c.LongestWord = std::max(c.LongestWord, static_cast<int>(w.size()));
            }
        }
    }
    {
        // Sorted by their UTF-16 units; of two alike the first listed keeps its group.
        auto& symbols = Ranges[index].Symbols;
        std::stable_sort(symbols.begin(), symbols.end(), [](const Symbol& a, const Symbol& b) { return UnitLess(a.Text, b.Text); });
        symbols.erase(std::unique(symbols.begin(), symbols.end(), [](const Symbol& a, const Symbol& b) { return a.Text == b.Text; }),
                      symbols.end());
    }

    for (const THlRange& sub : range.Ranges) {
        const int s = Compile(sub, index, resolvedDef);
        CompiledRange& c = Ranges[index];
        c.Subs.push_back(s);
        // A sub-range with an empty opening symbol is not marked and MatchSymbol rejects it, so it
        // never opens.
        if (!Ranges[s].Open.isEmpty())
            MarkFirst(Ranges[s].Open[0], c.OpenFirst, c.WideOpenFirst);
    }
    // A symbol found anywhere that begins with a word character could begin inside a term.
    CompiledRange& c = Ranges[index];
    auto midTerm = [&c](const QString& symbol, bool anyTerm) {
        return !symbol.isEmpty() && anyTerm && !c.IsDelim(symbol[0]);
    };
    // Example: a range closed by "end" with AnyTerm could close inside "blend", so its terms are
    // not atomic and each character must be examined.
    c.TermsAtomic = !midTerm(c.Close, c.AnyTerm);
    for (int s : c.Subs)
        c.TermsAtomic = c.TermsAtomic && !midTerm(Ranges[s].Open, Ranges[s].AnyTerm);
    (void)parent;
    return index;
}

// Equal stacks always get the same number, and a new stack takes the next id, so ids stay stable
// for the tokenizer's lifetime.
int THighlightTokenizer::Intern(const std::vector<int>& stack) const
{
    std::string key(reinterpret_cast<const char*>(stack.data()), stack.size() * sizeof(int));
    auto it = StateIds.find(key);
    if (it != StateIds.end())
        return it->second;
    States.push_back(stack);
    const int id = static_cast<int>(States.size()) - 1;
    StateIds.emplace(std::move(key), id);
    return id;
}

std::vector<QString> THighlightTokenizer::RangeNames(int state) const
{
    std::vector<QString> names;
    // An unknown state gives an empty list.
    if (state >= 0 && state < static_cast<int>(States.size()))
        for (int r : States[state])
            names.push_back(Ranges[r].Name);
    return names;
}

bool THighlightTokenizer::MatchSymbol(QStringView line, int pos, const QString& symbol, bool caseSensitive,
                                      bool anyTerm, const CompiledRange& delims) const
{
    // The symbol is already folded when the range ignores case. Delimiters come from delims, the
    // range being scanned, which for an opening symbol is the enclosing range.
    const int len = static_cast<int>(symbol.size());
    if (len == 0 || pos + len > line.size())
        return false;
    if (caseSensitive) {
        if (line.mid(pos, len) != symbol)
            return false;
    } else {
        // Fold maps one unit to one unit, so positions in line and symbol stay aligned.
        for (int i = 0; i < len; ++i)
            if (Fold(line[pos + i]) != symbol[i])
                return false;
    }
    // Without AnyTerm, an edge of the symbol that is a word character must sit at a term edge. For
    // example, "if" does not match inside "diff".
    if (!anyTerm) {
        if (!delims.IsDelim(symbol[0]) && pos > 0 && !delims.IsDelim(line[pos - 1]))
            return false;
        if (!delims.IsDelim(symbol[len - 1]) && pos + len < line.size() && !delims.IsDelim(line[pos + len]))
            return false;
    }
    return true;
}

const THighlightTokenizer::Symbol* THighlightTokenizer::FindSymbol(const CompiledRange& r, QStringView line, int pos,
                                                                  bool termStart) const
{
    const int n = static_cast<int>(line.size());
    // A keyword that begins with a word character begins a term.
    const QChar first = r.CaseSensitive ? line[pos] : Fold(line[pos]);
    if (!r.IsDelim(first) && !termStart)
        return nullptr;
    // [lo, hi) holds the keywords that begin with the depth characters matched so far; the
    // one exactly that long, if any, comes first.
    size_t lo = 0, hi = r.Symbols.size();
    std::vector<size_t> found;
    // Example: Symbols sorted as "-", "-=", "->", "->*" and line "->x". At depth 1, "-" is
    // recorded and '>' narrows the list to "->" and "->*". At depth 2, "->" is recorded and 'x'
    // leaves nothing. The found list is then "-" and "->".
    for (int depth = 0; lo < hi; ++depth) {
        if (r.Symbols[lo].Text.size() == depth)
            found.push_back(lo++);
        if (lo == hi || pos + depth >= n)
            break;
        const char16_t c = r.CaseSensitive ? line[pos + depth].unicode() : Fold(line[pos + depth]).unicode();
        auto unit = [depth](const Symbol& s) { return s.Text[depth].unicode(); };
        const auto first = r.Symbols.begin();
        lo = static_cast<size_t>(std::partition_point(first + static_cast<long>(lo), first + static_cast<long>(hi),
                                                      [&](const Symbol& s) { return unit(s) < c; }) - first);
        hi = static_cast<size_t>(std::partition_point(first + static_cast<long>(lo), first + static_cast<long>(hi),
                                                      [&](const Symbol& s) { return unit(s) == c; }) - first);
    }
    // Longest first; a keyword that ends with a word character must end the term.
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
        const Symbol& sym = r.Symbols[*it];
        const int end = pos + static_cast<int>(sym.Text.size());
        // Example: "#include" is rejected in "#includes" because 's' follows the word character
        // 'e'.
        if (r.IsDelim(sym.Text.back()) || end >= n || r.IsDelim(line[end]))
            return &sym;
    }
    return nullptr;
}

int THighlightTokenizer::TokenizeLine(QStringView line, int state, std::vector<Run>* runs) const
{
    // An unknown state number is treated as the start of a text.
    if (state < 0 || state >= static_cast<int>(States.size()))
        state = InitialState;
    // Works on a copy of the interned stack; the back element is the innermost open range.
    std::vector<int> stack = States[state];
    const int n = static_cast<int>(line.size());
    std::u16string folded;

    // Touching runs of one format merge, for example three one-unit Def runs into one of length 3.
    // Empty runs, and any run when runs is null, are dropped.
    auto addRun = [runs](int start, int length, int format) {
        if (!runs || length <= 0)
            return;
        if (!runs->empty() && runs->back().Format == format && runs->back().Start + runs->back().Length == start)
            runs->back().Length += length;
        else
            runs->push_back({start, length, format});
    };

    int pos = 0;
    while (pos < n) {
        const CompiledRange& r = Ranges[stack.back()];
        const QChar ch = line[pos];
        // The main range at the bottom of the stack is never closed within a line.
        const bool inner = stack.size() > 1;

        // 1. The innermost range closes.
        if (inner) {
            // A range that closes on a term ends at the delimiter without consuming it, so the
            // enclosing range scans that delimiter again.
            if (r.CloseOnTerm && r.IsDelim(ch)) {
                stack.pop_back();
                continue;
            }
            if (!r.Close.isEmpty() && MatchSymbol(line, pos, r.Close, r.CaseSensitive, r.AnyTerm, r)) {
                // The closing symbol is painted with the closing range's Def before that range is
                // popped.
                addRun(pos, static_cast<int>(r.Close.size()), r.Def);
                pos += static_cast<int>(r.Close.size());
                stack.pop_back();
                continue;
            }
        }

        // 2. A sub-range opens.
        if (InFirst(ch, r.OpenFirst, r.WideOpenFirst)) {
            bool opened = false;
            // Sub-ranges are tried in declaration order and the first match wins, even over a
            // longer opening symbol later in the list.
            for (int s : r.Subs) {
                const CompiledRange& sub = Ranges[s];
                if (MatchSymbol(line, pos, sub.Open, sub.CaseSensitive, sub.AnyTerm, r)) {
                    addRun(pos, static_cast<int>(sub.Open.size()), sub.Def);
                    pos += static_cast<int>(sub.Open.size());
                    stack.push_back(s);
                    opened = true;
                    break;
                }
            }
            if (opened)
                continue;
        }

        // A term starts at the line start or after a delimiter of the current range.
        const bool termStart = pos == 0 || r.IsDelim(line[pos - 1]);

        // 3. A keyword that holds delimiters.
        if (InFirst(ch, r.SymbolFirst, r.WideSymbolFirst)) {
            if (const Symbol* found = FindSymbol(r, line, pos, termStart)) {
                addRun(pos, static_cast<int>(found->Text.size()), found->Format);
                pos += static_cast<int>(found->Text.size());
                continue;
            }
        }

        // 4. A term: keyword, number or plain text.
        if (!r.IsDelim(ch)) {
            if (termStart) {
                // The term runs up to the next delimiter of this range or to the line end.
                int end = pos + 1;
                while (end < n && !r.IsDelim(line[end]))
                    ++end;
                const int len = end - pos;
                if (!runs && r.TermsAtomic) {
                    pos = end; // only the state is wanted, and the term cannot change it
                    continue;
                }
                int format = -1;
                // A term longer than every keyword cannot be one, so the copy and lookup are
                // skipped.
                if (len <= r.LongestWord) {
                    // The reused buffer avoids an allocation per term, and the transparent Hash
                    // with equal_to<> allows lookup by u16string_view.
                    folded.assign(reinterpret_cast<const char16_t*>(line.utf16()) + pos, len);
                    if (!r.CaseSensitive)
                        for (char16_t& c : folded)
                            c = Fold(QChar(c)).unicode();
                    auto it = r.Words.find(std::u16string_view(folded));
                    if (it != r.Words.end())
                        format = it->second;
                }
                // Only the first character is tested, so "3rd" is painted as a number.
                if (format < 0 && ch.isDigit())
                    format = r.Num;
                // When terms are not atomic, an unmatched term falls through to the one-unit step,
                // so a symbol can still be found inside it at the next position.
                if (format < 0 && r.TermsAtomic)
                    format = r.Def;
                if (format >= 0) {
                    addRun(pos, len, format);
                    pos = end;
                    continue;
                }
            }
        }
        // Delimiters, characters inside a term, and non-atomic terms advance one unit at a time in
        // Def.
        addRun(pos, 1, r.Def);
        ++pos;
    }
    // Pops innermost first and stops at the first range that does not close here, which keeps
    // every range below it open too.
    while (stack.size() > 1 && (Ranges[stack.back()].CloseOnEol || Ranges[stack.back()].CloseOnTerm))
        stack.pop_back();
    // The returned number encodes the open ranges and is passed in as the next line's state.
    return Intern(stack);
}
