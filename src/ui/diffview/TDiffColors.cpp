/*
 * Picks a fixed light or dark colour set from the lightness of the palette's Base colour; only
 * Highlight is taken from the palette itself. The lookups share one rule: an own line is deleted
 * on side 0 and added on side 1, and a changed line uses the changed colours. Equal rows fall back
 * to the colour passed in, or to an invalid QColor in Strong. Fillers do the same, except on the
 * guide bar.
 */
#include "ui/diffview/TDiffColors.h"

bool TDiffColors::IsDark(const QPalette& palette)
{
    // QColor lightness runs from 0 to 255, so a Base below the midpoint counts as dark.
    return palette.color(QPalette::Base).lightness() < 128;
}

TDiffColors TDiffColors::For(const QPalette& palette)
{
    TDiffColors c;
    if (IsDark(palette)) {
        c.Added = QColor(30, 66, 38);
        c.AddedStrong = QColor(44, 120, 58);
        c.Deleted = QColor(78, 36, 38);
        c.DeletedStrong = QColor(142, 50, 56);
        c.Changed = QColor(36, 52, 84);
        c.ChangedStrong = QColor(48, 88, 150);
        c.Hatch = QColor(92, 92, 92);
        c.Gutter = QColor(52, 52, 52);
        c.GutterFocused = QColor(82, 78, 40);
        c.GutterText = QColor(200, 200, 200);
        c.GuideAdded = QColor(70, 180, 90);
        c.GuideDeleted = QColor(220, 80, 80);
        c.GuideChanged = QColor(90, 140, 230);
        c.GuideFiller = QColor(110, 110, 110);
    } else {
        c.Added = QColor(221, 250, 221);
        c.AddedStrong = QColor(150, 232, 150);
        c.Deleted = QColor(255, 228, 228);
        c.DeletedStrong = QColor(255, 168, 168);
        c.Changed = QColor(224, 236, 255);
        c.ChangedStrong = QColor(160, 196, 255);
        c.Hatch = QColor(192, 192, 192);
        c.Gutter = QColor(230, 230, 230);
        c.GutterFocused = QColor(254, 250, 177);
        c.GutterText = QColor(0, 0, 0);
        c.GuideAdded = QColor(40, 170, 60);
        c.GuideDeleted = QColor(230, 40, 40);
        c.GuideChanged = QColor(40, 100, 230);
        c.GuideFiller = QColor(192, 192, 192);
    }
    c.Highlight = palette.color(QPalette::Highlight);
    return c;
}

QColor TDiffColors::Background(TDiffDocument::TSideKind kind, int side, const QColor& base) const
{
    switch (kind) {
    case TDiffDocument::skOwn: return side == 0 ? Deleted : Added;
    case TDiffDocument::skChanged: return Changed;
    case TDiffDocument::skSame:
    case TDiffDocument::skFiller: break;
    }
    return base;
}

QColor TDiffColors::Strong(TDiffDocument::TSideKind kind, int side) const
{
    switch (kind) {
    case TDiffDocument::skOwn: return side == 0 ? DeletedStrong : AddedStrong;
    case TDiffDocument::skChanged: return ChangedStrong;
    case TDiffDocument::skSame:
    case TDiffDocument::skFiller: break;
    }
    // An invalid QColor for equal rows and fillers, which have no differing characters.
    return QColor();
}

QColor TDiffColors::Selected(const QColor& background, double share) const
{
    // Blends each channel linearly: share 0 keeps the background and 1 gives Highlight. With 0.35,
    // a white background under a pure blue Highlight (0,0,1) gives (0.65, 0.65, 1.0).
    const double a = share;
    return QColor::fromRgbF(static_cast<float>(background.redF() * (1 - a) + Highlight.redF() * a),
                            static_cast<float>(background.greenF() * (1 - a) + Highlight.greenF() * a),
                            static_cast<float>(background.blueF() * (1 - a) + Highlight.blueF() * a));
}

QColor TDiffColors::Guide(TDiffDocument::TSideKind kind, int side, const QColor& face) const
{
    switch (kind) {
    case TDiffDocument::skOwn: return side == 0 ? GuideDeleted : GuideAdded;
    case TDiffDocument::skChanged: return GuideChanged;
    case TDiffDocument::skFiller: return GuideFiller;
    case TDiffDocument::skSame: break;
    }
    return face;
}
