#pragma once

#include "base/ErrorFilter.h"
#include "base/Messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QObject>
#include <QTemporaryDir>

#include <vector>

namespace jov::test {

// Stands in for the main window: keeps every message posted to it.
class MessageRecorder : public QObject
{
public:
    MessageRecorder() { setMessageTarget(this); }
    ~MessageRecorder() override { setMessageTarget(nullptr); }

    bool event(QEvent* e) override
    {
        if (!MessageEvent::isMessage(e))
            return QObject::event(e);
        const auto* m = static_cast<const MessageEvent*>(e);
        messages.push_back({m->number(), m->wParam()});
        return true;
    }
    // Delivers what is queued and returns the numbers received so far.
    std::vector<int> numbers()
    {
        QCoreApplication::sendPostedEvents(this);
        std::vector<int> out;
        for (const auto& m : messages)
            out.push_back(m.first);
        return out;
    }

    std::vector<std::pair<int, qintptr>> messages;
};

// A filter over a temporary program folder with a retry flag and a current quote of its own.
struct FilterFixture
{
    QTemporaryDir dir;
    bool retry = false;
    qint64 quoteId = 42;
    QString dataFolder = QStringLiteral("/srv/quotes/0100/");
    QByteArray openedMail;
    QString statement;

    QString folder() const { return QDir(dir.path()).absolutePath() + QLatin1Char('/'); }

    ErrorEnvironment environment()
    {
        ErrorEnvironment env;
        env.programFolder = folder();
        env.logFolder = folder();
        env.appTitle = QStringLiteral("Vantrel System");
        env.versionText = QStringLiteral("1.2.3");
        env.supportAddress = QStringLiteral("support@example.com");
        env.dataFolder = [this] { return dataFolder; };
        env.lastStatement = [this] { return statement; };
        env.currentQuoteId = [this] { return quoteId; };
        env.inRetryMode = [this] { return retry; };
        env.enterRetryMode = [this] { retry = true; };
        env.openMail = [this](const QByteArray& link) { openedMail = link; };
        return env;
    }
};

} // namespace jov::test
