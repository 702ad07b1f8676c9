/*
 * Builds, completes, checks and reserves document numbers from a type's numbering state.
 * GenDocNumber parses the start number into prefix, digits and suffix, finds the next value over
 * the type and its group, then tries one candidate after another. A candidate must first be
 * reserved in a shared table and, unless the type's level is below 1, also be absent from the
 * register. Reservations are rows keyed by sequence, period and number, and are tied to the live
 * mark of the program that made them. The same type settings, date period and right-trimmed number
 * must therefore be given when a reservation is made and when it is released. Parsing and
 * composing both may change N_POS in the given type description, so one description and its form
 * must be used together.
 */
#include "documents/doc_numbering.h"

#include "commondb/live_mark.h"
#include "common/app_exception.h"
#include "common/valid_info.h"
#include "documents/lock_connection.h"
#include "documents/lock_engine.h"
#include "platform/base/date_time.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "platform/db/table.h"
#include "tableforms/mas_ob.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QDateTime>
#include <QThread>

#include <algorithm>

namespace {

const QString kTypePlace = QStringLiteral("DOC@TYP_D");
const QString kDatePlace = QStringLiteral("DOC@DATA_D");
const QString kNumberPlace = QStringLiteral("DOC@NOM_D");
const QString kIdPlace = QStringLiteral("DOC@ID");

// Cuts trailing blanks only. Leading blanks can be part of a number padded to a width, as in "
// 13", so a full trim would turn it into a different key.
QString RTrim(const QString& text)
{
    qsizetype n = text.size();
    while (n > 0 && text[n - 1].isSpace()) --n;
    return text.left(n);
}

bool IsBlank(const QString& text) { return text.trimmed().isEmpty(); }

void Warn(int flags, const QString& text)
{
    // With riQuiet set nothing is shown, and the caller learns of the refusal only from the empty
    // result.
    if (IsFlagSet(flags, riQuiet)) return;
    GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(), text, mbOK, mrOk);
}

QVariant DateValue(const TMDate& d) { return d.IsNull() ? QVariant() : QVariant(ToQDate(d.DateTime())); }

TMDate MakeDate(int year, int month, int day) { return TMDate(EncodeDate(year, month, day), false); }

// The field of a place: the field the place is bound to, else the description's field of
// that place name.
QString PlaceField(TMesto* place, const TTblInfo& info, const QString& name)
{
    // The binding of the place wins over the description, so a register whose place is bound to
    // another field is still queried by the right column. An empty result means neither source
    // knows the field.
    if (place && !place->FieldName.isEmpty()) return place->FieldName;
    if (const TTblField* f = info.FindFieldByArrayElement(name)) return f->FieldName;
    return {};
}

TMDate PlaceDate(TMesto* place)
{
    // A missing place and an empty value both give a null date, which the callers treat as "no
    // date".
    if (!place || place->Value.IsNullOrEmpty()) return {};
    return TMDate(place->Value);
}

// ---- reservations ----------------------------------------------------------------------

// The sequence a type numbers in: its group, or the type itself.
QString SequenceOf(const TReeInfo& info)
{
    const QString group = RTrim(info.N_GRUP).trimmed();
    // The two marks keep the kinds of sequence apart: type 12 gives "TIP:12", while a group named
    // "12" gives "GRP:12", so they never block each other's numbers.
    return group.isEmpty() ? QStringLiteral("TIP:%1").arg(info.TIP) : QStringLiteral("GRP:") + group;
}

// The period a reservation counts in: the start of the numbering period of the date, "-"
// when numbering does not restart.
QString PeriodKey(const TReeInfo& info, const TMDate& date)
{
    if (!NumberingRestarts(info.N_TIME) || date.IsNull()) return QStringLiteral("-");
    const TNumberingPeriod p = NumberingPeriod(info.N_TIME.trimmed().at(0), date);
    // The key is the period's first day, not the document's own date. With monthly numbering, 15
    // and 28 March 2024 both give "20240301" and so compete for the same numbers.
    return ToQDate(p.Start.DateTime()).toString(QStringLiteral("yyyyMMdd"));
}

