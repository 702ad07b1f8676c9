/*
 * Builds numbered names by stripping the trailing digits of the wanted name and going one above
 * the largest number found behind that base. The NextFreeName variants differ in how they compare
 * the base and share the scan in NextFree; FreeFileName feeds the same scan with the names found
 * in a folder. Gaps in the numbering are not filled.
 */
#include "common/free_name.h"

#include "common/text_utils.h"

#include <QFileInfo>

#include <algorithm>
#include <climits>

QString NameBase(const QString& name)
{
    // "Edit12" gives "Edit"; a name of digits alone gives an empty base, which every name begins
    // with.
    qsizetype n = name.size();
    while (n > 0 && IsDigitChar(name[n - 1])) --n;
    return name.left(n);
}

int NameNumber(QStringView text)
{
    // A long run of digits saturates instead of overflowing into a negative number.
    qint64 value = 0;
    // The cap is one below INT_MAX so that the largest + 1 in NextFree still fits an int.
    for (qsizetype i = 0; i < text.size() && IsDigitChar(text[i]); ++i)
        value = std::min<qint64>(value * 10 + (text[i].unicode() - u'0'), INT_MAX - 1);
    return static_cast<int>(value);
}

namespace {

// With Edit1 and Edit12 present, "Edit5" becomes "Edit13". Any name with the prefix counts as
// used: "Editor" has the number 0, so alone it leads to "Edit1".
template <class Equal>
QString NextFree(const TNameSource& source, int count, const QString& baseName, bool onlyIfUsed,
                 Equal equal)
{
    const QString base = NameBase(baseName);
    bool used = false;
    int largest = 0;
    for (int i = 0; i < count; ++i) {
        const QString name = source(i);
        // The length test comes first because sliced() below needs a name at least as long as the
        // base.
        if (name.size() < base.size() || !equal(QStringView(name).left(base.size()), base))
            continue;
        used = true;
        largest = std::max(largest, NameNumber(QStringView(name).sliced(base.size())));
    }
    // The base comes back without its digits: an unused "Edit5" gives "Edit".
    if (onlyIfUsed && !used) return base;
    return base + QString::number(largest + 1);
}

}  // namespace

QString NextFreeName(const TNameSource& source, int count, const QString& baseName,
                     bool onlyIfUsed)
{
    return NextFree(source, count, baseName, onlyIfUsed,
                    [](QStringView a, const QString& b) { return a == b; });
}

QString NextFreeName(const TNameSource& source, int count, const QString& baseName)
{
    return NextFreeName(source, count, baseName, false);
}

QString NextFreeNameCmp(const TNameSource& source, int count, const QString& baseName,
                        bool onlyIfUsed, bool caseInsensitive)
{
    if (caseInsensitive)
        return NextFree(source, count, baseName, onlyIfUsed, [](QStringView a, const QString& b) {
            // localeAwareCompare takes no case option, so both sides are raised to upper case
            // first.
            return QString::localeAwareCompare(a.toString().toUpper(), b.toUpper()) == 0;
        });
    return NextFree(source, count, baseName, onlyIfUsed, [](QStringView a, const QString& b) {
        return QString::localeAwareCompare(a, b) == 0;
    });
}

int IndexOfName(const TNameSource& source, int count, const QString& name, int skipIndex)
{
    for (int i = 0; i < count; ++i)
        if (i != skipIndex && source(i) == name) return i;
    return -1;
}

QString FreeFileName(const QString& filePath, QDir::Filters filters, bool wordOnly)
{
    const QFileInfo info(filePath);
    const QString folder = info.path();
    // Only the last extension is split off: "a.tar.gz" is numbered as "a.tar" and keeps ".gz".
    const QString name = info.completeBaseName();
    const QString suffix = info.suffix();
    const QString extension = suffix.isEmpty() ? QString() : u'.' + suffix;

    QString mask;
    if (wordOnly)
        mask = QStringLiteral("*.doc");
    else
        mask = extension.trimmed().isEmpty() ? QStringLiteral("*") : u'*' + extension;

    QStringList names;
    const QDir dir(folder);
    if (dir.exists())
        for (const QFileInfo& entry : dir.entryInfoList({mask}, filters))
            names.append(entry.completeBaseName());

    // With report.doc in the folder, "report.doc" becomes "report1.doc". A missing folder leaves
    // the list empty, and the name then comes back without its trailing digits.
    const QString free =
        NextFreeNameCmp([&names](int i) { return names[i]; }, static_cast<int>(names.size()),
                        name, true, true);
    // A bare file name stays bare: its folder is the current one.
    const QString prefix = filePath.contains(u'/') ? IncludeTrailingBackslash(folder) : QString();
    return prefix + free + extension;
}
