#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace jov {

class Connection;
class TModDB;

// New random passcodes for every location of the installation locations file
// ("LocationsInit.mdb"), its version raised so that the update process distributes it, and
// optionally the same passcodes copied into the working locations list.
class PasscodeGenerator
{
public:
    // Four upper-case hexadecimal digits from the system's random source; never derived from
    // a location's code or any stored value.
    static QString newPasscode();
    // Every row gets a new passcode and AdminVersion goes up by one, in one transaction.
    // Returns the new version; throws jov::Error (nothing changed then).
    static int populate(Connection& installFile);
    // Copies the passcodes of the rows whose warehouse is in the working list and sets the
    // list's AdminVersion to version. Returns the codes whose passcode changed.
    static QStringList copyInto(Connection& installFile, Connection& locations, int version);

    // The menu command with its questions: chooseFolder asks for the folder of
    // "LocationsInit.mdb" (std::nullopt: cancelled). Remembered passcodes of the locations
    // whose passcode changed are forgotten. Returns whether new passcodes were written.
    static bool run(TModDB& db,
                    const std::function<std::optional<QString>(const QString& start)>& chooseFolder);
};

} // namespace jov
