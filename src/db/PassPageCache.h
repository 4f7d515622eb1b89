#pragma once

namespace jov {

class Connection;

// While it lives, a file connection keeps up to kMegabytes of the file's pages in memory
// (the engine's default is 2 MB). A pass that rewrites every row in another order than the
// file's (the quotes by name) otherwise writes changed pages out to the file and reads them
// back before its commit, several times over. Memory is only taken as pages are read. The
// server connection has its own buffers: nothing changes there.
class PassPageCache
{
public:
    static constexpr int kMegabytes = 128;

    explicit PassPageCache(Connection& c);
    ~PassPageCache();
    PassPageCache(const PassPageCache&) = delete;
    PassPageCache& operator=(const PassPageCache&) = delete;

private:
    Connection& m_c;
    long long m_previous = 0; // the setting to restore; 0: none
};

} // namespace jov
