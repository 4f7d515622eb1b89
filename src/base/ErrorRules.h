#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace jov {

// What the filter does once a rule matched.
enum class ErrorAction {
    Show,             // the rule's title and message as a note
    Ignore,           // known harmless: nothing
    Retry,            // shown once, then loads are retried until one succeeds
    ReopenQuote,      // shown, then the quotes are reopened on the current quote (0x4CF)
    PostRecordIndex,  // 0x8009 to the active window
    PostInvalidValue, // 0x40B to the active window
    PostInvalidInput, // 0x40C to the active window
    InputNote,        // a note with the rule's message and title, no log
    TimeZoneMail,     // an e-mail to support about the zone, then a note
    Unknown,          // log, e-mail to support, note; afterwards the filter stays silent
};

// One pattern: `text` must occur in the error text, and `alsoText` too when it is set.
struct ErrorPattern
{
    QString text;
    QString alsoText;
};

struct ErrorRule
{
    int number = 0;
    std::vector<ErrorPattern> patterns; // any of them; empty: matches everything
    QString title;
    QString message; // fixed text; some rules build theirs (see ErrorRules::message)
    ErrorAction action = ErrorAction::Show;
    bool writesLog = true;
    bool matchCleanText = false; // compared with the text left by cleanText()
};

// Facts about the program that some messages name.
struct ErrorFacts
{
    QString dataFolder;
    QString programFolder;
    QString appTitle;
    bool dataFolderOnNetwork = false;
};

// The table that turns the text of an error into what the user is told. The first rule whose
// pattern occurs in the text (letter case counts) wins; the last rule takes everything else.
class ErrorRules
{
public:
    static const std::vector<ErrorRule>& all();
    static const ErrorRule& match(const QString& text);
    static const ErrorRule& byNumber(int number);
    // Rules 1 to 3 still apply while error boxes are suppressed around background work.
    static bool appliesWhileSuppressed(const ErrorRule& rule) { return rule.number <= 3; }

    // The message the user sees for a rule that shows one.
    static QString message(const ErrorRule& rule, const QString& text, const ErrorFacts& facts);

    // The text with every character removed that is not a letter, digit, blank or one of
    // . : ; { } [ ] ( ) ! @ # $ % ^ & * - = + \ / ? > < ,
    static QString cleanText(const QString& text);
    // The detail of a database error: from 26 characters after "EDatabaseError" to one
    // character after "has no dataset" (or, without it, "not found").
    static QString databaseDetail(const QString& text);
    // The run of digits, ".", "/" and "-" ending two characters before " is not a valid
    // integer value for field".
    static QString integerRun(const QString& text);
    // The zone named after "Unknown time-zone:" up to "|", trimmed.
    static QString timeZoneName(const QString& text);
};

} // namespace jov
