/*
 * Carries out the actions that the fields and buttons of the asset card, act and operation forms
 * run by name. A static initialiser registers the functions of one table as exports; an action
 * then gets the event's info, its place and the array of the form's places, finds further places
 * by names such as "_FIELDS@COD", and clears info->Apply to refuse the event. Stepping between
 * cards works on the open card form's state and its register rows. The basis look-up leaves a flag
 * that the next number validation takes, and that validation may go on to copy an act's data into
 * the card and the movement. Hooks filled from outside open the windows and carry marks to the
 * movement code.
 */
#include "fixedassets/oc_field_actions.h"

#include "accounting/doc_types.h"
#include "common/app_exception.h"
#include "common/field_access.h"
#include "common/help_topics.h"
#include "common/wait_window.h"
#include "fixedassets/main_window_texts.h"
#include "fixedassets/movements/move_model.h"
#include "fixedassets/oc_card_form.h"
#include "fixedassets/oc_dispatch.h"
#include "fixedassets/oc_field_action_texts.h"
#include "fixedassets/oc_groups.h"
#include "fixedassets/oc_register.h"
#include "fixedassets/oc_utils.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "platform/os/export_table.h"
#include "queries/query_info.h"
#include "queries/query_man.h"
#include "queries/query_runners.h"
#include "tableforms/field_actions.h"
#include "tableforms/mesto.h"
#include "screenforms/print_forms_list.h"
#include "screenforms/print_interpr.h"
#include "tableforms/places_messages.h"
#include "tableforms/mas_ob.h"
#include "tableforms/table_owner.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_errors.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <cmath>
#include <utility>
#include <vector>

namespace {

QString Txt(const char16_t* text) { return QString::fromUtf16(text); }
// For ASCII names: Latin-1 reads one character per byte, so Cyrillic text has to come through Txt
// or a UTF-16 literal.
QString L(const char* text) { return QLatin1String(text); }

// One flag for the whole program, not one per form. A look-up that ended with a choice sets it,
// and the next number validation takes and clears it.
bool g_basisChosen = false;

// The text of a place's value; empty for a missing place and a null or empty value.
QString TextOf(const TMesto* place)
{
    // An absent place reads as empty text, so callers can compare without testing the pointer. A
    // date is tested separately because a value can have the date type and still hold a null date.
    if (!place) return {};
    const TMValue& v = place->Value;
    if (v.Value().IsEmpty() || v.Value().IsNull()) return {};
    if (v.Type() == vtDate && TMDate(v).IsNull()) return {};
    try {
        // The formatted text is preferred; when the conversion throws, the plain string form is
        // used instead.
        return v.AsText().trimmed();
    } catch (const Exception&) {
        return v.AsString().trimmed();
    }
}

// The alias of the array's table as the actions compare it.
QString TableAliasOf(const TMasOb& array)
{
    // Upper case lets callers compare with == against upper-case literals. Without a table
    // description the result is empty and matches none of them.
    const TTblInfo* info = array.GetTblInfo();
    return info ? info->Alias.trimmed().toUpper() : QString();
}

// The card form's state when the array is the open card form's own.
TOCCardFormState* CardFormOf(const TMasOb* array)
{
    // The array is recognised by its address, so another form with the same places gives null and
    // card stepping does nothing there.
    TOCCardFormState* s = OpenCardFormState();
    return s && array && s->Places == array ? s : nullptr;
}

// A form that only shows its data, or a table opened for viewing, takes no writing action.
bool ViewOnly(const TMasOb& array)
{
    // Either condition is enough. A data set that is not a TXTable is judged by its form alone.
    if (array.Form && array.Form->FormViewOnly()) return true;
    const auto* table = dynamic_cast<const TXTable*>(array.DataSet);
    return table && table->FViewOnly;
}
void CheckWritable(const TMasOb& array)
{
    // Has to run before the first change, since it stops the action by throwing.
    if (ViewOnly(array)) throw Exception(Txt(OCActionText::ReadOnly));
}

// The field of the data set by its name in the table's description, else by its own name.
TField* FieldOf(TDataSet& dataSet, const char* alias)
{
    // The description may give an alias a different physical column name, so it is asked first.
    // The result can be null and callers must test it.
    if (auto* t = dynamic_cast<TXTable*>(&dataSet))
        if (const TTblField* f = t->TblInfo().FindField(L(alias))) return dataSet.FindField(f->FieldName);
    return dataSet.FindField(L(alias));
}
int IntOf(TDataSet& dataSet, const char* alias)
{
    // A missing or null field counts as 0, which callers read as no code. Rounding matters because
    // the number comes through a double: 1234.9999999 has to give 1235, not 1234.
    TField* f = FieldOf(dataSet, alias);
    return f && !f->IsNull() ? int(std::lround(f->AsFloat())) : 0;
}

// The integer a typed text or number holds; false for anything else.
bool IntegerOf(const TMValue& value, qint64& out)
{
    switch (value.Type()) {
    case vtInteger:
        out = value.AsInteger();
        return true;
    case vtNumber: {
        const double d = value.AsDouble();
        // Up to 9e15 a double still holds whole numbers exactly, the limit being 2^53, about
        // 9.007e15. So 12.0 gives 12, while 12.5, 1e16 and NaN are refused.
        if (d != std::floor(d) || std::fabs(d) > 9e15) return false;
        out = qint64(d);
        return true;
    }
    default: {
        bool ok = false;
        // " 42 " gives 42; an empty text, "4.2" and "42a" leave ok false.
        out = value.AsString().trimmed().toLongLong(&ok);
        return ok;
    }
    }
}

QString MessageOf(const std::exception& e)
{
    // The platform's exceptions carry their text as a QString; for others the bytes of what() are
    // read as UTF-8.
    const auto* x = dynamic_cast<const Exception*>(&e);
    return x ? x->Message() : QString::fromUtf8(e.what());
}

void ShowWarningBox(const QString& text)
{
    GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(), text, mbOK, mrOk);
}

