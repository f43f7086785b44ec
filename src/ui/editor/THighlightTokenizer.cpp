#include "ui/editor/THighlightTokenizer.h"

#include <algorithm>

namespace {

const char* const DefaultDelimiters = "!\"#$%&'()*+,-./:;<=>?@[\\]^`{|}~";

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

} // namespace

THighlightTokenizer::THighlightTokenizer(const THlRange& mainRange)
{
    Compile(mainRange, -1, THlAttributes());
    States.push_back({0});
    StateIds.emplace(std::string(reinterpret_cast<const char*>(States[0].data()), sizeof(int)), 0);
}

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
    const int index = static_cast<int>(Ranges.size());
    Ranges.emplace_back();
    {
        CompiledRange& c = Ranges.back();
        c.Name = range.Name;
        c.CaseSensitive = range.CaseSensitive;
        c.Open = c.CaseSensitive ? range.OpenSymbol : FoldString(range.OpenSymbol);
        c.Close = c.CaseSensitive ? range.CloseSymbol : FoldString(range.CloseSymbol);
        c.AnyTerm = range.AnyTerm;
        c.CloseOnTerm = range.CloseOnTerm;
        c.CloseOnEol = range.CloseOnEol;
        const QString delims =
            range.DelimiterChars.isEmpty() ? QString::fromLatin1(DefaultDelimiters) : range.DelimiterChars;
        c.Delim.set(' ');
        c.Delim.set('\t');
        for (QChar d : delims) {
            if (d.unicode() < 128)
                c.Delim.set(d.unicode());
            else if (!c.WideDelims.contains(d))
                c.WideDelims += d;
        }
    }
    const int def = AddFormat(range.Def, parentDef);
    const THlAttributes resolvedDef = FormatList[def];
    const int num = AddFormat(range.Num, resolvedDef);
    Ranges[index].Def = def;
    Ranges[index].Num = num;

    for (const THlKeywordGroup& group : range.KeywordGroups) {
        const int format = AddFormat(group.Attri, resolvedDef);
        CompiledRange& c = Ranges[index];
        for (const QString& word : group.Words) {
            const QString w = c.CaseSensitive ? word : FoldString(word);
            bool hasDelim = false;
            for (QChar ch : w)
                hasDelim = hasDelim || c.IsDelim(ch);
            if (hasDelim) {
                if (std::none_of(c.Symbols.begin(), c.Symbols.end(), [&](const Symbol& s) { return s.Text == w; })) {
                    c.Symbols.push_back({w, format});
                    MarkFirst(w[0], c.SymbolFirst, c.WideSymbolFirst);
                }
            } else {
                c.Words.emplace(std::u16string(reinterpret_cast<const char16_t*>(w.utf16()), w.size()), format);
                c.LongestWord = std::max(c.LongestWord, static_cast<int>(w.size()));
            }
        }
        std::stable_sort(c.Symbols.begin(), c.Symbols.end(),
                         [](const Symbol& a, const Symbol& b) { return a.Text.size() > b.Text.size(); });
    }

    for (const THlRange& sub : range.Ranges) {
        const int s = Compile(sub, index, resolvedDef);
        CompiledRange& c = Ranges[index];
        c.Subs.push_back(s);
        if (!Ranges[s].Open.isEmpty())
            MarkFirst(Ranges[s].Open[0], c.OpenFirst, c.WideOpenFirst);
    }
    // A symbol found anywhere that begins with a word character could begin inside a term.
    CompiledRange& c = Ranges[index];
    auto midTerm = [&c](const QString& symbol, bool anyTerm) {
        return !symbol.isEmpty() && anyTerm && !c.IsDelim(symbol[0]);
    };
    c.TermsAtomic = !midTerm(c.Close, c.AnyTerm);
    for (int s : c.Subs)
        c.TermsAtomic = c.TermsAtomic && !midTerm(Ranges[s].Open, Ranges[s].AnyTerm);
    (void)parent;
    return index;
}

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
    if (state >= 0 && state < static_cast<int>(States.size()))
        for (int r : States[state])
            names.push_back(Ranges[r].Name);
    return names;
}

