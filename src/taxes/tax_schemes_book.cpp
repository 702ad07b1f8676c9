/*
 * Links two table forms: the book of tax schemes and the list of taxes inside one scheme. One
 * shared TTfNals object carries the state between them: opening a scheme stores its code, name and
 * type there, and the handlers of the taxes form read them later, so both forms must be registered
 * first and OpenSchemeTaxes must run before the taxes form starts. While a tax is edited, the
 * handlers keep percents and formulas apart and raise a flag that decides whether the post
 * recomputes the whole scheme. Deleting a scheme passes its code to a hook that removes its taxes.
 */
#include "taxes/tax_schemes_book.h"

#include "common/app_exception.h"
#include "common/command_services.h"
#include "common/field_access.h"
#include "common/mvalue.h"
#include "common/wait_window.h"
#include "commondb/commondb_seams.h"
#include "formula/ev_depend.h"
#include "formula/evaluate.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tableforms/tf_columns.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"
#include "tables/xtransaction.h"
#include "taxes/nalog.h"
#include "taxes/tax_scheme_support.h"

#include <cmath>
#include <vector>

namespace {

QString W(const char16_t* text) { return QString::fromUtf16(text); }
// Null when the data set is of another class; the handlers below test for it and then do nothing.
TXTable* AsXTable(TDataSet& data) { return dynamic_cast<TXTable*>(&data); }

// Removes trailing blanks only: " 12  " becomes " 12", so a code aligned with leading blanks keeps
// its alignment.
QString Chopped(QString text)
{
    while (text.endsWith(QLatin1Char(' '))) text.chop(1);
    return text;
}

bool Blank(const QString& s) { return s.trimmed().isEmpty(); }

// The taxes of a deleted scheme go after its row, in the row's own transaction.
struct TTaxesDeleted {
    TDataSetNotify Previous;
    // A std::function holds its own copy of this object. The shared pointer lets all the copies
    // see one code, so DoSchemeBeforeDelete can set it after the hook has been installed.
    std::shared_ptr<QString> Code = std::make_shared<QString>();
    void operator()(TDataSet& data) const
    {
        // The code is taken and cleared before anything can throw. A later deletion that did not
        // pass through DoSchemeBeforeDelete finds it empty and removes no taxes.
        const QString code = *Code;
        Code->clear();
        // The handler found at installation runs first, whether or not there is a code, so the
        // hook adds to it instead of replacing it.
        if (Previous) Previous(data);
        if (code.isEmpty()) return;
        TXTable taxes;
        taxes.LoadTblAlias(QStringLiteral("NALOGI"));
        const TTblInfo& info = taxes.TblInfo();
        const TTblField* sx = info.FindField(QStringLiteral("SX_COD"));
        // Called for its error alone: without a description of the field there is nothing to build
        // the condition from.
        if (!sx) (void)taxes.FieldByAlias(QStringLiteral("SX_COD"));
        TXTransaction transaction(info.Database);
        transaction.Start();
        try {
            TQuery q;
            q.DatabaseName = info.Database;
            q.SQL << QStringLiteral("DELETE FROM ") + SqlIdentifier(info.PhysicalName, info.ServerKind, true) +
                         QStringLiteral(" WHERE ") + SqlIdentifier(sx->FieldName, info.ServerKind) +
                         QStringLiteral("=:SX");
            q.ParamByName(QStringLiteral("SX")).SetValue(code);
            q.ExecSQL();
            transaction.Commit();
        } catch (...) {
            transaction.Rollback();
            throw;
        }
        // Open forms are refreshed and the cache dropped only after the commit; a failed delete
        // leaves through the throw above and touches neither.
        RefreshTableForms(QStringLiteral("NALOGI"));
        ResetTaxSchemesCache();
    }
};

}  // namespace

TTaxBookSteps& TaxBookSteps()
{
    static TTaxBookSteps steps;
    return steps;
}

