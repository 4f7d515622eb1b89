#pragma once

#include <QTableView>

namespace jov {

// The list of the mail windows: one row selected at a time, edited in place, and a cell being
// typed in can be written before a button acts.
class MailListGrid : public QTableView
{
    Q_OBJECT
public:
    explicit MailListGrid(QWidget* parent = nullptr);
    void commitOpenEditor();
};

} // namespace jov
