#include "XlsTestSupport.h"

#include "xls/CompoundFile.h"
#include "xls/Workbook.h"
#include "xls/XlsError.h"

#include <QFile>
#include <QRandomGenerator>

using namespace jov;
using namespace jov::xls;

namespace {

// Flips, overwrites, cuts or repeats a few bytes.
QByteArray mutate(QByteArray bytes, QRandomGenerator& random)
{
    const int changes = 1 + int(random.bounded(8));
    for (int k = 0; k < changes && !bytes.isEmpty(); ++k) {
        const qsizetype at = qsizetype(random.bounded(quint32(bytes.size())));
        switch (random.bounded(5)) {
        case 0:
            bytes[at] = char(bytes[at] ^ (1 << random.bounded(8)));
            break;
        case 1:
            bytes[at] = char(random.bounded(256));
            break;
        case 2:
            bytes[at] = char(0xFF);
            break;
        case 3:
            bytes.truncate(at);
            break;
        default:
            bytes.insert(at, bytes.mid(at, qsizetype(random.bounded(16))));
            break;
        }
    }
    return bytes;
}

} // namespace

// Damaged workbooks must end in XlsError (or, by chance, open) and never crash; sanitizer
// builds also catch reads out of bounds. A longer run is in bench/bench_xls_fuzz.
TEST(XlsFuzz, MutatedWorkbooksNeverCrashTheReader)
{
    QFile master(test::masterWorkbook());
    ASSERT_TRUE(master.open(QIODevice::ReadOnly));
    const QByteArray file = master.readAll();
    const CompoundFile container = CompoundFile::read(file);
    const QByteArray stream = container.find(QStringLiteral("Workbook"))->data;

    QRandomGenerator random(20261213);
    int opened = 0, refused = 0;
    for (int i = 0; i < 1500; ++i) {
        // Mostly the workbook records (our reader); now and then the container (libgsf's).
        QByteArray bytes;
        if (i % 10 == 0) {
            bytes = mutate(file, random);
        } else {
            CompoundFile copy = container;
            copy.stream(QStringLiteral("Workbook")).data = mutate(stream, random);
            bytes = copy.write();
        }
        try {
            const auto book = Workbook::fromBytes(bytes);
            for (int s = 0; s < book->sheetCount(); ++s) {
                const Sheet& sheet = book->sheet(s);
                for (const auto& [key, cell] : sheet.cells())
                    sheet.formulaText(int(key >> 8), int(key & 0xFF));
            }
            book->toBytes();
            ++opened;
        } catch (const XlsError&) {
            ++refused;
        }
    }
    EXPECT_GT(refused, 0);
    EXPECT_GT(opened, 0);
}
