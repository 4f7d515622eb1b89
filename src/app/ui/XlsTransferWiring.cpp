/*
 * Puts in place the grid's "Transfer to XLS" action and chains an extra step onto the database's
 * quote-file check. transferToXls gathers the focused quote, the recorded selection and the
 * matching branch row into a context, then runs the transfer window modally. After the window
 * closes it asks for a requery that keeps the row, unless the window is closing or the timers are
 * suspended. The wrapped quote-file check keeps the result of the earlier hook and, for SysAdmin
 * users, brings the form file in step only when that check passed.
 */
#include "app/ui/XlsTransferWiring.h"

#include "app/ui/QuoteGridWiring.h"
#include "app/ui/TfrmMain.h"
#include "base/MainTimers.h"
#include "base/Messages.h"
#include "base/StartupInfo.h"
#include "data/ModDB.h"
#include "grid/ui/QuoteEditController.h"
#include "grid/ui/QuoteGrid.h"
#include "locations/ui/TfrmFolderGet.h"
#include "xls/QuoteFormFile.h"
#include "xls/QuoteTransfer.h"
#include "xls/ui/TfrmXLSTransfer.h"

#include <QDesktopServices>
#include <QUrl>

namespace jov {

XlsTransferWiring::XlsTransferWiring(TModDB& db, TfrmMain& window, QuoteGridWiring& grid)
    : QObject(&window), m_db(db), m_window(window), m_grid(grid)
{
    grid.transferToXls = [this] { transferToXls(); };
    // After each check of a freshly opened quote file.
    auto check = db.hooks.quoteFileCheck;
    // The earlier hook is captured and called first. When there is none the check counts as
    // passed, and its result is returned unchanged.
    db.hooks.quoteFileCheck = [check, this] {
        const bool ok = !check || check();
        if (ok && m_window.levels().sysAdmin()) {
            QuoteFormFile form(m_window.startup().programFolder, TfrmMain::kAppTitle);
            form.bringInStep();
        }
        return ok;
    };
}

void XlsTransferWiring::transferToXls()
{
    // Nothing happens without open quotes and a job.
    if (!m_db.quotesOpen() || !m_db.aconJob())
        return;
    // Posting the pending edit puts the grid's unsaved edits into the dataset before anything is
    // read from it.
    if (m_window.hooks().postPendingEdit)
        m_window.hooks().postPendingEdit();
    const qint64 focused = m_grid.grid()->view().focusedKey();
    QList<qint64> ids = m_grid.editing().recordedIds();
    // A key of 0 or less means no quote is focused, so nothing is transferred.
    if (focused <= 0)
        return;
    // Only a selection of two or more quotes is marked as one group.
    if (ids.size() > 1)
        QuoteTransfer::markGroup(m_db.adsJob, ids);

    XlsTransferContext c;
    c.quotes = m_db.aconJob();
    c.quoteRows = &m_db.adsJob;
    // The location is the focused quote's Warehouse. When that is empty, the current code is used
    // instead.
    if (m_db.adsJob.locate(QStringLiteral("ID"), focused))
        c.location = m_db.adsJob.value(QStringLiteral("Warehouse")).toString();
    if (c.location.isEmpty())
        c.location = m_db.currentCode();
    // Every field of the matching branch row is copied into c.branch under its field name.
    if (m_db.adsBranches.isOpen() && m_db.adsBranches.locate(QStringLiteral("Warehouse"), c.location, true)) {
        for (int f = 0; f < m_db.adsBranches.fieldCount(); ++f)
            c.branch.insert(m_db.adsBranches.fieldName(f), m_db.adsBranches.value(f));
    }
    c.programFolder = m_window.startup().programFolder;
    c.appTitle = TfrmMain::kAppTitle;
    c.userName = m_window.userName();
    c.settings = &m_window.settings();
    c.sysAdmin = m_window.levels().sysAdmin();
    c.admin = m_window.levels().admin();
    c.developerMode = m_window.startup().developerMode;
    c.chooseFolder = [](QWidget* parent, const QString& start, const QString& title, const QString& filter) {
        return TfrmFolderGet::choose(parent, start, title, filter);
    };
    c.openFile = [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };

    {
        // The scope destroys the form before the closing and timer checks below.
        TfrmXLSTransfer form(std::move(c), &m_window);
        form.move(m_window.geometry().center() - form.rect().center());
        if (form.start(focused, ids))
            form.showModal();
    }
    if (m_window.isClosing())
        return;
    // The requery is skipped while the timers are suspended, for example during an update pause.
    MainTimers* timers = MainTimers::active();
    if (!timers || !timers->suspended())
        postMessage(msg::RequeryKeepRow);
}

} // namespace jov
