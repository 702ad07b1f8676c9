/*
 * Collects, before a document is deleted, the UPDATE statements that must clear what other rows
 * still say about it, and asks the user first when its lines are already in a pay statement.
 * DeleteNaradDocument makes that check, then chooses by the register's table alias: NARAD goes to
 * the links of summed work orders, VEDOM to the payment marks. The statements are appended to
 * `plan` and nothing here executes them; the only query run is the check. A false result stops the
 * deletion, while true with nothing appended means there was nothing to clear.
 * InstallNaradDeletion hands both entry points to the register deletion.
 */
#include "modules/personnel/narad_delete.h"

#include "common/extended_tables.h"
#include "common/message_boxes.h"
#include "common/prompts.h"
#include "common/wait_window.h"
#include "documents/ree_delete.h"
#include "documents/ree_places.h"
#include "formula/propis.h"
#include "modules/personnel/narad_messages.h"
#include "modules/personnel/narad_settings.h"
#include "platform/base/date_time.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

// Only `a` is trimmed, so the literal passed as `b` must carry no spaces.
bool Same(const QString& a, const char* b) { return a.trimmed().compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// Quotes a field name for the server the table is on; the descriptions may hold the name padded,
// hence the trim.
QString Name(const TTblInfo& info, const QString& fieldName)
{
    return SqlIdentifier(fieldName.trimmed(), info.EffectiveServerKind());
}

QString TableName(const TTblInfo& info) { return SqlIdentifier(info.PhysicalName.trimmed(), info.EffectiveServerKind(), true); }

// The open field of a document place of the register, or null.
TField* Place(TXTable& table, const char* place) { return FindFieldByPlace(table, QLatin1String(place), 0); }

// The open field of a field alias of the table, or null.
TField* Field(TXTable& table, const char* alias)
{
    // Null both when the description lacks the alias and when the described field is not among the
    // open ones, so callers test one pointer for both cases.
    const TTblField* desc = table.TblInfo().FindField(QLatin1String(alias));
    return desc ? table.FindField(desc->FieldName) : nullptr;
}

QString FieldName(const TTblInfo& info, const char* alias)
{
    const TTblField* f = info.FindField(QLatin1String(alias));
    // RaiseNoFieldAlias must not return, as the next line dereferences `f`. Unlike Field, a
    // missing alias is an error here, because the name goes straight into SQL.
    if (!f) RaiseNoFieldAlias(info.Alias, QLatin1String(alias));
    return Name(info, f->FieldName);
}

void Hide(TWaitBox* wait)
{
    if (wait) wait->SetVisible(false);
}

void Show(TWaitBox* wait, const QString& text = {})
{
    // A null box is allowed, and an empty text keeps the words the box had, which is how the box
    // comes back after a question.
    if (!wait) return;
    if (!text.isEmpty()) wait->SetText(text);
    wait->SetVisible(true);
}

QString DateInWords(const QDate& date) { return PropisDateFmt(TMDate(FromQDate(date), false), QStringLiteral("dd mmm yyyy"), 0); }

// The date of the first line already in a pay statement; null when none is.
QDate FirstPaidLine(const TTblInfo& lines, const QString& condition, const QVariantList& values)
{
    const QString dataF = FieldName(lines, "DATA_F");
    TQuery q;
    q.DatabaseName = lines.Database;
    // `condition` is joined by AND without brackets, so a condition with OR in it must bring its
    // own. Its parameters are the only ones in the text, which lets `values` be bound from index
    // 0.
    q.SQL << QStringLiteral("SELECT ") + dataF + QStringLiteral(" FROM ") + TableName(lines) + QStringLiteral(" WHERE ") +
                 condition + QStringLiteral(" AND ") + dataF + QStringLiteral(" IS NOT NULL");
    for (qsizetype i = 0; i < values.size(); ++i) q.Params()[int(i)].SetValue(values[i]);
    q.Open();
    const QDate date = q.Eof() ? QDate() : ToQDate(q.Fields()[0].AsDateTime());
    // Eof must be read before Close, since the result depends on whether a row was found and not
    // only on its date.
    const bool found = !q.Eof();
    q.Close();
    // A found row whose date does not convert gives 30.12.1899 instead of a null date. The caller
    // tests isValid, so a null date would pass such a line off as unpaid and skip the question.
    return found ? (date.isValid() ? date : QDate(1899, 12, 30)) : QDate();
}

// The links of the work orders a summary work order summed.
bool PlanSummaryLinks(TXTable& table, TWaitBox*, std::vector<TClearStatement>& plan)
{
    // Without a type and a number of its own the document cannot be referred to, so there are no
    // links to clear and the deletion goes on.
    TField* type = Place(table, "DOC@TYP_D");
    TField* id = Place(table, "DOC@ID");
    if (!type || !id) return true;
    TField* summed = Place(table, "OSN@T_OSN");
    const qint32 summedType = summed && !summed->IsNull() ? summed->AsInteger() : 0;
    TField* comm = Place(table, "COMM@COMM3");
    // A document counts as a summary one when it has a nonzero summed type or a filled COMM@COMM3.
    // With neither, the plan stays untouched.
    if (summedType == 0 && (!comm || comm->AsString().trimmed().isEmpty())) return true;
    const TTblInfo& info = table.TblInfo();
    QStringList set;
    QString snarType, snarId;
    for (const char* place : {"SNAR@DOC_TYPE", "SNAR@DOC_ID", "SNAR@DOC_NOM", "SNAR@DOC_DATE"}) {
        TField* f = Place(table, place);
        // Once the document is known to be a summary one, a missing link place raises an
        // exception: clearing only part of the four fields would leave a broken link.
        if (!f) throw Exception(NoPlaceMessage(QLatin1String(place), info.TableType));
        const QString name = Name(info, f->FieldName());
        set << name + QStringLiteral("=NULL");
        if (QLatin1String(place) == QLatin1String("SNAR@DOC_TYPE")) snarType = name;
        if (QLatin1String(place) == QLatin1String("SNAR@DOC_ID")) snarId = name;
    }
    TClearStatement s;
    s.Database = info.Database;
    s.Sql = QStringLiteral("UPDATE ") + TableName(info) + QStringLiteral(" SET ") + set.join(u',') + QStringLiteral(" WHERE ");
    // The values have no names beside them, so they are appended in the order of the placeholders.
    // With summed type 12, document type 5 and id 340 the list is 12, 5, 340; with summed type 0
    // the first condition is dropped and the list is 5, 340.
    if (summedType != 0) {
        s.Sql += Name(info, type->FieldName()) + QStringLiteral(" = :summed AND ");
        s.Values << summedType;
    }
    s.Sql += snarType + QStringLiteral(" = :typ AND ") + snarId + QStringLiteral(" = :id");
    s.Values << type->AsInteger() << id->AsInteger();
    s.Wait = T(NaradText::WaitSummaryLinks);
    s.Refresh = info.Alias;
    plan.push_back(std::move(s));
    return true;
}

// What identifies the paying document in the marks. The Has flags tell a field its table lacks,
// which adds no condition, from a field that is there.
struct TPayDocument {
    qint32 Type = 0;
    qint32 Id = 0;
    QString Number;
    bool HasDate = false;
    QDate Date;
    bool HasTabN = false;
    QString TabN;
    bool HasCode = false;
    QString Code;
};

// The marks of the document in one of the two tables.
void PlanMarks(const TPayDocument& d, const char* tableAlias, const char* idAlias, const char* numberAlias,
               const char* dateAlias, bool byCode, std::vector<TClearStatement>& plan)
{
    TTblInfo info;
    GetTblMan()->ReadTblInfo(QLatin1String(tableAlias), info);
    // The names are resolved before any SQL is built, and FieldName raises for an unknown alias,
    // so a mismatched description adds no half-made statement to the plan.
    const QString id = FieldName(info, idAlias), type = FieldName(info, "TYP_D"), number = FieldName(info, numberAlias),
                  date = FieldName(info, dateAlias);
    TClearStatement s;
    s.Database = info.Database;
    s.Sql = QStringLiteral("UPDATE ") + TableName(info) + QStringLiteral(" SET ") + id + QStringLiteral("=NULL,") + type +
            QStringLiteral("=NULL,") + number + QStringLiteral("=NULL,") + date + QStringLiteral("=NULL WHERE ") + type +
            QStringLiteral(" = :typ");
    s.Values << d.Type;
    // With a pay month, marks whose id is 0 or NULL are matched by the document number instead.
    // The month condition added below keeps this from reaching another month's document with the
    // same number. Without a month only the id is accepted.
    if (d.HasDate) {
        s.Sql += QStringLiteral(" AND (") + id + QStringLiteral(" = :id OR ((") + id + QStringLiteral(" = 0 OR ") + id +
                 QStringLiteral(" IS NULL) AND ") + number + QStringLiteral(" = :nom))");
        s.Values << d.Id << d.Number;
    } else {
        s.Sql += QStringLiteral(" AND ") + id + QStringLiteral(" = :id");
        s.Values << d.Id;
    }
    if (d.HasTabN) {
        s.Sql += QStringLiteral(" AND ") + FieldName(info, "TAB_N") + QStringLiteral(" = :tabn");
        s.Values << d.TabN;
    }
    if (byCode) {
        s.Sql += QStringLiteral(" AND ") + FieldName(info, "KOD_ZPL") + QStringLiteral(" = :kod");
        s.Values << d.Code;
    }
    // This condition comes last in the text, so its value is appended last: the full order is
    // type, id, number, personnel number, code, month.
    if (d.HasDate) {
        s.Sql += QStringLiteral(" AND ") + FieldName(info, "DATA_F") + QStringLiteral(" = :datf");
        s.Values << d.Date;
    }
    s.Wait = T(NaradText::WaitPaymentMarks);
    s.Refresh = info.Alias;
    plan.push_back(std::move(s));
}

}  // namespace

