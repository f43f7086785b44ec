// The images of the difference viewer's actions, drawn at run time:
// 0 line numbers, 1 guide bar, 2 line detail, 3 next difference, 4 prior difference,
// 5 save left, 6 save right.
#pragma once

#include <QIcon>

QIcon DiffViewImage(int index);
