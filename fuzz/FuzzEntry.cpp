// The libFuzzer entry of one target, chosen by name when the program is built.
#include "FuzzTargets.h"

#include <QByteArray>

#include <cstdlib>
#include <cstring>

namespace {

jov::fuzz::Target chosen()
{
    for (const auto& t : jov::fuzz::targets())
        if (std::strcmp(t.name, JOV_FUZZ_TARGET) == 0)
            return t.run;
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const jov::fuzz::Target run = chosen();
    run(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
