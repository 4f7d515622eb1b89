/*
 * Builds the progress widget: a bold caption band, three word-wrapped centred lines, a hidden bar
 * and a hidden Abort button stacked vertically. The window flags and WA_ShowWithoutActivating let
 * it appear above other windows without taking focus from the window in use. line() maps the
 * numbers 1 to 3 to the labels so that callers can address lines by number. Clicking Abort only
 * re-emits abortClicked; what that does is left to whoever connects to it.
 */
#include "base/ui/TfrmProgress.h"

#include "base/ui/AppArtwork.h"

#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace jov {

TfrmProgress::TfrmProgress(QWidget* parent)
    : QWidget(parent,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("frmProgress"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    // The width is fixed, so long text wraps in the lines and only the height changes when
    // adjustSize() runs.
    setFixedWidth(420);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xf7, 0xf8, 0xfa));
    setPalette(pal);

    auto* layout = new QVBoxLayout(this);
    // There is no top or side margin, so the caption band's background reaches the window's edges.
    layout->setContentsMargins(0, 0, 0, 12);
    layout->setSpacing(6);

    // This default text shows until a caller supplies a caption.
    lblCaption = new QLabel(QStringLiteral("Updating . . ."), this);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    lblCaption->setAlignment(Qt::AlignCenter);
    lblCaption->setMinimumHeight(30);
    lblCaption->setAutoFillBackground(true);
    QPalette cap = lblCaption->palette();
    cap.setColor(QPalette::Window, artwork::headerBottom(true));
    cap.setColor(QPalette::WindowText, Qt::white);
    lblCaption->setPalette(cap);
    QFont bold = lblCaption->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.1);
    lblCaption->setFont(bold);
    layout->addWidget(lblCaption);

    auto* inner = new QVBoxLayout;
    inner->setContentsMargins(16, 6, 16, 0);
    inner->setSpacing(4);
    layout->addLayout(inner);
    auto makeLine = [&](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(true);
        inner->addWidget(l);
        return l;
    };
    lblLine1 = makeLine("lblLine1");
    lblLine2 = makeLine("lblLine2");
    lblLine3 = makeLine("lblLine3");

    barProgress = new QProgressBar(this);
    barProgress->setObjectName(QStringLiteral("barProgress"));
    barProgress->setTextVisible(false);
    barProgress->setFixedHeight(14);
    // The bar and the button start hidden, and callers show them when needed.
    barProgress->hide();
    inner->addWidget(barProgress);

    btnAbort = new QPushButton(QStringLiteral("Abort"), this);
    btnAbort->setObjectName(QStringLiteral("btnAbort"));
    // NoFocus keeps a click on Abort from taking focus, in line with the window's flags.
    btnAbort->setFocusPolicy(Qt::NoFocus);
    btnAbort->hide();
    inner->addWidget(btnAbort, 0, Qt::AlignHCenter);
    connect(btnAbort, &QPushButton::clicked, this, &TfrmProgress::abortClicked);
}

QLabel* TfrmProgress::line(int number) const
{
    switch (number) {
    case 1:
        return lblLine1;
    case 2:
        return lblLine2;
    case 3:
        return lblLine3;
    default:
        // Numbers outside 1 to 3 give null, and callers must check for it.
        return nullptr;
    }
}

void TfrmProgress::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter p(this);
    p.setPen(artwork::frame());
    // Draws a one-pixel frame; the -1 adjustment keeps the right and bottom edges inside the
    // widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace jov
