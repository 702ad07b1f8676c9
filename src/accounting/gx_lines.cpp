// The change handler of a posting line's fields and the writes one rule makes on another.
// While FieldChanged works on a table its change-suppression flag (FChecksOff, which a saved
// table state sets as well) is up, so the fields a rule writes only mirror into the form.

#include "accounting/gx_class.h"
#include "accounting/journal_names.h"
#include "accounting/typical_oper.h"
#include "common/app_exception.h"
#include "commondb/table_state.h"
#include "tableforms/mas_ob.h"
#include "tableforms/field_actions.h"
#include "tableforms/mas_ob_ev_ids.h"
#include "tableforms/mesto.h"
#include "common/field_access.h"
#include "common/mvalue.h"
#include "platform/db/field.h"
#include "tables/xtable.h"

namespace {

// Gives the alias in upper case, so the rules can compare it with plain literals. A field without
// an alias gives an empty string, on which FieldChanged stops.
QString Logical(const TXTable& table, const TField& field) { return table.GetTblField(field).Alias.toUpper(); }

const QString kDocMark = QStringLiteral("<ДОКУМЕНТ>");

TGxLineServices g_defaultServices;
// Never null: the setter puts the default object back when it is given null, so callers use the
// reference without a check. g_link below keeps the same rule.
TGxLineServices* g_services = &g_defaultServices;
TGxFormLink g_defaultLink;
TGxFormLink* g_link = &g_defaultLink;

// The comparison is exact, so the name must already be in upper case, as AttachToTable passes it.
bool IsReferenceName(const QString& name)
{
    return std::find(GxLineFields.begin(), GxLineFields.end(), name) != GxLineFields.end();
}

// The fields whose code the analytics of a line take: the built-in kinds and the fields of
// the document groups.
bool NamesAnalCode(const QString& name)
{
    static const QStringList kinds = {QStringLiteral("COD1"), QStringLiteral("TAB_N"), QStringLiteral("N_DOG_M"),
                                      QStringLiteral("S_S"),  QStringLiteral("SHZ"),   QStringLiteral("OTD")};
    if (kinds.contains(name)) return true;
    // Relies on the order of GxLineFields: its first 2 * GxDocSlotCount entries must be the two
    // runs of document fields. Slot k is tested at k and at GxDocSlotCount + k, so an entry
    // inserted before them would shift the test to wrong names.
    for (int k = 0; k < GxDocSlotCount; ++k)
        if (name == GxLineFields[size_t(k)] || name == GxLineFields[size_t(GxDocSlotCount + k)]) return true;
    return false;
}

}  // namespace

void TGxLineServices::SetupAnalit(TGX_Class& op, TXTable& lines, bool debit)
{
    op.SetupAnalit(lines.FieldByAlias(debit ? QStringLiteral("V_DBT") : QStringLiteral("C_KRT")).AsString(), debit, 1);
}
void TGxLineServices::RefreshAnalit(TGX_Class& op, bool regenerate) { op.RefreshAnalit(3, regenerate); }
void TGxLineServices::SetLineAnalCode(TGX_Class& op, TXTable& lines, TField& field) { op.AnalitFieldChanged(lines, field); }
int TGxLineServices::CalcTypicalOper(TGX_Class& op, TXTable& lines, const QString& code)
{
    // The leading :: reaches the free function; without it the name would resolve to this method.
    // FieldChanged takes a result of 1, and no other, as a typical operation applied.
    return ::CalcTypicalOper(op, lines, code, nullptr, nullptr, true, nullptr);
}
bool TGxLineServices::FindDocInRee(qint32, const QString&, TMasOb&, int) { return false; }

TGxLineServices& GxLineServices() { return *g_services; }

// Gives null when the defaults were in force, so handing the result back to this function restores
// the former state in either case. Only the pointer is kept: the object remains the caller's and
// must outlive its use here.
TGxLineServices* SetGxLineServices(TGxLineServices* services)
{
    TGxLineServices* previous = g_services == &g_defaultServices ? nullptr : g_services;
    g_services = services ? services : &g_defaultServices;
    return previous;
}

