#pragma once

#include "base/ui/SecondaryWindow.h"
#include "locations/AutoCopyJob.h"
#include "locations/AutoCopyRows.h"

#include <QList>
#include <QString>

#include <functional>

class QCheckBox;
class QPushButton;
class QTableWidget;
class QTimeEdit;

namespace jov {

class Connection;

// The Auto Copy window: which locations take part in the daily copy, where each copy comes
// from and goes, the copy time, and the checks of the last copies and of the users of each
// source file. Every change is written to the locations list at once.
class TfrmAutoCopyLocations : public SecondaryWindow
{
    Q_OBJECT
public:
    struct Context
    {
        Connection* locations = nullptr; // the data module's connection to the list
        QString programFolder;
        QString settingsPath;      // the user's settings ("AutoCopyTime", "AutoCopyActive")
        QString titleSettingsPath; // the settings named after the application title
        AutoCopyJob::Hooks hooks;  // the copy's waits and this program's own connections
    };

    enum Column {
        colWhse,
        colName,
        colFolder,
        colCopy,
        colSource,
        colTarget,
        colLastCopy,
        colLoggedIn,
        colUserName,
        colUsers,
        ColumnCount
    };

    explicit TfrmAutoCopyLocations(const Context& context, QWidget* parent = nullptr);

    // Opens, shows modally and writes the settings when it closes.
    static void run(const Context& context, QWidget* parent);

    QTableWidget* grid() const { return m_grid; }
    void reload();
    void copyHighlightedNow();
    void checkCopiedStatus();
    void userStatus();
    void removeAllSuspensions();
    void setCopy(int row, bool on);
    void setSource(int row, const QString& typed);
    void setTarget(int row, const QString& typed);
    void done(int result) override;

protected:
    // The system dialogs; "" when cancelled.
    virtual QString chooseFile(const QString& startFolder);
    virtual QString chooseFolder(const QString& startFolder);

private:
    void browse(int row, int column);
    void cellChanged(int row, int column);
    QString startFolder(const QString& value, const QString& fallback) const;
    void showCopyColumns(bool copy);

    Context m_context;
    QTableWidget* m_grid = nullptr;
    QCheckBox* m_chkCopyActive = nullptr;
    QTimeEdit* m_timeEdit = nullptr;
    QList<AutoCopyRows::Row> m_rows;
    bool m_loading = false;
    bool m_userStatusShown = false;
    bool m_closed = false;
};

} // namespace jov
