#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

namespace jov {
class SavedViews;
class StartupViewBox;
class ViewsPanel;
} // namespace jov

class QAction;

namespace jov {

class MainDataWiring;
class QuoteGridWiring;
class TfrmMain;

// Puts the saved views into the main window: the view panel in the header bar, the
// "Advanced Views" option, the "View on Startup" box, and the views saved and restored as
// the window is shown, after the first load and when it closes.
class SavedViewsWiring : public QObject
{
    Q_OBJECT
public:
    SavedViewsWiring(TfrmMain& window, QuoteGridWiring& grid, MainDataWiring& data);
    ~SavedViewsWiring() override;

    SavedViews& views() const { return *m_views; }
    ViewsPanel* panel() const { return m_panel; }
    QAction* mnuOptionsAdvancedViews() const { return m_advancedViews; }

private:
    void applyRights();
    void showStartupBox(bool checked);

    TfrmMain& m_window;
    QuoteGridWiring& m_grid;
    std::unique_ptr<SavedViews> m_views;
    ViewsPanel* m_panel = nullptr;
    QPointer<StartupViewBox> m_startupBox;
    QAction* m_advancedViews = nullptr;
};

} // namespace jov