// Holds the reservation rows on the lock connection. One row stands for one number in one sequence
// and period, and carries the live mark of its program. A row counts only while that mark is
// alive, so rows left by an ended program are cleared by whoever next wants the number.
class TReservations {
public:
    // Throws when the description of the table is missing or the table cannot be made, so callers
    // that must not fail wrap the construction.
    TReservations()
    {
        db_ = &LockConnection();
        EnsureTable();
        TTblInfo info;
        if (!GetTblMan()->GetTblInfo(QLatin1String(kDocNumResTable), info))
            throw Exception(QStringLiteral("Нет описания таблицы DOCNUM_RES"));
        const int kind = info.EffectiveServerKind();
        table_ = SqlIdentifier(info.PhysicalName, kind, true);
        // The order of the aliases is fixed: the SQL below picks columns by index, 0 to 2 being
        // the key, 3 the user, 4 the live mark and 5 the date.
        for (const char* alias : {"SEQ", "PERIOD", "NOM", "USERNAME", "LIVE", "DTAKE"})
            f_ << SqlIdentifier(info.FieldNameByAlias(QLatin1String(alias)), kind);
    }

    // True when the number is this program's now: reserved just now, or reserved before by
    // this program for the document whose number it is (`own`).
    bool Take(const QString& seq, const QString& period, const QString& number, bool own)
    {
        // A key another program is writing at this moment may fail the insert before its row
        // can be read: the insert is tried again a few times.
        int freed = 0;
        for (int attempt = 0; attempt < 20; ++attempt) {
            QString failure;
            try {
                // The insert itself is the test. Asking first and inserting afterwards would let
                // two programs both see the number as free.
                Run(QStringLiteral("/*** DocNumRes ***/ INSERT INTO %1 (%2, %3, %4, %5, %6, %7) VALUES (:s, :p, :n, :u, :l, :d)")
                        .arg(table_, f_[0], f_[1], f_[2], f_[3], f_[4], f_[5]),
                    seq, period, number, true);
                return true;
            } catch (const EDatabaseError& e) {
                failure = e.Message();
            }
            // The insert failed: another reservation holds the key, or the table cannot be
            // written.
            const QString holder = Holder(seq, period, number);
            // No row although the insert failed: either the other writer is not visible yet or the
            // failure has another cause. The pauses grow from 5 to 95 ms, at most 950 ms in all,
            // and on the last attempt the database's own message is thrown.
            if (holder.isNull()) {
                if (attempt == 19) throw Exception(failure);
                QThread::msleep(5 + attempt * 5);
                continue;
            }
            TLiveMark& mark = LockLiveMark();
            // The mark identifies the program, not the document. Without `own`, a second document
            // of this program would be given a number that the first one already holds.
            if (holder == mark.Id()) return own;
            if (mark.IsAlive(holder)) return false;
            // Its program has ended: the reservation is gone.
            if (++freed > 2) return false;
            Remove(seq, period, number, holder);
        }
        return false;
    }

    // Deletes the row only if the given mark still holds it. Between reading a dead holder and
    // deleting its row another program may have taken the number, and that new reservation must
    // survive. A null holder drops the condition and deletes the row whoever holds it.
    void Remove(const QString& seq, const QString& period, const QString& number, const QString& holder)
    {
        TQuery q;
        q.DatabaseName = db_->DatabaseName;
        q.SQL = QStringList{QStringLiteral("/*** DocNumRes ***/ DELETE FROM %1 WHERE %2 = :s AND %3 = :p AND %4 = :n%5")
                                .arg(table_, f_[0], f_[1], f_[2], holder.isNull() ? QString() : QStringLiteral(" AND ") + f_[4] + QStringLiteral(" = :l"))};
        q.ParamByName(QStringLiteral("s")).SetAsString(seq);
        q.ParamByName(QStringLiteral("p")).SetAsString(period);
        q.ParamByName(QStringLiteral("n")).SetAsString(number);
        if (!holder.isNull()) q.ParamByName(QStringLiteral("l")).SetAsString(holder);
        q.ExecSQL();
    }

