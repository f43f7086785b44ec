// Syntax colours for the two sides of a comparison, from the highlighter rule file that the
// compared file's name selects (the same choice the file viewer makes: the first rule file
// whose extensions hold the name's extension). The state at the start of each line (the
// ranges open there) is worked out lazily, as far as the lines painted need it.
#pragma once

#include "ui/editor/THighlightTokenizer.h"

#include <QColor>
#include <QString>

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

class THighlighter;

class TDiffSyntax {
public:
    TDiffSyntax();
    ~TDiffSyntax();

    // Chooses the rule file for fileName among those of folder; false when none fits.
    bool Load(const QString& folder, const QString& fileName);
    bool Active() const { return Tokenizer != nullptr; }
    QString LanguageName() const;

    // Forgets the states of a side (its text changed).
    void Reset(int side);

    // The runs of line lineNo (1-based) of a side, whose text is raw; lineOf gives any
    // earlier line of that side (decoded), for working out the state it starts in.
    void Runs(int side, int lineNo, const QString& raw, const std::function<QString(int)>& lineOf,
              std::vector<THighlightTokenizer::Run>& runs);

    // The text colour and font style of a run's format (no colour: the default text).
    QColor Fore(int format) const;
    bool Bold(int format) const;
    bool Italic(int format) const;

private:
    int StartState(int side, int lineNo, const std::function<QString(int)>& lineOf);

    std::unique_ptr<THighlighter> Highlighter;
    std::unique_ptr<THighlightTokenizer> Tokenizer;
    // States[side][i]: the state at the start of line i + 1, for the lines worked out.
    std::vector<int> States[2];
};
