// The long run of the workbook reader's fuzzing (the tests run a short one), and the time to
// open and save the master workbook.
//   bench_xls_fuzz [--seconds N] [--seed N] [WORKBOOK]
// Exits 1 when a mutated workbook opened, saved and could not be read back.

#include "xls/CompoundFile.h"
#include "xls/Workbook.h"
#include "xls/WorkbookMutator.h"
#include "xls/XlsError.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

using namespace jov;
using namespace jov::xls;

// Takes optional "--seconds N" and "--seed N" and a workbook path, times open-and-save on the
// workbook, then fuzzes it for the given time.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    int seconds = 60;
    quint32 seed = 1;
    QString path = QStringLiteral(JOV_BENCH_SOURCE_DIR "/tests/xls/data/master.xls");
    // Any other argument replaces the workbook path, and so does a trailing "--seconds" or
    // "--seed" with no value after it; a non-numeric seconds value becomes 0, which skips the fuzz
    // loop.
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--seconds") && i + 1 < args.size())
            seconds = args[++i].toInt();
        else if (args[i] == QLatin1String("--seed") && i + 1 < args.size())
            seed = args[++i].toUInt();
        else
            path = args[i];
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return 1;
    }
    const QByteArray file = f.readAll();

    QElapsedTimer timer;
    timer.start();
    int rounds = 0;
    // Runs for at least two seconds and at least ten rounds, so the average below never divides by
    // zero, even for a slow workbook.
    while (timer.elapsed() < 2000 || rounds < 10) {
        // No try here: an XlsError on the unmutated workbook is not caught by main.
        Workbook::fromBytes(file)->toBytes();
        ++rounds;
    }
    std::printf("open and save %s: %.2f ms\n", qPrintable(path), double(timer.elapsed()) / rounds);

    // The container is parsed once, and each stream-level try copies it.
    const CompoundFile container = CompoundFile::read(file);
    const QByteArray stream = container.find(QStringLiteral("Workbook"))->data;
    QRandomGenerator random(seed);
    qint64 tries = 0, opened = 0;
    timer.restart();
    while (timer.elapsed() < qint64(seconds) * 1000) {
        QByteArray bytes;
        // One try in ten (tries 0, 10, 20, ...) damages the whole file, container included. The
        // other nine damage only the Workbook stream and write a well-formed container around it,
        // so those inputs reach the record reader.
        if (tries % 10 == 0) {
            bytes = test::mutateBytes(file, random);
        } else {
            CompoundFile copy = container;
            copy.stream(QStringLiteral("Workbook")).data = test::mutateBytes(stream, random);
            bytes = copy.write();
        }
        ++tries;
        QByteArray saved;
        // A workbook the reader rejects with XlsError counts as a try but not as opened; only the
        // ones it opens and saves are read back.
        try {
            saved = Workbook::fromBytes(bytes)->toBytes();
            ++opened;
        } catch (const XlsError&) {
            continue;
        }
        // Reading back the reader's own output must not throw; an XlsError here ends the run with
        // exit status 1.
        try {
            Workbook::fromBytes(saved);
        } catch (const XlsError& e) {
            std::fprintf(stderr, "try %lld: a saved workbook cannot be read back: %s\n", tries,
                         qPrintable(e.text()));
            return 1;
        }
    }
    std::printf("fuzz: %lld damaged workbooks in %d s, %lld opened, none crashed\n", tries, seconds, opened);
    return 0;
}
