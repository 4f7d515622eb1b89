/*
 * Tests the update check's version arithmetic, the parsing of the server's versions file, and the
 * decision that turns both into an offer. A four-part file version becomes a text, a number and a
 * release base. A zero fourth part means a release; any other value means a beta, whose release
 * base is the number just below its three-part version. UpdateDecision::decide compares these,
 * together with the installed external-files number and the locations administration, against a
 * VersionsFile.
 */
#include "update/UpdateDecision.h"
#include "update/VersionNumber.h"
#include "update/VersionsFile.h"

#include <gtest/gtest.h>

using namespace jov;

TEST(UpdateVersions, OwnVersionFromFileVersion)
{
    struct Case
    {
        const char* file;
        const char* text;
        bool beta;
        int number;
        int release;
        int betaNumber;
    } cases[] = {
        {"2.3.4.0", "2.3.4", false, 20304, 20304, 0},
        {"2.3.4.5", "2.3.4.5", true, 2030405, 20303, 2030405},
        {"10.0.12.0", "10.0.12", false, 100012, 100012, 0},
        {"1.0.0.1", "1.0.0.1", true, 1000001, 9999, 1000001},
    };
    for (const Case& c : cases) {
        const OwnVersion v = OwnVersion::fromFileVersion(QString::fromLatin1(c.file));
        // Each expectation streams the file version, so a failure names the row it came from.
        EXPECT_EQ(v.text, QString::fromLatin1(c.text)) << c.file;
        EXPECT_EQ(v.beta, c.beta) << c.file;
        EXPECT_EQ(v.number, c.number) << c.file;
        EXPECT_EQ(v.release, c.release) << c.file;
        EXPECT_EQ(v.betaNumber, c.betaNumber) << c.file;
    }
}

TEST(UpdateVersions, NumbersAndTextsRoundTrip)
{
    EXPECT_EQ(versions::numberOf(QStringLiteral("2.3.4.0")), 20304);
    EXPECT_EQ(versions::numberOf(QStringLiteral("")), 0);
    EXPECT_EQ(versions::numberOf(QStringLiteral("2.x.4")), 0);
    EXPECT_EQ(versions::textOf(20304), QStringLiteral("2.3.4"));
    EXPECT_EQ(versions::textOf(2030405), QStringLiteral("2.3.4.5"));
    EXPECT_EQ(versions::textOf(100012), QStringLiteral("10.0.12"));
    EXPECT_EQ(versions::textOf(2030400), QStringLiteral("2.3.4")); // a trailing ".0" goes
}

TEST(UpdateVersions, VersionsFileValidityAndKeys)
{
    // Valid text has to begin exactly with a [ZipVersion] or [Version] header, with either line
    // ending. A web server's error page, a lower-case header or a leading blank line are refused.
    EXPECT_TRUE(VersionsFile::isValidText(QStringLiteral("[ZipVersion]\r\nJOV=20304\r\n")));
    EXPECT_TRUE(VersionsFile::isValidText(QStringLiteral("[Version]\nJOV=1\n")));
    EXPECT_FALSE(VersionsFile::isValidText(QStringLiteral("<html><body>404 Not Found</body></html>")));
    EXPECT_FALSE(VersionsFile::isValidText(QStringLiteral("[zipversion]\nJOV=1")));
    EXPECT_FALSE(VersionsFile::isValidText(QStringLiteral("\n[ZipVersion]\nJOV=1")));
    EXPECT_FALSE(VersionsFile::load(QStringLiteral("/nonexistent/Versions.ini")).has_value());

    // Thousands commas in a size are dropped, but a space makes the size unreadable and 0. A hash
    // is lower-cased, and a missing one stays empty.
    const VersionsFile v =
        VersionsFile::parse(QStringLiteral("[ZipVersion]\nJOV=20305\nJOVExternalFiles=7\n"
                                           "JOVBeta=2030502\nJOVLocationsFile=3\nUpdater=4\n"
                                           "[Size]\nJOV=1,234,567\nJOVBeta=12 345\n"
                                           "[SHA256]\nJOV=ABCDEF\n"));
    EXPECT_EQ(v.release, 20305);
    EXPECT_EQ(v.externalFiles, 7);
    EXPECT_EQ(v.beta, 2030502);
    EXPECT_EQ(v.locationsFile, 3);
    EXPECT_EQ(v.updater, 4);
    EXPECT_EQ(v.releaseSize, 1234567);
    EXPECT_EQ(v.betaSize, 0); // unreadable
    EXPECT_EQ(v.altSuffix, QStringLiteral("_Alt"));
    EXPECT_EQ(v.releaseSha256, QStringLiteral("abcdef"));
    EXPECT_TRUE(v.betaSha256.isEmpty());

    const VersionsFile empty = VersionsFile::parse(QStringLiteral("[ZipVersion]\n"));
    EXPECT_EQ(empty.release, 0);
    EXPECT_EQ(empty.releaseSize, 0);
}

