#pragma once

#include <QByteArray>
#include <QString>

namespace jov {

// The e-mail to the support desk that an unknown error prepares: a "mailto:" link whose
// subject and body are percent-encoded, so that no error text, statement or path can add
// recipients or headers.
class SupportMail
{
public:
    static constexpr int kMaxBody = 1800;

    struct Facts
    {
        QString versionText;
        QString dataFolder;
        QString osName;
        bool sharedProgram = false;
        QString statement; // the statement in progress, when there is one
    };

    static QString unknownErrorSubject(const Facts& f);
    // condensedLog: ErrorLog::condensed of the log just written. Cut to kMaxBody characters.
    static QString unknownErrorBody(const Facts& f, const QString& condensedLog);
    static QString timeZoneSubject(const Facts& f);
    static QString timeZoneBody(const Facts& f, const QString& zone);

    // "mailto:" + address + "?subject=" + ... + "&Body=" + ..., encoded.
    static QByteArray link(const QString& address, const QString& subject, const QString& body);
};

} // namespace jov
