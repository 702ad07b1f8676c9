/*
 * Writes and reads dBASE tables through shapelib, converting texts to code page 1251 and back.
 * WriteDbfFile stores a whole set of rows in one call, while TDbfOut goes through Create or
 * Append, then Add for each record, then Commit. Both ways fill a reserved file in the target's
 * directory and rename it over the target at the end. Format turns a value into a field's bytes
 * and says whether it was cut or refused, and Add writes a record only when nothing in it was
 * refused. Until Commit succeeds a TDbfOut owns its temporary file and removes it when destroyed.
 */
#include "platform/office/dbf_writer.h"

#include "platform/base/cp1251.h"
#include "platform/base/exception.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <shapefil.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace {

constexpr int kMaxText = 254;
constexpr int kNameBytes = XBASE_FLDNAME_LEN_WRITE;
constexpr int kMaxNumber = 20;

[[noreturn]] void Fail(const QString& path)
{
    throw Exception(QStringLiteral("Не удалось записать файл ") + QDir::toNativeSeparators(path));
}

[[noreturn]] void FailRead(const QString& path)
{
    throw Exception(QStringLiteral("Не удалось прочитать файл ") + QDir::toNativeSeparators(path));
}

// A free name beside the target, ending in ".dbf" as shapelib wants; the file is there, empty.
QString ReserveTemp(const QString& path)
{
    // The name lies in the target's own directory because a rename cannot cross file systems.
    QTemporaryFile reserve(QFileInfo(path).absoluteDir().filePath(QStringLiteral(".dbf-XXXXXX.dbf")));
    if (!reserve.open()) Fail(path);
    // Without this the file would be deleted as `reserve` goes out of scope, and the name would be
    // free for others again.
    reserve.setAutoRemove(false);
    return reserve.fileName();
}

// The finished temporary file in the target's place, with the permissions of the file it
// replaces (a new one gets the usual ones rather than the temporary file's private ones).
bool PutInPlace(const QString& temp, const QString& path)
{
    // The permissions are set before the rename, so the target does not appear even briefly with
    // the temporary file's private ones.
    const bool ok = QFile::setPermissions(temp, QFile::exists(path) ? QFile::permissions(path)
                                                                    : QFile::ReadOwner | QFile::WriteOwner |
                                                                          QFile::ReadGroup | QFile::ReadOther);
    // rename(2) puts the new file in the old one's place in one step.
    return ok && std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) == 0;
}

// shapelib finds a file by its base name with ".dbf" or ".DBF": another spelling is reached
// through a link of that form.
class TDbfReadHandle {
public:
    // A path ending in "dbf" or "DBF" is opened directly; "TABLE.Dbf" is opened through the link
    // source.dbf in a directory of the handle's own. A failure throws before the object is
    // complete, so the destructor has a real handle to close.
    TDbfReadHandle(const QString& path)
    {
        QString name = path;
        const QString suffix = QFileInfo(path).suffix();
        if (!QFileInfo(path).isFile()) FailRead(path);
        if (suffix != u"dbf" && suffix != u"DBF") {
            if (!dir_.isValid()) FailRead(path);
            name = dir_.filePath(QStringLiteral("source.dbf"));
            // The link needs the absolute path, since a relative one would be resolved from the
            // temporary directory.
            if (!QFile::link(QFileInfo(path).absoluteFilePath(), name)) FailRead(path);
        }
        handle_ = DBFOpen(QFile::encodeName(name).constData(), "rb");
        if (!handle_) FailRead(path);
    }
    ~TDbfReadHandle() { DBFClose(handle_); }
    TDbfReadHandle(const TDbfReadHandle&) = delete;
    TDbfReadHandle& operator=(const TDbfReadHandle&) = delete;
    DBFHandle get() const { return handle_; }

private:
    // Used for the link alone. As a member it outlives the destructor's body, so the link goes
    // after the handle is closed.
    QTemporaryDir dir_;
    DBFHandle handle_ = nullptr;
};

