#pragma once

#include "app/ctl/CtlCommand.h"

#include <vector>

namespace jov {

// The commands of the console tool, filled by the CtlRegistration objects of the command files.
class CtlRegistry
{
public:
    static void add(const CtlCommand& command);
    // Sorted by name.
    static std::vector<CtlCommand> all();
    // nullptr when there is no such command.
    static const CtlCommand* find(const QString& name);
};

struct CtlRegistration
{
    explicit CtlRegistration(const CtlCommand& command) { CtlRegistry::add(command); }
};

} // namespace jov
