#pragma once

#include <QString>

#include <array>

namespace jov {

// The row colours of spreadsheet reports: one number of the workbook palette per win status,
// kept in section "XLSrows" of the user's settings file. Numbers 1 to 56 are the 56 colours
// of the 97-2003 default palette in their standard order (palette index number + 7); 57 is
// "no colour".
class XlsRowColours
{
public:
    static constexpr int kCount = 11;
    static constexpr int kNoColour = 57;
    static const QString kSection; // "XLSrows"

    // The statuses in the order of the colour window.
    enum Status {
        WonBid,
        Wongo,
        LostPrice,
        LostPOJ,
        WonFabLostLoose,
        WonLooseLostFab,
        Cancelled,
        Declined,
        Undetermined,
        Other,
        Daywork
    };
    struct Entry
    {
        const char* key;     // "WonBid"
        const char* caption; // "Won-Bid"
        int windowDefault;
        int reportDefault;
        int statusCode; // the quote's QWinStatus
    };
    static const std::array<Entry, kCount>& entries();

    // The window's default numbers.
    static XlsRowColours defaults();
    // What the colour window shows: a missing key takes the window's default; with the
    // undetermined repair on, a stored 48 for Undetermined shows as 44.
    static XlsRowColours load(const QString& iniPath, bool fixUndetermined);
    // Writes the eleven keys; false when the settings file could not be written.
    bool save(const QString& iniPath) const;

    // The report's colours by status code: slots 0 to 9 for codes 0 to 9, slot 10 for -1.
    // A missing key takes the report's default (19 for Undetermined).
    static std::array<int, kCount> reportSlots(const QString& iniPath);
    // The slot of a status code, -1 for a code without a colour.
    static int slotOf(qint64 statusCode);

    // The workbook palette index of a number (8..63), -1 for "no colour" and numbers out of range.
    static int paletteIndex(int number);
    // 0xRRGGBB of a number as the window shows it; numbers above 56 (and below 1) show white.
    static quint32 rgb(int number);

    // The window's swatch block, 6 rows of 8 numbers.
    static const int kSwatches[6][8];

    int number(Status s) const { return m_numbers[size_t(s)]; }
    void setNumber(Status s, int number) { m_numbers[size_t(s)] = number; }
    bool operator==(const XlsRowColours&) const = default;

private:
    std::array<int, kCount> m_numbers{};
};

} // namespace jov
