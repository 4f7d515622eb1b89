#pragma once

#include <QStringList>

#include <vector>

namespace jov {

// The return addresses of the calls that led to a point in the program. Taking one is cheap;
// the names, files and lines are looked up only when the lines are asked for (a log).
class CallStack
{
public:
    // skipFrames: frames of the caller's own helpers to leave out.
    static CallStack capture(int skipFrames = 0);

    // One line a frame, innermost first: "#3 jov::Dataset::open() at Dataset.cpp:120".
    QStringList lines() const;
    bool isEmpty() const { return m_frames.empty(); }

private:
    std::vector<void*> m_frames;
};

} // namespace jov
