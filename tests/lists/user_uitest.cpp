/*
 * Tests the user-details dialog TfrmUser. Pressing Exit or the close image closes the dialog as
 * Accepted only when the name, phone, email and location all hold more than whitespace. Otherwise
 * an "INVALID" prompt names the first empty field in that order and focus goes back to it. A focus
 * change away from an empty field also warns. forceClose() skips every check and posts a
 * CloseDatabase message to the registered message target. A close-check timer (1000 ms by default)
 * closes the dialog once a pending result has been set.
 */
#include "base/Messages.h"
#include "lists/ui/TfrmUser.h"
#include "support/EventWait.h"
#include "support/ScriptedPrompt.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace jov;
using jov::test::waitUntil;

namespace {

// Registers itself as the message target while it exists and unregisters on destruction, so no
// target is left pointing at a destroyed object. Message events are consumed and their numbers
// kept in order; every other event goes to QObject.
class MessageRecorder : public QObject
{
public:
    MessageRecorder() { setMessageTarget(this); }
    ~MessageRecorder() override { setMessageTarget(nullptr); }
    bool event(QEvent* e) override
    {
        if (MessageEvent::isMessage(e)) {
            numbers.push_back(static_cast<MessageEvent*>(e)->number());
            return true;
        }
        return QObject::event(e);
    }
    std::vector<int> numbers;
};

// All four fields filled, so the checks pass with no prompt.
const TfrmUser::Details kComplete{"Ann", "555-0100", "ann@example.com", "Dallas"};

} // namespace

TEST(TfrmUser, ClosingWithAnEmptyFieldStaysOpenAndNamesTheFirstOne)
{
    // A null message means the case expects the dialog to close as Accepted.
    struct Case
    {
        const char* name;
        TfrmUser::Details details;
        const char* message; // nullptr: closes
    };
    // Spaces and a tab count as empty. When several fields are empty, only the first in the order
    // name, phone, email, location is named, so "all empty" reports only the name.
    const Case cases[] = {
        {"blank name", {"   ", "555-0100", "ann@example.com", "Dallas"}, "The Name can not be empty"},
        {"all empty", {"", "", "", ""}, "The Name can not be empty"},
        {"phone and email empty", {"Ann", " ", "", "Dallas"}, "The Phone can not be empty"},
        {"email empty", {"Ann", "555-0100", "\t", "Dallas"}, "The Email can not be empty"},
        {"location empty", {"Ann", "555-0100", "ann@example.com", ""}, "The Location can not be empty"},
        {"complete", kComplete, nullptr},
    };
    for (const Case& c : cases) {
        test::ScriptedPrompt prompt;
        TfrmUser window(c.details);
        window.show();
        QApplication::setActiveWindow(&window);
        window.btnExit->click();
        if (!c.message) {
            EXPECT_FALSE(window.isVisible()) << c.name;
            EXPECT_TRUE(prompt.shown().empty()) << c.name;
            EXPECT_EQ(window.result(), QDialog::Accepted) << c.name;
            continue;
        }
        EXPECT_TRUE(window.isVisible()) << c.name;
        EXPECT_EQ(prompt.texts(), QStringList{c.message}) << c.name;
        EXPECT_EQ(prompt.captions(), QStringList{"INVALID"}) << c.name;
        // Maps each expected message to the field that should then hold focus, with location as
        // the remaining case.
        QLineEdit* expected = c.message == QLatin1String("The Name can not be empty")    ? window.edtUserName
                              : c.message == QLatin1String("The Phone can not be empty") ? window.edtPhone
                              : c.message == QLatin1String("The Email can not be empty") ? window.edtEmail
                                                                                         : window.edtLocation;
        EXPECT_EQ(window.focusWidget(), expected) << c.name;
    }
}

// The close image is found by its object name "imgClose". Clicking it runs the same checks as
// Exit, and details() then returns the texts typed into the edits.
TEST(TfrmUser, TheCloseImageActsAsExitAndTheTextsBecomeTheDetails)
{
    test::ScriptedPrompt prompt;
    TfrmUser window({"Ann", "", "", ""});
    window.show();
    window.edtPhone->setText("555-0100");
    window.edtEmail->setText("ann@example.com");
    window.edtLocation->setText("Dallas");
    window.findChild<QAbstractButton*>("imgClose")->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(window.details().location, QStringLiteral("Dallas"));
    EXPECT_EQ(window.details().phone, QStringLiteral("555-0100"));
}

TEST(TfrmUser, LeavingAnEmptyFieldWarnsAndTakesTheFocusBack)
{
    test::ScriptedPrompt prompt;
    TfrmUser window(kComplete);
    window.show();
    QApplication::setActiveWindow(&window);
    // The test waits for the window to become active before it moves focus, because the warning
    // depends on the phone field losing focus.
    ASSERT_TRUE(waitUntil([&] { return window.isActiveWindow(); }));
    window.edtPhone->setFocus(Qt::OtherFocusReason);
    window.edtPhone->setText("  ");
    window.edtEmail->setFocus(Qt::TabFocusReason);
    // The warning appears only after events are processed, so the test polls for it.
    ASSERT_TRUE(waitUntil([&] { return !prompt.shown().empty(); }));
    EXPECT_EQ(prompt.texts(), QStringList{"The Phone can not be empty"});
    EXPECT_EQ(window.focusWidget(), window.edtPhone);

    // A filled field passes without a word.
    prompt.clear();
    window.edtPhone->setText("555-0100");
    window.edtEmail->setFocus(Qt::TabFocusReason);
    // Two rounds of event processing give any queued check the chance to run before the test
    // asserts that no prompt appeared.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(prompt.shown().empty());
}

TEST(TfrmUser, ForcedShutdownClosesWithoutChecksAndAsksToCloseTheDatabase)
{
    test::ScriptedPrompt prompt;
    MessageRecorder mainWindow;
    TfrmUser window({"", "", "", ""});
    // A 10 ms tick keeps the test short. The next test checks the 1000 ms default.
    window.closeCheckTimer()->setInterval(10); // the one-second check, sped up
    window.show();
    // Every field is empty, yet no prompt appears, because the forced close skips validation.
    window.forceClose();
    ASSERT_TRUE(waitUntil([&] { return !window.isVisible(); }));
    EXPECT_TRUE(prompt.shown().empty());
    // The CloseDatabase message is posted, so it has to be delivered before the recorder can be
    // checked. Exactly one message is expected.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(mainWindow.numbers, std::vector<int>{msg::CloseDatabase});
}

TEST(TfrmUser, ASetResultClosesAtTheNextCheck)
{
    test::ScriptedPrompt prompt;
    TfrmUser window(kComplete);
    EXPECT_EQ(window.closeCheckTimer()->interval(), 1000);
    window.closeCheckTimer()->setInterval(10);
    window.show();
    // Setting the result does not close the dialog by itself. The next timer tick closes it with
    // Rejected as the result.
    window.setPendingResult(QDialog::Rejected);
    EXPECT_TRUE(window.isVisible()) << "only the check closes it";
    ASSERT_TRUE(waitUntil([&] { return !window.isVisible(); }));
    EXPECT_EQ(window.result(), QDialog::Rejected);
}
