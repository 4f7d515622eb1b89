/*
 * Builds the strip of legends below the grid. There are four framed panels, each with a bold
 * title, one swatch label and one caption label per quote style, plus two tool buttons in the
 * colours panel. The constructor creates every widget once and records it in maps: swatches and
 * captions keyed by style, titles keyed by panel. setStyles paints the swatches, setRights decides
 * what is clickable, and layoutLegends places the panels left to right for a given State.
 * eventFilter turns mouse releases on swatches and percent captions into signals, gated by the
 * flags setRights stored.
 */
#include "grid/ui/LegendPanels.h"

#include "bandgrid/ui/GridColour.h"
#include "grid/QuoteColours.h"
#include "grid/QuoteLegendLayout.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QToolButton>

namespace jov {

namespace {

// Height of one legend row in pixels; the widget's fixed height fits two rows plus insets: 2*15 +
// 2*2 + 2 = 36.
constexpr int kRowHeight = 15;
constexpr int kTop = 2;

// Order here is the left-to-right order in the dates panel and matches the three-entry visibility
// vector passed in layoutLegends.
const std::vector<QuoteStyle> kDates = {QuoteStyle::cxComp24, QuoteStyle::cxComp48, QuoteStyle::cxCompGtr48};
// Position i here pairs with State::statuses[i] and with item i of the QuoteLegendLayout plan;
// layoutLegends reads the first QuoteLegendLayout::kItems entries.
const std::vector<QuoteStyle> kStatuses = {
    QuoteStyle::cxStyleWonBid,    QuoteStyle::cxStyleWonGo,           QuoteStyle::cxStyleLostPrice,
    QuoteStyle::cxStyleLostPOJ,   QuoteStyle::cxStyleWonFabLostLoose, QuoteStyle::cxStyleWonLooseLostFab,
    QuoteStyle::cxStyleCancelled, QuoteStyle::cxStyleDeclined,        QuoteStyle::cxStyleUndetermined,
    QuoteStyle::cxStyleOther,     QuoteStyle::cxStyleDaywork};
// Exactly four entries: the loops with a literal 4, kPercentCaptionNames and the index sent by
// percentCaptionClicked all rely on this count and order.
const std::vector<QuoteStyle> kPercents = {QuoteStyle::cxStyleGroovedPercent, QuoteStyle::cxStyleHeadsPercent,
                                           QuoteStyle::cxStyleSeismicPercent, QuoteStyle::cxStylePipePercent};
const char* const kPercentCaptionNames[] = {"lblGroovedPercentDesc", "lblHeadsPercentDesc",
                                            "lblSeismicPercentDesc", "lblPipePercentDesc"};

} // namespace

LegendPanels::LegendPanels(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlLegends"));
    // Two rows, each 15 px, plus the top inset above each, plus 2: 36 px.
    setFixedHeight(2 * kRowHeight + 2 * kTop + 2);
    // Panels come first because addItem parents labels into them and placeRow reads each panel's
    // title geometry from m_titles.
    pnlDateLegend = panel("pnlDateLegend", QStringLiteral("Completed:"));
    pnlJobLegend = panel("pnlJobLegend", QStringLiteral("Jobs:"));
    pnlColumnLegend = panel("pnlColumnLegend", QStringLiteral("Columns:"));
    pnlColors = panel("pnlColors", QStringLiteral("Colors:"));
    for (QuoteStyle s : kDates)
        addItem(pnlDateLegend, s);
    for (QuoteStyle s : kStatuses)
        addItem(pnlJobLegend, s);
    for (QuoteStyle s : {QuoteStyle::cxMargin, QuoteStyle::cxOverallSell})
        addItem(pnlColumnLegend, s);
    for (QuoteStyle s : kPercents)
        addItem(pnlColumnLegend, s);
    // The percent swatches and captions start hidden and get their own object names; layoutLegends
    // also passes false for all four, so they stay hidden.
    for (int i = 0; i < 4; ++i) {
        QLabel* c = m_captions.at(kPercents[i]);
        c->setObjectName(QLatin1String(kPercentCaptionNames[i]));
        c->hide();
        m_swatches.at(kPercents[i])->hide();
    }
    // An empty list makes every percent caption take its default text; the captions must already
    // exist here.
    setPercentCaptions({});

    btnSaveColors = new QToolButton(pnlColors);
    btnSaveColors->setText(QStringLiteral("S"));
    btnSaveColors->setToolTip(QStringLiteral("Save colors"));
    btnRestoreColors = new QToolButton(pnlColors);
    btnRestoreColors->setText(QStringLiteral("R"));
    btnRestoreColors->setToolTip(QStringLiteral("Restore colors"));
    // Buttons sit 4 px right of the "Colors:" title, 18 px wide with a 2 px gap, and the panel
    // ends 4 px after the second button (x + 20 + 18 + 4).
    const int x = m_titles.at(pnlColors)->sizeHint().width() + 4;
    btnSaveColors->setGeometry(x, kTop, 18, kRowHeight + 2);
    btnRestoreColors->setGeometry(x + 20, kTop, 18, kRowHeight + 2);
    pnlColors->resize(x + 42, kRowHeight + 2 * kTop + 2);
    connect(btnSaveColors, &QToolButton::clicked, this, &LegendPanels::saveColoursClicked);
    connect(btnRestoreColors, &QToolButton::clicked, this, &LegendPanels::restoreColoursClicked);
    // Starts as a non-admin view: no swatch tooltips and the colours panel hidden until rights are
    // set.
    setRights(false, false);
    // Initial placement with the default State, where every panel and status swatch shows.
    layoutLegends(State{});
}

// Creates a framed child panel with a bold title at (3, kTop) and registers the title so later
// layout knows where the panel's items start.
QFrame* LegendPanels::panel(const char* name, const QString& title)
{
    auto* p = new QFrame(this);
    p->setObjectName(QLatin1String(name));
    p->setFrameShape(QFrame::StyledPanel);
    auto* t = new QLabel(title, p);
    QFont bold = t->font();
    bold.setBold(true);
    t->setFont(bold);
    t->move(3, kTop);
    t->resize(t->sizeHint().width(), kRowHeight);
    m_titles[p] = t;
    return p;
}

void LegendPanels::addItem(QFrame* panel, QuoteStyle style)
{
    // The entry is dereferenced without a check, so every style passed here needs an entry in
    // QuoteColours.
    const QuoteColours::Entry* e = QuoteColours::entry(style);
    auto* sw = new QLabel(panel);
    sw->setObjectName(QLatin1String(e->swatch));
    sw->setFixedSize(QuoteLegendLayout::kSwatchWidth, kRowHeight - 2);
    sw->setFrameShape(QFrame::Box);
    // Without background auto-fill the Window colour set by setStyles would not be painted.
    sw->setAutoFillBackground(true);
    // Both labels are filtered so their mouse releases reach eventFilter.
    sw->installEventFilter(this);
    auto* cap = new QLabel(QString::fromUtf8(e->caption), panel);
    cap->setObjectName(QLatin1String(e->swatch) + QStringLiteral("Caption"));
    cap->installEventFilter(this);
    m_swatches[style] = sw;
    m_captions[style] = cap;
}

void LegendPanels::setStyles(const QuoteStyleTable& styles)
{
    // Each swatch takes its style's background from the table, converted by gridColour.
    for (auto& [style, sw] : m_swatches) {
        QPalette pal = sw->palette();
        pal.setColor(QPalette::Window, gridColour(styles.background(style)));
        sw->setPalette(pal);
    }
}

void LegendPanels::setRights(bool sysAdmin, bool editCaptions)
{
    // Stored for eventFilter, which only reacts to clicks while the matching flag is set.
    m_sysAdmin = sysAdmin;
    m_editCaptions = editCaptions;
    for (auto& [style, sw] : m_swatches) {
        sw->setToolTip(sysAdmin ? QStringLiteral("Click to change color") : QString());
        sw->setCursor(sysAdmin ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    // Only the four percent captions can be edited; status and date captions keep no tooltip.
    for (QuoteStyle s : kPercents) {
        QLabel* c = m_captions.at(s);
        c->setToolTip(editCaptions ? QStringLiteral("Click to Edit") : QString());
        c->setCursor(editCaptions ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    pnlColors->setVisible(sysAdmin);
}

void LegendPanels::setPercentCaptions(const QStringList& captions)
{
    static const QStringList defaults = {QStringLiteral("Grvd %"), QStringLiteral("Heads %"),
                                         QStringLiteral("Seismic %"), QStringLiteral("Pipe %")};
    for (int i = 0; i < 4; ++i) {
        QLabel* c = m_captions.at(kPercents[i]);
        // A missing or empty entry falls back to the default: {"A", "", "C"} gives "A", "Heads %",
        // "C", "Pipe %"; entries past the fourth are ignored.
        c->setText(i < captions.size() && !captions[i].isEmpty() ? captions[i] : defaults[i]);
        c->resize(c->sizeHint());
    }
}

QStringList LegendPanels::percentCaptions() const
{
    QStringList out;
    for (QuoteStyle s : kPercents)
        out << m_captions.at(s)->text();
    return out;
}

// Lays the visible items of one panel in a row starting 4 px right of the title, skipping hidden
// ones without leaving a gap, and returns the panel width. visible must be at least as long as
// styles. Example: title right edge 60 puts the first swatch at 64, its caption at 64 +
// kSwatchWidth + 1, and the next item 4 px after that caption; with nothing visible the width is
// 60 + 4 + 3.
int LegendPanels::placeRow(QFrame* panel, const std::vector<QuoteStyle>& styles,
                           const std::vector<bool>& visible)
{
    int x = m_titles.at(panel)->geometry().right() + 4;
    int right = x;
    for (size_t i = 0; i < styles.size(); ++i) {
        QLabel* sw = m_swatches.at(styles[i]);
        QLabel* cap = m_captions.at(styles[i]);
        sw->setVisible(visible[i]);
        cap->setVisible(visible[i]);
        if (!visible[i])
            continue;
        sw->move(x, kTop + 1);
        cap->move(x + QuoteLegendLayout::kSwatchWidth + 1, kTop);
        cap->resize(cap->sizeHint().width(), kRowHeight);
        // right is one past the caption's last pixel, so the next item starts 4 px further on.
        right = cap->geometry().right() + 1;
        x = right + 4;
    }
    return right + 3;
}

// x tracks the next free pixel along the strip: gaps of 8 px follow the dates and jobs panels and
// 4 px follows the columns panel. One-row panels are bottom-aligned: singleHeight = 15 + 4 + 2 =
// 21, so at a height of 36 they sit at y = 14.
void LegendPanels::layoutLegends(const State& state)
{
    const int singleHeight = kRowHeight + 2 * kTop + 2;
    // Dates.
    pnlDateLegend->setVisible(state.datesBand);
    if (state.datesBand) {
        pnlDateLegend->resize(placeRow(pnlDateLegend, kDates, {true, true, true}), singleHeight);
        pnlDateLegend->move(4, height() - singleHeight - 1);
    }
    // With the dates panel hidden the next panel starts at the left margin of 4 px.
    int x = state.datesBand ? pnlDateLegend->geometry().right() + 1 + 8 : 4;

    // Statuses, in two rows.
    std::array<QuoteLegendLayout::Item, QuoteLegendLayout::kItems> items;
    for (int i = 0; i < QuoteLegendLayout::kItems; ++i)
        items[i] = {state.statuses[i], m_captions.at(kStatuses[i])->sizeHint().width()};
    // QuoteLegendLayout::jobs turns visibility and caption widths into a row and x for each
    // status, the panel width, and whether anything shows at all.
    const QuoteLegendLayout::Plan plan =
        QuoteLegendLayout::jobs(items, m_titles.at(pnlJobLegend)->geometry().right() + 4);
    for (int i = 0; i < QuoteLegendLayout::kItems; ++i) {
        QLabel* sw = m_swatches.at(kStatuses[i]);
        QLabel* cap = m_captions.at(kStatuses[i]);
        sw->setVisible(state.statuses[i]);
        cap->setVisible(state.statuses[i]);
        // Row 0 gives y = 2, row 1 gives y = 17; hidden items are still moved but not shown.
        const int y = kTop + plan.items[i].row * kRowHeight;
        sw->move(plan.items[i].x, y + 1);
        cap->move(plan.items[i].x + QuoteLegendLayout::kSwatchWidth + 1, y);
        cap->resize(cap->sizeHint().width(), kRowHeight);
    }
    pnlJobLegend->setVisible(plan.shown);
    if (plan.shown) {
        // The jobs panel spans the whole height because its statuses use two rows.
        pnlJobLegend->setGeometry(x, 0, plan.width, height());
        x = pnlJobLegend->geometry().right() + 1 + 8;
    }

    // Value columns.
    pnlColumnLegend->setVisible(state.dollarsBand);
    if (state.dollarsBand) {
        // The four percent entries are always passed as hidden, so only Margin and Overall Sell
        // can show here.
        std::vector<bool> shown = {state.marginColumns, state.overallSell, false, false, false, false};
        pnlColumnLegend->resize(placeRow(pnlColumnLegend,
                                         {QuoteStyle::cxMargin, QuoteStyle::cxOverallSell,
                                          QuoteStyle::cxStyleGroovedPercent, QuoteStyle::cxStyleHeadsPercent,
                                          QuoteStyle::cxStyleSeismicPercent, QuoteStyle::cxStylePipePercent},
                                         shown),
                                singleHeight);
        pnlColumnLegend->move(x, height() - singleHeight - 1);
        x = pnlColumnLegend->geometry().right() + 1 + 4;
    }
    // The colours panel always takes the next free place; whether it shows is decided by
    // setRights.
    pnlColors->move(x, height() - pnlColors->height() - 1);
}

// Only mouse releases are handled. A swatch click emits swatchClicked while the user is sysAdmin,
// and a percent caption click emits its index 0 to 3 while captions are editable. Both are
// consumed; every other event, and clicks on other labels, goes to the base class.
bool LegendPanels::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(watched, event);
    for (auto& [style, sw] : m_swatches) {
        if (watched == sw && m_sysAdmin) {
            emit swatchClicked(style);
            return true;
        }
    }
    for (int i = 0; i < 4; ++i) {
        if (watched == m_captions.at(kPercents[i]) && m_editCaptions) {
            emit percentCaptionClicked(i);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace jov
