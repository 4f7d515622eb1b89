/*
 * Draws the saved view rows: a lock label, then for each saved view a label, a save button "S" and
 * a restore button "R". Which rows show, their colours, hints, the lock text and the custom label
 * all come from the shared SavedViews object. Each user action calls into that object, and
 * refresh() then reads it again. arrange() places the rows on a grid whose shape depends on
 * SavedViews::advanced() and rebuilds it only when that flag changes.
 */
#include "grid/ui/ViewsPanel.h"

#include "bandgrid/ui/GridColour.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

namespace jov {

namespace {

QString css(int colour)
{
    return gridColour(colour).name();
}

} // namespace

void ViewButton::setColours(int normal, int hot)
{
    // The style sheet is skipped when both colours are unchanged, so refresh() can call this every
    // time without restyling.
    if (normal == m_normal && hot == m_hot)
        return;
    m_normal = normal;
    m_hot = hot;
    setStyleSheet(QStringLiteral("QToolButton { background: %1; border: 1px solid gray; padding: 0 3px; }"
                                 "QToolButton:hover { background: %2; }")
                      .arg(css(normal), css(hot)));
}

void ViewButton::mousePressEvent(QMouseEvent* event)
{
    // Right presses are accepted and kept from the base class, so the right button never pushes
    // the button down or clicks it.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QToolButton::mousePressEvent(event);
}

void ViewButton::mouseReleaseEvent(QMouseEvent* event)
{
    const bool inside = rect().contains(event->position().toPoint());
    const bool right = event->button() == Qt::RightButton;
    if (!right)
        QToolButton::mouseReleaseEvent(event);
    else
        event->accept();
    // The signal is emitted only for a release inside the button with the left or right button; a
    // left release passes to QToolButton first.
    if (inside && (right || event->button() == Qt::LeftButton))
        emit released(right, event->modifiers());
}

ViewsPanel::ViewsPanel(SavedViews& views, QWidget* parent) : QWidget(parent), m_views(views)
{
    setObjectName(QStringLiteral("pnlViews"));
    lblViews = new QLabel(this);
    lblViews->setObjectName(QStringLiteral("lblViews"));
    lblViews->setCursor(Qt::PointingHandCursor);
    QFont bold = lblViews->font();
    bold.setBold(true);
    lblViews->setFont(bold);
    lblViews->installEventFilter(this);

    for (SavedView v : kAllSavedViews) {
        Row r;
        // baseName() supplies the suffix shared by the row's label and button object names.
        const QString base = SavedViews::baseName(v);
        r.label = new QLabel(SavedViews::defaultLabel(v), this);
        r.label->setObjectName(QStringLiteral("lbl") + base);
        r.save = new ViewButton(this);
        r.save->setText(QStringLiteral("S"));
        r.save->setObjectName(QStringLiteral("btnSave") + base);
        r.restore = new ViewButton(this);
        r.restore->setText(QStringLiteral("R"));
        r.restore->setObjectName(QStringLiteral("btnRestore") + base);
        for (ViewButton* b : {r.save, r.restore}) {
            b->setFocusPolicy(Qt::NoFocus);
            b->setFixedSize(18, 17);
        }
        // Save ignores the modifiers, while restore passes whether Ctrl was held; both then
        // refresh the panel from m_views.
        connect(r.save, &ViewButton::released, this, [this, v](bool right, Qt::KeyboardModifiers) {
            m_views.saveClicked(v, right);
            refresh();
        });
        connect(r.restore, &ViewButton::released, this, [this, v](bool right, Qt::KeyboardModifiers mods) {
            m_views.restoreClicked(v, right, mods.testFlag(Qt::ControlModifier));
            refresh();
        });
        // Only the Custom label reacts to clicks, through eventFilter().
        if (v == SavedView::Custom) {
            r.label->setCursor(Qt::PointingHandCursor);
            r.label->setToolTip(QStringLiteral("Click to change text"));
            r.label->setAutoFillBackground(true);
            r.label->installEventFilter(this);
        }
        m_rows[v] = r;
    }
    refresh();
}

QString ViewsPanel::label(SavedView view) const
{
    return m_rows.at(view).label->text();
}

void ViewsPanel::arrange()
{
    const bool advanced = m_views.advanced();
    // The grid is rebuilt only on the first call or when the advanced flag has changed.
    if (m_arranged && advanced == m_advancedArranged)
        return;
    m_arranged = true;
    m_advancedArranged = advanced;
    // A widget holds only one layout, so the old grid is deleted before a new one is set on the
    // panel; the widgets themselves survive.
    delete m_grid;
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(4, 1, 4, 1);
    m_grid->setHorizontalSpacing(2);
    m_grid->setVerticalSpacing(1);
    // Column 0 holds the lock label across both rows.
    m_grid->addWidget(lblViews, 0, 0, 2, 1, Qt::AlignVCenter);
    // Each view takes three grid columns: label, "S", "R".
    struct Place
    {
        SavedView view;
        int row;
        int column;
    };
    // The basic layout places only SAnalysis, Sales and InsideSales.
    const std::vector<Place> places =
        advanced ? std::vector<Place>{{SavedView::SAnalysis, 0, 0},  {SavedView::TAnalysis, 1, 0},
                                      {SavedView::Ariba, 0, 1},      {SavedView::Sales, 1, 1},
                                      {SavedView::Mgrs, 0, 2},       {SavedView::Custom, 1, 2},
                                      {SavedView::InsideSales, 0, 3}}
                 : std::vector<Place>{{SavedView::SAnalysis, 0, 0},
                                      {SavedView::Sales, 1, 0},
                                      {SavedView::InsideSales, 0, 1}};
    for (const Place& p : places) {
        const Row& r = m_rows.at(p.view);
        // The grid column is 1 + 3 × the place column, so Custom at place column 2 gets columns 7,
        // 8 and 9.
        const int c = 1 + p.column * 3;
        m_grid->addWidget(r.label, p.row, c, Qt::AlignRight);
        m_grid->addWidget(r.save, p.row, c + 1);
        m_grid->addWidget(r.restore, p.row, c + 2);
    }
}

void ViewsPanel::refresh()
{
    arrange();
    lblViews->setText(m_views.lockLabel());
    lblViews->setToolTip(m_views.lockHint());
    m_rows.at(SavedView::Custom).label->setText(m_views.customLabel());
    const int hot = m_views.saveHotColour();
    // Every row, placed or not, takes its visibility, colours and hints from m_views.
    for (auto& [view, r] : m_rows) {
        const SavedViews::Shown shown = m_views.shown(view);
        r.label->setVisible(shown.label);
        r.save->setVisible(shown.save);
        r.restore->setVisible(shown.restore);
        r.save->setColours(SavedViews::kWhite, hot);
        r.restore->setColours(m_views.restoreColour(view), SavedViews::kLime);
        // The hints use the label's current text, which for Custom was set just above.
        r.save->setToolTip(m_views.saveHint(view, r.label->text()));
        r.restore->setToolTip(m_views.restoreHint(view, r.label->text()));
    }
    // The panel resizes to fit the rows now shown.
    adjustSize();
}

bool ViewsPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Only mouse releases are handled here; everything else goes to the base filter.
    if (event->type() != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(watched, event);
    // A release on the lock label toggles the lock and is consumed.
    if (watched == lblViews) {
        m_views.toggleLock();
        refresh();
        return true;
    }
    QLabel* custom = m_rows.at(SavedView::Custom).label;
    // While the views are locked, a release on the Custom label passes through untouched.
    if (watched == custom && !m_views.locked()) {
        // Amber while the question is open.
        custom->setStyleSheet(QStringLiteral("background: %1;").arg(css(SavedViews::kAmber)));
        m_views.renameCustom();
        // The label turns white again once renameCustom() returns, and refresh() then shows the
        // new label text.
        custom->setStyleSheet(QStringLiteral("background: white;"));
        refresh();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace jov
