/*
 * Builds the fixed table of error rules once and answers lookups on it. match walks the rules in
 * number order and returns the first one whose patterns occur in the error text, so a narrower
 * rule must stay ahead of a broader one that shares its words. message then returns either the
 * rule's fixed text or, for rules 10, 12, 15, 16 and 20, a text built from the error text and
 * ErrorFacts with the help of databaseDetail and integerRun. Each rule's number equals its
 * position plus one, and byNumber relies on that.
 */
#include "base/ErrorRules.h"

namespace jov {

namespace {

using A = ErrorAction;

// Shared by rules 1, 30 and 31. rule() takes C strings, so these rules get this text assigned
// after they are pushed.
const QString kRestartMessage = QStringLiteral(
    "It might be a good idea to restart the application or even Windows itself to clean up memory problems.");
const QString kDiskPattern = QStringLiteral("Disk or network error");
const QString kDatabasePattern = QStringLiteral("EDatabaseError");
const QString kIntegerPhrase = QStringLiteral(" is not a valid integer value for field");
const QString kTimeZonePattern = QStringLiteral("Unknown time-zone:");

// By default a rule shows a note and writes the log, so only the quiet rules pass an action other
// than Show or writesLog false.
ErrorRule rule(int number, std::vector<ErrorPattern> patterns, const char* title, const char* message,
               ErrorAction action = A::Show, bool writesLog = true)
{
    ErrorRule r;
    r.number = number;
    r.patterns = std::move(patterns);
    r.title = QString::fromUtf8(title);
    r.message = QString::fromUtf8(message);
    r.action = action;
    r.writesLog = writesLog;
    return r;
}

// Each text becomes a pattern with an empty alsoText, so that text alone is enough for a match.
std::vector<ErrorPattern> any(std::initializer_list<const char*> texts)
{
    std::vector<ErrorPattern> out;
    for (const char* t : texts)
        out.push_back({QString::fromUtf8(t), QString()});
    return out;
}

// The number given to each rule must equal its place in the vector plus one, because byNumber
// indexes with number - 1. Inserting a rule therefore means renumbering every later rule, and the
// vector order is also the match priority.
std::vector<ErrorRule> makeRules()
{
    std::vector<ErrorRule> r;
    r.push_back(rule(1,
                     any({"Access violation at address 00000000",
                          "Only part of a ReadProcessMemory or WriteProcessMemory request was completed"}),
                     "Memory Corruption encountered", ""));
    r.back().message = kRestartMessage;
    r.push_back(rule(2, any({"Data provider or other service returned an EFAIL status"}),
                     "Data connection interruption encountered",
                     "You may need to wait or press the Refresh button (R) in the upper right corner to try "
                     "again to display the data."));
    r.push_back(
        rule(3, any({"Record is deleted"}), "Database Error",
             "A problem was encountered trying to read data.\r\nYou may need to Compact this job (Main "
             "screen, File menu) and try again."));
    r.push_back(rule(4, any({"Invalid input value"}), "Invalid input value", "Use Escape to abandon changes.",
                     A::Show, false));
    r.push_back(rule(5, any({"ReportPrinter already printing"}), "ReportPrinter already printing",
                     "Please try again when the current report is complete."));
    {
        std::vector<ErrorPattern> p =
            any({"Cannot focus a disabled or invisible window", "The window does not have scroll bars",
                 "System Error.  Code: 5.", "EAccessViolation"});
        p.push_back({QStringLiteral("EVariantInvalidArgError"), QStringLiteral("cxControls.pas, line 926")});
        for (const ErrorPattern& more :
             any({"Invalid pointer operation", "Cannot assign a nil to a TFont", "List index out of bounds",
                  "A call to an OS function failed", "EAbstractError", "TcxCustomDataRelationList.IsEmpty",
                  "Not enough storage is available to process this command", "has no parent window"}))
            p.push_back(more);
        r.push_back(rule(6, std::move(p), "", "", A::Ignore, false));
    }
    r.push_back(rule(7, any({"Row cannot be located for updating"}), "Database Error",
                     "A problem was encountered trying to save data.  The entry may have been altered or "
                     "deleted by another user..",
                     A::ReopenQuote));
    r.push_back(rule(8, any({"edit value is invalid", "System Error.  Code: 87"}), "", "", A::Ignore, false));
    r.push_back(rule(9, any({"The database has been placed in a state by user"}), "Network Error",
                     "A problem was encountered working with a locked file on the Network.  Please try again "
                     "later."));
    r.push_back(rule(10,
                     any({"Disk or network error", "The system cannot find the file specified",
                          "information file is missing"}),
                     "Disk or Network Error", "", A::Retry));
    r.push_back(rule(11, any({"General network error"}), "Network Error",
                     "A problem was encountered working with a file on the Network.  Please try again."));
    // Rule 11 is tested against cleanText(), so "General 'network' error" still matches: the
    // quotes are dropped, which leaves "General network error".
    r.back().matchCleanText = true;
    r.push_back(rule(12, any({"EDatabaseError"}), "Database Error", ""));
    r.push_back(
        rule(13, any({"EOleException"}), "Possible Network interuption",
             "A problem was encountered working with a file,\r\npossibly on the Network.\r\n\r\nYou may "
             "need to exit and restart the program for reliability"));
    r.push_back(rule(14, any({"I/O error 32"}), "Sharing Violation",
                     "A problem was encountered working with a file, possibly on the Network.."));
    r.push_back(rule(15, any({"ExternalException"}), "External Library Error", ""));
    r.push_back(rule(16, any({"Privileged instruction"}), "Privileged instruction Error", ""));
    // Must stay before rule 18, because "I/O error " also occurs in "I/O error 21". If the two
    // were swapped, this drive-not-available message would never be shown.
    r.push_back(rule(17, any({"I/O error 21"}), "Drive error", "The selected drive is not available."));
    r.push_back(rule(18, any({"I/O error "}), "Drive error",
                     "The selected drive may no longer be valid (possible network error)."));
    // Must precede rule 20. Both contain " is not a valid integer value for field", and only this
    // rule also requires the "+'" right before it.
    r.push_back(rule(19, any({"+' is not a valid integer value for field"}), "Invalid Input",
                     "You can only include a + symbol at the beginning of a numeric input.", A::Show, false));
    r.push_back(
        rule(20, any({" is not a valid integer value for field"}), "Invalid Input", "", A::Show, false));
    r.push_back(
        rule(21, any({"Could not update; currently locked"}), "File is currently locked",
             "If you have multiple instances of this program open, please close one to proceed or try "
             "restarting this one."));
    r.push_back(rule(22, any({"Invalid Printer"}), "INVALID PRINTER",
                     "Please select a different Windows Default Printer"));
    r.push_back(
        rule(23, any({"Class not registered"}), "REGISTRY PROBLEM",
             "The installation was not able to register an installed ActiveX component: Mail_v7_9.dll "
             "in your System folder and can't send the email."));
    r.push_back(rule(24, any({"RecordIndex out of range"}), "", "", A::PostRecordIndex, false));
    r.push_back(rule(25, any({"Invalid value for field"}), "", "", A::PostInvalidValue, false));
    r.push_back(
        rule(26, any({"Invalid Date"}), "Not a valid date",
             "Please enter a Valid date or use the selection options on the Down arrow of the calendar",
             A::InputNote, false));
    r.push_back(rule(27, any({"not a valid floating point value"}), "Not a valid entry",
                     "Please enter a Valid number", A::InputNote, false));
    r.push_back(rule(28, any({"InvalidInput"}), "", "", A::PostInvalidInput, false));
    r.push_back(rule(29, any({"Printer index out of range"}), "", "", A::Ignore, false));
    r.push_back(rule(30, any({"EOSError"}), "Operating System Error encountered", ""));
    r.back().message = kRestartMessage;
    r.push_back(rule(31, any({"EVariantBadVarTypeError"}), "Memory Handling Error encountered", ""));
    r.back().message = kRestartMessage;
    r.push_back(rule(32, any({"EOutOfResources"}),
                     "Please restart your computer and limit opening other applications",
                     "Low Resources or not enough available Windows handles"));
    r.push_back(
        rule(33, any({"Unknown time-zone:"}), "Registry read problem",
             "There was a problem extracting Time Zone info from your computer\r\n\r\nPlease send the "
             "email just created with the information",
             A::TimeZoneMail, false));
    // An empty pattern list matches any text, so rule 34 takes every error that no earlier rule
    // took; it must stay last.
    r.push_back(
        rule(34, {}, "Future errors during this session will not be notified",
             "It is advisable to restart this program!\r\n\r\nPlease send the email just created with the "
             "error information\r\nand also add to it what you were doing at the time.",
             A::Unknown));
    return r;
}

// An empty pattern list matches at once. Otherwise any one pattern is enough, tested by
// case-sensitive containment in the raw text or the cleaned text as the rule chooses, with
// alsoText checked only when it is set.
bool matches(const ErrorRule& r, const QString& text, const QString& clean)
{
    if (r.patterns.empty())
        return true;
    const QString& subject = r.matchCleanText ? clean : text;
    for (const ErrorPattern& p : r.patterns) {
        if (subject.contains(p.text, Qt::CaseSensitive) &&
            (p.alsoText.isEmpty() || subject.contains(p.alsoText, Qt::CaseSensitive)))
            return true;
    }
    return false;
}

} // namespace

const std::vector<ErrorRule>& ErrorRules::all()
{
    // Built on the first call only; C++ makes this one-time initialisation of a local static
    // thread-safe. The references handed out stay valid for the rest of the program.
    static const std::vector<ErrorRule> rules = makeRules();
    return rules;
}

const ErrorRule& ErrorRules::match(const QString& text)
{
    // Cleaned once per call rather than once per rule, even though only rules with matchCleanText
    // use it.
    const QString clean = cleanText(text);
    for (const ErrorRule& r : all()) {
        if (matches(r, text, clean))
            return r;
    }
    // With rule 34 matching everything, the loop returns before this line; this returns the same
    // last rule.
    return all().back();
}

const ErrorRule& ErrorRules::byNumber(int number)
{
    // at() throws std::out_of_range for a number outside 1 to the rule count, e.g. 0 or 35.
    return all().at(static_cast<size_t>(number - 1));
}

// Each rule given a case here has an empty fixed message in the table, so adding a case for
// another rule replaces that rule's fixed text.
QString ErrorRules::message(const ErrorRule& r, const QString& text, const ErrorFacts& facts)
{
    switch (r.number) {
    case 10:
        return QStringLiteral(
                   "A problem was encountered working with a file.  If it is on the Network, make sure "
                   "the other computer is ON and connected.\r\nJOV database at: ") +
               facts.dataFolder + QStringLiteral("  JOV program at: ") + facts.programFolder +
               QStringLiteral("\r\n\r\n") + text;
    case 12:
        // The hint about the other computer is added only when the data folder is on the network;
        // the database detail follows after a blank line.
        return QStringLiteral("A problem was encountered working with a file.") +
               (facts.dataFolderOnNetwork
                    ? QStringLiteral("  Make sure the other computer is ON and connected.")
                    : QString()) +
               QStringLiteral("\r\n\r\n") + databaseDetail(text);
    case 15:
    case 16:
        return QStringLiteral(
                   "A problem was encountered with an External library.  It is advised to restart ") +
               facts.appTitle + QLatin1Char('.');
    case 20:
        return integerRun(text) + QStringLiteral(" is not a proper numeric input.");
    default:
        return r.message;
    }
}

// Letters of any script count as letters. Example: "a_b|c\n" becomes "abc", since underscore, bar
// and line break are not in kKept.
QString ErrorRules::cleanText(const QString& text)
{
    static const QString kKept = QStringLiteral(".:;{}[]()!@#$%^&*-=+\\/?><,");
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.isLetterOrNumber() || c == QLatin1Char(' ') || kKept.contains(c))
            out += c;
    }
    return out;
}

