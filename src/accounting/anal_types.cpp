/*
 * Merges analytic turnovers by their nine codes and finds those codes for journal lines.
 * CollectAnalTurnovers turns the rows of two queries into records and hands them to AddSum, which
 * looks for equal codes through a hash index and adds to the record found or appends a copy. The
 * index is brought up to date lazily, so it has to be checked against the list on each search.
 * Lines of the second query get their codes from JournalAnalCode, which reads the line's own
 * fields, while ReadAnalCodes queries the stored breakdown. NetBalance is the common rule for
 * turning a debit and credit pair into one balance.
 */
#include "accounting/anal_types.h"

#include "accounting/anal_info.h"
#include "accounting/analytics_messages.h"
#include "common/field_access.h"
#include "common/number_text.h"
#include "common/text_utils.h"
#include "platform/base/exception.h"
#include "platform/base/variant.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_info.h"

#include <QHash>

#include <cmath>
#include <memory>

namespace AnlTypes {

namespace {
[[noreturn]] void RaiseBadIndex(int n)
{
    throw Exception(QString::fromUtf16(AnalText::BadIndex) + QString::number(n));
}
}  // namespace

QString& TAnRec::Item(int n)
{
    if (n < 1 || n > kAnalLevels) RaiseBadIndex(n);
    return Codes[size_t(n - 1)];
}

const QString& TAnRec::Item(int n) const
{
    if (n < 1 || n > kAnalLevels) RaiseBadIndex(n);
    return Codes[size_t(n - 1)];
}

// Only the balance pair is netted; the turnovers keep both sides.
void TAnRec::Normalize() { NetBalance(SalDb, SalKr); }

TAnRecs::~TAnRecs() { Clear(); }

size_t TAnRecs::HashOf(const TAnRec& record)
{
    size_t h = 0;
    // Multiplying before each step makes the position of a code count, so the same codes at other
    // levels normally hash differently. Different indexes may still collide, which is why Lookup
    // compares the codes as well.
    for (const QString& code : record.Codes) h = h * 1000003u ^ size_t(qHash(code));
    return h;
}

void TAnRecs::Rebuild() const
{
    index_.clear();
    // Going through the list in ascending order keeps each bucket in list order, and so the first
    // match in a bucket is the first equal record of the list.
    for (int i = 0; i < Count(); ++i) index_[HashOf(*Items(i))].push_back({i, Items(i)});
    indexed_ = Count();
}

int TAnRecs::Lookup(const TAnRec& record) const
{
    // Entries only ever go in through Add; whatever else the base list does (deleting,
    // exchanging) shows as a changed count or an entry no longer at its place.
    if (indexed_ != Count()) Rebuild();
    // The first pass may meet an entry that has moved; the index is then rebuilt and searched once
    // more. After a rebuild each entry is at its place, so the second pass always ends with an
    // answer.
    for (int pass = 0; pass < 2; ++pass) {
        auto it = index_.find(HashOf(record));
        if (it == index_.end()) return -1;
        bool stale = false;
        for (const auto& [i, item] : it->second) {
            // The position is tested before Items is called with it, and the pointer is compared
            // before the record is read, because a stale pointer may refer to a record no longer
            // in the list.
            if (i >= Count() || Items(i) != item) {
                stale = true;
                break;
            }
            if (item->SameCodes(record)) return i;
        }
        if (!stale) return -1;
        Rebuild();
    }
    return -1;
}

TAnRec* TAnRecs::Add(TAnRec* record)
{
    // The index must match the list before it grows. If a record was deleted and another added
    // without this rebuild, the count would agree again and hide the change from Lookup.
    if (indexed_ != Count()) Rebuild();
    TTList<TAnRec>::Add(record);
    index_[HashOf(*record)].push_back({Count() - 1, record});
    indexed_ = Count();
    return record;
}

int TAnRecs::IndexOf(const TAnRec& record) const { return Lookup(record); }

TAnRec* TAnRecs::Find(const TAnRec& record) const
{
    const int i = Lookup(record);
    return i < 0 ? nullptr : Items(i);
}

TAnRec* TAnRecs::AddSum(const TAnRec& record)
{
    // Only the turnover pair is added to a record already listed; the other sums of the incoming
    // record are dropped. They survive only in the copy made for a new index.
    if (TAnRec* found = Find(record)) {
        found->ObDb += record.ObDb;
        found->ObKr += record.ObKr;
        return found;
    }
    return Add(new TAnRec(record));
}

}  // namespace AnlTypes

void NetBalance(Currency& debit, Currency& credit)
{
    // A debit of 100 and a credit of 30 become 70 and 0; 30 and 100 become 0 and 70. The
    // difference is taken first, since both arguments are overwritten.
    const Currency d = debit - credit;
    if (d > Currency()) {
        debit = d;
        credit = Currency();
    } else {
        debit = Currency();
        credit = -d;
    }
}

QString SumText(double value, int width, int decimals)
{
    if (value == 0) return QString(width, u' ');
    return FormatFloatDigits(value, width, decimals);
}

