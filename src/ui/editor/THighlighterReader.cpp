/*
 * Turns a rule file into an info record and a tree of ranges by walking Qt's XML stream reader one
 * element at a time. Read checks the root element, then hands each child to ReadInfo or ReadRange.
 * ReadRange recurses into sub-ranges and uses ReadKeywordGroup, ReadAttributes, ReadBool and
 * ReadColor for the leaves. Each helper is entered on its start element and returns after its end
 * tag, so the caller's loop goes on with the next sibling. The first fault returns false and
 * leaves the line and message in Line and Text; the output objects may already be partly filled by
 * then.
 */
#include "ui/editor/THighlighterReader.h"

#include <QIODevice>
#include <QXmlStreamReader>

namespace {

// Deeper nesting than this is refused rather than followed.
constexpr int MaxRangeDepth = 64;

bool Is(const QXmlStreamReader& xml, const char* name)
{
    // Compares the current element's local name with a Latin-1 literal, with regard to letter
    // case.
    return xml.name() == QLatin1String(name);
}

QString Attribute(const QXmlStreamReader& xml, const char* name)
{
    // A missing attribute gives an empty string, so absent names and Info fields read as empty.
    return xml.attributes().value(QLatin1String(name)).toString();
}

} // namespace

bool THighlighterReader::Fail(QXmlStreamReader& xml, const QString& text)
{
    // This is the reader's current line, which for an element already read can lie past it; the
    // value readers below take the line before reading for that reason.
    Line = xml.lineNumber();
    Text = text;
    return false;
}

bool THighlighterReader::Read(QIODevice& device, THlInfo& info, THlRange& mainRange)
{
    QXmlStreamReader xml(&device);
    // A false result means either no start element at all or a parse error; the parser's message
    // is preferred when there is one.
    if (!xml.readNextStartElement())
        return Fail(xml, xml.hasError() ? xml.errorString() : QStringLiteral("the file holds no element"));
    if (!Is(xml, "UniHighlighter"))
        return Fail(xml, QStringLiteral("the root element is %1, not UniHighlighter").arg(xml.name().toString()));
    bool haveRange = false;
    while (xml.readNextStartElement()) {
        if (Is(xml, "Info")) {
            if (!ReadInfo(xml, info))
                return false;
        } else if (Is(xml, "Range")) {
            // A second top-level Range would overwrite the first, so it is refused; a repeated
            // Info instead sets again the fields of the elements it holds.
            if (haveRange)
                return Fail(xml, QStringLiteral("a second main Range"));
            if (!ReadRange(xml, mainRange, 0))
                return false;
            haveRange = true;
        } else {
            // Unknown children of the root are skipped, among them the ImportantInfo text that the
            // writer puts in.
            xml.skipCurrentElement();
        }
    }
    // The loop above stops at the root's end tag; reading on to the end of the stream makes faults
    // after the root, such as a second root element, show up as errors.
    while (!xml.hasError() && !xml.atEnd())
        xml.readNext();
    if (xml.hasError())
        return Fail(xml, xml.errorString());
    // Checked after the well-formedness test, so a broken file reports the parse error rather than
    // the missing range.
    if (!haveRange)
        return Fail(xml, QStringLiteral("the main Range is missing"));
    return true;
}

bool THighlighterReader::ReadInfo(QXmlStreamReader& xml, THlInfo& info)
{
    // Only the fields of elements that are present are set; a field whose element is absent keeps
    // whatever value it had in info.
    while (xml.readNextStartElement()) {
        if (Is(xml, "General")) {
            info.Name = Attribute(xml, "Name");
            info.FileTypeName = Attribute(xml, "FileTypeName");
            info.Layout = Attribute(xml, "Layout");
            // Only the attributes are used; any content of the element is skipped to its end tag.
            xml.skipCurrentElement();
        } else if (Is(xml, "Author")) {
            info.AuthorName = Attribute(xml, "Name");
            info.AuthorEmail = Attribute(xml, "Email");
            info.AuthorWeb = Attribute(xml, "Web");
            info.AuthorCopyright = Attribute(xml, "Copyright");
            info.AuthorCompany = Attribute(xml, "Company");
            info.AuthorRemark = Attribute(xml, "Remark");
            xml.skipCurrentElement();
        } else if (Is(xml, "Version")) {
            info.Version = Attribute(xml, "Version");
            info.Revision = Attribute(xml, "Revision");
            info.Date = Attribute(xml, "Date");
            info.Type = Attribute(xml, "Type");
            xml.skipCurrentElement();
        } else if (Is(xml, "History")) {
            // History and Sample take their lines, in order, from H and S children respectively.
            if (!ReadLines(xml, QStringLiteral("H"), info.History))
                return false;
        } else if (Is(xml, "Sample")) {
            if (!ReadLines(xml, QStringLiteral("S"), info.Sample))
                return false;
        } else {
            xml.skipCurrentElement();
        }
    }
    return xml.hasError() ? Fail(xml, xml.errorString()) : true;
}

bool THighlighterReader::ReadLines(QXmlStreamReader& xml, const QString& itemName, QStringList& lines)
{
    // Cleared first, so an empty element gives an empty list; children with another name are
    // skipped, so an H inside Sample is ignored.
    lines.clear();
    while (xml.readNextStartElement()) {
        if (xml.name() == itemName)
            lines << xml.readElementText();
        else
            xml.skipCurrentElement();
    }
    return xml.hasError() ? Fail(xml, xml.errorString()) : true;
}

