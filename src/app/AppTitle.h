// The application's title: the caption of message boxes that give none of their own. It is
// "Quarvel" until the main window has finished its creation and then the main window's title.
#pragma once

#include <QString>

QString ApplicationTitle();
void SetApplicationTitle(const QString& title);
