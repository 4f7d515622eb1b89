/*
 * Keeps one palette number per win status, reads and writes these numbers in one settings section,
 * and maps them to palette indexes and RGB values. Row i of entries belongs to Status i, so
 * m_numbers is indexed by Status. reportSlots instead indexes its result by each entry's status
 * code, through slotOf.
 */
#include "xls/XlsRowColours.h"

#include "xls/CellStyles.h"

#include <QSettings>

namespace jov {

const QString XlsRowColours::kSection = QStringLiteral("XLSrows");

const int XlsRowColours::kSwatches[6][8] = {
    {1, 53, 52, 51, 49, 11, 55, 56}, {9, 46, 12, 10, 23, 5, 47, 16}, {3, 45, 43, 50, 14, 41, 13, 48},
    {7, 44, 6, 4, 42, 33, 21, 15},   {38, 40, 36, 35, 8, 37, 54, 2}, {22, 2, 19, 34, 24, 17, 39, 57},
};

const std::array<XlsRowColours::Entry, XlsRowColours::kCount>& XlsRowColours::entries()
{
    // Columns: settings key, caption, window default, report default and status code. Only
    // Undetermined has different window and report defaults (44 and 19).
    static const std::array<Entry, kCount> table{{
        {"WonBid", "Won-Bid", 35, 35, 1},
        {"Wongo", "Won-Go", 4, 4, 2},
        {"LostPrice", "Lost-Price", 3, 3, 3},
        {"LostPOJ", "Lost-POJ", 38, 38, 4},
        {"WonFabLostLoose", "WonFab/LostLoose", 45, 45, 7},
        {"WonLooseLostFab", "WonLoose/LostFab", 6, 6, 8},
        {"Cancelled", "Cancelled", 15, 15, 5},
        {"Declined", "Declined", 48, 48, 6},
        {"Undetermined", "Undetermined", 44, 19, 0},
        {"Other", "Other", 57, 57, -1},
        {"Daywork", "Daywork", 8, 8, 9},
    }};
    return table;
}

XlsRowColours XlsRowColours::defaults()
{
    XlsRowColours c;
    for (int i = 0; i < kCount; ++i)
        c.m_numbers[size_t(i)] = entries()[size_t(i)].windowDefault;
    return c;
}

namespace {

// A stored number, or the fallback when the key is missing or no whole number.
int readNumber(QSettings& s, const char* key, int fallback)
{
    bool ok = false;
    // The value is read as trimmed text, so " 12 " gives 12. A missing key reads as empty text
    // and, like "abc", fails toInt and gives the fallback.
    const int v = s.value(QLatin1String(key)).toString().trimmed().toInt(&ok);
    return ok ? v : fallback;
}

} // namespace

XlsRowColours XlsRowColours::load(const QString& iniPath, bool fixUndetermined)
{
    XlsRowColours c;
    QSettings s(iniPath, QSettings::IniFormat);
    s.beginGroup(kSection);
    for (int i = 0; i < kCount; ++i)
        c.m_numbers[size_t(i)] = readNumber(s, entries()[size_t(i)].key, entries()[size_t(i)].windowDefault);
    // The repair changes only a 48 read for Undetermined; every other number is kept.
    if (fixUndetermined && c.number(Undetermined) == 48)
        c.setNumber(Undetermined, 44);
    return c;
}

bool XlsRowColours::save(const QString& iniPath) const
{
    QSettings s(iniPath, QSettings::IniFormat);
    s.beginGroup(kSection);
    for (int i = 0; i < kCount; ++i)
        s.setValue(QLatin1String(entries()[size_t(i)].key), m_numbers[size_t(i)]);
    s.endGroup();
    // sync writes the file now, so the status below reports whether the write succeeded.
    s.sync();
    return s.status() == QSettings::NoError;
}

int XlsRowColours::slotOf(qint64 statusCode)
{
    if (statusCode == -1)
        return 10;
    return statusCode >= 0 && statusCode <= 9 ? int(statusCode) : -1;
}

std::array<int, XlsRowColours::kCount> XlsRowColours::reportSlots(const QString& iniPath)
{
    std::array<int, kCount> bySlot{};
    QSettings s(iniPath, QSettings::IniFormat);
    s.beginGroup(kSection);
    // The status codes in the table are 0 to 9 and -1, each used once, so each of the 11 slots is
    // filled exactly once.
    for (const Entry& e : entries())
        bySlot[size_t(slotOf(e.statusCode))] = readNumber(s, e.key, e.reportDefault);
    return bySlot;
}

int XlsRowColours::paletteIndex(int number)
{
    // 1 gives index 8 and 56 gives 63; 57 (no colour) and every other number give -1.
    return number >= 1 && number <= 56 ? number + 7 : -1;
}

quint32 XlsRowColours::rgb(int number)
{
    const int index = paletteIndex(number);
    // A number without a palette index shows as white, and the mask keeps only the 24 colour bits.
    return (index < 0 ? 0xFFFFFFu : xls::CellStyles::defaultPaletteColor(index)) & 0xFFFFFFu;
}

} // namespace jov
