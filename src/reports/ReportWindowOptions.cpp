/*
 * Reads and writes the report window's remembered flags in the "Report" group of an INI file. One
 * table drives both directions, pairing each key with a pointer to the member it fills.
 */
#include "reports/ReportWindowOptions.h"

#include <QSettings>

namespace jov {

namespace {

const QString kSection = QStringLiteral("Report");

struct Entry
{
    const char* name;
    bool ReportWindowOptions::*member;
};

// An entry added here is both loaded and saved, with no other change needed.
constexpr Entry kEntries[] = {
    {"WeeklyXLS", &ReportWindowOptions::weeklyXls},
    {"XLSwincolors", &ReportWindowOptions::xlsWinColors},
    {"WeekPaged", &ReportWindowOptions::weekPaged},
    {"ReportIncludeNotes", &ReportWindowOptions::includeNotes},
};

} // namespace

ReportWindowOptions ReportWindowOptions::load(const QString& iniPath)
{
    ReportWindowOptions o;
    QSettings s(iniPath, QSettings::IniFormat);
    s.beginGroup(kSection);
    for (const Entry& e : kEntries) {
        const QVariant v = s.value(QLatin1String(e.name));
        // Only "true" in any case, or "1", reads as true; any other stored text reads false, while
        // a missing key keeps the default.
        if (v.isValid())
            o.*e.member = v.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
                          v.toString() == QLatin1String("1");
    }
    return o;
}

bool ReportWindowOptions::save(const QString& iniPath) const
{
    QSettings s(iniPath, QSettings::IniFormat);
    s.beginGroup(kSection);
    for (const Entry& e : kEntries)
        s.setValue(QLatin1String(e.name), this->*e.member);
    s.endGroup();
    // sync writes the file before status is read, so a failed write shows in the result.
    s.sync();
    return s.status() == QSettings::NoError;
}

} // namespace jov
