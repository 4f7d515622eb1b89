#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace jov::fuzz {

// One parser of outside input fed arbitrary bytes. Each returns normally for any input; a
// crash, a hang or a sanitizer report is the finding. The libFuzzer programs in fuzz/ and the
// bounded test in tests/fuzz/ call the same functions.
using Target = void (*)(const QByteArray& input);

struct TargetInfo
{
    const char* name; // also the folder of its seed corpus: fuzz/corpus/<name>/
    Target run;
};

void numberText(const QByteArray& input);
void dateText(const QByteArray& input);
void iniFiles(const QByteArray& input);
void xlsWorkbook(const QByteArray& input);
void xlsxSheet(const QByteArray& input);
void gridFilter(const QByteArray& input);
void versionsFile(const QByteArray& input);
void ctlOptions(const QByteArray& input);

const std::vector<TargetInfo>& targets();

} // namespace jov::fuzz