QString Txt(const char16_t* text) { return QString::fromUtf16(text); }

// A name dBASE takes: letters, digits and "_", starting with a letter ("COUNT(*)" becomes
// "COUNT___").
QString FieldNameOf(const QString& name)
{
    QString out;
    for (QChar ch : name) out += ch.isLetterOrNumber() || ch == u'_' ? ch : QChar(u'_');
    // "2024_SUM" becomes "F2024_SUM". An empty name stays empty here and is replaced by
    // FieldNames.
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
        // Repeats are looked for in upper case, so "Sum" and "SUM" count as the same name.
        QByteArray unique = name.toUpper();
        for (int n = 1; taken.contains(unique); ++n) {
            const QByteArray tail = QByteArray::number(n);
            // The number takes the place of the last characters of a full name: a second
            // "LONGCOLUMN" becomes "LONGCOLUM1". Each try starts from the uncut name again, so the
            // tails do not pile up.
            unique = (name.left(kNameBytes - int(tail.size())) + tail).toUpper();
        }
        taken.insert(unique);
        // A name that needed no number keeps its own case; a numbered one is stored in upper case.
        names.push_back(name.size() == unique.size() && name.toUpper() == unique ? name : unique);
    }
    return names;
}

}  // namespace

// `ok` carries the first failure out through the loops, so the handle is closed in one place
// before the temporary file is either renamed or removed. The columns are a copy because their
// widths are adjusted here.
void WriteDbfFile(const QString& path, std::vector<TDbfColumn> columns, const std::vector<std::vector<QVariant>>& rows)
{
    const QString temp = ReserveTemp(path);
    DBFHandle h = DBFCreateEx(QFile::encodeName(temp).constData(), "LDID/87");
    if (!h) {
        QFile::remove(temp);
        Fail(path);
    }
    bool ok = true;
    const std::vector<QByteArray> names = FieldNames(columns);
    for (size_t i = 0; i < columns.size() && ok; ++i) {
        TDbfColumn& c = columns[i];
        // The type decides the width: dates and logicals have a fixed one, and a text width of 0
        // becomes 1 and one of 300 becomes 254.
        if (c.Type == 'C') c.Width = std::clamp(c.Width, 1, kMaxText);
        if (c.Type == 'D') c.Width = 8, c.Decimals = 0;
        if (c.Type == 'L') c.Width = 1, c.Decimals = 0;
        ok = DBFAddNativeFieldType(h, names[i].constData(), c.Type, c.Width, c.Decimals) >= 0;
    }
    for (size_t r = 0; r < rows.size() && ok; ++r) {
        const int rec = int(r);
        for (size_t i = 0; i < columns.size() && ok; ++i) {
            const int f = int(i);
            // A row shorter than the column list is filled up with nulls; values beyond the last
            // column are ignored.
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
                // The width counts bytes of the code page, so the cut comes after the conversion.
                const QByteArray text = ToCp1251(v.toString()).left(c.Width);
                ok = DBFWriteStringAttribute(h, rec, f, text.constData());
            }
        }
    }
    // DBFClose still writes the buffered record and the header, so the rename has to wait for it.
    DBFClose(h);
    ok = ok && PutInPlace(temp, path);
    if (!ok) {
        QFile::remove(temp);
        Fail(path);
    }
}

// The type is the letter stored in the file, so a caller can meet letters other than the four that
// TDbfColumn lists. `records` may be null when the count is not wanted.
std::vector<TDbfColumn> ReadDbfFields(const QString& path, int* records)
{
    TDbfReadHandle h(path);
    std::vector<TDbfColumn> columns;
    const int count = DBFGetFieldCount(h.get());
    for (int i = 0; i < count; ++i) {
        char name[XBASE_FLDNAME_LEN_READ + 1] = {};
        TDbfColumn c;
        DBFGetFieldInfo(h.get(), i, name, &c.Width, &c.Decimals);
        c.Name = FromCp1251(QByteArray(name)).trimmed();
        c.Type = DBFGetNativeFieldType(h.get(), i);
        columns.push_back(c);
    }
    if (records) *records = DBFGetRecordCount(h.get());
    return columns;
}

