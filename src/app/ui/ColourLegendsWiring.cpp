/*
 * Places the colour legend panels under the quote grid and keeps them in step with the grid's
 * styles, columns and view options. A legend click changes one style colour, saves or restores the
 * whole table through a colour file in the writable folder, or edits a percent caption. The
 * constructor chains into the window's restoreLastLayout hook and the data wiring's caption hook,
 * calling the earlier hook first, so the colour file is read and the legends are laid out once the
 * last layout is restored. At close the current styles go into the settings, and the destructor
 * removes the SaveColours handler.
 */
#include "app/ui/ColourLegendsWiring.h"

#include "app/ui/MainDataWiring.h"
#include "app/ui/QuoteGridWiring.h"
#include "app/ui/TfrmMain.h"
#include "bandgrid/ui/GridColour.h"
#include "base/Error.h"
#include "base/Messages.h"
#include "base/Prompt.h"
#include "data/ModDB.h"
#include "grid/QuoteColours.h"
#include "grid/QuoteGridColumns.h"
#include "grid/QuotePercentCaptions.h"
#include "grid/ui/LegendPanels.h"
#include "grid/ui/QuoteGrid.h"
#include "grid/ui/QuoteGridController.h"

#include <QColorDialog>
#include <QDir>
#include <QFileInfo>

