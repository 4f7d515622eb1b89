/*
 * Exercises the folder chooser through its buttons and edit field, with the FolderGet subclass
 * answering the file and folder dialogs and ScriptedPrompt answering message boxes. Each test
 * starts a window at a temporary root. btnSelect accepts an empty field, a network path, an
 * existing folder or the folder of a typed file name, and asks before creating a missing folder;
 * btnCreate creates the typed folder while the window stays open. dialogFilter turns
 * pipe-separated description and pattern pairs into Qt file dialog filters.
 */
#include "locations/ui/TfrmFolderGet.h"
#include "support/ScriptedPrompt.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using jov::Answer;
using jov::TfrmFolderGet;
using jov::test::ScriptedPrompt;

namespace {

// The window with its system dialogs answered by the test.
class FolderGet : public TfrmFolderGet
{
public:
    // Returned by chooseFile whatever the start folder and filter.
    QString fileAnswer;
    QString folderAnswer;
    // Collects the title of each folder dialog in the order opened.
    QStringList folderTitles;

    // Looks children up by object name; findChild returns null if no child has that name.
    QLineEdit* edit() const { return findChild<QLineEdit*>(QStringLiteral("edtFolderName")); }
    QPushButton* button(const char* name) const { return findChild<QPushButton*>(QLatin1String(name)); }
    void click(const char* name) const { button(name)->click(); }
    void type(const QString& text) const { edit()->setText(text); }

protected:
    QString chooseFile(const QString&, const QString&, const QString&) override { return fileAnswer; }
    // Serves both btnFolders and btnAllFolders; the recorded titles tell them apart.
    QString chooseFolder(const QString& title, const QString&) override
    {
        folderTitles << title;
        return folderAnswer;
    }
};

class FolderGetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        window.setStartFolder(root.path());
        window.setTitleLine(QStringLiteral("Location for LocationsInit.mdb file"));
        window.show();
    }

    // Both checks are needed: a window still open, or one closed by Abort, must not count as
    // accepted.
    bool accepted() const { return !window.isVisible() && window.result() == QDialog::Accepted; }

    // Declared before window so that the prompt outlives it.
    ScriptedPrompt prompt;
    QTemporaryDir root;
    FolderGet window;
};

} // namespace

TEST_F(FolderGetTest, EmptyFieldSelectsTheStartingFolder)
{
    // An empty field selects the start folder unchanged, without any prompt.
    window.type(QString());
    window.click("btnSelect");
    EXPECT_TRUE(accepted());
    EXPECT_EQ(window.resultFolder(), root.path());
    EXPECT_TRUE(prompt.shown().empty());
}

TEST_F(FolderGetTest, NetworkPathIsReturnedWithoutAnyCheck)
{
    // The share is returned exactly as typed, trailing backslash included, with no prompt and
    // nothing created.
    const QString share = QStringLiteral("\\\\fileserver\\Quotes\\0053\\");
    window.type(share);
    window.click("btnSelect");
    EXPECT_TRUE(accepted());
    EXPECT_EQ(window.resultFolder(), share);
    EXPECT_TRUE(prompt.shown().empty());
}

TEST_F(FolderGetTest, MissingFolderAnsweredYesIsCreatedWithAllItsLevels)
{
    const QString missing = root.filePath(QStringLiteral("Quotes/Harlow Creek/2026"));
    window.type(missing);
    // A Yes to the one prompt creates all three missing levels and closes with the typed path.
    prompt.answer(Answer::Yes);
    window.click("btnSelect");
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_EQ(prompt.shown()[0].caption, QStringLiteral("Folder does not exist"));
    EXPECT_EQ(prompt.shown()[0].text, QStringLiteral("Create new Folder:\r\n") + missing);
    EXPECT_TRUE(QDir(missing).exists());
    EXPECT_TRUE(accepted());
    EXPECT_EQ(window.resultFolder(), missing);
}

TEST_F(FolderGetTest, MissingFolderAnsweredNoKeepsTheWindowOpen)
{
    const QString missing = root.filePath(QStringLiteral("Quotes/0053"));
    window.type(missing);
    // After a No the window stays open, no level is created and no folder is returned.
    prompt.answer(Answer::No);
    window.click("btnSelect");
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(QDir(root.filePath(QStringLiteral("Quotes"))).exists());
    EXPECT_TRUE(window.resultFolder().isEmpty());
}