    // The live mark that holds the number, or a null text when nobody does.
    QString Holder(const QString& seq, const QString& period, const QString& number)
    {
        TQuery q;
        q.DatabaseName = db_->DatabaseName;
        q.SQL = QStringList{QStringLiteral("/*** DocNumRes ***/ SELECT %1 FROM %2 WHERE %3 = :s AND %4 = :p AND %5 = :n")
                                .arg(f_[4], table_, f_[0], f_[1], f_[2])};
        q.ParamByName(QStringLiteral("s")).SetAsString(seq);
        q.ParamByName(QStringLiteral("p")).SetAsString(period);
        q.ParamByName(QStringLiteral("n")).SetAsString(number);
        q.Open();
        if (q.Eof()) return {};
        const QString id = q.Fields()[0].AsString().trimmed();
        // A row with an empty mark gives an empty but non-null text, because a null text is kept
        // for "no row" and would make Take wait and retry.
        return id.isNull() ? QStringLiteral("") : id;
    }

private:
    void Run(const QString& sql, const QString& seq, const QString& period, const QString& number, bool insert)
    {
        TQuery q;
        q.DatabaseName = db_->DatabaseName;
        q.SQL = QStringList{sql};
        q.ParamByName(QStringLiteral("s")).SetAsString(seq);
        q.ParamByName(QStringLiteral("p")).SetAsString(period);
        q.ParamByName(QStringLiteral("n")).SetAsString(number);
        if (insert) {
            const QString user = LockAdminHooks().UserLogin ? LockAdminHooks().UserLogin() : QString();
            // The login is informative only: ownership is decided by the live mark. It is cut to
            // 40 characters before it is stored.
            q.ParamByName(QStringLiteral("u")).SetAsString(user.left(40));
            q.ParamByName(QStringLiteral("l")).SetAsString(LockLiveMark().Id());
            q.ParamByName(QStringLiteral("d")).SetAsDate(Date());
        }
        q.ExecSQL();
    }

    // Makes the reservation table on first use. The last database, location and table found in
    // order are remembered, so later constructions for the same place skip the existence test.
    void EnsureTable()
    {
        static QString made;
        TTblInfo info;
        if (!GetTblMan()->GetTblInfo(QLatin1String(kDocNumResTable), info))
            throw Exception(QStringLiteral("Нет описания таблицы DOCNUM_RES"));
        const QString key = db_->DatabaseName + u'|' + db_->Location() + u'|' + info.PhysicalName;
        if (made == key) return;
        TTable table;
        table.DatabaseName = info.Database;
        table.TableName = info.PhysicalName;
        if (!table.Exists()) {
            try {
                TXTable maker;
                maker.SetTblAlias(QLatin1String(kDocNumResTable));
                maker.CreateTable(false, true);
            } catch (const EDatabaseError&) {
                // Another program made it at the same moment.
                if (!table.Exists()) throw;
            }
        }
        // Remembered only after the table is known to exist, so a failed creation is tried again
        // by the next construction.
        made = key;
    }

    TDatabase* db_ = nullptr;
    QString table_;
    QStringList f_;
};

}  // namespace

// ---- the form ---------------------------------------------------------------------------