// These defaults let the line rules run with no form at all. A null grid skips mirroring, and
// false from RunRowChanged makes FieldChanged refresh the analytics itself.
TMasOb* TGxFormLink::GridPlaces(TXTable&) { return nullptr; }
bool TGxFormLink::ViewOnly(TXTable&) { return false; }
bool TGxFormLink::RunRowChanged(TXTable&) { return false; }
bool TGxFormLink::BindEdit(TMesto&, const QString&, bool, bool) { return false; }
bool TGxFormLink::ShowAnalitColumns(TGX_Class&, TXTable&, bool, bool, const std::vector<TAnalitColumn>&) { return false; }
void TGxFormLink::SetEditMask(TMesto&, const QString&) {}

TGxFormLink& GxFormLink() { return *g_link; }

TGxFormLink* SetGxFormLink(TGxFormLink* link)
{
    TGxFormLink* previous = g_link == &g_defaultLink ? nullptr : g_link;
    g_link = link ? link : &g_defaultLink;
    return previous;
}

// A null field means the OPER field of the table. The field becomes read-only even when there is
// no grid; the control is disabled in addition, if a place with an edit exists.
void DisableOperField(TXTable& table, TField* field)
{
    if (!field) field = &table.FieldByAlias(QStringLiteral("OPER"));
    field->ReadOnly = true;
    TMasOb* places = GxFormLink().GridPlaces(table);
    if (!places) return;
    TMesto* place = places->FindByField(table.GetTblField(*field).FieldName);
    if (place && place->Control && place->Control->IsPlaceEdit()) place->Control->SetControlEnabled(false);
}

// Hooks the fields first and the form's places second, so with null places the rules still work on
// the bare table. View-only mode is asked for only when there are places.
void TGX_Class::AttachToTable(TXTable& table, TMasOb* places)
{
    const bool viewOnly = places && GxFormLink().ViewOnly(table);
    TGxFieldActions& actions = GxFieldActions();
    for (const auto& desc : table.TblInfo().Fields) {
        TField* f = desc->Field;
        if (!f) continue;
        desc->HandlerMarks[1] = true;
        // Replaces any earlier change handler, while OnValidate below is set only if free. Both
        // lambdas capture this object, so it must outlive the fields or the handlers must be taken
        // off first.
        f->OnChange = [this](TField& changed) { FieldChanged(changed); };
        // Columns of another kind get the change handler only, with no validation, look-up mark or
        // edit binding.
        if (desc->ColumnKind != 0) continue;
        desc->HandlerMarks[0] = true;
        const QString name = desc->Alias.toUpper();
        if (name == u"KOD") KodField = f;
        if (!f->OnValidate) f->OnValidate = [this](TField& typed) { FieldValidate(typed); };
        // The reference-book flag of a description is its look-up handler's mark.
        bool hasReference = f->ReadOnly || table.FViewOnly || desc->HandlerMarks[2];
        if (viewOnly) {
            hasReference = false;
        } else if (IsReferenceName(name)) {
            desc->HandlerMarks[2] = true;
            hasReference = true;
        }
        if (!places) continue;
        TMesto* place = places->FindByField(desc->FieldName);
        if (!place) continue;
        if (!place->Control || !place->Control->IsPlaceEdit()) {
            if (!place->Valid || place->Valid->Proc != actions.MasOtherValid.Proc) place->Valid = &actions.MasOtherValid;
            continue;
        }
        // With two or more lines the operation code is locked, matching FieldChanged, which
        // applies a typical operation only to a table of at most one line.
        if (name == u"OPER" && table.RecordCount() >= 2) {
            place->Control->SetControlEnabled(false);
            f->ReadOnly = true;
            continue;
        }
        GxFormLink().BindEdit(*place, name, hasReference, viewOnly);
    }
}

void TGX_Class::AttachToAnalit(TXTable& table)
{
    AttachToTable(table, nullptr);
    // A code column chooses from the book of the kind the current account gives it; which
    // kind that is, the look-up decides when it is asked.
    for (const auto& desc : table.TblInfo().Fields)
        if (desc->Field && desc->ColumnKind == 0 && desc->Alias.left(9).compare(u"ANAL_CODE", Qt::CaseInsensitive) == 0)
            desc->HandlerMarks[2] = true;
}