TDbfOut::TDbfOut(const QString& path, const QString& temp, void* handle, std::vector<TDbfColumn> columns, int records)
    : path_(path), temp_(temp), handle_(handle), columns_(std::move(columns)), records_(records)
{
}

// The source gives up its handle and its temporary name, so its destructor neither closes nor
// deletes what now belongs to the new object.
TDbfOut::TDbfOut(TDbfOut&& other) noexcept
    : path_(std::move(other.path_)), temp_(std::move(other.temp_)), handle_(std::exchange(other.handle_, nullptr)),
      columns_(std::move(other.columns_)), records_(other.records_)
{
    other.temp_.clear();
}

TDbfOut::~TDbfOut() { Discard(); }

// Fits each state of the object. After a Commit that succeeded there is nothing left to do; after
// one that failed the handle is already gone but the temporary file is still removed.
void TDbfOut::Discard()
{
    if (handle_) DBFClose(static_cast<DBFHandle>(handle_));
    handle_ = nullptr;
    if (!temp_.isEmpty()) QFile::remove(temp_);
    temp_.clear();
}

// The columns are checked before a file is reserved, so a bad name leaves nothing on the disk.
// Names are refused here, where WriteDbfFile would repair them.
TDbfOut TDbfOut::Create(const QString& path, std::vector<TDbfColumn> columns)
{
    QSet<QByteArray> taken;
    for (TDbfColumn& c : columns) {
        const QByteArray name = ToCp1251(c.Name);
        if (name.isEmpty() || name.size() > kNameBytes)
            throw Exception(Txt(u"Имя поля \"%1\" не годится для dbf-файла").arg(c.Name));
        if (taken.contains(name.toUpper()))
            throw Exception(Txt(u"Имя поля \"%1\" встречается в dbf-файле дважды").arg(c.Name));
        taken.insert(name.toUpper());
        if (c.Type == 'C') c.Width = std::clamp(c.Width, 1, kMaxText);
        if (c.Type == 'D') c.Width = 8, c.Decimals = 0;
        if (c.Type == 'L') c.Width = 1, c.Decimals = 0;
        if (c.Type == 'N') {
            c.Width = std::clamp(c.Width, 1, kMaxNumber);
            // Two places stay free for a digit and the point: width 5 allows at most 3 decimals,
            // as in "0.125", and widths 1 and 2 allow none.
            c.Decimals = c.Width > 2 ? std::clamp(c.Decimals, 0, c.Width - 2) : 0;
        }
    }
    const QString temp = ReserveTemp(path);
    DBFHandle h = DBFCreateEx(QFile::encodeName(temp).constData(), "LDID/87");
    if (!h) {
        QFile::remove(temp);
        Fail(path);
    }
    // From here on `out` owns the handle and the file, so a Fail in the loop below cleans up both
    // through its destructor.
    TDbfOut out(path, temp, h, std::move(columns), 0);
    for (const TDbfColumn& c : out.columns_)
        if (DBFAddNativeFieldType(h, ToCp1251(c.Name).constData(), c.Type, c.Width, c.Decimals) < 0) Fail(path);
    return out;
}

