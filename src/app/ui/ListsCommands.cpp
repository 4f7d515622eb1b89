/*
 * Adds the File menu items for users, accounts, applying account details to all quotes and
 * holidays, and opens their windows over the data module's datasets. Each command checks the
 * user's level and the datasets it needs before doing anything. Work that rewrites many quotes
 * first posts any pending edit, turns the timers off and puts the rules context in bulk mode. It
 * undoes both after success or an error, then posts a requery that keeps the grid's row. The
 * grid's accounts popup and the AccountLookup message both work on the quote's account.
 */
#include "app/ui/ListsCommands.h"

#include "app/WorkbookAccountSheet.h"
#include "app/ui/MainMenus.h"
#include "app/ui/QuoteGridWiring.h"
#include "app/ui/TfrmMain.h"
#include "base/Error.h"
#include "base/MainTimers.h"
#include "base/Messages.h"
#include "base/Prompt.h"
#include "data/AccountLookup.h"
#include "data/ChangeCounter.h"
#include "data/ModDB.h"
#include "data/QuoteRulesResync.h"
#include "data/Schema.h"
#include "grid/ui/QuoteEditController.h"
#include "grid/ui/QuoteGrid.h"
#include "lists/AccountSelection.h"
#include "lists/AccountsApplyAll.h"
#include "lists/HolidayList.h"
#include "lists/ReferenceListFile.h"
#include "lists/ui/TfrmAccounts.h"
#include "lists/ui/TfrmHoliday.h"
#include "lists/ui/TfrmUsers.h"

#include <QAction>

