/*
 * Checks the analytic breakdown of postings against the postings, lists the disagreements in a
 * result table and helps to remove them. TCorrAnWalk reads the journal and the breakdown rows side
 * by side in number order and writes its findings in batches. Prepare has to run before Walk,
 * since it loads the result table's description and the number to go on from. The correction
 * functions take the result rows, change the breakdown and mark the finished rows with C; the next
 * Prepare deletes those. The editor, the color dialog and the form's own set-up are reached
 * through CorrAncdServices.
 */
#include "accounting/corr_ancd.h"

#include "accounting/anal_info.h"
#include "accounting/anal_kind_info.h"
#include "accounting/corr_ancd_texts.h"
#include "accounting/gx_class.h"
#include "common/app_exception.h"
#include "common/choice.h"
#include "common/message_boxes.h"
#include "common/prompts.h"
#include "common/wait_window.h"
#include "commondb/commondb_seams.h"
#include "commondb/table_state.h"
#include "configdb/config_db.h"
#include "common/tf_view_only_seam.h"
#include "formula/descript.h"
#include "platform/base/currency.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_errors.h"
#include "tables/tbl_man.h"
#include "tables/tbl_messages.h"
#include "tables/xtable.h"
#include "tables/xtable_texts.h"
#include "tables/xtransaction.h"

#include <QElapsedTimer>
#include <QHash>

#include <array>
#include <cstdlib>
#include <vector>

namespace {

// ---- parameters ---------------------------------------------------------------------------

std::array<TDescript, 4>& OwnParams()
{
    // Param uses the numeric value of TCorrParam as the index here, so the order of the records
    // must follow that enumeration. The color defaults are right-aligned to ten characters, the
    // form in which ChooseCorrColors writes them.
    static std::array<TDescript, 4> records = {
        TDescript(QStringLiteral("kfg_corrnom"), QStringLiteral("Номер последней проверенной проводки"), ckInteger, false,
                  QStringLiteral("0")),
        TDescript(QStringLiteral("cfg_EmptyColor"), QStringLiteral("Цвет для выделения утерянных строк"), ckString, true,
                  QStringLiteral("  11927551")),
        TDescript(QStringLiteral("cfg_DebetColor"), QStringLiteral("Цвет для выделения дебетовых строк"), ckString, true,
                  QStringLiteral("  16777158")),
        TDescript(QStringLiteral("cfg_KreditColor"), QStringLiteral("Цвет для выделения кредитовых строк"), ckString, true,
                  QStringLiteral("  12058551")),
    };
    return records;
}

// The record a parameter is read through: the one the parameter database knows, else ours.
TDescript& Param(TCorrParam which)
{
    TDescript& own = OwnParams()[size_t(which)];
    TConfigDB* db = GetConfigDB();
    // Without a parameter database our record answers with its default. Otherwise a record the
    // database already knows is preferred, and ours is registered when there is none; it is
    // static, so its address stays valid.
    if (!db) return own;
    if (TDescript* known = db->FindDescript(own.Name, 1)) return *known;
    db->RegisterDescripts(&own, 1);
    return own;
}

// ---- descriptions -------------------------------------------------------------------------

const TTblField& Need(const TTblInfo& info, const char* alias)
{
    // Turns a missing field into an error that names the table and the alias, so the callers can
    // use the reference without a test.
    const TTblField* f = info.FindField(QLatin1String(alias));
    if (!f)
        throw Exception(AddTableToMessage(info.Alias, FormatTblString(TblMsg::NoFieldAlias, {QString::fromLatin1(alias)})));
    return *f;
}

QString Id(const TTblInfo& info, const QString& name) { return SqlIdentifier(name, info.EffectiveServerKind()); }
QString Tbl(const TTblInfo& info) { return SqlIdentifier(info.PhysicalName, info.EffectiveServerKind(), true); }
QString Col(const TTblInfo& info, const char* alias) { return Id(info, Need(info, alias).FieldName); }

// An index whose key starts with the field; the walk reads the table in that order.
void NeedKeyIndex(const TTblInfo& info, const TTblField& field)
{
    for (int i = 0; i < info.Indexes.Count(); ++i) {
        // The key lists its fields separated by semicolons, and the first one decides the order in
        // which the index delivers rows. An index on a second field would not help the walk.
        const QString first = info.Indexes.GetItem(i)->Key.section(u';', 0, 0).trimmed();
        if (first.compare(field.FieldName, Qt::CaseInsensitive) == 0) return;
    }
    throw Exception(T(CorrAncdText::NoKeyIndex).arg(field.Alias, info.Alias));
}

void ReadNeeded(const QString& alias, TTblInfo& info) { GetTblMan()->ReadTblInfo(alias, info); }

QVariant Scalar(const TTblInfo& info, const QString& sql)
{
    TQuery q;
    q.DatabaseName = info.Database;
    q.SQL = QStringList{sql};
    q.Open();
    // Both an empty result and a null in the first column come back as a null QVariant; MAX over
    // an empty table is such a case.
    QVariant v = q.Eof() ? QVariant() : q.Fields().Fields(0).Value();
    q.Close();
    return v;
}

void Exec(const QString& database, const QString& sql, const std::vector<std::pair<QString, QVariant>>& params = {})
{
    TQuery q;
    q.DatabaseName = database;
    q.SQL = QStringList{sql};
    for (const auto& [name, value] : params) q.ParamByName(name).SetValue(value);
    q.ExecSQL();
}

// ---- field access of a data set ------------------------------------------------------------

TField* AliasField(TDataSet& dataSet, const QString& alias)
{
    // A TXTable is asked by alias, which its description translates to the physical field name. In
    // other data sets the alias itself is taken as the field name. nullptr means there is no such
    // field.
    if (auto* x = dynamic_cast<TXTable*>(&dataSet)) {
        if (const TTblField* d = x->TblInfo().FindField(alias)) return dataSet.FindField(d->FieldName);
        return nullptr;
    }
    return dataSet.FindField(alias);
}

QString AliasText(TDataSet& dataSet, const char* alias)
{
    TField* f = AliasField(dataSet, QLatin1String(alias));
    // A missing field reads as empty text, so a caller cannot tell it from an empty value.
    return f ? f->AsString() : QString();
}

Currency AliasSum(TDataSet& dataSet, const char* alias)
{
    TField* f = AliasField(dataSet, QLatin1String(alias));
    // A missing field and a null both count as 0.
    return Currency::FromDouble(f && !f->IsNull() ? f->AsFloat() : 0.0);
}

// Writes a result field even where the view-only form made it read-only.
void SetAlias(TDataSet& dataSet, const char* alias, const QVariant& value)
{
    TField* f = AliasField(dataSet, QLatin1String(alias));
    if (!f) return;
    // The flag is put back on both ways out, also when SetValue raises, so the form does not
    // become editable by accident.
    const bool readOnly = f->ReadOnly;
    f->ReadOnly = false;
    try {
        if (value.isNull()) f->Clear();
        else f->SetValue(value);
    } catch (...) {
        f->ReadOnly = readOnly;
        throw;
    }
    f->ReadOnly = readOnly;
}

// True when the scaled amount is a whole multiple of 100: 12300 passes, 12350 does not. The
// corrections refuse postings that fail this test.
bool Rounded(Currency c) { return c.Scaled % 100 == 0; }

QVariant Money(Currency c) { return c.ToDouble(); }

// ---- the walk's rows ----------------------------------------------------------------------

struct TCopy {
    QString Target;  // CORR_ANCD field name
    int Source;      // column of the journal query
};

}  // namespace

