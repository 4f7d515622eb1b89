#include "FuzzScratch.h"
#include "FuzzTargets.h"

#include "app/ExeUsersFile.h"
#include "base/IniFile.h"
#include "grid/QuoteColours.h"
#include "grid/QuoteGridColumns.h"
#include "grid/QuoteStyleTable.h"
#include "grid/SavedViewStore.h"
#include "xls/XlsRowColours.h"

namespace jov::fuzz {

// The exact INI reader and the shared files read through it: a view file, the colour file,
// the spreadsheet row colours, the program-users file.
void iniFiles(const QByteArray& input)
{
    IniFile ini;
    ini.parse(QString::fromUtf8(input));
    for (const QString& section : ini.sections())
        for (const QString& key : ini.keys(section))
            ini.value(section, key);
    // What it writes it reads back the same.
    IniFile again;
    again.parse(ini.toText());
    if (again.toText() != ini.toText())
        __builtin_trap();

    const QString folder = scratchFolder();
    QuoteStyleTable styles;
    QuoteColours::loadFile(styles, writeScratchFile(QuoteColours::kFileName, input));

    XlsRowColours::load(writeScratchFile(QStringLiteral("JOV.ini"), input), true);
    XlsRowColours::reportSlots(folder + QStringLiteral("/JOV.ini"));

    ExeUsersFile users(folder);
    writeScratchFile(ExeUsersFile::kFileName, input);
    users.activeCount();
    users.otherActiveUsers(QStringLiteral("Fuzz"));

    writeScratchFile(QStringLiteral("ViewFuzz.ini"), input);
    const SavedViewStore store({folder + QLatin1Char('/'), folder, folder + QStringLiteral("/JOV.ini")},
                               10000000);
    GridColumns columns = QuoteGridColumns::create(styles);
    store.restoreFromFile(columns, QStringLiteral("Fuzz"));
}

} // namespace jov::fuzz
