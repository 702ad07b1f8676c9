/*
 * Makes a new document out of the current row of a table, or opens the document a request names.
 * The row is loaded into an array of places, AskNewDocType settles the type, and the work goes on
 * either in the caller's table or in a temporary TScreenFormREE. There a row is appended, the
 * array gets its sums, contract and basis places, and OpenDocScreenForm takes over both. The basis
 * is copied while the DOC places still describe the old document, and a row left pending
 * afterwards is cancelled. The default-type key is shared state, reset on every way out.
 */
#include "documents/doc_new_current.h"

#include "accounting/doc_types.h"
#include "accounting/kadry_info.h"
#include "common/app_exception.h"
#include "common/field_access.h"
#include "common/message_boxes.h"
#include "common/mvalue.h"
#include "common/wait_window.h"
#include "configdb/config_db.h"
#include "documents/cash_orders.h"
#include "documents/contracts.h"
#include "documents/doc_find.h"
#include "documents/doc_open.h"
#include "documents/doc_print.h"
#include "documents/doc_requisites_copy.h"
#include "documents/doc_view.h"
#include "documents/kadry_fields.h"
#include "documents/osn_params.h"
#include "documents/partner_check.h"
#include "documents/ree_handlers.h"
#include "documents/ree_places.h"
#include "documents/ree_window.h"
#include "documents/screen_form_ree.h"
#include "formula/descript.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/base/utf16_text.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "screenforms/doc_sums.h"
#include "tableforms/mesto.h"
#include "tableforms/mas_ob.h"
#include "tableforms/table_owner.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tableforms/tf_refresh.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <cmath>
#include <memory>

