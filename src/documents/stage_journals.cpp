/*
 * Drives the two contract stage journals through handlers that RegisterStageJournal hangs on one
 * component per alias. StageJournalInit sets the title or the type filter and may install
 * StageContractScrForm; StageJournalFormCreate looks at that handler to decide on the hint, so it
 * has to run later. The DOUBLE button goes through ContractCustButtonClick either to
 * NewStageLikeCurrent or to a new document based on the stage. Fields are found by alias through
 * the table description, and a missing one reads as empty text or 0.
 */
#include "documents/stage_journals.h"

#include "common/app_exception.h"
#include "common/choice.h"
#include "common/field_access.h"
#include "common/prompts.h"
#include "commondb/commondb_seams.h"
#include "documents/doc_goto.h"
#include "documents/doc_grid_element.h"
#include "documents/doc_new_current.h"
#include "documents/ree_handlers.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/db/param.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tables/restrict_info.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <algorithm>
#include <memory>

namespace {

void Info(const char16_t* caption, const char16_t* text)
{
    GetPrompts().Message(TMsgKind::Information, T(caption), T(text), mbOK, mrOk);
}

int KindOf(const TTblInfo& info)
{
    // The registered database's own kind comes first; the kind in the description serves when the
    // manager has no such database.
    TDatabase* db = GetTblMan()->GetDatabase(info.Database);
    return db ? db->ServerKind() : info.EffectiveServerKind();
}

// The physical name of the alias's field, quoted for the server; empty without the field.
QString NameOf(const TTblInfo& info, const char* alias)
{
    const TTblField* f = info.FindField(QLatin1String(alias));
    return f ? SqlIdentifier(f->FieldName.trimmed(), KindOf(info)) : QString();
}

TField* FieldOf(TXTable& table, const char* alias)
{
    const TTblField* f = table.TblInfo().FindField(QLatin1String(alias));
    return f ? table.FindField(f->FieldName) : nullptr;
}

QString TextOf(TXTable& table, const char* alias)
{
    TField* f = FieldOf(table, alias);
    return f ? f->AsString().trimmed() : QString();
}

int IntOf(TXTable& table, const char* alias)
{
    TField* f = FieldOf(table, alias);
    return f && !f->IsNull() ? FieldIntValue(*f) : 0;
}

// Pending changes posted or cancelled; true when the table browses a row.
bool BrowsingRow(TXTable& table)
{
    table.CheckBrowseMode();
    return table.State() == dsBrowse && !table.IsEmpty();
}

// The type codes of SPR_DOK kept in the register, read by one bound query.
std::vector<int> TypesOfRegister(const QString& reg)
{
    std::vector<int> types;
    TTblInfo spr;
    // Without the table SPR_DOK or either of its two fields the list stays empty, and the caller's
    // filter then lets through the stages without a type alone.
    if (!GetTblMan()->GetTblInfo(QStringLiteral("SPR_DOK"), spr)) return types;
    const QString tip = NameOf(spr, "TIP");
    const QString nameR = NameOf(spr, "NAME_R");
    if (tip.isEmpty() || nameR.isEmpty()) return types;
    TQuery q;
    q.DatabaseName = spr.Database;
    q.SQL = QStringList{QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :R")
                            .arg(tip, SqlIdentifier(spr.PhysicalName.trimmed(), KindOf(spr), true), nameR)};
    q.ParamByName(QStringLiteral("R")).SetAsString(reg);
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) types.push_back(q.Fields()[0].AsInteger());
    q.Close();
    return types;
}

// The next stage number of the contract: its highest plus 1, 0 when it has none.
int NextStageNumber(TXTable& table, int contractId, int type)
{
    const TTblInfo& info = table.TblInfo();
    const QString nEt = NameOf(info, "N_ET");
    const QString idD = NameOf(info, "ID_D");
    const QString tipD = NameOf(info, "TIP_D");
    if (nEt.isEmpty() || idD.isEmpty() || tipD.isEmpty()) return 0;
    TQuery q;
    q.DatabaseName = info.Database;
    q.SQL = QStringList{QStringLiteral("SELECT MAX(%1) AS N FROM %2 WHERE %3 = :ID AND %4 = :TIP")
                            .arg(nEt, SqlIdentifier(info.PhysicalName.trimmed(), KindOf(info), true), idD, tipD)};
    q.ParamByName(QStringLiteral("ID")).SetAsInteger(contractId);
    q.ParamByName(QStringLiteral("TIP")).SetAsInteger(type);
    q.Open();
    // MAX over no rows still returns one row, holding NULL, so the NULL test is what recognises a
    // contract without stages.
    const int highest = q.Eof() || q.Fields()[0].IsNull() ? 0 : q.Fields()[0].AsInteger();
    q.Close();
    // A highest stage of 4 gives 5. A highest of 0 gives 0, which the caller takes as no number to
    // set.
    return highest != 0 ? highest + 1 : 0;
}

