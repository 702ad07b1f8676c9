/*
 * Counts or rewrites the entry number that OPLATA rows carry for a document. PrepareOplataConds
 * turns WhereOpl into one or two sides and stores the condition, values and mark column of each in
 * the TDelProv. CountOplataMarks joins the sides into one SELECT, while SetOplataMarks runs one
 * UPDATE for each side. They all rely on one parameter numbering: p0 is the new mark, p1 to p3
 * belong to the condition.
 */
#include "accounting/oplata_marks.h"

#include "accounting/gx_entry_services.h"
#include "accounting/gx_journal.h"
#include "accounting/gx_noms.h"
#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "common/wait_window.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"

namespace {

constexpr char16_t kIncomplete[] = u"Неполная структура таблицы OPLATA";
constexpr char16_t kCaption[] = u"Удаление проводки";

// The position in the list is the parameter number, so the order of `values` must follow the
// statement's numbering.
void Bind(TQuery& q, const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i) q.ParamByName(QStringLiteral("p%1").arg(i)).SetValue(values[i]);
}

}  // namespace

int OplataSides(int whereOpl, QString sides[2])
{
    // The result is the number of sides filled. 2 gives F, 3 gives OT and other values give D;
    // from 4 on OT is added as a second side, so 1 yields D alone and 4 yields D and OT.
    sides[0] = whereOpl == 2 ? QStringLiteral("F") : whereOpl == 3 ? QStringLiteral("OT") : QStringLiteral("D");
    sides[1].clear();
    if (whereOpl >= 4) {
        sides[1] = QStringLiteral("OT");
        return 2;
    }
    return 1;
}

bool PrepareOplataConds(TDelProv& prov, TWaitBox* wait)
{
    QString sides[2];
    const int count = OplataSides(prov.WhereOpl, sides);
    if (!prov.OplataInfo) prov.OplataInfo = std::make_unique<TTblInfo>();
    TTblInfo& info = *prov.OplataInfo;
    // An empty alias means the table description has not been read yet; once read it stays in
    // `prov` for later calls.
    if (info.Alias.trimmed().isEmpty()) GetTblMan()->ReadTblInfo(QStringLiteral("OPLATA"), info);
    const int kind = info.EffectiveServerKind();
    QString names[2][4];
    bool complete = true;
    static const char16_t* const kinds[4] = {u"TIP_", u"NOM_", u"ID_", u"NOMP_"};
    for (int s = 0; s < count; ++s)
        for (int c = 0; c < 4; ++c) {
            // Column names are prefix plus side: side D needs TIP_D, NOM_D, ID_D and NOMP_D. With
            // two sides, one missing column out of the eight refuses the whole operation.
            const TTblField* f = info.FindField(QString::fromUtf16(kinds[c]) + sides[s]);
            if (f) names[s][c] = f->FieldName;
            else complete = false;
        }
    if (!complete) {
        if (wait) wait->PopAll();
        ErrorBox(QString::fromUtf16(kCaption), QString::fromUtf16(kIncomplete));
        return false;
    }
    // Both sides are cleared even when one is used, so nothing of an earlier two-sided call
    // remains.
    for (int s = 0; s < 2; ++s) {
        prov.OplataWhere[s].clear();
        prov.OplataValues[s].clear();
        prov.OplataMarkField[s].clear();
    }
    // Parameters p0.. of a side's condition, numbered after those of the statement's SET.
    for (int s = 0; s < count; ++s) {
        prov.OplataMarkField[s] = names[s][3];
        QString& where = prov.OplataWhere[s];
        where = SqlIdentifier(names[s][0], kind) + QStringLiteral("=:p1 AND ") + SqlIdentifier(names[s][3], kind) +
                QStringLiteral("=:p2 AND ");
        // p2 compares the mark with the entry's current number, so rows of the same document
        // marked by another entry are not touched.
        prov.OplataValues[s] = {QVariant(int(prov.DocType)), QVariant(int(prov.Nom))};
        // The document id identifies the document when there is one, its number only when the id
        // is 0. Either way the value is p3, so a side has exactly three values.
        if (prov.DocId != 0) {
            where += SqlIdentifier(names[s][2], kind) + QStringLiteral("=:p3");
            prov.OplataValues[s] << QVariant(int(prov.DocId));
        } else {
            where += SqlIdentifier(names[s][1], kind) + QStringLiteral("=:p3");
            prov.OplataValues[s] << QVariant(prov.DocNumber);
        }
    }
    return true;
}

