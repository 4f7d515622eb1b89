#pragma once

namespace jov {

// Lets ms milliseconds pass on the GUI thread while the windows keep painting (a progress
// window shown just before included); keyboard and mouse input waits until the time is up.
// For pauses of foreground work whose database is closed and whose timers are off.
void responsiveSleep(int ms);

} // namespace jov
