// The colours of a comparison, chosen for the palette's background: light ones on a light
// window, dark ones on a dark window. Changed, added and deleted rows each have their own
// background and a stronger shade of it for the characters that differ.
#pragma once

#include "ui/diffview/TDiffDocument.h"

#include <QColor>
#include <QPalette>

struct TDiffColors {
    QColor Added, AddedStrong;
    QColor Deleted, DeletedStrong;
    QColor Changed, ChangedStrong;
    QColor Hatch;       // the diagonals of a filler
    QColor Gutter, GutterFocused, GutterText;
    QColor Highlight;   // blended over the row's colour for a selected row
    QColor GuideAdded, GuideDeleted, GuideChanged, GuideFiller;

    static TDiffColors For(const QPalette& palette);
    static bool IsDark(const QPalette& palette);

    // Background of a row's side (the base colour for an equal row or a filler).
    QColor Background(TDiffDocument::TSideKind kind, int side, const QColor& base) const;
    // The stronger shade for differing characters.
    QColor Strong(TDiffDocument::TSideKind kind, int side) const;
    // A selected equal row or filler: the selection colour laid over the row's own colour. (A
    // selected difference row keeps its colour and gets a frame in the selection colour, so
    // its kind stays visible.)
    QColor Selected(const QColor& background, double share = 0.35) const;
    // The guide bar's colour of a side kind (the window's face colour for an equal row).
    QColor Guide(TDiffDocument::TSideKind kind, int side, const QColor& face) const;
};
