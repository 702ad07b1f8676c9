#include "fixedassets/movements/move_carry.h"

#include "common/mdate.h"
#include "common/mvalue.h"
#include "common/prompts.h"
#include "fixedassets/movements/move_chain.h"
#include "fixedassets/movements/move_model.h"
#include "fixedassets/movements/move_save.h"
#include "fixedassets/movements/move_texts.h"
#include "fixedassets/oc_period.h"
#include "fixedassets/oc_register.h"
#include "fixedassets/oc_settings.h"
#include "platform/base/date_time.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_man.h"
#include "tables/xtransaction.h"

#include <set>

namespace {

QString L(const char* text) { return QString::fromLatin1(text); }
QString U(const char16_t* text) { return QString::fromUtf16(text); }
bool Is(const QString& name, const char* text) { return name.compare(QLatin1String(text), Qt::CaseInsensitive) == 0; }

// One kind of change: the movement field, the operation it stands for and, for a sum, the
// opening field paired with it.
struct TCarriedChange {
    const char* Field;
    const char16_t* Type;
    const char* Opening;
};
const TCarriedChange kCarriedChanges[] = {
    {"OTDEL", u"ПЕРЕМ", nullptr}, {"SUBCOD", u"ПЕРЕМ", nullptr}, {"CONS", u"КОНС", nullptr},
    {"MOL", u"МОЛ", nullptr},     {"E_CTOIM", u"МОДЕР", "CTOIM"}, {"E_CTOIV", u"МОДЕР", "CTOIV"},
    {"E_IZNOC", u"МОДЕР", "S_IZNOC"}, {"E_IZNOV", u"МОДЕР", "S_IZNOV"}, {"KOL", u"МОДЕР", "KOL"},
};
const TCarriedChange* ChangeOf(const QString& field)
{
    for (const TCarriedChange& c : kCarriedChanges)
        if (Is(field, c.Field)) return &c;
    return nullptr;
}

// The fields a row of another type takes for a changed field. A group goes into SUBCOD as well
// as SUBCOD_OLD, as a department goes into both of its fields: the card is rewritten from its
// latest row and would otherwise take the old group back.
struct TFieldCopy {
    const char* Changed;
    const char* Written;
};
const TFieldCopy kFieldCopies[] = {{"OTDEL", "OTDEL"}, {"OTDEL", "OTD_OLD"}, {"CONS", "CONS"},
                                   {"MOL", "MOL"},     {"MOL", "MOL_OLD"},   {"SUBCOD", "SUBCOD"}, {"SUBCOD", "SUBCOD_OLD"}};

// The value as a row holds it in a field of that kind.
QVariant RecordValue(const TTblInfo& info, const QString& alias, const TMValue& value)
{
    if (value.IsEmpty()) return QVariant();
    const TTblField* f = info.FindField(alias);
    const int kind = f ? f->Kind : TblKind::Character;
    if (kind == TblKind::Number) return value.AsDouble();
    if (kind == TblKind::Date) return ToQDate(TMDate(value).DateTime());
    return value.AsString();
}
double Num(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }
QString Text(const TMoveRecord& r, const char* alias) { return RecordText(r, alias).trimmed(); }

// A row to be deleted passes the checks of a deletion: not in a closed period (unless the
// settings let the user confirm it) and not posted into the journal.
void CheckDeletion(const TMoveRecord& row)
{
    const TOCPeriod& per = GetOCPeriod();
    const QVariant* date = row.Find("OPER_DATE");
    const QDate d = date ? date->toDate() : QDate();
    const TMDate operDate = d.isValid() ? TMDate(FromQDate(d), false) : TMDate();
    if (operDate < per.FirstDay(per.CurPeriod) || per.IsClosed(per.CurPeriod)) {
        const TDescript* closed = GetOCSettings().Find(3, QStringLiteral("cfg_OCIClosed"));
        if (!closed || closed->Value.AsInteger() != 1) throw Exception(MoveText(MoveMsg::ClosedPeriod));
        if (GetPrompts().Message(TMsgKind::Confirmation, MoveText(MoveMsg::ClosedPeriodCaption),
                                 MoveText(MoveMsg::ClosedPeriodQuestion), mbYes | mbNo, mrNo) != mrYes)
            throw EAbort();
    }
    const int posting = int(RecordNumber(row, "NOM_PROV"));
    if (posting != 0 && GetOCEntries().IsEntryInJournal(posting)) throw Exception(MoveText(MoveMsg::PostedInJournal));
}

// The walk from the latest row backwards; what it decides stays in the records until written.
struct TCarryPlan {
    std::vector<TMoveRecord> rows;             // as they are to be
    std::vector<QStringList> changed;          // per row, the fields written
    std::set<size_t> deleted;
};

void Walk(const TNomStruct& view, const QString& field, const TCarriedChange& change, const TMValue& value, TCarryPlan& plan)
{
    const QString type = U(change.Type);
    const bool sums = type == U(u"МОДЕР");
    const TTblInfo& info = view.MoveInfo();
    plan.rows = view.Moves;
    plan.changed.assign(plan.rows.size(), QStringList());
    const QString lastClosed = GetOCPeriod().LastClosed;
    const QString opening = change.Opening ? L(change.Opening) : QString();
    const QString closing = field.toUpper();
    QVariant carried = RecordValue(info, closing, value);
    const auto write = [&](size_t i, const QString& alias, const QVariant& v) {
        if (!info.FindField(alias)) return;
        plan.rows[i][alias] = v;
        if (!plan.changed[i].contains(alias)) plan.changed[i] << alias;
    };
    for (size_t n = plan.rows.size(); n-- > 0;) {
        TMoveRecord& row = plan.rows[n];
        const QString leader = Text(row, "LEADER");
        bool writeRow = true, end = false;
        const bool sameType = Text(row, "OPER_TYPE") == type;
        if (!sums && sameType) {
            if (type == U(u"КОНС")) {
                if (int(RecordNumber(row, "CONS")) != int(value.AsDouble())) {
                    CheckDeletion(row);
                    plan.deleted.insert(n);
                }
            } else {
                write(n, closing, RecordValue(info, closing, value));
            }
            end = true;
        } else if (sums) {
            int p = 1;
            if (!lastClosed.trimmed().isEmpty()) {
                const QVariant* date = row.Find("OPER_DATE");
                const QDate d = date ? date->toDate() : QDate();
                p = GetOCPeriod().ComparePeriod(d.isValid() ? TMDate(FromQDate(d), false) : TMDate(), lastClosed);
            }
            if (leader == U(u"КСУМ") || (p <= 0 && (Is(field, "E_IZNOC") || Is(field, "E_IZNOV"))) ||
                (p > 0 && Text(row, "C_CHANGE") == U(u"СМЕС")))
                writeRow = false;
            if (writeRow) {
                const QVariant* e = row.Find(closing);
                const QVariant* o = row.Find(opening);
                const double delta = leader == U(u"ОСУМ") ? Num(e ? *e : QVariant()) - Num(o ? *o : QVariant()) : 0.0;
                const double v = Num(carried);
                write(n, closing, v);
                if (leader != U(u"НСУМ")) write(n, opening, v - delta);
                const QVariant* now = plan.rows[n].Find(opening);
                carried = now ? *now : QVariant();
            }
        } else {
            for (const TFieldCopy& c : kFieldCopies)
                if (Is(field, c.Changed)) write(n, L(c.Written), RecordValue(info, L(c.Written), value));
        }
        if (!writeRow && leader == U(u"КСУМ")) end = true;
        if (end) break;
    }
}

bool LocateRow(TDataSet& rows, const TTblInfo& info, int id)
{
    const QString name = info.FieldNameByAlias(L("ID"));
    return rows.Locate(name.isEmpty() ? L("ID") : name, Variant(id));
}

void DeleteRow(const TNomStruct& view, const TMoveRecord& row)
{
    const TTblInfo& info = view.MoveInfo();
    const int id = int(RecordNumber(row, "ID"));
    if (auto& hook = GetMoveContext().BeforeWrite) hook(info.Alias, id);
    if (view.FormMode && view.MoveSet) {
        TMoveHandlers guard(*view.MoveSet);
        if (!LocateRow(*view.MoveSet, info, id)) throw Exception(MoveText(MoveMsg::CardNotFound));
        view.MoveSet->Delete();
        return;
    }
    const int kind = info.EffectiveServerKind();
    TQuery q;
    q.DatabaseName = info.Database;
    q.SQL << L("DELETE FROM ") + SqlIdentifier(info.PhysicalName, kind, true)
          << L("WHERE ") + SqlIdentifier(info.FieldNameByAlias(L("ID")), kind) + L(" = :ID");
    q.ParamByName(L("ID")).SetAsInteger(id);
    q.ExecSQL();
}

}  // namespace

