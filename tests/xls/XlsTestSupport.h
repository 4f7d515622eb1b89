#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

namespace jov::test {

// The LibreOffice-made workbook the tests start from (made by tests/xls/data/make_master.py).
inline QString masterWorkbook()
{
    return QStringLiteral(JOV_TEST_SOURCE_DIR "/tests/xls/data/master.xls");
}

// What the independent reader xlrd finds in a workbook (see xlrd_read.py); fails the test
// when it cannot read it.
inline QJsonObject readWithXlrd(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(JOV_TEST_SOURCE_DIR "/tests/xls/xlrd_read.py"), path});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << "xlrd cannot read " << path.toStdString() << ": "
                      << p.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// A sheet of xlrd's answer by name.
inline QJsonObject xlrdSheet(const QJsonObject& book, const QString& name)
{
    for (const auto& s : book.value(QStringLiteral("sheets")).toArray()) {
        if (s.toObject().value(QStringLiteral("name")).toString() == name)
            return s.toObject();
    }
    ADD_FAILURE() << "xlrd finds no sheet " << name.toStdString();
    return {};
}

inline QJsonObject xlrdCell(const QJsonObject& book, const QString& sheet, const QString& cell)
{
    return xlrdSheet(book, sheet).value(QStringLiteral("cells")).toObject().value(cell).toObject();
}

} // namespace jov::test
