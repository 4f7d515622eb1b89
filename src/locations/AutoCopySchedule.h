#pragma once

#include <QString>
#include <QTime>

namespace jov {

class Connection;

// The daily schedule of the scheduled copies (the main window's "AutoCopyTimer" and its
// label "lblAutoCopy"), decided from the settings, the locations list and the time of day.
class AutoCopySchedule
{
public:
    struct Input
    {
        bool closing = false;
        bool autoCopyFlag = false; // the "Auto Copy database" right of this installation
        bool active = false;       // "AutoCopyActive"
        QString time;              // "AutoCopyTime" as stored
        bool anyActiveCopy = false;
        bool anyActiveFailed = false; // a row with ActiveCopy and CopyFailure
        bool tamixMarker = false;     // "Tamix.xxx" in the program folder
        QTime now;
    };
    struct Plan
    {
        bool showLabel = false;
        bool startTimer = false;
        qint64 intervalMs = 0;
        QString labelText;
        int labelColour = 0; // 0x00BBGGRR
    };

    static Plan plan(const Input& input);
    // Reads anyActiveCopy and anyActiveFailed from the locations list (false on errors).
    static void readRows(Connection& locations, Input& input);
};

} // namespace jov
