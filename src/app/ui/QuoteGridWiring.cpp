#include "app/ui/QuoteGridWiring.h"

#include "app/Settings.h"
#include "app/ui/MainDataWiring.h"
#include "app/ui/TfrmMain.h"
#include "data/ModDB.h"
#include "grid/QuoteStyleTable.h"
#include "grid/QuoteEditRights.h"
#include "grid/ui/QuoteEditController.h"
#include "grid/ui/QuoteGrid.h"
#include "grid/ui/QuoteGridController.h"
#include "grid/ui/QuoteHeaderControls.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QEvent>
#include <QTimer>

namespace jov {

QuoteGridWiring::QuoteGridWiring(data::TModDB& db, TfrmMain& window, MainDataWiring& data)
    : m_window(window),
      m_grid(new grid::QuoteGrid(
          nullptr, grid::QuoteStyleTable([&window](Key k) { return window.settings().integer(k); }))),
      m_header(new grid::QuoteHeaderControls(window.headerBar()))
{
    m_grid->setDataset(&db.adsJob);
    m_grid->setPostingCheck([&db] { return db.adsJob.isPosting(); });
    m_grid->setEmptyText(QStringLiteral("No database loaded."));
    window.setCentralWidget(m_grid);
    // Before the location buttons: "Sort By", the dates and "View" keep their place.
    if (auto* bar = qobject_cast<QBoxLayout*>(window.headerBar()->layout()))
        bar->insertWidget(0, m_header);

    grid::QuoteGridContext c;
    c.quotes = [&db] { return &db.adsJob; };
    c.connectionOpen = [&db] { return db.jobOpen(); };
    c.location = [&db] { return db.currentCode(); };
    c.started = [this] { return m_started; };
    c.closing = [&window] { return window.isClosing(); };
    c.statementBuilt = [&window](const QString& statement) {
        if (window.startup().developerMode)
            QApplication::clipboard()->setText(statement);
    };
    m_controller = new grid::QuoteGridController(*m_grid, *m_header, &window, std::move(c), this);
    m_controller->registerMessages(window.messages());
    m_controller->setHoverTimer(window.timers().HoverTimer);
    m_controller->start(window.settings());

    // One settings object for the whole window: what the view options say is there at once,
    // and the window writes it when it closes.
    connect(m_controller, &grid::QuoteGridController::viewStateChanged, this,
            [this] { m_controller->store(m_window.settings()); });
    connect(&window, &TfrmMain::closing, this, [this] { m_controller->store(m_window.settings()); });
    window.installEventFilter(this);

    m_editing = new grid::QuoteEditController(*m_grid, *m_controller, &window, this);
    grid::QuoteEditController::Hooks eh;
    eh.userName = [&window] { return window.userName(); };
    eh.location = [&db] { return db.currentCode(); };
    eh.connectionOpen = [&db] { return db.jobOpen(); };
    m_editing->setHooks(std::move(eh));
    m_editing->registerOn(window.messages());
    applyEditRights();
    connect(&window, &TfrmMain::rightsApplied, this, &QuoteGridWiring::applyEditRights);

    MainDataWiring::QuoteGridSeam seam;
    seam.setEmptyText = [this](const QString& text) { m_grid->setEmptyText(text); };
    seam.focus = [this] { m_grid->view().setFocus(Qt::OtherFocusReason); };
    seam.moneyMinWidth = [this] { return m_grid->moneyMinWidth(); };
    seam.setMoneyMinWidth = [this](int width) { m_grid->setMoneyMinWidth(width); };
    data.setQuoteGrid(std::move(seam));
}

QuoteGridWiring::~QuoteGridWiring()
{
    // The window may outlive this object: its messages no longer reach the grid's handlers.
    for (int number : grid::QuoteGridMessages::numbers())
        m_window.messages().removeHandler(number);
    for (int number : grid::QuoteEditController::numbers())
        m_window.messages().removeHandler(number);
}

void QuoteGridWiring::applyEditRights()
{
    const AdminLevels& l = m_window.levels();
    const Settings& st = m_window.settings();
    m_editing->setRights(grid::QuoteEditRights(l.admin(), l.manager(), l.sysAdmin(), m_window.viewOnly(),
                                               st.boolean(Key::CalculateCostFromSellAndMargin)),
                         st.boolean(Key::AdminIncSearch));
}

bool QuoteGridWiring::eventFilter(QObject* watched, QEvent* event)
{
    // The window has finished starting once its first show has been handled.
    if (watched == &m_window && event->type() == QEvent::Show && !m_started)
        QTimer::singleShot(0, this, [this] { m_started = true; });
    return QObject::eventFilter(watched, event);
}

} // namespace jov