// Works on a copy of the target. With `empty` the copy has the same fields and no records;
// otherwise it keeps its records and the new ones follow them.
TDbfOut TDbfOut::Append(const QString& path, bool empty)
{
    std::vector<TDbfColumn> columns = ReadDbfFields(path);
    const QString temp = ReserveTemp(path);
    bool ok = true;
    if (empty) {
        TDbfReadHandle source(path);
        DBFHandle clone = DBFCloneEmpty(source.get(), QFile::encodeName(temp).constData());
        ok = clone != nullptr;
        if (clone) DBFClose(clone);
    } else {
        // QFile::copy refuses to overwrite, so the reserved empty file goes first. The copy takes
        // over the source's permissions, and a read-only source would otherwise give a file that
        // cannot be opened for writing.
        ok = QFile::remove(temp) && QFile::copy(path, temp) &&
             QFile::setPermissions(temp, QFile::ReadOwner | QFile::WriteOwner);
    }
    DBFHandle h = ok ? DBFOpen(QFile::encodeName(temp).constData(), "rb+") : nullptr;
    if (!h) {
        QFile::remove(temp);
        Fail(path);
    }
    // Starting from the count of records makes the next Add write right behind the last one
    // present.
    return TDbfOut(path, temp, h, std::move(columns), DBFGetRecordCount(h));
}

// Touches neither a file nor an object, so a value can be tried before a record is written.
// `bytes` is left empty for a null, for a refused value, and for blank text in a number, date or
// logical field.
TDbfOut::TPutResult TDbfOut::Format(const TDbfColumn& c, const QVariant& value, QByteArray& bytes)
{
    bytes.clear();
    if (!value.isValid() || value.isNull()) return {};
    // `why` names the field by %1; the value follows it.
    const auto refused = [&](const char16_t* why) { return TPutResult{TPut::Refused, Txt(why).arg(c.Name) + value.toString()}; };
    const int type = value.typeId();
    switch (c.Type) {
    case 'C': {
        QString text;
        if (type == QMetaType::QDate) text = value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
        else if (type == QMetaType::QDateTime) {
            const QDateTime at = value.toDateTime();
            // A time of midnight is taken for a plain date: 5 March 2024 00:00:00 gives
            // "05.03.2024".
            text = at.toString(at.time() == QTime(0, 0) ? QStringLiteral("dd.MM.yyyy") : QStringLiteral("dd.MM.yyyy hh:mm:ss"));
        } else if (type == QMetaType::Double || type == QMetaType::Float) text = QString::number(value.toDouble(), 'g', 15);
        else if (type == QMetaType::Bool) text = value.toBool() ? QStringLiteral("T") : QStringLiteral("F");
        else text = value.toString();
        while (text.endsWith(u' ')) text.chop(1);
        // The trailing spaces are gone before the width is checked, so "AB  " fits a width of 2
        // and is not reported as cut.
        bytes = ToCp1251(text);
        if (bytes.size() > c.Width) {
            bytes.truncate(c.Width);
            return {TPut::Cut, Txt(u"значение поля %1 укорочено до %2 символов").arg(c.Name).arg(c.Width)};
        }
        return {};
    }
    case 'N':
    case 'F': {
        double number = 0;
        bool ok = true;
        if (type == QMetaType::Bool) number = value.toBool() ? 1 : 0;
        else if (type == QMetaType::QString || type == QMetaType::QByteArray) {
            QString text = value.toString().trimmed();
            // A decimal comma is accepted: "12,5" is read as 12.5.
            text.replace(u',', u'.');
            number = text.toDouble(&ok);
            if (text.isEmpty()) return {};
        } else if (type == QMetaType::QDate || type == QMetaType::QDateTime) ok = false;
        else number = value.toDouble(&ok);
        if (!ok || !std::isfinite(number)) return refused(u"значение поля %1 не число: ");
        // A value that rounds to nothing is written without a minus.
        if (std::abs(number) < 0.5 * std::pow(10.0, -c.Decimals)) number = 0;
        const QByteArray text = QByteArray::number(number, 'f', c.Decimals);
        // With width 8 and 2 decimals 123456.789 becomes "123456.79", 9 characters, and is
        // refused, because cutting digits off would change the number.
        if (text.size() > c.Width)
            return {TPut::Refused, Txt(u"число %1 не помещается в поле %2 (%3 знаков)")
                                       .arg(QString::fromLatin1(text), c.Name, QString::number(c.Width))};
        bytes = QByteArray(c.Width - text.size(), ' ') + text;
        // More decimals than the field keeps: written rounded, and said so.
        if (std::abs(text.toDouble() - number) > 1e-9 * std::max(1.0, std::abs(number)))
            return {TPut::Cut, Txt(u"значение %1 поля %2 округлено до %3 знаков после точки")
                                   .arg(QString::number(number, 'g', 15), c.Name, QString::number(c.Decimals))};
        return {};
    }
    case 'D': {
        QDate date;
        if (type == QMetaType::QDate) date = value.toDate();
        else if (type == QMetaType::QDateTime) date = value.toDateTime().date();
        else {
            const QString text = value.toString().trimmed();
            if (text.isEmpty()) return {};
            // The first 10 characters are enough for the ISO form, so "2024-03-05T10:00" gives its
            // date. The two forms below are tried on the whole text.
            date = QDate::fromString(text.left(10), Qt::ISODate);
            if (!date.isValid()) date = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
            if (!date.isValid()) date = QDate::fromString(text, QStringLiteral("yyyyMMdd"));
        }
        // The year is written with four digits, which sets the range.
        if (!date.isValid() || date.year() < 1 || date.year() > 9999)
            return refused(u"значение поля %1 не дата: ");
        bytes = QString::asprintf("%04d%02d%02d", date.year(), date.month(), date.day()).toLatin1();
        return {};
    }
    case 'L': {
        bool on = false;
        if (type == QMetaType::Bool) on = value.toBool();
        else if (type == QMetaType::QString || type == QMetaType::QByteArray) {
            const QString text = value.toString().trimmed().toUpper();
            if (text.isEmpty()) return {};
            static const QStringList yes{"T", "Y", "1", "TRUE", Txt(u"Д"), Txt(u"ДА")};
            static const QStringList no{"F", "N", "0", "FALSE", Txt(u"Н"), Txt(u"НЕТ")};
            // A text in neither list is refused; it is not read as false.
            if (yes.contains(text)) on = true;
            else if (!no.contains(text)) return refused(u"значение поля %1 не логическое: ");
        } else {
            bool ok = false;
            // A number other than 0 counts as true.
            on = value.toDouble(&ok) != 0;
            if (!ok) return refused(u"значение поля %1 не логическое: ");
        }
        bytes = on ? "T" : "F";
        return {};
    }
    // A field of another type stays blank. It is reported as Cut and not as Refused, so it does
    // not hold back the record.
    default:
        return {TPut::Cut, Txt(u"поле %1 типа %2 не заполняется").arg(c.Name, QString(QChar(c.Type)))};
    }
}