bool CountOplataMarks(TDelProv& prov, TWaitBox* wait)
{
    try {
        if (!PrepareOplataConds(prov, wait)) return false;
        const TTblInfo& info = *prov.OplataInfo;
        const int kind = info.EffectiveServerKind();
        if (info.Fields.Count() == 0) throw Exception(QString::fromUtf16(kIncomplete));
        const QString first = SqlIdentifier(info.Fields.GetItem(0)->FieldName, kind);
        QString sides[2];
        const int count = OplataSides(prov.WhereOpl, sides);
        // Either side's rows, each with its own parameters.
        QString where = u'(' + QString(prov.OplataWhere[0]) + u')';
        // The empty first element stands for p0, which this SELECT does not use; it keeps list
        // positions equal to parameter numbers, and binding starts at 1.
        QVariantList values = {QVariant()};
        values << prov.OplataValues[0];
        if (count > 1) {
            QString second = prov.OplataWhere[1];
            // The second side's p1, p2 and p3 become p4, p5 and p6, matching its values appended
            // after the first three. Otherwise both sides would share names while needing separate
            // values.
            for (int i = 3; i >= 1; --i) second.replace(QStringLiteral(":p%1").arg(i), QStringLiteral(":p%1").arg(i + 3));
            where += QStringLiteral(" OR (") + second + u')';
            values << prov.OplataValues[1];
        }
        TQuery q;
        q.DatabaseName = info.Database;
        q.SQL = QStringList{QStringLiteral("SELECT COUNT(") + first + QStringLiteral(") FROM ") +
                            SqlIdentifier(info.PhysicalName, kind, true) + QStringLiteral(" WHERE ") + where};
        for (int i = 1; i < values.size(); ++i) q.ParamByName(QStringLiteral("p%1").arg(i)).SetValue(values[i]);
        q.Open();
        prov.OplataCount = q.IsEmpty() ? 0 : q.Fields()[0].AsInteger();
        q.Close();
        return true;
    } catch (const EAbort&) {
        // An abort ends the count without a message; other exceptions are shown below.
        return false;
    } catch (const std::exception& e) {
        if (wait) wait->PopAll();
        ShowAppException(e);
        return false;
    }
}

bool SetOplataMarks(TDelProv& prov, qint32 nom)
{
    // Conditions left by an earlier count are reused. If they have to be built and cannot be,
    // PrepareOplataConds has already told the user, hence the abort.
    if (prov.OplataWhere[0].isEmpty() && !PrepareOplataConds(prov, nullptr)) throw EAbort();
    const TTblInfo& info = *prov.OplataInfo;
    const int kind = info.EffectiveServerKind();
    QString sides[2];
    const int count = OplataSides(prov.WhereOpl, sides);
    bool changed = false;
    for (int s = 0; s < count; ++s) {
        TQuery q;
        q.DatabaseName = info.Database;
        q.SQL = QStringList{QStringLiteral("UPDATE ") + SqlIdentifier(info.PhysicalName, kind, true) + QStringLiteral(" SET ") +
                            SqlIdentifier(prov.OplataMarkField[s], kind) + QStringLiteral("=:p0 WHERE ") + prov.OplataWhere[s]};
        // The hook gets the statement text before it runs, with parameter names rather than
        // values.
        RunGxStatementHook(q.SQL.join(u' '));
        // Number 0 clears the mark by writing an integer NULL. The condition still uses prov.Nom:
        // moving entry 7 to 9 sets the mark to 9 where it is 7.
        QVariantList values = {nom == 0 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(int(nom))};
        values << prov.OplataValues[s];
        Bind(q, values);
        q.ExecSQL();
        if (q.RowsAffected() > 0) changed = true;
    }
    // Only ever raised here, so a later call that changes no rows does not erase an earlier
    // change.
    if (changed) prov.OplataChanged = true;
    return changed;
}

void InstallOplataMarks()
{
    // The return value tells whether the conditions could be built, `changed` whether any row was
    // updated; finding no marked rows therefore still returns true.
    GxJournalServices().ClearOplataMarks = [](int whereOpl, qint32 type, const QString& number, qint32 id, qint32 nom,
                                              bool& changed) {
        TDelProv prov(nom, type, 0, id, number);
        prov.WhereOpl = whereOpl;
        if (!PrepareOplataConds(prov, nullptr)) return false;
        changed = SetOplataMarks(prov, 0);
        return true;
    };
}
