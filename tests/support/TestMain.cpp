#ifdef JOV_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

#include <gtest/gtest.h>

#include <ctime>

// Qt keeps some objects alive until exit, and a few tests leave a started program running on
// purpose: leak reports would only be noise. The sanitizers read this before main.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}

// One main for every test program: a fixed time zone and locale, the application object
// (a QApplication, offscreen, for window tests; a core one for logic tests), then GoogleTest. Test discovery
// also runs the programs at build time, outside ctest's environment, so the program sets these itself.
int main(int argc, char** argv)
{
    qputenv("TZ", "America/New_York");
    tzset();
    qputenv("LC_ALL", "C.UTF-8");
    qputenv("LANG", "C.UTF-8");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    TestApplication app(argc, argv);
    TestApplication::setApplicationName(QStringLiteral("JOVTest"));
    return RUN_ALL_TESTS();
}
