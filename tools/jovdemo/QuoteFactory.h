#pragma once

#include "DemoCatalog.h"
#include "DemoRandom.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace jov::demo {

// One quote as a user and the listing program would have typed it. Derived columns are not
// here: the posting rules compute them.
struct DemoQuote
{
    QString projectName;
    QString companyName;
    QString customerName;
    QString custPhone;
    std::optional<QDateTime> dateReqd;
    QString warehouse;
    QString bidNumber;
    QString looseBidNumber;
    QString jobNumber;
    QString jobId;
    QString veltraneCustomerId;
    QString mainAcct;
    std::optional<QDateTime> received;
    std::optional<QDateTime> listingReceived;
    std::optional<QDateTime> listingCompleted;
    std::optional<QDateTime> completed;
    QString requestedBy;
    QString recdPerson;
    QString salesman;
    QString listerPerson;
    QString listingCompletedPerson;
    QString completedPerson;
    std::optional<double> fabCost;
    std::optional<double> fabSell;
    std::optional<double> looseCost;
    std::optional<double> looseSell;
    std::optional<double> groovedPercent;
    std::optional<double> headsPercent;
    std::optional<double> seismicPercent;
    std::optional<double> pipePercent;
    int winStatus = 0;
    std::optional<double> winBidAmt;
    QString notes;
    QString status;
    std::optional<QDateTime> followup;
    QString followupSalesperson;
    std::optional<QDateTime> followupSent;
    QString jobStatus;
    bool daywork = false;
};

// Makes the quotes of one location: received on working days over the year before now, in
// the order received, with the later milestones in office hours after it.
class QuoteFactory
{
public:
    QuoteFactory(const QString& code, const QList<DemoAccount>& accounts, const QStringList& staff,
                 const QList<DemoSalesperson>& salespeople, const QDateTime& now);

    // Draws the request times of count quotes; next() then makes them one by one.
    void plan(int count);
    bool hasNext() const { return m_next < m_times.size(); }
    DemoQuote next();

    // Moves t forward by the given office hours (7:30 to 17:00, Monday to Friday).
    static QDateTime addOfficeHours(QDateTime t, double hours);

private:
    DemoQuote make(const QDateTime& base);
    void fillMoney(DemoQuote& q);
    void fillOutcome(DemoQuote& q, const QDateTime& base);
    QString projectName();
    QString personName();

    QString m_code;
    QList<DemoAccount> m_accounts;
    QStringList m_staff;
    QList<DemoSalesperson> m_salespeople;
    QDateTime m_now;
    DemoRandom m_random;
    std::vector<QDateTime> m_times;
    size_t m_next = 0;
};

} // namespace jov::demo
