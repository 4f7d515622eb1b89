/*
 * Shared set-up for the quote grid UI tests. QuoteGridFixture builds, in member order: a fixed
 * clock at 10:00 on 3/20/2014, a scratch SQLite copy with its connection and Dataset, a Settings
 * pinned to March 2014, a MessageTarget, and a window with the header controls above the grid. The
 * constructor wires a QuoteGridController to these through lambdas and registers its messages with
 * the target's dispatcher. Tests call start(), then act through widgets or synthesised mouse
 * events and deliver posted messages with target.run(). The helpers read the layout plan as text,
 * find entries by quote ID, and render the viewport to an image for colour and ink checks.
 */
#pragma once

// The quote grid in a window over real quotes in a quote file: the header controls, the
// controller with its options panel, and a message target that runs the grid's messages.
#include "bandgrid/ui/GridColour.h"
#include "base/Clock.h"
#include "base/MessageDispatcher.h"
#include "base/Settings.h"
#include "db/Dataset.h"
#include "grid/ui/QuoteGrid.h"
#include "grid/ui/QuoteGridController.h"
#include "grid/ui/QuoteHeaderControls.h"
#include "grid/ui/ViewOptionsPanel.h"
#include "quote_test_source.h"
#include "support/DbFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <memory>

namespace jov::test {

// Receives the main window's messages in place of the window and keeps their numbers.
class MessageTarget : public QObject
{
public:
    // Installs itself with setMessageTarget on construction and resets it to null on destruction,
    // so the target is registered only while the object lives.
    MessageTarget() { setMessageTarget(this); }
    ~MessageTarget() override { setMessageTarget(nullptr); }

    MessageDispatcher dispatcher;
    QList<int> seen;

    bool event(QEvent* e) override
    {
        // Every message number is recorded before dispatch, including numbers no handler takes, so
        // count() also sees unhandled messages.
        if (MessageEvent::isMessage(e))
            seen << static_cast<MessageEvent*>(e)->number();
        // Events the dispatcher does not handle fall through to QObject.
        return dispatcher.dispatch(e) || QObject::event(e);
    }
    int count(int number) const { return static_cast<int>(seen.count(number)); }
    // Runs what is queued, including what the handlers post in turn.
    void run()
    {
        // Repeated five times so that messages posted by handlers during one pass are delivered by
        // a later pass. The fixed count bounds the loop even if handlers keep posting.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::sendPostedEvents(this);
    }
};

struct QuoteGridFixture
{
    // Fixed to Thursday 3/20/2014 10:00, so Clock::today() gives the same day in the constructor,
    // in the controller and in the tests.
    FixedClock clock{QDateTime(QDate(2014, 3, 20), QTime(10, 0))};
    QTemporaryDir dir;
    // Members initialise in declaration order: the scratch file, then its connection, then the
    // Dataset over db.get(). Moving quotes above db would hand Dataset a pointer from an
    // uninitialised member.
    std::unique_ptr<jov::test::ScratchDatabase> file = jov::test::ScratchDatabase::sqliteCopy();
    std::unique_ptr<Connection> db = file->connect();
    Dataset quotes{db.get()};
    std::unique_ptr<Settings> settings;
    MessageTarget target;
    QWidget window;
    // Both widgets are children of window, which deletes them; the fixture keeps only raw
    // pointers.
    QuoteHeaderControls* header = new QuoteHeaderControls(&window);
    QuoteGrid* grid = new QuoteGrid(&window);
    std::unique_ptr<QuoteGridController> controller;
    // Returned to the controller through context.started on each call.
    bool started = true;

    explicit QuoteGridFixture(const std::vector<quotetest::Quote>& rows = quotetest::sampleQuotes())
    {
        quotetest::insert(*db, rows);
        quotes.setObjectName(QStringLiteral("adsJob"));
        SettingsContext ctx;
        ctx.today = Clock::today();
        settings = std::make_unique<Settings>(dir.filePath(QStringLiteral("JOV.ini")), ctx);
        // A March 2014 range with recent-last-week off, replacing the defaults the pinned today
        // would give. The expected groups and IDs in the UI tests rest on these values.
        settings->set(Key::EditFromDate, QDate(2014, 3, 1));
        settings->set(Key::EditToDate, QDate(2014, 3, 31));
        settings->set(Key::RecentLastWeek, false);

        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(header);
        layout->addWidget(grid, 1);
        window.resize(1400, 900);
        grid->setDataset(&quotes);

        QuoteGridContext context;
        // The lambdas capture this and read the fixture's members on every call, so the controller
        // always sees the current dataset, connection state and started flag.
        context.quotes = [this] { return &quotes; };
        context.connectionOpen = [this] { return db->isOpen(); };
        context.started = [this] { return started; };
        controller = std::make_unique<QuoteGridController>(*grid, *header, &window, context);
        controller->registerMessages(target.dispatcher);
    }