int ParseNumberForm(TReeInfo& info, QString& prefix, QString& suffix, QString& digits, qint32& number)
{
    prefix.clear();
    suffix.clear();
    digits.clear();
    const QString& start = info.N_START;
    bool hasPrefix = false;
    if (info.N_POS == 0) {
        if (IsBlank(start)) {
            // An empty start number gets a width of 8, and `number` stays unchanged, so a caller
            // that passed 0 has to choose the first value itself.
            info.N_POS = 1;
            return 8;
        }
        qsizetype firstDigit = -1;
        for (qsizetype i = 0; i < start.size(); ++i) {
            const QChar c = start[i];
            // Leading blanks are padding, not a prefix. In "   12" they leave `hasPrefix` false,
            // so the position becomes 1 and the blanks count towards the width.
            if (c == u' ' && !hasPrefix) continue;
            if (c.isDigit() && c.unicode() < 128) {
                firstDigit = i;
                break;
            }
            hasPrefix = true;
        }
        if (firstDigit < 0) {
            // With no digit at all the whole text becomes the suffix, and only its leading blanks
            // make up the width: "  А" gives suffix "А" and width 2.
            suffix = start.trimmed();
            info.N_POS = 1;
            qsizetype blanks = 0;
            while (blanks < start.size() && start[blanks] == u' ') ++blanks;
            return int(blanks);
        }
        info.N_POS = hasPrefix ? int(firstDigit) + 1 : 1;
    }
    if (info.N_POS > 1) {
        prefix = start.left(info.N_POS - 1);
        hasPrefix = true;
    }
    const bool accumulate = number == 0;
    qint64 value = 0;
    bool metDigit = false;
    for (qsizetype i = info.N_POS - 1; i >= 0 && i < start.size(); ++i) {
        const QChar c = start[i];
        // Blanks before the first digit belong to the digit part only when there is no prefix: "
        // 12" gives width 5. After a prefix a blank ends the digits.
        if (!metDigit && !hasPrefix && c == u' ') {
            digits += c;
            continue;
        }
        if (c.isDigit() && c.unicode() < 128) {
            metDigit = true;
            digits += c;
            // The cap is one below the largest qint32, so the `value + 1` that follows still fits
            // even for a very long run of digits.
            if (accumulate) value = std::min<qint64>(value * 10 + (c.unicode() - '0'), 0x7FFFFFFE);
            continue;
        }
        suffix = start.mid(i).trimmed();
        break;
    }
    if (accumulate) number = qint32(value + 1);
    return int(digits.size());
}

TNumberForm ReadNumberForm(TReeInfo& info, qint32* next)
{
    // A null `next` means that only the form is wanted. A `next` of 0 is replaced by the value
    // after the start number, and any other value is kept.
    TNumberForm form;
    qint32 number = next ? *next : 0;
    form.Width = ParseNumberForm(info, form.Prefix, form.Suffix, form.Digits, number);
    if (next) *next = number;
    return form;
}

QChar NumberPadChar(const TNumberForm& form)
{
    // Blanks pad only a number that has no visible prefix and whose sample does not begin with 0.
    // So "   12" goes on as "   13", "0012" as "0013", and anything after a prefix such as "АБ-"
    // is padded with zeros.
    return IsBlank(form.Prefix) && !form.Digits.startsWith(u'0') ? QChar(u' ') : QChar(u'0');
}

QString ComposeDocNumber(TReeInfo& info, TNumberForm& form, QChar pad, const QString& digitsText)
{
    const QString digits = digitsText.trimmed();
    // A number that outgrows its width takes over blanks of an all-blank prefix, which keeps the
    // total length. With prefix "  ", width 2, N_POS 3 and "100", N_POS becomes 2, the width 3 and
    // the result " 100". The change stays in `info` and `form` for later calls. A visible prefix
    // is never eaten: after "А-99" comes "А-100".
    while (digits.size() > form.Width && IsBlank(form.Prefix) && info.N_POS > 1) {
        --info.N_POS;
        ++form.Width;
        form.Prefix = form.Prefix.left(info.N_POS - 1);
    }
    return form.Prefix + digits.rightJustified(std::max<qsizetype>(digits.size(), form.Width), pad) + form.Suffix;
}