namespace jov {

ColourLegendsWiring::ColourLegendsWiring(TModDB& db, TfrmMain& window, QuoteGridWiring& gridWiring,
                                         MainDataWiring& data)
    : m_db(db), m_window(window), m_grid(gridWiring), m_legends(new LegendPanels(&window))
{
    window.addBelowCentral(m_legends);
    m_legends->setStyles(gridWiring.grid()->styles());
    connect(m_legends, &LegendPanels::swatchClicked, this, &ColourLegendsWiring::swatchClicked);
    connect(m_legends, &LegendPanels::saveColoursClicked, this, &ColourLegendsWiring::saveColours);
    connect(m_legends, &LegendPanels::restoreColoursClicked, this, [this] { restoreColours(true); });
    connect(m_legends, &LegendPanels::percentCaptionClicked, this,
            &ColourLegendsWiring::percentCaptionClicked);

    // The grid controller calls back here whenever it needs the legends laid out again.
    gridWiring.controller().context().layoutLegends = [this] { layoutLegends(); };
    connect(gridWiring.grid(), &QuoteGrid::layoutChangedByUser, this, &ColourLegendsWiring::layoutLegends);
    // The colours go into the settings before the window writes them.
    connect(&window, &TfrmMain::closing, this,
            [this] { QuoteColours::store(m_grid.grid()->styles(), m_window.settings()); });
    connect(&window, &TfrmMain::rightsApplied, this, &ColourLegendsWiring::applyRights);

    // Once the window is shown the shared colour file, when there is one, wins over the
    // user's own colours.
    MainWindowHooks& hooks = window.hooks();
    // The earlier hook is captured by value and run first, so several wirings can chain onto the
    // same hook.
    hooks.restoreLastLayout = [before = hooks.restoreLastLayout, this] {
        if (before)
            before();
        restoreColours(false);
        layoutLegends();
    };
    data.percentCaptionsHook = [this, before = data.percentCaptionsHook](const QStringList& captions) {
        if (before)
            before(captions);
        m_legends->setPercentCaptions(captions);
    };
    window.messages().setHandler(msg::SaveColours, [this](const MessageEvent&) {
        saveColours();
        coloursChanged();
    });
    // Rights and layout are set once now; later rightsApplied signals repeat only the rights step.
    applyRights();
    layoutLegends();
}

ColourLegendsWiring::~ColourLegendsWiring()
{
    // Removing the handler keeps the message from reaching this object after it is destroyed.
    m_window.messages().removeHandler(msg::SaveColours);
}

QString ColourLegendsWiring::colourFile() const
{
    // The folder and file name are joined as they stand, with no separator added.
    return m_window.startup().writableFolder + QuoteColours::kFileName;
}

void ColourLegendsWiring::applyRights()
{
    const AdminLevels& l = m_window.levels();
    // The first flag is true only for SysAdmin; the second is also true for Manager.
    m_legends->setRights(l.sysAdmin(), l.manager() || l.sysAdmin());
}

void ColourLegendsWiring::layoutLegends()
{
    const GridColumns& cols = m_grid.grid()->columns();
    const QuoteViewState& state = m_grid.controller().state();
    auto shown = [&cols](const char* name) {
        const int c = cols.columnIndex(QLatin1String(name));
        // A name missing from the columns gives index -1 and counts as not shown.
        return c >= 0 && cols.isShown(c);
    };
    auto bandShown = [&cols](int tag) {
        const int b = cols.bandIndexOfTag(tag);
        return b >= 0 && cols.band(b).visible;
    };
    LegendPanels::State s;
    // Bands are looked up by tag: tag 0 drives the dates legend and tag 2 the dollars legend.
    s.datesBand = bandShown(0);
    s.dollarsBand = bandShown(2);
    s.marginColumns = shown("colQFabPercent") || shown("colQLoosePercent") || shown("colQOverallPercent");
    s.overallSell = shown("colQOverallSell");
    const ViewOption includes[] = {ViewOption::IncludeWinsBid,
                                   ViewOption::IncludeWinsGo,
                                   ViewOption::IncludeLossPrice,
                                   ViewOption::IncludeLossPOJ,
                                   ViewOption::IncludeWonFabLostLoose,
                                   ViewOption::IncludeWonLooseLostFab,
                                   ViewOption::IncludeCancelled,
                                   ViewOption::IncludeDeclined,
                                   ViewOption::IncludeUndetermined,
                                   ViewOption::IncludeOther,
                                   ViewOption::Dayworks};
    // statuses[i] follows includes[i], so both lists must keep the same order and the length of
    // 11.
    for (int i = 0; i < 11; ++i)
        s.statuses[i] = state.option(includes[i]);
    m_legends->layoutLegends(s);
}

void ColourLegendsWiring::restorePosition()
{
    QuoteGrid* g = m_grid.grid();
    const qint64 key = g->view().focusedKey();
    // A focused key of zero or less is posted as 0, along with the top entry, so the grid can
    // return to the same place after the change.
    postMessage(msg::RestorePosition, key > 0 ? key : 0, g->view().topEntry());
}

void ColourLegendsWiring::coloursChanged()
{
    m_legends->setStyles(m_grid.grid()->styles());
    m_grid.grid()->view().viewport()->update();
}

void ColourLegendsWiring::swatchClicked(QuoteStyle style)
{
    m_grid.controller().closeFloatingBoxes();
    QuoteStyleTable styles = m_grid.grid()->styles();
    const QColor initial = gridColour(styles.background(style));
    // A chooseColour that is set replaces the platform dialog; either way an invalid colour means
    // cancel, and nothing changes.
    const QColor chosen = chooseColour ? chooseColour(initial) : QColorDialog::getColor(initial, &m_window);
    if (!chosen.isValid())
        return;
    styles.setBackground(style, gridColourValue(chosen));
    // The edited copy replaces the grid's table, then the legends and the grid viewport repaint.
    m_grid.grid()->setStyles(styles);
    coloursChanged();
    restorePosition();
}

void ColourLegendsWiring::saveColours()
{
    QuoteColours::saveFile(m_grid.grid()->styles(), colourFile());
    // Focus goes back to the grid view after the legend button is used.
    m_grid.grid()->view().setFocus(Qt::OtherFocusReason);
}

void ColourLegendsWiring::restoreColours(bool userAsked)
{
    const QString path = colourFile();
    const QString shownPath = QDir::toNativeSeparators(path);
    // started is false when the controller has no started callback.
    const bool started = m_grid.controller().context().started && m_grid.controller().context().started();
    // The missing-file note and the question are only for a SysAdmin pressing the button after
    // start. Every other call reads the file silently, and a file that loadFile rejects leaves the
    // colours as they are.
    if (userAsked && started && m_window.levels().sysAdmin()) {
        if (!QFileInfo::exists(path)) {
            prompt().note(shownPath, QStringLiteral("FILE MISSING"));
            return;
        }
        if (prompt().note(QStringLiteral("Are you sure you want to restore all colors from\r\n") + shownPath,
                          QStringLiteral("Confirmation"), Buttons::YesNo, Icon::Question) != Answer::Yes)
            return;
    }
    QuoteStyleTable styles = m_grid.grid()->styles();
    if (!QuoteColours::loadFile(styles, path))
        return;
    m_grid.grid()->setStyles(styles);
    coloursChanged();
}

void ColourLegendsWiring::percentCaptionClicked(int index)
{
    QStringList captions = m_legends->percentCaptions();
    const std::optional<QString> text = prompt().input(
        QStringLiteral("Enter Caption text"), QStringLiteral("Customization"), captions.value(index));
    if (!text)
        return;
    captions[index] = text->trimmed();
    m_legends->setPercentCaptions(captions);
    GridColumns& cols = m_grid.grid()->columns();
    for (const QString& name : QuoteGridColumns::userPercentColumns())
        cols.column(cols.columnIndex(name)).visible = false;
    m_grid.grid()->view().relayout();
    layoutLegends();
    // Captions are written only when a job connection is open; a write error is shown, but the
    // legends keep the new text.
    if (Connection* c = m_db.aconJob(); c && c->isOpen()) {
        try {
            QuotePercentCaptions::write(*c, captions);
        } catch (const Error& e) {
            prompt().note(e.text(), QStringLiteral("Caption not saved"), Buttons::Ok, Icon::Warning);
        }
    }
    restorePosition();
}

} // namespace jov