bool THighlighterReader::ReadRange(QXmlStreamReader& xml, THlRange& range, int depth)
{
    // The main range is depth 0, so up to 65 levels are accepted; the bound stops a deeply nested
    // file from recursing without limit.
    if (depth > MaxRangeDepth)
        return Fail(xml, QStringLiteral("ranges nested deeper than %1 levels").arg(MaxRangeDepth));
    // Starts from a default range, so an absent child element leaves THlRange's default (AnyTerm
    // true, the other flags false) rather than a value from an earlier read.
    range = THlRange();
    range.Name = Attribute(xml, "Name");
    while (xml.readNextStartElement()) {
        bool ok = true;
        if (Is(xml, "Def"))
            ok = ReadAttributes(xml, range.Def);
        else if (Is(xml, "Num"))
            ok = ReadAttributes(xml, range.Num);
        else if (Is(xml, "OpenSymbol"))
            range.OpenSymbol = xml.readElementText();
        else if (Is(xml, "CloseSymbol"))
            range.CloseSymbol = xml.readElementText();
        else if (Is(xml, "DelimiterChars"))
            range.DelimiterChars = xml.readElementText();
        else if (Is(xml, "AnyTerm"))
            ok = ReadBool(xml, range.AnyTerm);
        else if (Is(xml, "CloseOnTerm"))
            ok = ReadBool(xml, range.CloseOnTerm);
        else if (Is(xml, "CloseOnEol"))
            ok = ReadBool(xml, range.CloseOnEol);
        else if (Is(xml, "CaseSensitive"))
            ok = ReadBool(xml, range.CaseSensitive);
        else if (Is(xml, "KW")) {
            // The group and the sub-range are appended first and filled in place; on failure the
            // whole read is abandoned.
            range.KeywordGroups.emplace_back();
            ok = ReadKeywordGroup(xml, range.KeywordGroups.back());
        } else if (Is(xml, "Range")) {
            range.Ranges.emplace_back();
            ok = ReadRange(xml, range.Ranges.back(), depth + 1);
        } else
            xml.skipCurrentElement();
        if (!ok)
            return false;
        // readElementText can set an error without the branch noticing, so each child is checked
        // before the next element is asked for.
        if (xml.hasError())
            return Fail(xml, xml.errorString());
    }
    return xml.hasError() ? Fail(xml, xml.errorString()) : true;
}

bool THighlighterReader::ReadKeywordGroup(QXmlStreamReader& xml, THlKeywordGroup& group)
{
    group.Name = Attribute(xml, "Name");
    while (xml.readNextStartElement()) {
        if (Is(xml, "Attri")) {
            if (!ReadAttributes(xml, group.Attri))
                return false;
        } else if (Is(xml, "W")) {
            const QString word = xml.readElementText();
            // Empty W elements add no keyword.
            if (!word.isEmpty())
                group.Words << word;
        } else {
            xml.skipCurrentElement();
        }
    }
    return xml.hasError() ? Fail(xml, xml.errorString()) : true;
}

bool THighlighterReader::ReadAttributes(QXmlStreamReader& xml, THlAttributes& attributes)
{
    // Resets to unset colours and plain style, so elements the file leaves out do not keep earlier
    // values.
    attributes = THlAttributes();
    while (xml.readNextStartElement()) {
        if (Is(xml, "Back")) {
            if (!ReadColor(xml, attributes.Back))
                return false;
        } else if (Is(xml, "Fore")) {
            if (!ReadColor(xml, attributes.Fore))
                return false;
        } else if (Is(xml, "Style")) {
            // Taken before readElementText moves the reader past the element.
            const qint64 line = xml.lineNumber();
            const QString style = xml.readElementText().trimmed();
            // Letters count in any case and order, repeats allowed: "bi" sets Bold and Italic, an
            // empty Style sets nothing, and "BX" fails on the X although Bold was already set.
            for (QChar c : style) {
                switch (c.toUpper().unicode()) {
                case 'B': attributes.Bold = true; break;
                case 'I': attributes.Italic = true; break;
                case 'U': attributes.Underline = true; break;
                case 'S': attributes.StrikeOut = true; break;
                default:
                    Line = line;
                    Text = QStringLiteral("Style \"%1\" is not made of the letters B, I, U and S").arg(style);
                    return false;
                }
            }
        } else {
            xml.skipCurrentElement();
        }
    }
    return xml.hasError() ? Fail(xml, xml.errorString()) : true;
}

bool THighlighterReader::ReadBool(QXmlStreamReader& xml, bool& value)
{
    const qint64 line = xml.lineNumber();
    const QString name = xml.name().toString();
    // After trimming, True or False in any letter case: " true " gives true; anything else, an
    // empty element included, is refused and leaves value untouched.
    const QString text = xml.readElementText().trimmed();
    if (xml.hasError())
        return Fail(xml, xml.errorString());
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        value = true;
    else if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        value = false;
    else {
        Line = line;
        Text = QStringLiteral("%1 \"%2\" is neither True nor False").arg(name, text);
        return false;
    }
    return true;
}

bool THighlighterReader::ReadColor(QXmlStreamReader& xml, THlColor& value)
{
    const qint64 line = xml.lineNumber();
    const QString name = xml.name().toString();
    const QString text = xml.readElementText().trimmed();
    if (xml.hasError())
        return Fail(xml, xml.errorString());
    // An empty element means NoColor.
    if (text.isEmpty()) {
        value = NoColor;
        return true;
    }
    bool ok = false;
    // Decimal only, as toLongLong uses base 10 here: "255" is accepted, while "0xFF", "-2" and
    // "16777216" are refused.
    const qlonglong v = text.toLongLong(&ok);
    // NoColor is -1, so it is the only negative value let through.
    if (!ok || v < NoColor || v > 0xFFFFFF) {
        Line = line;
        Text = QStringLiteral("%1 \"%2\" is not a colour (0 to 16777215, or -1 for none)").arg(name, text);
        return false;
    }
    value = static_cast<THlColor>(v);
    return true;
}
