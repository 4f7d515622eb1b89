/*
 * Checks LocationsFileSetup::ensure, which makes sure Locations.mdb exists in the locations
 * folder. When it is absent, it is copied from LocationsInit.mdb in the program folder (Created,
 * no text). When it is present, it is left untouched (Present). When neither exists, the result is
 * TemplateMissing with a message and caption that name the application title.
 */
#include "locations/LocationsFileSetup.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace jov;

namespace {

// Creates or truncates the file and writes the content; the ASSERT ends only this helper, not the
// calling test.
void touch(const QString& path, const QByteArray& content = QByteArray())
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

QString folderOf(const QTemporaryDir& dir)
{
    return dir.path() + QLatin1Char('/');
}

} // namespace

TEST(LocationsFileSetup, WorkingCopyFromTemplate)
{
    QTemporaryDir dir;
    const QString f = folderOf(dir);
    touch(f + "LocationsInit.mdb", "template bytes");
    // One folder serves as both program and locations folder, so the template and its copy sit
    // side by side.
    auto r = LocationsFileSetup::ensure(f, f, "Vantrel System");
    EXPECT_EQ(r.outcome, LocationsFileSetup::Outcome::Created);
    EXPECT_TRUE(r.text.isEmpty());
    QFile copy(f + "Locations.mdb");
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("template bytes"));
    copy.close();

    // An existing list is never overwritten.
    touch(f + "Locations.mdb", "in use");
    EXPECT_EQ(LocationsFileSetup::ensure(f, f, "Vantrel System").outcome,
              LocationsFileSetup::Outcome::Present);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("in use"));
}

TEST(LocationsFileSetup, MissingTemplateAndListIsReported)
{
    QTemporaryDir program;
    QTemporaryDir locations;
    const QString lf = folderOf(locations);
    auto r = LocationsFileSetup::ensure(folderOf(program), lf, "Vantrel System");
    EXPECT_EQ(r.outcome, LocationsFileSetup::Outcome::TemplateMissing);
    // The message names the list's path in the locations folder, splits lines with CR LF and ends
    // with the title passed in.
    EXPECT_EQ(r.text, "Unable to find file:\r\n" + lf + "Locations.mdb\r\nPlease re-install Vantrel System");
    EXPECT_EQ(r.caption, QStringLiteral("File not available"));

    touch(lf + "Locations.mdb");
    EXPECT_EQ(LocationsFileSetup::ensure(folderOf(program), lf, "Vantrel System").outcome,
              LocationsFileSetup::Outcome::Present);
}