bool DeleteNaradDocument(TXTable& table, const TTblInfo& lines, const QString& condition, const QVariantList& values,
                         TWaitBox* wait, std::vector<TClearStatement>& plan)
{
    // A lines table without DATA_F cannot record a pay statement, so the check and the question
    // are skipped.
    if (lines.FindField(QStringLiteral("DATA_F"))) {
        QDate paid;
        try {
            paid = FirstPaidLine(lines, condition, values);
        } catch (const std::exception& e) {
            // The box is hidden before a message is shown. A failed check counts as a refusal,
            // because the lines may have been paid.
            Hide(wait);
            const auto* ex = dynamic_cast<const Exception*>(&e);
            WarningBox(T(NaradText::DeleteCaption), T(NaradText::CheckFailed) + (ex ? ex->Message() : QString::fromUtf8(e.what())));
            return false;
        }
        if (paid.isValid()) {
            Hide(wait);
            const QString text = T(NaradText::PaidLinesHead) + DateInWords(paid) + T(NaradText::PaidLinesTail);
            // The hook, when set, receives the same text just before the user is asked; its result
            // is not used.
            if (auto& hook = RegisterDeleteQuestionHook()) hook(text);
            if (GetPrompts().Message(TMsgKind::Confirmation, T(NaradText::DeleteCaption), text, mbYes | mbNo, mrNo) != mrYes)
                return false;
            Show(wait);
        }
    }
    // Other registers have nothing more to clear, and the deletion simply continues.
    if (Same(table.TblAlias(), "NARAD")) return PlanSummaryLinks(table, wait, plan);
    if (Same(table.TblAlias(), "VEDOM")) return ClearPaymentMarks(table, wait, plan);
    return true;
}

