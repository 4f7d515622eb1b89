/*
 * Recognises and parses the update server's versions file. load reads at most 1 MiB as UTF-8 and
 * gives up unless isValidText accepts the first line. parse then reads, through IniFile, the
 * [ZipVersion] numbers, the [Size] archive sizes, the [AltSuffix] suffix and the [SHA256] sums.
 */
#include "update/VersionsFile.h"

#include "base/IniFile.h"

#include <QFile>

namespace jov {

const QString VersionsFile::kProduct = QStringLiteral("JOV");
const QString VersionsFile::kServerName = QStringLiteral("Versions.txt");
const QString VersionsFile::kLocalName = QStringLiteral("Versions.ini");

bool VersionsFile::isValidText(const QString& text)
{
    // A leading byte order mark is dropped so it does not become part of the first line. A CRLF
    // line ending loses its CR, so "[ZipVersion]\r" passes.
    QString first = text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text;
    first = first.section(QLatin1Char('\n'), 0, 0);
    if (first.endsWith(QLatin1Char('\r')))
        first.chop(1);
    return !first.isEmpty() && QStringLiteral("[Version][ZipVersion]").contains(first, Qt::CaseSensitive);
}

std::optional<VersionsFile> VersionsFile::load(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // At most 1 << 20 bytes (1 MiB) are read; anything beyond that is ignored.
    const QString text = QString::fromUtf8(f.read(1 << 20));
    if (!isValidText(text))
        return std::nullopt;
    return parse(text);
}

qint64 VersionsFile::sizeOf(const QString& text)
{
    QString digits = text.trimmed();
    digits.remove(QLatin1Char(','));
    bool ok = false;
    const qint64 n = digits.toLongLong(&ok);
    // Zero and negative values are treated like unreadable text. For example, " 1,234 " gives
    // 1234, while "-5" and "" give 0.
    return ok && n > 0 ? n : 0;
}

VersionsFile VersionsFile::parse(const QString& text)
{
    IniFile ini;
    ini.parse(text);
    const QString zip = QStringLiteral("ZipVersion");
    // A value that is not a whole number reads as 0, since toInt answers 0 when it fails.
    const auto number = [&](const QString& key) { return ini.value(zip, key).trimmed().toInt(); };
    VersionsFile v;
    v.release = number(kProduct);
    v.externalFiles = number(kProduct + QStringLiteral("ExternalFiles"));
    v.beta = number(kProduct + QStringLiteral("Beta"));
    v.locationsFile = number(kProduct + QStringLiteral("LocationsFile"));
    v.updater = number(QStringLiteral("Updater"));
    v.releaseSize = sizeOf(ini.value(QStringLiteral("Size"), kProduct, QStringLiteral("0")));
    v.betaSize =
        sizeOf(ini.value(QStringLiteral("Size"), kProduct + QStringLiteral("Beta"), QStringLiteral("0")));
    v.altSuffix = ini.value(QStringLiteral("AltSuffix"), QStringLiteral("Suffix"), QStringLiteral("_Alt"));
    // Sums are trimmed and lower-cased, so the letter case used in the file does not matter.
    v.releaseSha256 = ini.value(QStringLiteral("SHA256"), kProduct).trimmed().toLower();
    v.betaSha256 = ini.value(QStringLiteral("SHA256"), kProduct + QStringLiteral("Beta")).trimmed().toLower();
    return v;
}

} // namespace jov