void TGX_Class::LinesRowChanged(TXTable& lines)
{
    if (!lines.Active()) return;
    const qint32 id = lines.FieldByAlias(QStringLiteral("NOM_PROV")).AsInteger();
    // Zero means that no line is shown yet, so it never counts as a match. FieldChanged resets
    // ShownLineId to 0 to force a reload here even on the same line.
    if (id == ShownLineId && ShownLineId != 0) return;
    try {
        GxLineServices().RefreshAnalit(*this, false);
        QString code = lines.FieldByAlias(QStringLiteral("KOD")).AsString().trimmed();
        if (code != ValFormatCode.trimmed()) {
            TValKodInfo info;
            // An empty or unknown currency code falls back to a default-built info, so the format
            // of the previous line does not stay on this one.
            if (code.isEmpty() || !GetValKodInfo(code, 1, info)) info = TValKodInfo{};
            SetValFormat(&lines, info);
        }
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    // Set after a reported error as well, so a line whose refresh fails does not repeat its
    // message while the cursor stays on it.
    ShownLineId = id;
}

void TGX_Class::FindLastLineNo(TXTable& table)
{
    if (!table.Active() || table.IsEmpty()) return;
    TSaveArea saved(table);
    // The largest number is wanted over all lines, so rows hidden by a filter have to be counted
    // too. Lines numbered 3, 7 and 5 give 7; an inactive or empty table leaves LastNomStr as it
    // was.
    saved.ClearFilter();
    TField& nomStr = table.FieldByAlias(QStringLiteral("NOM_STR"));
    int largest = 0;
    for (table.First(); !table.Eof(); table.Next()) largest = std::max(largest, nomStr.AsInteger());
    LastNomStr = largest;
}

void TGX_Class::DeleteLineAnalytics()
{
    TXTable* sets[2] = {KrtAnalit, DbtAnalit};
    for (int i = 0; i < 2; ++i) {
        TXTable* a = sets[i];
        // Debit and credit may share one table; the second pass is then skipped.
        if (!a || !a->Active() || (i == 1 && a == KrtAnalit)) continue;
        TSaveArea saved(*a, saKeepPosition);
        // An unposted row is dropped before the filter goes off and the deletion begins, so it is
        // not carried into the table.
        if (a->State() == dsEdit || a->State() == dsInsert) a->Cancel();
        a->SetFiltered(false);
        while (!a->IsEmpty()) {
            a->First();
            a->Delete();
            AnalitChanged = true;
        }
    }
}

// Replaces the first mark in the posting's name with the comment of its document. In "Оплата
// <Документ> за май" the mark is found at 7 and its 10 characters give way to the comment. The
// name stays untouched if the number, the type, the document or its comment is missing.
void TGX_Class::FillNameFromDocument(TXTable& table)
{
    TField& name = table.FieldByAlias(QStringLiteral("NAME"));
    QString text = name.AsString();
    // Characters are counted, not bytes of a code page: the mark is found in any case.
    const qsizetype at = text.indexOf(kDocMark, 0, Qt::CaseInsensitive);
    if (at < 0) return;
    TField* numberField = table.FieldByArrayElement(QStringLiteral("DOC@NOM_D"), TXTable::erRaise);
    TField* typeField = table.FieldByArrayElement(QStringLiteral("DOC@TYP_D"), TXTable::erRaise);
    const QString number = numberField->AsString();
    const qint32 type = typeField->AsInteger();
    if (number.trimmed().isEmpty() || type == 0) return;
    TMasOb places;
    if (!GxLineServices().FindDocInRee(type, number, places, 0)) return;
    const QString comment = places.GetValue(QStringLiteral("COMM@COMM1")).AsString();
    if (comment.trimmed().isEmpty()) return;
    text.replace(at, kDocMark.size(), comment);
    SetLineField(name, TMValue(text));
}

void TGX_Class::SetLineField(TField& field, const TMValue& value)
{
    TDataSet* set = field.DataSet();
    // A browsing data set has to enter edit mode before a field can be written; an edit or insert
    // in progress is simply continued.
    if (set && set->State() == dsBrowse) set->Edit();
    SetFieldValue(field, value, true);
    // Passes the write through the rules. Called from inside a running rule, it stops after
    // mirroring because FChecksOff is up, which keeps rules from setting each other off.
    FieldChanged(field);
}

void TGX_Class::MirrorToPlace(TXTable& table, TField& field)
{
    TMasOb* places = GxFormLink().GridPlaces(table);
    if (!places) return;
    TMesto* place = places->FindByField(table.GetTblField(field).FieldName);
    if (!place) return;
    TMValue value = place->Value;
    MValueFromField(value, &field);
    if (MValuesDiffer(place->Value, value)) place->SetValue(value);
}

// There is one slot: a second correction replaces a waiting one, whatever its field. The text is
// written when FieldChanged next runs for that same field.
void TGX_Class::DeferCorrection(TField& field, const QString& text)
{
    if (field.AsString() == text) return;
    PendingText = text;
    PendingField = &field;
}

void TGX_Class::FieldChanged(TField& field)
{
    auto* table = dynamic_cast<TXTable*>(field.DataSet());
    if (!table) return;
    if (PendingField == &field) {
        // Cleared before the write, since the write can raise OnChange and come back here;
        // otherwise the same correction would be applied again and again.
        PendingField = nullptr;
        SetFieldValue(field, TMValue(PendingText), true);
        GxFormLink().RunRowChanged(*table);
    }
    if (table->TblAlias().compare(QStringLiteral("G_X_ANCD"), Qt::CaseInsensitive) == 0) return;
    if (table->ControlsDisabled()) return;
    MirrorToPlace(*table, field);
    if (table->FChecksOff) return;
    const QString name = Logical(*table, field);
    if (name.isEmpty()) return;
    bool applied = false, act = true;
    table->FChecksOff = true;
    try {
        // Not part of the chain below: NOM_D may be filled from its document first and then still
        // be handled as an analytics code.
        if (name == u"NOM_D") GxLineServices().AskFillFromDoc(*this, *table);
        if (name == u"S_SUM" || name == u"S_SUM_V") {
            LineFieldChanged(field);
        } else if (name == u"KOD" || name == u"KURS" || name == u"DATA_D") {
            RateFieldChanged(field);
        } else if (name == u"V_DBT" || name == u"C_KRT") {
            GxLineServices().SetupAnalit(*this, *table, name == u"V_DBT");
        } else if (name == u"OPER") {
            const QString code = field.AsString();
            if (!code.trimmed().isEmpty()) {
                // Settles a pending edit first, so that RecordCount counts the current line and
                // the calculation starts from browse state.
                table->CheckBrowseMode();
                if (table->State() == dsBrowse) {
                    if (table->RecordCount() <= 1)
                        applied = GxLineServices().CalcTypicalOper(*this, *table, code) == 1;
                    else
                        act = false;
                }
            }
        } else if (NamesAnalCode(name) || !table->GetTblField(field).LookupForm.trimmed().isEmpty()) {
            GxLineServices().SetLineAnalCode(*this, *table, field);
        }
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    // Lowered after the catch, so a reported error does not leave the rules switched off. The OPER
    // steps that follow run with the rules on again.
    table->FChecksOff = false;
    if (name != u"OPER") return;
    if (applied) {
        // The lines have been rewritten, so the remembered line and accounts no longer describe
        // them and are forgotten before the refresh.
        ShownLineId = 0;
        DbtAccount.clear();
        KrtAccount.clear();
        if (table->RecordCount() >= 2) DisableOperField(*table, &field);
        if (!GxFormLink().RunRowChanged(*table)) GxLineServices().RefreshAnalit(*this, false);
        FillNameFromDocument(*table);
    } else if (act) {
        // Reached when the code is blank, the calculation did not give 1 or an error was reported:
        // OPER is emptied in the table and in the form, and the line is posted.
        if (table->State() == dsBrowse) table->Edit();
        SetFieldValue(field, TMValue(QString()), true);
        MirrorToPlace(*table, field);
        table->Post();
    }
}
