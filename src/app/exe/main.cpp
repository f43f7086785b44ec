// Program entry of the Quarvel desktop program.
#include "app/AppGlobals.h"

#include <QApplication>

int main(int argc, char** argv)
{
    InitAppGlobals();
    QApplication app(argc, argv);
    QApplication::setApplicationName("Quarvel");
    return 0;
}
