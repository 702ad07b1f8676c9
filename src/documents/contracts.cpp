/*
 * Finds and checks contracts and their stages, in a rouble and a currency journal, for the
 * documents and posting lines that refer to them. The contract functions may first take a partner
 * from the current row and then pass the search to the general document search. The stage
 * functions settle which stage journal applies and then go either to the reference book or to the
 * query in ChooseStageInJournal. Mode 1 checks a given stage, and the callers here use mode 0 to
 * choose one. Results come back through reference arguments, with the bool telling whether there
 * is one. InstallContractJournals hooks all this into the posting lines and the shared stage
 * steps.
 */
#include "documents/contracts.h"

#include "common/app_exception.h"
#include "common/choice.h"
#include "common/message_boxes.h"
#include "common/mvalue.h"
#include "common/wait_window.h"
#include "configdb/config_db.h"
#include "documents/doc_find.h"
#include "documents/doc_requisites_copy.h"
#include "documents/ree_places.h"
#include "documents/service_chains.h"
#include "formula/descript.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tableforms/mas_ob.h"
#include "tableforms/ref_code_checks.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_lookup.h"
#include "tableforms/tf_man.h"
#include "tableforms/tf_table_setup.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <map>
#include <memory>
#include <vector>

namespace {

// String-table texts of the stage list.
constexpr char16_t kOldStructure[] = u"Структура таблицы %1 устарела.\nПроведите обновление структур";  // 5015

// The journal settings: the package's record of the key when it defines one, ours once
// otherwise; a database that cannot answer gives the default.
int ReadIntSetting(const char16_t* key, const char16_t* caption, int byDefault)
{
    // The value is sought in steps: the record is found or registered, then read, then its text is
    // parsed if the read throws. Each step that yields nothing ends in the default, so a caller
    // can't tell a missing setting from one that equals the default.
    TConfigDB* db = GetConfigDB();
    if (!db) return byDefault;
    TDescript* d = db->FindDescript(T(key), 1);
    if (!d) {
        // The map owns the records because RegisterDescripts is given a bare pointer, which has to
        // stay valid after this call. A key gets one record for the program's run, however often
        // it is registered again.
        static std::map<QString, std::unique_ptr<TDescript>> own;
        auto& slot = own[T(key)];
        if (!slot) slot = std::make_unique<TDescript>(T(key), T(caption), ckInteger, true, QString::number(byDefault));
        // A parameter database made anew learns the record again.
        db->RegisterDescripts(slot.get(), 1);
        d = slot.get();
    }
    // This test stands after the registration, so the record is registered even when the default
    // is returned here.
    if (db->ChangeCount == 0) return byDefault;
    int value = byDefault;
    try {
        if (!db->ReadInt(*d, value)) return byDefault;
    } catch (const std::exception&) {
        // The text counts only when the whole of it is a number: " 2 " gives 2, while "2a" or an
        // empty text gives the default.
        bool ok = false;
        value = d->ValueText.trimmed().toInt(&ok);
        if (!ok) return byDefault;
    }
    return value;
}

// Read again at each use, so a changed setting acts on the next choice. 0, which is also the
// default, leaves the journal to a question.
int ValRubDog() { return ReadIntSetting(ContractText::ParamValRub, ContractText::ParamValRubCaption, 0); }
// 0, the default, turns off the search for a partner in the current row; any other value turns it
// on.
int Cod1Dog() { return ReadIntSetting(ContractText::ParamCod1, ContractText::ParamCod1Caption, 0); }

// Null stands both for a form that isn't there and for a form manager not yet created, so callers
// treat the two alike as a journal they can't use.
TTfItem* FindForm(const char16_t* alias) { return GetTfMan() ? GetTfMan()->FindItem(T(alias)) : nullptr; }

// The wait window hidden while a window of choice is up, and shown again after.
struct TWaitAside {
    // Taken once at construction, so the object has to be made before anything hides the window.
    // If the window wasn't up then, both methods do nothing and no window appears that the user
    // hadn't seen.
    bool wasVisible = IsWaitWindowVisible();
    void Hide()
    {
        if (wasVisible) HideWaitWindow();
    }
    void ShowAgain()
    {
        if (wasVisible) ShowWaitWindow(true);
    }
};

// The choice between the currency journal (1) and the rouble journal (2); 0 when cancelled.
int AskJournal(const char16_t* caption, TTfItem& currency, TTfItem& rouble, qint32 partner)
{
    // With a partner given, both items carry its code, so the user sees that the list will be
    // limited to that partner.
    const QString tail = partner != 0 ? T(ContractText::WithPartner) + QString::number(partner) : QString();
    const QString items = currency.Title.trimmed() + tail + u'\n' + rouble.Title.trimmed() + tail;
    const int chosen = AskChoice(T(caption), QString(), items, 0, 0, T(ContractText::WhichJournal), T(ContractText::ChoiceOk));
    // The answer is an index from 0 in the order of the items, so the currency journal has to stay
    // first: index 0 gives 1, index 1 gives 2, and a negative index gives 0. The results then
    // match the values of the setting.
    return chosen < 0 ? 0 : chosen + 1;
}

// The stage journal asked for when no contract decides it: cfg_ValRubDog 1 the currency
// journal, 2 and more the rouble one, 0 or less the question; empty when cancelled.
QString StageJournalByChoice(TTfItem& currency, TTfItem& rouble)
{
    const int setting = ValRubDog();
    if (setting > 0) return setting == 1 ? T(ContractText::ValStages) : T(ContractText::RubStages);
    switch (AskJournal(ContractText::StagesCaption, currency, rouble, 0)) {
    case 1: return T(ContractText::ValStages);
    case 2: return T(ContractText::RubStages);
    default: return QString();
    }
}

// The journal that holds the contract: by its identifier, else by its number in the rouble
// and then in the currency journal; empty when neither has it.
QString StageJournalOfContract(const QString& number, TEtapInfo* params)
{
    // The identifier is tried first because it is exact, while a number may occur in both
    // journals. An identifier that neither journal holds isn't final: the search goes on by
    // number.
    const qint32 id = params && params->FindParam(QStringLiteral("ID_D")) ? params->ParamByName(QStringLiteral("ID_D")).AsInteger() : 0;
    if (id != 0) {
        if (FindForm(ContractText::RubJournal) && JournalDocTypeById(T(ContractText::RubJournal), id) != 0)
            return T(ContractText::RubStages);
        if (FindForm(ContractText::ValJournal) && JournalDocTypeById(T(ContractText::ValJournal), id) != 0)
            return T(ContractText::ValStages);
    }
    if (number.trimmed().isEmpty()) return QString();
    for (const auto& [journal, stages] : {std::pair{ContractText::RubJournal, ContractText::RubStages},
                                          std::pair{ContractText::ValJournal, ContractText::ValStages}}) {
        if (!FindForm(journal)) continue;
        // Type, number and alias are made afresh in each pass, since the search gets them as
        // variables it may change. The second journal is thus searched with the number the caller
        // gave, and the caller's own stays as it was.
        qint32 type = 0;
        QString wanted = number;
        QString alias = T(journal);
        if (FindDocInRee(type, wanted, fdSilent | fdNoPlaces, nullptr, nullptr, alias, 0, nullptr)) return T(stages);
    }
    return QString();
}

// The stage in the reference book of the journal: mode 1 checks, any other mode chooses.
bool StageInBook(const QString& journal, qint32& stage, int mode, TEtapInfo* params, bool silent)
{
    // The check works on a copy, so the caller's stage keeps its value when the check fails or the
    // choice is cancelled.
    TMValue value(stage);
    const QString message = silent ? QString() : T(ContractText::NoStageInBook);
    if (!CheckRefCode(journal, QStringLiteral("N_ET"), message, value, mode, params)) return false;
    stage = value.AsInteger();
    return true;
}

// Turns the alias into the form entry the search needs. A journal without an entry is reported
// even in silent mode, since that is not the same as a stage not found.
bool StagesOfJournal(const QString& journal, const QString& number, qint32& stage, int mode, TEtapInfo* params,
                     bool silent)
{
    TTfItem* entry = GetTfMan() ? GetTfMan()->FindItem(journal) : nullptr;
    if (!entry) {
        WarningBox(ApplicationTitle(), TfManString(12011).arg(journal));
        return false;
    }
    return ChooseStageInJournal(*entry, number, stage, mode, params, silent);
}

}  // namespace

