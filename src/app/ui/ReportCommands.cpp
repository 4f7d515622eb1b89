/*
 * Adds a Reports item to the File menu. When triggered, it gathers lambdas for the grid's
 * connection, statement, warehouse condition, column layout and date range into a ReportSource,
 * and opens TfrmReport modally. Afterwards it asks the grid, by message, to return to the row and
 * scroll position it had. defineXlsColours opens the spreadsheet colour dialog, whose copy
 * callback writes the chosen row colours into the grid's styles and posts SaveColours.
 */
#include "app/ui/ReportCommands.h"

#include "app/ui/MainMenus.h"
#include "app/ui/QuoteGridWiring.h"
#include "app/ui/TfrmMain.h"
#include "bandgrid/ui/GridColour.h"
#include "base/DayNumber.h"
#include "base/FileHelpers.h"
#include "base/MainTimers.h"
#include "base/Messages.h"
#include "base/Settings.h"
#include "base/StartupInfo.h"
#include "data/ModDB.h"
#include "grid/QuoteViewState.h"
#include "grid/ui/QuoteGrid.h"
#include "grid/ui/QuoteGridController.h"
#include "reports/ui/TfrmReport.h"
#include "xls/ui/TfrmXLScolors.h"

#include <QAction>
#include <QApplication>
#include <QPalette>
#include <QStandardPaths>

namespace jov {

ReportCommands::ReportCommands(TModDB& db, TfrmMain& window, QuoteGridWiring& grid)
    : QObject(&window), m_db(db), m_window(window), m_grid(grid)
{
    mnuFileReports = new QAction(QStringLiteral("Reports"), this);
    mnuFileReports->setObjectName(QStringLiteral("mnuFileReports"));
    window.menus().addToFile(mnuFileReports);
    connect(mnuFileReports, &QAction::triggered, this, [this] { PopupMenuFileReportsClick(); });
}

void ReportCommands::PopupMenuFileReportsClick()
{
    // Does nothing without open quotes; otherwise any pending grid edit goes through the window's
    // hook first, when one is set.
    if (!m_db.quotesOpen())
        return;
    if (m_window.hooks().postPendingEdit)
        m_window.hooks().postPendingEdit();

    const QuoteViewState& state = m_grid.controller().state();
    QuoteGrid* quoteGrid = m_grid.grid();
    ReportSource s;
    s.connection = [this] { return m_db.aconJob()->info(); };
    s.statement = [this] { return SqlStatement{m_db.adsJob.statement(), m_db.adsJob.parameters()}; };
    // The lambdas read the controller's view state when the report calls them, not now, so they
    // see the state as it is at that moment.
    s.warehouseCondition = [this, &state] {
        return QuoteQuery::condition(state.filter(), m_db.jobDialect());
    };
    s.filter = [] { return ReportFilter(); }; // the grid has no column filter yet
    s.layout = [quoteGrid] {
        return ReportGridLayout::fromGrid(quoteGrid->columns(),
                                          ReportGridLayout::headerHeightOf(quoteGrid->columns()));
    };
    s.primaryDate = [&state] { return state.primaryIndex(); };
    s.fromDay = [&state] { return int(days::fromDate(state.from())); };
    s.toDay = [&state] { return int(days::fromDate(state.to())); };
    s.groupByWeek = [&state] { return state.option(ViewOption::GroupbyWeek); };
    s.showTimes = [&state] { return state.option(ViewOption::ShowTimesNotes); };
    s.defineXlsColours = [this](QWidget* parent) { defineXlsColours(parent); };
    s.programFolder = m_window.startup().programFolder;
    s.dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    s.settingsPath = m_window.settings().path();
    s.version = m_window.startup().versionText;
    s.networkProgram = files::isNetworkFolder(s.programFolder);
    // Months can be edited by managers and system administrators only.
    s.canEditMonths = m_window.levels().manager() || m_window.levels().sysAdmin();

    // Key of the current quote, or 0 when the dataset has no key field or no current row; with the
    // top entry, it lets the grid return to the same place afterwards.
    const qint64 id = m_db.adsJob.keyField() >= 0 && m_db.adsJob.currentRow() >= 0
                          ? m_db.adsJob.value(m_db.adsJob.keyField()).toLongLong()
                          : 0;
    const int top = quoteGrid->view().topEntry();
    // Grid painting stops while the report is open; the inner scope destroys the report window
    // before painting resumes.
    quoteGrid->setUpdatesEnabled(false);
    {
        TfrmReport window(s, &m_window);
        window.move(m_window.geometry().center() - window.rect().center());
        window.showModal();
    }
    quoteGrid->setUpdatesEnabled(true);
    MainTimers* timers = MainTimers::active();
    // The position is restored only when there are no active main timers or they are not
    // suspended.
    if (!timers || !timers->suspended())
        postMessage(msg::RestorePosition, id, top);
}

void ReportCommands::defineXlsColours(QWidget* parent)
{
    TfrmXLScolors window(m_window.settings().path(), m_window.settings().boolean(Key::FixUndetermined),
                         parent);
    window.copyToMainScreen = [this](const XlsRowColours& colours) {
        static const std::pair<XlsRowColours::Status, QuoteStyle> kStyles[] = {
            {XlsRowColours::WonBid, QuoteStyle::cxStyleWonBid},
            {XlsRowColours::Wongo, QuoteStyle::cxStyleWonGo},
            {XlsRowColours::LostPrice, QuoteStyle::cxStyleLostPrice},
            {XlsRowColours::LostPOJ, QuoteStyle::cxStyleLostPOJ},
            {XlsRowColours::WonFabLostLoose, QuoteStyle::cxStyleWonFabLostLoose},
            {XlsRowColours::WonLooseLostFab, QuoteStyle::cxStyleWonLooseLostFab},
            {XlsRowColours::Cancelled, QuoteStyle::cxStyleCancelled},
            {XlsRowColours::Declined, QuoteStyle::cxStyleDeclined},
            {XlsRowColours::Undetermined, QuoteStyle::cxStyleUndetermined},
            {XlsRowColours::Other, QuoteStyle::cxStyleOther},
            {XlsRowColours::Daywork, QuoteStyle::cxStyleDaywork},
        };
        // A status whose palette index is negative gets the window's base colour; otherwise the
        // packed RGB is split into bytes, e.g. 0x00FF8000 gives red 255, green 128, blue 0.
        const QColor window = QApplication::palette().color(QPalette::Base);
        // Works on a copy of the grid's styles and sets it back once, then posts SaveColours.
        QuoteStyleTable styles = m_grid.grid()->styles();
        for (const auto& [status, style] : kStyles) {
            const int number = colours.number(status);
            const quint32 rgb = XlsRowColours::rgb(number);
            styles.setBackground(style,
                                 XlsRowColours::paletteIndex(number) < 0
                                     ? gridColourValue(window)
                                     : gridRgb(int(rgb >> 16) & 0xFF, int(rgb >> 8) & 0xFF, int(rgb) & 0xFF));
        }
        m_grid.grid()->setStyles(styles);
        postMessage(msg::SaveColours);
    };
    window.move(m_window.geometry().center() - window.rect().center());
    window.showModal();
}

} // namespace jov
