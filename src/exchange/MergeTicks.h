#pragma once

namespace jov {

// The "Add" and "Replace" boxes of one quote in the merge list: at most one of them is
// ticked, and "Replace" only on a quote the review found changed (Done).
class MergeTicks
{
public:
    // After "Add" changed.
    static void afterAdd(bool add, bool& replace)
    {
        if (add)
            replace = false;
    }
    // After "Replace" changed.
    static void afterReplace(bool& add, bool& replace, bool done)
    {
        if (replace && !done)
            replace = false;
        else if (replace)
            add = false;
    }
};

} // namespace jov