TEST(UpdateVersions, DecisionTable)
{
    VersionsFile v;
    v.release = 20304;
    v.beta = 2030502;
    v.externalFiles = 5;
    v.locationsFile = 3;
    v.releaseSize = 111;
    v.betaSize = 222;
    v.releaseSha256 = QStringLiteral("r");
    v.betaSha256 = QStringLiteral("b");
    const int noLocations = -1;
    struct Case
    {
        const char* own;
        // Installed external-files number; 999999 keeps it above the server's 5, so only the
        // version decides.
        int installedFiles;
        int locationsAdmin;
        UpdateKind kind;
        int shown;
        bool withFiles;
        qint64 size;
    } cases[] = {
        {"2.3.4.0", 999999, noLocations, UpdateKind::Nothing, 0, false, 0},       // current; F at default
        {"2.3.3.0", 999999, noLocations, UpdateKind::Release, 20304, false, 111}, // older release
        {"2.3.4.0", 4, noLocations, UpdateKind::Files, 20304, true, 111},         // newer external files
        {"2.3.4.0", 5, 2, UpdateKind::Locations, 20304, true, 0},                 // newer locations file
        {"2.3.4.0", 5, 3, UpdateKind::Nothing, 0, false, 0},
        {"2.3.5.1", 999999, noLocations, UpdateKind::Beta, 2030502, false, 222}, // older beta
        {"2.3.5.2", 4, noLocations, UpdateKind::Beta, 2030502, true, 222},       // beta, newer files
        {"2.3.5.2", 999999, noLocations, UpdateKind::Nothing, 0, false, 0},      // R = 20304 = G
        {"2.3.4.9", 999999, noLocations, UpdateKind::Beta, 2030502, false, 222},
        {"2.3.6.9", 999999, 1, UpdateKind::Locations, 20304, true, 0}, // newer beta than server's
    };
    for (const Case& c : cases) {
        const UpdateDecision d = UpdateDecision::decide(
            OwnVersion::fromFileVersion(QString::fromLatin1(c.own)), v, c.installedFiles, c.locationsAdmin);
        EXPECT_EQ(d.kind, c.kind) << c.own << " F=" << c.installedFiles;
        EXPECT_EQ(d.shownVersion, c.shown) << c.own;
        EXPECT_EQ(d.withUpdatedFiles, c.withFiles) << c.own;
        EXPECT_EQ(d.expectedSize, c.size) << c.own;
        // The hash has to belong to the archive offered: beta archives take betaSha256, all others
        // releaseSha256.
        if (d.offered())
            EXPECT_EQ(d.sha256, d.betaArchive ? QStringLiteral("b") : QStringLiteral("r"));
    }

    // A beta build whose release base is older than the server's release gets the release.
    v.beta = 0;
    const UpdateDecision d = UpdateDecision::decide(OwnVersion::fromFileVersion(QStringLiteral("2.3.4.1")), v,
                                                    999999, noLocations);
    EXPECT_EQ(d.kind, UpdateKind::Release);
    // Archive names print the three-part version and put the alternative suffix before the
    // extension.
    EXPECT_EQ(archiveName(d.shownVersion), QStringLiteral("JOV-2.3.4-linux-x86_64.tar.gz"));
    EXPECT_EQ(archiveName(20304, QStringLiteral("_Alt")),
              QStringLiteral("JOV-2.3.4-linux-x86_64_Alt.tar.gz"));
}