bool ClearPaymentMarks(TXTable& table, TWaitBox*, std::vector<TClearStatement>& plan)
{
    TField* type = Place(table, "DOC@TYP_D");
    TField* id = Place(table, "DOC@ID");
    TField* number = Place(table, "DOC@NOM_D");
    if (!type || !id || !number) return true;
    TPayDocument d;
    d.Type = type->AsInteger();
    d.Id = id->AsInteger();
    d.Number = number->AsString().trimmed();
    // Documents of the configured type get no statements at all.
    if (d.Type == NaradParamInt(TNaradParam::DepTip)) return true;
    if (TField* date = Field(table, "DATA_F")) {
        // A table that has DATA_F but no value in it ends the work here, as does an empty
        // personnel number below. Going on without the condition would clear marks of other months
        // or persons.
        if (date->IsNull()) return true;
        d.HasDate = true;
        d.Date = ToQDate(date->AsDateTime());
    }
    if (TField* tabN = Field(table, "TAB_N")) {
        d.TabN = tabN->AsString().trimmed();
        if (d.TabN.isEmpty()) return true;
        d.HasTabN = true;
    }
    if (TField* code = Field(table, "KOD_ZPL")) {
        d.HasCode = true;
        d.Code = code->AsString().trimmed();
    }
    // The payment code chooses the table. No KOD_ZPL field: both tables, without a code condition.
    // Field empty: CH_70_S only. Field filled, say 15: LIC_CH only, with KOD_ZPL = 15.
    if (!d.HasCode || d.Code.isEmpty()) PlanMarks(d, "CH_70_S", "ID_D", "POL_DOK", "POL_DATA", false, plan);
    if (!d.HasCode || !d.Code.isEmpty()) PlanMarks(d, "LIC_CH", "ID_OSN", "N_DOK", "DATA_D", d.HasCode, plan);
    return true;
}

void InstallNaradDeletion()
{
    // Run at start-up before any deletion, since ClearPaymentMarks reads a setting through
    // NaradParamInt.
    DeclareNaradParams();
    TRegisterDeleteSeams& seams = RegisterDeleteSeams();
    seams.DeleteNaradDocument = [](TXTable& table, const TTblInfo& lines, const QString& condition,
                                   const QVariantList& values, TWaitBox* wait, std::vector<TClearStatement>& plan) {
        return DeleteNaradDocument(table, lines, condition, values, wait, plan);
    };
    seams.ClearPaymentMarks = [](TXTable& table, TWaitBox* wait, std::vector<TClearStatement>& plan) {
        return ClearPaymentMarks(table, wait, plan);
    };
}
