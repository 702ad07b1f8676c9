#include "documents/cash_orders.h"

#include "accounting/doc_types.h"
#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "common/prompts.h"
#include "common/wait_window.h"
#include "commondb/table_state.h"
#include "configdb/config_db.h"
#include "documents/doc_view.h"
#include "formula/descript.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/db/db_value.h"
#include "platform/db/field.h"
#include "platform/db/memory_data_set.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "queries/query_runners.h"
#include "tableforms/mesto.h"
#include "tableforms/mas_ob.h"
#include "tables/local_temp_copy.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_errors.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/tbl_messages.h"
#include "tables/xtable.h"
#include "tables/xtable_checks.h"
#include "tables/xtransaction.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace {

bool Blank(const QString& text) { return QStringView(text).trimmed().isEmpty(); }

// The statement's lines whose deposited sums the user agreed to correct: each row by the
// values of its other stored columns, with the new sum (null: cleared).
struct TDepositFix {
    QStringList Identity;
    QVariant Value;
};
struct TDepositPending {
    std::weak_ptr<TMasOb*> FormArray;  // the statement's form; gone: nothing to write
    TMasOb* Array = nullptr;
    QString PlaceName;  // the grid's place in that form
    QStringList IdentityFields;
    QString SumDepField;
    std::vector<TDepositFix> Fixes;
};
std::map<const TTriDok*, TDepositPending>& Pending()
{
    static std::map<const TTriDok*, TDepositPending> pending;
    return pending;
}

// The same value read from the server and from a local copy gives the same text.
QString IdentityText(const QVariant& v)
{
    if (v.isNull()) return QStringLiteral("\x01");
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short: {
        // A whole number below 10^15 is written by its digits, as "g" to 15 digits writes it
        // (the general conversion is asked of every value of every line).
        const double d = v.toDouble();
        if (d != 0 && std::abs(d) < 1e15 && d == std::trunc(d)) return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    case QMetaType::QDate:
    case QMetaType::QDateTime: return v.toDate().toString(Qt::ISODate);
    default: return v.toString().trimmed();
    }
}

QStringList IdentityOf(TDataSet& row, const QStringList& fields)
{
    QStringList identity;
    for (const QString& name : fields) {
        TField* f = row.FindField(name);
        identity << (f ? IdentityText(f->Value()) : QString());
    }
    return identity;
}

const QVariant* FixFor(const TDepositPending* pending, const QStringList& identity)
{
    if (!pending) return nullptr;
    for (const TDepositFix& fix : pending->Fixes)
        if (fix.Identity == identity) return &fix.Value;
    return nullptr;
}

enum class TCase { None, Withdrawal, Receipt, Deposit, Doplat, Asset };

TCase CaseOf(TMasOb& array, const TTriDok& request)
{
    auto* table = dynamic_cast<TXTable*>(array.GetDataSet());
    const QString alias = table ? table->TblAlias() : QString();
    const QString place = request.Place->FullName();
    if (alias == u"VEDOM" && place == u"RASX@DOC_NOM") return TCase::Withdrawal;
    if (alias == u"VEDOM" && place == u"PRIX@DOC_NOM") return TCase::Receipt;
    if (alias == u"VEDOM" && place == u"DEP@DOC_NOM") return TCase::Deposit;
    if (place == u"CMD@DOPLAT") return TCase::Doplat;
    if (alias == u"OC_MOVE" && place == u"OSN@OC_N_OSN") return TCase::Asset;
    return TCase::None;
}

// The type read from the key, else the type of the register form; only for a request
// without a type, which alone names the shared parameter.
void DefaultType(TTriDok& request, const char* key, const char* registerForm)
{
    if (request.Type != 0) return;
    TDescript& param = DefaultDocTypeParam();
    param.Name = QLatin1String(key);
    param.Stamp = 0;
    int value = 0;
    if (TConfigDB* db = GetConfigDB()) db->ReadInt(param, value);
    request.Type = value;
    if (request.Type == 0 && registerForm) {
        TReeInfo info;
        if (GetReeInfoByTf(QLatin1String(registerForm), info, 1)) request.Type = info.TIP;
    }
}

// The names of the statement's lines table that the deposit statement uses.
struct TLinesTable {
    QString Alias, Database, Physical;
    int Kind = 0;
    QHash<QString, QString> Names;  // remembered alias -> field name
    QStringList Select;
    QStringList Identity;  // the stored columns but SUM_DEP
    QString Name(const char* alias) const { return Names.value(QLatin1String(alias)); }
    bool Has(const char* alias) const { return Names.contains(QLatin1String(alias)); }
};