// Copies the current stage into a new row by way of an array of places: the row is loaded into the
// array, a row is inserted, the stage number is replaced in the array, and the places are stored
// into the fields. The new row is not posted here.
void NewStageLikeCurrent(TXTable& table)
{
    TMasOb places;
    // The places and the contract's keys are read before Insert, because afterwards the table's
    // fields belong to the new row.
    places.LoadSmart(&table, 0);
    const int contractId = IntOf(table, "ID_D");
    const int type = IntOf(table, "TIP_D");
    table.Insert();
    // A number that the insert itself has already put into the new row is kept; the query runs
    // only when there is none and the contract is known.
    int number = IntOf(table, "N_ET");
    if (number == 0 && contractId != 0) {
        // A failed query does not stop the duplication: the number stays 0, and the new row
        // receives the number copied from the current stage.
        try {
            number = NextStageNumber(table, contractId, type);
        } catch (const EAbort&) {
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
    }
    if (number != 0)
        if (const TTblField* f = table.TblInfo().FindField(QStringLiteral("N_ET")))
            if (TMesto* place = places.FindByField(f->FieldName)) {
                // A text number is kept as the new-row rule writes it: padded to the field.
                TField* field = FieldOf(table, "N_ET");
                // In a text field of size 4 the number 5 becomes three spaces and the digit;
                // std::max keeps the width at 1 or more.
                if (field && field->DataType() == ftString)
                    place->SetValue(TMValue(QString::number(number).rightJustified(std::max(field->Size(), 1), u' ')));
                else
                    place->SetValue(TMValue(number));
            }
    // Every place into its field of the new row, which stays open for editing (binding the
    // array would post it at once).
    places.SetDataSet(&table);
    places.First(QString());
    while (TMesto* place = places.Next(QString()))
        if (!place->FieldName.isEmpty() && place->IsDataPlace()) place->StoreToField(&table, &places);
}

std::vector<std::unique_ptr<TTfCom>>& Components()
{
    // The components are held here for the whole run, and a non-empty list also tells
    // RegisterStageJournal that its work is done.
    static std::vector<std::unique_ptr<TTfCom>> components;
    return components;
}

}  // namespace

int& LastStageDuplicateChoice()
{
    static int choice = 0;
    return choice;
}

TStageJournalSteps& StageJournalSteps()
{
    static TStageJournalSteps steps;
    return steps;
}

void ContractAfterPost(TDataSet& table) { RecalcContractPayments(table); }

// The deleted stage's contract is recomputed inside the delete (KeepContractPayments).
void ContractAfterDelete(TDataSet& table)
{
    // The contract register is refreshed first and the stage journal after it: ETV refreshes
    // G_DOGV and then ETV, while any other alias goes with G_DOG.
    if (auto* x = dynamic_cast<TXTable*>(&table)) {
        RefreshTableForms(x->TblAlias().compare(QStringLiteral("ETV"), Qt::CaseInsensitive) == 0
                              ? QStringLiteral("G_DOGV")
                              : QStringLiteral("G_DOG"));
        RefreshTableForms(x->TblAlias());
    }
}

void RegisterStageJournal()
{
    // Each call resets the remembered choice, but the components are built only once; a second set
    // would register the same aliases again.
    LastStageDuplicateChoice() = 0;
    if (!Components().empty()) return;
    for (const char* alias : {"ET", "ETV"}) {
        auto com = std::make_unique<TTfCom>();
        com->SetMultiForm(true);
        com->TfAlias = QLatin1String(alias);
        com->OnInit = [](TTfCom& c) { StageJournalInit(c); };
        com->OnFormCreate = [](TTfCom& c) { StageJournalFormCreate(c); };
        com->AfterPost = [](TDataSet& t) { ContractAfterPost(t); };
        com->AfterDelete = [](TDataSet& t) { ContractAfterDelete(t); };
        com->OnCallLookup = [](TField& f) { if (TTfREE* r = GetTfREE()) r->DoCallLookup(f); };
        com->OnCustButtonClick = [](TTfCom& c, const QString& id) { ContractCustButtonClick(c, id); };
        Components().push_back(std::move(com));
    }
}