bool CardInserting(const TOCCardFormState& s)
{
    // Either table can hold the new row, so both are asked; a table that is absent does not count.
    return (s.CardTable && s.CardTable->State() == dsInsert) || (s.RegTable && s.RegTable->State() == dsInsert);
}

// The register rows keep their controls off while the rows are walked.
class TControlsOff {
public:
    // Tied to scope so that the early returns and exceptions of the walk also switch the controls
    // on again.
    explicit TControlsOff(TDataSet& dataSet) : dataSet_(dataSet) { dataSet_.DisableControls(); }
    ~TControlsOff() { dataSet_.EnableControls(); }
    TControlsOff(const TControlsOff&) = delete;
    TControlsOff& operator=(const TControlsOff&) = delete;

private:
    TDataSet& dataSet_;
};

std::vector<TMesto*> PlacesOf(TMasOb& array)
{
    // The array has one cursor, which this walk moves, so the caller's position is saved and put
    // back. Collecting the places first also lets the caller work on them without holding that
    // cursor.
    std::vector<TMesto*> places;
    const int saved = array.GetPos();
    array.First(QString());
    while (TMesto* place = array.Next(QString())) places.push_back(place);
    array.SetPos(saved);
    return places;
}

// The card now current in the register rows into the working table and the form's places.
// A grid carries a changed key into its rows: the open grids are closed while their key
// follows the new card and opened again over its rows, which stay as they were.
void ShowCurrentCard(TOCCardFormState& s, TMasOb& array)
{
    // Remembers the grids that were active, so one that was closed before stays closed afterwards.
    std::vector<TMesto*> reopen;
    for (TMesto* place : PlacesOf(array))
        if (place->Control && place->Control->IsPlaceGrid() && place->Control->GridActive()) {
            place->Control->SetGridActive(false);
            reopen.push_back(place);
        }
    // The card data has to be reloaded before the places are filled, because they are read from
    // the working table next. A form without a card table fills them from the array's own data
    // set.
    if (TOCOpenCard* open = OpenCard()) open->ReloadCardData();
    array.LoadFromDataSet(s.CardTable ? s.CardTable : array.DataSet);
    array.RefreshControls(nullptr);
    for (TMesto* place : reopen) {
        place->Control->SetGridActive(true);
        // Activation can leave the grid closed, so its state is read back before it is shown.
        if (place->Control->GridActive()) place->Control->ShowGridInner();
    }
}

// Next and previous card: the card is stored first; the register goes on to the next row
// whose group shows its cards in the same form.
void MoveToCard(TValidInfo* info, TMasOb* array, bool forward)
{
    // Cleared before the first return, so the button's event is refused whichever way the step
    // ends.
    if (info) info->Apply = false;
    TOCCardFormState* s = CardFormOf(array);
    if (!s || !s->RegTable || !s->RegTable->Active()) return;
    TDataSet& reg = *s->RegTable;
    // At the end in the chosen direction nothing happens, and the form's changes are not stored
    // either.
    if (forward ? reg.Eof() : reg.Bof()) return;
    TPlaceNoticeTarget* form = array->Form;
    TControlsOff controlsOff(reg);
    TBookmark mark = reg.GetBookmark();
    bool allowed = false;
    if (form && form->FormModified()) {
        CheckWritable(*array);
        form->StoreFormChanges(true);
        // A store that failed or was refused leaves everything as it is.
        if (form->FormModified()) return;
        allowed = true;
        mark = reg.GetBookmark();
    } else {
        // Without form changes, a card still being inserted is not stepped away from: the branch
        // below cancels the insertion instead.
        allowed = !CardInserting(*s);
        if (form) form->StoreFormChanges(false);
    }
    if (allowed) {
        bool taken = false;
        // Rows whose group belongs to another form are passed over. With three rows of which the
        // second uses another form, a step forward from the first lands on the third. When no row
        // fits, the bookmark brings the register back.
        while (!(forward ? reg.Eof() : reg.Bof())) {
            if (forward) reg.Next();
            else reg.Prior();
            // Both tests must hold: the group has to use this form's tables, and the row has to
            // carry a card that can be loaded.
            if (IsOCGroupCardTable(IntOf(reg, "SUBCOD"), s->CardTableAlias, s->RegAlias) && LocateRegisterCard(*s)) {
                taken = true;
                break;
            }
        }
        if (!taken) reg.GotoBookmark(mark);
    } else if (CardInserting(*s)) {
        // Each table is cancelled only if it is itself inserting, since one of them may already be
        // back in browsing.
        if (s->CardTable && s->CardTable->State() == dsInsert) s->CardTable->Cancel();
        if (reg.State() == dsInsert) reg.Cancel();
    }
    reg.FreeBookmark(mark);
    // Runs after a cancelled insertion or an unsuccessful search too, so the places agree with the
    // row the register stands on.
    ShowCurrentCard(*s, *array);
    if (form) form->PlaceNotice(0, nullptr);
}

