/*
 * Implements the profile-style settings file by reloading the whole file as a list of lines on
 * every call. For a write, it edits that list and stores it back. FindSection locates the lines of
 * the first section with a given name, and reads and writes then scan only those lines with KeyOf.
 * Comments, blank lines and unrecognised lines are carried through untouched, and the file's line
 * ending is kept.
 */
#include "app/TIniFile.h"

#include "platform/AtomicWrite.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <sstream>

namespace {

std::string Trim(const std::string& s)
{
    // Only spaces, tabs and carriage returns are trimmed.
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Only ASCII letters are folded, so letters outside ASCII must match exactly.
bool SameText(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// The section named by a "[Name]" line, or false when the line is not a section header.
bool SectionOf(const std::string& line, std::string& name)
{
    std::string t = Trim(line);
    // A header needs '[' first and a ']' somewhere; text after the ']' is ignored, so "[Main] ; x"
    // names Main, and "[]" names the empty section.
    if (t.size() < 2 || t.front() != '[')
        return false;
    size_t close = t.find(']');
    if (close == std::string::npos)
        return false;
    name = Trim(t.substr(1, close - 1));
    return true;
}

// The key of a "Key=Value" line and its value; false for comments and other lines.
bool KeyOf(const std::string& line, std::string& key, std::string& value)
{
    std::string t = Trim(line);
    // A line starting with ';' is a comment, and a line without '=' is not an entry.
    if (t.empty() || t[0] == ';')
        return false;
    size_t eq = t.find('=');
    if (eq == std::string::npos)
        return false;
    key = Trim(t.substr(0, eq));
    value = Trim(t.substr(eq + 1));
    // A value wholly in matching quotes is read without them, as profile files do.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return true;
}

// Range [begin, end) of the lines of a section, header included; begin == npos when absent.
struct SectionSpan {
    size_t Begin = std::string::npos;
    size_t End = 0;
};

// Only the first section of the name is found, and its span ends at the next header of any name.
// For the lines "[A]", "x=1", "[B]" and section "a", Begin is 0 and End is 2.
SectionSpan FindSection(const std::vector<std::string>& text, const std::string& section)
{
    SectionSpan span;
    std::string name;
    for (size_t i = 0; i < text.size(); ++i) {
        if (!SectionOf(text[i], name))
            continue;
        if (span.Begin != std::string::npos) {
            span.End = i;
            return span;
        }
        if (SameText(name, section))
            span.Begin = i;
    }
    if (span.Begin != std::string::npos)
        span.End = text.size();
    return span;
}

} // namespace

TIniFile::TIniFile(std::string path) : Path(std::move(path)) {}

TIniFile::Lines TIniFile::Load() const
{
    Lines lines;
    // A missing or unreadable file reads as no lines, so reads give their defaults and the first
    // write creates the file.
    std::ifstream in(Path, std::ios::binary);
    if (!in)
        return lines;
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string all = ss.str();
    // A single CRLF anywhere makes every line be written back with CRLF.
    if (all.find("\r\n") != std::string::npos)
        lines.Eol = "\r\n";
    size_t start = 0;
    // A final newline adds no empty line: "a\nb\n" gives "a" and "b", and because Store ends every
    // line, the text is written back unchanged.
    while (start < all.size()) {
        size_t nl = all.find('\n', start);
        std::string line = all.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.Text.push_back(std::move(line));
        if (nl == std::string::npos)
            break;
        start = nl + 1;
    }
    return lines;
}

bool TIniFile::Store(const Lines& lines) const
{
    std::string data;
    for (const auto& l : lines.Text) {
        data += l;
        data += lines.Eol;
    }
    // Written beside the target and renamed over it, so a failed write never leaves half a file.
    try {
        platform::WriteFileAtomic(Path, data);
    } catch (const std::exception&) {
        // A write error surfaces as false rather than as an exception.
        return false;
    }
    return true;
}

// The first matching key of the first matching section wins; later duplicates are never read.
std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& def) const
{
    Lines lines = Load();
    SectionSpan span = FindSection(lines.Text, section);
    if (span.Begin == std::string::npos)
        return def;
    std::string k, v;
    for (size_t i = span.Begin + 1; i < span.End; ++i)
        if (KeyOf(lines.Text[i], k, v) && SameText(k, key))
            return v;
    return def;
}

std::vector<std::pair<std::string, std::string>> TIniFile::ReadSection(const std::string& section) const
{
    std::vector<std::pair<std::string, std::string>> values;
    Lines lines = Load();
    SectionSpan span = FindSection(lines.Text, section);
    if (span.Begin == std::string::npos)
        return values;
    std::string k, v;
    for (size_t i = span.Begin + 1; i < span.End; ++i)
        if (KeyOf(lines.Text[i], k, v))
            values.emplace_back(k, v);
    return values;
}

int TIniFile::ReadInteger(const std::string& section, const std::string& key, int def) const
{
    std::string v = ReadString(section, key, std::string());
    if (v.empty())
        return def;
    errno = 0;
    char* end = nullptr;
    long n = std::strtol(v.c_str(), &end, 10);
    // A value beginning with '$' is read again as hexadecimal, so "$1F" gives 31. A value that is
    // not wholly a number, or that lies outside the 32-bit range, gives def; "12ab" and "$" both
    // do.
    if (v.size() > 1 && v[0] == '$')
        n = std::strtol(v.c_str() + 1, &end, 16);
    if (end == v.c_str() || *end != '\0' || errno != 0 || n < INT32_MIN || n > INT32_MAX)
        return def;
    return static_cast<int>(n);
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool def) const
{
    // Any non-zero integer reads as true; text such as "true" is not a number and gives def.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value)
{
    Lines lines = Load();
    SectionSpan span = FindSection(lines.Text, section);
    const std::string entry = key + "=" + value;
    if (span.Begin == std::string::npos) {
        // A missing section is appended at the end, after a blank line unless the file already
        // ends with one.
        if (!lines.Text.empty() && !Trim(lines.Text.back()).empty())
            lines.Text.emplace_back();
        lines.Text.push_back("[" + section + "]");
        lines.Text.push_back(entry);
        return Store(lines);
    }
    std::string k, v;
    size_t lastEntry = span.Begin;
    for (size_t i = span.Begin + 1; i < span.End; ++i) {
        if (KeyOf(lines.Text[i], k, v)) {
            // An existing key is rewritten in place, so it keeps its position; the new line uses
            // the letter case of the given key.
            if (SameText(k, key)) {
                lines.Text[i] = entry;
                return Store(lines);
            }
        }
        // Tracks the last non-blank line, comments included. A new key then goes right after the
        // section's content, and blank lines before the next header stay where they are. A section
        // with only its header gets the key just below it.
        if (!Trim(lines.Text[i]).empty())
            lastEntry = i;
    }
    lines.Text.insert(lines.Text.begin() + static_cast<long>(lastEntry + 1), entry);
    return Store(lines);
}

bool TIniFile::WriteInteger(const std::string& section, const std::string& key, int value)
{
    return WriteString(section, key, std::to_string(value));
}

bool TIniFile::WriteBool(const std::string& section, const std::string& key, bool value)
{
    return WriteString(section, key, value ? "1" : "0");
}

bool TIniFile::SectionExists(const std::string& section) const
{
    Lines lines = Load();
    return FindSection(lines.Text, section).Begin != std::string::npos;
}

bool TIniFile::ValueExists(const std::string& section, const std::string& key) const
{
    Lines lines = Load();
    SectionSpan span = FindSection(lines.Text, section);
    if (span.Begin == std::string::npos)
        return false;
    std::string k, v;
    for (size_t i = span.Begin + 1; i < span.End; ++i)
        if (KeyOf(lines.Text[i], k, v) && SameText(k, key))
            return true;
    return false;
}

bool TIniFile::EraseSection(const std::string& section)
{
    Lines lines = Load();
    SectionSpan span = FindSection(lines.Text, section);
    // With nothing to erase, the call succeeds without rewriting the file.
    if (span.Begin == std::string::npos)
        return true;
    // Every section of that name goes, as the whole section is erased.
    while (span.Begin != std::string::npos) {
        // FindSection finds only the first section of a name, so the search is repeated until none
        // is left.
        lines.Text.erase(lines.Text.begin() + static_cast<long>(span.Begin),
                         lines.Text.begin() + static_cast<long>(span.End));
        span = FindSection(lines.Text, section);
    }
    return Store(lines);
}

bool TIniFile::DeleteKey(const std::string& section, const std::string& key)
{
    Lines lines = Load();
    SectionSpan span = FindSection(lines.Text, section);
    if (span.Begin == std::string::npos)
        return true;
    std::string k, v;
    for (size_t i = span.Begin + 1; i < span.End; ++i)
        if (KeyOf(lines.Text[i], k, v) && SameText(k, key)) {
            // Only the first matching key is removed.
            lines.Text.erase(lines.Text.begin() + static_cast<long>(i));
            return Store(lines);
        }
    // A missing key or section counts as success, and the file is left unwritten.
    return true;
}
