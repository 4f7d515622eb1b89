// What the locations window's answer does: the code it returns becomes current (none
// included), and the location is loaded unless nothing usable was chosen.
#include "load_fixture.h"
#include "locations/LocationSelection.h"
#include "support/ScriptedPrompt.h"

using namespace jov;
using namespace jov::test;

namespace {

// Each case builds a fresh Program with three locations, so nothing an earlier case changed
// carries over; only the chosen code differs.
TEST(LocationSelection, TheReturnedCodeIsCurrentAndDecidesTheLoad)
{
    ScriptedPrompt prompts;
    MessageLog log;
    QTemporaryDir data;
    const QString folder = QDir(data.path()).absolutePath() + "/";
    struct Case
    {
        const char* what;
        QString chosen;
        bool loads;
    };
    const Case cases[] = {
        {"every row unticked", "", false},
        {"a usable location", "0202", true},
        {"a location whose folder is gone", "0303", false},
        {"a code the list does not hold", "7777", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Program p;
        ASSERT_TRUE(p.open());
        p.addLocation(Program::place("0101", "North", "R1", folder));
        p.addLocation(Program::place("0202", "South", "R2", folder));
        p.addLocation(Program::place("0303", "West", "R3", folder + "gone/"));
        // A different code is made current first, so the check below proves afterSelection
        // replaced it, even with an empty choice.
        p.db->setCurrentCode("0101");
        // The all-branches statement goes in first, so the final comparison shows afterSelection
        // swapped it for branchesStatement whenever a code was chosen.
        p.db->adsBranches.setStatement(TModDB::allBranchesStatement());
        // Clears messages posted while the program opened and the locations were added, so only
        // afterSelection's posts are counted.
        log.take();
        LocationSelection::afterSelection(*p.db, p.host, c.chosen);
        EXPECT_EQ(p.db->currentCode(), c.chosen);
        const QList<int> posted = log.take();
        EXPECT_EQ(posted.contains(msg::LoadLocation), c.loads);
        // Exactly one of the two is expected: LoadLocation when the location loads,
        // LocationButtons otherwise.
        EXPECT_EQ(posted.contains(msg::LocationButtons), !c.loads);
        if (!c.loads) {
            EXPECT_EQ(p.host.gridText, "No database loaded.");
        }
        if (!c.chosen.isEmpty()) {
            EXPECT_EQ(p.db->adsBranches.statement(),
                      LocationSelection::branchesStatement(p.db->aconBranches.dialect()));
        }
    }
}

} // namespace
