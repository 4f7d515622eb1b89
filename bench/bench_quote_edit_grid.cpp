// One cell edit of the quote grid over 100,000 quotes: the value posted through the posting
// rules, the grid's rows, groups and footers brought up to date and the window's pending
// repaint done as the event loop does it (what the grid marked as changed, painted into the
// window), against a raw UPDATE of the same row with the sqlite3 library. Reports both medians,
// their ratio (the goal: at most 2) and how much of the grid each edit painted again.
//
//   bench_quote_edit_grid [--quotes N] [--runs N]
#include "BenchSupport.h"
#include "GridBenchSupport.h"
#include "base/Messages.h"
#include "data/QuoteRules.h"
#include "data/QuoteRulesContext.h"
#include "db/Connection.h"
#include "db/Dataset.h"
#include "grid/QuoteEditor.h"
#include "grid/QuoteViewState.h"
#include "grid/ui/QuoteGrid.h"
#include "grid/ui/QuoteGridContext.h"
#include "grid/ui/QuoteGridMessages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace jov;

namespace {

// Adds up the area of the paint events a widget gets.
struct PaintedArea : QObject
{
    qint64 pixels = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) {
            for (const QRect& r : static_cast<QPaintEvent*>(e)->region())
                pixels += qint64(r.width()) * r.height();
        }
        return false;
    }
};

struct BenchRules : QuoteRulesContext
{
    bool costFromSellAndMargin() const override { return false; }
    bool bulkMode() const override { return true; }
    int holidaysInUse(int, int) override { return 0; }
    QString regionOf(const QString&) override { return QString(); }
};

bool fill(const QString& path, int quotes)
{
    const QString templ = QCoreApplication::applicationDirPath() + QStringLiteral("/../program/JovInit.mdb");
    sqlite3* db = bench::openTemplateCopy(templ, path);
    if (!db)
        return false;
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(
        db,
        "INSERT INTO \"JobHeader\" (\"Project Name\", \"QuoteBranchRecd\", \"QuoteBranchRecdDate\", "
        "\"WeekBranchRecd\", \"QFabCost\", \"QFabSell\", \"QWinStatus\") VALUES (?, "
        "datetime('2014-01-01', ?), date('2014-01-01', ?) || ' 00:00:00', "
        "date('2014-01-01', ?, 'weekday 0') || ' 00:00:00', ?, ?, 0)",
        -1, &st, nullptr);
    for (int i = 0; i < quotes; ++i) {
        const QByteArray name = "Project " + QByteArray::number(i);
        const QByteArray offset = "+" + QByteArray::number(i % 3000) + " days";
        sqlite3_bind_text(st, 1, name.constData(), -1, SQLITE_TRANSIENT);
        for (int p = 2; p <= 4; ++p)
            sqlite3_bind_text(st, p, offset.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 5, 100 + i % 700);
        sqlite3_bind_double(st, 6, 1000 + i % 900);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int quoteCount = 100000;
    int runs = 21;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == "--quotes")
            quoteCount = args[++i].toInt();
        else if (args[i] == "--runs")
            runs = args[++i].toInt();
    }
    QTemporaryDir temp;
    const QString file = temp.filePath(QStringLiteral("JOV.mdb"));
    if (!fill(file, quoteCount))
        return 1;

    Connection connection(QStringLiteral("bench"));
    connection.setInfo(ConnectionInfo::sqliteFile(file));
    connection.open();
    Dataset quotes(&connection);
    BenchRules rules;
    QuoteRules::install(quotes, rules);

    bench::GridOverQuotes shown(connection, quotes, false);
    QuoteGrid& grid = shown.grid;
    QuoteGridMessages& messages = *shown.messages;
    messages.reopenWithStatement();
    QWidget* viewport = grid.view().viewport();
    // The row edited is in view, as a row the user edits is: its repaint is part of the edit.
    const qint64 id = quotes.integer(0, quotes.keyField());
    grid.view().locateKey(id);
    QApplication::processEvents(); // the first frame, whole
    PaintedArea painted;
    viewport->installEventFilter(&painted);

    QuoteEditor editor(quotes);
    std::vector<double> posted, locateMs, postMs, shownMs;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer t;
        t.start();
        editor.locate(id);
        locateMs.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        quotes.edit();
        quotes.setValue(QStringLiteral("QFabSell"), 2000.0 + run);
        quotes.post();
        postMs.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        QApplication::processEvents();
        posted.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        shownMs.push_back(posted.back() - postMs.back());
    }
    std::printf("of which: locating %.3f ms, up to posted %.3f ms, shown %.3f ms\n", bench::median(locateMs),
                bench::median(postMs), bench::median(shownMs));
    const double area = double(viewport->width()) * viewport->height();
    std::printf("painted per edit: %.1f %% of the grid\n",
                runs > 0 && area > 0 ? 100.0 * double(painted.pixels) / runs / area : 0.0);
    connection.close();

    sqlite3* raw = nullptr;
    sqlite3_open(file.toUtf8().constData(), &raw);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(raw, "UPDATE \"JobHeader\" SET \"QFabSell\" = ? WHERE \"ID\" = ?", -1, &st, nullptr);
    std::vector<double> rawMs;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer t;
        t.start();
        sqlite3_bind_double(st, 1, 3000.0 + run);
        sqlite3_bind_int64(st, 2, id);
        sqlite3_step(st);
        sqlite3_reset(st);
        rawMs.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    sqlite3_finalize(st);
    sqlite3_close(raw);

    const double a = bench::median(posted);
    const double b = bench::median(rawMs);
    std::printf("quotes %d, runs %d\n", quotes.recordCount() > 0 ? quotes.recordCount() : quoteCount, runs);
    std::printf("cell edit posted and shown  median %.3f ms\n", a);
    std::printf("raw sqlite3 UPDATE          median %.3f ms\n", b);
    std::printf("ratio                       %.1f (goal <= 2)\n", b > 0 ? a / b : 0.0);
    return 0;
}