void ReadLinesTable(const TTblInfo& info, bool withWriteOff, TLinesTable& lines)
{
    lines.Alias = info.Alias;
    lines.Database = info.Database;
    lines.Physical = info.PhysicalName;
    lines.Kind = info.EffectiveServerKind();
    static const char* const remembered[] = {"TIP_D", "ID_D", "TAB_N", "FULLNAME", "DAT_SPIS", "SUM_D", "OPLATA", "SUM_DEP", "GM_RAS"};
    for (int i = 0; i < info.Fields.Count(); ++i) {
        const TTblField* f = info.Fields.GetItem(i);
        if (!f || !f->Physical || f->ColumnKind != 0) continue;
        bool known = false;
        for (const char* a : remembered)
            if (f->Alias == QLatin1String(a) && (withWriteOff || f->Alias != u"DAT_SPIS")) known = true;
        if (known) {
            lines.Names.insert(f->Alias, f->FieldName);
        } else if (f->ElementName.left(6).toUpper() == u"DOCUM@") {
            continue;
        }
        lines.Select << f->FieldName;
        if (f->Alias != u"SUM_DEP") lines.Identity << f->FieldName;
    }
}

// The check of deposited sums over the grid's rows: the corrections are only collected.
void CheckDepositedSums(TXTable& grid, const TLinesTable& lines, const QString& caption, TDepositPending& pending)
{
    TField* sumD = grid.FindField(lines.Name("SUM_D"));
    TField* oplata = grid.FindField(lines.Name("OPLATA"));
    TField* sumDep = grid.FindField(lines.Name("SUM_DEP"));
    if (!sumD || !oplata || !sumDep) return;
    TSaveArea area(grid);
    area.ClearFilter();
    bool asked = false;
    for (grid.First(); !grid.Eof(); grid.Next()) {
        const double rest = sumD->AsFloat() - oplata->AsFloat();
        if (std::fabs(rest - sumDep->AsFloat()) <= 0.005) continue;
        if (!asked) {
            const int answer = GetPrompts().Message(TMsgKind::Confirmation, caption, T(CashOrderText::DepQuestion),
                                                    mbYes | mbNo | mbCancel, mrYes);
            if (answer == mrCancel) throw EAbort();
            if (answer == mrNo) break;
            asked = true;
        }
        pending.Fixes.push_back({IdentityOf(grid, lines.Identity), rest != 0 ? QVariant(rest) : QVariant()});
    }
    area.Restore();
}

// The personnel numbers of the lines a statement's query finds, as the server gives them
// trimmed: the lines' table, its conditions (marks :tip and :id) and whether every number the
// query gave is trimmed by the server as it is here (of blanks alone).
struct TLinesNumbers {
    const TLinesTable* Lines = nullptr;
    QStringList Where;
    qint32 Type = 0, Id = 0;
    bool SameTrim = true;
};

// A text whose trimmed form is the one SQL's TRIM gives: no other white space than blanks
// at its ends.
bool TrimsAsSql(const QString& text)
{
    qsizetype first = 0, last = text.size() - 1;
    while (first <= last && text[first] == u' ') ++first;
    while (last >= first && text[last] == u' ') --last;
    return first > last || (!text[first].isSpace() && !text[last].isSpace());
}

