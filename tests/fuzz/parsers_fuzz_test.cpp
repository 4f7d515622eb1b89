#include "FuzzTargets.h"
#include "WorkbookMutator.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace jov;

namespace {

struct Budget
{
    const char* target;
    int mutations; // spread over the seeds; the slow readers get fewer
};

QList<QByteArray> seedsOf(const char* target)
{
    QDir dir(QStringLiteral(JOV_TEST_SOURCE_DIR "/fuzz/corpus/") + QLatin1String(target));
    QList<QByteArray> seeds;
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            seeds << f.readAll();
    }
    return seeds;
}

class ParsersFuzz : public testing::TestWithParam<Budget>
{
};

} // namespace

// Every seed (found crashes stay among them) and a fixed set of mutations of them go through
// the parser: it must return, and the sanitizer build reports any bad read or undefined
// behaviour. fuzz/run.sh runs the same targets under libFuzzer for as long as asked.
TEST_P(ParsersFuzz, SeedsAndTheirMutationsNeverCrashTheParser)
{
    const Budget budget = GetParam();
    const fuzz::TargetInfo* target = nullptr;
    for (const auto& t : fuzz::targets())
        if (QLatin1String(t.name) == QLatin1String(budget.target))
            target = &t;
    ASSERT_NE(target, nullptr);
    const QList<QByteArray> seeds = seedsOf(budget.target);
    ASSERT_FALSE(seeds.isEmpty()) << "no seeds in fuzz/corpus/" << budget.target;

    for (const QByteArray& seed : seeds)
        target->run(seed);
    QRandomGenerator random(20261213);
    for (int i = 0; i < budget.mutations; ++i)
        target->run(test::mutateBytes(seeds[i % seeds.size()], random));
}

INSTANTIATE_TEST_SUITE_P(Targets, ParsersFuzz,
                         testing::Values(Budget{"number_text", 3000}, Budget{"date_text", 3000},
                                         Budget{"ini_files", 800}, Budget{"xls_workbook", 300},
                                         Budget{"xlsx_sheet", 600}, Budget{"grid_filter", 2000},
                                         Budget{"versions_file", 1500}, Budget{"ctl_options", 2000}),
                         [](const testing::TestParamInfo<Budget>& info) {
                             return std::string(info.param.target);
                         });

// A sanitizer finding stops the run, so that the test fails on it instead of printing it.
extern "C" const char* __ubsan_default_options()
{
    return "halt_on_error=1:print_stacktrace=1";
}