namespace {

// The current row settled; false when it is not browsing or holds nothing.
bool BrowsingRow(TXTable& table)
{
    table.CheckBrowseMode();
    return table.State() == dsBrowse && !table.IsEmpty();
}

// A type whose basis type is the current one, else 0; errors are shown.
qint32 TypeOfBasis(qint32 basisType)
{
    try {
        TTblInfo spr;
        if (!GetTblMan()->GetTblInfo(QStringLiteral("SPR_DOK"), spr)) return 0;
        const int k = spr.EffectiveServerKind();
        TQuery q;
        q.DatabaseName = spr.Database;
        // Physical names are looked up by alias and quoted for the server kind of SPR_DOK, so the
        // query follows the table description; the basis type itself travels as a parameter.
        q.SQL = QStringList{QStringLiteral("SELECT ") + SqlIdentifier(spr.FieldNameByAlias(QStringLiteral("TIP")), k) +
                                QStringLiteral(" FROM ") + SqlIdentifier(spr.PhysicalName, k, true),
                            QStringLiteral("WHERE ") + SqlIdentifier(spr.FieldNameByAlias(QStringLiteral("TYP_OSN")), k) +
                                QStringLiteral(" = :TYP_OSN")};
        q.ParamByName(QStringLiteral("TYP_OSN")).SetAsInteger(basisType);
        q.Open();
        // The query has no ORDER BY, so when several types name the same basis type, the server
        // decides which one is proposed. No row gives 0, and the caller then proposes the basis
        // type itself.
        const qint32 found = q.Eof() ? 0 : q.Fields()[0].AsInteger();
        q.Close();
        return found;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return 0;
    }
}

// The contract of a stage row loaded into the array; false when it is not found (the search
// has warned).
bool LoadStage(TXTable& stageTable, TMasOb& array, qint32& stageNumber, QString& tail)
{
    stageNumber = stageTable.FieldByAlias(QStringLiteral("N_ET")).AsInteger();
    QString number = stageTable.FieldByAlias(QStringLiteral("N_DOG_M")).AsString();
    qint32 basisType = stageTable.FieldByAlias(QStringLiteral("TIP_D")).AsInteger();
    const qint32 contractId = stageTable.FieldByAlias(QStringLiteral("ID_D")).AsInteger();
    TEtapInfo stage;
    auto contracts = std::make_unique<TXTable>();
    contracts->LoadTblAlias(QStringLiteral("G_DOG"));
    contracts->Open();
    // The array is shaped after the contracts table first, without a row's values. They are loaded
    // once the right contract has been found.
    array.LoadSmart(contracts.get(), TMasOb::mbDataPlaces | TMasOb::mbNoLoad);
    bool loaded = false;
    // The stored id is tried first, but the row found is accepted only when its number equals the
    // stage's N_DOG_M. A stage with id 0, or one whose id leads to a contract with another number,
    // goes to the search by type and number below.
    if (contractId != 0 && contracts->Locate(contracts->FieldByAlias(QStringLiteral("ID")).FieldName(), Variant(contractId))) {
        TField* nom = FindFieldByPlace(*contracts, QStringLiteral("DOC@NOM_D"), 0);
        if (nom && nom->AsString() == number) {
            array.LoadFromDataSet(contracts.get());
            loaded = true;
        }
    }
    if (!loaded) {
        QString alias;
        if (!FindDocInRee(basisType, number, fdWarnOnly, &array, nullptr, alias, 0, nullptr)) return false;
        // The search builds the array for the contract's own register: the places that tie
        // the new document to its basis come back.
        array.AddStandardPlaces(QLatin1String(kReeTableType));
    }
    // The contracts table is destroyed when this function returns, so the array is tied to the
    // stage table, which belongs to the caller and outlives it.
    array.SetDataSet(&stageTable);
    // Each stage parameter takes the value of the field with its name. A parameter the table does
    // not describe, or whose field is not present, is left as it was constructed.
    for (int i = 0; i < stage.Count(); ++i) {
        TParam& param = stage.Items(i);
        if (const TTblField* f = stageTable.TblInfo().FindField(param.Name))
            if (TField* field = stageTable.FindField(f->FieldName)) param.SetAsVariant(field->AsVariant());
    }
    // This comes after the contract's values, so the stage's sums and dates replace those of the
    // whole contract.
    ApplyStageParams(stage, array);
    // The tail ends the basis text that RememberBasis builds: for stage 3 it is ", этап 3", where
    // other sources keep the plain full stop.
    tail = T(NewDocText::StageTail) + QString::number(stageNumber);
    return true;
}

// The basis remembered in the new document's places.
void RememberBasis(TMasOb& array, qint32 basisType, const TReeInfo& basis, const TReeInfo& fresh, const QString& tail)
{
    // At this point the DOC places still hold the basis document, so its number, id and date are
    // read from them before being written to the OSN places. A missing number place stops the
    // whole creation by an exception, which NewDocByCurrent shows; a missing id counts as 0 and a
    // missing date place gives a null date.
    TMesto* nom = array.FindMesto(QStringLiteral("DOC@NOM_D"));
    if (!nom) throw Exception(T(NewDocText::NoBasisNumber));
    const QString number = nom->Value.AsString();
    const qint32 id = array.GetValue(QStringLiteral("DOC@ID"), TMValue(0)).AsInteger();
    TMDate date;
    if (TMesto* d = array.FindMesto(QStringLiteral("DOC@DATA_D"))) date = TMDate(d->Value);
    array.SetValue(QStringLiteral("OSN@T_OSN"), TMValue(int(basisType)));
    array.SetValue(QStringLiteral("OSN@N_OSN"), TMValue(number));
    array.SetValue(QStringLiteral("OSN@ID"), TMValue(int(id)));
    const QString name = basis.NAME_D.trimmed().isEmpty() ? T(NewDocText::Document) : basis.NAME_D.trimmed();
    // With the name "Счет", number 15 and the plain tail this gives "Счет № 15."; for stage 3 of a
    // contract named "Договор" it gives "Договор № 15, этап 3". A type with a blank name is called
    // "Документ".
    array.SetValue(QStringLiteral("COMM@COMM3"), TMValue(name + T(NewDocText::NumberSign) + number.trimmed() + tail));
    array.SetValue(QStringLiteral("OSN@D_OSN"), TMValue(date));
    // The DOKA places repeat the basis for just this pair of WHERE_BOOK values: 2 on the basis and
    // 1 or 4 on the new type.
    if (basis.WHERE_BOOK == 2 && (fresh.WHERE_BOOK == 1 || fresh.WHERE_BOOK == 4)) {
        array.SetValue(QStringLiteral("DOKA@DOC_TYPE"), TMValue(int(basisType)));
        array.SetValue(QStringLiteral("DOKA@DOC_NOM"), TMValue(number));
        array.SetValue(QStringLiteral("DOKA@DOC_ID"), TMValue(int(id)));
        array.SetValue(QStringLiteral("DOKA@DOC_DATE"), TMValue(date));
    }
}

// Whether the register's own table takes the new document.
bool ReuseRegister(TXTable& table, TTfInfo* info, TReeCargo* cargo, qint32 newType, qint32 basisType, bool separate)
{
    // The caller's table can take the row only for a document of the same type as the basis, with
    // its description at hand and no separate window demanded. Without FUseTempCargo that is
    // enough; with it, the register's PeriodKind and the setting below decide.
    if (!info || newType != basisType || separate) return false;
    if (!table.FUseTempCargo) return true;
    if (!cargo) return false;
    const QString kind = cargo->PeriodKind.trimmed();
    if (kind.isEmpty()) return false;
    static TDescript own(QStringLiteral("cfg_CacheDupe"), QStringLiteral("Переход к новому документу при кэшировании"),
                         ckInteger, true, QStringLiteral("0"));
    int dupe = 0;
    // Without a configuration database the setting stays 0, and a table with FUseTempCargo is not
    // reused.
    if (TConfigDB* db = GetConfigDB()) {
        TDescript* known = db->FindDescript(own.Name, 2);
        // Read afresh: the setting may have changed since the last duplicate.
        own.Stamp = 0;
        db->ReadInt(known ? *known : own, dupe);
    }
    // The setting 0 refuses reuse, 1 allows it when PeriodKind is "*", and any other value allows
    // it for every kind that is not blank.
    if (dupe == 0) return false;
    if (dupe == 1) return kind == u"*";
    return true;
}

// The named document of the request in the working table; false when it is absent.
bool FindNamed(TXTable& work, qint32 type, TTriDok& request)
{
    if (TField* idField = FindFieldByPlace(work, QStringLiteral("DOC@ID"), 0)) {
        // The id is the quicker and surer key, so it is tried first. When it is 0 or leads
        // nowhere, the document is searched for by type and number, and the id found is put into
        // the request for the code that runs later.
        if (request.Id != 0 && LocateDocInRee(work, idField->FieldName(), request.Id)) return true;
        // The search gets copies of the type and number, so whatever it does to them does not
        // reach the request.
        qint32 t = type;
        QString number = request.Number;
        QString alias;
        TMasOb found;
        qint32 id = 0;
        if (!FindDocInRee(t, number, fdNoPlaces | fdSilent, &found, nullptr, alias, 0, &id)) return false;
        request.Id = id;
        return LocateDocInRee(work, idField->FieldName(), id);
    }
    // A register without an id place is searched by type and number together, since the number
    // alone may repeat between types.
    TField* typeField = FindFieldByPlace(work, QStringLiteral("DOC@TYP_D"), 2);
    TField* nomField = FindFieldByPlace(work, QStringLiteral("DOC@NOM_D"), 2);
    return work.Locate(typeField->FieldName() + u';' + nomField->FieldName(), {Variant(type), Variant(request.Number)}, 0);
}

}  // namespace