// The surnames and given names of the personnel numbers. KADRY on the lines' own database
// gives them in one query joined to the numbers of the lines themselves; else they are asked
// by the numbers, a few hundred marks a query.
QHash<QString, QString> KadryNames(const QStringList& numbers, const TLinesNumbers& of)
{
    QHash<QString, QString> names;
    if (numbers.isEmpty()) return names;
    TTblInfo info;
    GetTblMan()->ReadTblInfo(QStringLiteral("KADRY"), info);
    const TTblField* fam = info.FindField(QStringLiteral("FAMALY"));
    const TTblField* imy = info.FindField(QStringLiteral("IMY_OT"));
    const TTblField* tab = info.FindField(QStringLiteral("TAB_N"));
    if (!fam || !imy || !tab) return names;
    const int kind = info.EffectiveServerKind();
    const QString select = QStringLiteral("SELECT k.") + SqlIdentifier(tab->FieldName, kind) + QStringLiteral(",k.") +
                           SqlIdentifier(fam->FieldName, kind) + QStringLiteral(",k.") + SqlIdentifier(imy->FieldName, kind);
    const QString from = QStringLiteral("FROM ") + SqlIdentifier(info.PhysicalName, kind, true) + QStringLiteral(" k");
    const auto take = [&](TQuery& q) {
        q.Open();
        for (q.First(); !q.Eof(); q.Next()) {
            const QString family = q.Fields()[1].AsString(), given = q.Fields()[2].AsString();
            const QStringView f = QStringView(family).trimmed(), g = QStringView(given).trimmed();
            QString name;
            name.reserve(f.size() + 1 + g.size());
            name.append(f).append(u' ').append(g);
            names.insert(q.Fields()[0].AsString().trimmed(), name);
        }
    };
    // Joined, the numbers are compared as the server compares them with a number bound to a
    // mark: the lines' numbers trimmed, texts on both sides.
    const TLinesTable* lines = of.Lines;
    if (lines && of.SameTrim && lines->Has("TAB_N") && tab->Kind == TblKind::Character && lines->Kind == kind &&
        lines->Database.compare(info.Database, Qt::CaseInsensitive) == 0) {
        TTblInfo linesInfo;
        GetTblMan()->ReadTblInfo(lines->Alias, linesInfo);
        const TTblField* number = linesInfo.FindFieldByName(lines->Name("TAB_N"));
        if (number && number->Kind == TblKind::Character) {
            // SQLite looks each staff row up among the numbers; a server that would run the
            // numbers' query again for each staff row joins the two instead.
            const QString lineNumbers = QStringLiteral("SELECT DISTINCT TRIM(") + SqlIdentifier(number->FieldName, kind) +
                                    QStringLiteral(") AS TABN FROM ") + SqlIdentifier(lines->Physical, kind, true);
            const QString staffNumber = QStringLiteral("k.") + SqlIdentifier(tab->FieldName, kind);
            TQuery q;
            q.DatabaseName = info.Database;
            if (kind == skLocal) {
                q.SQL = QStringList{select, from, QStringLiteral("WHERE ") + staffNumber + QStringLiteral(" IN (") + lineNumbers};
                q.SQL << of.Where << QStringLiteral(")");
            } else {
                q.SQL = QStringList{select, from, QStringLiteral("JOIN (") + lineNumbers};
                q.SQL << of.Where << QStringLiteral(") d ON ") + staffNumber + QStringLiteral(" = d.TABN");
            }
            q.ParamByName(QStringLiteral("tip")).SetAsInteger(of.Type);
            q.ParamByName(QStringLiteral("id")).SetAsInteger(of.Id);
            take(q);
            return names;
        }
    }
    constexpr int kChunk = 500;
    for (int start = 0; start < numbers.size(); start += kChunk) {
        const int count = int(std::min<qsizetype>(kChunk, numbers.size() - start));
        QString marks;
        marks.reserve(count * 6);
        for (int i = 0; i < count; ++i) {
            if (i > 0) marks += u',';
            marks += QStringLiteral(":t") + QString::number(i);
        }
        TQuery q;
        q.DatabaseName = info.Database;
        q.SQL = QStringList{select, from,
                            QStringLiteral("WHERE k.") + SqlIdentifier(tab->FieldName, kind) + QStringLiteral(" IN (") + marks + u')'};
        // The marks stand in the statement in their order: each is set by its place, not
        // looked for by its name among the hundreds of them.
        TParams& params = q.Params();
        for (int i = 0; i < count; ++i) {
            const QString name = u't' + QString::number(i);
            TParam& param = i < params.Count() && params[i].Name.compare(name, Qt::CaseInsensitive) == 0 ? params[i]
                                                                                                      : q.ParamByName(name);
            param.SetAsString(numbers[start + i]);
        }
        take(q);
    }
    return names;
}

