// The windows of KOR_CH and their handlers.

#include "accounting/kor_ch_form.h"

#include "accounting/account_checks.h"
#include "accounting/gx_class.h"
#include "accounting/kor_ch_lines.h"
#include "accounting/plan_ch.h"
#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "common/number_text.h"
#include "common/text_utils.h"
#include "config/store_environment.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/base/utf16_text.h"
#include "platform/db/field.h"
#include "platform/db/param.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_event_procs.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_toolbar.h"
#include "tables/cond_texts.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

namespace {

const QString kKorCh = QStringLiteral("KOR_CH");

bool Blank(const QString& text) { return text.trimmed().isEmpty(); }

// Gives null when the component has no cargo or carries one of another type, so callers must test
// the result.
TKorSprCargo* CargoOf(TTfCom& com) { return dynamic_cast<TKorSprCargo*>(com.TempCargo); }

// Fields written by the handlers themselves pass no check of theirs.
struct TBusy {
    bool& flag;
    bool was;
    // The former value is kept and put back instead of plain false, so a guard taken inside
    // another one does not switch the checks on too early. DoBeforePost relies on this when
    // DoFieldChange posts a row.
    explicit TBusy(bool& f) : flag(f), was(f) { flag = true; }
    ~TBusy() { flag = was; }
};

// The document reference a type or number field belongs to.
const TKorChDocRef* RefOf(const QString& alias, bool type)
{
    for (const TKorChDocRef& r : KorChDocRefs())
        if (alias == QLatin1String(type ? r.TypeAlias : r.NumberAlias)) return &r;
    return nullptr;
}

// An account of the chart that carries no analytics (a mask or an account missing from the
// chart is none).
bool AccountWithoutAnalytics(const QString& account)
{
    // False means "not known to lack analytics" as well as "has analytics": blank accounts, masks
    // and accounts that are not found all land here. Callers therefore refuse or clear a sign only
    // on a definite answer.
    if (Blank(account) || AccountMaskKind(account) != 0) return false;
    TParams params;
    params.CreateParam(ftString, QStringLiteral("ANAL_CODE"), ptInput);
    // The order matters: params is read only after GetAccountInfo has succeeded in filling it.
    return GetAccountInfo(account.trimmed(), params) && Blank(params[0].AsString());
}

}  // namespace

TKorChSteps& KorChSteps()
{
    // Built on first use and shared by the windows. A function not installed stays empty, and the
    // handlers then skip that step.
    static TKorChSteps steps;
    return steps;
}

// ---- the cargo

TKorSprCargo::TKorSprCargo(TXTable* table) : Table(table) {}

TKorSprCargo::~TKorSprCargo() = default;

// Goes from the alias through the table description to the physical name, then to the data set's
// field. The result is null if any of these is missing, so a description without some column
// simply disables the code that depends on it.
TField* TKorSprCargo::FieldOf(const char* alias) const
{
    if (!Table) return nullptr;
    const TTblField* f = Table->TblInfo().FindField(QLatin1String(alias));
    return f ? Table->FindField(f->FieldName) : nullptr;
}

QString TKorSprCargo::Text(const char* alias) const
{
    TField* f = FieldOf(alias);
    return f ? f->AsString() : QString();
}

QString TKorSprCargo::Alias(TField& field) const
{
    const TTblField* f = Table ? Table->TblInfo().FindFieldByName(field.FieldName()) : nullptr;
    // The "?" equals no alias the handlers compare with, so an undescribed field reaches none of
    // their named branches. In a header row DoFieldValidate still refuses a value in it, as for
    // other fields.
    return f ? f->Alias.toUpper() : QStringLiteral("?");
}

// OPERS is filled in the header and in the lines alike, so this names the operation of either kind
// of row; blank means a row outside operations.
QString TKorSprCargo::Number() const { return Text("OPERS"); }

// OPER is filled in headers only; lines carry their number in OPERS alone.
bool TKorSprCargo::IsHeader() const { return !Blank(Text("OPER")); }

