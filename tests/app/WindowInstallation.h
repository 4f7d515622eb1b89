#pragma once

#include "app/ui/TfrmMain.h"
#include "db/Connection.h"
#include "support/DbFixture.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>

namespace jov::test {

// What the main window tests start from: a program folder with the installation files and a
// Locations list holding one location, "0101 North", over a scratch quote file; user Ann's
// settings file; and the main window of a copy of the program started over them.
struct WindowInstallation
{
    // extraFiles: installation files copied besides the lists and the quote template.
    explicit WindowInstallation(const QStringList& extraFiles = {});

    QTemporaryDir programDir;
    QTemporaryDir configDir;
    QString program; // with a trailing '/'
    std::unique_ptr<ScratchDatabase> file;

    // The quote file's folder, with a trailing '/'.
    QString folder() const;
    QString settingsPath() const;
    // The program folder's Locations list, open.
    std::unique_ptr<Connection> locationsList() const;
    // Ann's name, phone, location and Locations folder, then the given values.
    void writeSettings(const QList<QPair<QString, QVariant>>& more = {}) const;
    std::unique_ptr<TfrmMain> makeWindow() const;
};

} // namespace jov::test
