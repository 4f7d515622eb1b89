/*
 * A dialog that shows the program title, version, optional database version and a disk warning
 * over a painted gradient. The start-up splash closes through closeUnlessWarning, or through a
 * left click once a warning is showing. showAbout reuses the same layout as a modal About box with
 * an Exit button. Each setter calls adjustSize, so centreOn works with the final size.
 */
#include "app/ui/TfrmSplash.h"

#include "base/ui/AppArtwork.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace jov {

// Splash, frameless and stay-on-top, as used at start-up; showAbout replaces these flags.
TfrmSplash::TfrmSplash(const QString& appTitle, const QString& versionText, QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(appTitle);
    // The width is fixed; the height follows the content through adjustSize after each change.
    setFixedWidth(460);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 26, 28, 22);
    layout->setSpacing(8);

    auto* top = new QHBoxLayout;
    top->setSpacing(16);
    auto* emblem = new QLabel(this);
    emblem->setPixmap(artwork::emblem(72));
    emblem->setFixedSize(72, 72);
    top->addWidget(emblem, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    lblTitle = new QLabel(appTitle, this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont big = lblTitle->font();
    // The title is 1.9 times the default font size, so a 9-point font becomes 17.1 points.
    big.setPointSizeF(big.pointSizeF() * 1.9);
    big.setBold(true);
    lblTitle->setFont(big);
    lblTitle->setStyleSheet(QStringLiteral("color: white;"));
    texts->addWidget(lblTitle);

    lblVersion = new QLabel(QStringLiteral("Version  ") + versionText, this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setStyleSheet(QStringLiteral("color: #dfe7f2;"));
    texts->addWidget(lblVersion);

    lblDatabaseVersion = new QLabel(this);
    lblDatabaseVersion->setObjectName(QStringLiteral("lblDatabaseVersion"));
    lblDatabaseVersion->setStyleSheet(QStringLiteral("color: #dfe7f2;"));
    // Stays hidden until setDatabaseVersion gets non-empty text.
    lblDatabaseVersion->hide();
    texts->addWidget(lblDatabaseVersion);
    texts->addStretch(1);
    top->addLayout(texts, 1);
    layout->addLayout(top);

    lblDiskWarning = new QLabel(this);
    lblDiskWarning->setObjectName(QStringLiteral("lblDiskWarning"));
    lblDiskWarning->setWordWrap(true);
    lblDiskWarning->setStyleSheet(QStringLiteral(
        "color: #7a1d12; background: #fdecea; border: 1px solid #e8a99f; border-radius: 3px; padding: 6px;"));
    lblDiskWarning->hide();
    layout->addSpacing(6);
    layout->addWidget(lblDiskWarning);

    btnExit = new QPushButton(QStringLiteral("Exit"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    btnExit->hide();
    // Exit accepts the dialog. Only showAbout shows it, so mousePressEvent uses a hidden Exit
    // button to tell the start-up splash apart.
    connect(btnExit, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(btnExit, 0, Qt::AlignRight);
}

void TfrmSplash::setDatabaseVersion(const QString& version)
{
    lblDatabaseVersion->setText(QStringLiteral("Database version: ") + version);
    // An empty version hides the line. adjustSize refits the height to what is now visible.
    lblDatabaseVersion->setVisible(!version.isEmpty());
    adjustSize();
}

void TfrmSplash::setDiskWarning(const QStringList& lines)
{
    m_warning = lines;
    // The lines are joined by newlines. An empty list hides the warning box.
    lblDiskWarning->setText(lines.join(QLatin1Char('\n')));
    lblDiskWarning->setVisible(!lines.isEmpty());
    adjustSize();
}

void TfrmSplash::closeUnlessWarning()
{
    // A splash with a disk warning stays open for the user to read and close with a click.
    if (!showsDiskWarning())
        close();
}

void TfrmSplash::centreOn(const QPoint& centre)
{
    adjustSize();
    // For example, centre (960, 540) with a size of 460 by 200 moves the top-left corner to (730,
    // 440).
    move(centre.x() - width() / 2, centre.y() - height() / 2);
}

void TfrmSplash::centreOver(const QWidget* window)
{
    // A null window leaves the splash where it is.
    if (window)
        centreOn(window->frameGeometry().center());
}

void TfrmSplash::showAbout(QWidget* parent, const QString& appTitle, const QString& versionText,
                           const QString& databaseVersion)
{
    TfrmSplash about(appTitle, versionText, parent);
    // Replacing the splash flags makes the About box an ordinary modal dialog that does not stay
    // on top of other windows.
    about.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    about.setDatabaseVersion(databaseVersion);
    about.btnExit->show();
    about.adjustSize();
    about.centreOver(parent);
    // exec blocks until Exit is pressed or the dialog is closed; the stack object is then
    // destroyed.
    about.exec();
}

void TfrmSplash::mousePressEvent(QMouseEvent* event)
{
    // A left click closes only the start-up splash, and only while it shows a warning. The About
    // box, with Exit visible, ignores the click.
    if (showsDiskWarning() && event->button() == Qt::LeftButton && btnExit->isHidden())
        close();
    QDialog::mousePressEvent(event);
}

void TfrmSplash::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The gradient runs diagonally from the top-left to the bottom-right corner.
    QLinearGradient g(0, 0, width(), height());
    g.setColorAt(0, artwork::headerTop(true));
    g.setColorAt(1, artwork::headerBottom(true));
    p.fillRect(rect(), g);
    // A red rule along the bottom edge, the program's accent.
    p.fillRect(QRect(0, height() - 4, width(), 4), artwork::accent());
    // A translucent white one-pixel border, drawn inside the right and bottom edges.
    p.setPen(QColor(255, 255, 255, 60));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace jov
