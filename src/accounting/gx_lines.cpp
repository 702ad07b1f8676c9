// The change handler of a posting line's fields and the writes one rule makes on another.
// While FieldChanged works on a table its change-suppression flag (FChecksOff, which a saved
// table state sets as well) is up, so the fields a rule writes only mirror into the form.

#include "accounting/gx_class.h"
#include "accounting/journal_names.h"
#include "common/app_exception.h"
#include "commondb/table_state.h"
#include "tableforms/mas_ob.h"
#include "common/field_access.h"
#include "common/mvalue.h"
#include "platform/db/field.h"
#include "tables/xtable.h"

namespace {

QString Logical(const TXTable& table, const TField& field) { return table.GetTblField(field).Alias.toUpper(); }

const QString kDocMark = QStringLiteral("<ДОКУМЕНТ>");

TGxLineServices g_defaultServices;
TGxLineServices* g_services = &g_defaultServices;

// The fields whose code the analytics of a line take: the built-in kinds and the fields of
// the document groups.
bool NamesAnalCode(const QString& name)
{
    static const QStringList kinds = {QStringLiteral("COD1"), QStringLiteral("TAB_N"), QStringLiteral("N_DOG_M"),
                                      QStringLiteral("S_S"),  QStringLiteral("SHZ"),   QStringLiteral("OTD")};
    if (kinds.contains(name)) return true;
    for (int k = 0; k < GxDocSlotCount; ++k)
        if (name == GxLineFields[size_t(k)] || name == GxLineFields[size_t(GxDocSlotCount + k)]) return true;
    return false;
}

}  // namespace

void TGxLineServices::SetupAnalit(TGX_Class&, TXTable&, bool) {}
void TGxLineServices::RefreshAnalit(TGX_Class&, bool) {}
void TGxLineServices::SetLineAnalCode(TGX_Class&, TXTable&, TField&) {}
int TGxLineServices::CalcTypicalOper(TGX_Class&, TXTable&, const QString&) { return 3; }
void TGxLineServices::AskFillFromDoc(TGX_Class&, TXTable&) {}
bool TGxLineServices::FindDocInRee(qint32, const QString&, TMasOb&) { return false; }

TGxLineServices& GxLineServices() { return *g_services; }

TGxLineServices* SetGxLineServices(TGxLineServices* services)
{
    TGxLineServices* previous = g_services == &g_defaultServices ? nullptr : g_services;
    g_services = services ? services : &g_defaultServices;
    return previous;
}

void DisableOperField(TXTable& table, TField* field)
{
    if (!field) field = &table.FieldByAlias(QStringLiteral("OPER"));
    field->ReadOnly = true;
}

void TGX_Class::AttachToTable(TXTable& table, TMasOb* places)
{
    (void)places;  // the place-bound edits take their actions from the screen form's grid
    for (const auto& desc : table.TblInfo().Fields) {
        TField* f = desc->Field;
        if (!f) continue;
        desc->HandlerMarks[1] = true;
        f->OnChange = [this](TField& changed) { FieldChanged(changed); };
        if (desc->ColumnKind != 0) continue;
        desc->HandlerMarks[0] = true;
        if (desc->Alias.compare(QStringLiteral("KOD"), Qt::CaseInsensitive) == 0) {
            KodField = f;
            if (!f->OnValidate) f->OnValidate = [this](TField& typed) { KodValidate(typed); };
        }
    }
}

void TGX_Class::FindLastLineNo(TXTable& table)
{
    if (!table.Active() || table.IsEmpty()) return;
    TSaveArea saved(table);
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
        if (!a || !a->Active() || (i == 1 && a == KrtAnalit)) continue;
        TSaveArea saved(*a, saKeepPosition);
        if (a->State() == dsEdit || a->State() == dsInsert) a->Cancel();
        a->SetFiltered(false);
        while (!a->IsEmpty()) {
            a->First();
            a->Delete();
            AnalitChanged = true;
        }
    }
}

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
    if (!GxLineServices().FindDocInRee(type, number, places)) return;
    const QString comment = places.GetValue(QStringLiteral("COMM@COMM1")).AsString();
    if (comment.trimmed().isEmpty()) return;
    text.replace(at, kDocMark.size(), comment);
    SetLineField(name, TMValue(text));
}

void TGX_Class::SetLineField(TField& field, const TMValue& value)
{
    TDataSet* set = field.DataSet();
    if (set && set->State() == dsBrowse) set->Edit();
    SetFieldValue(field, value, true);
    FieldChanged(field);
}

void TGX_Class::MirrorToPlace(TXTable& table, TField& field)
{
    // The screen form's places follow the line once its place-bound grid shows the table.
    (void)table;
    (void)field;
}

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
        PendingField = nullptr;
        SetFieldValue(field, TMValue(PendingText), true);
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
    table->FChecksOff = false;
    if (name != u"OPER") return;
    if (applied) {
        ShownLineId = 0;
        DbtAccount.clear();
        KrtAccount.clear();
        if (table->RecordCount() >= 2) DisableOperField(*table, &field);
        GxLineServices().RefreshAnalit(*this, false);
        FillNameFromDocument(*table);
    } else if (act) {
        if (table->State() == dsBrowse) table->Edit();
        SetFieldValue(field, TMValue(QString()), true);
        MirrorToPlace(*table, field);
        table->Post();
    }
}