// The result tells what to do with the row, not whether a partner was found: on true the callers
// pass no data set on to the document search, on false they pass it. The partner is written only
// when a code is read, so callers set it to 0 beforehand and test it afterwards.
bool ContractPartnerOfRow(TDataSet* dataSet, qint32& partner)
{
    auto* table = dynamic_cast<TXTable*>(dataSet);
    if (!dataSet || !dataSet->Active()) return false;
    const QString alias = table ? table->TblAlias() : QString();
    // A row of the rouble contract journal is itself a contract, so no partner is taken from it
    // and the data set goes on to the search.
    if (alias.compare(T(ContractText::RubJournal), Qt::CaseInsensitive) == 0) return false;
    if (Cod1Dog() == 0) return true;
    if (!table) return true;
    // These two tables keep the partner in COD1, so the places below aren't tried for them.
    if (alias.compare(QStringLiteral("G_X"), Qt::CaseInsensitive) == 0 ||
        alias.compare(QStringLiteral("OPLATA"), Qt::CaseInsensitive) == 0) {
        if (const TTblField* d = table->TblInfo().FindField(QStringLiteral("COD1")); d && d->Field)
            partner = d->Field->AsInteger();
        return true;
    }
    // The first code that is neither 0 nor our own wins, in the order of the list. If our code is
    // 5 and the row holds 5 at POL@COD1 and 12 at PLAT@COD1, the partner is 12 and KORR@COD1 isn't
    // read.
    const qint32 self = SelfPartnerCode();
    for (const char* place : {"POL@COD1", "PLAT@COD1", "KORR@COD1"}) {
        TField* field = FindFieldByPlace(*table, QLatin1String(place), 0);
        if (!field) continue;
        const qint32 code = field->AsInteger();
        if (code != 0 && code != self) {
            partner = code;
            break;
        }
    }
    return true;
}

