#include <QApplication>

#include <gtest/gtest.h>

// One main for every test program: a QApplication (offscreen in ctest), then GoogleTest.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("JOVTest"));
    return RUN_ALL_TESTS();
}