namespace NalScheme {

TTfNals& TfNals()
{
    static TTfNals object;
    return object;
}

void TTfNals::OpenSchemeTaxes(TTfCom& com)
{
    try {
        TXTable* table = com.Table;
        // With no open table or no row there is no current scheme, and the command ends without a
        // message.
        if (!table || !table->Active() || (table->Bof() && table->Eof())) return;
        const QString code = table->FieldByAlias(QStringLiteral("COD")).AsString();
        if (Blank(code)) throw Exception(W(NalogBookMsg::NoSchemeCode));
        // Only a new row is refused. A stored scheme that is being edited may still open its
        // taxes.
        if (table->State() == dsInsert) throw Exception(W(NalogBookMsg::NotStored));
        // A taxes form still open belongs to the scheme chosen before. It is closed while the
        // fields below still describe that scheme, and only then are they overwritten.
        TaxesCom->CloseForm();
        SchemeCode = code;
        SchemeName = table->FieldByAlias(QStringLiteral("SX_NAME")).AsString();
        SchemeType = table->FieldByAlias(QStringLiteral("TYP_NAL")).AsString();
        TRestrictInfo& r = TaxesCom->RestrictInfo();
        // The form's stored description may name its own first key field for the restriction;
        // SX_COD serves when the form is not found or names none.
        QString key = QStringLiteral("SX_COD");
        if (TTfItem* item = GetTfMan()->FindItem(QStringLiteral("NALOGI"))) {
            TTfInfo info;
            GetTfMan()->LoadItemInfo(*item, info, false, false);
            if (!info.Restrict.KeyField[0].isEmpty()) key = info.Restrict.KeyField[0];
        }
        r.KeyField[0] = key;
        r.KeyVal[0] = Chopped(code);
        r.NumKeyFields = 1;
        r.NumKeyVals = 1;
        // With no IsMdiChild step set this is false, and the taxes open modally.
        const bool mdi = TaxBookSteps().IsMdiChild && TaxBookSteps().IsMdiChild(com);
        // The taxes are part of the scheme book: its rights are theirs.
        TTfItem* item = GetTfMan()->FindItem(QStringLiteral("NALOGI"));
        if (!item) return;
        // The rights are looked up under the alias of the scheme book and turned into the
        // request's flags here, so RightsApplied is set along with them.
        const int access = TfMenuAccess(com.TfAlias.isEmpty() ? QStringLiteral("SPR_NAL") : com.TfAlias);
        if (TfAccessDenied(access, item->Title)) return;
        TTableFormRequest request;
        request.TfAlias = QStringLiteral("NALOGI");
        request.ReadOnly = (access & kTfReadOnlyBit) != 0;
        request.OwnRecords = (access & kTfOwnRecordsBit) != 0;
        request.Modal = !mdi;
        request.RightsApplied = true;
        OpenTableForm(request);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// Only prepares the deletion. The code has to be read now, while the row is still there; the taxes
// go later, when the hook in FOnRecordDeleted runs.
void TTfNals::DoSchemeBeforeDelete(TDataSet& data)
{
    TXTable* table = AsXTable(data);
    if (!table) return;
    const QString code = Chopped(table->FieldByAlias(QStringLiteral("COD")).AsString());
    if (Blank(code)) return;
    TWaitBox wait(W(NalogBookMsg::Deleting));
    // Checked now, so that a missing description refuses before the row goes.
    {
        TXTable taxes;
        taxes.LoadTblAlias(QStringLiteral("NALOGI"));
        (void)taxes.TblInfo();
        if (!taxes.TblInfo().FindField(QStringLiteral("SX_COD"))) (void)taxes.FieldByAlias(QStringLiteral("SX_COD"));
    }
    // A second deletion on the same table finds the hook in place and just gives it the new code.
    // Installing it again would make the old hook its own Previous and lengthen the chain with
    // each deletion.
    if (auto* hook = table->FOnRecordDeleted.target<TTaxesDeleted>()) {
        *hook->Code = code;
        return;
    }
    TTaxesDeleted hook;
    hook.Previous = table->FOnRecordDeleted;
    *hook.Code = code;
    table->FOnRecordDeleted = hook;
}

// Relies on the scheme fields that OpenSchemeTaxes filled before it asked for the form. The flag
// is lowered so that a change left unposted in an earlier window does not cause a recompute in
// this one.
void TTfNals::DoInit(TTfCom& com)
{
    if (com.Info)
        com.Info->Title = QStringLiteral("Налоги схемы ") + SchemeCode + QStringLiteral(": '") + SchemeName +
                          QStringLiteral("' ") + SchemeType;
    com.SetCaption(com.Info ? com.Info->Title : QString());
    PercentsChanged = false;
    if (!com.Table) return;
    const TTblInfo& info = com.Table->TblInfo();
    const struct {
        const char* alias;
        QString* name;
        bool formula;
    } fields[] = {{"PROC1", &Proc1Field, false},
                  {"PROC2", &Proc2Field, false},
                  {"FORMULA1", &Formula1Field, true},
                  {"FORMULA2", &Formula2Field, true}};
    // Field events report physical names, so the aliases are resolved once here for the handlers
    // to compare with. An alias that the description lacks leaves its name empty, and clearing
    // such a field does nothing.
    for (const auto& f : fields) {
        f.name->clear();
        TTblField* d = info.FindField(QLatin1String(f.alias));
        if (!d) continue;
        *f.name = d->FieldName;
        d->HandlerMarks[0] = d->HandlerMarks[1] = true;
        if (f.formula) d->HandlerMarks[2] = true;
        if (TTfColumn* c = com.Info ? com.Info->FindColumn(d->FieldName) : nullptr) {
            c->FieldChangeHandled = c->FieldValidateHandled = true;
            if (f.formula) c->CallLookupHandled = true;
        }
    }
}

void TTfNals::DoFieldChange(TField& field)
{
    TXTable* table = field.DataSet() ? AsXTable(*field.DataSet()) : nullptr;
    if (!table) return;
    const QString name = field.FieldName();
    const auto clear = [&](const QString& fieldName) {
        if (fieldName.isEmpty()) return;
        if (TField* f = table->FindField(fieldName)) SetFieldValue(*f, TMValue(), true);
    };
    // Percents below half a hundredth count as zero: 0.004 clears the pair, while 0.01 is kept as
    // a percent.
    const auto zero = [&] { return std::fabs(FieldAsDouble(field)) < 0.005; };
    if (name == Proc1Field) {
        PercentsChanged = true;
        // A direct percent and a direct formula exclude each other. Entering 20 in PROC1 fills
        // PROC2 with the reverse percent and empties FORMULA1; entering 0 empties both percents
        // and leaves the formula alone.
        if (!zero()) {
            const double r = CalcReversePercents(*table, false);
            if (TField* p2 = table->FindField(Proc2Field)) SetFieldValue(*p2, TMValue(r), true);
            if (TField* f1 = table->FindField(Formula1Field); f1 && !Blank(f1->AsString())) clear(Formula1Field);
        } else {
            clear(Proc1Field);
            clear(Proc2Field);
        }
    } else if (name == Proc2Field) {
        // A reverse percent typed by hand does not raise PercentsChanged by itself, so the post
        // does not recompute over it. Zero does raise it and empties both percents.
        if (!zero()) {
            if (TField* f1 = table->FindField(Formula1Field); f1 && !Blank(f1->AsString())) clear(Formula1Field);
        } else {
            PercentsChanged = true;
            clear(Proc2Field);
            clear(Proc1Field);
        }
    } else if (name == Formula1Field) {
        // Only a filled formula displaces the percents. A formula that is being emptied, as the
        // branches above do, passes through without effect.
        if (!Blank(field.AsString())) {
            PercentsChanged = true;
            clear(Proc1Field);
            clear(Proc2Field);
        }
    }
}

void TTfNals::DoFieldValidate(TField& field)
{
    // A percent of a scheme is one of 0 to 100, as the calculation dialog takes them.
    const QString name = field.FieldName();
    if (name != Proc1Field && name != Proc2Field) return;
    // An empty percent is allowed, which the clearing in DoFieldChange depends on. Both ends of
    // the range are allowed too.
    if (field.IsNull()) return;
    const Currency c = MValueToInt(TMValue(FieldAsDouble(field)));
    if (c > Currency::FromDouble(100) || c < Currency()) throw Exception(W(NalogBookMsg::PercentRange));
}

void TTfNals::DoBeforeEdit(TDataSet& data)
{
    // Remembers the code as it stands before the edit, because the user may change COD itself.
    // DoBeforePost needs the old code to find the stored row that the edit replaces.
    if (TXTable* table = AsXTable(data)) EditedTaxCode = table->FieldByAlias(QStringLiteral("COD")).AsString();
}

void TTfNals::DoBeforePost(TDataSet& data)
{
    TXTable* table = AsXTable(data);
    if (!table) return;
    const TTblInfo& info = table->TblInfo();
    const int kind = info.ServerKind;
    // Turns an alias into a quoted physical name for the query; an alias without a description
    // goes to FieldByAlias for its error.
    const auto ident = [&](const char* alias) {
        const TTblField* f = info.FindField(QLatin1String(alias));
        if (!f) (void)table->FieldByAlias(QLatin1String(alias));
        return SqlIdentifier(f->FieldName, kind);
    };
    TQuery q;
    q.DatabaseName = info.Database;
    // The loop below reads this result by position: 1 is the tax code, 2 its alias, 3 and 4 the
    // two formulas.
    q.SQL << QStringLiteral("SELECT ") + ident("SX_COD") + QLatin1Char(',') + ident("COD") + QLatin1Char(',') +
                 ident("NAL_ALIAS") + QLatin1Char(',') + ident("FORMULA1") + QStringLiteral(" AS FORMULA1,") +
                 ident("FORMULA2") + QStringLiteral(" AS FORMULA2 FROM ") +
                 SqlIdentifier(info.PhysicalName, kind, true) + QStringLiteral(" WHERE (") + ident("SX_COD") +
                 QStringLiteral(" = :SX)");
    q.ParamByName(QStringLiteral("SX")).SetValue(Chopped(table->FieldByAlias(QStringLiteral("SX_COD")).AsString()));
    // The scheme as the post leaves it: its stored taxes, the one being edited as it now
    // stands, and a new one being inserted.
    struct TTaxFormulas {
        QString Alias;
        QString Formula[2];
    };
    const auto posted = [&] {
        return TTaxFormulas{table->FieldByAlias(QStringLiteral("NAL_ALIAS")).AsString().trimmed(),
                            {table->FieldByAlias(QStringLiteral("FORMULA1")).AsString(),
                             table->FieldByAlias(QStringLiteral("FORMULA2")).AsString()}};
    };
    const bool inserting = table->State() == dsInsert;
    std::vector<TTaxFormulas> taxes;
    q.Open();
    for (; !q.Eof(); q.Next()) {
        // If tax 3 is renumbered to 5, the stored row still says 3 and matches EditedTaxCode, so
        // the values on screen take its place. Comparing with the new code would keep the old
        // formulas and miss the edited ones.
        if (!inserting && q.Fields()[1].AsString() == EditedTaxCode)
            taxes.push_back(posted());
        else
            taxes.push_back({q.Fields()[2].AsString().trimmed(), {q.Fields()[3].AsString(), q.Fields()[4].AsString()}});
    }
    q.Close();
    if (inserting) taxes.push_back(posted());
    // Direct and reverse formulas are checked as two separate graphs. If A's FORMULA1 uses B and
    // B's FORMULA1 uses A, the post is refused; if the second reference stands in B's FORMULA2,
    // neither pass sees a cycle.
    for (int n = 1; n <= 2; ++n) {
        TEvaluate ev;
        TNalDepend depend(ev);
        for (const TTaxFormulas& t : taxes) depend.Add(t.Alias, t.Formula[n - 1]);
        if (depend.HasCycle())
            throw Exception(W(NalogBookMsg::CycleHead) + W(n == 1 ? NalogBookMsg::Direct : NalogBookMsg::Reverse) +
                            W(NalogBookMsg::CycleTail));
    }
    // The formulas of the posted tax name only what the calculation of the scheme knows.
    QStringList aliases;
    for (const TTaxFormulas& t : taxes) aliases << t.Alias;
    // Only the two formulas of the posted tax are compiled, but against the aliases of the whole
    // scheme, its own new alias included.
    const TTaxFormulas own = posted();
    for (const QString& formula : own.Formula) {
        const QString error = TaxFormulaError(formula, aliases, SchemeType);
        if (!error.isEmpty()) throw Exception(error);
    }
}

void TTfNals::DoAfterPost(TDataSet& data)
{
    ResetTaxSchemesCache();
    if (!PercentsChanged) return;
    // Lowered before the recompute, so that a post reaching this handler from within it would stop
    // at the test above.
    PercentsChanged = false;
    if (TXTable* table = AsXTable(data)) CalcReversePercents(*table, true);
}

void TTfNals::DoAfterDelete(TDataSet& data)
{
    ResetTaxSchemesCache();
    PercentsChanged = false;
    TXTable* table = AsXTable(data);
    // The reverse percents depend on all the taxes of the scheme, so the remaining ones are
    // recomputed after any deletion. An empty table has nothing to recompute.
    if (table && !table->IsEmpty()) CalcReversePercents(*table, true);
}

void TTfNals::DoCallLookup(TField& field)
{
    const QString name = field.FieldName();
    if (name != Formula1Field && name != Formula2Field) return;
    TXTable* table = field.DataSet() ? AsXTable(*field.DataSet()) : nullptr;
    if (!table) return;
    QString text = field.AsString();
    // The constructor works on a copy of the text. When it is cancelled, the record has neither
    // changed nor entered edit state.
    if (!EditTaxFormula(*table, text, SchemeType)) return;
    // The field can take the text only in edit or insert state: an empty table gets a new record,
    // a browsed one is put into edit, and a record already being changed is left as it is.
    if (table->IsEmpty() && table->State() != dsInsert)
        table->Append();
    else if (table->State() != dsEdit && table->State() != dsInsert)
        table->Edit();
    TField* target = table->FindField(name);
    if (target) SetFieldValue(*target, TMValue(text), false);
}

}  // namespace NalScheme

namespace {
std::unique_ptr<TTfCom>& SchemesCom()
{
    static std::unique_ptr<TTfCom> com;
    return com;
}
}  // namespace

void RegisterTaxSchemeForms()
{
    using NalScheme::TfNals;
    // A repeated call changes nothing until FreeTaxSchemeForms has released the component.
    if (SchemesCom()) return;
    auto com = std::make_unique<TTfCom>();
    com->TfAlias = QStringLiteral("SPR_NAL");
    com->SetMultiForm(true);
    // The step is read once, here, so it must be set before registration, while IsMdiChild is read
    // at each opening. The assignments that follow replace whatever the step has put into the same
    // events.
    if (TaxBookSteps().AttachReferenceBook) TaxBookSteps().AttachReferenceBook(*com);
    com->SetOnCallScrForm([](TTfCom& c) { TfNals().OpenSchemeTaxes(c); });
    com->BeforeDelete = [](TDataSet& t) { TfNals().DoSchemeBeforeDelete(t); };
    com->AfterPost = [](TDataSet&) { ResetTaxSchemesCache(); };
    SchemesCom() = std::move(com);

    // Registered under its own alias, so that the window the manager opens for the scheme
    // takes it; nothing else opens the form.
    auto taxes = std::make_unique<TTfCom>();
    taxes->TfAlias = QStringLiteral("NALOGI");
    taxes->OnInit = [](TTfCom& c) { TfNals().DoInit(c); };
    taxes->OnFieldChange = [](TField& f) { TfNals().DoFieldChange(f); };
    taxes->OnFieldValidate = [](TField& f) { TfNals().DoFieldValidate(f); };
    taxes->BeforeEdit = [](TDataSet& t) { TfNals().DoBeforeEdit(t); };
    taxes->BeforePost = [](TDataSet& t) { TfNals().DoBeforePost(t); };
    taxes->AfterPost = [](TDataSet& t) { TfNals().DoAfterPost(t); };
    taxes->AfterDelete = [](TDataSet& t) { TfNals().DoAfterDelete(t); };
    taxes->OnCallLookup = [](TField& f) { TfNals().DoCallLookup(f); };
    // Owned by the handler object, because OpenSchemeTaxes sets the restriction on this very
    // component before it opens the form.
    TfNals().TaxesCom = std::move(taxes);
}

void FreeTaxSchemeForms()
{
    // Both owners are emptied, so a later registration builds the two components again.
    NalScheme::TfNals().TaxesCom.reset();
    SchemesCom().reset();
}
