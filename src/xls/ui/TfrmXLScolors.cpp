/*
 * Lets the user pick one workbook palette colour per win status by drag and drop. Each palette
 * swatch label starts a drag on a mouse press, carrying its palette number. Each status label
 * accepts such a drop and records that number in m_colours. Labels are painted from palette
 * numbers through XlsRowColours::rgb, and the Save button's background shows whether there are
 * unsaved changes. Closing the window, or copying the colours to the main screen, first asks to
 * save any pending change. build must run before showColours, because showColours paints the
 * labels that build creates.
 */
#include "xls/ui/TfrmXLScolors.h"

#include "base/Prompt.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace jov {

namespace {

// Drag format private to this window; status labels accept only drags that carry it, so drops from
// anywhere else are refused.
const char* const kMime = "application/x-jov-xls-colour";

// Formats the low 24 bits as a CSS colour padded to six lowercase hex digits, so 0xFF becomes
// "#0000ff"; any high byte is dropped.
QString css(quint32 rgb)
{
    return QStringLiteral("#%1").arg(rgb & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

// A Windows colour integer (0x00BBGGRR) as 0xRRGGBB.
quint32 fromBgr(int c)
{
    // Swaps the low and high bytes and keeps the middle one: 0x00112233 gives 0x332211.
    return quint32((c & 0xFF) << 16 | (c & 0xFF00) | ((c >> 16) & 0xFF));
}

} // namespace

// m_colours is loaded in the initializer list, so the palette numbers exist before build and
// showColours paint from them.
TfrmXLScolors::TfrmXLScolors(const QString& settingsPath, bool fixUndetermined, QWidget* parent)
    : SecondaryWindow(parent, QStringLiteral("XLS row colors"), QStringLiteral("XLS row colors")),
      m_settingsPath(settingsPath), m_colours(XlsRowColours::load(settingsPath, fixUndetermined))
{
    setObjectName(QStringLiteral("frmXLScolors"));
    build();
    showColours();
}

void TfrmXLScolors::build()
{
    QWidget* b = body();
    auto* outer = new QHBoxLayout(b);
    outer->setContentsMargins(8, 6, 8, 8);

    auto* statuses = new QVBoxLayout;
    statuses->setSpacing(3);
    // Labels are created in entries() order and stored at the same index, so a label's position in
    // m_labels is the Status value that eventFilter passes to assign.
    for (int i = 0; i < XlsRowColours::kCount; ++i) {
        const XlsRowColours::Entry& e = XlsRowColours::entries()[size_t(i)];
        auto* l = new QLabel(QLatin1String(e.caption), b);
        l->setObjectName(QStringLiteral("lbl") + QLatin1String(e.key));
        l->setFixedSize(120, 20);
        l->setAlignment(Qt::AlignCenter);
        l->setAutoFillBackground(true);
        l->setAcceptDrops(true);
        // Status labels take drops through this window's eventFilter rather than through a
        // subclass.
        l->installEventFilter(this);
        statuses->addWidget(l);
        m_labels[size_t(i)] = l;
    }
    statuses->addStretch(1);
    outer->addLayout(statuses);

    auto* right = new QVBoxLayout;
    auto* instruction =
        new QLabel(QStringLiteral("Drag a color to a Win type to set the color for the XLS row"), b);
    auto* available = new QLabel(QStringLiteral("The 46 available colors allowed in an XLS file:"), b);
    available->setToolTip(
        QStringLiteral("XLS files have a limited palette of 46 colors (and automatic). You can "
                       "set the limited selection here and press the button to the right to "
                       "match them on the JOV screen."));
    right->addWidget(instruction);
    right->addWidget(available);

    auto* swatches = new QWidget(b);
    // The size fits exactly 8 columns of 72-pixel swatches on a 74-pixel step and 6 rows of
    // 24-pixel swatches on a 26-pixel step: 7*74+72 = 590 by 5*26+24 = 154.
    swatches->setFixedSize(7 * 74 + 72, 5 * 26 + 24);
    for (int row = 0; row < 6; ++row) {
        for (int col = 0; col < 8; ++col) {
            const int number = XlsRowColours::kSwatches[row][col];
            auto* s = new QLabel(swatches);
            s->setGeometry(col * 74, row * 26, 72, 24);
            // The palette number rides on the label as a property; eventFilter reads it back to
            // fill the drag data.
            s->setProperty("paletteNumber", number);
            s->setToolTip(QStringLiteral("Drag to Win type to set color"));
            s->setStyleSheet(QStringLiteral("background:%1; border:1px solid #808080;")
                                 .arg(css(XlsRowColours::rgb(number))));
            // The kNoColour entry still gets a swatch, with a caption instead of relying on its
            // colour alone.
            if (number == XlsRowColours::kNoColour) {
                s->setText(QStringLiteral("No Color"));
                s->setAlignment(Qt::AlignCenter);
            }
            s->installEventFilter(this);
        }
    }
    right->addWidget(swatches);

    auto* buttons = new QHBoxLayout;
    m_btnSave = new QPushButton(QStringLiteral("Save"), b);
    m_btnSave->setObjectName(QStringLiteral("btnSave"));
    m_btnExit = new QPushButton(QStringLiteral("Exit"), b);
    m_btnExit->setObjectName(QStringLiteral("btnExit"));
    m_btnCopy = new QPushButton(QStringLiteral("Copy the above colors to the main screen"), b);
    m_btnCopy->setObjectName(QStringLiteral("btnCopy"));
    // No button is auto-default, so pressing Enter does not trigger Save, Exit or Copy.
    for (QPushButton* p : {m_btnSave, m_btnExit, m_btnCopy})
        p->setAutoDefault(false);
    buttons->addWidget(m_btnSave);
    buttons->addWidget(m_btnExit);
    buttons->addStretch(1);
    buttons->addWidget(m_btnCopy);
    right->addLayout(buttons);
    outer->addLayout(right);

    // Starts in the unchanged colour; assign switches it to kChangedColour until a save succeeds.
    setSaveColour(kSaveColour);
    connect(m_btnSave, &QPushButton::clicked, this, &TfrmXLScolors::save);
    connect(m_btnExit, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(m_btnCopy, &QPushButton::clicked, this, &TfrmXLScolors::copyColours);
}

void TfrmXLScolors::setSaveColour(int colour)
{
    m_btnSave->setStyleSheet(QStringLiteral("background:%1;").arg(css(fromBgr(colour))));
    // The raw integer is kept on the button so the current state can be read back without parsing
    // the style sheet.
    m_btnSave->setProperty("colour", colour);
}

void TfrmXLScolors::showColours()
{
    for (int i = 0; i < XlsRowColours::kCount; ++i) {
        // Status(i) matches the label at index i, as built in build; the number is also stored on
        // the label.
        const int number = m_colours.number(XlsRowColours::Status(i));
        m_labels[size_t(i)]->setStyleSheet(
            QStringLiteral("background:%1;").arg(css(XlsRowColours::rgb(number))));
        m_labels[size_t(i)]->setProperty("paletteNumber", number);
    }
}

void TfrmXLScolors::assign(XlsRowColours::Status status, int number)
{
    // Every assignment marks the window changed, even when the number equals the one already set.
    m_colours.setNumber(status, number);
    showColours();
    m_changed = true;
    setSaveColour(kChangedColour);
}

void TfrmXLScolors::save()
{
    // On a failed write, m_changed and the changed-colour Save button stay as they are, so the
    // close prompt asks again.
    if (!m_colours.save(m_settingsPath)) {
        prompt().alert(QStringLiteral("The colors could not be written to ") + m_settingsPath,
                       QStringLiteral("Write settings"));
        return;
    }
    m_changed = false;
    setSaveColour(kSaveColour);
}

void TfrmXLScolors::askToSave()
{
    // Nothing is asked when no assignment has happened since the last successful save.
    if (!m_changed)
        return;
    if (prompt().alert(QStringLiteral("Save the above colors for the XLS file?"),
                       QStringLiteral("Write settings"), Buttons::YesNo, Icon::Question) == Answer::Yes)
        save();
}

void TfrmXLScolors::copyColours()
{
    // With no callback set, only the save question runs.
    if (copyToMainScreen)
        copyToMainScreen(m_colours);
    askToSave();
}

bool TfrmXLScolors::canClose(int result)
{
    // The answer does not block closing; whatever the user chooses, the base class decides.
    askToSave();
    return SecondaryWindow::canClose(result);
}

bool TfrmXLScolors::eventFilter(QObject* watched, QEvent* event)
{
    auto* label = qobject_cast<QLabel*>(watched);
    // A status label is one found in m_labels; any other QLabel filtered here is a palette swatch.
    const auto status = label ? std::find(m_labels.begin(), m_labels.end(), label) : m_labels.end();
    const bool isStatus = status != m_labels.end();
    // Pressing a swatch starts a blocking drag that carries its palette number as decimal text;
    // returning true swallows the press.
    if (label && !isStatus && event->type() == QEvent::MouseButtonPress) {
        auto* drag = new QDrag(label);
        auto* data = new QMimeData;
        data->setData(QLatin1String(kMime), QByteArray::number(label->property("paletteNumber").toInt()));
        drag->setMimeData(data);
        drag->setPixmap(label->grab());
        drag->exec(Qt::CopyAction);
        return true;
    }
    // Returns true even when the format does not match, so unaccepted drags are refused and not
    // passed on.
    if (isStatus && event->type() == QEvent::DragEnter) {
        auto* e = static_cast<QDragEnterEvent*>(event);
        if (e->mimeData()->hasFormat(QLatin1String(kMime)))
            e->acceptProposedAction();
        return true;
    }
    if (isStatus && event->type() == QEvent::Drop) {
        auto* e = static_cast<QDropEvent*>(event);
        bool ok = false;
        // A payload that does not parse as an integer is dropped without changing anything.
        const int number = e->mimeData()->data(QLatin1String(kMime)).toInt(&ok);
        if (ok) {
            // The iterator's offset from m_labels.begin() is the status index.
            assign(XlsRowColours::Status(status - m_labels.begin()), number);
            e->acceptProposedAction();
        }
        return true;
    }
    return SecondaryWindow::eventFilter(watched, event);
}

} // namespace jov
