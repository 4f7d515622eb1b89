#include "base/CallStack.h"

#include <QFileInfo>

#if defined(__linux__)
#define BACKWARD_HAS_DW 1
#include <backward.hpp>
#endif

namespace jov {

namespace {
constexpr int kMaxFrames = 64;
}

CallStack CallStack::capture(int skipFrames)
{
    CallStack stack;
#if defined(__linux__)
    backward::StackTrace trace;
    trace.load_here(kMaxFrames + skipFrames + 2);
    // This function and the library's own frame.
    trace.skip_n_firsts(static_cast<size_t>(skipFrames));
    for (size_t i = 0; i < trace.size(); ++i)
        stack.m_frames.push_back(trace[i].addr);
#else
    Q_UNUSED(skipFrames);
#endif
    return stack;
}

QStringList CallStack::lines() const
{
    QStringList out;
#if defined(__linux__)
    if (m_frames.empty())
        return out;
    // Kept for the run: loading the debug information is the slow part. One thread uses it.
    static backward::TraceResolver resolver;
    resolver.load_addresses(m_frames.data(), static_cast<int>(m_frames.size()));
    bool inside = true; // still in the frames that took the stack
    int number = 0;
    for (size_t i = 0; i < m_frames.size(); ++i) {
        const backward::ResolvedTrace t =
            resolver.resolve(backward::ResolvedTrace(backward::Trace(m_frames[i], i)));
        // The symbol table's name is the qualified one; the debug information's is short.
        QString function =
            QString::fromStdString(t.object_function.empty() ? t.source.function : t.object_function);
        if (inside && (function.startsWith(QLatin1String("backward::")) ||
                       function.startsWith(QLatin1String("jov::CallStack::capture")) ||
                       function.startsWith(QLatin1String("jov::Error::Error("))))
            continue;
        inside = false;
        if (function.isEmpty())
            function = QStringLiteral("UNKNOWN");
        QString line = QStringLiteral("#%1 %2").arg(number++).arg(function);
        if (!t.source.filename.empty())
            line += QStringLiteral(" at %1:%2")
                        .arg(QFileInfo(QString::fromStdString(t.source.filename)).fileName())
                        .arg(t.source.line);
        else
            line +=
                QStringLiteral(" [%1]").arg(QFileInfo(QString::fromStdString(t.object_filename)).fileName());
        out << line;
    }
#endif
    return out;
}

} // namespace jov
