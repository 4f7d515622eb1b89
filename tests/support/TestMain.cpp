#include <QApplication>

#include <gtest/gtest.h>

// One main for every test program: a QApplication (offscreen in ctest), then GoogleTest.
int main(int argc, char** argv)
{
    // Test discovery runs the programs at build time, outside ctest's environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("JOVTest"));
    return RUN_ALL_TESTS();
}
