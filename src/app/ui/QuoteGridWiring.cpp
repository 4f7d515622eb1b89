#include "app/ui/QuoteGridWiring.h"

#include "app/ui/MainDataWiring.h"
#include "app/ui/MainMenus.h"
#include "app/ui/TfrmMain.h"
#include "base/MainTimers.h"
#include "base/Settings.h"
#include "data/ModDB.h"
#include "grid/QuoteEditRights.h"
#include "grid/QuoteEditor.h"
#include "grid/QuoteStyleTable.h"
#include "grid/ui/QuoteEditController.h"
#include "grid/ui/QuoteGrid.h"
#include "grid/ui/QuoteGridController.h"
#include "grid/ui/QuoteHeaderControls.h"
#include "grid/ui/TfrmJOV.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QEvent>
#include <QTimer>

namespace jov {

QuoteGridWiring::QuoteGridWiring(TModDB& db, TfrmMain& window, MainDataWiring& data)
    : m_window(window),
      m_grid(
          new QuoteGrid(nullptr, QuoteStyleTable([&window](Key k) { return window.settings().integer(k); }))),
      m_header(new QuoteHeaderControls(window.headerBar()))
{
    m_grid->setDataset(&db.adsJob);
    m_grid->setPostingCheck([&db] { return db.adsJob.isPosting(); });
    m_grid->setEmptyText(QStringLiteral("No database loaded."));
    window.setCentralWidget(m_grid);
    // Before the location buttons: "Sort By", the dates and "View" keep their place.
    if (auto* bar = qobject_cast<QBoxLayout*>(window.headerBar()->layout()))
        bar->insertWidget(0, m_header);

    QuoteGridContext c;
    c.quotes = [&db] { return &db.adsJob; };
    c.connectionOpen = [&db] { return db.jobOpen(); };
    c.location = [&db] { return db.currentCode(); };
    c.started = [this] { return m_started; };
    c.closing = [&window] { return window.isClosing(); };
    c.statementBuilt = [&window](const QString& statement) {
        if (window.startup().developerMode)
            QApplication::clipboard()->setText(statement);
    };
    m_controller = new QuoteGridController(*m_grid, *m_header, &window, std::move(c), this);
    m_controller->registerMessages(window.messages());
    m_controller->setHoverTimer(window.timers().HoverTimer);
    m_controller->start(window.settings());

    // One settings object for the whole window: what the view options say is there at once,
    // and the window writes it when it closes.
    connect(m_controller, &QuoteGridController::viewStateChanged, this,
            [this] { m_controller->store(m_window.settings()); });
    connect(&window, &TfrmMain::closing, this, [this] { m_controller->store(m_window.settings()); });
    window.installEventFilter(this);

    m_editing = new QuoteEditController(*m_grid, *m_controller, &window, this);
    QuoteEditController::Hooks eh;
    eh.userName = [&window] { return window.userName(); };
    eh.location = [&db] { return db.currentCode(); };
    eh.connectionOpen = [&db] { return db.jobOpen(); };
    eh.locations = [&db] {
        QList<std::pair<QString, QString>> list;
        Dataset& b = db.adsBranches;
        if (!b.isOpen())
            return list;
        const int code = b.fieldIndex(QStringLiteral("Warehouse"));
        const int name = b.fieldIndex(QStringLiteral("Name"));
        for (int row = 0; row < b.recordCount() && code >= 0; ++row)
            list.emplace_back(b.text(row, code).trimmed(),
                              name >= 0 ? b.text(row, name).trimmed() : QString());
        return list;
    };
    eh.details = [this, &db] { showDetails(db); };
    eh.transferToXls = [this] {
        if (transferToXls)
            transferToXls();
    };
    eh.refreshData = [&window] {
        if (window.hooks().outsideChanges)
            window.hooks().outsideChanges();
    };
    m_editing->setHooks(std::move(eh));
    m_editing->registerOn(window.messages());
    // Ctrl+R is the grid's key (in a cell editor too); the refresh image does the same.
    window.hooks().refresh = [this] { m_editing->refresh(); };
    window.messages().setHandler(msg::RequeryKeepRow, [this](const MessageEvent&) {
        m_controller->messages().requeryAt(m_grid->view().focusedKey() > 0 ? m_grid->view().focusedKey() : 0);
    });
    window.messages().setHandler(msg::TimersOnOff, [&window](const MessageEvent& m) {
        if (m.wParam() != 0)
            window.timers().timersOnUnlessSuspended();
        else
            window.timers().timersOff();
    });
    window.messages().setHandler(msg::RestoreCursor, [](const MessageEvent&) {
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    });
    applyEditRights();
    connect(&window, &TfrmMain::rightsApplied, this, &QuoteGridWiring::applyEditRights);
    // The cost/margin swap: the rules derive the other side at the next post, the rights
    // and the black headers follow at once.
    QAction* costFromSell = window.menus().mnuOptionsCalculateCostFromSellAndMargin;
    costFromSell->setChecked(window.settings().boolean(Key::CalculateCostFromSellAndMargin));
    connect(costFromSell, &QAction::triggered, this, [this, &db](bool on) {
        m_window.settings().set(Key::CalculateCostFromSellAndMargin, on);
        db.rulesContext.setCostFromSellAndMargin(on);
        applyEditRights();
    });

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
    for (int number : QuoteGridMessages::numbers())
        m_window.messages().removeHandler(number);
    for (int number : QuoteEditController::numbers())
        m_window.messages().removeHandler(number);
}

void QuoteGridWiring::showDetails(TModDB& db)
{
    const qint64 id = m_grid->view().focusedKey();
    if (id <= 0 || !db.jobOpen() || !db.adsJob.connection())
        return;
    m_window.timers().timersOff();
    {
        TfrmJOV form(*db.adsJob.connection(), id, &m_window);
        form.move(m_window.geometry().center() - QPoint(form.width() / 2, form.height() / 2));
        form.exec();
    }
    if (m_window.isClosing())
        return;
    // The window wrote the quote itself: read it again before the rules run on it, so that
    // they derive from what it holds now and not from the grid's older copy.
    db.adsJob.refresh();
    QuoteEditor editor(db.adsJob);
    if (editor.locate(id)) {
        if (!db.adsJob.isEditing())
            db.adsJob.edit();
        editor.postPending();
    }
    postMessage(msg::RequeryKeepRow);
    postMessage(msg::TimersOnOff, 1);
    postMessage(msg::RestoreCursor);
}

void QuoteGridWiring::applyEditRights()
{
    const AdminLevels& l = m_window.levels();
    const Settings& st = m_window.settings();
    m_editing->setRights(QuoteEditRights(l.admin(), l.manager(), l.sysAdmin(), m_window.viewOnly(),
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
