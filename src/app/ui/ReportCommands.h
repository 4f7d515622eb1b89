#pragma once

#include <QObject>

class QAction;
class QWidget;

namespace jov {
class TModDB;
}

namespace jov {

class QuoteGridWiring;
class TfrmMain;

// The File menu's "Reports": opens the report window over the quotes, statement and column
// layout the main window shows.
class ReportCommands : public QObject
{
    Q_OBJECT
public:
    ReportCommands(TModDB& db, TfrmMain& window, QuoteGridWiring& grid);

    QAction* mnuFileReports;

    void PopupMenuFileReportsClick();
    // "Define" of the report window: the spreadsheet row colours.
    void defineXlsColours(QWidget* parent);

private:
    TModDB& m_db;
    TfrmMain& m_window;
    QuoteGridWiring& m_grid;
};

} // namespace jov
