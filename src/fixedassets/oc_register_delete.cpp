// The register's checks before a row of its tables is deleted: a group that cards or
// subgroups use stays, and so, until a card's own rows are deleted with it, does a card that
// has movement or amortisation rows.

#include "fixedassets/oc_register.h"
#include "fixedassets/movements/move_save.h"
#include "fixedassets/oc_register_texts.h"

#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "common/prompts.h"
#include "common/wait_window.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <vector>

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

// The rows of child tables that refuse a deletion: for a group, the cards and the subgroups
// in it; for a card, its movement and amortisation rows. A child table the dictionary does
// not describe holds nothing of the row.
const std::vector<TfChilds>& GroupChilds()
{
    static const std::vector<TfChilds> childs{
        {QStringLiteral("OC_NOM"), QStringLiteral("SUBCOD"), T(OCRegisterText::InAssets), 0},
        {QStringLiteral("OC_GROUP"), QStringLiteral("SUBCOD"), T(OCRegisterText::InGroups), 0},
    };
    return childs;
}

const std::vector<TfChilds>& CardChilds()
{
    static const std::vector<TfChilds> childs{
        {QStringLiteral("OC_MOVE"), QStringLiteral("COD"), T(OCRegisterText::InMoves), 0},
        {QStringLiteral("OC_AMORT"), QStringLiteral("COD"), T(OCRegisterText::InAmort), 0},
    };
    return childs;
}

// The key COD of the row, 0 when blank.
int RowCode(TXTable& table)
{
    const TTblField* f = table.TblInfo().FindField(QStringLiteral("COD"));
    TField* field = f ? table.FindField(f->FieldName) : nullptr;
    return field && !field->IsNull() ? field->AsInteger() : 0;
}

// Whether a row of the child table refers to `code` through its field (or either of two
// fields "a/b"); the code is bound.
bool Referred(const TfChilds& child, int code)
{
    if (!GetTblMan()->FindItem(child.TblAlias)) return false;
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
    q.SQL << QStringLiteral("SELECT COUNT(%1)").arg(first) << QStringLiteral("FROM ") + SqlIdentifier(info.PhysicalName, kind, true)
          << condition;
    q.ParamByName(QStringLiteral("CODE")).SetAsInteger(code);
    q.Open();
    const bool found = !q.Eof() && q.Fields()[0].AsInteger() > 0;
    q.Close();
    return found;
}

// Refuses the deletion, after telling which table names the row, when any child does.
void CheckChilds(const std::vector<TfChilds>& childs, const QString& head, int code)
{
    for (const TfChilds& child : childs) {
        bool found = false;
        {
            TWaitBox wait(T(OCRegisterText::Preparing));
            found = Referred(child, code);
        }
        if (found) {
            WarningBox(ApplicationTitle(), head + child.Message + T(OCRegisterText::Refused));
            Abort();
        }
    }
}

void BeforeDelete(TXTable& table)
{
    if (table.State() == dsInsert) return;
    const QString alias = table.TblAlias().trimmed().toUpper();
    if (alias == QLatin1String("OC_GROUP")) {
        const int code = RowCode(table);
        if (code == 0) return;
        CheckChilds(GroupChilds(), T(OCRegisterText::GroupHead) + QString::number(code) + T(OCRegisterText::Mentioned),
                    code);
        return;
    }
    if (alias == QLatin1String("OC_NOM") || alias == QLatin1String("OC_NOMO")) {
        const int code = RowCode(table);
        if (code == 0) return;
        // The card's own rows are not yet deleted with it: a card that has them stays, and is
        // refused before the question.
        CheckChilds(CardChilds(), T(OCRegisterText::CardHead) + QString::number(code) + T(OCRegisterText::Mentioned),
                    code);
        if (GetPrompts().Message(TMsgKind::Confirmation, T(OCRegisterText::CardCaption), T(OCRegisterText::CardQuestion),
                                 mbYes | mbNo, mrNo) != mrYes)
            Abort();
    }
}

}  // namespace

void OCRegisterBeforeDelete(TTfOC&, TDataSet& dataSet)
{
    auto* table = dynamic_cast<TXTable*>(&dataSet);
    if (!table) return;
    if (table->TblAlias().compare(QLatin1String("OC_MOVE"), Qt::CaseInsensitive) == 0) {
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