TEST_F(FolderGetTest, FolderThatCannotBeCreatedIsReportedAndTheWindowStays)
{
    // A file named Blocker stands where a folder would have to be, so nothing below it can be
    // created.
    QFile file(root.filePath(QStringLiteral("Blocker")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString impossible = file.fileName() + QStringLiteral("/Quotes");
    window.type(impossible);
    prompt.answer(Answer::Yes);
    window.click("btnSelect");
    EXPECT_TRUE(window.isVisible());
    // The first prompt asks to create the folder; the Yes leads to the second, "PROBLEM".
    ASSERT_EQ(prompt.shown().size(), 2u);
    EXPECT_EQ(prompt.shown()[1].caption, QStringLiteral("PROBLEM"));
    EXPECT_EQ(prompt.shown()[1].text, QStringLiteral("Unable to create Folder:\r\n") + impossible);

    prompt.clear();
    // btnCreate reports the same failure on its own, with a different caption and wording.
    window.click("btnCreate");
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_EQ(prompt.shown()[0].caption, QStringLiteral("Folder not available"));
    EXPECT_EQ(prompt.shown()[0].text, QStringLiteral("Unable to create folder:\r\n") + impossible);
}

TEST_F(FolderGetTest, CreateIsShownExactlyWhileTheTextNamesAMissingFolder)
{
    QPushButton* create = window.button("btnCreate");
    const QString missing = root.filePath(QStringLiteral("New/Level"));
    struct Case
    {
        QString text;
        bool shown;
    };
    // Empty text and an existing folder hide the create button; only a missing folder shows it.
    for (const Case& c : {Case{QString(), false}, Case{root.path(), false}, Case{missing, true}}) {
        window.type(c.text);
        EXPECT_EQ(!create->isHidden(), c.shown) << qPrintable(c.text);
    }
    window.type(missing);
    // Creating hides the button again and keeps the window open; btnAllFolders is also expected
    // hidden afterwards.
    create->click();
    EXPECT_TRUE(QDir(missing).exists());
    EXPECT_TRUE(create->isHidden());
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.button("btnAllFolders")->isHidden());
}

TEST_F(FolderGetTest, TypedFileNameSelectsItsFolder)
{
    const QString folder = root.path() + QLatin1Char('/');
    // The file does not exist; its name alone makes the folder before it, trailing slash included,
    // the result.
    window.type(folder + QStringLiteral("Quote Report.xlsx"));
    window.click("btnSelect");
    EXPECT_TRUE(accepted());
    EXPECT_EQ(window.resultFolder(), folder);
}

TEST_F(FolderGetTest, FilesClosesOnAnExistingFileWithItsFolder)
{
    QFile file(root.filePath(QStringLiteral("Locations.mdb")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // A file that does not exist leaves the window open.
    window.fileAnswer = QStringLiteral("/no/such/file.mdb");
    window.click("btnFiles");
    EXPECT_TRUE(window.isVisible());

    window.fileAnswer = file.fileName();
    window.click("btnFiles");
    EXPECT_TRUE(accepted());
    // An existing file closes the window with its folder in native separators and ending with a
    // separator.
    EXPECT_EQ(window.resultFolder(), QDir::toNativeSeparators(root.path()) + QDir::separator());
}

TEST_F(FolderGetTest, FoldersAndServersFillTheField)
{
    window.folderAnswer = root.filePath(QStringLiteral("Picked"));
    window.click("btnFolders");
    // The picked folder fills the field in native separators.
    EXPECT_EQ(window.edit()->text(), QDir::toNativeSeparators(window.folderAnswer));
    window.click("btnAllFolders");
    EXPECT_EQ(window.folderTitles,
              (QStringList{QStringLiteral("Select Directory "), QStringLiteral("Target Folder")}));

    // btnServers asks for a server name and fills the field with a UNC prefix for it, leaving the
    // window open.
    prompt.reply(QStringLiteral("fileserver"));
    window.click("btnServers");
    EXPECT_EQ(window.edit()->text(), QStringLiteral("\\\\fileserver\\"));
    EXPECT_TRUE(window.isVisible());
}

TEST_F(FolderGetTest, AbortEndsWithoutAResult)
{
    // Abort closes the window as rejected and leaves the result empty.
    window.click("btnAbort");
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Rejected);
    EXPECT_TRUE(window.resultFolder().isEmpty());
}

TEST(FolderGetFilter, PairsBecomeFileDialogFilters)
{
    // The all-files pattern "*.*" becomes "*"; each description and pattern pair becomes
    // "description (pattern)", joined by ";;".
    EXPECT_EQ(TfrmFolderGet::dialogFilter(QStringLiteral("*.*")), QStringLiteral("*"));
    EXPECT_EQ(
        TfrmFolderGet::dialogFilter(QStringLiteral("JOV Locations.mdb File|Locations.mdb|All Files|*.*")),
        QStringLiteral("JOV Locations.mdb File (Locations.mdb);;All Files (*)"));
}
