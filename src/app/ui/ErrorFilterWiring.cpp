/*
 * Builds the error filter's environment from the data module and startup information and installs
 * the filter as the uncaught-error handler until this object is destroyed. The data module is
 * captured by reference, so its state is read when an error is handled, and it must outlive the
 * filter.
 */
#include "app/ui/ErrorFilterWiring.h"

#include "base/StartupInfo.h"
#include "base/UncaughtErrors.h"
#include "base/FileHelpers.h"
#include "base/Messages.h"
#include "db/LastStatement.h"
#include "data/ModDB.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>
#include <QWidget>

namespace jov {

ErrorEnvironment ErrorFilterWiring::environmentFor(TModDB& db, const StartupInfo& startup)
{
    ErrorEnvironment env;
    env.programFolder = startup.programFolder;
    env.logFolder = startup.writableFolder;
    env.versionText = startup.versionText;
    env.sharedProgram = startup.sharedProgram;
    env.dataFolder = [&db] { return db.state.dataFolder; };
    env.dataFolderOnNetwork = [&db] { return files::isNetworkFolder(db.state.dataFolder); };
    env.lastStatement = [] { return LastStatement::text(); };
    // Gives 0 when the job dataset is closed, has no current row or has no key field.
    env.currentQuoteId = [&db]() -> qint64 {
        const Dataset& job = db.adsJob;
        if (!job.isOpen() || job.currentRow() < 0 || job.keyField() < 0)
            return 0;
        return job.integer(job.currentRow(), job.keyField());
    };
    env.inRetryMode = [&db] { return db.state.retryMode; };
    env.enterRetryMode = [&db] { db.state.retryMode = true; };
    return env;
}

ErrorFilterWiring::ErrorFilterWiring(TModDB& db, const StartupInfo& startup,
                                     const QString& supportAddress, const QString& appTitle,
                                     std::function<void()> hideSplash)
    : m_filter([&] {
          ErrorEnvironment env = environmentFor(db, startup);
          env.supportAddress = supportAddress;
          env.appTitle = appTitle;
          env.hideSplash = std::move(hideSplash);
          env.postToActiveWindow = [](int number) {
              QObject* target = QApplication::activeWindow();
              // With no active window the message goes to messageTarget(); with neither, it is
              // dropped.
              if (!target)
                  target = messageTarget();
              if (target)
                  QCoreApplication::postEvent(target, new MessageEvent(number));
          };
          env.openMail = [](const QByteArray& link) {
              QDesktopServices::openUrl(QUrl::fromEncoded(link, QUrl::StrictMode));
          };
          return env;
      }())
{
    UncaughtErrors::setHandler([this](const Error& e) { m_filter.handle(e); });
}

ErrorFilterWiring::~ErrorFilterWiring()
{
    // Clearing the handler stops errors reaching the filter after it is destroyed.
    UncaughtErrors::setHandler(nullptr);
}

} // namespace jov
