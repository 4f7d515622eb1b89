// A pause of foreground work keeps the windows painting and lasts as long as asked.
#include "base/ui/ResponsiveSleep.h"

#include <QElapsedTimer>
#include <QPaintEvent>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

using namespace jov;

namespace {

class CountingWidget : public QWidget
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

} // namespace

TEST(ResponsiveSleep, WindowsShownBeforeThePausePaintDuringIt)
{
    CountingWidget w;
    w.resize(200, 100);
    w.show();
    bool later = false;
    QTimer::singleShot(30, [&] {
        later = true;
        w.update();
    });
    QElapsedTimer clock;
    clock.start();
    responsiveSleep(150);
    EXPECT_GE(clock.elapsed(), 150);
    EXPECT_TRUE(later);
    EXPECT_GE(w.paints, 2); // shown, then updated in the middle of the pause
}