// Gives the period around the date as a half-open range: `End` is the first day of the next period
// and no longer belongs to it. The date must not be null. A letter that is neither month nor
// quarter means a year.
TNumberingPeriod NumberingPeriod(QChar letter, const TMDate& date)
{
    static const char* const months[] = {"январь", "февраль", "март",     "апрель",  "май",    "июнь",
                                         "июль",   "август",  "сентябрь", "октябрь", "ноябрь", "декабрь"};
    TNumberingPeriod p;
    const int year = date.Year(), month = date.Month();
    const QChar l = letter.toUpper();
    if (l == u'М' || l == u'M') {
        p.Start = MakeDate(year, month, 1);
        p.End = month == 12 ? MakeDate(year + 1, 1, 1) : MakeDate(year, month + 1, 1);
        p.Text = QString::fromUtf8(months[month - 1]) + u' ' + QString::number(year) + QStringLiteral(" года");
    } else if (l == u'К' || l == u'Q') {
        // August gives (8 - 1) / 3 + 1 = 3, so the quarter runs from month 7 up to the first day
        // of month 10.
        const int q = (month - 1) / 3 + 1;
        p.Start = MakeDate(year, 3 * q - 2, 1);
        p.End = q == 4 ? MakeDate(year + 1, 1, 1) : MakeDate(year, 3 * q + 1, 1);
        p.Text = QString::number(q) + QStringLiteral("-й квартал ") + QString::number(year) + QStringLiteral(" года");
    } else {
        p.Start = MakeDate(year, 1, 1);
        p.End = MakeDate(year + 1, 1, 1);
        p.Text = QString::number(year) + QStringLiteral(" год");
    }
    return p;
}

bool NumberingRestarts(const QString& nTime)
{
    const QString t = nTime.trimmed();
    // A blank setting or the Cyrillic letter В means numbering without restart. A true result also
    // guarantees a first letter, which callers rely on when they take at(0) of the trimmed text.
    return !t.isEmpty() && t.at(0).toUpper() != u'В';
}

int DocNumberLevel(const QString& text, int blankLevel)
{
    bool ok = false;
    const int level = text.trimmed().toInt(&ok);
    // Text that is not a whole number is treated like a blank one and gives `blankLevel`.
    return ok ? level : blankLevel;
}

void SplitDocNumber(const QString& number, int nPos, QString& prefix, QString& suffix, QString& digits)
{
    prefix.clear();
    suffix.clear();
    digits.clear();
    const auto isDigit = [](QChar c) { return c.isDigit() && c.unicode() < 128; };
    qsizetype start = -1;
    if (nPos > 0) {
        // A given position is binding even when no digit stands there, and it is clamped to the
        // length: "12" with position 5 gives prefix "12" and the other parts empty. Without a
        // position the first digit decides, so "АБ-15/2" splits into "АБ-", "15" and "/2".
        start = std::min<qsizetype>(nPos - 1, number.size());
    } else {
        for (qsizetype i = 0; i < number.size(); ++i)
            if (isDigit(number[i])) {
                start = i;
                break;
            }
        // A number without digits goes into the suffix whole.
        if (start < 0) {
            suffix = number;
            return;
        }
    }
    prefix = number.left(start);
    qsizetype end = start;
    while (end < number.size() && isDigit(number[end])) ++end;
    digits = number.mid(start, end - start);
    suffix = number.mid(end);
    if (digits.isEmpty() && nPos <= 0) {
        suffix = number;
        prefix.clear();
    }
}