// ---- parameters and services --------------------------------------------------------------

TDescript& CorrAncdParam(TCorrParam which) { return Param(which); }

void RegisterCorrAncdParams()
{
    // Calling Param is enough, as it registers a record the database does not know yet.
    for (int i = 0; i < 4; ++i) Param(TCorrParam(i));
}

TCorrAncdServices& CorrAncdServices()
{
    static TCorrAncdServices services;
    return services;
}

TCorrColors& CorrAncdColors()
{
    static TCorrColors colors;
    return colors;
}

void ReadCorrColors()
{
    TConfigDB* db = GetConfigDB();
    if (!db) return;
    std::vector<TDescript*> list = {&Param(TCorrParam::EmptyColor), &Param(TCorrParam::DebetColor), &Param(TCorrParam::KreditColor)};
    db->ReadDescriptList(list);
    // The targets stand in the same order as the list above, because the index i addresses both.
    quint32* targets[3] = {&CorrAncdColors().Lost, &CorrAncdColors().Debet, &CorrAncdColors().Kredit};
    for (int i = 0; i < 3; ++i) {
        const QString text = list[size_t(i)]->Value.AsString().trimmed();
        // An empty value, or one with anything but digits in it, leaves the current color as it
        // is.
        bool digits = !text.isEmpty();
        for (QChar c : text)
            if (!c.isDigit()) digits = false;
        if (digits) *targets[i] = text.toUInt();
    }
}

bool CorrAncdRowColor(TDataSet& row, quint32& color)
{
    const QString mark = AliasText(row, "CORR").trimmed();
    // The mark is tested before the side: a corrected row loses its color whichever side it
    // belongs to. Rows marked X carry no side, because the walk leaves MAUTO empty for them. On
    // false the caller's color is left unchanged.
    if (mark == u"C") return false;
    if (mark == u"X") {
        color = CorrAncdColors().Lost;
        return true;
    }
    const QString side = AliasText(row, "MAUTO").trimmed();
    if (side == u"D") {
        color = CorrAncdColors().Debet;
        return true;
    }
    if (side == u"K") {
        color = CorrAncdColors().Kredit;
        return true;
    }
    return false;
}

void ChooseCorrColors(TTfCom& com)
{
    TDescript* params[3] = {&Param(TCorrParam::EmptyColor), &Param(TCorrParam::DebetColor), &Param(TCorrParam::KreditColor)};
    const QString items = params[0]->Caption + u'\n' + params[1]->Caption + u'\n' + params[2]->Caption;
    // The three captions are offered in the order of params and targets, so the answer indexes
    // both arrays. An answer outside 0 to 2 ends the choice without a change.
    const int at = AskChoice(T(CorrAncdText::ColorsCaption), T(CorrAncdText::ColorsPrompt), items);
    if (at < 0 || at > 2) return;
    quint32* targets[3] = {&CorrAncdColors().Lost, &CorrAncdColors().Debet, &CorrAncdColors().Kredit};
    // The dialog works on a copy, so a color picked and then declined does not reach the shared
    // colors.
    quint32 color = *targets[at];
    const auto& pick = CorrAncdServices().PickColor;
    if (!pick || !pick(color)) return;
    *targets[at] = color;
    // The number is padded to ten characters like the defaults, and ReadCorrColors trims it again.
    if (TConfigDB* db = GetConfigDB()) db->WriteStr(*params[at], QString::number(color).rightJustified(10, u' '));
    if (CorrAncdServices().RepaintGrid) CorrAncdServices().RepaintGrid(com);
}

// ---- corrections --------------------------------------------------------------------------

