#pragma once

#include <QObject>

namespace jov {
class TModDB;
}

namespace jov {

class QuoteGridWiring;
class TfrmMain;

// The grid's "Transfer to XLS": the selected quotes marked as one job, the transfer window
// over the focused quote, and afterwards the grid requeried at that quote. For SysAdmin users
// each location load also brings the form's assignment list in step with the columns.
class XlsTransferWiring : public QObject
{
    Q_OBJECT
public:
    XlsTransferWiring(TModDB& db, TfrmMain& window, QuoteGridWiring& grid);

    void transferToXls();

private:
    TModDB& m_db;
    TfrmMain& m_window;
    QuoteGridWiring& m_grid;
};

} // namespace jov
