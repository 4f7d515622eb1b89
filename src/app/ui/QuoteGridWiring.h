#pragma once

#include <QObject>

namespace jov::data {
class TModDB;
}

namespace jov::grid {
class QuoteGrid;
class QuoteEditController;
class QuoteGridController;
class QuoteHeaderControls;
} // namespace jov::grid

namespace jov {

class MainDataWiring;
class TfrmMain;

// Puts the quote grid into the main window: the grid in the central area over the data
// module's quotes, the controls above it in the header bar, the grid's messages in the
// window's table, the hover timer, and the view options kept in the shared settings.
class QuoteGridWiring : public QObject
{
    Q_OBJECT
public:
    // Takes the place of the data wiring's placeholder view and its reload message.
    QuoteGridWiring(data::TModDB& db, TfrmMain& window, MainDataWiring& data);
    ~QuoteGridWiring() override;

    grid::QuoteGrid* grid() const { return m_grid; }
    grid::QuoteHeaderControls* header() const { return m_header; }
    grid::QuoteGridController& controller() const { return *m_controller; }
    grid::QuoteEditController& editing() const { return *m_editing; }

protected:
    void applyEditRights();
    // "JOV details": the details window for the focused quote, then the quote posted through
    // the rules and the grid requeried.
    void showDetails(data::TModDB& db);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TfrmMain& m_window;
    grid::QuoteGrid* m_grid;
    grid::QuoteHeaderControls* m_header;
    grid::QuoteGridController* m_controller = nullptr;
    grid::QuoteEditController* m_editing = nullptr;
    bool m_started = false;
};

} // namespace jov
