#pragma once

#include "db/Connection.h"
#include "db/Dataset.h"

#include <QString>

#include <memory>

namespace jov {

// The optional months table "MonthlyReports.mdb" beside the program, read for the report
// window while it shows.
class MonthlyTable
{
public:
    static const QString kFileName;

    // Opens the table when its file exists (positioned on its last row). False with the
    // message for the user when the file exists but cannot be read.
    bool open(const QString& programFolder, bool networkProgram, QString* message);
    void close();
    bool isOpen() const { return m_months && m_months->isOpen(); }
    Dataset* months() const { return m_months.get(); }

    static QString unavailableText(const QString& path, bool networkProgram);

private:
    std::unique_ptr<Connection> m_connection;
    std::unique_ptr<Dataset> m_months;
};

} // namespace jov