TNewDocTypeSteps& NewDocTypeSteps()
{
    // One object serves the whole program and is built at the first call. Installing AskType in it
    // changes the question for every later new document.
    static TNewDocTypeSteps steps;
    return steps;
}

void AskNewDocType(TNewDocTypeQuestion& q)
{
    // An installed step has to fill in the whole outcome: NewType, Ticked and the settings of both
    // types. The caller reads them all without loading anything itself.
    if (const auto& ask = NewDocTypeSteps().AskType) {
        ask(q);
        return;
    }
    q.NewType = q.Proposed;
    if (q.BasisType != 0) {
        // GetReeInfo is given a local copy of the code, so the question keeps the type it was
        // asked about.
        qint32 code = q.BasisType;
        GetReeInfo(code, riQuiet, q.BasisInfo);
    }
    if (q.NewType != 0) {
        qint32 code = q.NewType;
        // A type whose settings cannot be read is treated like a cancelled question, because the
        // caller could not open a register for it.
        if (!GetReeInfo(code, riQuiet, q.NewInfo)) q.NewType = 0;
    }
    // With basis 5 and new type 7 the tie is on. With 5 and 5 (a duplicate), or without a basis,
    // it is off.
    q.Ticked = q.BasisType != 0 && q.NewType != 0 && q.NewType != q.BasisType;
}


