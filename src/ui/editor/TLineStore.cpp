/*
 * Holds a text as the bytes it was loaded from plus a table of line entries, each an offset and
 * length into those bytes, so loading decodes nothing until a line is asked for. An edited line
 * moves its text into OwnedTexts, and its entry's Start becomes an index there; slots of removed
 * owned lines go to FreeOwned for reuse. The encoding is chosen once at load, UTF-8 when the bytes
 * validate and Latin-1 otherwise, and Text, Length and Save all follow it. The width bound behind
 * WidestColumns only grows; edits never lower it.
 */
#include "ui/editor/TLineStore.h"

#include <algorithm>
#include <cstring>

namespace {

// True when the bytes are valid UTF-8: no overlong forms, no surrogates, nothing above
// U+10FFFF, no sequence cut off (what Qt's decoder accepts without error).
bool IsUtf8(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto* end = p + bytes.size();
    while (p < end) {
        // Eight ASCII bytes at a time.
        if (end - p >= 8) {
            std::uint64_t word;
            // memcpy avoids an unaligned read; a word whose eight high bits are all clear is eight
            // ASCII bytes.
            std::memcpy(&word, p, 8);
            if ((word & 0x8080808080808080ULL) == 0) {
                p += 8;
                continue;
            }
        }
        const unsigned c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int more;
        // lo and hi bound the second byte only; narrowing them for the lead bytes E0, ED, F0 and
        // F4 rejects overlong forms, surrogates and values above U+10FFFF. Every other lead byte,
        // C0, C1 and F5 upward among them, fails at once.
        unsigned lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF)
            more = 1;
        else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            if (c == 0xE0)
                lo = 0xA0;
            else if (c == 0xED)
                hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            if (c == 0xF0)
                lo = 0x90;
            else if (c == 0xF4)
                hi = 0x8F;
        } else
            return false;
        // The sequence needs more+1 bytes from p: a lone C3 as the last byte gives end-p of 1,
        // which is <= 1, and fails.
        if (end - p <= more)
            return false;
        if (p[1] < lo || p[1] > hi)
            return false;
        for (int k = 2; k <= more; ++k)
            if ((p[k] & 0xC0) != 0x80)
                return false;
        p += more + 1;
    }
    return true;
}

} // namespace

TLineStore::TLineStore()
{
    // The table is never empty: a new store holds one default line.
    Lines.push_back(Line{});
}

void TLineStore::Load(const QByteArray& bytes)
{
    Source = bytes;
    // A single invalid sequence makes the whole text Latin-1, where each byte is one character.
    Latin1 = !IsUtf8(bytes);
    OwnedTexts.clear();
    FreeOwned.clear();
    Lines.clear();
    DefaultEol = EolLf;
    WidestPlain = MostTabs = 0;
    bool eolSeen = false;

    const char* data = Source.constData();
    const qsizetype size = Source.size();
    // Counted first, so that the line table is made once at its size.
    size_t count = 1;
    for (const char* p = data; (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(data + size - p))));
         ++p)
        ++count;
    Lines.reserve(count);
    // Lines are found with memchr: the line feeds, then carriage returns only where the text
    // has any, and the tabs (for the width bound) as a list of their own.
    const char* const end = data + size;
    // Saves searching each line for carriage returns in the common text without any.
    const bool anyCr = std::memchr(data, '\r', static_cast<size_t>(size)) != nullptr;
    auto find = [end](const char* from, const char* to, char c) {
        return from < to ? static_cast<const char*>(std::memchr(from, c, static_cast<size_t>(to - from))) : nullptr;
    };
    const char* nextTab = find(data, end, '\t');
    for (const char* p = data; p < end;) {
        const char* lf = find(p, end, '\n');
        const char* stop = lf ? lf : end;
        const char* cr = anyCr ? find(p, stop, '\r') : nullptr;
        const char* lineEnd = stop;
        const char* next = end;
        TEol eol = EolNone;
        // Example "a\rb\n": cr is 1, stop 3, cr+1 < stop, so "a" ends with CR and the next line
        // begins at "b". For "a\r\n", cr+1 equals stop, giving CRLF and skipping both bytes. A
        // final CR with no LF after it is also a lone CR.
        if (cr && (cr + 1 < stop || !lf)) { // a carriage return alone
            lineEnd = cr;
            eol = EolCr;
            next = cr + 1;
        } else if (cr) {
            lineEnd = cr;
            eol = EolCrLf;
            next = lf + 1;
        } else if (lf) {
            eol = EolLf;
            next = lf + 1;
        }
        int tabs = 0;
        // nextTab only moves forward, so every tab of the file is visited once over the whole
        // load.
        for (; nextTab && nextTab < lineEnd; nextTab = find(nextTab + 1, end, '\t'))
            ++tabs;
        // The first terminator in the file sets DefaultEol; a file without any keeps LF.
        if (eol != EolNone && !eolSeen) {
            DefaultEol = eol;
            eolSeen = true;
        }
        Line line;
        line.Start = p - data;
        line.Bytes = static_cast<std::int32_t>(lineEnd - p);
        line.Eol = eol;
        Lines.push_back(line);
        // Bytes less tabs bounds the characters besides tabs, overcounting multi-byte UTF-8
        // characters; the widest line and the line with most tabs may differ, so WidestColumns is
        // an upper bound.
        WidestPlain = std::max(WidestPlain, line.Bytes - tabs);
        MostTabs = std::max(MostTabs, tabs);
        p = next;
    }
    // Empty input gives no entries, so one is added. A text ending in a terminator gets no empty
    // line after it: "a\n" is one line ending in LF.
    if (Lines.empty())
        Lines.push_back(Line{});
}

