#pragma once

#include "base/ui/SecondaryWindow.h"
#include "db/Connection.h"
#include "reports/MonthlyTable.h"
#include "reports/ReportEngine.h"
#include "reports/ReportRun.h"
#include "reports/ReportSource.h"
#include "reports/ReportWindowOptions.h"

#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace jov {

// The report options window: the quotes of the main window as a printed report, a PDF or a
// spreadsheet, with the options it remembers. The report statements run on its own connection.
class TfrmReport : public SecondaryWindow
{
    Q_OBJECT
public:
    TfrmReport(const ReportSource& source, QWidget* parent = nullptr);
    ~TfrmReport() override;

    // Opens a finished file with its program (the desktop's by default; tests replace it).
    std::function<void(const QString&)> openFile;
    // The file picked by a double click on a file name (an open-file dialog by default).
    std::function<QString(const QString& folder, const QString& filter)> pickFile;

    const ReportPage& page() const { return m_page; }
    ReportWindowOptions options() const;

    void createPdf();
    void print();
    void createXls();
    void openXls();
    void setWarehouseSelection(bool on);
    void chooseFileName(QLineEdit* edit);

    void done(int result) override;

    QLineEdit* edtPDFname() const { return m_edtPDFname; }
    QLineEdit* edtXLSname() const { return m_edtXLSname; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void readPageSize();
    void applyOptions(const ReportWindowOptions& o);
    QuoteReportRequest request();
    void tell(const ReportMessage& m);
    void fillWarehouses();
    void defineColours();

    ReportSource m_source;
    ReportPage m_page;
    Connection m_connection;
    MonthlyTable m_monthly;
    ReportGridLayout m_layout;
    std::array<int, 11> m_xlsColours{};
    bool m_shownOnce = false;
    bool m_closed = false;

    QRadioButton* m_rdoDisplayed;
    QCheckBox* m_chkXLSWarehouseSelection;
    QGroupBox* m_grbFab;
    QListWidget* m_cklFab;
    QLabel* m_lblSelectAll;
    QCheckBox* m_chkWeeklyXLSsubtotals;
    QCheckBox* m_chkXLSwincolors;
    QPushButton* m_btnDefineColors;
    QCheckBox* m_chkWeekPaged;
    QCheckBox* m_chkIncludeNotes;
    QPushButton* m_btnXLS;
    QLineEdit* m_edtXLSname;
    QPushButton* m_btnPDF;
    QLineEdit* m_edtPDFname;
    QPushButton* m_btnPrint;
    QPushButton* m_btnOpenXLS;
    QPushButton* m_btnExit;
};

} // namespace jov
