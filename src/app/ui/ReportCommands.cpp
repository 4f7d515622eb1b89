#include "app/ui/ReportCommands.h"

#include "app/MainTimers.h"
#include "app/Settings.h"
#include "app/StartupInfo.h"
#include "app/ui/MainMenus.h"
#include "app/ui/QuoteGridWiring.h"
#include "app/ui/TfrmMain.h"
#include "app/util/DayNumber.h"
#include "app/util/Messages.h"
#include "data/ModDB.h"
#include "grid/QuoteViewState.h"
#include "grid/ui/QuoteGrid.h"
#include "grid/ui/QuoteGridController.h"
#include "reports/ui/TfrmReport.h"

#include <QAction>
#include <QStandardPaths>

namespace jov {

ReportCommands::ReportCommands(data::TModDB& db, TfrmMain& window, QuoteGridWiring& grid)
    : QObject(&window), m_db(db), m_window(window), m_grid(grid)
{
    mnuFileReports = new QAction(QStringLiteral("Reports"), this);
    mnuFileReports->setObjectName(QStringLiteral("mnuFileReports"));
    window.menus().addToFile(mnuFileReports);
    connect(mnuFileReports, &QAction::triggered, this, [this] { PopupMenuFileReportsClick(); });
}

void ReportCommands::PopupMenuFileReportsClick()
{
    if (!m_db.quotesOpen())
        return;
    if (m_window.hooks().postPendingEdit)
        m_window.hooks().postPendingEdit();

    const grid::QuoteViewState& state = m_grid.controller().state();
    grid::QuoteGrid* quoteGrid = m_grid.grid();
    reports::ReportSource s;
    s.connection = [this] { return m_db.aconJob()->info(); };
    s.statement = [this] { return data::SqlStatement{m_db.adsJob.statement(), m_db.adsJob.parameters()}; };
    s.warehouseCondition = [this, &state] {
        return data::QuoteQuery::condition(state.filter(), m_db.jobDialect());
    };
    s.filter = [] { return reports::ReportFilter(); }; // the grid has no column filter yet
    s.layout = [quoteGrid] {
        return reports::ReportGridLayout::fromGrid(
            quoteGrid->columns(), reports::ReportGridLayout::headerHeightOf(quoteGrid->columns()));
    };
    s.primaryDate = [&state] { return state.primaryIndex(); };
    s.fromDay = [&state] { return int(days::fromDate(state.from())); };
    s.toDay = [&state] { return int(days::fromDate(state.to())); };
    s.groupByWeek = [&state] { return state.option(grid::ViewOption::GroupbyWeek); };
    s.programFolder = m_window.startup().programFolder;
    s.dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    s.settingsPath = m_window.settings().path();
    s.version = m_window.startup().versionText;
    s.networkProgram = StartupInfo::isNetworkFolder(s.programFolder);
    s.canEditMonths = m_window.levels().manager() || m_window.levels().sysAdmin();

    const qint64 id = m_db.adsJob.keyField() >= 0 && m_db.adsJob.currentRow() >= 0
                          ? m_db.adsJob.value(m_db.adsJob.keyField()).toLongLong()
                          : 0;
    const int top = quoteGrid->view().topEntry();
    quoteGrid->setUpdatesEnabled(false);
    {
        reports::TfrmReport window(s, &m_window);
        window.move(m_window.geometry().center() - window.rect().center());
        window.showModal();
    }
    quoteGrid->setUpdatesEnabled(true);
    MainTimers* timers = MainTimers::active();
    if (!timers || !timers->suspended())
        postMessage(msg::RestorePosition, id, top);
}

} // namespace jov