bool DeleteAnalytics(qint32 nom, const TTblInfo& ancd, const QString& side)
{
    try {
        QString sql = QStringLiteral("DELETE FROM ") + Tbl(ancd) + QStringLiteral(" WHERE ") + Col(ancd, "ID") + QStringLiteral("=:id");
        std::vector<std::pair<QString, QVariant>> params = {{QStringLiteral("id"), nom}};
        // A blank side drops the condition, and the rows of both sides go. That is used for
        // numbers without a posting.
        if (!side.trimmed().isEmpty()) {
            sql += QStringLiteral(" AND ") + Col(ancd, "SIDE") + QStringLiteral("=:side");
            params.emplace_back(QStringLiteral("side"), side.trimmed());
        }
        Exec(ancd.Database, sql, params);
        // True means that the statement ran, even if it found no row to delete. The callers mark
        // the result row as corrected on this answer, so each failure has to return false.
        return true;
    } catch (const EAbort&) {
        return false;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
}

QString AnalValueFromRow(const QString& kind, TDataSet& row)
{
    if (kind == u"пар") {
        // The code is written right-aligned in 12 characters, so 45 becomes ten spaces and "45". A
        // null or a 0 means no value and gives empty text.
        TField* f = AliasField(row, QStringLiteral("COD1"));
        const qint64 code = f && !f->IsNull() ? qint64(f->AsFloat()) : 0;
        return code == 0 ? QString() : QString::number(code).rightJustified(12, u' ');
    }
    if (kind == u"таб") return AliasText(row, "TAB_N");
    if (kind == u"дог") return AliasText(row, "N_DOG_M");
    if (kind == u"с/с") return AliasText(row, "S_S");
    if (kind == u"шпз") return AliasText(row, "SHZ");
    if (kind == u"отд") return AliasText(row, "OTD");
    if (IsDocumentKind(kind)) {
        // For a document kind the number in kind is the document type. The row holds up to four
        // type and number pairs; the first pair whose type matches supplies the number, and
        // without a match the value is empty.
        const int type = kind.toInt();
        static const char* const pairs[4][2] = {{"TIP_D", "NOM_D"}, {"TIP_O", "NOM_O"}, {"TIP_A", "NOM_A"}, {"TIP_B", "NOM_B"}};
        for (const auto& pair : pairs) {
            TField* t = AliasField(row, QLatin1String(pair[0]));
            if (t && !t->IsNull() && t->AsInteger() == type) return AliasText(row, pair[1]);
        }
        return {};
    }
    try {
        TAncdInfo info;
        // Other kinds name a reference table. The value is then taken from the result field whose
        // look-up form is that table.
        if (!FillAccountAnalDesc(kind, info, false) || info.Table.trimmed().isEmpty()) return {};
        // Field descriptions with a look-up form exist on a TXTable; another data set gives an
        // empty value.
        auto* table = dynamic_cast<TXTable*>(&row);
        if (!table) return {};
        for (const auto& desc : table->TblInfo().Fields) {
            // The first field with the right look-up form decides, even if its value turns out to
            // be empty.
            if (desc->LookupForm.trimmed().compare(info.Table.trimmed(), Qt::CaseInsensitive) != 0) continue;
            QString text;
            // The description may not be linked to its data field yet; DescFieldText is called
            // with the link in place, and the plain field text is the fallback.
            if (!desc->Field) desc->Field = table->FindField(desc->FieldName);
            if (desc->Field && DescFieldText(*desc, text)) return text;
            if (TField* f = table->FindField(desc->FieldName)) return f->AsString();
            return {};
        }
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    return {};
}

namespace {

// The result row marked corrected, with its breakdown sums (none for removed rows).
void MarkCorrected(TDataSet& results, bool removed)
{
    // The data set must be in edit state before SetAlias writes. After a correction the breakdown
    // equals the posting, so the posting's own sums are copied; after a removal there is no
    // breakdown and both sums become null.
    results.Edit();
    SetAlias(results, "CORR", QStringLiteral("C"));
    if (removed) {
        SetAlias(results, "AN_SUM", QVariant());
        SetAlias(results, "AN_SUMV", QVariant());
    } else {
        SetAlias(results, "AN_SUM", Money(AliasSum(results, "S_SUM")));
        SetAlias(results, "AN_SUMV", Money(AliasSum(results, "S_SUM_V")));
    }
    results.Post();
}

// The side's breakdown folded or completed to the posting's sums, in one transaction. The
// breakdown must still add up to what the walk found (A, AV); another user's change since
// then refuses the row. 0 done, 1 refused.
int CorrectSide(const TTblInfo& ancd, qint32 nom, const QString& side, Currency s, Currency a, Currency sv, Currency av,
                const TPlanInfo& plan, TDataSet& results)
{
    const QString table = Tbl(ancd);
    const QString idCol = Col(ancd, "ID"), sideCol = Col(ancd, "SIDE"), sumCol = Col(ancd, "S_SUM"), sumVCol = Col(ancd, "S_SUM_V");
    // Reading, comparing and writing share this transaction, so each return and each exception on
    // the way has to close it.
    TXTransaction tx(ancd.Database);
    tx.Start();
    try {
        TQuery rows;
        rows.DatabaseName = ancd.Database;
        rows.SQL = QStringList{QStringLiteral("SELECT ") + sumCol + u',' + sumVCol + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ") +
                               idCol + QStringLiteral("=:id AND ") + sideCol + QStringLiteral("=:side")};
        rows.ParamByName(QStringLiteral("id")).SetValue(nom);
        rows.ParamByName(QStringLiteral("side")).SetValue(side);
        rows.Open();
        Currency total, totalV, firstSum, firstSumV;
        bool haveFirst = false;
        for (; !rows.Eof(); rows.Next()) {
            const Currency r = Currency::FromDouble(rows.Fields().Fields(0).IsNull() ? 0.0 : rows.Fields().Fields(0).AsFloat());
            const Currency rv = Currency::FromDouble(rows.Fields().Fields(1).IsNull() ? 0.0 : rows.Fields().Fields(1).AsFloat());
            // The first row is remembered because it is the one that takes a small difference; its
            // old sums also identify it in the update.
            if (!haveFirst) firstSum = r, firstSumV = rv, haveFirst = true;
            total += r;
            totalV += rv;
        }
        rows.Close();
        // The result row may be old. If the breakdown no longer adds up to the sums found by the
        // walk, the difference computed from them would be wrong, so nothing is written.
        if (!(total == a) || !(totalV == av)) {
            tx.Rollback();
            return 1;
        }
        bool done = false;
        // A small difference, below 50 scaled units in both sums, is treated as rounding and
        // folded into an existing row. If either sum is further off, or there is no row at all, a
        // new row is inserted below.
        if (haveFirst && std::llabs((a - s).Scaled) < 50 && std::llabs((av - sv).Scaled) < 50) {
            // The first row takes the difference; its old sums are compared, so a row written
            // meanwhile is not overwritten. Several equal rows cannot be told apart: the
            // difference then goes into a row of its own.
            TQuery update;
            update.DatabaseName = ancd.Database;
            update.SQL = QStringList{QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sumCol + QStringLiteral("=:ns,") + sumVCol +
                                     QStringLiteral("=:nv WHERE ") + idCol + QStringLiteral("=:id AND ") + sideCol + QStringLiteral("=:side AND ") +
                                     sumCol + QStringLiteral("=:os AND ") + sumVCol + QStringLiteral("=:ov")};
            // In scaled units: rows of 600 and 420 make a = 1020 against a posting of s = 1000, so
            // the first row becomes 600 + 1000 - 1020 = 580 and the total is 1000.
            update.ParamByName(QStringLiteral("ns")).SetValue(Money(firstSum + s - a));
            update.ParamByName(QStringLiteral("nv")).SetValue(Money(firstSumV + sv - av));
            update.ParamByName(QStringLiteral("id")).SetValue(nom);
            update.ParamByName(QStringLiteral("side")).SetValue(side);
            update.ParamByName(QStringLiteral("os")).SetValue(Money(firstSum));
            update.ParamByName(QStringLiteral("ov")).SetValue(Money(firstSumV));
            update.ExecSQL();
            // No row has the old sums any more, so it was changed after the select; the caller
            // counts the row as changed.
            if (update.RowsAffected() == 0) {
                tx.Rollback();
                return 1;
            }
            if (update.RowsAffected() == 1) done = true;
            else {
                // The update hit several equal rows, and each took the difference. The rollback
                // undoes that, and a fresh transaction serves the insert.
                tx.Rollback();
                tx.Start();
            }
        }
        // The new row carries what is missing. With a posting of 1000 and a breakdown of 400 it
        // gets 600; with no breakdown it gets the full 1000. It is negative when the breakdown is
        // too large.
        if (!done) {
            QStringList names = {idCol, sideCol, sumCol, sumVCol};
            QStringList values = {QStringLiteral(":id"), QStringLiteral(":side"), QStringLiteral(":s"), QStringLiteral(":sv")};
            std::vector<std::pair<QString, QVariant>> params = {
                {QStringLiteral("id"), nom}, {QStringLiteral("side"), side}, {QStringLiteral("s"), Money(s - a)}, {QStringLiteral("sv"), Money(sv - av)}};
            // The chart of accounts tells for each of the five code fields which kind of value it
            // takes, and the result row supplies that value. A field without a kind, or with a
            // blank value, is written as null; a field the table does not have is left out of the
            // statement.
            for (int j = 1; j <= 5; ++j) {
                const TTblField* f = ancd.FindField(AnalCodeField(j));
                if (!f) continue;
                const QString kind = plan.Text(AnalCodeField(j)).trimmed();
                const QString value = kind.isEmpty() ? QString() : AnalValueFromRow(kind, results);
                names << Id(ancd, f->FieldName);
                values << QStringLiteral(":c%1").arg(j);
                params.emplace_back(QStringLiteral("c%1").arg(j), value.trimmed().isEmpty() ? QVariant() : QVariant(value));
            }
            Exec(ancd.Database, QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + names.join(u',') + QStringLiteral(") VALUES (") +
                                    values.join(u',') + u')',
                 params);
        }
        tx.Commit();
        return 0;
    } catch (...) {
        // The transaction is closed before the exception goes on. In the automatic run it then
        // ends the whole loop, while rows finished earlier stay corrected.
        if (tx.InTransaction()) tx.Rollback();
        throw;
    }
}

}  // namespace

void ShowCorrAnalytics(TDataSet& results)
{
    // This text stays for rows without a side, that is, for breakdown without a posting; an
    // account without analytics replaces it below.
    QString msg = T(CorrAncdText::ExcessRows);
    const QString side = AliasText(results, "MAUTO").trimmed();
    const QString mark = AliasText(results, "CORR").trimmed();
    TField* nomField = AliasField(results, QStringLiteral("NOM_PROV"));
    const qint32 n = nomField && !nomField->IsNull() ? qint32(nomField->AsFloat()) : 0;
    // Without a posting number there is nothing to look up or delete.
    if (n == 0) return;
    if (side == u"D" || side == u"K") {
        // The side selects the account: the debit account for D, the credit account for K. An
        // account missing from the chart ends the call silently.
        const QString account = AliasText(results, side == u"D" ? "V_DBT" : "C_KRT");
        TPlanInfo plan;
        if (!plan.Load(account)) return;
        // An account without analytics must have no breakdown, so this case leads to the question
        // about deletion. An account with analytics goes to the editor instead and returns from
        // there.
        if (plan.Text(QStringLiteral("ANAL_CODE")).trimmed().isEmpty()) {
            msg = T(CorrAncdText::Account) + account.trimmed() + T(CorrAncdText::NotAnalytic);
        } else {
            // A posting that is not rounded is reported and the editor stays closed.
            if (!Rounded(AliasSum(results, "S_SUM")) || !Rounded(AliasSum(results, "S_SUM_V"))) {
                InfoBox(T(CorrAncdText::CheckCaption), T(CorrAncdText::NotRounded));
                return;
            }
            try {
                if (const auto& edit = CorrAncdServices().EditAnalytics) edit(side == u"D", n, plan, results);
            } catch (const EAbort&) {
            } catch (const std::exception& e) {
                ShowAppException(e);
            }
            return;
        }
    }
    // A row already corrected is just explained; the deletion is not offered a second time.
    if (mark == u"C") {
        InfoBox(T(CorrAncdText::CheckCaption), msg);
        return;
    }
    if (GetPrompts().Message(TMsgKind::Confirmation, T(CorrAncdText::CheckCaption), msg + T(CorrAncdText::DeleteExcess), mbYes | mbNo, mrNo) !=
        mrYes)
        return;
    TTblInfo ancd;
    ReadNeeded(QStringLiteral("G_X_ANCD"), ancd);
    // When side is blank both sides are deleted. If the deletion fails, the row keeps its old mark
    // and can be tried again.
    if (!DeleteAnalytics(n, ancd, side)) return;
    results.Edit();
    SetAlias(results, "CORR", QStringLiteral("C"));
    SetAlias(results, "AN_SUM", QVariant());
    SetAlias(results, "AN_SUMV", QVariant());
    results.Post();
}

TAutoCorrResult AutoCorrectAnalytics(TXTable& results)
{
    TAutoCorrResult r;
    // An edit still open in the grid is finished first, because the run moves through the rows and
    // posts its own changes.
    if (results.State() == dsEdit || results.State() == dsInsert) results.CheckBrowseMode();
    if (results.State() != dsBrowse || results.IsEmpty()) return r;
    if (GetPrompts().Message(TMsgKind::Confirmation, T(CorrAncdText::CheckCaption), T(CorrAncdText::AutoAsk), mbYes | mbNo, mrNo) != mrYes)
        return r;
    // Set after the user agreed, so the caller can tell a refused run from one that found nothing
    // to do.
    r.Asked = true;
    TTblInfo ancd;
    ReadNeeded(QStringLiteral("G_X_ANCD"), ancd);
    // The columns are checked once before the loop; a missing one raises before any row is
    // touched.
    for (const char* alias : {"ID", "SIDE", "S_SUM", "S_SUM_V"}) Need(ancd, alias);
    bool stopped = false;
    {
        TSaveArea saved(results);
        // The callback just sets a flag, which the loop tests between rows, so a row already begun
        // is finished.
        TWaitBox wait(T(CorrAncdText::AutoWait), [&stopped] { stopped = true; });
        try {
            for (results.First(); !results.Eof() && !stopped; results.Next()) {
                const QString mark = AliasText(results, "CORR").trimmed();
                if (mark == u"C") continue;
                TField* nomField = AliasField(results, QStringLiteral("NOM_PROV"));
                const qint32 n = nomField && !nomField->IsNull() ? qint32(nomField->AsFloat()) : 0;
                bool done = false;
                // X marks breakdown without a posting. There is no account to consult, and the
                // rows of both sides are removed.
                bool removed = mark == u"X";
                if (removed) {
                    done = DeleteAnalytics(n, ancd, QString());
                } else {
                    const QString side = AliasText(results, "MAUTO").trimmed();
                    // Any side other than D takes the credit account.
                    const QString account = AliasText(results, side == u"D" ? "V_DBT" : "C_KRT");
                    TPlanInfo plan;
                    if (!plan.Load(account)) {
                        // An account missing from the chart says nothing about its breakdown:
                        // the row stays open for the user to look at.
                        ++r.MissingAccount;
                    } else if (plan.Text(QStringLiteral("ANAL_CODE")).trimmed().isEmpty()) {
                        // The account has no analytics, so the whole breakdown of this side is
                        // surplus. The row is then marked like a removed one, with empty sums.
                        done = DeleteAnalytics(n, ancd, side);
                        removed = true;
                    } else {
                        const Currency s = AliasSum(results, "S_SUM"), a = AliasSum(results, "AN_SUM");
                        const Currency sv = AliasSum(results, "S_SUM_V"), av = AliasSum(results, "AN_SUMV");
                        // There are three outcomes: an unrounded posting is counted as skipped, a
                        // corrected side as done, and a side whose breakdown has changed since the
                        // walk as changed. The last two are told apart by CorrectSide's 0 or 1.
                        if (!Rounded(s) || !Rounded(sv)) ++r.Skipped;
                        else if (CorrectSide(ancd, n, side, s, a, sv, av, plan, results) == 0) done = true;
                        else ++r.Changed;
                    }
                }
                // The mark is set after the breakdown has been changed, so a row with C is one
                // whose correction went through.
                if (done) {
                    ++r.Processed;
                    MarkCorrected(results, removed);
                }
                wait.SetText(r.Skipped ? T(CorrAncdText::Viewed) + QString::number(r.Processed + r.Skipped) + T(CorrAncdText::OfThem) +
                                             QString::number(r.Processed)
                                       : T(CorrAncdText::Processed) + QString::number(r.Processed));
                GetPrompts().ProcessMessages();
            }
            wait.HideWaitBox();
            saved.Restore();
        } catch (const EAbort&) {
            // An EAbort ends the run without a message; the totals gathered so far are still
            // reported below.
            wait.HideWaitBox();
        } catch (const std::exception& e) {
            wait.HideWaitBox();
            ShowAppException(e);
        }
    }
    QStringList parts;
    // The wording depends on whether any row was corrected: "some" after at least one success,
    // "all" after none.
    if (r.Skipped) parts << (r.Processed ? T(CorrAncdText::SomeRows) : T(CorrAncdText::AllRows)) + T(CorrAncdText::SkippedTail);
    if (r.MissingAccount) parts << T(CorrAncdText::MissingAccounts) + QString::number(r.MissingAccount);
    if (r.Changed) parts << T(XTableText::RecordChanged) + u'\n' + T(CorrAncdText::ChangedRows) + QString::number(r.Changed);
    if (!parts.isEmpty()) InfoBox(T(CorrAncdText::CheckCaption), parts.join(QStringLiteral("\n\n")));
    return r;
}

// ---- the component ------------------------------------------------------------------------

void RegisterCorrAncdTf()
{
    // The component is kept for the life of the program, and the pointer doubles as the sign that
    // registration has been done.
    static TTfCom* com = nullptr;
    if (com) return;
    RegisterCorrAncdParams();
    com = new TTfCom();
    com->TfAlias = QStringLiteral("CORR_ANCD");
    com->SetMultiForm(true);
    com->OnInit = [](TTfCom& sender) { CallSetViewOnlyTf(sender, 0x1 | 0x2 | 0x4); };
    com->OnFormCreate = [](TTfCom& sender) {
        // The colors are read again each time a form is created, so values stored since the last
        // one take effect.
        ReadCorrColors();
        if (const auto& create = CorrAncdServices().FormCreate) create(sender);
    };
    com->OnCustButtonClick = [](TTfCom& sender, const QString& id) {
        if (!sender.Table) return;
        if (id == u"CORR_ANALIT") AutoCorrectAnalytics(*sender.Table);
        else if (id == u"SHOW_ANALIT") ShowCorrAnalytics(*sender.Table);
    };
}

// ---- the walk -----------------------------------------------------------------------------

struct TCorrAnWalk::TImpl {
    // Result rows found but not yet written, each one in the order of the insert's columns. The
    // two numbers below hold LastNom and Errors as of the last write, and Walk returns to them
    // after an error.
    std::vector<std::vector<QVariant>> pending;
    qint32 committedNom = 0;
    int committedErrors = 0;
};

// The word stays like this until Walk gets through to the end; a stopped or failed walk does not
// change it.
TCorrAnWalk::TCorrAnWalk() : StatusWord(T(CorrAncdText::WordDone)), d_(new TImpl) {}
TCorrAnWalk::~TCorrAnWalk() { delete d_; }

void TCorrAnWalk::Prepare()
{
    TWaitBox wait(T(CorrAncdText::Preparing));
    TTfItem* item = GetTfMan()->FindItem(QStringLiteral("CORR_ANCD"));
    if (!item) throw ETfError(12011, QStringLiteral("CORR_ANCD"));
    TTfInfo form;
    GetTfMan()->LoadItemInfo(*item, form, false, false);
    // The form's own table comes first, and the list item's table is used when the form names
    // none.
    const QString alias = form.TblAlias.isEmpty() ? item->TblAlias : form.TblAlias;
    GetTblMan()->ReadTblInfo(alias, Info);
    // These eight fields are the ones Walk fills by fixed position, so a table without one of them
    // is refused here.
    for (const char* a : {"NOM_PROV", "S_SUM", "S_SUM_V", "AN_SUM", "AN_SUMV", "MAUTO", "NAME", "CORR"})
        if (!Info.FindField(QLatin1String(a))) throw Exception(T(CorrAncdText::NoMainFields));
    SqlBased = IsSQLDatabase(Info.Database);
    const QString table = Tbl(Info), nom = Col(Info, "NOM_PROV"), corr = Col(Info, "CORR");

    wait.SetText(T(CorrAncdText::OldResults));
    const QVariant max = Scalar(Info, QStringLiteral("SELECT MAX(") + nom + QStringLiteral(") FROM ") + table);
    const qint32 maxNom = max.isNull() ? 0 : qint32(max.toLongLong());

    wait.SetText(T(CorrAncdText::CountErrors));
    // The walk writes no mark for a wrong sum, so open rows have a null there. A comparison with
    // "<>" alone would leave the nulls out of the count.
    Errors = Scalar(Info, QStringLiteral("SELECT COUNT(") + nom + QStringLiteral(") FROM ") + table + QStringLiteral(" WHERE ") + corr +
                              QStringLiteral(" IS NULL OR ") + corr + QStringLiteral("<>'C'"))
                 .toInt();

    // Read afresh: another workstation may have walked since this one last read it.
    int stored = 0;
    if (TConfigDB* db = GetConfigDB()) {
        TDescript& d = Param(TCorrParam::CorrNom);
        const bool noCache = d.NoCache;
        // The flag makes ReadInt go past a cached value and is put back right after the read.
        d.NoCache = true;
        db->ReadInt(d, stored);
        d.NoCache = noCache;
    }
    // The stored number can lag behind the result table, as Walk does not write it itself. Taking
    // the greater of the two keeps postings already listed from being listed twice.
    LastNom = std::max<qint32>(stored, maxNom);

    wait.SetText(T(CorrAncdText::DeleteCorrected));
    // Open rows must survive, so just the corrected ones are deleted. With no open row in a table
    // that is not on a server, the whole table is emptied instead, after the window that shows it
    // has been closed.
    if (Errors != 0 || SqlBased) {
        Exec(Info.Database, QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + corr + QStringLiteral("='C'"));
    } else {
        if (CloseResultWindow) CloseResultWindow();
        GetPrompts().ProcessMessages();
        Exec(Info.Database, QStringLiteral("DELETE FROM ") + table);
    }
    // The starting point of the next walk is also the state to fall back to if it fails before its
    // first write.
    d_->committedNom = LastNom;
    d_->committedErrors = Errors;
    Examined = 0;
}

void TCorrAnWalk::ClearAll()
{
    if (!SqlBased && CloseResultWindow) {
        CloseResultWindow();
        GetPrompts().ProcessMessages();
    }
    Exec(Info.Database, QStringLiteral("DELETE FROM ") + Tbl(Info));
    Errors = 0;
    Examined = 0;
    // A number of 0 makes the next walk read the journal from its beginning. It has to be set
    // before WriteCorrNom, which stores LastNom.
    LastNom = 0;
    d_->committedNom = 0;
    d_->committedErrors = 0;
    WriteCorrNom();
    RefreshTableForms(Info.Alias);
}

void TCorrAnWalk::WriteCorrNom()
{
    // Walk does not call this, so after a walk its caller has to store the number. Without a
    // parameter database nothing is written.
    if (TConfigDB* db = GetConfigDB()) db->WriteInt(Param(TCorrParam::CorrNom), LastNom);
}

void TCorrAnWalk::Walk()
{
    TTblInfo gx, ancd;
    ReadNeeded(QStringLiteral("G_X"), gx);
    ReadNeeded(QStringLiteral("G_X_ANCD"), ancd);
    // Both tables are read in the order of the posting number, and the comparison of the two
    // streams depends on it. A missing index is reported before any row is read.
    NeedKeyIndex(gx, Need(gx, "NOM_PROV"));
    NeedKeyIndex(ancd, Need(ancd, "ID"));

    // The chart read once: whether each account has analytics.
    QHash<QString, bool> analytic;
    {
        TTblInfo plan;
        ReadNeeded(QStringLiteral("PLAN_CH"), plan);
        TQuery q;
        q.DatabaseName = plan.Database;
        q.SQL = QStringList{QStringLiteral("SELECT ") + Col(plan, "CH") + u',' + Col(plan, "ANAL_CODE") + QStringLiteral(" FROM ") + Tbl(plan)};
        q.Open();
        TField& ch = q.Fields().Fields(0);
        TField& code = q.Fields().Fields(1);
        // Account texts are used as keys just as the chart delivers them, so an account in a
        // posting has to match in full.
        for (; !q.Eof(); q.Next()) analytic.insert(ch.AsString(), !code.AsString().trimmed().isEmpty());
        q.Close();
    }
    // An account that the chart does not know counts as one without analytics.
    auto hasAnalytics = [&analytic](const QString& account) { return analytic.value(account, false); };

    // The journal's columns: the eight the walk reads, then those copied into the results.
    QStringList select;
    // The places are fixed: lf[0] is the number, lf[1] and lf[2] the accounts, lf[3] and lf[4] the
    // sums, lf[5] the name. Copied columns begin at 6.
    for (const char* a : {"NOM_PROV", "V_DBT", "C_KRT", "S_SUM", "S_SUM_V", "NAME"}) select << Col(gx, a);
    std::vector<TCopy> copies;
    static const QStringList own = {"NOM_PROV", "S_SUM", "S_SUM_V", "AN_SUM", "AN_SUMV", "MAUTO", "NAME", "CORR"};
    for (const auto& f : Info.Fields) {
        // The walk computes its own eight fields, and an automatic number is left to the database;
        // those and columns that are not physical are not copied.
        if (!f->Physical || f->ColumnKind != 0 || own.contains(f->Alias, Qt::CaseInsensitive)) continue;
        if (Info.FindAutoIncField() == f.get()) continue;
        const TTblField* source = gx.FindField(f->Alias);
        if (!source || !source->Physical || gx.FindAutoIncField() == source) continue;
        // The size of select before the append is the index that the column is about to get.
        copies.push_back({f->FieldName, int(select.size())});
        select << Id(gx, source->FieldName);
    }
    QStringList insertNames;
    // This order is the layout of a pending row: the places 0 to 7 are filled by number below, and
    // the copied columns follow from 8. A change here has to be made in lostRow and side as well.
    for (const char* a : {"NOM_PROV", "S_SUM", "S_SUM_V", "AN_SUM", "AN_SUMV", "MAUTO", "NAME", "CORR"}) insertNames << Col(Info, a);
    for (const TCopy& c : copies) insertNames << Id(Info, c.Target);
    QStringList marks;
    for (int i = 0; i < insertNames.size(); ++i) marks << QStringLiteral(":p%1").arg(i);
    const QString insertSql = QStringLiteral("INSERT INTO ") + Tbl(Info) + QStringLiteral(" (") + insertNames.join(u',') + QStringLiteral(") VALUES (") +
                              marks.join(u',') + u')';

    // Writes the pending rows in one transaction and then moves the fall-back point to nom. The
    // order matters: if the insert fails, the old point still describes what is really in the
    // table.
    auto flush = [&](qint32 nom) {
        if (!d_->pending.empty()) {
            TXTransaction tx(Info.Database);
            tx.Start();
            try {
                TQuery insert;
                insert.DatabaseName = Info.Database;
                insert.SQL = QStringList{insertSql};
                insert.Prepare();
                for (const auto& row : d_->pending) {
                    // Each parameter is set for each row, nulls included, so no value of the row
                    // before is left in the prepared statement.
                    for (size_t i = 0; i < row.size(); ++i) insert.ParamByName(QStringLiteral("p%1").arg(i)).SetValue(row[i]);
                    insert.ExecSQL();
                }
                tx.Commit();
            } catch (...) {
                if (tx.InTransaction()) tx.Rollback();
                throw;
            }
            d_->pending.clear();
        }
        d_->committedNom = nom;
        d_->committedErrors = Errors;
    };
    auto lostRow = [&](qint32 id) {
        // Places that are not set stay null: such a row has neither sums nor a side, just the
        // number, a text and the mark X.
        std::vector<QVariant> row(size_t(insertNames.size()));
        row[0] = id;
        row[6] = T(CorrAncdText::NoPosting);
        row[7] = QStringLiteral("X");
        ++Errors;
        d_->pending.push_back(std::move(row));
    };

    const qint32 from = LastNom;
    d_->committedNom = LastNom;
    d_->committedErrors = Errors;
    TQuery lines;
    lines.DatabaseName = gx.Database;
    // Both queries start after the same number. If the breakdown were read from the beginning, its
    // rows up to that number would appear to have no posting.
    lines.SQL = QStringList{QStringLiteral("SELECT ") + select.join(u',') + QStringLiteral(" FROM ") + Tbl(gx) +
                            (from != 0 ? QStringLiteral(" WHERE ") + Col(gx, "NOM_PROV") + QStringLiteral(">:n") : QString()) +
                            QStringLiteral(" ORDER BY ") + Col(gx, "NOM_PROV")};
    if (from != 0) lines.ParamByName(QStringLiteral("n")).SetValue(from);
    TQuery rows;
    rows.DatabaseName = ancd.Database;
    rows.SQL = QStringList{QStringLiteral("SELECT ") + Col(ancd, "ID") + u',' + Col(ancd, "SIDE") + u',' + Col(ancd, "S_SUM") + u',' + Col(ancd, "S_SUM_V") +
                           QStringLiteral(" FROM ") + Tbl(ancd) +
                           (from != 0 ? QStringLiteral(" WHERE ") + Col(ancd, "ID") + QStringLiteral(">:n") : QString()) + QStringLiteral(" ORDER BY ") +
                           Col(ancd, "ID")};
    if (from != 0) rows.ParamByName(QStringLiteral("n")).SetValue(from);

    Stop = false;
    QElapsedTimer clock;
    clock.start();
    qint64 lastTick = 0;
    try {
        lines.Open();
        rows.Open();
        const int n = lines.Fields().Count();
        std::vector<TField*> lf(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) lf[size_t(i)] = &lines.Fields().Fields(i);
        TField& rId = rows.Fields().Fields(0);
        TField& rSide = rows.Fields().Fields(1);
        TField& rSum = rows.Fields().Fields(2);
        TField& rSumV = rows.Fields().Fields(3);
        auto sumOf = [](TField& f) { return Currency::FromDouble(f.IsNull() ? 0.0 : f.AsFloat()); };
        qint32 lastLost = 0;
        bool haveLost = false;
        for (; !Stop && !lines.Eof(); lines.Next()) {
            const QString debit = lf[1]->AsString(), credit = lf[2]->AsString();
            const bool dA = hasAnalytics(debit), kA = hasAnalytics(credit);
            const qint32 p = qint32(lf[0]->AsFloat());
            // A number that repeats or falls would break the side-by-side reading. What was found
            // up to the previous posting is written first, so the exception loses no finished
            // work.
            if (LastNom > 0 && LastNom >= p) {
                flush(LastNom);
                throw Exception(T(CorrAncdText::NotGrowing).arg(LastNom));
            }
            LastNom = p;
            Currency dSum, dSumV, kSum, kSumV;
            bool dErr = false, kErr = false;
            // Moves the breakdown up to the current posting. With postings 5 and 8 and breakdown
            // IDs 5, 5, 6, 6, 8, posting 5 takes the two fives and stops at 6; posting 8 reports 6
            // once as lost and then takes the 8.
            while (!rows.Eof()) {
                const qint32 id = qint32(rId.AsFloat());
                if (id > p) break;
                if (id == p) {
                    const QString side = rSide.AsString().trimmed();
                    if (side == u"D") {
                        dSum += sumOf(rSum);
                        dSumV += sumOf(rSumV);
                        // Breakdown on an account without analytics is an error by itself, even if
                        // its sums agree with the posting.
                        if (!dA) dErr = true;
                    } else if (side == u"K") {
                        kSum += sumOf(rSum);
                        kSumV += sumOf(rSumV);
                        if (!kA) kErr = true;
                    }
                } else if (!haveLost || id != lastLost) {
                    lostRow(id);
                    lastLost = id;
                    haveLost = true;
                }
                rows.Next();
            }
            const Currency s = sumOf(*lf[3]), sv = sumOf(*lf[4]);
            // Tests one side of the posting and adds a row if it is wrong. An account without
            // analytics and without breakdown passes, although its breakdown sum is 0. One posting
            // can give two rows, one for D and one for K.
            auto side = [&](bool err, bool analytics, Currency a, Currency av, const QString& mauto) {
                if (!err && !(analytics && (!(s == a) || !(sv == av)))) return;
                std::vector<QVariant> row(size_t(insertNames.size()));
                row[0] = p;
                row[1] = Money(s);
                row[2] = Money(sv);
                row[3] = Money(a);
                row[4] = Money(av);
                row[5] = mauto;
                row[6] = lf[5]->IsNull() ? QVariant() : QVariant(lf[5]->AsString());
                // Place 7, the mark, stays null, which makes the row an open one. The copied
                // journal values start right after it.
                for (size_t c = 0; c < copies.size(); ++c) row[8 + c] = lf[size_t(copies[c].Source)]->Value();
                ++Errors;
                d_->pending.push_back(std::move(row));
            };
            side(dErr, dA, dSum, dSumV, QStringLiteral("D"));
            side(kErr, kA, kSum, kSumV, QStringLiteral("K"));
            ++Examined;
            // The batch is written after both sides are done, so the stored number stands for a
            // posting examined in full.
            if (int(d_->pending.size()) >= BatchSize) flush(p);
            if (clock.elapsed() - lastTick >= ProgressMs) {
                lastTick = clock.elapsed();
                if (OnProgress) OnProgress();
            }
        }
        // After a stop the journal has not been read to its end, and the remaining breakdown rows
        // may still have postings further on. They are therefore left for the next walk.
        if (!Stop) {
            // Breakdowns of lines above the journal's last one have no posting either.
            for (; !rows.Eof(); rows.Next()) {
                const qint32 id = qint32(rId.AsFloat());
                if (haveLost && id == lastLost) continue;
                lostRow(id);
                lastLost = id;
                haveLost = true;
                // LastNom moves past these numbers so that the next walk does not list them again.
                LastNom = std::max(LastNom, id);
            }
        }
        lines.Close();
        rows.Close();
        // A stop also leads here: the findings so far are written, and LastNom is the last posting
        // examined.
        flush(LastNom);
        if (!Stop) StatusWord = T(CorrAncdText::WordFinished);
    } catch (...) {
        // Rows not yet written are dropped, and number and error count go back to the last batch
        // that was committed. The next walk then examines those postings again, while batches
        // already written stay in the table.
        d_->pending.clear();
        LastNom = d_->committedNom;
        Errors = d_->committedErrors;
        if (OnProgress) OnProgress();
        RefreshTableForms(Info.Alias);
        throw;
    }
    // The last report comes after the final write, so the listener and the open forms see the
    // finished counts and rows.
    if (OnProgress) OnProgress();
    RefreshTableForms(Info.Alias);
}
