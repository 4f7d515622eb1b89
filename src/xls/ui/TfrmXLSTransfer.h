#pragma once

#include "base/ui/SecondaryWindow.h"
#include "xls/QuoteFormFile.h"
#include "xls/QuoteHeader.h"

#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace jov {

class Connection;
class Dataset;
class DatasetTableModel;
class Settings;

// What the transfer window is given by the main window.
struct XlsTransferContext
{
    Connection* quotes = nullptr; // the location's quote database
    Dataset* quoteRows = nullptr; // the grid's quotes: posts through it mark them completed
    QString location;             // the focused quote's location code
    QVariantMap branch;           // its Branches row
    QString programFolder;
    QString appTitle;
    QString userName;
    Settings* settings = nullptr; // XLSSettings TransferDir and AddrLine
    bool sysAdmin = false;
    bool admin = false;
    bool developerMode = false; // "Tamix.xxx": Source and Description editable
    // The folder chooser: start folder, title line, file filter; nothing when aborted.
    std::function<std::optional<QString>(QWidget*, const QString&, const QString&, const QString&)>
        chooseFolder;
    // Opens the written workbook with the desktop's program.
    std::function<void(const QString&)> openFile;
};

// "XLS Transfer": the quote (or the quotes of one job) into a copy of the master quote form.
class TfrmXLSTransfer : public SecondaryWindow
{
    Q_OBJECT
public:
    static constexpr int kHeight = 226;
    static constexpr int kListsHeight = 600;
    static constexpr int kListsMinHeight = 420;

    TfrmXLSTransfer(XlsTransferContext context, QWidget* parent = nullptr);
    ~TfrmXLSTransfer() override;

    // Opens "QuoteFormXLS.mdb" and the quote; false when the window cannot be used (a message
    // was shown).
    bool start(qint64 focusedId, const QList<qint64>& selectedIds);

    // The commands.
    void btnTransferClick();
    void btnOpenXLSClick();
    void btnShowCellsClick();
    void lblFolderClick();
    void edtFileNameExit();
    void edtAddressLineChange();

    QString transferFolder() const { return m_folder; }
    QString targetPath() const;
    QLineEdit* fileNameEdit() const { return m_edtFileName; }
    QLineEdit* addressLineEdit() const { return m_edtAddressLine; }
    QCheckBox* setCompletedBox() const { return m_chkSetCompleted; }
    QCheckBox* totalMultipleBox() const { return m_chkTotalMultiple; }
    QPushButton* openXlsButton() const { return m_btnOpenXLS; }
    QLabel* totalsLabel() const { return m_lblTotals; }
    QLabel* addressLabel() const { return m_lblAddress; }
    QLabel* cityLabel() const { return m_lblCity; }
    bool lastTransferSucceeded() const { return m_succeeded; }

protected:
    bool canClose(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void fillQuote();
    void showAddress();
    void setFileName(const QString& name);
    void postLists();
    void setListsShown(bool shown);

    XlsTransferContext m_c;
    QuoteFormFile m_form;
    std::unique_ptr<QuoteHeader> m_header;
    QString m_folder;
    QString m_lastName;
    bool m_succeeded = false;
    bool m_closing = false;

    QLabel* m_lblFolder = nullptr;
    QLineEdit* m_edtFileName = nullptr;
    QLabel* m_lblJobNumber = nullptr;
    QLabel* m_lblCompany = nullptr;
    QLabel* m_lblProject = nullptr;
    QLabel* m_lblWarehouse = nullptr;
    QDateEdit* m_edtDate = nullptr;
    QLineEdit* m_edtAddressLine = nullptr;
    QLabel* m_lblAddress = nullptr;
    QLabel* m_lblCity = nullptr;
    QCheckBox* m_chkSetCompleted = nullptr;
    QCheckBox* m_chkTotalMultiple = nullptr;
    QLabel* m_lblTotals = nullptr;
    QPushButton* m_btnTransfer = nullptr;
    QPushButton* m_btnOpenXLS = nullptr;
    QPushButton* m_btnExit = nullptr;
    QPushButton* m_btnShowCells = nullptr;
    QLabel* m_lblRights = nullptr;
    QWidget* m_lists = nullptr;
    QLineEdit* m_edtMonth = nullptr;
    QLineEdit* m_edtDay = nullptr;
    QLineEdit* m_edtYear = nullptr;
    DatasetTableModel* m_jobModel = nullptr;
    DatasetTableModel* m_whseModel = nullptr;
};

} // namespace jov
