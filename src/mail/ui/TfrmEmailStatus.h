#pragma once

#include "base/ui/SecondaryWindow.h"

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace jov {

class Connection;
class Dataset;
class DatasetTableModel;
class MailListGrid;

// "Email Status Setup": the addresses that get the daily report of quotes without a win
// status, with their send time and weekdays, and this computer's part in sending them. The
// caller stores the check boxes and the days back (options()) after the window closed.
class TfrmEmailStatus : public SecondaryWindow
{
    Q_OBJECT
public:
    struct Options
    {
        bool thisComputer = false; // EmailStatusThisComputer
        bool weekly = false;       // EmailStatusWeekly
        bool daily = false;        // EmailStatusDaily
        int daysBack = 14;         // UndetWinDaysBack
    };

    // What the buttons open, given by the main window.
    struct Actions
    {
        std::function<void()> emailSettings;              // "Email Settings"
        std::function<void(const Options&)> createSample; // "Create PDF"
    };

    TfrmEmailStatus(Connection* connection, const Options& options, Actions actions,
                    QWidget* parent = nullptr);
    ~TfrmEmailStatus() override;

    // The check boxes and the days back as the window closed; a days-back value below 1 is 14.
    Options options() const;

    // Opens the e-mail settings once the window shows (the user has no name yet).
    void askForEmailSettings();

    void add();
    void removeCurrent();
    void done(int result) override;

    QLabel* lblPanel;
    MailListGrid* grdEmails;
    QCheckBox* chkThisComputer;
    QCheckBox* chkWeeklySubTotals;
    QCheckBox* chkDailySubTotals;
    QLineEdit* edtUndetWinDaysBack;
    QPushButton* btnAdd;
    QPushButton* btnDelete;
    QPushButton* btnEmail;
    QPushButton* btnCreatePDF;
    QPushButton* btnExit;
    QMenu* popup;

    Dataset& rows() { return *m_rows; }

private:
    void reopen(qint64 selectId);
    void commitEditor();

    Connection* m_connection;
    Actions m_actions;
    std::unique_ptr<Dataset> m_rows;
    DatasetTableModel* m_model;
};

} // namespace jov