QString ErrorRules::databaseDetail(const QString& text)
{
    const qsizetype at = text.indexOf(kDatabasePattern);
    if (at < 0)
        return QString();
    // A fixed offset of 26 past where the pattern starts: a pattern found at 10 gives start 36. A
    // text that ends before start yields an empty detail.
    const qsizetype start = at + 26;
    if (start >= text.size())
        return QString();
    static const QString kNoDataset = QStringLiteral("has no dataset");
    static const QString kNotFound = QStringLiteral("not found");
    qsizetype end = -1;
    // Searched from at, while "not found" is searched from start. In both cases the + 1 keeps the
    // one character after the phrase. Example: pattern at 0 and "not found" at 40 give start 26
    // and end 50, so characters 26 to 49 are returned.
    const qsizetype noDataset = text.indexOf(kNoDataset, at);
    if (noDataset >= 0) {
        end = noDataset + kNoDataset.size() + 1;
    } else {
        const qsizetype notFound = text.indexOf(kNotFound, start);
        if (notFound >= 0)
            end = notFound + kNotFound.size() + 1;
    }
    // An end beyond the text, or no end phrase at all, takes the detail to the end of the text.
    if (end < 0 || end > text.size())
        end = text.size();
    return end > start ? text.mid(start, end - start) : QString();
}

