// The lines of a text as the editor holds them: the loaded bytes kept whole, each line a
// slice of them until it is edited, then a string of its own. Each line keeps the line end
// it was loaded with (LF, CR LF, CR, or none after the last line), so that writing the text
// back gives the loaded bytes again where nothing was edited. Only the lines that are shown
// or edited are ever decoded.
//
// The bytes are read as UTF-8, or byte for byte (Latin-1) when they are not valid UTF-8, and
// written back the same way (UTF-8 when an edited text no longer fits a single byte).
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

class TLineStore {
public:
    enum TEol : std::uint8_t { EolNone = 0, EolLf = 1, EolCrLf = 2, EolCr = 3 };

    TLineStore();

    void Load(const QByteArray& bytes);
    QByteArray Save() const;

    // Always at least one line (an empty text is one empty line without a line end).
    int Count() const { return static_cast<int>(Lines.size()); }
    // Lines as a list counts them: an empty text has none; a line end after the last line
    // makes no empty line.
    int TextLineCount() const;
    QString Text(int line) const;
    int Length(int line) const; // in UTF-16 code units
    TEol Eol(int line) const { return static_cast<TEol>(Lines[static_cast<size_t>(line)].Eol); }
    // The line end given to lines made by the editor: the first one of the loaded text, LF
    // when it had none.
    TEol NewLineEol() const { return DefaultEol; }

    void SetText(int line, const QString& text);
    void SetEol(int line, TEol eol) { Lines[static_cast<size_t>(line)].Eol = eol; }
    // Inserts lines (text and line end) before line `at`.
    void Insert(int at, const std::vector<QString>& texts, const std::vector<TEol>& eols);
    void Remove(int at, int count);

    // An upper bound of the display columns of the longest line (tabs counted full), for the
    // horizontal scroll range; grows with edits, never shrinks.
    int WidestColumns(int tabWidth) const;

    // Bytes held for the text (for the benchmark's memory figures).
    std::size_t HeldBytes() const;

private:
    // 16 bytes a line: a slice of Source, or (Owned) an index into OwnedTexts once edited.
    struct Line {
        std::int64_t Start = 0; // into Source, or into OwnedTexts
        std::int32_t Bytes = 0; // in Source, line end excluded
        std::uint8_t Eol = EolNone;
        bool Owned = false;
    };

    QString Decode(const char* data, qsizetype size) const;

    QByteArray Source;
    bool Latin1 = false;
    TEol DefaultEol = EolLf;
    std::vector<Line> Lines;
    std::vector<QString> OwnedTexts;
    std::vector<std::int32_t> FreeOwned;
    int WidestPlain = 0; // characters (bytes when loaded) other than tabs of the widest line
    int MostTabs = 0;    // tabs of the line with the most
};