bool THighlightTokenizer::MatchSymbol(QStringView line, int pos, const QString& symbol, bool caseSensitive,
                                      bool anyTerm, const CompiledRange& delims) const
{
    const int len = static_cast<int>(symbol.size());
    if (len == 0 || pos + len > line.size())
        return false;
    if (caseSensitive) {
        if (line.mid(pos, len) != symbol)
            return false;
    } else {
        for (int i = 0; i < len; ++i)
            if (Fold(line[pos + i]) != symbol[i])
                return false;
    }
    if (!anyTerm) {
        if (!delims.IsDelim(symbol[0]) && pos > 0 && !delims.IsDelim(line[pos - 1]))
            return false;
        if (!delims.IsDelim(symbol[len - 1]) && pos + len < line.size() && !delims.IsDelim(line[pos + len]))
            return false;
    }
    return true;
}

int THighlightTokenizer::TokenizeLine(QStringView line, int state, std::vector<Run>* runs) const
{
    if (state < 0 || state >= static_cast<int>(States.size()))
        state = InitialState;
    std::vector<int> stack = States[state];
    const int n = static_cast<int>(line.size());
    std::u16string folded;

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
        const bool inner = stack.size() > 1;

        // 1. The innermost range closes.
        if (inner) {
            if (r.CloseOnTerm && r.IsDelim(ch)) {
                stack.pop_back();
                continue;
            }
            if (!r.Close.isEmpty() && MatchSymbol(line, pos, r.Close, r.CaseSensitive, r.AnyTerm, r)) {
                addRun(pos, static_cast<int>(r.Close.size()), r.Def);
                pos += static_cast<int>(r.Close.size());
                stack.pop_back();
                continue;
            }
        }

        // 2. A sub-range opens.
        if (InFirst(ch, r.OpenFirst, r.WideOpenFirst)) {
            bool opened = false;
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

        const bool termStart = pos == 0 || r.IsDelim(line[pos - 1]);

        // 3. A keyword that holds delimiters.
        if (InFirst(ch, r.SymbolFirst, r.WideSymbolFirst)) {
            const Symbol* found = nullptr;
            for (const Symbol& sym : r.Symbols) {
                if (!r.IsDelim(sym.Text[0]) && !termStart)
                    continue;
                if (MatchSymbol(line, pos, sym.Text, r.CaseSensitive, false, r)) {
                    found = &sym;
                    break;
                }
            }
            if (found) {
                addRun(pos, static_cast<int>(found->Text.size()), found->Format);
                pos += static_cast<int>(found->Text.size());
                continue;
            }
        }

        // 4. A term: keyword, number or plain text.
        if (!r.IsDelim(ch)) {
            if (termStart) {
                int end = pos + 1;
                while (end < n && !r.IsDelim(line[end]))
                    ++end;
                const int len = end - pos;
                if (!runs && r.TermsAtomic) {
                    pos = end; // only the state is wanted, and the term cannot change it
                    continue;
                }
                int format = -1;
                if (len <= r.LongestWord) {
                    folded.assign(reinterpret_cast<const char16_t*>(line.utf16()) + pos, len);
                    if (!r.CaseSensitive)
                        for (char16_t& c : folded)
                            c = Fold(QChar(c)).unicode();
                    auto it = r.Words.find(std::u16string_view(folded));
                    if (it != r.Words.end())
                        format = it->second;
                }
                if (format < 0 && ch.isDigit())
                    format = r.Num;
                if (format < 0 && r.TermsAtomic)
                    format = r.Def;
                if (format >= 0) {
                    addRun(pos, len, format);
                    pos = end;
                    continue;
                }
            }
        }
        addRun(pos, 1, r.Def);
        ++pos;
    }
    while (stack.size() > 1 && (Ranges[stack.back()].CloseOnEol || Ranges[stack.back()].CloseOnTerm))
        stack.pop_back();
    return Intern(stack);
}
