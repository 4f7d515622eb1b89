#pragma once

#include "update/CurlFetcher.h"
#include "update/ProxyPromptFetcher.h"
#include "update/UpdateFlow.h"

#include <QObject>

#include <memory>

class QAction;

namespace jov {

class ProgressWindow;
class TfrmMain;

// Joins the program update to the main window: the check at start-up, when "Program Update
// Check at Startup" is checked and on each tick of TimerUpdateCk, and "Install latest version".
class UpdateWiring : public QObject
{
    Q_OBJECT
public:
    // fileVersion: this program's version a.b.c.d.
    UpdateWiring(TfrmMain& window, ProgressWindow* progressWindow, const QString& fileVersion);
    ~UpdateWiring() override;

    QAction* mnuHelpInstalllatestversion() const { return m_installLatest; }

    enum class Trigger { Startup, Menu, Timer };
    UpdateFlow::Outcome check(Trigger trigger);
    UpdateFlow::Outcome installLatest();

private:
    UpdateEnvironment environment();
    UpdateHost host();
    void TimerUpdateCkTimer();

    TfrmMain& m_window;
    ProgressWindow* m_progressWindow; // outlives the window; may be null
    QAction* m_installLatest = nullptr;
    CurlFetcher m_curl;
    std::unique_ptr<ProxyPromptFetcher> m_fetcher;
    OwnVersion m_own;
    bool m_startupDone = false;
    bool m_running = false;
};

} // namespace jov
