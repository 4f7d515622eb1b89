#pragma once

#include <QObject>

#include <functional>

namespace jov {
class TModDB;
class QuoteGrid;
class QuoteEditController;
class QuoteGridController;
class QuoteHeaderControls;

class MainDataWiring;
class TfrmMain;

// Puts the quote grid into the main window: the grid in the central area over the data
// module's quotes, the controls above it in the header bar, the grid's messages in the
// window's table, the hover timer, and the view options kept in the shared settings.
class QuoteGridWiring : public QObject
{
    Q_OBJECT
public:
    // Fills the main window's central area and takes over the data wiring's reload message.
    QuoteGridWiring(TModDB& db, TfrmMain& window, MainDataWiring& data);
    ~QuoteGridWiring() override;

    QuoteGrid* grid() const { return m_grid; }
    QuoteHeaderControls* header() const { return m_header; }
    QuoteGridController& controller() const { return *m_controller; }
    QuoteEditController& editing() const { return *m_editing; }
    // "Transfer to XLS" of the context menu (set by the transfer's wiring).
    std::function<void()> transferToXls;

protected:
    void applyEditRights();
    // "JOV details": the details window for the focused quote, then the quote posted through
    // the rules and the grid requeried.
    void showDetails(TModDB& db);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TfrmMain& m_window;
    QuoteGrid* m_grid;
    QuoteHeaderControls* m_header;
    QuoteGridController* m_controller = nullptr;
    QuoteEditController* m_editing = nullptr;
    bool m_started = false;
};

} // namespace jov
