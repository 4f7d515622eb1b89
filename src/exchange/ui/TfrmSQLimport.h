#pragma once

#include "base/ui/SecondaryWindow.h"
#include "db/Connection.h"
#include "db/Dataset.h"
#include "exchange/SqlImportSettings.h"

#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTimer;
class QToolButton;

namespace jov {

class DatasetTableModel;

// "JOV data to SQL Server": sets up a PostgreSQL database from the program's server schema,
// copies new rows between a quote file and it (once, both ways, or repeated every few
// minutes), counts the file's quotes per warehouse and empties the server's quote table.
class TfrmSQLimport : public SecondaryWindow
{
    Q_OBJECT
public:
    struct Context
    {
        QString programFolder; // holds "JovServer.sql"
        QString versionText;   // the program's version, in the caption
        SqlImportSettings fields;
        QString password;
        QString scriptPath;
    };

    TfrmSQLimport(QWidget* parent, Context context);
    ~TfrmSQLimport() override;

    // The fields as they stand (for saving when the window closes).
    SqlImportSettings fields() const;
    QString password() const;

    // The buttons' work, also for tests.
    bool openServerData();
    void deleteServerRecords();
    bool importToServer();
    bool exportToFile();
    void synch();
    void countFileRecords();
    void runSetupScript();
    void removeTables();
    void showInstructions();
    void showScript();
    void setRepeatMinutes(const QString& entry);
    bool synchRunning() const { return m_synchRunning; }
    int repeatMinutes() const { return m_repeatMinutes; }

    QLineEdit *edtServer, *edtDatabase, *edtUser, *edtPassword, *edtMDB, *edtRepeat;
    QPushButton *btnOpen, *btnDelete, *btnImport, *btnExport, *btnSynch, *btnMDBRecords;
    QToolButton* btnSetup;
    QLabel *lblCount, *lblVersion, *lblMDBCount, *lblSynch;
    QTableView* grdSQL;
    QPlainTextEdit* memNotes;
    QTimer* tmrRepeat;
    QTimer* tmrCountdown;

protected:
    bool canClose(int result) override;

private:
    bool connectServer();
    void closeServerData();
    void setDataButtons(bool on);
    void setCopyButtons(bool on);
    void refreshServerData();
    void repeatTick();

    Context m_context;
    Connection aconSQL{QStringLiteral("aconSQL")};
    Dataset adsSQL{&aconSQL};
    DatasetTableModel* m_model = nullptr;
    QWidget* m_notes = nullptr;
    bool m_synchRunning = false;
    bool m_opened = false;
    int m_repeatMinutes = 0;
    int m_countdown = 0;
};

} // namespace jov