// Counts the register's other documents of this type with the same number, within the numbering
// period if the numbering restarts and the document has a date. `periodText` is filled for the
// caller's messages and stays empty when the whole register was searched. Throws when the array is
// not tied to a register table or the type or number field cannot be found.
bool IsDocNumberFree(const TReeInfo& info, TMesto* numberPlace, TMesto* datePlace, TMesto* typePlace, TMasOb& array,
                     QString& periodText, const QString& number)
{
    periodText.clear();
    const TMDate docDate = PlaceDate(datePlace);
    const bool limited = NumberingRestarts(info.N_TIME) && !docDate.IsNull();
    TNumberingPeriod period;
    if (limited) {
        period = NumberingPeriod(info.N_TIME.trimmed().at(0), docDate);
        periodText = QStringLiteral(" за ") + period.Text;
    }
    auto* table = dynamic_cast<TXTable*>(array.GetDataSet());
    if (!table) throw Exception(QStringLiteral("Массив общих мест документа не связан с таблицей реестра"));
    const TTblInfo& tinfo = table->TblInfo();
    // The server's own table of the description, whatever a local copy is called.
    const TTblInfo& server = table->FSavedTblInfo ? *table->FSavedTblInfo : tinfo;
    const int kind = server.EffectiveServerKind();
    const QString typeField = PlaceField(typePlace, tinfo, kTypePlace);
    const QString numberField = PlaceField(numberPlace, tinfo, kNumberPlace);
    if (typeField.isEmpty() || numberField.isEmpty())
        throw Exception(QStringLiteral("В массиве общих мест для таблицы ") + tinfo.Alias +
                        QStringLiteral(" отсутствует элемент для номера документа"));
    TMesto* idPlace = array.FindMesto(kIdPlace);
    const QString idField = idPlace ? PlaceField(idPlace, tinfo, kIdPlace) : QString();
    QStringList sql{QStringLiteral("/*** IsDocNumberFree ***/ SELECT COUNT(*) FROM ") + SqlIdentifier(server.PhysicalName, kind, true),
                    QStringLiteral("WHERE ") + SqlIdentifier(typeField, kind) + QStringLiteral(" = :t"),
                    QStringLiteral("AND ") + SqlIdentifier(numberField, kind) + QStringLiteral(" = :n")};
    // Leaves the document itself out of the count. Otherwise one already saved with this number
    // would find its own number occupied.
    if (!idField.isEmpty()) sql << QStringLiteral("AND ") + SqlIdentifier(idField, kind) + QStringLiteral(" <> :i");
    // The upper bound is strict because the period's end is the first day of the next one.
    if (limited)
        sql << QStringLiteral("AND ") + SqlIdentifier(PlaceField(datePlace, tinfo, kDatePlace), kind) + QStringLiteral(" >= :d0") << QStringLiteral("AND ") + SqlIdentifier(PlaceField(datePlace, tinfo, kDatePlace), kind) + QStringLiteral(" < :d1");
    TQuery q;
    q.DatabaseName = server.Database.isEmpty() ? table->DatabaseName : server.Database;
    q.SQL = sql;
    q.ParamByName(QStringLiteral("t")).SetAsInteger(info.TIP);
    q.ParamByName(QStringLiteral("n")).SetAsString(RTrim(number));
    if (!idField.isEmpty()) q.ParamByName(QStringLiteral("i")).SetAsInteger(idPlace->AsInteger());
    if (limited) {
        q.ParamByName(QStringLiteral("d0")).SetAsDate(period.Start.DateTime());
        q.ParamByName(QStringLiteral("d1")).SetAsDate(period.End.DateTime());
    }
    q.Open();
    return q.Eof() || q.Fields()[0].AsInteger() == 0;
}