bool LookupContract(qint32& type, QString& number, int options, TMasOb* array, TDataSet* dataSet, TField* field,
                    qint32 partner)
{
    Q_UNUSED(field);
    // Without a type the search is bound to the rouble journal; with one the alias stays empty and
    // the type alone guides the search. A partner given by the caller goes before the one in the
    // row, which is then not read.
    QString alias = type == 0 ? T(ContractText::RubJournal) : QString();
    if (partner != 0) return FindDocInRee(type, number, options, array, dataSet, alias, partner, nullptr);
    qint32 rowPartner = 0;
    // Despite its name, true here makes the last call pass null in place of the data set.
    const bool keepDataSet = ContractPartnerOfRow(dataSet, rowPartner);
    if (rowPartner != 0) return ChooseDocInRee(type, number, alias, rowPartner, array, options, nullptr);
    return FindDocInRee(type, number, options, array, keepDataSet ? nullptr : dataSet, alias, 0, nullptr);
}

bool ChooseContract(qint32& type, QString& number, int options, TMasOb* array, TDataSet* dataSet, TField* field,
                    qint32 partner)
{
    Q_UNUSED(field);
    if (partner == 0) {
        qint32 rowPartner = 0;
        // The data set is dropped even when the row gives no partner; the two outcomes are
        // independent.
        if (ContractPartnerOfRow(dataSet, rowPartner)) dataSet = nullptr;
        partner = rowPartner;
    }
    TTfItem* rouble = FindForm(ContractText::RubJournal);
    TTfItem* currency = FindForm(ContractText::ValJournal);
    QString journal;
    // The user is asked only when both journals have forms and the setting is 0. With one form
    // there is nothing to choose, and with neither the currency alias is still passed on.
    if (!rouble) {
        journal = T(ContractText::ValJournal);
    } else if (!currency) {
        journal = T(ContractText::RubJournal);
    } else {
        int which = ValRubDog();
        if (which == 0) which = AskJournal(ContractText::ContractsCaption, *currency, *rouble, partner);
        // Only 1 and 2 name a journal here. Any other value returns false, as a cancelled question
        // does.
        if (which == 1) journal = T(ContractText::ValJournal);
        else if (which == 2) journal = T(ContractText::RubJournal);
        else return false;
    }
    if (partner != 0) return ChooseDocInRee(type, number, journal, partner, array, options, nullptr);
    return FindDocInRee(type, number, options, array, dataSet, journal, 0, nullptr);
}

bool LookupContractStage(const QString& number, qint32& stage, int mode, TEtapInfo* params, bool silent)
{
    // Stage 0 means that no stage is given, which is valid for a check, so no journal is opened.
    if (mode == 1 && stage == 0) return true;
    // A choice without a contract goes to the reference book. A check without a contract goes on
    // to the journal, where the stage is then sought among all contracts.
    if (number.trimmed().isEmpty() && mode != 1) return StageInBook(T(ContractText::RubStages), stage, mode, params, silent);
    return StagesOfJournal(T(ContractText::RubStages), number, stage, mode, params, silent);
}