void TKorSprCargo::DoFilterRecord(TDataSet& dataSet, bool& accept)
{
    // Accepting is the default, so a data set of another type or without OPERS shows its rows
    // unfiltered.
    accept = true;
    auto* table = dynamic_cast<TXTable*>(&dataSet);
    if (!table) return;
    const TTblField* f = table->TblInfo().FindField(QStringLiteral("OPERS"));
    TField* opers = f ? table->FindField(f->FieldName) : nullptr;
    if (!opers) return;
    accept = KorChLookupAccepts(opers->AsString());
}

void TKorSprCargo::DoFormCreate(TTfCom& com)
{
    const std::optional<QStringList> texts = ReadParamTexts(KorChParams(HeaderColor));
    // The colour is the third text of the stored parameters. With fewer texts, a blank or anything
    // but digits, HeaderColor keeps the value it had.
    if (texts && texts->size() > 2) {
        const QString colour = texts->at(2).trimmed();
        if (!colour.isEmpty() && IsDigitsOnly(colour)) HeaderColor = quint32(colour.toLongLong());
    }
    if (Table) OperFieldName = Table->TblInfo().FieldNameByAlias(QStringLiteral("OPER"));
    FormCreated(com);
    if (auto& step = KorChSteps().FormCreated) step(com, *this);
    // A look-up stops here: NamesOn stays false, so StatusText returns nothing, and ProtocolDesc
    // stays null, so RowChanged leaves the value list alone.
    if (com.InLookup) return;
    OperField = FieldOf("OPER");
    OpersField = FieldOf("OPERS");
    ProtocolDesc = Table ? Table->TblInfo().FindField(QStringLiteral("PROTOCOL")) : nullptr;
    // Must be set before the status is refreshed and RowChanged runs, as both need the names to be
    // readable.
    NamesOn = true;
    if (com.Form) com.Form->RefreshStatus();
    RowChanged(com);
}

QString TKorSprCargo::StatusText()
{
    // One failed reading turns the names off for the life of the window. Otherwise the same error
    // would come up again on each move to another row.
    if (!NamesOn) return {};
    const QString number = Number();
    if (Blank(number)) return {};
    try {
        const QString name = OperationName(number);
        // Operation 12 named "Rent" gives "12: Rent"; without a name the NoName text takes the
        // place after the colon.
        return number + QStringLiteral(": ") + (Blank(name) ? T(KorChText::NoName) : name);
    } catch (const EAbort&) {
        NamesOn = false;
    } catch (const std::exception& e) {
        NamesOn = false;
        ShowAppException(e);
    }
    return {};
}

void TKorSprCargo::RowChanged(TTfCom& com)
{
    if (ProtocolDesc) {
        // The kind decides which values PROTOCOL offers. A row that is no header counts as plain
        // only when OpersField is set and its number is blank; without that field it is taken for
        // a line.
        const TKorChRowKind kind =
            IsHeader() ? TKorChRowKind::Header : (OpersField && Blank(Number()) ? TKorChRowKind::Plain : TKorChRowKind::Line);
        ProtocolDesc->SetValueList(KorChProtocolList(kind));
    }
    const QString text = StatusText();
    if (auto& step = KorChSteps().StatusText) step(com, text);
}

// OPER is looked up in the data set the cell belongs to, not through Table, so the colour follows
// the row being drawn. False leaves the colour untouched.
bool TKorSprCargo::RowFontColor(TField& field, quint32& color)
{
    TDataSet* row = field.DataSet();
    if (!row || OperFieldName.isEmpty()) return false;
    TField* oper = row->FindField(OperFieldName);
    if (!oper || Blank(oper->AsString())) return false;
    color = HeaderColor;
    return true;
}

void TKorSprCargo::DoNewRecord(TTfCom& com)
{
    auto& steps = KorChSteps();
    // An open cell editor keeps the cursor where it is; moving to another column would pull the
    // user out of the cell being typed in.
    if (steps.CellEditing && steps.CellEditing(com)) return;
    if (steps.SelectColumn && !OperFieldName.isEmpty()) steps.SelectColumn(com, OperFieldName);
}

