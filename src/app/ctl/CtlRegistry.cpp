#include "app/ctl/CtlRegistry.h"

#include <algorithm>
#include <cstring>

namespace jov {

namespace {
// A function-local list, so registrations from any file's static objects find it built.
std::vector<CtlCommand>& commands()
{
    static std::vector<CtlCommand> list;
    return list;
}
} // namespace

void CtlRegistry::add(const CtlCommand& command)
{
    commands().push_back(command);
}

std::vector<CtlCommand> CtlRegistry::all()
{
    std::vector<CtlCommand> sorted = commands();
    std::sort(sorted.begin(), sorted.end(),
              [](const CtlCommand& a, const CtlCommand& b) { return std::strcmp(a.name, b.name) < 0; });
    return sorted;
}

const CtlCommand* CtlRegistry::find(const QString& name)
{
    for (const CtlCommand& c : commands()) {
        if (name == QLatin1String(c.name))
            return &c;
    }
    return nullptr;
}

} // namespace jov