    // Start-up as the window does it, then the first requery.
    void start()
    {
        // The controller reads the settings before the window shows. The first Requery is only
        // posted here and runs when target.run() delivers it.
        controller->start(*settings);
        window.show();
        postMessage(msg::Requery);
        target.run();
    }

    BandedGridView& view() { return grid->view(); }
    const GridLayoutPlan& plan() { return grid->view().plan(); }
    int col(const char* name) const { return grid->column(QLatin1String(name)); }
    QCheckBox* box(ViewOption o) const { return controller->panel().box(o); }

    // The plan as text: group rows by their text, records by quote ID, footers by level.
    QStringList lines()
    {
        QStringList out;
        // Example with the default fixture: the week 3/17 group row, "Monday 3/17", "10", "9",
        // "F1", "F2", and so on down to "F0".
        for (const GridPlanEntry& e : plan().entries()) {
            switch (e.kind) {
            case GridEntryKind::GroupRow:
                out << plan().groupText(e.index);
                break;
            case GridEntryKind::Record:
                // Records are written as their key (the quote ID), not their row number, so lines
                // stay comparable across reloads.
                out << QString::number(plan().source()->rowKey(e.index));
                break;
            case GridEntryKind::GroupFooter:
            case GridEntryKind::GridFooter:
                out << QStringLiteral("F%1").arg(e.footerLevel);
                break;
            }
        }
        return out;
    }

    // Maps ID to dataset row to plan entry. It depends on the current plan, so call it again after
    // any requery or relayout.
    int entryOfId(qint64 id) { return plan().entryOfRow(plan().source()->rowOfKey(id)); }
    int lastEntry() { return plan().entryCount() - 1; }
    // The first footer of that level below an entry.
    int footerBelow(int entry, int level)
    {
        // Scans forward from entry itself, skipping records and group rows, so both group footers
        // and the grid footer can match. Returns -1 if no footer of that level follows.
        for (int e = entry; e < plan().entryCount(); ++e) {
            if (plan().entry(e).kind != GridEntryKind::Record &&
                plan().entry(e).kind != GridEntryKind::GroupRow && plan().entry(e).footerLevel == level)
                return e;
        }
        return -1;
    }

    QImage render()
    {
        // The image has the viewport's size, so its coordinates match cellRect and entryTop.
        QImage image(view().viewport()->size(), QImage::Format_RGB32);
        view().viewport()->render(&image);
        return image;
    }
    static int colourAt(const QImage& image, QPoint p) { return gridColourValue(image.pixelColor(p)); }
    // Whether anything darker than the background was drawn (text) inside a rectangle.
    static bool hasText(const QImage& image, const QRect& r)
    {
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (image.pixelColor(x, y).lightness() < 80)
                    return true;
        return false;
    }

    void mouse(QEvent::Type type, QPoint p, Qt::MouseButtons buttons = Qt::NoButton)
    {
        QWidget* vp = view().viewport();
        // A move carries no button of its own; every other type reports the left button. buttons
        // gives the held state.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, QPointF(p), vp->mapToGlobal(QPointF(p)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(vp, &e);
    }
    void drag(QPoint from, QPoint to)
    {
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        // A move to the midpoint comes before the move to the target, so the view sees motion
        // between press and release.
        mouse(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
        mouse(QEvent::MouseMove, to, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, to);
    }
    // The middle of a column's header caption.
    QPoint headerPoint(int column)
    {
        // The caption row sits below the band header, so it starts at bandHeaderHeight and takes
        // the rest of the header height. It is then shifted by the indicator width and the
        // horizontal scroll into viewport coordinates.
        const int cell = view().geometry().cellOfColumn(column);
        const QRect r = view().geometry().cellRect(cell, view().bandHeaderHeight(),
                                                   view().headerHeight() - view().bandHeaderHeight(),
                                                   view().geometry().lines());
        return r.translated(BandedGridView::kIndicatorWidth - view().horizontalOffset(), 0).center();
    }
};

} // namespace jov::test