bool ChooseContractStage(const QString& number, qint32& stage, int mode, TEtapInfo* params, bool silent)
{
    if (mode == 1 && stage == 0) return true;
    TTfItem* rouble = FindForm(ContractText::RubStages);
    TTfItem* currency = FindForm(ContractText::ValStages);
    const bool blank = number.trimmed().isEmpty();
    QString journal;
    if (rouble && !currency) {
        journal = T(ContractText::RubStages);
    } else if (rouble && currency) {
        // The stages follow the journal of their contract; a contract that neither journal
        // holds, or none given, leaves the choice to the setting or the user.
        if (!blank || (params && params->FindParam(QStringLiteral("ID_D")) &&
                       params->ParamByName(QStringLiteral("ID_D")).AsInteger() != 0))
            journal = StageJournalOfContract(number, params);
        // An empty journal after this line means the user cancelled the question, so the next line
        // leaves without a message.
        if (journal.isEmpty()) journal = StageJournalByChoice(*currency, *rouble);
        if (journal.isEmpty()) return false;
    } else {
        journal = T(ContractText::ValStages);
    }
    // Only mode 0 uses the journal settled above; the other choosing modes take the book of the
    // rouble stages.
    if (blank && mode != 1)
        return StageInBook(mode == 0 ? journal : T(ContractText::RubStages), stage, mode, params, silent);
    return StagesOfJournal(journal, number, stage, mode, params, silent);
}

