// The state pictures of the main window's lists and folder tree (17 images, 16 by 16).
//  0-3  project rows (white/yellow gear; green hub for the current project)
//  4, 5 top folder node (5 when selected);  6, 7 other folder nodes (7 when selected)
//  7    folder row holding a file that is not checked in;  12 other folder rows
//  8-11 files New, Delete, In, Out;  13-16 history rows (stamp, footprints)
#pragma once

#include "ui/main/TIconArt.h"

#include <QIcon>

class TStateImageList {
public:
    static constexpr int Count = 17;

    enum : int {
        ProjOther = 0, ProjCurrent = 1, ProjCurrentPending = 2, ProjOtherPending = 3,
        TopNode = 4, TopNodeSelected = 5, FolderNode = 6, FolderNodeSelected = 7,
        FolderRowPending = 7, FileNew = 8, FileDelete = 9, FileIn = 10, FileOut = 11,
        FolderRow = 12, HisFirst = 13, HisLeftStep = 14, HisRightStep = 15, HisLast = 16,
    };

    // The picture at index i (0 to 16). Drawn once, on first use.
    static const QIcon& Icon(int index);
    // A folder node's icon, with its selected picture: top node 4/5, others 6/7.
    static const QIcon& NodeIcon(bool topNode);
    // The application's own icon, and its drawing (for rendering it at any size).
    static const QIcon& AppIcon();
    static TIconArt::Drawing AppIconDrawing();
};
