/*
 * Finds which document or partner a grid row stands for and opens its settlements, and recomputes
 * goods rows through the change handlers of their fields. The settlements path turns the group
 * into three place names, reads them from the current row and then picks the partner's or the
 * document's view. The recompute path walks the table once inside a transaction and asks for the
 * field to recompute anew on each row.
 */
#include "documents/grid_command_actions.h"

#include "documents/ree_places.h"
#include "documents/ref_field_actions.h"
#include "platform/db/field.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"
#include "tables/xtransaction.h"

namespace {

// The group is compared trimmed and upper-cased, so " osn " gives OSN@T_OSN, while "abc" falls
// through to ABC@DOC_TYPE, ABC@DOC_NOM and ABC@DOC_ID.
void NamesOf(const QString& group, QString& type, QString& number, QString& id)
{
    const QString g = group.trimmed().toUpper();
    if (g == u"DOC") {
        type = QStringLiteral("DOC@TYP_D");
        number = QStringLiteral("DOC@NOM_D");
        id = QStringLiteral("DOC@ID");
    } else if (g == u"OSN") {
        type = QStringLiteral("OSN@T_OSN");
        number = QStringLiteral("OSN@N_OSN");
        id = QStringLiteral("OSN@ID");
    } else {
        type = g + QStringLiteral("@DOC_TYPE");
        number = g + QStringLiteral("@DOC_NOM");
        id = g + QStringLiteral("@DOC_ID");
    }
}

// The controls of the table are suspended while the guard lives.
struct TControlsOff {
    explicit TControlsOff(TXTable& t) : table(t) { table.DisableControls(); }
    ~TControlsOff() { table.EnableControls(); }
    TXTable& table;
};

}  // namespace

TOplRowTarget OplRowTarget(TXTable& table, const QString& group)
{
    QString type, number, id;
    NamesOf(group, type, number, id);
    TOplRowTarget target;
    target.Type = FindFieldByPlace(table, type, 2)->AsInteger();
    target.Id = FindFieldByPlace(table, id, 2)->AsInteger();
    target.Number = FindFieldByPlace(table, number, 2)->AsString();
    if (TField* code = table.FindField(QStringLiteral("COD1")); code && !code->IsNull()) target.Partner = code->AsInteger();
    return target;
}

void ShowRowSettlements(TXTable& table, const QString& group)
{
    const TOplRowTarget target = OplRowTarget(table, group);
    // Type 3 with Id 0, a blank number and partner 15 goes to the partner's view; with number "7"
    // the same row goes to the document's.
    if (target.PartnerOnly()) ShowPartnerSettlements(target.Partner);
    else ShowDocumentSettlements(target.Type, target.Id, target.Number);
}

QString GoodsRecalcField(TXTable& table)
{
    TField* ini = table.FindField(QStringLiteral("INI_FIELD"));
    const QString name = ini ? ini->AsString().trimmed() : QString();
    // INI_FIELD is read from the current row, so the answer can change from row to row; a name the
    // table has no field for falls back too.
    if (!name.isEmpty() && table.FindField(name)) return name;
    return QStringLiteral("KOL2");
}

int RecalcGoodsRows(TXTable& table)
{
    // Posted before the transaction starts, so the pending edit stays stored even if the walk is
    // rolled back.
    if (table.State() == dsEdit || table.State() == dsInsert) table.Post();
    if (table.Bof() && table.Eof()) return 0;
    int done = 0;
    TXTransaction transaction(table.TblInfo().Database);
    {
        TControlsOff off(table);
        try {
            transaction.Start();
            table.First();
            while (!table.Eof()) {
                TField* field = table.FindField(GoodsRecalcField(table));
                if (field && field->OnChange) {
                    table.Edit();
                    field->OnChange(*field);
                    table.Post();
                    ++done;
                }
                table.Next();
            }
            transaction.Commit();
        } catch (...) {
            if (table.State() == dsEdit || table.State() == dsInsert) table.Cancel();
            transaction.Rollback();
            // The rows the walk posted are gone with the transaction: the table shows what
            // is stored again.
            try {
                // A failed refresh is swallowed so that the throw below still passes on the error
                // that stopped the walk.
                table.Refresh();
            } catch (...) {
            }
            throw;
        }
    }
    table.First();
    return done;
}
