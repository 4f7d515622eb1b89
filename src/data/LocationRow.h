#pragma once

#include <QString>

namespace jov::data {

class Dataset;

// One row of the locations list as a location load reads it.
struct LocationRow
{
    static constexpr int kWhite = 16777215;

    QString code; // Warehouse
    QString name;
    QString region; // VeltraneAccountName
    int colour = kWhite;
    QString folderValue; // Folder: a folder, or the full path of the quote file
    bool sqlServer = false;
    QString server;
    QString database;
    QString user;
    QString password;
    QString passcode;

    // The current row of a Branches dataset; missing columns read as empty.
    static LocationRow read(const Dataset& branches);

    // The folder part of a Folder value, with a trailing separator ("" when there is none).
    static QString folderOf(const QString& folderValue);
    // The file-name part; "JOV.mdb" when the value names only a folder.
    static QString fileNameOf(const QString& folderValue);

    QString dataFolder() const { return folderOf(folderValue); }
    QString quoteFileName() const { return fileNameOf(folderValue); }
};

} // namespace jov::data