QString TLineStore::Decode(const char* data, qsizetype size) const
{
    return Latin1 ? QString::fromLatin1(data, size) : QString::fromUtf8(data, size);
}

int TLineStore::TextLineCount() const
{
    // A store holding only an empty unterminated line counts as no text lines, while Count still
    // says 1.
    if (Lines.size() == 1 && Lines[0].Eol == EolNone && Length(0) == 0)
        return 0;
    return Count();
}

QString TLineStore::Text(int line) const
{
    const Line& l = Lines[static_cast<size_t>(line)];
    // For owned lines Start is an index into OwnedTexts, not a byte offset.
    if (l.Owned)
        return OwnedTexts[static_cast<size_t>(l.Start)];
    return Decode(Source.constData() + l.Start, l.Bytes);
}

int TLineStore::Length(int line) const
{
    const Line& l = Lines[static_cast<size_t>(line)];
    if (l.Owned)
        return static_cast<int>(OwnedTexts[static_cast<size_t>(l.Start)].size());
    // Lengths are in UTF-16 units; Latin-1 bytes map one to one.
    if (Latin1)
        return l.Bytes;
    // Plain ASCII lines are as long as their bytes.
    const char* p = Source.constData() + l.Start;
    bool ascii = true;
    for (std::int32_t i = 0; i < l.Bytes && ascii; ++i)
        ascii = static_cast<unsigned char>(p[i]) < 0x80;
    // QString size counts UTF-16 units, so a character outside the Basic Multilingual Plane counts
    // as 2.
    return ascii ? l.Bytes : static_cast<int>(Decode(p, l.Bytes).size());
}

void TLineStore::SetText(int line, const QString& text)
{
    Line& l = Lines[static_cast<size_t>(line)];
    // First edit of a loaded line: a freed slot is reused if there is one, else a new one is
    // appended; the line's bytes in Source are no longer read.
    if (!l.Owned) {
        if (!FreeOwned.empty()) {
            l.Start = FreeOwned.back();
            FreeOwned.pop_back();
        } else {
            l.Start = static_cast<std::int64_t>(OwnedTexts.size());
            OwnedTexts.emplace_back();
        }
        l.Owned = true;
    }
    OwnedTexts[static_cast<size_t>(l.Start)] = text;
    const int tabs = static_cast<int>(text.count(QLatin1Char('\t')));
    // The bounds can only grow; a line shortened by an edit leaves them as they were.
    WidestPlain = std::max(WidestPlain, static_cast<int>(text.size()) - tabs);
    MostTabs = std::max(MostTabs, tabs);
}

void TLineStore::Insert(int at, const std::vector<QString>& texts, const std::vector<TEol>& eols)
{
    // eols must hold at least as many entries as texts; every new line becomes owned through
    // SetText.
    Lines.insert(Lines.begin() + at, texts.size(), Line{});
    for (size_t i = 0; i < texts.size(); ++i) {
        SetText(at + static_cast<int>(i), texts[i]);
        Lines[static_cast<size_t>(at) + i].Eol = eols[i];
    }
}

void TLineStore::Remove(int at, int count)
{
    for (int i = at; i < at + count; ++i) {
        const Line& l = Lines[static_cast<size_t>(i)];
        if (l.Owned) {
            // The string is emptied to release its text and the slot index kept for SetText to
            // reuse.
            OwnedTexts[static_cast<size_t>(l.Start)].clear();
            FreeOwned.push_back(static_cast<std::int32_t>(l.Start));
        }
    }
    Lines.erase(Lines.begin() + at, Lines.begin() + at + count);
    // Removing every line leaves one default line, as after loading empty input.
    if (Lines.empty())
        Lines.push_back(Line{});
}

int TLineStore::WidestColumns(int tabWidth) const
{
    // Example: WidestPlain 8, MostTabs 2 and tabWidth 4 give 16 columns.
    return WidestPlain + MostTabs * tabWidth;
}

QByteArray TLineStore::Save() const
{
    // Indexed by each line's TEol value.
    static const char* const ends[] = {"", "\n", "\r\n", "\r"};
    // Unedited lines are copied as they were loaded; edited ones are encoded the way the text
    // was read, unless a character no longer fits a single byte.
    bool latin1 = Latin1;
    // Latin-1 output holds only while every edited character is below 256; one that is not
    // switches the whole output to UTF-8.
    if (latin1)
        for (const Line& l : Lines)
            if (l.Owned)
                for (QChar c : OwnedTexts[static_cast<size_t>(l.Start)])
                    latin1 = latin1 && c.unicode() < 256;
    QByteArray out;
    out.reserve(Source.size() + 64);
    for (const Line& l : Lines) {
        if (!l.Owned) {
            // Bytes are copied raw when the output encoding matches the source; a Latin-1 source
            // saved as UTF-8 has its unedited lines decoded and encoded again.
            if (latin1 || !Latin1)
                out.append(Source.constData() + l.Start, l.Bytes);
            else
                out.append(Decode(Source.constData() + l.Start, l.Bytes).toUtf8());
        } else {
            const QString& s = OwnedTexts[static_cast<size_t>(l.Start)];
            out.append(latin1 ? s.toLatin1() : s.toUtf8());
        }
        out.append(ends[l.Eol]);
    }
    return out;
}

std::size_t TLineStore::HeldBytes() const
{
    // An estimate from capacities: two bytes per QString character plus the string object,
    // allocator overhead not counted.
    std::size_t n = static_cast<std::size_t>(Source.capacity()) + Lines.capacity() * sizeof(Line);
    for (const QString& s : OwnedTexts)
        n += static_cast<std::size_t>(s.capacity()) * 2 + sizeof(QString);
    return n;
}
