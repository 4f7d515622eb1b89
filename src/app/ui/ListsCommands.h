#pragma once

#include <QObject>

class QAction;

namespace jov {
class TModDB;
}

namespace jov {

class QuoteGridWiring;
class TfrmMain;

// The reference lists in the main window: File menu's "Edit Accounts", "Set Account
// information for all quotes ...", "Edit Holidays" and "View Users", the quote grid's
// "Account selection", and the account lookup after a customer number was typed (0x4D4).
class ListsCommands : public QObject
{
    Q_OBJECT
public:
    // Owned by the window, whose message table keeps the 0x4D4 handler as long as both live.
    ListsCommands(TModDB& db, TfrmMain& window, QuoteGridWiring& grid);

    QAction* mnuFileEditAccounts;
    QAction* mnuFileSetAccountinfo;
    QAction* mnuFileEditHolidays;
    QAction* mnuFileViewUsers;

    void mnuFileEditAccountsClick();
    void mnuFileSetAccountinfoClick();
    void mnuFileEditHolidaysClick();
    void mnuFileViewUsersClick();
    void mnuPopUpAccountsClick();
    void accountLookup(qint64 quoteId);

private:
    bool openAccounts();
    void offerResync();
    void postPendingEdit();

    TModDB& m_db;
    TfrmMain& m_window;
    QuoteGridWiring& m_grid;
};

} // namespace jov