namespace jov {

namespace {
QAction* fileItem(TfrmMain& window, QObject* owner, const char* name, const QString& caption, Ability ability)
{
    // The action is owned by owner, and bindRight ties it to the given ability.
    auto* a = new QAction(caption, owner);
    a->setObjectName(QLatin1String(name));
    window.menus().addToFile(a);
    window.menus().bindRight(a, ability);
    return a;
}

void centre(QWidget& form, const QWidget& over)
{
    // Example: when over is centred at (500, 400), a 200 by 100 form gets its top-left at (400,
    // 350).
    form.move(over.geometry().center() - QPoint(form.width() / 2, form.height() / 2));
}
} // namespace

ListsCommands::ListsCommands(TModDB& db, TfrmMain& window, QuoteGridWiring& grid)
    : QObject(&window), m_db(db), m_window(window), m_grid(grid)
{
    mnuFileViewUsers =
        fileItem(window, this, "mnuFileViewUsers", QStringLiteral("View Users"), Ability::ViewUsers);
    mnuFileEditAccounts =
        fileItem(window, this, "mnuFileEditAccounts", QStringLiteral("Edit Accounts"), Ability::EditAccounts);
    mnuFileSetAccountinfo = fileItem(window, this, "mnuFileSetAccountinfo", AccountsApplyAll::kMenuCaption,
                                     Ability::SetAccountsAll);
    mnuFileEditHolidays =
        fileItem(window, this, "mnuFileEditHolidays", QStringLiteral("Edit Holidays"), Ability::EditHolidays);
    connect(mnuFileViewUsers, &QAction::triggered, this, &ListsCommands::mnuFileViewUsersClick);
    connect(mnuFileEditAccounts, &QAction::triggered, this, &ListsCommands::mnuFileEditAccountsClick);
    connect(mnuFileSetAccountinfo, &QAction::triggered, this, &ListsCommands::mnuFileSetAccountinfoClick);
    connect(mnuFileEditHolidays, &QAction::triggered, this, &ListsCommands::mnuFileEditHolidaysClick);

    // The edit controller's accounts request opens the selection window.
    grid.editing().setAccountsHook([this] { mnuPopUpAccountsClick(); });
    // The message's wParam carries the quote ID.
    window.messages().setHandler(msg::AccountLookup,
                                 [this](const MessageEvent& m) { accountLookup(m.wParam()); });
}

void ListsCommands::postPendingEdit()
{
    // Without a hook nothing is posted.
    if (m_window.hooks().postPendingEdit)
        m_window.hooks().postPendingEdit();
}

bool ListsCommands::openAccounts()
{
    // Returns false when the accounts file cannot be opened; callers then stop.
    return ReferenceListFile::open(m_db.aconAccounts, m_db.adsAccounts, m_db.programFolder(),
                                   schema::kAccountsFile, AccountLookup::statement());
}

void ListsCommands::mnuFileEditAccountsClick()
{
    if (!m_window.levels().sysAdmin())
        return;
    progress().show(QStringLiteral("Opening Accounts"));
    if (!openAccounts()) {
        // The progress window is closed on every exit path, and before the modal form so it does
        // not stay over it.
        progress().close();
        return;
    }
    // Edit mode gets the workbook opener; the selection window below gets none.
    TfrmAccounts::Context c{&m_db.aconAccounts, &m_db.adsAccounts, m_db.programFolder(),
                            WorkbookAccountSheet::opener()};
    TfrmAccounts form(c, TfrmAccounts::Mode::Edit, &m_window);
    centre(form, m_window);
    progress().close();
    form.showModal();
}

void ListsCommands::mnuPopUpAccountsClick()
{
    const qint64 id = m_grid.grid() ? m_grid.grid()->view().focusedKey() : 0;
    // Needs a focused quote with a positive ID and open quotes.
    if (id <= 0 || !m_db.quotesOpen())
        return;
    // The pending edit is posted before the job dataset is moved to the quote.
    postPendingEdit();
    progress().show(QStringLiteral("Opening Accounts"));
    if (!openAccounts() || !m_db.adsJob.locate(QStringLiteral("ID"), id)) {
        progress().close();
        return;
    }
    // The starting row is the account matched to the located quote, searched from the accounts'
    // current row.
    const int row = AccountSelection::position(m_db.adsAccounts, m_db.adsAccounts.currentRow(),
                                               AccountSelection::quoteOf(m_db.adsJob));
    TfrmAccounts::Context c{&m_db.aconAccounts, &m_db.adsAccounts, m_db.programFolder(), {}};
    TfrmAccounts form(c, TfrmAccounts::Mode::Selection, &m_window);
    form.setCurrentRow(row);
    centre(form, m_window);
    progress().close();
    // A cancelled form or a forced shutdown leaves the quote unchanged.
    if (form.showModal() != QDialog::Accepted || form.forcedShutdown())
        return;
    try {
        AccountSelection::apply(m_db.adsJob, id, m_db.adsAccounts, form.selectedRow());
    } catch (const Error& e) {
        prompt().note(e.text(), QStringLiteral("Account selection"), Buttons::Ok, Icon::Warning);
    }
    // The requery is posted even after a failed apply, keeping the grid's row.
    postMessage(msg::RequeryKeepRow);
}

void ListsCommands::accountLookup(qint64 quoteId)
{
    if (quoteId <= 0 || !m_db.quotesOpen() || !m_db.adsJob.locate(QStringLiteral("ID"), quoteId))
        return;
    try {
        AccountLookup::apply(m_db.adsJob, m_db.adsAccounts, m_db.currentCode(), true);
    } catch (const Error& e) {
        // An error cancels any edit left open on the job dataset before the note is shown.
        if (m_db.adsJob.isEditing())
            m_db.adsJob.cancel();
        prompt().note(e.text(), QStringLiteral("Account lookup"), Buttons::Ok, Icon::Warning);
    }
}

void ListsCommands::mnuFileSetAccountinfoClick()
{
    const AdminLevels& l = m_window.levels();
    // Only Managers and SysAdmins, and only with quotes and the accounts file open.
    if (!(l.manager() || l.sysAdmin()) || !m_db.quotesOpen() || !openAccounts())
        return;
    postPendingEdit();
    m_window.timers().timersOff();
    // Bulk mode is on only for the run and is switched off again even after an error; the timers
    // come back unless the data module is suspended.
    m_db.rulesContext.setBulkMode(true);
    try {
        AccountsApplyAll::run(*m_db.aconJob(), m_db.adsAccounts, m_db.rulesContext, m_db.currentCode(),
                              progress());
    } catch (const Error& e) {
        progress().close();
        prompt().note(e.text(), AccountsApplyAll::kMenuCaption, Buttons::Ok, Icon::Warning);
    }
    m_db.rulesContext.setBulkMode(false);
    m_window.timers().timersOnUnlessSuspended();
    postMessage(msg::RequeryKeepRow);
}

void ListsCommands::mnuFileEditHolidaysClick()
{
    if (!m_window.levels().sysAdmin())
        return;
    if (!ReferenceListFile::open(m_db.aconHolidays, m_db.adsHolidays, m_db.programFolder(),
                                 schema::kHolidaysFile, QuoteRulesContextDb::holidaysStatement()))
        return;
    bool changed = false;
    {
        // The form lives in this block, so it is gone before the resync question is asked.
        TfrmHoliday form(m_db.adsHolidays, &m_window);
        centre(form, m_window);
        form.showModal();
        // Changes count only when the form was not closed by a forced shutdown.
        changed = form.changed() && !form.forcedShutdown();
    }
    // No resync is offered while the window is closing.
    if (changed && !m_window.isClosing())
        offerResync();
}

// Completion hours follow the holidays only when the quotes are posted again.
void ListsCommands::offerResync()
{
    if (!m_db.quotesOpen())
        return;
    if (prompt().note(HolidayList::resyncQuestion(m_db.currentCode()), QStringLiteral("Holidays"),
                      Buttons::YesNo, Icon::Question) != Answer::Yes)
        return;
    postPendingEdit();
    m_window.timers().timersOff();
    m_db.rulesContext.setBulkMode(true);
    progress().show(QStringLiteral("Recalculating quotes"));
    try {
        const int count = QuoteRulesResync::run(*m_db.aconJob(), m_db.rulesContext, [](const QString& name) {
            progress().setLine(3, QStringLiteral("  ") + name);
        });
        // The change is counted on the job connection once for the whole run.
        countChange(*m_db.aconJob());
        progress().close();
        prompt().note(HolidayList::resyncDone(count), QStringLiteral("Holidays"));
    } catch (const Error& e) {
        progress().close();
        prompt().note(e.text(), QStringLiteral("Holidays"), Buttons::Ok, Icon::Warning);
    }
    m_db.rulesContext.setBulkMode(false);
    m_window.timers().timersOnUnlessSuspended();
    postMessage(msg::RequeryKeepRow);
}

void ListsCommands::mnuFileViewUsersClick()
{
    // Any admin level is enough, but the users dataset must already be open, since nothing is
    // opened here.
    if (!m_window.levels().any() || !m_db.adsUsers.isOpen())
        return;
    TfrmUsers form(m_db.adsUsers, &m_window);
    centre(form, m_window);
    form.showModal();
}

} // namespace jov
