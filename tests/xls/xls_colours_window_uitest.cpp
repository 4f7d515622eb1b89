/*
 * UI tests for the XLS row-colours window. Assignments mark the window changed and recolour its
 * Save button. Save, or a confirmed close, writes the numbers to JOV.ini in a temporary folder.
 * Copy hands the numbers to a callback before asking to save. ScriptedPrompt records each question
 * shown and gives the answers queued beforehand.
 */
#include "support/ScriptedPrompt.h"
#include "xls/ui/TfrmXLScolors.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace jov;

namespace {

class XlsColoursWindow : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString ini = dir.filePath(QStringLiteral("JOV.ini"));
    test::ScriptedPrompt prompt;
};

} // namespace

TEST_F(XlsColoursWindow, ADroppedSwatchMarksSaveAndSaveWritesTheNumber)
{
    TfrmXLScolors w(ini, false);
    EXPECT_EQ(w.btnSave()->property("colour").toInt(), TfrmXLScolors::kSaveColour);
    // kNoColour is stored as 57, as the saved value below shows.
    w.assign(XlsRowColours::Other, XlsRowColours::kNoColour);
    w.assign(XlsRowColours::WonBid, 3);
    EXPECT_TRUE(w.changed());
    EXPECT_EQ(w.btnSave()->property("colour").toInt(), TfrmXLScolors::kChangedColour);
    EXPECT_TRUE(w.statusLabel(XlsRowColours::WonBid)->styleSheet().contains(QStringLiteral("#ff0000")));
    w.btnSave()->click();
    EXPECT_FALSE(w.changed());
    EXPECT_EQ(w.btnSave()->property("colour").toInt(), TfrmXLScolors::kSaveColour);
    const XlsRowColours saved = XlsRowColours::load(ini, false);
    EXPECT_EQ(saved.number(XlsRowColours::Other), 57);
    EXPECT_EQ(saved.number(XlsRowColours::WonBid), 3);
    EXPECT_TRUE(prompt.shown().empty());
}

TEST_F(XlsColoursWindow, ClosingWithoutChangesAsksAndWritesNothing)
{
    {
        TfrmXLScolors w(ini, false);
        w.done(QDialog::Accepted);
    }
    EXPECT_TRUE(prompt.shown().empty());
    EXPECT_FALSE(QFile::exists(ini));
}

TEST_F(XlsColoursWindow, ExitAfterAChangeAsksAndSavesOnlyOnYes)
{
    // No runs first, so its check reads the ini before Yes has written 22; a Daywork never saved
    // loads as 8.
    for (const Answer a : {Answer::No, Answer::Yes}) {
        prompt.clear();
        prompt.answer(a);
        TfrmXLScolors w(ini, false);
        w.assign(XlsRowColours::Daywork, 22);
        w.done(QDialog::Accepted);
        ASSERT_EQ(prompt.shown().size(), 1u);
        EXPECT_EQ(prompt.shown()[0].text, QStringLiteral("Save the above colors for the XLS file?"));
        EXPECT_EQ(prompt.shown()[0].caption, QStringLiteral("Write settings"));
        EXPECT_EQ(XlsRowColours::load(ini, false).number(XlsRowColours::Daywork), a == Answer::Yes ? 22 : 8);
    }
}

TEST_F(XlsColoursWindow, CopyHandsTheNumbersToTheMainScreenThenAsksToSave)
{
    TfrmXLScolors w(ini, false);
    std::optional<XlsRowColours> copied;
    w.copyToMainScreen = [&](const XlsRowColours& c) {
        copied = c;
        EXPECT_TRUE(prompt.shown().empty()) << "the colours go over before the question";
    };
    w.assign(XlsRowColours::Other, XlsRowColours::kNoColour);
    // The answer is queued before the click because the save question is asked during it.
    prompt.answer(Answer::Yes);
    w.findChild<QPushButton*>(QStringLiteral("btnCopy"))->click();
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->number(XlsRowColours::Other), 57);
    EXPECT_EQ(prompt.shown().size(), 1u);
    EXPECT_FALSE(w.changed());
}