void TKorSprCargo::DoFieldValidate(TField& field)
{
    // Values are checked only while the user edits or inserts. Writes made by the handlers come in
    // with busy_ set and pass.
    if (busy_ || !Table || (Table->State() != dsEdit && Table->State() != dsInsert)) return;
    TBusy busy(busy_);
    const QString a = Alias(field);
    const QString v = field.AsString();
    const bool inserting = Table->State() == dsInsert;
    const bool header = IsHeader();
    TField* nomField = FieldOf("NOM_STR");
    // A missing NOM_STR counts as 0, the line number of a header.
    const int nom = nomField ? nomField->AsInteger() : 0;
    auto fail = [](const char16_t* text) { throw Exception(T(text)); };

    if (a == u"OPER") {
        // A number already in use is no error in a new row: DoFieldChange turns such a row into
        // the next line of that operation.
        if (inserting) return;
        if (Blank(v)) {
            if (nom == 0) fail(KorChText::EmptyNumber);
            return;
        }
        // The number stored for the row: a row stored without one is no header.
        QString stored = field.OldValue().toString();
        const TTblField* first = Table->TblInfo().Fields.GetItem(0);
        // When the first field is the autoincrement key, the stored number is read by that key and
        // replaces the field's old value.
        if (first && first == Table->TblInfo().FindAutoIncField())
            if (TField* key = Table->FindField(first->FieldName)) stored = StoredOper(first->FieldName, key->AsInteger());
        if (Blank(stored)) fail(KorChText::NumberOnlyInHeader);
        const TTblField* of = Table->TblInfo().FindField(QStringLiteral("OPERS"));
        const QString normalised = NormaliseOperNumber(v, of ? of->Length : 0);
        // The number is looked for both as typed and in its normalised form, so neither spelling
        // of a taken number gets through.
        if (CountOperationRows(v.trimmed(), normalised) > 0) fail(KorChText::NumberTaken);
        return;
    }
    // A header may hold its number, line number and comment. Clearing any other field is still
    // allowed, because blank values skip this test.
    if (a != u"NOM_STR" && a != u"COMMENT" && !Blank(v) && header) fail(KorChText::NotForHeader);
    if (a == u"ANALIT") {
        if (Blank(v)) return;
        if (nom == 0 || header) fail(KorChText::AnalitOnlyLines);
        const QString s = v.trimmed();
        // The sign < asks for the analytics of the debit account, > for those of the credit
        // account and * for both. With * both accounts are tested, the debit first.
        if ((s == u"<" || s == u"*") && AccountWithoutAnalytics(Text("V_DBT"))) fail(KorChText::DebitNotAnalytic);
        if ((s == u">" || s == u"*") && AccountWithoutAnalytics(Text("C_KRT"))) fail(KorChText::CreditNotAnalytic);
        return;
    }
    if (a == u"V_DBT" || a == u"C_KRT") {
        if (Blank(v)) return;
        // A mask is accepted only in a numbered line of an operation. In a header or a row with
        // line number 0 it goes on to CheckAccount like an ordinary account.
        if (AccountMaskKind(v) != 0 && nom != 0 && !header) return;
        if (!CheckAccount(v.trimmed())) Abort();
        return;
    }
    if (a == u"CONTROL") {
        const QString s = v.trimmed();
        if (!s.isEmpty() && s != u"+" && s != u"-") fail(KorChText::ControlValues);
        return;
    }
    if (a == u"NOM_STR") {
        // toInt gives 0 for blank text and for text that is no number, so both follow the rules
        // for zero.
        const int p = v.trimmed().toInt();
        QString number = Number();
        if (p != 0 && inserting && Blank(number) && !header && OpersField) {
            // A new row given a line number but no operation joins the operation of the row before
            // it. The number is read again afterwards, since the tests below depend on it.
            TXTable::CopyFieldFromPriorRecord(*Table, *OpersField);
            number = Number();
        }
        if (p != 0 && (Blank(number) || header)) {
            QString text = T(KorChText::LineNumberOnlyLines);
            // The hint is added only for a new row that is not a header.
            if (inserting && !header) text += T(KorChText::LineNumberHint);
            throw Exception(text);
        }
        if (p < 0) fail(KorChText::LineNumberPositive);
        if (p > 0) {
            if (OperationHasLine(number, p)) fail(KorChText::LineNumberRepeated);
            return;
        }
        // Zero belongs to the header, so a line of an operation may not take it.
        if (!Blank(number) && !header) fail(KorChText::LineNumberZero);
        if (inserting && !header && OpersField) OpersField->Clear();
    }
}

