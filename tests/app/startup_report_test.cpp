// What the program start reports about a disk running full.
#include "app/DiskSpaceWarning.h"

#include <gtest/gtest.h>

using namespace jov;

// Each input gives a folder, whether that folder is on the network, its free space, the system
// drive letter and that drive's free space. 999 against 1000 warns while exactly 1000 does not. A
// network folder adds a line with its free space, and -1 on both gives no lines.
TEST(DiskSpaceWarning, WordingByFolderKindAndSpace)
{
    struct Case
    {
        const char* name;
        DiskSpaceWarning::Input in;
        QStringList lines;
    };
    const QString local = QStringLiteral("C:\\Apps\\JOV\\");
    const QString share = QStringLiteral("\\\\srv\\apps\\JOV\\");
    const Case cases[] = {
        {"plenty", {local, false, 5000, "C", 5000}, {}},
        {"local low",
         {local, false, 999, "C", 5000},
         {"Please free up some disk space on C: (Click here to close this screen)"}},
        {"local exactly enough", {local, false, 1000, "C", 1000}, {}},
        {"network low",
         {share, true, 12, "C", 5000},
         {"\\\\srv\\apps\\JOV\\: hard disk space = 12 Meg free",
          "Please free up some disk space on \\\\srv\\apps\\JOV\\: (Click to close this screen)"}},
        {"system drive low",
         {local, false, 5000, "C", 10},
         {"Please free up some disk space on C: (Click here to close this screen)"}},
        {"not measurable", {share, true, -1, "C", -1}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DiskSpaceWarning::lines(c.in), c.lines) << c.name;
    // The drive comes back as its upper-case letter, so "d:\JOV\" gives "D".
    EXPECT_EQ(DiskSpaceWarning::driveOf(QStringLiteral("d:\\JOV\\")), QStringLiteral("D"));
}