bool ReadAnalCodes(TDataSet& line, int n, QString& code, TAnalSide side, const TTblInfo& gxAncd)
{
    // On this exit code keeps whatever the caller had in it.
    if (n == 0) return false;
    const int kind = gxAncd.EffectiveServerKind();
    auto column = [&](int i) { return SqlIdentifier(gxAncd.FieldNameByAlias(AnalCodeField(i)), kind); };
    QString others;
    QStringList order;
    // The order is by components 1 to 5 whatever n is, so calls with different n for one line take
    // their codes from the same row as far as these components tell rows apart. For n = 2, column
    // 2 comes first as AC, followed by 1, 3, 4 and 5.
    for (int i = 1; i <= 5; ++i) {
        if (i != n) others += u',' + column(i);
        order << column(i);
    }
    TQuery q;
    q.DatabaseName = gxAncd.Database;
    q.SQL << QStringLiteral("Select ") + column(n) + QStringLiteral(" As AC ") + others + QStringLiteral(" From ") +
                 SqlIdentifier(gxAncd.PhysicalName, kind, true) + QStringLiteral(" Where ") +
                 SqlIdentifier(gxAncd.FieldNameByAlias(QStringLiteral("ID")), kind) + QStringLiteral("=:ID And ") +
                 SqlIdentifier(gxAncd.FieldNameByAlias(QStringLiteral("SIDE")), kind) +
                 QStringLiteral("=:SIDE Order By ") + order.join(u',');
    q.ParamByName(QStringLiteral("ID")).SetAsInteger(FieldInt(line, QStringLiteral("NOM_PROV")));
    q.ParamByName(QStringLiteral("SIDE")).SetAsString(side == TAnalSide::Debit ? QStringLiteral("D")
                                                                               : QStringLiteral("K"));
    q.Open();
    // Only the first row is used. A side without rows gives an empty code, yet the result is still
    // true.
    code = q.Eof() ? QString() : FieldText(q, QStringLiteral("AC"));
    q.Close();
    return true;
}

bool JournalAnalCode(TDataSet& line, const QString& kind, QString& code, Variant& value)
{
    struct Carrier {
        const char16_t* kind;
        const char* field;
    };
    static const Carrier carriers[] = {
        {AnalKind::Partner, "COD1"},  {AnalKind::Employee, "TAB_N"}, {AnalKind::Contract, "N_DOG_M"},
        {AnalKind::CostItem, "S_S"},  {AnalKind::CostCode, "SHZ"},   {AnalKind::Department, "OTD"},
    };
    for (const Carrier& c : carriers) {
        if (kind != QString::fromUtf16(c.kind)) continue;
        const QString field = QString::fromLatin1(c.field);
        value = FieldVariant(line, field);
        // The partner code is a number set to a width of 12, and 0 gives 12 blanks, so it has to
        // be compared with codes of the same layout. The value keeps the field as it is.
        code = kind == QString::fromUtf16(AnalKind::Partner) ? SumText(FieldInt(line, field), 12, 0)
                                                             : FieldText(line, field);
        return true;
    }
    // A numeric kind is a type number searched for in four pairs of fields, and the first pair of
    // that type supplies the code. For kind 5 with TIP_D = 3 and TIP_O = 5 the code is NOM_O. If
    // no pair matches, the code is empty, value is untouched and the result is true.
    if (!IsDigitsOnly(kind)) return false;
    code.clear();
    const int type = kind.trimmed().toInt();
    static const char* const types[][2] = {{"TIP_D", "NOM_D"}, {"TIP_O", "NOM_O"}, {"TIP_A", "NOM_A"}, {"TIP_B", "NOM_B"}};
    for (const auto& t : types) {
        if (FieldInt(line, QString::fromLatin1(t[0])) != type) continue;
        const QString field = QString::fromLatin1(t[1]);
        value = FieldVariant(line, field);
        code = FieldText(line, field);
        break;
    }
    return true;
}

void CollectAnalTurnovers(bool debitAccount, AnlTypes::TAnRecs& list, TQuery& grouped, TQuery& lines,
                          const QString& account, const QString& sideField, const QString& sumField,
                          int levels, const QStringList& kinds)
{
    const QString param = debitAccount ? QStringLiteral("aDbt") : QStringLiteral("aKrt");
    // Item raises an exception outside 1 to 9, so the number of levels is brought into that range
    // first.
    levels = qBound(1, levels, AnlTypes::kAnalLevels);
    // Closes the query on leaving the scope, also by an exception. The inner block below closes
    // the grouped query before the second one opens.
    struct Closer {
        TQuery& q;
        ~Closer() { q.Close(); }
    };

    grouped.ParamByName(param).SetAsString(account);
    grouped.Open();
    {
        Closer closer{grouped};
        // A null side in the first row makes the whole grouped result count as empty. Any side
        // other than "D" is taken as credit.
        if (!grouped.Eof() && !grouped.FieldByName(sideField).IsNull()) {
            for (; !grouped.Eof(); grouped.Next()) {
                AnlTypes::TAnRec rec;
                for (int n = 1; n <= levels; ++n) rec.Item(n) = FieldText(grouped, AnalCodeField(n));
                const Currency sum = Currency::FromDouble(FieldFloat(grouped, QStringLiteral("OB")));
                if (FieldText(grouped, sideField) == u"D")
                    rec.ObDb += sum;
                else
                    rec.ObKr += sum;
                list.AddSum(rec);
            }
        }
    }

    lines.ParamByName(param).SetAsString(account);
    lines.Open();
    Closer closer{lines};
    // Both queries add into the same records, so a posting returned by both would be counted
    // twice. A line with the account on both sides adds its sum to both turnovers.
    for (; !lines.Eof(); lines.Next()) {
        AnlTypes::TAnRec rec;
        const Currency sum = Currency::FromDouble(FieldFloat(lines, sumField));
        if (FieldText(lines, QStringLiteral("V_DBT")) == account) rec.ObDb = sum;
        if (FieldText(lines, QStringLiteral("C_KRT")) == account) rec.ObKr = sum;
        for (int n = 1; n <= levels; ++n) {
            Variant value;
            // The result is ignored on purpose of the merge: a kind that no field carries leaves
            // the code empty, and the line still joins the record of that index.
            JournalAnalCode(lines, n <= kinds.size() ? kinds[n - 1] : QString(), rec.Item(n), value);
        }
        list.AddSum(rec);
    }
}