// With a local copy in use the rows must be loaded into it again; otherwise refreshing the table
// is enough.
void TKorSprCargo::Reload()
{
    if (Table && Table->FUseTempCargo)
        TempReload(nullptr);
    else if (Table)
        Table->Refresh();
}

// Called from DoFieldChange with busy_ already set, so putting the old number back into the field
// does not start another renumbering.
void TKorSprCargo::Renumber(TField& field, const QString& number)
{
    // Taken before the post and the reload, which may change the current row; RenumberOperation
    // needs the old number to find the operation.
    const QString former = Number();
    Table->DisableControls();
    // The destructor switches the controls on again on every way out, also when the reload in the
    // error branch throws.
    struct TEnable {
        TXTable* t;
        ~TEnable() { t->EnableControls(); }
    } enable{Table};
    try {
        // The row's other changes are posted with the number it has; the operation then takes
        // the new one whole, header and lines in one transaction.
        field.SetAsString(field.OldValue().toString());
        Table->Post();
        RenumberOperation(Access, former, number);
        Reload();
        // The reload can lose the position, so the cursor is put back on the header, the row whose
        // OPER holds the new number.
        Table->Locate(OperFieldName, Variant(number));
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
        Reload();
    }
}

void TKorSprCargo::DoFieldChange(TField& field)
{
    if (busy_ || !Table || (Table->State() != dsEdit && Table->State() != dsInsert)) return;
    TBusy busy(busy_);
    const QString a = Alias(field);
    if (a == u"OPER") {
        if (Blank(field.AsString())) return;
        const TTblField* od = Table->TblInfo().FindField(QStringLiteral("OPER"));
        const QString n = NormaliseOperNumber(field.AsString(), od ? od->Length : 0);
        // In a stored header a new number concerns the whole operation, so the change is handed
        // over and nothing more is done to this row here.
        if (Table->State() == dsEdit) {
            Renumber(field, n);
            return;
        }
        if (CountOperationRows(n, n) == 0) {
            if (OpersField) OpersField->SetAsString(n);
            field.SetAsString(n);
            // A header is line 0 of its operation.
            if (TField* nom = FieldOf("NOM_STR"); nom && nom->IsNull()) nom->SetAsInteger(0);
            if (auto& step = KorChSteps().SelectColumn) step(*OwnCom, Table->TblInfo().FieldNameByAlias(QStringLiteral("COMMENT")));
            return;
        }
        // The typed number already exists, so the new row becomes its next line. If operation 5
        // has lines up to 3, typing 5 gives NOM_STR 4 and OPERS 5; OPER is cleared, since a filled
        // OPER would make the row a second header, and the row is posted at once.
        const int next = MaxOperationLine(n) + 1;
        if (TField* nom = FieldOf("NOM_STR")) nom->SetAsInteger(next);
        if (OpersField) OpersField->SetAsString(n);
        field.Clear();
        Table->Post();
        if (auto& step = KorChSteps().SelectColumn) step(*OwnCom, Table->TblInfo().FieldNameByAlias(QStringLiteral("V_DBT")));
        return;
    }
    if (const TKorChDocRef* ref = RefOf(a, true)) {
        // A number chosen under the former type means nothing under the new one, so the number and
        // the document id are reset together.
        if (TField* n = FieldOf(ref->NumberAlias)) n->SetAsString(QString());
        if (TField* id = FieldOf(ref->IdAlias)) id->SetAsInteger(0);
        return;
    }
    if (const TKorChDocRef* ref = RefOf(a, false)) {
        QString number = field.AsString();
        TMasOb places;
        bool found = false;
        if (!Blank(number)) {
            const int type = Text(ref->TypeAlias).trimmed().toInt();
            // A number can be looked up only within a type. Without one the entry is cleared and
            // the user is told to choose the type first.
            if (type == 0) {
                InfoBox(ApplicationTitle(), T(KorChText::TypeFirst));
                number.clear();
            } else {
                found = GxLineServices().FindLineDocument(type, number, 48, places);
                if (!found) number.clear();
            }
            // Writes back what the search left in number, or blank when no document was found, so
            // a number that matches nothing does not stay.
            field.SetAsString(number);
        }
        if (TField* id = FieldOf(ref->IdAlias))
            id->SetAsInteger(found ? places.GetValue(QStringLiteral("DOC@ID"), TMValue(0)).AsInteger() : 0);
        return;
    }
    if (a == u"V_DBT" || a == u"C_KRT") {
        const bool debit = a == u"V_DBT";
        const QString s = Text("ANALIT").trimmed();
        // Only a sign that involves the changed side matters: < or * for the debit, > or * for the
        // credit.
        if (!(debit ? (s == u"<" || s == u"*") : (s == u">" || s == u"*"))) return;
        if (!AccountWithoutAnalytics(field.AsString())) return;
        TField* analit = FieldOf("ANALIT");
        if (!analit) return;
        // Takes away only the changed side's part of the sign. With * and a new debit account
        // without analytics, the sign becomes > if the credit account still may have them, or
        // blank if it has none either.
        if (s == u"*" && !AccountWithoutAnalytics(Text(debit ? "C_KRT" : "V_DBT")))
            analit->SetAsString(debit ? QStringLiteral(">") : QStringLiteral("<"));
        else
            analit->SetAsString(QString());
        return;
    }
    if (a == u"N_DOG_M" || a == u"N_ET")
        if (auto& step = PlanChSteps().RegisterFieldChange) step(field);
}