void StageJournalInit(TTfCom& com)
{
    TTfInfo* info = com.Info;
    if (!info) return;
    TXTable* table = com.Table;
    // This comes before the restriction is looked at, so the payments are kept both in a journal
    // of one contract and in the whole journal.
    if (table) KeepContractPayments(*table);
    const TRestrictInfo& r = info->Restrict;
    // A first key value means the journal was opened for one contract: it gets its title and no
    // type filter, and the screen form handler is not installed.
    if (r.NumKeyVals > 0 && !r.KeyVal[0].trimmed().isEmpty()) {
        info->Title = r.Caption.trimmed().isEmpty() ? T(StageJournalText::TitleHead) + r.KeyVal[0].trimmed() : r.Caption;
        return;
    }
    if (!table) return;
    const TTblField* tipD = table->TblInfo().FindField(QStringLiteral("TIP_D"));
    if (!tipD) return;
    const QString name = tipD->FieldName.trimmed();
    // With the field named TIP_D and the types 3 and 7 the filter reads TIP_D=Null OR TIP_D=3 OR
    // TIP_D=7.
    QString filter = name + QStringLiteral("=Null");
    const QString reg = info->TfAlias.trimmed().compare(QStringLiteral("ETV"), Qt::CaseInsensitive) == 0
                            ? QStringLiteral("G_DOGV")
                            : QStringLiteral("G_DOG");
    try {
        for (int type : TypesOfRegister(reg)) filter += QStringLiteral(" OR ") + name + u'=' + QString::number(type);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowAppException(e);
        // The error has been shown by now, so it goes on as a silent abort, which stops the
        // opening without a second message.
        throw EAbort();
    }
    table->SetFilter(filter);
    table->SetXFiltered(true);
    // A screen form named in the description has precedence; the contract's form is offered only
    // when that name is blank.
    if (info->ScrForm.trimmed().isEmpty()) com.SetOnCallScrForm([](TTfCom& c) { StageContractScrForm(c); });
}

void StageJournalFormCreate(TTfCom& com)
{
    if (!com.OnCallScrForm()) return;
    if (auto& hint = StageJournalSteps().SetScrFormHint) hint(com, T(StageJournalText::ScrFormHint));
}

void StageContractScrForm(TTfCom& com)
{
    TXTable* table = com.Table;
    if (!table) return;
    // Pending edits are settled first, so that the contract is opened from the row as it stands in
    // the table.
    table->CheckBrowseMode();
    if (table->State() != dsBrowse) return;
    const QString number = TextOf(*table, "N_DOG_M");
    const int type = IntOf(*table, "TIP_D");
    const int id = IntOf(*table, "ID_D");
    if (number.isEmpty()) return Info(StageJournalText::ScrFormCaption, StageJournalText::NoNumber);
    if (type == 0) return Info(StageJournalText::ScrFormCaption, StageJournalText::NoType);
    OpenDocByPlaces(type, number, id, false, false, QString(), T(StageJournalText::ContractWord));
}

void ContractCustButtonClick(TTfCom& com, const QString& buttonName)
{
    if (buttonName.trimmed().compare(QStringLiteral("DOUBLE"), Qt::CaseInsensitive) != 0) return;
    TXTable* table = com.Table;
    if (!table || !BrowsingRow(*table)) return;
    const int type = IntOf(*table, "TIP_D");
    const QString number = TextOf(*table, "N_DOG_M");
    if (number.isEmpty()) return Info(StageJournalText::DoubleCaption, StageJournalText::NoNumber);
    if (type == 0) return Info(StageJournalText::DoubleCaption, StageJournalText::NoType);
    // A view-only table cannot take a new stage, so the question is skipped and the choice is 1, a
    // document on the basis of the stage.
    int choice = 1;
    if (!table->FViewOnly) {
        const QString caption = com.Form ? com.Form->Caption() : T(StageJournalText::DoubleCaption);
        const QString items = T(StageJournalText::NewStageHead) + number + T(StageJournalText::NewStageTail) + u'\n' +
                              T(StageJournalText::BasisHead) + QString::number(IntOf(*table, "N_ET")) +
                              T(StageJournalText::BasisMiddle) + number;
        choice = AskChoice(caption, QString(), items, LastStageDuplicateChoice(), 111);
        // A negative answer leaves without touching the remembered choice, so the next dialog
        // still offers the earlier one.
        if (choice < 0) return;
    }
    LastStageDuplicateChoice() = choice;
    if (choice >= 1) {
        NewDocByCurrentTf(com, true, nullptr, QString(), nullptr, 0, QString());
        return;
    }
    NewStageLikeCurrent(*table);
}
