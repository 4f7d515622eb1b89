#pragma once

#include <QString>

namespace jov {

// Version texts and their integer form. A release "a.b.c" reads as a*10000 + b*100 + c; a
// beta "a.b.c.d" as a*1000000 + b*10000 + c*100 + d (a fourth field of 0 is dropped first).
namespace versions {

// 0 for an empty or unreadable text.
int numberOf(const QString& versionText);
// Below 1000000 three fields, otherwise four; no leading zeros, a trailing ".0" removed.
QString textOf(int number);

} // namespace versions

// This program's own version, from its file version a.b.c.d.
struct OwnVersion
{
    QString text;       // "a.b.c" for a release, "a.b.c.d" for a beta
    bool beta = false;  // the last field is not 0
    int number = 0;     // V
    int release = 0;    // R: V itself, or for a beta the last release before its base version
    int betaNumber = 0; // V for a beta, 0 for a release

    static OwnVersion fromFileVersion(const QString& fileVersion);
};

} // namespace jov