// The common basis-document actions, found by name among the program's exports.
template <class Proc, class Info>
void CallCommonAction(const char* name, Info* info, TMesto* place, TMasOb* array)
{
    // The export is looked up at the call and not linked. Proc must be the exact signature the
    // function was registered with, because the export table keeps pointers of one common type and
    // the compiler cannot check the match.
    const auto proc = FindExportAs<Proc>(L(name));
    if (!proc) throw Exception(Txt(PlaceText::NoOperation));
    proc(InitFieldActionEnv(), info, place, array);
}

// The whole alias must match, in either case; an empty alias gives false.
bool IsActRegister(const QString& alias)
{
    for (const char* a : {"OC_AKT_PP", "OC_AKT_PN", "OC_AKT_SP", "OC_AKT_SN", "OC_AKT_MOD"})
        if (alias.compare(L(a), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Tag 0 edits SUB_TABLES, tag 1 COMPLECT_GROUP, and the same tag goes on to the window. The window
// is a hook: while it is unset, the user is told that the operation is not available. EAbort ends
// the action without a message.
void ShowSubTables(TMasOb* array, int tag)
{
    try {
        TMesto* edited = array ? array->FindMesto(tag == 0 ? QStringLiteral("_FIELDS@SUB_TABLES") : QStringLiteral("_FIELDS@COMPLECT_GROUP"))
                               : nullptr;
        if (!edited) throw Exception(Txt(tag == 0 ? OCActionText::NoSubTablesField : OCActionText::NoComplectField));
        auto& show = OCFieldActionWindows().ShowSubTables;
        if (!show) throw Exception(Txt(PlaceText::NoOperation));
        show(*edited, tag);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// --- the exports ------------------------------------------------------------------------------

void TOCNextAction(const TFieldActionEnv&, TValidInfo* info, TMesto*, TMasOb* array) { MoveToCard(info, array, true); }
void TOCPrevAction(const TFieldActionEnv&, TValidInfo* info, TMesto*, TMasOb* array) { MoveToCard(info, array, false); }

void TOCSubject(const TFieldActionEnv&, TValidInfo*, TMesto*, TMasOb* array) { ShowSubTables(array, 0); }
void TOCComplect(const TFieldActionEnv&, TValidInfo*, TMesto*, TMasOb* array) { ShowSubTables(array, 1); }

void TOC_CmplGrid(const TFieldActionEnv&, TValidInfo* info, TMesto* place, TMasOb* array)
{
    // The form runs its command places with Apply clear when it drops its changes.
    if (!info || !info->Apply) return;
    try {
        TMestoControl* grid = place ? place->Control : nullptr;
        // Stays empty without a place, a control or a grid, so passing the check below also proves
        // that `grid` is not null.
        const QString table = grid && grid->IsPlaceGrid() ? grid->GridTableAlias().trimmed() : QString();
        if (table.isEmpty()) throw Exception(Txt(OCActionText::CannotOpenTable));
        // Set before the grid opens: card stepping recognises the open form by this very pointer.
        if (TOCCardFormState* s = OpenCardFormState(); s && array) s->Places = array;
        grid->SetGridActive(true);
        // A grid that failed to open may not have thrown, so its state is tested and the message
        // names its table.
        if (!grid->GridActive()) throw Exception(FormatTblString(11022, {table}));
        grid->HideGridStatusPanel();
        grid->ShowGridInner();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// The button's name chooses the query and the title. For example, OC_PEREOC runs OC_PONOM with the
// card's COD as its one parameter value, under the revaluation title followed by the card's INW. A
// button that is not in the table does nothing.
void TOC_AmortVed(const TFieldActionEnv&, TValidInfo*, TMesto* place, TMasOb* array)
{
    try {
        TMesto* cod = array ? array->FindMesto(QStringLiteral("_FIELDS@COD")) : nullptr;
        if (!cod) throw Exception(Txt(OCActionText::NoCodField));
        struct TStatement {
            const char* place;
            const char* query;
            const char16_t* title;
        };
        static const TStatement kStatements[] = {
            {"OC_AMVED", "OC_AMNOM", OCActionText::AmortStatement},
            {"OC_PEREOC", "OC_PONOM", OCActionText::RevalStatement},
            {"OC_NAL_V", "OC_NAL_Q", OCActionText::TaxStatement},
        };
        const TStatement* statement = nullptr;
        for (const TStatement& st : kStatements)
            if (place && place->Name.compare(L(st.place), Qt::CaseInsensitive) == 0) statement = &st;
        if (!statement) return;
        const QString alias = L(statement->query);
        TQueryMan& man = QueryMan();
        TQueryInfo* query = man.FindQuery(alias);
        if (!query) throw Exception(Txt(OCActionText::NoQuery) + alias);
        man.SetParamValuesByAlias(alias, {TextOf(cod)});
        QString title = Txt(statement->title);
        if (TMesto* inw = array->FindMesto(QStringLiteral("_FIELDS@INW"))) title += TextOf(inw);
        // The statement's window takes the card's title; the description keeps its own after.
        struct TCaptionBack {
            TQueryInfo* info;
            QString caption;
            ~TCaptionBack() { info->Caption = caption; }
        } back{query, query->Caption};
        // Has to follow the construction of `back`, which by then holds the old caption and
        // restores it even when the query throws.
        man.SetQueryCaption(alias, title);
        man.TestQueryByAlias(alias, true);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// Empties the places that tie an operation to its basis document and leaves the other places
// alone. A place the form does not have is skipped, so the same action serves forms with different
// sets of fields.
void TOC_Clear(const TFieldActionEnv&, TValidInfo*, TMesto*, TMasOb* array)
{
    if (!array) return;
    static const std::pair<const char*, TValueType> kBasis[] = {
        {"OSN@D_OSN", vtDate},        {"OSN@ID", vtInteger},          {"OSN@T_OSN", vtInteger},
        {"OSN@OC_N_OSN", vtString},   {"_FIELDS@OPER_COD", vtInteger}, {"_FIELDS@OPER_DATE", vtDate},
    };
    for (const auto& [name, type] : kBasis) {
        TMesto* place = array->FindMesto(L(name));
        if (!place) continue;
        // The empty value is given the place's type, so the place keeps a date, integer or string
        // type instead of an untyped blank.
        place->Value = TMValue().ChangeType(type);
        array->Changed = 1;
        if (array->Form) {
            // PlaceNotice takes a pointer, so the name needs a variable that outlives the call.
            const QString full = place->FullName();
            array->Form->PlaceNotice(1, &full);
        }
    }
    array->RefreshControls(nullptr);
}

// Opens the movement form for the operation type belonging to the button: OC_CART2 gives "ВВОД".
// Unlike the statement buttons, an unknown name is reported as an error.
void TOC_Cart(const TFieldActionEnv&, TValidInfo* info, TMesto* place, TMasOb*)
{
    try {
        static const std::pair<const char*, const char16_t*> kTypes[] = {
            {"OC_CART1", u"ПОСТ"}, {"OC_CART2", u"ВВОД"}, {"OC_CART3", u"ВЫБ"}};
        QString type;
        for (const auto& [name, t] : kTypes)
            if (place && place->Name.compare(L(name), Qt::CaseInsensitive) == 0) type = Txt(t);
        if (type.isEmpty()) throw Exception(Txt(OCActionText::NoButtonHandling) + ApplicationTitle());
        // A new card has to be saved before a movement can be opened for it; if the question is
        // not passed, the movement form is not opened.
        if (TOCCardFormState* s = OpenCardFormState(); s && !AskSaveNewCardOfForm(*s)) return;
        auto& open = OCCardSeams().OpenCardMoveForm;
        if (!open || !open(type, false)) throw Exception(Txt(OCActionText::CannotOpenScreenForm));
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    // Also reached after a failure was shown. Apply survives only when the hook is installed and
    // says that the movement was stored; a missing hook counts as not stored.
    auto& stored = OCCardSeams().MoveStoredFromCard;
    if (info && !(stored && stored())) info->Apply = false;
}

// The conservation box of a card, or the group's mark of its own component groups. The box
// gives its place the new state after the action: a failure is shown and refuses it, and the
// row goes back to what it held.
void TOC_CheckBox(const TFieldActionEnv&, TValidInfo* info, TMesto* place, TMasOb* array)
{
    auto* table = array ? dynamic_cast<TXTable*>(array->DataSet) : nullptr;
    if (!table || !place || place->Name.compare(QStringLiteral("OC_CHECK"), Qt::CaseInsensitive) != 0) return;
    CheckWritable(*array);
    // The state before the click, as the new one reaches the place after the action. Hence 1 - x
    // is what is written: 0 becomes 1 and 1 becomes 0.
    const int x = place->AsInteger();
    const bool group = TableAliasOf(*array) == QStringLiteral("OC_GROUP");
    TField* mark = FieldOf(*table, group ? "PRIZNAK" : "CONS");
    TMesto* kod = group ? array->FindMesto(QStringLiteral("_FIELDS@KOD")) : nullptr;
    const TMValue kodBefore = kod ? kod->Value : TMValue();
    // Decides how a failure is undone. A row already being edited may hold other unsaved input, so
    // only the mark is put back; a row opened for editing here is cancelled whole.
    const bool wasEditing = table->State() == dsEdit || table->State() == dsInsert;
    const Variant markBefore = mark && wasEditing ? mark->AsVariant() : Variant();
    try {
        if (!mark) throw Exception(FormatTblString(10020, {L(group ? "PRIZNAK" : "CONS")}));
        if (!wasEditing) table->Edit();
        mark->SetAsInteger(1 - x);
        if (group && kod) {
            // Setting the mark makes KOD the group's own code, and clearing it makes KOD the
            // parent code in SUBCOD. With COD 12 and SUBCOD 5, marking writes 12 and unmarking
            // writes 5. If SUBCOD is 0 or has no place, KOD keeps its value.
            if (x == 0) {
                kod->SetValue(TMValue(IntOf(*table, "COD")));
            } else if (TMesto* subcod = array->FindMesto(QStringLiteral("_FIELDS@SUBCOD")); subcod && subcod->AsInteger() != 0) {
                kod->SetValue(TMValue(IntOf(*table, "SUBCOD")));
            }
        }
    } catch (const std::exception&) {
        if (info) info->Apply = false;
        if (kod) kod->SetValue(kodBefore);
        // A failure of the undoing is swallowed here, so that the throw below passes on the first
        // error and not this one.
        try {
            if (!wasEditing && table->State() == dsEdit) table->Cancel();
            else if (mark && wasEditing) mark->SetAsVariant(markBefore);
        } catch (const std::exception&) {
        }
        throw;
    }
}

// LEADER and C_CHANGE of a movement row take the choice the user made.
void TOC_ComboBox(const TFieldActionEnv&, TValidInfo* info, TMesto* place, TMasOb* array)
{
    // Works on rows of OC_MOVE alone; another table or an unknown place name leaves the row
    // untouched.
    auto* table = array ? dynamic_cast<TXTable*>(array->DataSet) : nullptr;
    if (!table || !place || !info || TableAliasOf(*array) != QStringLiteral("OC_MOVE")) return;
    const char* field = nullptr;
    if (place->Name.compare(QStringLiteral("OC_COMBO"), Qt::CaseInsensitive) == 0) field = "LEADER";
    else if (place->Name.compare(QStringLiteral("OC_COMBO1"), Qt::CaseInsensitive) == 0) field = "C_CHANGE";
    if (!field) return;
    CheckWritable(*array);
    TField* target = FieldOf(*table, field);
    if (!target) throw Exception(FormatTblString(10020, {L(field)}));
    // A row already being edited or inserted is used as it is, so input made before the choice is
    // kept.
    if (table->State() != dsEdit && table->State() != dsInsert) table->Edit();
    // The choice comes from the event's info, because the place does not have to hold it yet.
    SetFieldValue(*target, TMValue(info->Value.AsString()), true);
}

// Prints one printed form over the array; false when it cannot be loaded.
bool PrintOver(TMasOb* array, const QString& form)
{
    // A false result speaks of loading alone. An exception from printing passes through to the
    // caller, whose handler shows it.
    TPrintInterpr printer(array, false, false);
    if (!printer.Load(form, QString())) return false;
    printer.Print(1);
    return true;
}

void TOC_PrintCardOC(const TFieldActionEnv&, TValidInfo* info, TMesto*, TMasOb* array)
{
    try {
        TTfInfo tf;
        GetTfMan()->LoadInfo(QStringLiteral("OC_NOM"), tf, false);
        QString key = QStringLiteral("OC_NOM");
        // The user picks among the print forms listed for the table form OC_NOM; an empty answer
        // means there is nothing to print.
        const QString form = SelectPrintForm(tf.PrtForms, key);
        if (form.isEmpty()) return;
        if (!PrintOver(array, form)) throw Exception(Txt(OCActionText::CannotOpenPrintForm) + form);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        if (const QString text = MessageOf(e); !text.trimmed().isEmpty()) ShowWarningBox(text);
    }
    // Reached after printing and after a failure alike, so the button's event is refused in both
    // cases.
    if (info) info->Apply = false;
}

// Prints one fixed form, with no choice offered. An error with a blank message ends the action
// without a box.
void TOC_PrintCardNA(const TFieldActionEnv&, TValidInfo* info, TMesto*, TMasOb* array)
{
    try {
        const QString form = Txt(OCActionText::CardNaPrintForm);
        if (!PrintOver(array, form)) throw Exception(Txt(OCActionText::CannotOpenPrintForm) + form);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        if (const QString text = MessageOf(e); !text.trimmed().isEmpty()) ShowWarningBox(text);
    }
    if (info) info->Apply = false;
}

void TOC_PrintFormOC(const TFieldActionEnv&, TValidInfo*, TMesto*, TMasOb* array)
{
    if (!array) return;
    try {
        QString tfAlias;
        // The table form that owns the data set names the list of print forms. Without such an
        // owner the name comes from the document type in DOC@TYP_D.
        if (auto* com = dynamic_cast<TTfCom*>(TableOwner(array->DataSet)); com && com->Info) {
            tfAlias = com->Info->TfAlias;
        } else {
            TMesto* type = array->FindMesto(QStringLiteral("DOC@TYP_D"));
            qint32 code = type ? type->AsInteger() : 0;
            // A missing or zero document type ends the action quietly, whereas a type the register
            // does not know leaves the alias empty and is reported below.
            if (code == 0) return;
            TReeInfo ree;
            if (GetReeInfo(code, riQuiet, ree)) tfAlias = ree.NAME_R;
        }
        tfAlias = tfAlias.trimmed();
        if (tfAlias.isEmpty()) throw Exception(Txt(OCActionText::NoTableForm));
        TTfInfo tf;
        GetTfMan()->LoadInfo(tfAlias, tf, false);
        QString key = tfAlias;
        const QString form = SelectPrintForm(tf.PrtForms, key);
        if (form.isEmpty()) return;
        if (!PrintOver(array, form))
            GetPrompts().Message(TMsgKind::Plain, ApplicationTitle(), Txt(OCActionText::CannotOpenPrintForm) + form, mbOK, mrOk);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void TOsnOCNumValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto* place, TMasOb* array)
{
    // Read and cleared in one step before anything can throw, so an old choice cannot start a
    // transfer at a later, hand-typed number.
    const bool chosen = std::exchange(g_basisChosen, false);
    try {
        // The common validation runs for typed and chosen numbers alike; the steps after it are
        // for a document chosen through the look-up.
        CallCommonAction<TValidActionProc>("TOsnNumValidaction", info, place, array);
        if (!chosen || !array) return;
        TMesto* basisType = array->FindMesto(QStringLiteral("OSN@T_OSN"));
        TMesto* operType = array->FindMesto(QStringLiteral("_FIELDS@OPER_TYPE"));
        if (!basisType || !operType) return;
        qint32 code = basisType->AsInteger();
        TReeInfo ree;
        if (code == 0 || !GetReeInfo(code, riQuiet, ree)) return;
        const QString alias = ree.NAME_R.trimmed();
        if (!IsActRegister(alias)) return;
        // Asked once it is known that an act could be transferred, so plain validation does not
        // fail in a form that is open for viewing.
        CheckWritable(*array);
        if (GetPrompts().Message(TMsgKind::Confirmation, ApplicationTitle(), Txt(OCActionText::TransferQuestion), mbYes | mbNo,
                                 mrYes) != mrYes)
            return;
        const QString type = TextOf(operType);
        // The card is filled for "ПОСТ" with a receipt of OC_AKT_PP or OC_AKT_PN while a card form
        // is open. With OC_AKT_SP, for example, the flag is false and just the operation's places
        // are filled.
        const bool fillCard = type == QStringLiteral("ПОСТ") && OpenCardFormState() &&
                              (alias.compare(QStringLiteral("OC_AKT_PP"), Qt::CaseInsensitive) == 0 ||
                               alias.compare(QStringLiteral("OC_AKT_PN"), Qt::CaseInsensitive) == 0);
        TransferActData(type, *array, fillCard);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        if (const QString text = MessageOf(e); !text.trimmed().isEmpty()) ShowWarningBox(Txt(OCActionText::TransferToCardError) + text);
    }
}

void TOCN_osnAltaction(const TFieldActionEnv&, TF7Info* info, TMesto* place, TMasOb* array)
{
    if (!info) return;
    try {
        // Shift+F7 takes the basis from the card and needs the preparation below; with another key
        // the common action runs at once.
        const bool shift = info->KeyVariant == sfShiftF7;
        if (shift && array) {
            TMesto* operType = array->FindMesto(QStringLiteral("_FIELDS@OPER_TYPE"));
            if (!operType) return;
            if (TextOf(operType).isEmpty()) throw Exception(Txt(OCActionText::AskOperType));
            if (TOCCardFormState* s = OpenCardFormState()) {
                // A movement row still being inserted has not been stored, so the user must save
                // it before a document is made from the card.
                if (s->MoveGrid && s->MoveGrid->State() == dsInsert) throw Exception(Txt(OCActionText::SaveOperationFirst));
                if (auto& setup = OCCardSeams().SetupCardMoveGrids) setup(*s);
            }
        }
        CallCommonAction<TF7ActionProc>("TN_osnAltaction", info, place, array);
        // Placed after the common action, so an exception there leaves the basis unmarked.
        if (shift)
            if (auto& mark = OCCardSeams().MarkBasisTakenFromCard) mark();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        // A blank message ends the action silently.
        if (const QString text = MessageOf(e); !text.trimmed().isEmpty()) ShowWarningBox(Txt(OCActionText::TransferFromCardError) + text);
    }
}

void TOCOsnNumSpraction(const TFieldActionEnv&, TF7Info* info, TMesto* place, TMasOb* array)
{
    if (!info) return;
    try {
        // The operation type is required while a card form is open; elsewhere the look-up starts
        // without it.
        if (OpenCardFormState() && array) {
            TMesto* operType = array->FindMesto(QStringLiteral("_FIELDS@OPER_TYPE"));
            if (!operType) return;
            if (TextOf(operType).isEmpty()) throw Exception(Txt(OCActionText::AskOperType));
        }
        CallCommonAction<TF7ActionProc>("TOsnNumSpraction", info, place, array);
        // Only a document the look-up chose is one to transfer from.
        if (info->KeyVariant == sfF7 && info->Apply) g_basisChosen = true;
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        if (!MessageOf(e).trimmed().isEmpty()) ShowAppException(e);
    }
}

// The group of an act gives its account: the typed code is an integer or nothing happens.
void TOCSubcodValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto*, TMasOb* array)
{
    if (!info || !array || TableAliasOf(*array) != QStringLiteral("OC_AKT")) return;
    if (!array->FindMesto(QStringLiteral("OC_DOK@OC_VOCCT"))) return;
    qint64 code = 0;
    // The typed value is taken from info. Text that is not a whole number ends the action without
    // a message.
    if (!IntegerOf(info->Value, code)) return;
    try {
        // The key is rebuilt from the parsed number, so " 07 " is looked up as "7".
        const Variant account = SqlLookupValue(QStringLiteral("OC_GROUP"), QStringLiteral("COD"), QString::number(code), QStringLiteral("VOCCT"));
        // A group without an account leaves the act's present account as it was.
        if (!account.IsNull()) array->SetValueShow(QStringLiteral("OC_DOK@OC_VOCCT"), TMValue(account));
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void TOc_helpValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto*, TMasOb* array)
{
    static const std::pair<const char*, int> kContexts[] = {{"OC_NOMTMP", 1981},   {"OC_ZDANTMP", 1982}, {"OC_PSTMP", 1983},
                                                           {"OC_OTHERTMP", 1984}, {"OC_NAKTTMP", 1985}, {"OC_MOVE", 1986}};
    const QString alias = array ? TableAliasOf(*array) : QString();
    // -1 stands for a table that is not listed. It cannot be 0, which is used below for the help's
    // contents.
    int context = -1;
    for (const auto& [table, c] : kContexts)
        if (alias == L(table)) context = c;
    if (context < 0) throw Exception(Txt(OCActionText::NoFormHelp));
    // A context the help's map does not know opens its contents.
    const QString file = HelpFileKey(MainWindowTexts().HelpFile);
    bool known = false;
    // File and context must match on the same line, since the map may hold the same number for
    // another file. For OC_MOVE this looks for 1986; when it is absent, context 0 is opened.
    for (const THelpMapLine& line : HelpMap()) known = known || (line.fileKey == file && line.context == context);
    if (!known) context = 0;
    RunOCTarget(TOCTarget::Help, {context, QString()});
    if (info) info->Apply = false;
}

// One row per action; registration and the list of names both read this table, so a new action
// needs a single entry.
struct TExportEntry {
    const char* name;
    TExportProc proc;
};
template <class F>
TExportProc P(F f)
{
    // C++ allows a function pointer to be cast to another function type and back, but calling it
    // is defined only through its original type. Whoever fetches an export must cast it to the
    // exact signature first.
    return reinterpret_cast<TExportProc>(f);
}
// The strings are the keys by which the functions are found, so renaming a function here does not
// require changing its key, while changing a key breaks those who ask for it.
const TExportEntry kExports[] = {
    {"TOCNextAction", P(&TOCNextAction)},
    {"TOCPrevAction", P(&TOCPrevAction)},
    {"TOCSubject", P(&TOCSubject)},
    {"TOCComplect", P(&TOCComplect)},
    {"TOC_CmplGrid", P(&TOC_CmplGrid)},
    {"TOC_AmortVed", P(&TOC_AmortVed)},
    {"TOC_Clear", P(&TOC_Clear)},
    {"TOC_Cart", P(&TOC_Cart)},
    {"TOC_CheckBox", P(&TOC_CheckBox)},
    {"TOC_ComboBox", P(&TOC_ComboBox)},
    {"TOC_PrintCardOC", P(&TOC_PrintCardOC)},
    {"TOC_PrintCardNA", P(&TOC_PrintCardNA)},
    {"TOC_PrintFormOC", P(&TOC_PrintFormOC)},
    {"TOsnOCNumValidaction", P(&TOsnOCNumValidaction)},
    {"TOCN_osnAltaction", P(&TOCN_osnAltaction)},
    {"TOCOsnNumSpraction", P(&TOCOsnNumSpraction)},
    {"TOCSubcodValidaction", P(&TOCSubcodValidaction)},
    {"TOc_helpValidaction", P(&TOc_helpValidaction)},
};

// Runs during static initialisation, when the statics of other sources may not exist yet, so
// RegisterExport has to be usable that early.
const bool kRegistered = [] {
    for (const TExportEntry& e : kExports) RegisterExport(L(e.name), e.proc);
    return true;
}();

}  // namespace

// A call to this function also ties the caller to this source: a linker taking objects from a
// static library then includes it, and the registration above runs.
const QStringList& OCFieldActionNames()
{
    static const QStringList names = [] {
        QStringList out;
        for (const TExportEntry& e : kExports) out << L(e.name);
        return out;
    }();
    (void)kRegistered;
    return names;
}

// Built at first use, so the hooks can be filled at any point of the start. The reference gives
// access to the one shared set.
TOCFieldActionWindows& OCFieldActionWindows()
{
    static TOCFieldActionWindows windows;
    return windows;
}

// Connects the card's hooks to the movement code. Until it has run, TOC_Cart counts a movement as
// not stored, and the two marks are skipped. The lambdas ask for the context at each call, so they
// follow the one in force then.
void InstallOCFieldActionSteps()
{
    TOCCardSeams& steps = OCCardSeams();
    steps.MoveStoredFromCard = [] { return GetMoveContext().Edit.StoredFromCard; };
    steps.MarkActDataTransferred = [] { GetMoveContext().Edit.BasisChanged = true; };
    steps.MarkBasisTakenFromCard = [] { GetMoveContext().Edit.BasisChosen = true; };
}

// Reads the flag without clearing it, unlike the number validation, which takes it.
bool OCBasisChosen() { return g_basisChosen; }
void SetOCBasisChosen(bool chosen) { g_basisChosen = chosen; }

// Moves nothing, whatever its name suggests: it tells whether the register's current row can be
// shown as a card. When the register is itself the card table, the row is the card and no code is
// asked for.
bool LocateRegisterCard(const TOCCardFormState& state)
{
    if (!state.RegTable) return false;
    if (state.CardTable == state.RegTable) return true;
    // The card's working table holds one card, filled again for the row that is taken.
    return IntOf(*state.RegTable, "COD") > 0;
}

// Throws when the act may not be used for this card, and changes nothing itself. It therefore has
// to run before the act's data is written into places.
void CheckActAgainstCard(const QString& actId, TMasOb& array)
{
    bool ok = false;
    // A blank or non-numeric identifier is refused before the database is asked.
    const qint64 id = actId.trimmed().toLongLong(&ok);
    if (!ok) throw Exception(Txt(OCActionText::NoActId));
    TTblInfo acts;
    if (!GetTblMan()->GetTblInfo(QStringLiteral("OC_AKT"), acts)) throw Exception(FormatTblString(10011, {QStringLiteral("OC_AKT")}));
    const int kind = acts.EffectiveServerKind();
    // Aliases are turned into the table's own column names and quoted for its server, so the
    // statement does not depend on how the columns are called there.
    const auto col = [&](const char* alias) { return SqlIdentifier(acts.FieldNameByAlias(L(alias)), kind); };
    // Not each OC_AKT description has to contain SUBCOD. The column is selected last, so COD stays
    // at index 0 and the group, when present, is at index 2.
    const bool withGroup = acts.FindField(QStringLiteral("SUBCOD")) != nullptr;
    TQuery q;
    q.DatabaseName = acts.Database;
    q.SQL << QStringLiteral("SELECT ") + col("COD") + u',' + col("INW") + (withGroup ? u',' + col("SUBCOD") : QString()) +
                 QStringLiteral(" FROM ") + SqlIdentifier(acts.PhysicalName, kind, true)
          << QStringLiteral("WHERE ") + col("ID") + QStringLiteral("=:ACT_ID");
    q.ParamByName(QStringLiteral("ACT_ID")).SetAsInteger(int(id));
    q.Open();
    if (q.Eof()) return;
    const TField& cod = q.Fields()[0];
    // An act not yet bound to a card (no code or 0) may take this one.
    const QString actCod = cod.IsNull() ? QString() : QString::number(qint64(std::llround(cod.AsFloat())));
    TMesto* cardCod = array.FindMesto(QStringLiteral("_FIELDS@COD"));
    // A card form without a COD place reads as empty text, so an act that is already bound is
    // refused there too.
    if (!actCod.isEmpty() && actCod != QStringLiteral("0") && actCod != TextOf(cardCod))
        throw Exception(Txt(OCActionText::ActOfAnotherCard));
    if (!withGroup) return;
    const TField& group = q.Fields()[2];
    // The groups are compared when both are known. Unlike the card code, a group of 0 is no
    // exception and must match as well.
    if (TMesto* subcod = array.FindMesto(QStringLiteral("_FIELDS@SUBCOD")); subcod && !group.IsNull()) {
        const QString actGroup = QString::number(qint64(std::llround(group.AsFloat())));
        if (actGroup != TextOf(subcod)) throw Exception(Txt(OCActionText::GroupMismatch));
    }
}

// Copies the first row of a stored query into the places. The column names choose the targets: a
// column INW goes to "_FIELDS@INW", so renaming a column in the query redirects its value. Without
// a row the target stays as it was.
void LoadQueryRowIntoPlaces(const QString& waitText, const QString& alias, const QStringList& values, TMasOb& target,
                            TWaitBox& wait)
{
    wait.SetText(waitText);
    std::unique_ptr<TQuery> q = OpenQueryByAlias(alias);
    // The values are given as a bare list, so their order has to follow the order of the query's
    // parameters.
    SetParamValues(*q, nullptr, values);
    q->Open();
    if (q->Eof()) return;
    for (int i = 0; i < q->Fields().Count(); ++i) {
        TField& f = q->Fields()[i];
        target.SetValueShow(QStringLiteral("_FIELDS@") + f.FieldName(), TMValue(&f));
    }
}

// Copies an act's data, first into the card when `fillCard` asks for it, then into the places of
// `array`. Errors are thrown to the caller, which shows them.
void TransferActData(const QString& operType, TMasOb& array, bool fillCard)
{
    // The operation's type chose `fillCard`; the act's queries do not depend on it.
    (void)operType;
    TMesto* id = array.FindMesto(QStringLiteral("OSN@ID"));
    if (!id) throw Exception(Txt(OCActionText::NoActId));
    const QStringList values{TextOf(id)};
    TWaitBox wait(Txt(OCActionText::Transferring));
    // Comes before both copies, so an act of another card or group is refused while the places are
    // still unchanged.
    CheckActAgainstCard(values.front(), array);
    // The card form is looked up again here; when it is gone or has no places, this part is left
    // out and the operation is still filled.
    if (fillCard)
        if (TOCCardFormState* s = OpenCardFormState(); s && s->Places)
            LoadQueryRowIntoPlaces(Txt(OCActionText::ActToCard), QStringLiteral("Для документов ОС.DATA_CARD_OC"), values, *s->Places,
                                   wait);
    LoadQueryRowIntoPlaces(Txt(OCActionText::ActToMove), QStringLiteral("Для документов ОС.DATA_CARD_MOVIE"), values, array, wait);
    // The last step, so a transfer that threw on the way is not marked as done.
    if (auto& mark = OCCardSeams().MarkActDataTransferred) mark();
}
