// The register's checks before a row of its tables is deleted and the work after it: a group
// that cards or subgroups use stays, a card goes with its rows in the other tables in one
// transaction with the card row, an approved revaluation result stays, and a reference-book
// code still used by the cards stays.

#include "fixedassets/oc_card_rows.h"
#include "fixedassets/oc_dispatch_texts.h"
#include "fixedassets/oc_register.h"
#include "fixedassets/movements/move_save.h"
#include "fixedassets/oc_register_texts.h"

#include "common/app_exception.h"
#include "commondb/commondb_seams.h"
#include "common/message_boxes.h"
#include "common/prompts.h"
#include "common/wait_window.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"
#include "tables/xtransaction.h"

#include <QPointer>
#include <QTimer>

#include <memory>
#include <vector>

namespace {

// The child tables whose rows refuse a group's deletion: the cards in it, and the subgroups
// under it. A child table the dictionary does not describe holds nothing of the row.
const std::vector<TfChilds>& GroupChilds()
{
    static const std::vector<TfChilds> childs{
        {QStringLiteral("OC_NOM"), QStringLiteral("SUBCOD"), T(OCRegisterText::InAssets), 0},
        {QStringLiteral("OC_GROUP"), QStringLiteral("SUBCOD"), T(OCRegisterText::InGroups), 0},
    };
    return childs;
}

// The key of the row read through its description's alias, 0 when blank.
int RowKey(TXTable& table, const char* alias)
{
    const TTblField* f = table.TblInfo().FindField(QLatin1String(alias));
    TField* field = f ? table.FindField(f->FieldName) : table.FindField(QLatin1String(alias));
    if (!field || field->IsNull()) return 0;
    const QString text = field->AsString().trimmed();
    return text.isEmpty() ? 0 : OCCodeOf(text);
}

bool Is(const QString& alias, const char* name) { return alias.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; }

// The count of the child table's rows that name `code` (through one field or either of
// two "a/b"); the code is bound, the names come from the dictionary. A field the description
// lacks raises the table's "Нет поля с псевдонимом".
int ChildRows(const TfChilds& child, int code, TWaitBox& wait)
{
    TTblInfo info;
    GetTblMan()->ReadTblInfo(child.TblAlias, info);
    const qsizetype slash = child.Fields.indexOf(u'/');
    const int kind = info.EffectiveServerKind();
    const QString first = SqlIdentifier(info.FieldNameByAlias(slash < 0 ? child.Fields : child.Fields.left(slash)), kind);
    QString condition = QStringLiteral("WHERE %1 = :CODE").arg(first);
    if (slash >= 0)
        condition += QStringLiteral(" OR %1 = :CODE").arg(SqlIdentifier(info.FieldNameByAlias(child.Fields.mid(slash + 1)), kind));
    TQuery q;
    q.DatabaseName = info.Database;
    const QString table = SqlIdentifier(info.PhysicalName.trimmed(), kind, true);
    if (child.Flag == 0) {
        wait.SetText(info.Caption);
        q.SQL << QStringLiteral("SELECT COUNT(%1)").arg(first) << QStringLiteral("FROM ") + table << condition;
        q.ParamByName(QStringLiteral("CODE")).SetAsInteger(code);
        q.Open();
        const int n = q.Eof() ? 0 : q.Fields()[0].AsInteger();
        q.Close();
        return n;
    }
    wait.SetText(child.Message);
    q.SQL << QStringLiteral("DELETE FROM ") + table << condition;
    q.ParamByName(QStringLiteral("CODE")).SetAsInteger(code);
    q.ExecSQL();
    RefreshTableForms(child.TblAlias);
    return 0;
}

// Refuses the deletion, after telling which table names the row, when any child does.
void CheckChilds(const std::vector<TfChilds>& childs, const QString& head, int code)
{
    for (const TfChilds& child : childs) {
        if (!GetTblMan()->FindItem(child.TblAlias)) continue;
        bool found = false;
        {
            TWaitBox wait(T(OCRegisterText::Preparing));
            found = ChildRows(child, code, wait) > 0;
        }
        if (found) {
            WarningBox(ApplicationTitle(), head + child.Message + T(OCRegisterText::Refused));
            Abort();
        }
    }
}

// The transaction of a card's deletion: begun before its first row goes, it holds the card
// row's own delete and ends after it. When the card row's delete fails no after-delete
// comes: the transaction is then rolled back on the next turn of the message loop, or by
// the next deletion, whichever is first.
struct TCardDeletion {
    std::unique_ptr<TXTransaction> Transaction;
    const TDataSet* Table = nullptr;
};

TCardDeletion& PendingCardDeletion()
{
    static TCardDeletion pending;
    return pending;
}

void RollBackPending()
{
    TCardDeletion& p = PendingCardDeletion();
    if (p.Transaction && p.Transaction->IsStarted()) p.Transaction->Rollback();
    p.Transaction.reset();
    p.Table = nullptr;
}

void DeleteCard(TXTable& table)
{
    if (table.FViewOnly) throw Exception(T(OCDispatchText::ReadOnly));
    if (GetPrompts().Message(TMsgKind::Confirmation, T(OCRegisterText::CardCaption), T(OCRegisterText::CardQuestion), mbYes | mbNo,
                             mrNo) != mrYes)
        Abort();
    RollBackPending();
    auto transaction = std::make_unique<TXTransaction>(table.DatabaseName);
    transaction->Start();
    try {
        DeleteCardSubRows(table);
        ApplyCardToOCTables(table, nullptr, true);
    } catch (...) {
        transaction->Rollback();
        throw;
    }
    // A transaction some caller had open already is theirs to end.
    if (!transaction->IsStarted()) return;
    TCardDeletion& p = PendingCardDeletion();
    p.Transaction = std::move(transaction);
    p.Table = &table;
    QTimer::singleShot(0, [] { RollBackPending(); });
}

void BeforeDelete(TXTable& table)
{
    const QString alias = table.TblAlias().trimmed();
    if (Is(alias, "OC_GROUP")) {
        const int code = RowKey(table, "COD");
        if (code == 0) return;
        CheckChilds(GroupChilds(), T(OCRegisterText::GroupHead) + QString::number(code) + T(OCRegisterText::Mentioned), code);
        return;
    }
    if (Is(alias, "OC_NOM") || Is(alias, "OC_NOMO")) {
        if (RowKey(table, "COD") != 0) DeleteCard(table);
        return;
    }
    if (Is(alias, "OC_POCR")) {
        TField* conf = table.FindField(QStringLiteral("CONF"));
        if (conf && !conf->IsNull() && conf->AsInteger() >= 1) throw Exception(T(OCRegisterText::ApprovedReval));
        return;
    }
    static constexpr struct {
        const char* table;
        const char* key;
    } kReferences[] = {{"OC_COMPS", "COD"}, {"OC_DRAGS", "COD"}, {"OC_GSM", "KOD_T"}, {"OC_KODM", "KOD_MARKA"}, {"OC_KODPS", "TIP"}};
    for (const auto& r : kReferences)
        if (Is(alias, r.table)) {
            CheckOCRefCodeInUse(alias, RowKey(table, r.key));
            return;
        }
}

}  // namespace