// Compares two values as SQLite orders them stored: nulls first, then numbers, texts (by
// their UTF-8 bytes) and byte strings.
int StoredOrder(const QVariant& a, const QVariant& b)
{
    const auto rank = [](const QVariant& v) {
        if (v.isNull()) return 0;
        switch (v.typeId()) {
        case QMetaType::QString: return 2;
        case QMetaType::QByteArray: return 3;
        default: return 1;
        }
    };
    const int ra = rank(a), rb = rank(b);
    if (ra != rb) return ra < rb ? -1 : 1;
    switch (ra) {
    case 1: {
        if (a.typeId() != QMetaType::Double && b.typeId() != QMetaType::Double) {
            const qint64 x = a.toLongLong(), y = b.toLongLong();
            return x < y ? -1 : x > y ? 1 : 0;
        }
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    case 2: {
        const QByteArray x = a.toString().toUtf8(), y = b.toString().toUtf8();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    case 3: {
        const QByteArray x = a.toByteArray(), y = b.toByteArray();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    default: return 0;
    }
}

// Puts the lines in the order their local copy would read them: by the copy's primary key
// (the columns `order`, of those types), as SQLite orders the values it stores.
void PutInCopyOrder(std::vector<std::vector<QVariant>>& rows, const std::vector<std::pair<int, TFieldType>>& order)
{
    if (order.empty() || rows.size() < 2) return;
    const size_t width = order.size();
    std::vector<QVariant> keys;
    keys.reserve(rows.size() * width);
    for (const std::vector<QVariant>& row : rows)
        for (const auto& [c, type] : order) keys.push_back(ToStoredValue(row[size_t(c)], type, skLocal));
    const auto before = [&](size_t a, size_t b) {
        for (size_t k = 0; k < width; ++k)
            if (const int r = StoredOrder(keys[a * width + k], keys[b * width + k]); r != 0) return r < 0;
        return false;
    };
    std::vector<size_t> places(rows.size());
    for (size_t r = 0; r < places.size(); ++r) places[r] = r;
    if (std::is_sorted(places.begin(), places.end(), before)) return;
    std::stable_sort(places.begin(), places.end(), before);
    std::vector<std::vector<QVariant>> sorted;
    sorted.reserve(rows.size());
    for (size_t r : places) sorted.push_back(std::move(rows[r]));
    rows = std::move(sorted);
}

// Whether a line of the description is checked or filled as it is edited and posted: a
// field that may not stay empty or takes its default on every change, a check on a field the
// lines set, or a field the table works out itself.
bool LinesAreChecked(const TTblInfo& info, const TLinesTable& lines)
{
    for (const auto& desc : info.Fields) {
        if (desc->ColumnKind != 0) return true;
        if (desc->Physical && (desc->NotNull || (desc->HasDefault && desc->DefaultOnChange))) return true;
    }
    const auto checks = [](const TTblField* desc) { return desc && ChecksValueWhenSet(*desc); };
    for (const char* alias : {"N_PP", "SUM_D", "OPLATA"})
        if (checks(info.FindField(QLatin1String(alias)))) return true;
    return (lines.Has("SUM_DEP") && checks(info.FindField(QStringLiteral("SUM_DEP")))) ||
           (lines.Has("FULLNAME") && checks(info.FindField(QStringLiteral("FULLNAME")))) ||
           (lines.Has("GM_RAS") && checks(info.FindFieldByName(lines.Name("GM_RAS"))));
}

// The new deposit statement's lines from the payroll statement's unpaid ones.
void BuildDepositLines(TMasOb& array, TTriDok& request, const TLinesTable& lines, qint32 type, qint32 id,
                       const TDepositPending* pending)
{
    const bool fixes = pending && !pending->Fixes.empty();
    const int k = lines.Kind;
    const auto name = [&](const char* alias) { return SqlIdentifier(lines.Name(alias), k); };
    QStringList select;
    for (const QString& f : lines.Select) select << SqlIdentifier(f, k);
    TLinesNumbers numbered;
    numbered.Lines = &lines;
    numbered.Type = type;
    numbered.Id = id;
    QStringList& where = numbered.Where;
    where << QStringLiteral("WHERE ") + name("TIP_D") + QStringLiteral("=:tip")
          << QStringLiteral(" AND  ") + name("ID_D") + QStringLiteral("=:id");
    // With corrections still to be written the deposited sums are judged after them.
    if (lines.Has("SUM_DEP")) {
        if (!fixes) where << QStringLiteral(" AND ") + name("SUM_DEP") + QStringLiteral("<>0");
    } else {
        where << QStringLiteral(" AND (") + name("OPLATA") + QStringLiteral(" IS NULL OR ") + name("SUM_D") +
                     QStringLiteral("<>") + name("OPLATA") + u')';
    }
    if (lines.Has("DAT_SPIS")) where << QStringLiteral(" AND ") + name("DAT_SPIS") + QStringLiteral(" IS NULL");
    QStringList sql{QStringLiteral("SELECT ") + select.join(u','), QStringLiteral("FROM ") + SqlIdentifier(lines.Physical, k, true)};
    sql << where;
    if (lines.Has("TAB_N")) sql << QStringLiteral(" ORDER BY ") + name("TAB_N");

    auto table = std::make_unique<TXTable>();
    std::unique_ptr<TMemoryDataSet> inMemory;
    try {
        TQuery q;
        q.DatabaseName = lines.Database;
        q.SQL = sql;
        q.ParamByName(QStringLiteral("tip")).SetAsInteger(type);
        q.ParamByName(QStringLiteral("id")).SetAsInteger(id);
        q.Open();
        table->LoadTblAlias(lines.Alias);
        const TTblInfo& info = table->TblInfo();
        // A description whose fields check or fill a line as it is edited and posted has each
        // line pass those steps in the table's local copy, as a line edited there would. Any
        // other holds its lines in memory: the form that edits them takes them into its own
        // local copy, so they are written there once.
        const bool checked = LinesAreChecked(info, lines);
        TDataSet* holder = nullptr;
        if (checked) {
            table->SetUseTempCargo(true);
            // The copy's file serves the next statement's lines again, emptied, once these close.
            table->SetKeepLocalCopy(true);
            table->Open();
            holder = table.get();
        } else {
            inMemory = std::make_unique<TMemoryDataSet>();
            info.FillFieldDefs(inMemory->FieldDefs());
            inMemory->Open();
            holder = inMemory.get();
        }
        // The fields by the description's aliases, as the table finds them.
        const auto byAlias = [&](const char* alias) -> TField& {
            if (checked) return table->FieldByAlias(QLatin1String(alias));
            const TTblField* desc = info.FindField(QLatin1String(alias));
            TField* f = desc ? holder->FindField(desc->FieldName) : nullptr;
            if (!f) throw EXTableError(table->TblAlias(), QLatin1String(alias), TblMsg::NoFieldAlias);
            return *f;
        };
        TField& nPP = byAlias("N_PP");
        TField& sumD = byAlias("SUM_D");
        TField& oplata = byAlias("OPLATA");
        TField* sumDep = lines.Has("SUM_DEP") ? &byAlias("SUM_DEP") : nullptr;
        TField* fullName = lines.Has("FULLNAME") ? &byAlias("FULLNAME") : nullptr;
        TField* tabN = lines.Has("TAB_N") ? holder->FindField(lines.Name("TAB_N")) : nullptr;
        TField* gmRas = lines.Has("GM_RAS") ? holder->FindField(lines.Name("GM_RAS")) : nullptr;
        TMesto* month = array.FindMesto(QStringLiteral("_FIELDS@GM_RAS"));
        const QString settlementMonth = month ? month->Value.AsString() : QString();
        // The settlement month every line without its own takes, converted when first asked for.
        const bool hasMonth = gmRas && !Blank(settlementMonth);
        std::optional<QVariant> monthOfLines;

        // The columns of the lines: the query's that name fields of the description, as a
        // batch move maps them, then the line's own fields the query did not give. In memory
        // every field of the description has its column, in the fields' order.
        QStringList columns;
        std::vector<TField*> sources;
        if (!checked) {
            for (int i = 0; i < holder->Fields().Count(); ++i) {
                columns << holder->Fields()[i].FieldName();
                sources.push_back(nullptr);
            }
        }
        for (int i = 0; i < q.Fields().Count(); ++i) {
            const QString fieldName = q.Fields()[i].FieldName();
            const TTblField* desc = table->TblInfo().FindFieldByName(fieldName);
            if (!desc || desc->FieldName != fieldName || !desc->Physical) continue;
            if (checked) {
                columns << fieldName;
                sources.push_back(&q.Fields()[i]);
            } else if (const qsizetype at = columns.indexOf(fieldName); at >= 0 && !sources[size_t(at)]) {
                sources[size_t(at)] = &q.Fields()[i];
            }
        }
        // The fields each line gets, in the order a line is filled.
        enum { kNPP, kSumD, kSumDep, kOplata, kFullName, kGmRas, kSetCount };
        TField* const set[kSetCount] = {&nPP, &sumD, sumDep, &oplata, fullName, gmRas};
        int at[kSetCount];
        for (int k = 0; k < kSetCount; ++k) {
            at[k] = -1;
            if (!set[k]) continue;
            at[k] = int(columns.indexOf(set[k]->FieldName()));
            if (at[k] < 0) {
                at[k] = int(columns.size());
                columns << set[k]->FieldName();
                sources.push_back(nullptr);
            }
        }
        // In memory each value takes the form its field holds; a field of the query's own type
        // reads the query's stored value as the query's field does, so it takes it as it stands.
        std::vector<TField*> targets;
        std::vector<bool> sameType(sources.size(), true);
        if (!checked)
            for (size_t i = 0; i < sources.size(); ++i) {
                targets.push_back(holder->FindField(columns[qsizetype(i)]));
                sameType[i] = !sources[i] || sources[i]->DataType() == targets[i]->DataType();
            }
        const auto sourceOf = [&](int k) { return at[k] >= 0 ? sources[size_t(at[k])] : nullptr; };
        const auto sourceFloat = [&](int k) {
            const TField* f = sourceOf(k);
            return f ? f->AsFloat() : 0.0;
        };
        const auto sourceText = [&](int k) {
            const TField* f = sourceOf(k);
            return f ? f->AsString() : QString();
        };
        TField* const tabNSource = tabN ? q.FindField(tabN->FieldName()) : nullptr;

        // Each line made finished from the query's row, in the query's order: the lines are
        // numbered by it; rows whose deposited sum the corrections leave at nothing are not
        // deposited and close the gaps in the numbers.
        std::vector<std::vector<QVariant>> rows;
        std::vector<quint8> filled;  // of each line, the fields set (bit k for set[k])
        std::vector<QString> numberOf;  // of each line, the personnel number its name is looked for by
        QStringList numbers;
        for (q.First(); !q.Eof(); q.Next()) {
            // Every number the query finds takes part in a joined look-up of the names.
            const QString rawNumber = tabNSource ? tabNSource->AsString() : QString();
            if (numbered.SameTrim && !TrimsAsSql(rawNumber)) numbered.SameTrim = false;
            const QVariant* fix = fixes ? FixFor(pending, IdentityOf(q, lines.Identity)) : nullptr;
            double deposited = 0;
            if (sumDep) {
                deposited = fix ? fix->toDouble() : sourceFloat(kSumDep);
                if (fixes && deposited == 0) continue;
            }
            std::vector<QVariant> row(size_t(columns.size()));
            // The query's stored values, where it reads its fields straight from them.
            const QVariant* stored = targets.empty() ? nullptr : q.StraightRow();
            for (size_t i = 0; i < sources.size(); ++i) {
                if (!sources[i]) continue;
                if (stored && sameType[i]) {
                    row[i] = stored[sources[i]->FieldNo() - 1];
                    continue;
                }
                QVariant value = sources[i]->Value();
                if (value.isNull()) continue;
                row[i] = sameType[i] ? std::move(value) : targets[i]->Converted(value);
            }
            quint8 mask = (1u << kNPP) | (1u << kSumD) | (1u << kOplata);
            row[size_t(at[kNPP])] = nPP.Converted(int(rows.size()) + 1);
            if (sumDep) {
                row[size_t(at[kSumD])] = sumD.Converted(deposited);
                row[size_t(at[kSumDep])] = QVariant();
                mask |= 1u << kSumDep;
            } else {
                row[size_t(at[kSumD])] = sumD.Converted(sourceFloat(kSumD) - sourceFloat(kOplata));
            }
            row[size_t(at[kOplata])] = QVariant();
            QString number;
            if (fullName && tabN && Blank(sourceText(kFullName))) {
                number = rawNumber.trimmed();
                if (!number.isEmpty()) numbers << number;
            }
            if (hasMonth && Blank(sourceText(kGmRas))) {
                if (!monthOfLines) monthOfLines = gmRas->Converted(settlementMonth);
                row[size_t(at[kGmRas])] = *monthOfLines;
                mask |= 1u << kGmRas;
            }
            rows.push_back(std::move(row));
            filled.push_back(mask);
            numberOf.push_back(number);
        }
        // The staff's names in one query. An unknown personnel number leaves the name empty.
        const QHash<QString, QString> names = KadryNames(numbers, numbered);
        if (!names.isEmpty())
            for (size_t r = 0; r < rows.size(); ++r) {
                if (numberOf[r].isEmpty()) continue;
                const auto found = names.constFind(numberOf[r]);
                if (found == names.constEnd() || Blank(*found)) continue;
                rows[r][size_t(at[kFullName])] = fullName->Converted(found->trimmed());
                filled[r] |= 1u << kFullName;
            }
        if (!checked) {
            // In the order the local copy would give them (by its primary key).
            std::vector<std::pair<int, TFieldType>> order;
            for (const QString& key : LocalCopyOrder(info))
                for (qsizetype c = 0; c < columns.size(); ++c)
                    if (columns[c].compare(key, Qt::CaseInsensitive) == 0) {
                        order.emplace_back(int(c), targets[size_t(c)]->DataType());
                        break;
                    }
            PutInCopyOrder(rows, order);
            inMemory->Close();
            inMemory->SetRows(std::move(rows));
            inMemory->Open();
        } else {
            // Written into the local copy once, finished, then each line edited and posted
            // with its fields set as they stand.
            if (!rows.empty()) table->AppendRowsToLocalCopy(columns, rows);
            TXTransaction copyWrites(&table->Database());
            copyWrites.Start();
            for (table->First(); !table->Eof(); table->Next()) {
                const int line = nPP.AsInteger();
                if (line < 1 || size_t(line) > filled.size()) continue;
                table->Edit();
                for (int k = 0; k < kSetCount; ++k)
                    if (set[k] && (filled[size_t(line - 1)] & (1u << k))) set[k]->SetValue(set[k]->Value());
                table->Post();
            }
            copyWrites.Commit();
            table->First();
        }
    } catch (...) {
        request.Lines = nullptr;
        throw;
    }
    if (inMemory) request.Lines = inMemory.release();
    else request.Lines = table.release();
    request.OwnsLines = true;
}

void DepositStatement(TMasOb& array, TTriDok& request, const QString& caption)
{
    // A request starts afresh: corrections an earlier creation left behind are not its own.
    Pending().erase(&request);
    array.SetValue(QStringLiteral("DOC@SOD_RD"), TMValue(T(CashOrderText::DepContent)));
    ClearStatementLinks(array, true);
    DefaultType(request, "kfg_deptip", nullptr);
    if (request.Lines) return;
    const qint32 id = array.GetValue(QStringLiteral("DOC@ID")).AsInteger();
    const qint32 type = array.GetValue(QStringLiteral("DOC@TYP_D")).AsInteger();
    if (id == 0 || type == 0) return;

    TLinesTable lines;
    TDepositPending pending;
    TMesto* gridPlace = request.Array ? request.Array->FindMesto(QStringLiteral("GRIDS@TEMPTABLE")) : nullptr;
    TXTable* grid = nullptr;
    if (gridPlace && gridPlace->Control && gridPlace->Control->IsPlaceGrid() &&
        gridPlace->Control->GridTfAlias().left(7).toUpper() == u"VEDOM_M")
        grid = dynamic_cast<TXTable*>(gridPlace->Control->GridDataSet());
    if (grid && grid->Active()) {
        ReadLinesTable(grid->TblInfo(), true, lines);
        CheckDepositedSums(*grid, lines, caption, pending);
    } else {
        const auto& linesOf = CashOrderSteps().LinesTableAliasOfDocType;
        QString alias = linesOf ? linesOf(type) : QString();
        if (Blank(alias)) alias = QStringLiteral("PRIKAZ_M");
        TTblInfo info;
        GetTblMan()->ReadTblInfo(alias, info);
        ReadLinesTable(info, false, lines);
    }
    if (!lines.Has("TIP_D") || !lines.Has("ID_D") || !lines.Has("SUM_D") || !lines.Has("OPLATA")) return;
    BuildDepositLines(array, request, lines, type, id, &pending);
    if (!pending.Fixes.empty()) {
        pending.FormArray = request.Array->Guard();
        pending.Array = request.Array;
        pending.PlaceName = gridPlace->FullName();
        pending.IdentityFields = lines.Identity;
        pending.SumDepField = lines.Name("SUM_DEP");
        Pending()[&request] = std::move(pending);
    }
}

void PaymentOfDeposited(TMasOb& array, TTriDok& request)
{
    if (TMasOb* from = request.Array) {
        from->First(QString());
        for (int i = 0; i < from->Count(); ++i) {
            TMesto* m = from->Next(QString());
            if (!m) continue;
            const QString group = m->Group.toUpper();
            if (group == u"PRIX" || group == u"RASX" || group == u"DEP" || group == u"SUM" || group == u"POL") continue;
            if (TMesto* to = array.FindMesto(m->FullName())) to->Value = m->Value;
        }
    }
    if (TMesto* payee = array.FindMesto(QStringLiteral("POL@PYR3")))
        if (!Blank(payee->Value.AsString())) payee->Value.EmptyOfType(payee->Value.Type());
}

void AssetDocument(TMasOb& array)
{
    auto* move = dynamic_cast<TXTable*>(array.GetDataSet());
    TWaitBox wait(T(CashOrderText::Moving));
    wait.SetText(T(CashOrderText::FromCard));
    try {
        const QString kind = move->FieldByAlias(QStringLiteral("OPER_TYPE")).AsString().trimmed();
        const QString card = move->FieldByAlias(QStringLiteral("COD")).AsString().trimmed();
        if (kind != u"ПОСТ" && kind != u"ВЫБ" && kind != u"МОДЕР" && kind != u"ВВОД" && kind != u"ПЕРЕМ") return;
        std::unique_ptr<TQuery> q = OpenQueryByAlias(T(CashOrderText::AssetQuery));
        SetParamValues(*q, nullptr, {card});
        q->Open();
        if (q->IsEmpty()) throw Exception(T(CashOrderText::NoAssetInfo));
        for (int i = 0; i < q->Fields().Count(); ++i) {
            TField& f = q->Fields()[i];
            array.SetValue(QStringLiteral("OC_DOK@OC_") + f.FieldName().toUpper(), TMValue(&f));
        }
        wait.SetText(T(CashOrderText::FromMove));
        for (const char* alias : {"OPER_COD", "CTOIM", "E_CTOIM", "S_IZNOC", "E_IZNOC", "OTD_OLD", "OTDEL", "MOL", "MOL_OLD"})
            array.SetValue(QStringLiteral("OC_DOK@OC_") + QLatin1String(alias),
                           TMValue(&move->FieldByAlias(QLatin1String(alias))));
        array.SetValue(QStringLiteral("DOC@C_KRT"), TMValue(&move->FieldByAlias(QStringLiteral("CREDIT_OPER"))));
        array.SetValue(QStringLiteral("DOC@V_DBT"), TMValue(&move->FieldByAlias(QStringLiteral("DEBT_OPER"))));
        array.SetValue(QStringLiteral("SUM@SUM_D"), TMValue(&move->FieldByAlias(QStringLiteral("E_CTOIM"))));
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        // A document half-filled from the card is not made: the warning, then nothing.
        wait.PopAll();
        WarningBox(ApplicationTitle(), T(CashOrderText::CopyFailed) + ExceptionText(e));
        throw EAbort();
    }
}

}  // namespace

TDescript& DefaultDocTypeParam()
{
    static TDescript param(QString(), T(CashOrderText::DefaultTypeCaption), ckInteger, false, QStringLiteral("0"));
    return param;
}

void ResetDefaultDocTypeParam()
{
    TDescript& param = DefaultDocTypeParam();
    param.Name.clear();
    param.Stamp = 0;
    param.Value = TMValue();
    param.ValueText.clear();
}

void ClearStatementLinks(TMasOb& array, bool unpaidRest)
{
    if (unpaidRest) {
        const double sum = array.GetValue(QStringLiteral("SUM@SUM_ZPL")).AsDouble();
        const double paid = array.GetValue(QStringLiteral("SUM@OPLATA")).AsDouble();
        array.SetValue(QStringLiteral("SUM@SUM_ZPL"), TMValue(sum - paid));
        array.SetValue(QStringLiteral("SUM@OPLATA"), TMValue(0.0));
    }
    for (const char* group : {"RASX", "PRIX", "DEP"}) {
        const QString g = QLatin1String(group);
        array.SetValue(g + QStringLiteral("@DOC_ID"), TMValue(0));
        array.SetValue(g + QStringLiteral("@DOC_TYPE"), TMValue(0));
        array.SetValue(g + QStringLiteral("@DOC_NOM"), TMValue(QString()));
        array.SetValue(g + QStringLiteral("@DOC_DATE"), TMValue(TMDate()));
    }
}

int CashOrdersFromVedom(TMasOb& array, TTriDok* request, QString& caption, QString& prompt)
{
    if (!request || !request->Place) return 0;
    switch (CaseOf(array, *request)) {
    case TCase::None:
        return 0;
    case TCase::Withdrawal:
        caption = T(CashOrderText::RasCaption);
        prompt = T(CashOrderText::RasPrompt);
        array.SetValue(QStringLiteral("COMM@COMM1"), TMValue(T(CashOrderText::RasComment)));
        ClearStatementLinks(array, false);
        DefaultType(*request, "kfg_rastip", "KASSA");
        return 0;
    case TCase::Receipt: {
        caption = T(CashOrderText::PrxCaption);
        prompt = T(CashOrderText::PrxPrompt);
        array.SetValue(QStringLiteral("COMM@COMM1"), TMValue(T(CashOrderText::PrxComment)));
        ClearStatementLinks(array, true);
        if (array.GetValue(QStringLiteral("POL@COD1")).AsInteger() == 0)
            array.SetValue(QStringLiteral("POL@COD1"), TMValue(array.GetValue(QStringLiteral("PLAT@COD1")).AsInteger()));
        array.SetValue(QStringLiteral("PLAT@COD1"), TMValue(0));
        DefaultType(*request, "kfg_prxtip", "KASSA_P");
        return 1;
    }
    case TCase::Deposit:
        caption = T(CashOrderText::DepCaption);
        prompt = T(CashOrderText::DepPrompt);
        DepositStatement(array, *request, caption);
        return 0;
    case TCase::Doplat:
        caption = T(CashOrderText::DoplatCaption);
        prompt = T(CashOrderText::DoplatPrompt);
        PaymentOfDeposited(array, *request);
        DefaultType(*request, "kfg_rastip", "KASSA");
        return 0;
    case TCase::Asset:
        AssetDocument(array);
        return 1;
    }
    return 0;
}

bool HasDepositCorrections(const TTriDok& request) { return Pending().count(&request) != 0; }

void DropDepositCorrections(const TTriDok& request) { Pending().erase(&request); }

void ApplyDepositCorrections(const TTriDok& request)
{
    auto found = Pending().find(&request);
    if (found == Pending().end()) return;
    TDepositPending pending = std::move(found->second);
    Pending().erase(found);
    if (pending.FormArray.expired()) return;
    TMesto* place = pending.Array->FindMesto(pending.PlaceName);
    TXTable* grid = place && place->Control ? dynamic_cast<TXTable*>(place->Control->GridDataSet()) : nullptr;
    TField* sumDep = grid && grid->Active() ? grid->FindField(pending.SumDepField) : nullptr;
    if (!sumDep) return;
    int corrected = 0;
    {
        TSaveArea area(*grid);
        area.ClearFilter();
        for (grid->First(); !grid->Eof(); grid->Next()) {
            const QVariant* fix = FixFor(&pending, IdentityOf(*grid, pending.IdentityFields));
            if (!fix) continue;
            grid->Edit();
            if (fix->isNull()) sumDep->Clear();
            else sumDep->SetAsFloat(fix->toDouble());
            grid->Post();
            ++corrected;
        }
        area.Restore();
    }
    if (corrected == 0) return;
    if (TPlaceNoticeTarget* form = place->Control->OwnerForm())
        if (form->FormModified()) form->StoreFormChanges(true);
}

TCashOrderSteps& CashOrderSteps()
{
    static TCashOrderSteps steps;
    return steps;
}