// Returns the next number, already reserved for this program, or an empty text when none is to be
// given. `place` is the place being changed and is read instead of the array's own place of that
// name. `valid` carries the old value of a changed date: a new number is then made only if the
// change leads into another numbering period.
QString GenDocNumber(TMasOb& array, int flags, TMesto* place, const TValidInfo* valid)
{
    TMesto* typePlace = place && place->FullName() == kTypePlace ? place : array.FindMesto(kTypePlace);
    qint32 type = typePlace ? typePlace->AsInteger() : 0;
    if (type == 0) {
        Warn(flags, QString::fromUtf16(NoDocTypeText));
        return {};
    }
    TReeInfo info;
    if (!GetReeInfo(type, flags, info)) return {};
    if (info.N_GRUP.trimmed() == u"*") {
        Warn(flags, QStringLiteral("Для этого вида документов автоматической нумерации нет!"));
        return {};
    }
    TMesto* datePlace = place && place->FullName() == kDatePlace ? place : array.FindMesto(kDatePlace);
    const TMDate docDate = PlaceDate(datePlace);
    const bool datePresent = !docDate.IsNull();
    qint32 next = 0;
    if (!NumberingRestarts(info.N_TIME)) {
        // Without a restart the date has no influence on the number, so a changed date calls for
        // no new one.
        if (valid) return {};
    } else {
        const QChar letter = info.N_TIME.trimmed().at(0);
        if (valid) {
            const TMDate old(valid->OldValue);
            if (!old.IsNull() && datePresent && NumberingPeriod(letter, old).Start == NumberingPeriod(letter, docDate).Start)
                return {};
        }
        // N_DATE tells which period the stored start number belongs to. A document before that
        // period is refused, because its numbering has already moved on.
        if (!info.N_DATE.IsNull()) {
            if (!datePresent) {
                Warn(flags, QStringLiteral("Не задана дата документа!"));
                return {};
            }
            const TNumberingPeriod p = NumberingPeriod(letter, info.N_DATE);
            if (docDate < p.Start) {
                Warn(flags, QStringLiteral("Дата документа за периодом нумерации!"));
                return {};
            }
            // The document opens a later period, so counting starts again at 1. Being non-zero,
            // this value also keeps the parser from continuing the old start number.
            if (!(docDate < p.End)) next = 1;
        }
    }
    TNumberForm form = ReadNumberForm(info, &next);
    // Still 0 when the start number is blank or has no digits to count on from.
    if (next == 0) next = 1;

    // Types of one group share a sequence, so the count must begin no lower than the next value of
    // any of them. If this type would go on with 13 and another stands at 20, the search starts at
    // 21.
    if (!IsBlank(info.N_GRUP)) {
        TTblInfo spr;
        const QString group = RTrim(info.N_GRUP);
        if (GetTblMan()->GetTblInfo(QStringLiteral("SPR_DOK"), spr)) {
            const int kind = spr.EffectiveServerKind();
            const auto col = [&](const char* alias) { return SqlIdentifier(spr.FieldNameByAlias(QLatin1String(alias)), kind); };
            TQuery q;
            q.DatabaseName = info.DocTypeDatabase.isEmpty() ? spr.Database : info.DocTypeDatabase;
            q.SQL = QStringList{QStringLiteral("/*** GenDocNumber ***/ SELECT ") + col("N_POS") + u',' + col("N_START") + u',' + col("N_TIME") +
                                    u',' + col("N_DATE"),
                                QStringLiteral("FROM ") +
                                    SqlIdentifier(info.DocTypeTable.isEmpty() ? spr.PhysicalName : info.DocTypeTable, kind, true),
                                QStringLiteral("WHERE ") + col("N_GRUP") + QStringLiteral(" = :g AND ") + col("TIP") +
                                    QStringLiteral(" <> :t")};
            q.ParamByName(QStringLiteral("g")).SetAsString(group);
            q.ParamByName(QStringLiteral("t")).SetAsInteger(info.TIP);
            q.Open();
            for (q.First(); !q.Eof(); q.Next()) {
                TReeInfo other;
                other.N_POS = q.Fields()[0].IsNull() ? 0 : q.Fields()[0].AsInteger();
                other.N_START = q.Fields()[1].AsString();
                other.N_TIME = q.Fields()[2].AsString();
                const TMDate otherDate = q.Fields()[3].IsNull() ? TMDate() : TMDate(q.Fields()[3].AsDateTime(), false);
                if (datePresent && NumberingRestarts(other.N_TIME)) {
                    // A type whose state belongs to another period than the document's date says
                    // nothing about this one, and its old high number must not raise the count.
                    // Without a known date its period cannot be told either.
                    if (otherDate.IsNull()) continue;
                    const TNumberingPeriod p = NumberingPeriod(other.N_TIME.trimmed().at(0), otherDate);
                    if (docDate < p.Start || !(docDate < p.End)) continue;
                }
                qint32 theirs = 0;
                ReadNumberForm(other, &theirs);
                next = std::max(next, theirs);
            }
        }
    }

    const QChar pad = NumberPadChar(form);
    // A blank level counts as 1, so the register is searched unless the type has a level below 1.
    const bool testRegister = DocNumberLevel(info.D_LEVEL, 1) >= 1;
    TMesto* numberPlace = array.FindMesto(kNumberPlace);
    const QString current = numberPlace ? RTrim(numberPlace->Value.AsString()) : QString();
    std::unique_ptr<TReservations> reservations;
    try {
        reservations = std::make_unique<TReservations>();
    } catch (const std::exception& e) {
        Warn(flags, QStringLiteral("Не удалось зарезервировать номер документа: ") + QString::fromUtf8(e.what()));
        return {};
    }
    const QString seq = SequenceOf(info);
    const QString periodKey = PeriodKey(info, docDate);
    for (;; ++next) {
        const QString candidate = ComposeDocNumber(info, form, pad, QString::number(next));
        // The right-trimmed form is the key of the reservation and is compared with the document's
        // present number, which is trimmed the same way.
        const QString key = RTrim(candidate);
        // The reservation comes first and the register is asked after it: a program that saves
        // a number writes the document before it ends its reservation, so one of the two is
        // always seen.
        bool taken = false;
        try {
            // The program's earlier reservation is accepted only for the number this document
            // already shows. Any other number held by this program belongs to another of its
            // documents.
            taken = reservations->Take(seq, periodKey, key, key == current);
        } catch (const std::exception& e) {
            Warn(flags, QStringLiteral("Не удалось зарезервировать номер документа: ") + QString::fromUtf8(e.what()));
            return {};
        }
        if (!taken) continue;
        if (testRegister && numberPlace) {
            QString periodText;
            if (!IsDocNumberFree(info, numberPlace, datePlace, typePlace, array, periodText, candidate)) {
                // The register already has the number, so the reservation just made is given back.
                // One for the document's present number is left in place.
                if (key != current) reservations->Remove(seq, periodKey, key, LockLiveMark().Id());
                continue;
            }
        }
        // The reservation outlives the call, so the number stays blocked for others until
        // ReleaseDocNumber removes it or this program ends.
        return candidate;
        if (next == 0x7FFFFFFE) return {};
    }
}

