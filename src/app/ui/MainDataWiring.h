#pragma once

#include "locations/LocationHost.h"

#include <QObject>
#include <QStringList>

#include <functional>

class QLabel;

namespace jov {
class TModDB;

class LocationButtonsBar;
class LocationCommands;
class ProgressWindow;
class TfrmMain;

// Joins the data module to the main window: the window's hooks and the messages that load a
// location (0x46E), open the database selection (0x46A), rebuild the location buttons (0x46B)
// and reload the quotes (0x402); and the window side of a location load.
class MainDataWiring : public QObject, public LocationHost
{
    Q_OBJECT
public:
    MainDataWiring(TModDB& db, TfrmMain& window, ProgressWindow* progressWindow = nullptr);
    ~MainDataWiring() override;

    // The grid's work that arrives with the grid (empty: nothing to do).
    std::function<void()> restoreStartupViewHook;
    std::function<void(const QStringList&)> percentCaptionsHook;
    // The exit and leave-on requests cleared with their labels (a quote file opened).
    std::function<void()> exitIndicatorsClearedHook;

    // The quote grid (the program start attaches it): where the empty text, the focus and
    // the money columns' width go.
    struct QuoteGridSeam
    {
        std::function<void(const QString&)> setEmptyText;
        std::function<void()> focus;
        std::function<int()> moneyMinWidth;
        std::function<void(int)> setMoneyMinWidth;
    };
    void setQuoteGrid(QuoteGridSeam seam) { m_grid = std::move(seam); }

    LocationButtonsBar* buttonsBar() const { return m_buttons; }
    // The text the grid shows while it has no rows (kept while no grid is attached).
    const QString& gridEmptyText() const { return m_emptyText; }
    LocationCommands* commands() const { return m_commands; }
    QLabel* sqlLabel() const { return m_sqlLabel; }
    // The last statement built for the grid (developer mode shows it).
    const QString& lastStatement() const { return m_lastStatement; }

    void rebuildLocationButtons();
    void reloadQuotes(qint64 reselectId);
    void locationButtonClicked(const QString& code);
    void refresh();

    // LocationHost
    bool isClosing() const override;
    void timersOff() override;
    void timersOn() override;
    void setBusy(bool busy) override;
    void setGridEmptyText(const QString& text) override;
    void setTitle(const QString& title) override;
    void setLocationColour(int colour) override;
    void placeProgress(const QString& caption) override;
    void openDatabaseSelection() override;
    void clearExitIndicators() override;
    void setSuspended(bool on) override;
    void showSqlLabel(bool on) override;
    void setViewOnly(bool on) override;
    void postPendingEdit() override;
    int moneyColumnMinWidth() const override;
    void setMoneyColumnMinWidth(int width) override;
    void restoreStartupView() override;
    void setNotifyCheckInterval(int ms) override;
    void applyPercentCaptions(const QStringList& captions) override;

private:
    void connectModule();
    void wireHooks();
    void wireMessages();
    void focusGrid();

    TModDB& m_db;
    TfrmMain& m_window;
    ProgressWindow* m_progress;
    LocationButtonsBar* m_buttons = nullptr;
    QString m_emptyText = QStringLiteral("No database loaded.");
    QuoteGridSeam m_grid;
    LocationCommands* m_commands = nullptr;
    QLabel* m_sqlLabel = nullptr;
    QString m_lastStatement;
    int m_moneyMinWidth = 66;
    bool m_busy = false;
    bool m_buildingButtons = false;
};

} // namespace jov
