/*
 * A pale-yellow group box in the window that holds a read-only memo and a hidden "Done" button.
 * showAt is the hover mode: it places the box below the pointer, clamps it inside the window, and
 * clears m_clickedInto so hideUnlessClickedInto can dismiss it. openForEditing centres the box
 * horizontally a third of the way down, shows "Done" and sets the flag. The memo's read-only state
 * is left to the caller. The filter on the memo's viewport sets the flag on any mouse press, which
 * keeps a hover box up.
 */
#include "grid/ui/NotesBox.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace jov {

NotesBox::NotesBox(QWidget* window)
    : QGroupBox(window), MemoNotes(new QPlainTextEdit(this)),
      m_done(new QPushButton(QStringLiteral("Done"), this))
{
    setObjectName(QStringLiteral("grbNotes"));
    MemoNotes->setObjectName(QStringLiteral("MemoNotes"));
    MemoNotes->setReadOnly(true);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral(
        "QGroupBox#grbNotes { background: #fffbea; border: 1px solid #7d8a99; border-radius: 3px; "
        "margin-top: 8px; padding-top: 6px; }"
        "QGroupBox#grbNotes::title { subcontrol-origin: margin; left: 8px; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(MemoNotes);
    m_done->setToolTip(QStringLiteral("Leave this screen"));
    m_done->hide();
    layout->addWidget(m_done, 0, Qt::AlignRight);
    resize(320, 150);
    // Mouse presses arrive at the memo's viewport, not the edit itself, so the filter is installed
    // there.
    MemoNotes->viewport()->installEventFilter(this);
    hide();
}

QString NotesBox::captionFor(const QString& projectName)
{
    QString name = projectName;
    name.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return QStringLiteral("Notes for: ") + name;
}

void NotesBox::showAt(const QString& projectName, const QString& notes, const QPoint& globalPointer)
{
    setTitle(captionFor(projectName));
    MemoNotes->setPlainText(notes);
    // A fresh hover box can be dismissed again by the next pointer move.
    m_clickedInto = false;
    m_done->hide();
    QWidget* window = parentWidget();
    // Clamp example: window 800x600, box 320x150, pointer at window (700,550) gives (700,558);
    // maxTop = 600-8-150 = 442 and maxLeft = 480, so the box goes to (480,442). A window smaller
    // than the box puts it at 0.
    QPoint p = globalPointer + QPoint(0, kBelowPointer);
    if (window) {
        p = window->mapFromGlobal(p);
        const int maxTop = window->height() - kInsideMargin - height();
        const int maxLeft = window->width() - width();
        p.setY(std::max(0, std::min(p.y(), maxTop)));
        p.setX(std::max(0, std::min(p.x(), maxLeft)));
    }
    move(p);
    show();
    raise();
}

void NotesBox::openForEditing(const QString& projectName, const QString& notes)
{
    setTitle(captionFor(projectName));
    MemoNotes->setPlainText(notes);
    m_clickedInto = true;
    m_done->show();
    if (QWidget* window = parentWidget())
        move((window->width() - width()) / 2, (window->height() - height()) / 3);
    show();
    raise();
    MemoNotes->setFocus(Qt::OtherFocusReason);
}

void NotesBox::hideUnlessClickedInto()
{
    if (isVisible() && !m_clickedInto)
        hide();
}

bool NotesBox::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress)
        m_clickedInto = true;
    // The press is only noted, not consumed, so the memo still receives it.
    return QGroupBox::eventFilter(watched, event);
}

} // namespace jov
