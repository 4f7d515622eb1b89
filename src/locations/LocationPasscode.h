#pragma once

namespace jov {

class TModDB;
struct LocationRow;

// The passcode that guards a server location. A SysAdmin is never asked; a passcode accepted
// once on this computer is remembered (as a salted hash) and not asked again.
class LocationPasscode
{
public:
    // True when the load may go on. A refusal has told the user and posted what follows.
    static bool check(TModDB& db, const LocationRow& row);
};

} // namespace jov
