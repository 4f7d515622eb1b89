// Writes the shared view files of the installation into the program folder:
//   mkviews <folder> <version text>
#include "grid/SavedViewStore.h"
#include "grid/ShippedViews.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: mkviews <folder> <version>\n");
        return 2;
    }
    const int version = jov::SavedViewStore::versionNumber(QString::fromLocal8Bit(argv[2]));
    if (!jov::ShippedViews::writeAll(QString::fromLocal8Bit(argv[1]), version)) {
        std::fprintf(stderr, "mkviews: could not write the view files into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
