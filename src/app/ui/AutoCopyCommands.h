#pragma once

#include "locations/AutoCopyJob.h"

#include <QObject>

class QAction;
class QLabel;

namespace jov {

class LocationHost;
class TModDB;
class TfrmMain;

// The scheduled database copies in the main window: the Options item that enables them
// (password), "Auto Copy database" with its window, the daily schedule (message 0x471,
// "AutoCopyTimer", the label "lblAutoCopy") and the timer's run over every taking-part
// location.
class AutoCopyCommands : public QObject
{
    Q_OBJECT
public:
    AutoCopyCommands(TModDB& db, TfrmMain& window, LocationHost& host);

    QAction* mnuOptionsAutoCopy;
    QAction* mnuFileAutoCopy;
    QLabel* lblAutoCopy;

    void optionsAutoCopyClick();
    void fileAutoCopyClick();
    void schedule();
    void timerRun();

private:
    AutoCopyJob::Hooks hooks();
    // Waits without freezing the window; the progress bar shows the time passing.
    void responsiveWait(int ms);

    TModDB& m_db;
    TfrmMain& m_window;
    LocationHost& m_host;
};

} // namespace jov
