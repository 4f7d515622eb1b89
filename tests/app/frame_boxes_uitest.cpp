/*
 * Checks the prompt, progress and splash windows on screen. Timed notes must close themselves, and
 * answered boxes must return the pressed button. The progress window is created lazily, handles
 * its lines, supports abort and is rebuilt after close. The splash must stay up while a disk
 * warning shows.
 */
#include "app/ui/TfrmSplash.h"
#include "base/ui/MessageBoxPrompt.h"
#include "base/ui/ProgressWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace jov;

TEST(MessageBoxPrompt, NotesCloseThemselvesAndCountAsUnanswered)
{
    MessageBoxPrompt boxes;
    for (Buttons b : {Buttons::YesNo, Buttons::Ok}) {
        QElapsedTimer clock;
        clock.start();
        // A 150 ms note that nobody answers returns TimedOut for both button sets, well within 5
        // s, and leaves no modal widget behind.
        EXPECT_EQ(boxes.note("Save the changes?", "Question", b, Icon::Question, 150), Answer::TimedOut);
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST(MessageBoxPrompt, AnsweredNoteAndAlertReturnTheButton)
{
    MessageBoxPrompt boxes;
    QMessageBox::StandardButton press = QMessageBox::Yes;
    bool topMost = false;
    bool appModal = false;
    auto answerSoon = [&] {
        // The single-shot fires inside the box's own modal loop 30 ms after it opens, so it can
        // inspect the active box and press a button.
        QTimer::singleShot(30, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            topMost = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            appModal = box->windowModality() == Qt::ApplicationModal;
            // CR LF in the text must reach the box as a plain line break.
            EXPECT_EQ(box->text(), QStringLiteral("line one\nline two")) << "\\r\\n shown as a line break";
            box->button(press)->click();
        });
    };
    answerSoon();
    EXPECT_EQ(boxes.note("line one\r\nline two", "Q", Buttons::YesNo, Icon::Question, 5000), Answer::Yes);
    EXPECT_TRUE(topMost);
    // Switching the pressed button to No proves that alert returns the answer actually pressed,
    // not a fixed one.
    press = QMessageBox::No;
    answerSoon();
    EXPECT_EQ(boxes.alert("line one\r\nline two", "Q", Buttons::YesNo), Answer::No);
    EXPECT_TRUE(topMost);
    // appModal was last set during the alert, so only the alert's modality is checked.
    EXPECT_TRUE(appModal);
}

TEST(ProgressWindow, CreatedOnUseCentredAndRecreatedAfterClose)
{
    QWidget owner;
    owner.setGeometry(100, 100, 700, 500);
    owner.show();
    ProgressWindow progressWindow;
    progressWindow.setOwner(&owner);
    // No window exists until the first show.
    EXPECT_EQ(progressWindow.window(), nullptr);

    // Lines set before any window exists are dropped, as the empty first line after show confirms.
    progressWindow.setLine(1, "ignored while hidden");
    progressWindow.show(QString());
    TfrmProgress* w = progressWindow.window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->lblCaption->text(), QStringLiteral("Updating . . ."));
    EXPECT_TRUE(w->lblLine1->text().isEmpty());
    EXPECT_TRUE(w->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Centred horizontally on the owner's frame, within 2 pixels.
    EXPECT_NEAR(w->geometry().center().x(), owner.frameGeometry().center().x(), 2);
    // The bar and the abort button start hidden.
    EXPECT_FALSE(w->barProgress->isVisibleTo(w));
    EXPECT_FALSE(w->btnAbort->isVisibleTo(w));

    for (int line : {1, 2, 3})
        progressWindow.setLine(line, QStringLiteral("line %1").arg(line));
    progressWindow.show("Suspended"); // a new caption clears lines 2 and 3
    EXPECT_EQ(w->lblCaption->text(), QStringLiteral("Suspended"));
    EXPECT_EQ(w->lblLine1->text(), QStringLiteral("line 1"));
    EXPECT_TRUE(w->lblLine2->text().isEmpty());
    EXPECT_TRUE(w->lblLine3->text().isEmpty());

    progressWindow.showAbort(true);
    // aborted turns true only once the abort button has been clicked.
    EXPECT_FALSE(progressWindow.aborted());
    w->btnAbort->click();
    EXPECT_TRUE(progressWindow.aborted());

    // close destroys the window; the next show builds a new one with the default caption.
    progressWindow.close();
    EXPECT_EQ(progressWindow.window(), nullptr);
    EXPECT_FALSE(progressWindow.isVisible());
    progressWindow.show(QString());
    ASSERT_NE(progressWindow.window(), nullptr);
    EXPECT_EQ(progressWindow.window()->lblCaption->text(), QStringLiteral("Updating . . ."));

    progressWindow.close();
    // setEnding blocks any later show.
    progressWindow.setEnding(true);
    progressWindow.show("Late");
    EXPECT_EQ(progressWindow.window(), nullptr) << "nothing shows while the program ends";
}

TEST(TfrmSplash, DiskWarningHoldsItUntilClicked)
{
    TfrmSplash splash("Vantrel System", "1.0.0");
    EXPECT_EQ(splash.lblVersion->text(), QStringLiteral("Version  1.0.0"));
    EXPECT_FALSE(splash.lblDatabaseVersion->isVisibleTo(&splash));
    splash.setDatabaseVersion("7");
    EXPECT_EQ(splash.lblDatabaseVersion->text(), QStringLiteral("Database version: 7"));

    splash.show();
    // With no disk warning, closeUnlessWarning hides the splash at once.
    splash.closeUnlessWarning();
    EXPECT_FALSE(splash.isVisible());

    // With a warning set, the splash stays up until a mouse press on it.
    splash.setDiskWarning({"Please free up some disk space on C: (Click here to close this screen)"});
    splash.show();
    splash.closeUnlessWarning();
    EXPECT_TRUE(splash.isVisible());
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&splash, &click);
    EXPECT_FALSE(splash.isVisible());
}