bool ChooseStageInJournal(TTfItem& entry, const QString& number, qint32& stage, int mode, TEtapInfo* params,
                          bool silent)
{
    // Copies the matching stages into a table of the journal's structure and either shows them in
    // a window or takes the first one. The wait window is put aside before each message or list,
    // so that it doesn't cover them.
    TWaitCursor cursor;
    TWaitAside wait;
    try {
        auto table = std::make_unique<TXTable>();
        table->LoadTblAlias(entry.TblAlias);
        const TTblInfo& info = table->TblInfo();
        const TTblField* idD = info.FindField(QStringLiteral("ID_D"));
        const TTblField* tipD = info.FindField(QStringLiteral("TIP_D"));
        const TTblField* nDog = info.FindField(QStringLiteral("N_DOG_M"));
        const TTblField* nEt = info.FindField(QStringLiteral("N_ET"));
        // The conditions below need all four fields, so a table lacking one is refused before any
        // SQL is built.
        if (!idD || !tipD || !nDog || !nEt) {
            wait.Hide();
            InfoBox(ApplicationTitle(), QString::fromUtf16(kOldStructure).arg(info.Alias));
            return false;
        }
        const int kind = info.EffectiveServerKind();
        const auto name = [kind](const TTblField* f) { return SqlIdentifier(f->FieldName, kind); };
        QString caption = T(ContractText::StageList);
        QStringList where;
        TQuery q;
        q.DatabaseName = info.Database.isEmpty() ? table->DatabaseName : info.Database;
        const bool withNumber = !number.trimmed().isEmpty();
        qint32 contractId = 0, contractType = 0;
        // With number 15, identifier 40, type 7 and a check of stage 3, the filter is: N_DOG_M =
        // 15 and ((ID_D = 40 and TIP_D = 7) or both are null) and N_ET = 3. The null branch lets
        // in stages bound to no contract document, which hold for every contract of that number.
        if (withNumber) {
            where << name(nDog) + QStringLiteral(" = :N_DOG");
            caption += T(ContractText::OfContract) + number.trimmed();
            if (params && params->FindParam(QStringLiteral("ID_D")))
                contractId = params->ParamByName(QStringLiteral("ID_D")).AsInteger();
            if (contractId != 0) {
                // Type 0, when the rouble journal doesn't give one, leaves TIP_D out of the
                // condition and the identifier decides alone.
                contractType = JournalDocTypeById(T(ContractText::RubJournal), contractId);
                QString bound = name(idD) + QStringLiteral(" = :ID_D");
                if (contractType != 0) bound += QStringLiteral(" AND ") + name(tipD) + QStringLiteral(" = :TIP_D");
                where << QStringLiteral("((") + bound + QStringLiteral(") OR (") + name(idD) + QStringLiteral(" IS NULL AND ") +
                             name(tipD) + QStringLiteral(" IS NULL))");
            }
        }
        if (mode == 1) {
            where << name(nEt) + QStringLiteral(" = :N_ET");
            caption += T(ContractText::WithNumber) + QString::number(stage);
        }
        q.SQL = QStringList{QStringLiteral("/*** ChooseStageInJournal ***/ SELECT * FROM ") +
                            SqlIdentifier(info.PhysicalName, kind, true)};
        if (!where.isEmpty()) q.SQL << QStringLiteral("WHERE ") + where.join(QStringLiteral(" AND "));
        // Values can be set only once the SQL holds their names, and only for conditions that were
        // added. These tests must therefore stay the same as those that built the filter.
        if (withNumber) q.ParamByName(QStringLiteral("N_DOG")).SetAsString(number);
        if (contractId != 0) {
            q.ParamByName(QStringLiteral("ID_D")).SetAsInteger(contractId);
            if (contractType != 0) q.ParamByName(QStringLiteral("TIP_D")).SetAsInteger(contractType);
        }
        if (mode == 1) q.ParamByName(QStringLiteral("N_ET")).SetAsInteger(stage);
        q.Open();
        const int count = q.RecordCount();

        bool result = false;
        // Only a check that finds nothing skips the table and falls through to the message at the
        // end. A choice that finds nothing still opens its list, empty, unless silent.
        if (count == 0 && mode == 1) {
            q.Close();
        } else {
            auto form = std::make_unique<TTfInfo>();
            GetTfMan()->LoadInfo(entry.TfAlias, *form, true, true);
            ApplyTfInfo(*table, *form);
            // A local copy takes the identifiers as they are.
            if (TTblField* first = const_cast<TTblInfo&>(table->TblInfo()).Fields.GetItem(0);
                first && first->Kind == 0 && first->SubType == 15)
                first->SubType = 11;
            table->SetUseTempCargo(true);
            table->Open();
            if (count > 0) {
                table->BatchMoveFrom(q, batAppend, 0);
                table->First();
            }
            q.Close();
            // A check shows the list only when several stages match, the caller wants the row's
            // other fields and windows are allowed. With three matches and no params, or in silent
            // mode, the first row is taken.
            const bool showList = mode != 1 || (count > 1 && params && !silent);
            if (showList && !(count == 0 && silent)) {
                std::unique_ptr<TTfLookupWindow> window = MakeTfLookupWindow(nullptr, *form);
                if (!window) return false;
                window->SetShortForm();
                window->Init(*table, *form, nullptr);
                window->SetCaption(caption);
                wait.Hide();
                result = window->ShowModal();
                // After a cancel the wait window stays hidden; it returns only when the work goes
                // on with a chosen stage.
                if (result) wait.ShowAgain();
            } else {
                // Without a window a check has at least one row here and succeeds, while a silent
                // choice with no rows fails.
                result = mode == 1;
            }
            if (result) {
                stage = table->FieldByAlias(QStringLiteral("N_ET")).AsInteger();
                // The params' names serve as field aliases, so the caller decides what is brought
                // back by what it puts in the list. An ID_D that narrowed the query is overwritten
                // with that of the chosen row.
                if (params)
                    for (int i = 0; i < params->Count(); ++i) {
                        TParam& param = params->Items(i);
                        param.SetAsVariant(table->FieldByAlias(param.Name).AsVariant());
                    }
            }
            table->Close();
            return result;
        }
        if (!silent) {
            wait.Hide();
            InfoBox(ApplicationTitle(), T(ContractText::InContract) +
                                            (withNumber ? T(ContractText::OneContract) + number.trimmed()
                                                        : T(ContractText::AllContracts)) +
                                            T(ContractText::NoStage) + QString::number(stage));
        }
        return false;
    } catch (const EAbort&) {
        return false;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
}

// Returns 0 in every case without a type: no form, no table, no such row, a missing place or an
// error. The last two are also shown to the user, so a call may bring up a message.
qint32 JournalDocTypeById(const QString& tfAlias, qint32 id)
{
    TTfItem* entry = GetTfMan() ? GetTfMan()->FindItem(tfAlias) : nullptr;
    if (!entry) return 0;
    TXTable* table = GetTblMan()->GetLookupTable(entry->TblAlias);
    if (!table) return 0;
    qint32 type = 0;
    try {
        TField* idField = FindFieldByPlace(*table, QStringLiteral("DOC@ID"), 0);
        TField* typeField = FindFieldByPlace(*table, QStringLiteral("DOC@TYP_D"), 0);
        if (idField && typeField) {
            // Locate moves the table to the found row, and the type is read from that row; the
            // order can't be changed.
            if (table->Locate(idField->FieldName(), Variant(id))) type = typeField->AsInteger();
        } else {
            WarningBox(ApplicationTitle(),
                       NoPlaceMessage(typeField ? QStringLiteral("DOC@ID") : QStringLiteral("DOC@TYP_D"), QString()));
        }
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    // Errors are caught above without leaving the function, so each table that was obtained is
    // also released here.
    GetTblMan()->ReleaseLookupTable(table);
    return type;
}

// ---- the stage choices of other units

namespace {

// A parameter the list doesn't have reads as 0, the same as no identifier.
qint32 StageParamInt(TEtapInfo& params, const char* name)
{
    return params.FindParam(QLatin1String(name)) ? params.ParamByName(QLatin1String(name)).AsInteger() : 0;
}

// The contracts and stages of the posting lines: a typed contract is checked in the rouble
// journal, F7 chooses from it (from either journal in currency mode); a typed stage is checked
// in the stage journal of its contract, F7 chooses in the rouble stage journal (in either in
// currency mode).
class TContractLineServices final : public TGxLineServicesChain {
public:
    using TGxLineServicesChain::TGxLineServicesChain;
    bool LookupContract(QString& number, bool choose, bool currency, TMasOb& places, TDataSet* lines) override
    {
        // Type 0 binds a typed number to the rouble journal. The lines are passed only for a
        // choice, so a typed contract is checked without regard to the partner in its row.
        qint32 type = 0;
        if (choose && currency) return ::ChooseContract(type, number, fdNoPlaces, &places, lines, nullptr, 0);
        return ::LookupContract(type, number, fdNoPlaces, &places, choose ? lines : nullptr, nullptr, 0);
    }
    bool ChooseContractStage(QString& contract, qint32& contractId, qint32& stage, bool choose, bool currency) override
    {
        TEtapInfo params;
        // The line's identifier goes in to narrow the search, and the same parameter brings back
        // the identifier of the stage found.
        if (params.FindParam(QStringLiteral("ID_D"))) params.ParamByName(QStringLiteral("ID_D")).SetAsInteger(contractId);
        // A choice starts from 0 rather than from the line's stage; the stage is replaced only
        // after success.
        qint32 chosen = choose ? 0 : stage;
        const bool found = choose && !currency ? ::LookupContractStage(contract, chosen, 0, &params, false)
                                               : ::ChooseContractStage(contract, chosen, choose ? 0 : 1, &params, false);
        if (!found) return false;
        stage = chosen;
        if (!params.FindParam(QStringLiteral("N_DOG_M"))) return true;
        // A stage bound to no contract document stands for every contract of its number: the
        // line keeps its own contract's identifier while the number stays.
        const QString number = params.ParamByName(QStringLiteral("N_DOG_M")).AsString();
        const qint32 stageId = StageParamInt(params, "ID_D");
        const bool sameNumber = number.trimmed() == contract.trimmed();
        if (!sameNumber) contract = number;
        // Take a line with contract 15 and identifier 40. A stage of 15 with no identifier keeps
        // 40, and one of 15 with identifier 52 gives 52. A stage of 16 with no identifier gives 0,
        // since 40 would belong to another number.
        if (stageId != 0 || !sameNumber) contractId = stageId;
        return true;
    }
};

}  // namespace

// May be called repeatedly. While our services are the current ones the chain is left alone;
// otherwise a new link is put around whatever is current.
void InstallContractJournals()
{
    // The posting lines' contracts. Services installed after these may wrap them, so one
    // replaced by a later start stays alive for the program's run.
    static std::unique_ptr<TContractLineServices> lines;
    static std::vector<std::unique_ptr<TGxLineServices>> oldLines;
    if (&GxLineServices() != lines.get()) {
        TGxLineServices* next = &GxLineServices();
        // The current services may still point to our former link, so it is moved to the list and
        // not destroyed when the new one takes its place.
        if (lines) oldLines.push_back(std::move(lines));
        lines = std::make_unique<TContractLineServices>(next);
        SetGxLineServices(lines.get());
    }

    // These steps are set again on each call. Both choose (mode 0), show their messages and ask
    // for no fields beyond the stage number.
    TContractStageSteps& steps = ContractStageSteps();
    steps.LookupContractStage = [](const QString& contract, qint32& stage) {
        return LookupContractStage(contract, stage, 0, nullptr, false);
    };
    steps.ChooseContractStage = [](const QString& contract, qint32& stage) {
        return ChooseContractStage(contract, stage, 0, nullptr, false);
    };
}