void TKorSprCargo::DoBeforePost(TDataSet&)
{
    if (!Table) return;
    TField* grp = FieldOf("GRP");
    const QString number = Number();
    // A row without a group takes that of its operation. This comes before the rights check below,
    // which must see the group that will be stored.
    if (grp && OpersField && Blank(grp->AsString()) && !Blank(number)) {
        const QString g = OperationGroup(number);
        if (!Blank(g)) {
            TBusy busy(busy_);
            grp->SetAsString(g);
        }
    }
    // The operator writes only the rows of his groups.
    if (grp) {
        RequireKorChGroup(Access, grp->AsString());
        // In an edit the stored group is checked as well as the new one, so moving a row from one
        // group to another needs rights to both.
        if (Table->State() == dsEdit) RequireKorChGroup(Access, grp->OldValue().toString());
    }
}

void TKorSprCargo::DoBeforeDelete(TDataSet&)
{
    if (TField* grp = FieldOf("GRP")) RequireKorChGroup(Access, grp->AsString());
}

void TKorSprCargo::DoCallLookup(TField& field)
{
    if (!Table) return;
    const QString a = Alias(field);
    if (const TKorChDocRef* ref = RefOf(a, false)) {
        const int type = Text(ref->TypeAlias).trimmed().toInt();
        if (type == 0) {
            InfoBox(ApplicationTitle(), T(KorChText::TypeFirst));
            return;
        }
        QString number;
        TMasOb places;
        // The row is put into editing only after a document was chosen; a cancelled or failed
        // choice leaves it as it was.
        if (!GxLineServices().FindLineDocument(type, number, 16, places)) return;
        // Keeps DoFieldChange from searching for the number just chosen a second time; the id is
        // therefore written here as well.
        TBusy busy(busy_);
        // An inserted row is used as it is, an empty table gets a new row, and a row merely being
        // viewed is put into editing.
        if (Table->State() != dsInsert) {
            if (Table->IsEmpty())
                Table->Append();
            else if (Table->State() != dsEdit)
                Table->Edit();
        }
        field.SetAsString(number);
        if (TField* id = FieldOf(ref->IdAlias)) id->SetAsInteger(places.GetValue(QStringLiteral("DOC@ID"), TMValue(0)).AsInteger());
        return;
    }
    if (a == u"FORMULA" || a.startsWith(u"DFORMULA") || a.startsWith(u"KFORMULA")) {
        if (OwnCom) EditFormula(*OwnCom);
        return;
    }
    if (a == u"N_DOG_M" || a == u"N_ET")
        if (auto& step = PlanChSteps().RegisterCallLookup) step(field);
}

