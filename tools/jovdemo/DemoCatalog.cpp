/*
 * Supplies the fixed demo material: four locations, the demo user, name and project word lists,
 * and per-location salespeople, staff and customer accounts. Each per-location list is drawn from
 * a DemoRandom seeded with a prefix plus the location code, so the list depends only on that code
 * and prefix. accountsFor calls salespeopleFor and takes its sales codes from that list. The fixed
 * lists are function-local statics, built on first use and returned by reference.
 */
#include "DemoCatalog.h"

#include "DemoRandom.h"

#include <QSet>

namespace jov::demo {

namespace {

// Packs a colour as 0x00BBGGRR, red in the low byte: rgb(204, 229, 255) gives 204 | 229 << 8 | 255
// << 16 = 0xFFE5CC.
constexpr int rgb(int r, int g, int b)
{
    return r | (g << 8) | (b << 16);
}

// Forty-five names; accountsFor shuffles a copy and takes the first 30, so a location's accounts
// never share a company.
const QStringList& companyNames()
{
    static const QStringList names{
        "Summit Fire Protection",    "Keystone Sprinkler Co.",    "Bayline Fire Systems",
        "Allied Suppression Inc.",   "Northway Mechanical",       "Red Oak Fire & Safety",
        "Tri-County Sprinkler",      "Guardian Fire Services",    "Lakeshore Fire Protection",
        "Pinnacle Fire Sprinkler",   "Ironbridge Contractors",    "Capital Fire Protection",
        "Meridian Fire Systems",     "Cornerstone Sprinkler",     "Valley Fire Control",
        "Patriot Fire Protection",   "Harbor Mechanical Group",   "Sentinel Suppression",
        "Blue Ridge Fire Systems",   "Frontline Sprinkler LLC",   "Crestview Fire & Security",
        "Metro Fire Protection",     "Granite State Sprinkler",   "Eagle Fire Systems",
        "Riverbend Mechanical",      "Atlas Fire Protection",     "Horizon Sprinkler Corp.",
        "Westfield Fire Services",   "Precision Fire Protection", "Shield Fire Systems",
        "Liberty Sprinkler Co.",     "Heritage Fire Protection",  "Coastal Fire & Life Safety",
        "Milestone Mechanical",      "Evergreen Sprinkler",       "Beacon Fire Protection",
        "Prairie Fire Systems",      "Titan Suppression",         "Kingsley Sprinkler",
        "Oakmont Fire Protection",   "Falcon Fire Systems",       "Sterling Mechanical",
        "Ridgeline Fire Protection", "Union Fire Sprinkler",      "Northstar Fire Protection",
    };
    return names;
}

// Draws distinct "First Last" names.
QStringList drawPeople(DemoRandom& random, int count, QSet<QString>& taken)
{
    QStringList people;
    // Keeps drawing until count new names are found, skipping any name already in taken. taken is
    // updated as it goes, so a caller can preload names to exclude, as staffFor does with the demo
    // user. Each attempt uses two draws from random: a first name, then a last name.
    while (people.size() < count) {
        const QString name =
            random.pick(DemoCatalog::firstNames()) + ' ' + random.pick(DemoCatalog::lastNames());
        if (taken.contains(name))
            continue;
        taken.insert(name);
        people << name;
    }
    return people;
}

} // namespace

// Each brace list fills DemoLocation in field order: code, name, region, color, addr1, addr2,
// phone, fax, store, fileName, folderName, sortOrder, selected, satellite. Only 0053 is selected.
// 0121 is the satellite, with StoreKind::None, no fax and no folder name. 0240 keeps its quotes on
// the server and has no folder name. Only the NamedFile entry has a file name.
const QList<DemoLocation>& DemoCatalog::locations()
{
    static const QList<DemoLocation> list{
        {"0053", "Harlow Creek", "EAST", rgb(204, 229, 255), "1180 Industrial Pkwy", "Harlow Creek, PA 17844",
         "(555) 201-4400", "(555) 201-4401", StoreKind::DefaultFile, QString(), "0053 Harlow Creek", 1, true,
         false},
        {"0118", "Dunmore Falls", "CENTRAL", rgb(214, 240, 208), "45 Foundry Road", "Dunmore Falls, OH 43912",
         "(555) 318-2200", "(555) 318-2209", StoreKind::NamedFile, "DunmoreQuotes.mdb", "0118 Dunmore Falls",
         2, false, false},
        {"0121", "Dunmore Falls North", "CENTRAL", rgb(230, 220, 245), "9 Rail Spur Lane",
         "North Dunmore, OH 43915", "(555) 318-2250", "", StoreKind::None, QString(), QString(), 3, false,
         true},
        {"0240", "Pellston Ridge", "WEST", rgb(255, 236, 200), "3300 Quarry Blvd", "Pellston Ridge, CO 80917",
         "(555) 640-7100", "(555) 640-7101", StoreKind::Server, QString(), QString(), 4, false, false},
    };
    return list;
}

QString DemoCatalog::serverNeighbourCode()
{
    // Differs from every code in locations().
    return QStringLiteral("0246");
}

const DemoUser& DemoCatalog::user()
{
    // The location matches the name of the first location, where staffFor also lists this user.
    static const DemoUser u{"Dana Whitcomb", "(555) 201-4478", "dana.whitcomb@example.com", "Harlow Creek"};
    return u;
}

QList<DemoSalesperson> DemoCatalog::salespeopleFor(const QString& code)
{
    // The "sales " prefix gives this list a different seed from the staff and accounts lists of
    // the same code, so each list comes from its own sequence.
    DemoRandom random(DemoRandom::seedOf(QStringLiteral("sales ") + code));
    QSet<QString> taken;
    QList<DemoSalesperson> list;
    QSet<QString> codes;
    for (const QString& name : drawPeople(random, 5, taken)) {
        // drawPeople joins one first name and one last name with a single space, so the split
        // always yields exactly two parts.
        const QStringList parts = name.split(' ');
        // The code is the first initial plus the first two letters of the last name, in upper
        // case: "Alan Abbott" gives "AAB".
        QString salesCode = (parts[0].left(1) + parts[1].left(2)).toUpper();
        // A clashing code gets the number of codes taken so far appended, and the check repeats.
        // For example, a repeat "AAB" with two codes already taken becomes "AAB2".
        while (codes.contains(salesCode))
            salesCode += QString::number(codes.size());
        codes.insert(salesCode);
        const QString email = parts[0].toLower() + '.' + parts[1].toLower() + QStringLiteral("@example.com");
        list.append({name, email, salesCode});
    }
    return list;
}

QStringList DemoCatalog::staffFor(const QString& code)
{
    DemoRandom random(DemoRandom::seedOf(QStringLiteral("staff ") + code));
    // Seeding taken with the demo user keeps the six drawn names from repeating that name.
    QSet<QString> taken{user().name};
    QStringList staff = drawPeople(random, 6, taken);
    // The demo user works at the first location, so "Owned By" shows familiar names there.
    if (code == locations().first().code)
        staff.prepend(user().name);
    // The first location gets seven names, with the user first; every other location gets six.
    return staff;
}

QList<DemoAccount> DemoCatalog::accountsFor(const QString& code)
{
    DemoRandom random(DemoRandom::seedOf(QStringLiteral("accounts ") + code));
    const QList<DemoSalesperson> sales = salespeopleFor(code);
    QStringList companies = companyNames();
    // Fisher-Yates shuffle of the copy: going down from the last position to 1, each position i
    // swaps with one drawn from 0..i. The order therefore depends only on the seed.
    for (int i = companies.size() - 1; i > 0; --i)
        companies.swapItemsAt(i, random.between(0, i));

    QList<DemoAccount> accounts;
    QSet<int> ids;
    // Thirty accounts take the first 30 shuffled companies, one each.
    for (int i = 0; i < 30; ++i) {
        int id = 0;
        do {
            // Drawing repeats until the id is new, so customer ids are unique within the location
            // and lie in 10000..89999.
            id = random.between(10000, 89999);
        } while (ids.contains(id));
        ids.insert(id);
        // customerId and mainAcct start equal, so the account bills to itself. The sales code is
        // one of this location's five salespeople.
        DemoAccount a{code, id, id, companies[i], random.pick(sales).code};
        // Some customers bill through a parent account.
        if (!accounts.isEmpty() && random.chance(0.25))
            a.mainAcct = random.pick(accounts).customerId;
        accounts.append(a);
    }
    return accounts;
}

// With 40 first names and 40 last names, drawPeople has 1,600 possible combinations.
const QStringList& DemoCatalog::firstNames()
{
    static const QStringList names{
        "Alan", "Beth",   "Carl",   "Diane",   "Ed",    "Fran",   "Greg",  "Holly",  "Ian",   "Joan",
        "Kyle", "Laura",  "Marcus", "Nina",    "Owen",  "Paula",  "Ray",   "Sandra", "Tom",   "Vera",
        "Wes",  "Yvonne", "Brent",  "Colleen", "Derek", "Erin",   "Frank", "Gina",   "Hank",  "Irene",
        "Jake", "Kim",    "Lou",    "Megan",   "Neil",  "Olivia", "Pete",  "Rosa",   "Scott", "Tina",
    };
    return names;
}

const QStringList& DemoCatalog::lastNames()
{
    static const QStringList names{
        "Abbott",  "Barlow",  "Castillo", "Dunham",    "Ellery",    "Fischer", "Garland",   "Hadley",
        "Iverson", "Jessup",  "Kowalski", "Lindqvist", "Mercer",    "Novak",   "Osgood",    "Pruitt",
        "Quinlan", "Ramsey",  "Sorensen", "Thibault",  "Underwood", "Vance",   "Whitfield", "Yates",
        "Zeller",  "Brennan", "Caldwell", "Doyle",     "Eastman",   "Foley",   "Grady",     "Harmon",
        "Ingram",  "Jarvis",  "Keller",   "Lowry",     "Maddox",    "Nolan",   "Ortega",    "Pickett",
    };
    return names;
}

const QStringList& DemoCatalog::projectPlaces()
{
    static const QStringList places{
        "Maple Grove",    "Riverside",    "Cedar Hill", "Oak Terrace",   "Northgate",      "Lakeview",
        "Brookfield",     "Westbrook",    "Fox Run",    "Harbor Point",  "Pine Ridge",     "Stonebridge",
        "Willow Creek",   "Elm Street",   "Route 9",    "Highland Park", "Mill Pond",      "Eastfield",
        "Granite Falls",  "Southport",    "Kingsbury",  "Fairview",      "Chestnut Ridge", "Hollis",
        "Bayview",        "Greenfield",   "Summit Ave", "Walnut Hill",   "Ashford",        "Clearwater",
        "Lincoln Square", "Madison Park",
    };
    return places;
}

const QStringList& DemoCatalog::projectKinds()
{
    static const QStringList kinds{
        "Medical Office Bldg",
        "Apartments",
        "Elementary School",
        "Distribution Center",
        "Senior Living",
        "Self Storage",
        "Parking Garage",
        "Hotel",
        "Retail Plaza",
        "Fire Station",
        "Library Renovation",
        "High School Addition",
        "Office Tower",
        "Warehouse",
        "Condominiums",
        "Community Center",
        "Fellowship Hall",
        "Data Center",
        "Cold Storage",
        "Townhomes",
        "Hospital Wing",
        "Middle School",
        "Dormitory",
        "Manufacturing Plant",
        "Brewery",
        "Grocery Store",
        "Theater",
        "Assisted Living",
        "Car Dealership",
        "Police Station",
        "Bank Branch",
        "Athletic Center",
    };
    return kinds;
}

const QStringList& DemoCatalog::projectSuffixes()
{
    // Six of the fourteen entries are empty, so a uniform pick leaves a project name without a
    // suffix 6 times in 14, about 43%.
    static const QStringList suffixes{
        "",
        "",
        "",
        "",
        "",
        "",
        " Ph 2",
        " Ph 3",
        " - Rev 1",
        " TI",
        " Bldg A",
        " Bldg B",
        " - Alternate",
        " Addendum 2",
    };
    return suffixes;
}

const QStringList& DemoCatalog::noteTexts()
{
    static const QStringList notes{
        "Customer wants alternate pricing on heads.",
        "Revised per addendum 2; added standpipe risers.",
        "Bid due Friday noon. GC asked for loose material broken out.",
        "Listing on hold until architectural backgrounds arrive.",
        "Customer supplying their own fittings.",
        "Quoted with CPVC in the units, black steel in the corridors.",
        "Price held for 30 days.",
        "Seismic bracing per local amendment included.",
        "Waiting on hydraulic calcs from engineer.",
        "Customer said our number was close; follow up next week.",
        "Competitor came in lower on fab.",
        "Second phase to be bid separately.",
        "Includes dry system in the parking level.",
        "Delivery in two drops requested.",
        "Job awarded to customer, waiting on PO.",
        "Requote with galvanized pipe for the loading dock.",
        "Owner value-engineered the fire pump out.",
        "Customer asked for grooved instead of threaded.",
        "Heads are concealed pendents, white cover plates.",
        "Partial listing only: garage level not included.",
    };
    return notes;
}

} // namespace jov::demo
