/*
 * Serialises the rule model as indented XML in the shape the reader walks: a root with a version
 * attribute and a fixed explanatory text, the Info block, then the main range with its keyword
 * groups and sub-ranges nested depth first. Every field is written, including empty strings, unset
 * colours as -1 and all four flags, so the reader finds a value for each field instead of falling
 * back to defaults. Write returns nothing; whether the bytes reached the device is for the caller
 * to check.
 */
#include "ui/editor/THighlighterWriter.h"

#include <QIODevice>
#include <QXmlStreamWriter>

namespace {

// Written as the content of ImportantInfo; the reader skips that element, so this text is only for
// people who open the file.
const char* const ImportantInfoText =
    "\n    Rule file of the Quarvel file viewer: the rules of one language.\n"
    "    Colours are numbers 0x00BBGGRR written in decimal (blue in the high byte), -1 for none;\n"
    "    styles are the letters B (bold), I (italic), U (underline) and S (strikeout).\n"
    "    Saving from the highlighter settings rewrites the whole file: comments and\n"
    "    elements that are not part of this vocabulary are not kept.\n  ";

QString Bool(bool b)
{
    // Capitalised forms that ReadBool accepts, as it compares without regard to case.
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

QString Style(const THlAttributes& a)
{
    // Letters in the fixed order B, I, U, S; a plain style gives an empty string, which the reader
    // takes as no style.
    QString s;
    if (a.Bold)
        s += QLatin1Char('B');
    if (a.Italic)
        s += QLatin1Char('I');
    if (a.Underline)
        s += QLatin1Char('U');
    if (a.StrikeOut)
        s += QLatin1Char('S');
    return s;
}

void WriteAttributes(QXmlStreamWriter& xml, const QString& element, const THlAttributes& a)
{
    xml.writeStartElement(element);
    // Unset colours go out as -1, the one negative number ReadColor accepts.
    xml.writeTextElement(QStringLiteral("Back"), QString::number(a.Back));
    xml.writeTextElement(QStringLiteral("Fore"), QString::number(a.Fore));
    xml.writeTextElement(QStringLiteral("Style"), Style(a));
    xml.writeEndElement();
}

void WriteLines(QXmlStreamWriter& xml, const QString& element, const QString& item, const QStringList& lines)
{
    // An empty list still writes its container element, which the reader turns back into an empty
    // list.
    xml.writeStartElement(element);
    for (const QString& line : lines)
        xml.writeTextElement(item, line);
    xml.writeEndElement();
}

void WriteRange(QXmlStreamWriter& xml, const THlRange& r)
{
    // Children go out as attributes, symbols, flags, keyword groups, then sub-ranges depth first;
    // the reader accepts them in any order.
    xml.writeStartElement(QStringLiteral("Range"));
    xml.writeAttribute(QStringLiteral("Name"), r.Name);
    WriteAttributes(xml, QStringLiteral("Def"), r.Def);
    WriteAttributes(xml, QStringLiteral("Num"), r.Num);
    xml.writeTextElement(QStringLiteral("OpenSymbol"), r.OpenSymbol);
    xml.writeTextElement(QStringLiteral("CloseSymbol"), r.CloseSymbol);
    xml.writeTextElement(QStringLiteral("DelimiterChars"), r.DelimiterChars);
    xml.writeTextElement(QStringLiteral("AnyTerm"), Bool(r.AnyTerm));
    xml.writeTextElement(QStringLiteral("CloseOnTerm"), Bool(r.CloseOnTerm));
    xml.writeTextElement(QStringLiteral("CloseOnEol"), Bool(r.CloseOnEol));
    xml.writeTextElement(QStringLiteral("CaseSensitive"), Bool(r.CaseSensitive));
    for (const THlKeywordGroup& g : r.KeywordGroups) {
        xml.writeStartElement(QStringLiteral("KW"));
        xml.writeAttribute(QStringLiteral("Name"), g.Name);
        WriteAttributes(xml, QStringLiteral("Attri"), g.Attri);
        for (const QString& w : g.Words)
            xml.writeTextElement(QStringLiteral("W"), w);
        xml.writeEndElement();
    }
    for (const THlRange& sub : r.Ranges)
        WriteRange(xml, sub);
    xml.writeEndElement();
}

} // namespace

void THighlighterWriter::Write(QIODevice& device, const THlInfo& info, const THlRange& mainRange)
{
    QXmlStreamWriter xml(&device);
    // Indentation goes between elements only, so text content such as DelimiterChars is written
    // unchanged.
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("UniHighlighter"));
    // The reader does not look at this attribute.
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
    xml.writeTextElement(QStringLiteral("ImportantInfo"), QString::fromLatin1(ImportantInfoText));

    xml.writeStartElement(QStringLiteral("Info"));
    xml.writeStartElement(QStringLiteral("General"));
    xml.writeAttribute(QStringLiteral("Name"), info.Name);
    xml.writeAttribute(QStringLiteral("FileTypeName"), info.FileTypeName);
    xml.writeAttribute(QStringLiteral("Layout"), info.Layout);
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("Author"));
    xml.writeAttribute(QStringLiteral("Name"), info.AuthorName);
    xml.writeAttribute(QStringLiteral("Email"), info.AuthorEmail);
    xml.writeAttribute(QStringLiteral("Web"), info.AuthorWeb);
    xml.writeAttribute(QStringLiteral("Copyright"), info.AuthorCopyright);
    xml.writeAttribute(QStringLiteral("Company"), info.AuthorCompany);
    xml.writeAttribute(QStringLiteral("Remark"), info.AuthorRemark);
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("Version"));
    xml.writeAttribute(QStringLiteral("Version"), info.Version);
    xml.writeAttribute(QStringLiteral("Revision"), info.Revision);
    xml.writeAttribute(QStringLiteral("Date"), info.Date);
    xml.writeAttribute(QStringLiteral("Type"), info.Type);
    xml.writeEndElement();
    WriteLines(xml, QStringLiteral("History"), QStringLiteral("H"), info.History);
    WriteLines(xml, QStringLiteral("Sample"), QStringLiteral("S"), info.Sample);
    xml.writeEndElement(); // Info

    WriteRange(xml, mainRange);
    xml.writeEndElement(); // UniHighlighter
    xml.writeEndDocument();
}
