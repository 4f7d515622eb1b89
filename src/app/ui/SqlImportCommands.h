#pragma once

#include <QObject>

class QWidget;

class QAction;

namespace jov {

class TfrmMain;

// Options "SQL Import": after the installation's password (asked once per run), the window
// that sets up a server database and copies quotes between it and a quote file.
class SqlImportCommands : public QObject
{
    Q_OBJECT
public:
    explicit SqlImportCommands(TfrmMain& window);

    QAction* mnuOptionsSQLimport;

    void open();
    // Whether the SQL import window is open over the main window (timed work waits for it).
    static bool isOpen(const QWidget& mainWindow);

private:
    TfrmMain& m_window;
    bool m_accepted = false;
};

} // namespace jov
