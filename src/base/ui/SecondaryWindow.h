#pragma once

#include <QDialog>

class QTimer;

namespace jov {

class TitleStrip;

// Base of the program's secondary windows: caption-less, with a header strip that drags
// the window and a close image, shown modally while the main window's background timers
// rest, and closed by a one-second check once a result has been set (which is how a
// maintenance suspension closes whatever window is open).
class SecondaryWindow : public QDialog
{
    Q_OBJECT
public:
    enum Option { NoOption = 0x0, StayOnTop = 0x1, Resizable = 0x2 };
    Q_DECLARE_FLAGS(Options, Option)

    static constexpr int kCloseCheckInterval = 1000;

    // caption: the window's title for the task bar; header: the text of the header strip.
    SecondaryWindow(QWidget* parent, const QString& caption, const QString& header,
                    Options options = NoOption);

    // exec() with the main window's timers off; they go on again afterwards unless a
    // suspension is in force.
    int showModal();

    // The window closes with this result at the next check (within a second).
    void setPendingResult(int result);
    bool hasPendingResult() const { return m_hasPending; }

    // Closes the window without its checks; on closing it asks the main window to close
    // the open quote database.
    void forceClose(int result = QDialog::Rejected);
    bool forcedShutdown() const { return m_forced; }

    // The result the close image ends the window with.
    void setCloseImageResult(int result) { m_closeImageResult = result; }

    void setHeader(const QString& header);
    TitleStrip* headerStrip() const { return m_strip; }
    // Subclasses lay out their controls in here.
    QWidget* body() const { return m_body; }
    QTimer* closeCheckTimer() const { return m_closeCheck; }

    void done(int result) override;

protected:
    // Asked before every ordinary close ("Exit", close image, Escape, a set result);
    // returning false keeps the window open. Not asked on a forced close.
    virtual bool canClose(int result);

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void checkPendingResult();

    TitleStrip* m_strip;
    QWidget* m_body;
    QTimer* m_closeCheck;
    int m_pendingResult = QDialog::Rejected;
    bool m_hasPending = false;
    bool m_forced = false;
    int m_closeImageResult = QDialog::Rejected;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(SecondaryWindow::Options)

} // namespace jov