void TKorSprCargo::DoMinusRecord(TTfCom&, TMRMode& res)
{
    // Set on every path, because the handler deletes the rows itself and the caller is to keep its
    // hands off them.
    res = mrmKeep;
    if (!Table) return;
    if (IsHeader()) {
        QString number = Number();
        while (number.endsWith(u' ')) number.chop(1);
        if (CountOperationLines(number) > 0) {
            // Declining ends the matter: the header alone is not offered for deletion, as its
            // lines would stay without one. A header that has no lines falls through to the
            // single-row question.
            if (ShowMsgBox(T(KorChText::DeleteWhole), T(KorChText::DeleteWholeCaption), QStringLiteral("YN"), 1) != mrYes) return;
            DeleteWholeOperation(Access, number);
            Reload();
            return;
        }
    }
    if (ShowMsgBox(T(KorChText::DeleteLine), T(KorChText::DeleteLineCaption), QStringLiteral("YN"), 1) == mrYes) Table->Delete();
}

void TKorSprCargo::DoInsRecord(TTfCom& com)
{
    if (!Table) return;
    // The new line joins the operation of the current row, so that row must have a number.
    if (Blank(Number())) throw Exception(T(KorChText::LinesOnlyToOperation));
    auto& steps = KorChSteps();
    // Read before the insertion, so the same column can be selected again in the new row.
    const QString column = steps.SelectedColumn ? steps.SelectedColumn(com) : QString();
    InsertOperLine(*Table, QStringLiteral("CORR_SPR"));
    if (!column.isEmpty() && steps.SelectColumn && !(steps.CellEditing && steps.CellEditing(com))) steps.SelectColumn(com, column);
}

// ---- the components

