#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace jov {

// The progress window itself: a caption line, three status lines, a bar and "Abort". It
// floats above the program and never takes the keyboard focus from the window the user
// works in.
class TfrmProgress : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmProgress(QWidget* parent = nullptr);

    QLabel* lblCaption;
    QLabel* lblLine1;
    QLabel* lblLine2;
    QLabel* lblLine3;
    QProgressBar* barProgress;
    QPushButton* btnAbort;

    QLabel* line(int number) const;

signals:
    void abortClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace jov
