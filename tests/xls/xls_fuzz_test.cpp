#include "WorkbookMutator.h"
#include "XlsTestSupport.h"

#include "xls/CompoundFile.h"
#include "xls/Workbook.h"
#include "xls/XlsError.h"

#include <QFile>
#include <QRandomGenerator>

using namespace jov;
using namespace jov::xls;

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
            bytes = test::mutateBytes(file, random);
        } else {
            CompoundFile copy = container;
            copy.stream(QStringLiteral("Workbook")).data = test::mutateBytes(stream, random);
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
