#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace jov::demo {

// Where a demo location keeps its quotes.
enum class StoreKind {
    DefaultFile, // "JOV.mdb" in its data folder; Folder holds the folder
    NamedFile,   // another file name; Folder holds the full path
    Server,      // a PostgreSQL database
    None,        // a satellite without quotes of its own
};

struct DemoLocation
{
    QString code;
    QString name;
    QString region;
    int color; // 0x00BBGGRR
    QString addr1;
    QString addr2;
    QString phone;
    QString fax;
    StoreKind store;
    QString fileName;   // NamedFile only
    QString folderName; // data folder under the data root (file locations only)
    int sortOrder;
    bool selected;
    bool satellite;
};

struct DemoAccount
{
    QString warehouse;
    int customerId;
    int mainAcct;
    QString companyName;
    QString salesCode;
};

struct DemoSalesperson
{
    QString name;
    QString email;
    QString code; // the salesman code accounts carry
};

struct DemoUser
{
    QString name;
    QString phone;
    QString email;
    QString location;
};

// Who and what the demo data is made of. Everything here is fixed or drawn from a generator
// seeded by the location code, so a rebuild gives the same names.
class DemoCatalog
{
public:
    static const QList<DemoLocation>& locations();
    // A second location code whose quotes share the server database with the server location.
    static QString serverNeighbourCode();
    static const DemoUser& user();

    static QList<DemoAccount> accountsFor(const QString& code);
    static QList<DemoSalesperson> salespeopleFor(const QString& code);
    static QStringList staffFor(const QString& code);

    static const QStringList& firstNames();
    static const QStringList& lastNames();
    static const QStringList& projectPlaces();
    static const QStringList& projectKinds();
    static const QStringList& projectSuffixes();
    static const QStringList& noteTexts();
};

} // namespace jov::demo
