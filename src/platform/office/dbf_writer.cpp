#include "platform/office/dbf_writer.h"

#include "platform/base/cp1251.h"
#include "platform/base/exception.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>

#include <shapefil.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kMaxText = 254;
constexpr int kNameBytes = XBASE_FLDNAME_LEN_WRITE;

[[noreturn]] void Fail(const QString& path)
{
    throw Exception(QStringLiteral("Не удалось записать файл ") + QDir::toNativeSeparators(path));
}

// A name dBASE takes: letters, digits and "_", starting with a letter ("COUNT(*)" becomes
// "COUNT___").
QString FieldNameOf(const QString& name)
{
    QString out;
    for (QChar ch : name) out += ch.isLetterOrNumber() || ch == u'_' ? ch : QChar(u'_');
    if (!out.isEmpty() && !out.front().isLetter()) out.prepend(u'F');
    return out;
}

// The column names as the file keeps them: cut to the field name's bytes, and a repeat made
// unique by a number at its end.
std::vector<QByteArray> FieldNames(const std::vector<TDbfColumn>& columns)
{
    std::vector<QByteArray> names;
    QSet<QByteArray> taken;
    for (const TDbfColumn& c : columns) {
        QByteArray name = ToCp1251(FieldNameOf(c.Name)).left(kNameBytes);
        if (name.isEmpty()) name = "FIELD";
        QByteArray unique = name.toUpper();
        for (int n = 1; taken.contains(unique); ++n) {
            const QByteArray tail = QByteArray::number(n);
            unique = (name.left(kNameBytes - int(tail.size())) + tail).toUpper();
        }
        taken.insert(unique);
        names.push_back(name.size() == unique.size() && name.toUpper() == unique ? name : unique);
    }
    return names;
}

}  // namespace

void WriteDbfFile(const QString& path, std::vector<TDbfColumn> columns, const std::vector<std::vector<QVariant>>& rows)
{
    const QFileInfo target(path);
    // A name beside the target, kept by the temporary file until shapelib writes over it.
    QTemporaryFile reserve(target.absoluteDir().filePath(QStringLiteral(".dbf-XXXXXX.dbf")));
    if (!reserve.open()) Fail(path);
    const QString temp = reserve.fileName();
    reserve.close();
    reserve.setAutoRemove(false);

    DBFHandle h = DBFCreateEx(QFile::encodeName(temp).constData(), "LDID/87");
    if (!h) {
        QFile::remove(temp);
        Fail(path);
    }
    bool ok = true;
    const std::vector<QByteArray> names = FieldNames(columns);
    for (size_t i = 0; i < columns.size() && ok; ++i) {
        TDbfColumn& c = columns[i];
        if (c.Type == 'C') c.Width = std::clamp(c.Width, 1, kMaxText);
        if (c.Type == 'D') c.Width = 8, c.Decimals = 0;
        if (c.Type == 'L') c.Width = 1, c.Decimals = 0;
        ok = DBFAddNativeFieldType(h, names[i].constData(), c.Type, c.Width, c.Decimals) >= 0;
    }
    for (size_t r = 0; r < rows.size() && ok; ++r) {
        const int rec = int(r);
        for (size_t i = 0; i < columns.size() && ok; ++i) {
            const int f = int(i);
            const QVariant v = i < rows[r].size() ? rows[r][i] : QVariant();
            const TDbfColumn& c = columns[i];
            if (v.isNull() || !v.isValid()) {
                ok = DBFWriteNULLAttribute(h, rec, f);
            } else if (c.Type == 'N') {
                ok = DBFWriteDoubleAttribute(h, rec, f, v.toDouble());
            } else if (c.Type == 'D') {
                QByteArray date = v.toDate().toString(QStringLiteral("yyyyMMdd")).toLatin1();
                ok = DBFWriteAttributeDirectly(h, rec, f, date.data());
            } else if (c.Type == 'L') {
                ok = DBFWriteLogicalAttribute(h, rec, f, v.toBool() ? 'T' : 'F');
            } else {
                const QByteArray text = ToCp1251(v.toString()).left(c.Width);
                ok = DBFWriteStringAttribute(h, rec, f, text.constData());
            }
        }
    }
    DBFClose(h);
    if (ok) {
        // The file keeps the permissions of the one it replaces; a new one gets the usual ones
        // rather than the temporary file's private ones.
        ok = QFile::setPermissions(temp, QFile::exists(path) ? QFile::permissions(path)
                                                             : QFile::ReadOwner | QFile::WriteOwner |
                                                                   QFile::ReadGroup | QFile::ReadOther);
        // rename(2) puts the new file in the old one's place in one step.
        ok = ok && std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) == 0;
    }
    if (!ok) {
        QFile::remove(temp);
        Fail(path);
    }
}
