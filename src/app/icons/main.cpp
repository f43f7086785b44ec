// quarvel-icons OUTPUT-FOLDER NAME: renders the program's icon art into the icon theme's
// folder layout, OUTPUT-FOLDER/hicolor/<size>x<size>/apps/NAME.png, for the desktop entry.
// Run at build time; the art is the same drawing the program shows as its window icon.
#include "ui/main/TStateImageList.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: quarvel-icons OUTPUT-FOLDER NAME\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString folder = QStringLiteral("%1/hicolor/%2x%2/apps").arg(out).arg(size);
        const QString file = folder + QLatin1Char('/') + name + QStringLiteral(".png");
        const QImage image = TIconArt::RenderImage(TStateImageList::AppIconDrawing(), size);
        if (!QDir().mkpath(folder) || !image.save(file, "PNG")) {
            std::fprintf(stderr, "quarvel-icons: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