void KorChTfInit(TTfCom& sender)
{
    TTfInfo* info = sender.Info;
    TXTable* table = sender.Table;
    if (!info || !table) return;
    // 1. The look-up variant outside a look-up is the working window.
    if (info->TfAlias.compare(kKorCh, Qt::CaseInsensitive) != 0 && !sender.InLookup) {
        ShowTfByAlias(nullptr, kKorCh, sender.ForRecordEdit, nullptr);
        // The working window has been opened in its place, so this one is cancelled before a cargo
        // is made for it.
        sender.Cancel = true;
        return;
    }
    // 2. The tree of the operations' groups, unless the description has its own.
    if (info->TreeMode == 0 && GetTblMan()->FindItem(QStringLiteral("KOR_GRP"))) {
        info->TreeMode = 2;
        info->GroupFilterFlags = 1 | 2;
        info->GroupsEditable = true;
        info->GroupTableCodeField = QStringLiteral("GRP");
        info->GroupTable = QStringLiteral("KOR_GRP");
        info->CodeField = QStringLiteral("KOD");
        info->GroupField = QStringLiteral("SUBCOD");
        info->GroupNameField = QStringLiteral("DESCR");
    }
    // 3. The cargo.
    auto* cargo = new TKorSprCargo(table);
    // The component holds the cargo until KorChTfDestroy. The handlers bound below keep a bare
    // pointer to it, so they must not be called after that.
    cargo->OwnCom = &sender;
    cargo->Access = ReadKorChAccess(false);
    sender.TempCargo = cargo;
    sender.OnDestroy = [](TTfCom& c) { KorChTfDestroy(c); };
    // The local copy writes its rows back by the description's first field: only an
    // autoincrement key there names one row (OPERS, say, names every row of an operation).
    const TTblField* first = table->TblInfo().Fields.GetItem(0);
    if (IsSQLDatabase(table->DatabaseName) && first && first == table->TblInfo().FindAutoIncField()) cargo->Attach(sender);
    if (sender.InLookup) {
        // 4. The look-up of KOR_CH offers the typical operations.
        if (info->TfAlias.compare(kKorCh, Qt::CaseInsensitive) == 0) {
            sender.OnFilterRecord = [cargo](TDataSet& d, bool& accept) { cargo->DoFilterRecord(d, accept); };
            table->SetXFiltered(true);
        }
    } else {
        // 5. Every field reaches the handlers; the document references and the contract
        // answer F7 themselves.
        const TTblInfo& desc = table->TblInfo();
        for (int i = 0; i < info->Columns.Count(); ++i) {
            TTfColumn* column = info->Columns.GetItem(i);
            column->FieldChangeHandled = true;
            column->FieldValidateHandled = true;
            TTblField* field = const_cast<TTblField*>(desc.FindField(column->FieldAlias));
            // The column may name its field by alias or by physical name, so both are tried.
            if (!field) field = desc.FindFieldByName(column->FieldAlias);
            const QString alias = field ? field->Alias.toUpper() : QStringLiteral("?");
            if (RefOf(alias, false) || alias == u"FORMULA" ||
                alias.startsWith(u"DFORMULA") || alias.startsWith(u"KFORMULA"))
                column->CallLookupHandled = true;
            if (alias == u"N_DOG_M" || alias == u"N_ET") {
                column->CallLookupHandled = true;
                column->LinkType = 0;
                // The pointer cannot be null here: without a field the alias is "?", which does
                // not match these two names.
                field->LookupType = 0;
            }
        }
        // 6. The groups' button is the administrator's.
        if (CurrentUserKind() != ukAdministrator)
            for (int i = 0; i < info->ToolBar.Count(); ++i) {
                TTfToolItem* item = info->ToolBar.GetItem(i);
                if (item->ButtonID.compare(u"GROUPER", Qt::CaseInsensitive) == 0) {
                    item->NoShow = true;
                    item->InMenu = false;
                }
            }
    }
    // 8. The rows and the tree of the allowed groups only.
    const QString groups = SetKorChGroupFilter(*table, sender.InLookup);
    if (!groups.trimmed().isEmpty() && !info->GroupTable.isEmpty()) {
        TTblInfo groupInfo;
        GetTblMan()->ReadTblInfo(info->GroupTable, groupInfo);
        if (const TTblField* code = groupInfo.FindFieldByName(info->CodeField))
            info->ExtCondition = code->FieldName + QStringLiteral(" In (") + groups + u')';
    }
    // 9. The local copy loads the same rows.
    if (table->FXFiltered && !table->Filter().trimmed().isEmpty()) cargo->ExtraWhere = MakeNullCondition(table->Filter());
    // 10.
    sender.OnFormCreate = [cargo](TTfCom& c) { cargo->DoFormCreate(c); };
    sender.OnFieldValidate = [cargo](TField& f) { cargo->DoFieldValidate(f); };
    sender.OnFieldChange = [cargo](TField& f) { cargo->DoFieldChange(f); };
    sender.OnCallLookup = [cargo](TField& f) { cargo->DoCallLookup(f); };
    sender.OnInsRecord = [cargo](TTfCom& c) { cargo->DoInsRecord(c); };
    sender.OnCustButtonClick = [cargo](TTfCom& c, const QString& id) { cargo->DoCustButtonClick(c, id); };
    sender.OnMinusRecord = [cargo](TTfCom& c, TMRMode& res) { cargo->DoMinusRecord(c, res); };
    sender.OnNewRecord = [cargo](TDataSet&) { cargo->DoNewRecord(*cargo->OwnCom); };
    sender.BeforePost = [cargo](TDataSet& d) { cargo->DoBeforePost(d); };
    sender.BeforeDelete = [cargo](TDataSet& d) { cargo->DoBeforeDelete(d); };
    if (!sender.InLookup) {
        // A row just stored may have become a header of its own.
        sender.AfterPost = [cargo](TDataSet&) { cargo->RowChanged(*cargo->OwnCom); };
    }
}

void KorChTfDestroy(TTfCom& sender)
{
    TKorSprCargo* cargo = CargoOf(sender);
    if (!cargo) return;
    // Cleared before the deletion, so the component never points at a deleted cargo; a second call
    // finds none and does nothing.
    sender.TempCargo = nullptr;
    delete cargo;
}

void RegisterKorChTfComs()
{
    static bool done = false;
    if (done) return;
    done = true;
    InitKorChStatics();
    for (const char* alias : {"KOR_CH", "KOR_CH_SPR"}) {
        auto* com = new TTfCom();
        com->SetMultiForm(true);
        com->TfAlias = QLatin1String(alias);
        // Registration only stores this hook; the cargo and the other handlers are set up each
        // time a component is initialised.
        com->OnInit = [](TTfCom& c) { KorChTfInit(c); };
    }
}
