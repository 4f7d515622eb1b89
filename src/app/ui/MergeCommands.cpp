/*
 * Lets a SysAdmin import quotes from another JOV data file in three steps. chooseFile picks the
 * file. review opens it on a separate connection, checks its quote table, runs MergeReview against
 * the current job connection and opens a TfrmMerge window on it. That window's importRequested
 * signal then runs runImport. Only one merge window exists at a time: m_merge clears when the
 * window deletes itself on close, and the menu item stays disabled meanwhile. The review time and
 * location code are kept so runImport can refuse an import after the location changed.
 */
#include "app/ui/MergeCommands.h"

#include "app/ui/MainMenus.h"
#include "app/ui/TfrmMain.h"
#include "base/Clock.h"
#include "base/Messages.h"
#include "base/Prompt.h"
#include "base/Settings.h"
#include "data/ModDB.h"
#include "data/QuotePrimaryDate.h"
#include "exchange/MergeImport.h"
#include "exchange/MergeReview.h"
#include "exchange/MergeSource.h"
#include "exchange/ui/TfrmMerge.h"

#include <QAction>
#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>

namespace jov {

MergeCommands::MergeCommands(TModDB& db, TfrmMain& window) : QObject(&window), m_db(db), m_window(window)
{
    mnuFileImport = new QAction(QStringLiteral("Import records from another database"), this);
    mnuFileImport->setObjectName(QStringLiteral("mnuFileImport"));
    MainMenus& menus = window.menus();
    menus.addToFile(mnuFileImport);
    menus.bindRight(mnuFileImport, Ability::ImportRecords);
    connect(mnuFileImport, &QAction::triggered, this, [this] { chooseFile(); });
}

QString MergeCommands::warehouseFilter() const
{
    // In server mode the current location code is the warehouse filter for both review and import.
    // Otherwise the filter is an empty string.
    return m_db.sqlServerMode() ? m_db.currentCode() : QString();
}

void MergeCommands::chooseFile()
{
    // Does nothing unless the user is SysAdmin, no merge window is open and a job database is
    // open.
    if (!m_window.levels().sysAdmin() || m_merge || !m_db.jobOpen())
        return;
    const QString path =
        QFileDialog::getOpenFileName(&m_window, QString(), m_db.state.dataFolder,
                                     QStringLiteral("JOV Data Files (JOV*.mdb);;All Files (*)"));
    // A cancelled dialog returns an empty path, which skips the review.
    if (!path.isEmpty())
        review(path);
    // The progress window closes and the grid is refocused whether or not a review ran.
    progress().close();
    postMessage(msg::FocusGrid);
}

void MergeCommands::review(const QString& otherPath)
{
    // Recorded before the review starts. runImport compares this code with the current one and
    // passes this time as options.reviewed.
    m_reviewed = Clock::now();
    m_reviewedCode = m_db.currentCode();
    progress().show(QStringLiteral("Reviewing JOV data"));
    progress().setLine(1, otherPath);
    bool reviewed = false;
    {
        // The import connection is scoped to this block; the merge window below gets only the
        // path.
        Connection other(QStringLiteral("aconImport"));
        QString problem = MergeSource::open(other, otherPath);
        // The quote table is checked only when the file opened without a problem.
        if (problem.isEmpty())
            problem = MergeSource::checkQuoteTable(other, otherPath);
        if (!problem.isEmpty()) {
            progress().close();
            prompt().alert(problem, QStringLiteral("File Error"));
        } else {
            try {
                MergeReview::run(*m_db.aconJob(), warehouseFilter(), other);
                reviewed = true;
            } catch (const Error& e) {
                progress().close();
                prompt().alert(QStringLiteral("Unable to open the quote table for importing in file:.\r\n") +
                                   otherPath + QStringLiteral("\r\n") + e.text(),
                               QStringLiteral("File Error"));
            }
        }
    }
    progress().close();
    // Posted on every path, including failures, after the progress window has closed.
    postMessage(msg::RestorePosition);
    if (!reviewed)
        return;
    const QuotePrimaryDate& order = QuotePrimaryDate::ofField(m_db.settings().text(Key::PrimaryDate));
    // The date order comes from the PrimaryDate setting at review time; runImport reads the
    // setting again for the import.
    m_merge = new TfrmMerge(&m_window, otherPath, warehouseFilter(), order);
    // Closing the window deletes it. That clears m_merge, and the destroyed connection below
    // re-enables the menu item.
    m_merge->setAttribute(Qt::WA_DeleteOnClose);
    mnuFileImport->setEnabled(false);
    connect(m_merge, &QObject::destroyed, this, [this] { mnuFileImport->setEnabled(true); });
    connect(m_merge, &TfrmMerge::importRequested, this, [this] { runImport(); });
    m_merge->show();
    // Queued so the raise and activation run after show has been processed. The m_merge check
    // covers a window closed before then.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_merge) {
                m_merge->raise();
                m_merge->activateWindow();
            }
        },
        Qt::QueuedConnection);
}

void MergeCommands::runImport()
{
    if (!m_merge || !m_db.jobOpen())
        return;
    // The marks compare with the quotes of the location reviewed; another one needs its own review.
    if (m_db.currentCode() != m_reviewedCode) {
        prompt().alert(QStringLiteral("The location changed since the review.\r\nNothing was imported."),
                       QStringLiteral("File Error"));
        m_merge->close();
        return;
    }
    MergeImport::Options options;
    options.otherPath = m_merge->otherPath();
    options.warehouse = warehouseFilter();
    options.dataFolder = m_db.state.dataFolder;
    options.reviewed = m_reviewed;
    options.now = Clock::now();
    options.order = &QuotePrimaryDate::ofField(m_db.settings().text(Key::PrimaryDate));
    options.rules = &m_db.rulesContext;
    const MergeImport::Result r = MergeImport::run(*m_db.aconJob(), options);
    // On failure the merge window stays open.
    if (!r.ok) {
        prompt().alert(r.message, r.caption, Buttons::Ok, Icon::Error);
        return;
    }
    QString caption;
    const QString text = MergeImport::completionText(r, &caption);
    prompt().alert(text, caption, Buttons::Ok, Icon::Information);
    // The import log, when one was written, opens with the system's default handler for the file.
    if (!r.logPath.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(r.logPath));
    m_merge->close();
    // The requery lets the grid show the imported quotes.
    postMessage(msg::Requery);
}

} // namespace jov