void ApplyStageParams(const TEtapInfo& stage, TMasOb& array)
{
    const auto param = [&](const char* name) -> const TParam* { return stage.FindParam(QLatin1String(name)); };
    // The comments of the stage that are not blank are joined, one per line, into COMM@COMM1.
    // RememberBasis writes COMM@COMM3, so the two texts do not overwrite each other.
    QStringList comments;
    for (const char* name : {"COMM1", "COMM2", "COMM3"})
        if (const TParam* p = param(name); p && !p->AsString().trimmed().isEmpty()) comments << p->AsString();
    if (!comments.isEmpty()) array.SetValue(QStringLiteral("COMM@COMM1"), TMValue(comments.join(QStringLiteral("\r\n"))));
    // The four sums are gathered during the loop and written after it, since each depends on its
    // partner and the parameters may come in any order.
    double sum = 0, sumN = 0, sumV = 0, sumVN = 0;
    for (int i = 0; i < stage.Count(); ++i) {
        const TParam& p = const_cast<TEtapInfo&>(stage).Items(i);
        const QString name = p.Name.toUpper();
        const auto date = [&](const char* place) {
            // A null date leaves the contract's own date in the place.
            if (!p.IsNull()) array.SetValue(QLatin1String(place), TMValue(TMDate(p.AsDateTime(), false)));
        };
        if (name == u"NDS") {
            // A zero rate is not written, so the rate loaded from the contract stays.
            if (std::fabs(p.AsFloat()) > 0) array.SetValue(QStringLiteral("SUM@NDS"), TMValue(p.AsFloat()));
        } else if (name == u"SUM_ET") {
            sum = p.AsFloat();
        } else if (name == u"SUM_ETN") {
            sumN = p.AsFloat();
        } else if (name == u"SUM_ETV") {
            sumV = p.AsFloat();
        } else if (name == u"SUM_ETVN") {
            sumVN = p.AsFloat();
        } else if (name == u"OPLATA_ET") {
            array.SetValue(QStringLiteral("SUM@OPLATA"), TMValue(p.AsFloat()));
        } else if (name == u"OPLATA_EV") {
            array.SetValue(QStringLiteral("VAL@OPLATA_V"), TMValue(p.AsFloat()));
        } else if (name == u"NA_DATU") {
            date("SUM@NA_DATU");
        } else if (name == u"D_N_ET") {
            date("DOC@D_NACH");
        } else if (name == u"D_OK_ET") {
            date("DOC@D_OK");
        }
    }
    // Both sums are needed, as the tax is their difference: 100 without tax and 120 with it give
    // 20. When either is zero, the three places keep the contract's values.
    if (sum != 0 && sumN != 0) {
        array.SetValue(QStringLiteral("SUM@SUM_D"), TMValue(sum));
        array.SetValue(QStringLiteral("SUM@SUM_DN"), TMValue(sumN));
        array.SetValue(QStringLiteral("SUM@SUM_NDS"), TMValue(sumN - sum));
    }
    if (sumV == 0 && sumVN == 0) return;
    // A negative currency sum is a sum too: the sizes are compared.
    if (std::fabs(sumV) >= 0.005 && std::fabs(sumVN) < 0.005)
        sumVN = sumV;
    else if (std::fabs(sumV) < 0.005)
        sumV = sumVN;
    array.SetValue(QStringLiteral("VAL@SUM_V"), TMValue(sumV));
    array.SetValue(QStringLiteral("VAL@SUM_DN_V"), TMValue(sumVN));
    array.SetValue(QStringLiteral("VAL@SUM_NDS_V"), TMValue(sumVN - sumV));
}

