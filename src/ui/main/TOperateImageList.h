// The pictures of the main window's commands (13 images, 16 by 16):
//  0 gear with a red cross, 1 gear with a sparkle, 2 magnifying glass, 3 folder with a
//  sparkle, 4 document with a red cross, 5 new page with a sparkle, 6 arrow into a bracket,
//  7 double arrow into a bracket, 8 arrow turning back, 9 double arrow out of a bracket,
//  10 arrow out of a bracket, 11 blue circular arrows, 12 small window.
#pragma once

#include <QIcon>

class TOperateImageList {
public:
    static constexpr int Count = 13;
    // The picture at index i; an empty icon for any other index ("no image").
    static const QIcon& Icon(int index);
};