// Two passes: each value is formatted first and written only after all have passed, so a refusal
// leaves the file and the record count untouched. The first pass does not stop at a refusal, which
// gives the caller the reasons for the whole record.
bool TDbfOut::Add(const std::vector<QVariant>& values, std::vector<TPutResult>& results)
{
    results.assign(columns_.size(), {});
    std::vector<QByteArray> fields(columns_.size());
    bool refused = false;
    for (size_t i = 0; i < columns_.size(); ++i) {
        results[i] = Format(columns_[i], i < values.size() ? values[i] : QVariant(), fields[i]);
        refused = refused || results[i].Result == TPut::Refused;
    }
    if (refused) return false;
    auto* h = static_cast<DBFHandle>(handle_);
    for (size_t i = 0; i < columns_.size(); ++i)
        // A value left out is blank, which every dBASE reader takes for empty.
        if (!DBFWriteAttributeDirectly(h, records_, int(i), fields[i].data())) Fail(path_);
    ++records_;
    return true;
}

// Ends the object's work: the handle is closed here, so Add must not be called afterwards.
void TDbfOut::Commit()
{
    auto* h = static_cast<DBFHandle>(handle_);
    // Given up before the rename, so that the destructor does not close it a second time when Fail
    // throws.
    handle_ = nullptr;
    DBFClose(h);
    if (!PutInPlace(temp_, path_)) Fail(path_);
    // Forgotten only after the rename has succeeded; until then the destructor needs the name to
    // remove the file.
    temp_.clear();
}
