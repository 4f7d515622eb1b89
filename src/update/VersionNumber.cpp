/*
 * Converts version texts to and from their integer form, two decimal digits per field. It derives
 * this program's own release and beta numbers from its four-field file version, and
 * fromFileVersion uses numberOf for that.
 */
#include "update/VersionNumber.h"

#include <QStringList>

namespace jov {

namespace versions {

int numberOf(const QString& versionText)
{
    QStringList fields = versionText.trimmed().split(QLatin1Char('.'));
    if (fields.size() == 4 && fields.last().toInt() == 0)
        fields.removeLast();
    if (fields.size() < 1 || fields.size() > 4)
        return 0;
    int number = 0;
    for (const QString& f : fields) {
        bool ok = false;
        const int n = f.toInt(&ok);
        if (!ok || n < 0 || n > 99)
            return 0;
        // For "1.2.3" the number grows as 1, 102, 10203.
        number = number * 100 + n;
    }
    // Fewer than three fields still count as a.b.c with the missing fields 0.
    for (qsizetype i = fields.size(); i < 3; ++i)
        number *= 100;
    return number;
}

QString textOf(int number)
{
    const int count = number < 1000000 ? 3 : 4;
    QStringList fields;
    for (int i = 0; i < count; ++i) {
        fields.prepend(QString::number(number % 100));
        number /= 100;
    }
    if (number > 0)
        fields[0] = QString::number(number * 100 + fields[0].toInt());
    // For 10200, the fields are built as "1", "2", "0", and the trailing "0" is dropped, giving
    // "1.2".
    if (fields.last() == QLatin1String("0"))
        fields.removeLast();
    return fields.join(QLatin1Char('.'));
}

} // namespace versions

OwnVersion OwnVersion::fromFileVersion(const QString& fileVersion)
{
    OwnVersion v;
    QStringList fields = fileVersion.trimmed().split(QLatin1Char('.'));
    while (fields.size() < 4)
        fields << QStringLiteral("0");
    v.beta = fields.value(3).toInt() != 0;
    if (!v.beta)
        fields.removeLast();
    v.text = fields.join(QLatin1Char('.'));
    v.number = versions::numberOf(v.text);
    if (v.beta) {
        v.betaNumber = v.number;
        v.release = v.number / 100 - 1;
    } else {
        v.release = v.number;
    }
    return v;
}

} // namespace jov