// Reserves a number that did not come from GenDocNumber's search. A number this program already
// holds counts as success, and a blank one needs no reservation. False means a living program
// holds it; database errors reach the caller.
bool ReserveDocNumber(const TReeInfo& info, const QString& number, const TMDate& date)
{
    if (IsBlank(number)) return true;
    TReservations reservations;
    return reservations.Take(SequenceOf(info), PeriodKey(info, date), RTrim(number), true);
}

QString DocPlaceField(TMesto* place, const TTblInfo& info, const QString& placeName)
{
    return PlaceField(place, info, placeName);
}

void ReleaseDocNumber(qint32 type, const QString& number, const TMDate& date)
{
    if (type == 0 || IsBlank(number)) return;
    try {
        TReeInfo info;
        if (!GetReeInfo(type, riQuiet, info)) return;
        TReservations reservations;
        // Removes the row only if this program holds it, so releasing a number that another
        // program has reserved does nothing. The date must fall in the period the number was
        // reserved for, or the key will not match.
        reservations.Remove(SequenceOf(info), PeriodKey(info, date), RTrim(number), LockLiveMark().Id());
    } catch (const std::exception&) {
        // A reservation left behind ends with its program.
    }
}

// Puts typed digits into the form of the type's start number: with "АБ-0012/К", typing "15" gives
// "АБ-0015/К". Nothing is reserved or looked up in the register, and N_POS in `info` may change.
QString CompleteDocNumber(TReeInfo& info, const QString& typed)
{
    TNumberForm form = ReadNumberForm(info);
    return ComposeDocNumber(info, form, NumberPadChar(form), typed);
}

QString CompleteDocNumberForType(qint32 type, const QString& typed)
{
    if (type == 0) return {};
    TReeInfo info;
    // An unknown type gives an empty text without a message.
    if (!GetReeInfo(type, riQuiet, info)) return {};
    return CompleteDocNumber(info, typed);
}