QString CarriedOperType(const QString& moveField)
{
    const TCarriedChange* c = ChangeOf(moveField);
    return c ? U(c->Type) : QString();
}

void ReflectCardChangeInMoves(TDataSet& /*card*/, TMoveCardForm* form, const QString& moveField, int cardCode, const TMValue& value)
{
    const TCarriedChange* change = ChangeOf(moveField);
    if (!change) return;
    // The movement table's description, read again only after the dictionary changed.
    static struct {
        quint64 serial = 0;
        TTblInfo info;
    } moves;
    TTblMan* man = GetTblMan();
    if (moves.serial != man->ChangeSerial() || moves.info.Alias.isEmpty()) {
        moves.serial = 0;
        if (!man->GetTblInfo(L("OC_MOVE"), moves.info)) throw Exception(QStringLiteral("Нет такой таблицы OC_MOVE"));
        moves.serial = man->ChangeSerial();
    }
    const TTblInfo& moveInfo = moves.info;
    TMoveContext& ctx = GetMoveContext();
    ctx.Rule.CardView = std::make_unique<TNomStruct>();
    TNomStruct& view = *ctx.Rule.CardView;
    struct TEnd {
        TMoveContext& ctx;
        ~TEnd() { ctx.EndRun(); }
    } end{ctx};
    if (!view.Open(moveInfo, cardCode, 0, QString(), form)) throw EAbort();
    // On the card form the rows are those of its movement grid: a form without one has none
    // here, and the server's rows and card are not written behind the open form.
    if (form && !view.FormMode) throw EAbort();
    if (view.Moves.empty()) {
        // Nothing to carry into; a form without rows says nothing either.
        throw EAbort();
    }
    TCarryPlan plan;
    Walk(view, moveField, *change, value, plan);

    const QString type = U(change->Type);
    TXTransaction transaction(moveInfo.Database);
    transaction.Start();
    try {
        std::unique_ptr<TMoveWriter> writer = MakeMoveWriter(view, type);
        writer->Begin();
        try {
            for (size_t i = plan.rows.size(); i-- > 0;) {
                if (plan.deleted.count(i)) DeleteRow(view, view.Moves[i]);
                else if (!plan.changed[i].isEmpty()) writer->WriteRow(moveInfo, view.Moves[i], plan.rows[i], plan.changed[i]);
            }
            writer->Commit();
        } catch (...) {
            writer->Rollback();
            throw;
        }
        // The card follows its rows as they are now (those written, without those deleted).
        std::vector<TMoveRecord> now;
        now.reserve(plan.rows.size());
        for (size_t i = 0; i < plan.rows.size(); ++i)
            if (!plan.deleted.count(i)) now.push_back(plan.rows[i]);
        view.Moves = std::move(now);
        ctx.WriteFailed = false;
        WriteCardFromMoves(view.FormMode ? view.MoveSet : nullptr, moveInfo, cardCode, false, type);
        if (ctx.WriteFailed) throw EAbort();  // shown by the rewrite
        transaction.Commit();
    } catch (...) {
        transaction.Rollback();
        ctx.WriteFailed = false;
        throw;
    }
}

void TOCCarryOperations::CorrectMovesForCardChange(TDataSet& card, TMoveCardForm* form, const QString& moveField, int cardCode,
                                                   const TMValue& value)
{
    ReflectCardChangeInMoves(card, form, moveField, cardCode, value);
}

void InstallCarryOperations()
{
    static TOCCarryOperations carry;
    SetMoveOperations(&carry);
}