void OCRegisterBeforeDelete(TTfOC&, TDataSet& dataSet)
{
    auto* table = dynamic_cast<TXTable*>(&dataSet);
    if (!table) return;
    // A new row that was never posted leaves nothing behind.
    if (table->State() == dsInsert) return;
    if (Is(table->TblAlias(), "OC_MOVE")) {
        // Refusals are shown by the movement rules themselves.
        MoveBeforeDelete(*table, table->TblInfo());
        return;
    }
    try {
        BeforeDelete(*table);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowAppException(e);
        Abort();
    }
}

void OCRegisterAfterDelete(TTfOC& oc, TDataSet& dataSet)
{
    auto* table = dynamic_cast<TXTable*>(&dataSet);
    TCardDeletion& pending = PendingCardDeletion();
    if (pending.Transaction && pending.Table == &dataSet) {
        try {
            pending.Transaction->Commit();
            pending.Transaction.reset();
            pending.Table = nullptr;
        } catch (const std::exception& e) {
            RollBackPending();
            ShowAppException(e);
            // The row is back in the database: the form shows it again.
            RefreshTableForms(table ? table->TblAlias() : QString());
            Abort();
        }
        return;
    }
    if (!table) return;
    if (Is(table->TblAlias(), "OC_MOVE")) {
        try {
            MoveAfterDelete(*table, table->TblInfo());
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception& e) {
            ShowAppException(e);
            Abort();
        }
        return;
    }
    if (Is(table->TblAlias(), "OC_GROUP")) OCRegisterAfterPost(oc, *table);
}