QString ErrorRules::integerRun(const QString& text)
{
    static const QString kRunChars = QStringLiteral("0123456789./-");
    const qsizetype phrase = text.indexOf(kIntegerPhrase);
    // Subtracting 2 skips the one character just before the phrase, such as a closing quote.
    // Example: in "'12/5' is not a valid integer value for field" the phrase is at 6, so last is
    // 4. The loop walks back to 1, and the result is "12/5". When the phrase is missing, phrase is
    // -1 and last is -3, so the result is empty.
    qsizetype last = phrase - 2;
    qsizetype first = last + 1;
    while (first - 1 >= 0 && kRunChars.contains(text.at(first - 1)))
        --first;
    return last >= 0 && first <= last ? text.mid(first, last - first + 1) : QString();
}

QString ErrorRules::timeZoneName(const QString& text)
{
    const qsizetype at = text.indexOf(kTimeZonePattern);
    if (at < 0)
        return QString();
    // Example: "Unknown time-zone: Foo/Bar | more" gives "Foo/Bar". Without a "|", everything to
    // the end of the text is kept, then trimmed.
    QString rest = text.mid(at + kTimeZonePattern.size());
    const qsizetype bar = rest.indexOf(QLatin1Char('|'));
    if (bar >= 0)
        rest.truncate(bar);
    return rest.trimmed();
}

} // namespace jov
