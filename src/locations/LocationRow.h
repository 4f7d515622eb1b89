#pragma once

#include "data/LocationState.h"

#include <QString>

namespace jov {

class Dataset;

// Where a Branches.Folder value puts a location's quote file.
struct QuoteFileLocation
{
    QString folder;   // with a trailing separator; empty when the value names no folder
    QString fileName; // "JOV.mdb" when the value ends in a separator
    QString path() const { return folder + fileName; }
};

// One row of the locations list as a location load reads it.
struct LocationRow
{
    static constexpr int kWhite = LocationState::kWhite;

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

    // A Folder value (blanks around it ignored) split into its folder and its file name.
    static QuoteFileLocation quoteFileOf(const QString& folderValue);
    // The folder part of a Folder value, with a trailing separator ("" when there is none).
    static QString folderOf(const QString& folderValue);
    // The file-name part; "JOV.mdb" when the value names only a folder.
    static QString fileNameOf(const QString& folderValue);

    QString dataFolder() const { return folderOf(folderValue); }
    QString quoteFileName() const { return fileNameOf(folderValue); }
};

} // namespace jov