int NewDocByCurrent(TXTable& table, TTfInfo* info, TReeCargo* cargo, const QString& printQuestion,
                    const QString& caption, TTriDok* request, bool separate)
{
    // The work runs in stages: load the current data, settle the type, choose the working table,
    // fill the array and the new row, open the form, clean up. Before the type is settled nothing
    // has been appended, so the early returns have no row to undo.
    TWaitCursor hourglass;
    // The default-type key a case named is forgotten however the call ends.
    struct TKeyReset {
        ~TKeyReset() { ResetDefaultDocTypeParam(); }
    } keyReset;
    qint32 basisType = 0;
    qint32 stageNumber = 0;
    bool ask = true;
    bool noDirectionQuestion = true;
    bool arrayEmpty = true;
    quint8 linkKind = olBasis;
    QString tail = QStringLiteral(".");
    QString title = caption;
    QString prompt;
    TMasOb array;
    TOsnParams params;
    const QString tableAlias = table.TblInfo().Alias;
    // A request coming from the place CMD@DOPLAT lets a table of another type go through the
    // register branch below, as if its row were a register row.
    const bool commandPlace = request && request->Place && JoinPlaceName(request->Place->Group, request->Place->Name, QStringLiteral("@")).compare(QStringLiteral("CMD@DOPLAT"), Qt::CaseInsensitive) == 0;

    // The current data.
    if (tableAlias.compare(QStringLiteral("ET"), Qt::CaseInsensitive) == 0) {
        prompt = T(NewDocText::StagePrompt);
        try {
            basisType = table.FieldByAlias(QStringLiteral("TIP_D")).AsInteger();
            if (!LoadStage(table, array, stageNumber, tail)) return 0;
        } catch (const std::exception& e) {
            ShowAppException(e);
            return 0;
        }
        arrayEmpty = false;
    } else if (tableAlias.compare(QStringLiteral("OC_MOVE"), Qt::CaseInsensitive) == 0) {
        if (!BrowsingRow(table)) return 0;
        // This branch leaves basisType at 0. The new document therefore starts from the row's
        // values but gets no basis type, and the part for documents without a basis runs later.
        array.SetDataSet(&table);
        array.AddStandardPlaces(QLatin1String(kReeTableType));
        array.LoadFromDataSet(&table);
        try {
            // A zero result from CashOrdersFromVedom clears the flag that holds back the direction
            // question. An EAbort is a silent stop: nothing is shown and 0 is returned.
            noDirectionQuestion = CashOrdersFromVedom(array, request, title, prompt) != 0;
        } catch (const EAbort&) {
            return 0;
        } catch (const std::exception& e) {
            ShowAppException(e);
            return 0;
        }
        arrayEmpty = false;
    } else if (table.TblInfo().TableType.compare(QLatin1String(kReeTableType), Qt::CaseInsensitive) == 0 || commandPlace) {
        if (!BrowsingRow(table)) return 0;
        array.LoadSmart(&table, TMasOb::mbDataPlaces);
        try {
            noDirectionQuestion = CashOrdersFromVedom(array, request, title, prompt) != 0;
        } catch (const EAbort&) {
            return 0;
        } catch (const std::exception& e) {
            ShowAppException(e);
            return 0;
        }
        basisType = array.GetValue(QStringLiteral("DOC@TYP_D"), TMValue(0)).AsInteger();
        if (basisType == 0) {
            WarningBox(T(NewDocText::Caption), T(NewDocText::NoType));
            ResetDefaultDocTypeParam();
            return 0;
        }
        arrayEmpty = false;
    }

    // The proposed type.
    qint32 proposed = request ? request->Type : 0;
    // When the request names a type, or there is no basis, a number in the request decides: type 5
    // with number 12 means find that document, type 5 with a blank number means make a new one.
    // With a basis and no requested type, the answer stays "make a new one", and the type is
    // guessed from the basis.
    if (basisType == 0 || proposed != 0) {
        ask = !request || request->Number.trimmed().isEmpty();
    } else {
        proposed = basisType;
        if (const qint32 found = TypeOfBasis(basisType); found > 0) proposed = found;
    }

    TNewDocTypeQuestion question;
    question.Owner = TableOwner(&table) ? TableOwner(&table)->OwnerForm() : nullptr;
    question.BasisType = basisType;
    question.Proposed = proposed;
    // Nothing is shown when an existing document is being looked for, or when a type is named and
    // there is no basis to tie it to.
    question.Show = ask && (proposed == 0 || basisType != 0);
    question.Caption = title;
    question.Prompt = prompt;
    question.NoDirectionQuestion = noDirectionQuestion;
    try {
        AskNewDocType(question);
    } catch (const std::exception& e) {
        ShowAppException(e);
        question.NewType = 0;
    }
    const qint32 newType = question.NewType;
    const bool ticked = question.Ticked;
    // The tick ties the new document to its basis. Without it the values are still copied, but the
    // form is told of no link.
    if (!ticked) linkKind = olNone;
    if (newType == 0) {
        ResetDefaultDocTypeParam();
        return 0;
    }
    // The chosen type becomes the default of the case that named the parameter.
    if (!DefaultDocTypeParam().Name.isEmpty())
        if (TConfigDB* db = GetConfigDB()) db->WriteInt(DefaultDocTypeParam(), newType);
    ResetDefaultDocTypeParam();

    const TReeInfo& fresh = question.NewInfo;
    const TReeInfo& basis = question.BasisInfo;
    const bool reuse = ReuseRegister(table, info, cargo, newType, basisType, separate);
    std::unique_ptr<TTfInfo> ownInfo;
    std::unique_ptr<TScreenFormREE> context;
    TXTable* work = reuse ? &table : nullptr;
    TTfInfo* workInfo = reuse ? info : nullptr;
    bool saved = false;
    try {
        if (!reuse) {
            ownInfo = std::make_unique<TTfInfo>();
            GetTfMan()->LoadInfo(fresh.NAME_R.trimmed(), *ownInfo);
            // The temporary register has its own table, and it keeps using ownInfo, so ownInfo has
            // to live longer than the context. Both stay alive until the form has closed.
            context = std::make_unique<TScreenFormREE>(std::make_unique<TXTable>(), nullptr);
            context->SingleDoc = 1;
            context->SetTfInfo(*ownInfo, fresh);
            // The new document belongs to the period the user is working in: the one the
            // register he made it from shows.
            if (TReeCargo* own = TTfREE::Cargo(context->Component()); own && cargo && cargo->HasPeriod()) {
                own->PeriodBeg = cargo->PeriodBeg;
                own->PeriodEnd = cargo->PeriodEnd;
            }
            work = &context->Table();
            workInfo = ownInfo.get();
        }
        bool open = true;
        if (!ask && request) {
            // A document that is found is opened as it stands, without appending a row. When it is
            // absent, "yes" turns the call into the creation of a new document and "no" leaves
            // nothing to open.
            if (!FindNamed(*work, newType, *request)) {
                const QString text = fresh.NAME_D.trimmed() + T(NewDocText::WithNumber) + request->Number.trimmed() +
                                     T(NewDocText::NotInRegister) + CheckSkladPeriod(fresh, request->Date) +
                                     T(NewDocText::CreateNew);
                if (GetPrompts().Message(TMsgKind::Confirmation, ApplicationTitle(), text, mbYes | mbNo, mrYes) != mrYes)
                    open = false;
                else
                    ask = true;
            }
        }
        if (open && ask) {
            if (basisType != 0) {
                CompleteDocSums(array);
            } else {
                // A document without a basis gets the user's own partner as PLAT@COD1 and its
                // person fields from the table or the request. The standard places are added only
                // when no earlier branch has built the array.
                if (arrayEmpty) array.AddStandardPlaces(QLatin1String(kReeTableType));
                array.SetValue(QStringLiteral("PLAT@COD1"), TMValue(int(SelfPartnerCode())));
                CompleteDocSums(array);
                FillKadryFieldsFromPlaces(array, table, request, QStringLiteral("POL"));
            }
            work->Append();
            // In the reused table the row is given the type and its SKL_OTN by hand. Columns that
            // the table does not describe are passed over.
            if (reuse) {
                if (const TTblField* typ = work->TblInfo().FindField(QStringLiteral("TYP_D")))
                    if (TField* f = work->FindField(typ->FieldName)) SetFieldValue(*f, TMValue(int(newType)), true);
                if (const TTblField* skl = work->TblInfo().FindField(QStringLiteral("SKL_OTN")))
                    if (TField* f = work->FindField(skl->FieldName)) SetFieldValue(*f, TMValue(int(fresh.SKL_OTN)), true);
            }
            const QString basisRegister = basis.NAME_R.trimmed();
            // A contract as basis fills the DOG places even when the tie was not ticked. The stage
            // number is 0 unless the call started from a stage row.
            if (basisRegister.compare(QStringLiteral("G_DOG"), Qt::CaseInsensitive) == 0 ||
                basisRegister.compare(QStringLiteral("G_DOGV"), Qt::CaseInsensitive) == 0) {
                array.SetValue(QStringLiteral("DOG@N_DOG_M"), TMValue(array.GetValue(QStringLiteral("DOC@NOM_D")).AsString()));
                array.SetValue(QStringLiteral("DOG@ID_DOG"), TMValue(array.GetValue(QStringLiteral("DOC@ID"), TMValue(0)).AsInteger()));
                array.SetValue(QStringLiteral("DOG@N_ET"), TMValue(int(stageNumber)));
            }
            const bool advanceMark = fresh.FORMAT.trimmed() == u"AVOT_M" && basis.FORMAT.trimmed() != u"AVOT_M";
            // This case takes its requisites from the array into the same array and does not pass
            // through RememberBasis, so the OSN places are not written here.
            if (advanceMark && fresh.WHERE_CH71.trimmed() == u"о" && basis.WHERE_CH71.trimmed() == u"р" && ticked) {
                linkKind = olAdvance;
                // The branch below needs a basis of another type and the tick, so a duplicate of
                // the same type does not name its original as its basis.
                CopyAvotRequisites(array, array, basis.NAME_D, nullptr);
            } else if (basisType != 0 && newType != basisType && ticked) {
                RememberBasis(array, basisType, basis, fresh, tail);
                if (advanceMark) {
                    QString none;
                    SelectKadryPerson(none, false, &array, QStringLiteral("POL"), 2, nullptr);
                    qint32 self = SelfPartnerCode();
                    CheckCod1(self, false, &array, QStringLiteral("PLAT"), 2, nullptr);
                    params.TableAlias = tableAlias;
                    // The array now points to params, a local of this function. It is declared
                    // after the array and destroyed before it, which is why the pointer is cleared
                    // at the end.
                    array.Basis = &params;
                    if (linkKind != olNone) linkKind = params.LinkKind = olAdvanceBreakdown;
                }
            }
        }
        if (open) {
            saved = OpenDocScreenForm(*workInfo, *work, &array, linkKind, 0, request, nullptr) == kDocOpenStored;
            // Printing is offered only for a stored document that was not already printed through
            // the request, and only when the caller gave a question.
            if (saved && request && !request->Printed && !printQuestion.trimmed().isEmpty() &&
                GetPrompts().Message(TMsgKind::Confirmation, caption, printQuestion, mbYes | mbNo, mrYes) == mrYes) {
                PrintDocument(*workInfo, *work, 1);
            } else if (newType == basisType && !reuse && !separate) {
                // A duplicate made in a temporary register is unknown to the table the user is
                // looking at, so that table is refreshed. A window that the step reports as an MDI
                // child is left alone; with no step installed the refresh goes ahead.
                auto* com = dynamic_cast<TTfCom*>(TableOwner(&table));
                const auto& mdi = ReeWindowSteps().IsMdiChild;
                if (com && com->Form && !(mdi && mdi(*com))) RefreshAnyDataSet(table);
            }
        }
    } catch (const std::exception& e) {
        ShowAppException(e);
        saved = false;
    }
    // A row left pending by a failure or a cancelled form goes.
    if (work && work->Active() && (work->State() == dsInsert || work->State() == dsEdit)) {
        // In the reused case this is the user's own table, and it has to return to browsing. A
        // failure of the cancel itself is swallowed, as the outcome is already decided.
        try {
            work->Cancel();
        } catch (const std::exception&) {
        }
    }
    array.Basis = nullptr;
    // The context goes before the description it was set up with.
    context.reset();
    ownInfo.reset();
    ResetDefaultDocTypeParam();
    return saved ? 1 : 0;
}

int NewDocByCurrentTf(TTfCom& com, bool separate, TTriDok* request, const QString& printQuestion,
                      const QStringList* /*list*/, int /*number*/, const QString& caption)
{
    if (!com.Table) return 0;
    return NewDocByCurrent(*com.Table, com.Info, TTfREE::Cargo(com), printQuestion, caption, request, separate);
}
