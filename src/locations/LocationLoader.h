#pragma once

#include "locations/LocationRow.h"

#include <QString>

namespace jov {

class LocationHost;
struct LocationCacheEntry;
class TModDB;

// Loads the current location (message 0x46E): finds its row, checks a server location's
// passcode, opens or re-uses its connection, lets the quote-file check and the server update
// run, registers the user and asks the grid to reload. Each step that fails tells the user,
// posts what follows and stops; a stop leaves the database closed, the progress window and
// the splash closed and the grid's empty text saying why nothing shows.
class LocationLoader
{
public:
    static const QString kMarkerSuspend;  // "Force.Off"
    static const QString kMarkerViewOnly; // "NoEditing.xxx"
    static constexpr int kMoneyColumnMaxMinWidth = 66;

    LocationLoader(TModDB& db, LocationHost& host);
    void run();

private:
    enum class Next { Continue, Stop, Finish };

    void steps();
    void prepare();
    bool findRow();
    bool parametersChanged() const;
    void showProgress();
    Next resolveFolder();
    bool shortCutPossible() const;
    bool findOrAddEntry();
    void adoptLocation();
    bool quoteFilePresent();
    Next connectJet();
    Next connectServer();
    bool openSystemRow();
    void registerAndReload();
    void enterSuspended();
    void finish();
    void stop();
    bool inRetry() const;

    TModDB& m_db;
    LocationHost& m_host;
    QString m_code;
    LocationRow m_row;
    QString m_folder;
    QString m_fileName;
    QString m_emptyText;
    LocationCacheEntry* m_entry = nullptr;
    bool m_entryExisted = false;
    bool m_changed = false;
    bool m_suspended = false;
};

} // namespace jov
