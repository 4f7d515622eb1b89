/*
 * Keeps one table that links each quote style to its settings key, swatch name, caption and file
 * default. Background colours move between a QuoteStyleTable and two stores: the shared colour
 * file through saveFile and loadFile, which touch only the entries marked inFile, and the user's
 * settings through store, which writes every entry. entry() finds a style by a linear scan of the
 * same table.
 */
#include "grid/QuoteColours.h"

#include "base/IniFile.h"

#include <QFileInfo>

namespace jov {

const QString QuoteColours::kFileName = QStringLiteral("JOVColors.ini");
const QString QuoteColours::kSection = QStringLiteral("Settings");

const std::vector<QuoteColours::Entry>& QuoteColours::entries()
{
    using S = QuoteStyle;
    // clang-format off
    static const std::vector<Entry> table = {
        {S::cxComp24, Key::ColorComp24, "lblDate24", "<= 24 Hrs", 65280, true},
        {S::cxComp48, Key::ColorComp48, "lblDate48", "<= 48 Hrs", 65535, true},
        {S::cxCompGtr48, Key::ColorCompGtr48, "lblDateGtr48", "> 48 Hrs", 8388863, true},
        {S::cxStyleWonBid, Key::ColorWon, "lblWonBid", "Won-Bid", 8454016, true},
        {S::cxStyleWonGo, Key::ColorWonGo, "lblWonGo", "Won-Go", 8454016, true},
        {S::cxStyleLostPrice, Key::ColorLostPrice, "lblLostPrice", "Lost-Price", 8388863, true},
        {S::cxStyleLostPOJ, Key::ColorLostPOJ, "lblLostPOJ", "Lost-POJ", 8388863, true},
        {S::cxStyleWonFabLostLoose, Key::ColorWonFabLostLoose, "lblWonFabLostLoose", "WonFab/LostLoose", 8388863, true},
        {S::cxStyleWonLooseLostFab, Key::ColorWonLooseLostFab, "lblWonLooseLostFab", "WonLoose/LostFab", 8388863, true},
        {S::cxStyleCancelled, Key::ColorCancelled, "lblCancelled", "Cancelled", 12632256, true},
        {S::cxStyleDeclined, Key::ColorDeclined, "lblDeclined", "Declined", 8421504, true},
        {S::cxStyleUndetermined, Key::ColorUndetermined, "lblUndetermined", "Undetermined Win/Loss", 9821672, false},
        {S::cxStyleOther, Key::ColorWonLostOther, "lblOther", "Other Win/Loss", 8388863, true},
        {S::cxStyleDaywork, Key::ColorWonLostDaywork, "lblDaywork", "Daywork", -1, true},
        {S::cxMargin, Key::ColorMargin, "lblMargin", "Margins", 65535, true},
        {S::cxOverallSell, Key::ColorOverallSell, "lblOverallSell", "Overall Sell", 1540328, true},
        {S::cxStyleGroovedPercent, Key::ColorGroovedPercent, "lblGroovedPercent", "", 65535, true},
        {S::cxStyleHeadsPercent, Key::ColorHeadsPercent, "lblHeadsPercent", "", 65535, true},
        {S::cxStyleSeismicPercent, Key::ColorSeismicPercent, "lblSeismicPercent", "", 65535, true},
        {S::cxStylePipePercent, Key::ColorPipePercent, "lblPipePercent", "", 65535, true},
    };
    // clang-format on
    return table;
}

const QuoteColours::Entry* QuoteColours::entry(QuoteStyle style)
{
    for (const Entry& e : entries()) {
        if (e.style == style)
            return &e;
    }
    return nullptr;
}

bool QuoteColours::saveFile(const QuoteStyleTable& styles, const QString& path)
{
    IniFile ini(path);
    // Loading an existing file first keeps its other sections and keys when it is written back; a
    // missing file starts out empty.
    if (QFileInfo::exists(path))
        ini.load();
    for (const Entry& e : entries()) {
        if (e.inFile)
            ini.setValue(kSection, Settings::storedName(e.key), QString::number(styles.background(e.style)));
    }
    return ini.save();
}

bool QuoteColours::loadFile(QuoteStyleTable& styles, const QString& path)
{
    IniFile ini(path);
    if (!QFileInfo::exists(path) || !ini.load())
        return false;
    for (const Entry& e : entries()) {
        if (!e.inFile)
            continue;
        // A fileDefault of -1 (Daywork) keeps the style's current colour when the key is missing;
        // otherwise a missing Won key, for example, sets 8454016.
        const int fallback = e.fileDefault < 0 ? styles.background(e.style) : e.fileDefault;
        bool ok = false;
        // Trimming lets " 65280 " parse; text that is not an integer counts as missing and takes
        // the fallback.
        const int colour = ini.value(kSection, Settings::storedName(e.key)).trimmed().toInt(&ok);
        styles.setBackground(e.style, ok ? colour : fallback);
    }
    return true;
}

void QuoteColours::store(const QuoteStyleTable& styles, Settings& settings)
{
    // Unlike the file, the settings also receive the undetermined colour.
    for (const Entry& e : entries())
        settings.set(e.key, styles.background(e.style));
}

} // namespace jov
