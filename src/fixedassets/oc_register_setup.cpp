#include "fixedassets/oc_register_setup.h"

#include "fixedassets/movements/move_fields.h"
#include "fixedassets/oc_amort_forms.h"
#include "fixedassets/oc_colors.h"
#include "fixedassets/oc_groups.h"
#include "fixedassets/oc_mileage.h"
#include "fixedassets/oc_mileage_texts.h"
#include "fixedassets/oc_period.h"
#include "fixedassets/oc_register.h"
#include "fixedassets/oc_register_steps.h"
#include "fixedassets/oc_register_texts.h"
#include "fixedassets/oc_revaluation.h"
#include "fixedassets/oc_settings.h"
#include "fixedassets/tf_view_only.h"

#include "commondb/commondb_seams.h"
#include "platform/base/utf16_text.h"
#include "tableforms/tf_columns.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tables/tbl_man.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

#include <algorithm>

namespace {

bool Is(const QString& name, const char* text) { return name.trimmed().compare(QLatin1String(text), Qt::CaseInsensitive) == 0; }

// The trees a register form is given when its stored description has none.
enum class TTreePreset { AssetGroups, Departments, ComponentGroups, InTable };

struct TTreePresetRow {
    TTreePreset Preset;
    quint8 Mode;
    const char* GroupTable;      // mode 2
    const char* GroupCodeField;  // the form's table's field naming the group
    const char* CodeField;       // the group's own code
    const char* ParentField;     // mode 2: the group's parent
    const char* NameField;
    const char16_t* AllTitle;
    const char16_t* ByTitle;
};

constexpr TTreePresetRow kTreePresets[] = {
    {TTreePreset::AssetGroups, 2, "OC_GROUP", "SUBCOD", "COD", "SUBCOD", "GR_NAME", nullptr, nullptr},
    {TTreePreset::Departments, 2, "OTDEL", "OTDEL", "COD", "SUBCOD", "D_NAME", OCRegisterText::AllDepartments,
     OCRegisterText::DepartmentGroups},
    {TTreePreset::ComponentGroups, 2, "OC_GRPCOMPS", "SUBCOD", "COD", "SUBCOD", "GR_NAME", nullptr, nullptr},
    {TTreePreset::InTable, 1, nullptr, "SUBCOD", "COD", nullptr, "GR_NAME", nullptr, nullptr},
};

const TTreePresetRow& PresetRow(TTreePreset preset)
{
    return *std::find_if(std::begin(kTreePresets), std::end(kTreePresets),
                         [preset](const TTreePresetRow& r) { return r.Preset == preset; });
}

bool HasFieldAlias(const TTfCom& com, const char* alias)
{
    return com.Table && com.Table->TblInfo().FindField(QLatin1String(alias));
}

// Writes the preset into the description. A form whose table lacks the group's field keeps
// its flat list: the tree could not find the rows of a group.
bool SetPreset(TTfCom& com, TTreePreset preset)
{
    const TTreePresetRow& r = PresetRow(preset);
    if (!com.Info || !HasFieldAlias(com, r.GroupCodeField)) return false;
    // Nor can it without the description of the groups' table.
    if (r.GroupTable && !GetTblMan()->FindItem(QLatin1String(r.GroupTable))) return false;
    TTfInfo& info = *com.Info;
    info.TreeMode = r.Mode;
    info.CodeField = QLatin1String(r.CodeField);
    info.GroupNameField = QLatin1String(r.NameField);
    if (r.Mode == 2) {
        info.GroupTable = QLatin1String(r.GroupTable);
        info.GroupTableCodeField = QLatin1String(r.GroupCodeField);
        info.GroupField = QLatin1String(r.ParentField);
        info.GroupFilterFlags = 2;
        info.GroupsEditable = true;
        info.AllGroupsTitle = r.AllTitle ? T(r.AllTitle) : QString();
        info.ByGroupsTitle = r.ByTitle ? T(r.ByTitle) : QString();
    } else {
        info.GroupField = QLatin1String(r.GroupCodeField);
        info.FullPathField = QStringLiteral("PATH");
        info.MsgSecondPart = T(OCRegisterText::HasSubgroups);
    }
    return true;
}

// The preset where the stored description has no tree of its own; true when it was set.
bool Tree(TTfCom& com, TTreePreset preset)
{
    if (!com.Info || com.Info->TreeMode != 0) return false;
    return SetPreset(com, preset);
}

bool TreeInTable(TTfCom& com, const char16_t* firstPart)
{
    if (!Tree(com, TTreePreset::InTable)) return false;
    com.Info->MsgFirstPart = T(firstPart);
    return true;
}

void AppendCaption(TTfCom& com, const QString& text)
{
    const QString base = com.Caption().isEmpty() && com.Info ? com.Info->Title : com.Caption();
    com.SetCaption(base + text);
}

void RestrictToPeriod(TTfCom& com, const QString& period)
{
    QString key = QStringLiteral("PERIOD");
    if (com.Table)
        if (const TTblField* f = com.Table->TblInfo().FindField(key)) key = f->FieldName;
    TRestrictInfo& r = com.RestrictInfo();
    r.KeyField[0] = key;
    r.KeyVal[0] = period;
    r.NumKeyFields = std::max(r.NumKeyFields, 1);
    r.NumKeyVals = std::max(r.NumKeyVals, 1);
}

// Look-up, change and validation handled by the component, on the field's description and
// on its column; a field or column the form lacks is skipped.
void MarkField(TTfCom& com, const char* alias, bool lookup, bool validate)
{
    if (!com.Table) return;
    TTblField* f = com.Table->TblInfo().FindField(QLatin1String(alias));
    if (!f) return;
    if (validate) f->HandlerMarks[0] = true;
    if (lookup) f->HandlerMarks[2] = true;
    if (TTfColumn* column = com.Info ? com.Info->FindColumn(f->FieldName) : nullptr) {
        if (validate) column->FieldValidateHandled = true;
        if (lookup) column->CallLookupHandled = true;
    }
}

void EnableCardEvents(TTfCom& com)
{
    if (auto& enable = OCRegisterSteps().EnableCardFieldEvents; enable && com.Table) enable(*com.Table, true);
}
void CurrencyColumns(TTfCom& com)
{
    if (auto& apply = OCRegisterSteps().ApplyCurrencyColumns) apply(com);
}
void PopupItems(TTfCom& com)
{
    if (auto& add = OCRegisterSteps().AddOCPopupItems) add(com);
}
// The window's print command offers the module's report of the register beside the list.
void PrintLeadsTo(TTfCom& com, int reportKind)
{
    if (!OCRegisterSteps().PrintFromRegister) return;
    com.OnPrintClick = [reportKind](TTfCom& c) {
        if (auto& print = OCRegisterSteps().PrintFromRegister) print(c, reportKind);
    };
}

// Only while the card form is open: the cipher look-up shows the ciphers of the card's
// group's KOD. A KOD that is not a whole number leaves the look-up unfiltered.
void FilterCiphersByCardGroup(const TOCCardFormState& card, TTfCom& com)
{
    try {
        if (!card.Open || !card.CardTable || !com.Table) return;
        TField* subcod = card.CardTable->FindField(QStringLiteral("SUBCOD"));
        if (!subcod || subcod->IsNull()) return;
        const QString kod = GetOCGroupInfo(int(subcod->AsFloat()), 2).trimmed();
        bool whole = false;
        const qint64 number = kod.toLongLong(&whole);
        if (!whole || number == 0) return;
        com.Table->SetFilter(QStringLiteral("SUBCOD = ") + QString::number(number));
        com.Table->SetFiltered(true);
    } catch (...) {
        // The look-up opens unfiltered.
    }
}

void InitSummary(TTfCom& com)
{
    const TSvodCond& cond = OCSvodCond();
    if (cond.ByDepartments() && SetPreset(com, TTreePreset::Departments)) {
        com.Info->GroupFilterFlags = 1;
    } else if (!cond.ByDepartments() && cond.ByGroups() && SetPreset(com, TTreePreset::AssetGroups)) {
        com.Info->GroupFilterFlags = 1;
        com.Info->AllGroupsTitle.clear();
        com.Info->ByGroupsTitle.clear();
    }
    RestrictToPeriod(com, cond.Period);
    AppendCaption(com, QStringLiteral("  ") + GetOCPeriod().PeriodText(0, cond.Period));
    if (auto& fill = OCRegisterSteps().FillSummaryNames) fill(com);
    SetViewOnlyTf(com, 0);
    RefreshTableForms(QStringLiteral("OC_ASVOD"));
}

void InitCards(TTfCom& com, TTreePreset preset, const QString& suffix)
{
    Tree(com, preset);
    AppendCaption(com, suffix);
    OCUseKeyGrouping(com);
    EnableCardEvents(com);
    CurrencyColumns(com);
}

// The run's result "В разрезе по отделам" is OC_AMORT, by departments; by amortisation
// accounts it is OC_AMORT_CH, by the groups of assets.
void InitAmort(TTfCom& com, TTreePreset preset)
{
    if (Tree(com, preset)) com.Info->GroupByRestrict = true;
    EnableCardEvents(com);
    CurrencyColumns(com);
    // The period restriction, the empty change handler, the caption and the view-only mode.
    OCAmortFormInit(com);
}

void InitMileage(TTfCom& com)
{
    // The period restriction, " по отделам" with the period in the caption, the view-only mode.
    OCMileageFormInit(com);
    // Without an index that begins with the period the rows of other periods are filtered out
    // one by one, which the tree's own selection of a department would undo: such a table
    // stays a flat list.
    if (!com.OnFilterRecord) Tree(com, TTreePreset::Departments);
    OCUseKeyGrouping(com);
    EnableCardEvents(com);
    CurrencyColumns(com);
}

void InitReval(TTfCom& com, bool coefficients)
{
    if (Tree(com, TTreePreset::AssetGroups)) {
        com.Info->GroupByRestrict = true;
        if (coefficients) com.Info->ExtCondition = QStringLiteral("PRIZNAK = 1");
    }
    // The revaluation period's restriction and caption.
    OCRevalFormInit(com);
    CurrencyColumns(com);
    OCUseKeyGrouping(com);
}

void InitComponents(TTfCom& com)
{
    Tree(com, TTreePreset::ComponentGroups);
    if (com.InLookup && com.Info)
        if (auto& filter = OCRegisterSteps().CompFilter) {
            const QString groups = filter();
            if (!groups.trimmed().isEmpty()) com.Info->ExtCondition = groups;
        }
    OCUseKeyGrouping(com);
}

// One row of the set-up: the table alias, the form alias (null: any), whether only a look-up
// window matches, and the work: on the window alone, or with the register's card-form state.
struct TInitRow {
    const char* Table;
    const char* Form;
    bool LookupOnly;
    void (*Apply)(TTfCom& com);
    void (*ApplyWithCard)(const TOCCardFormState& card, TTfCom& com) = nullptr;
};

const TInitRow kInitRows[] = {
    {"OC_FORMULA", nullptr, false, [](TTfCom& c) { MarkField(c, "FORMULA", true, true); }},
    {"OC_ASVOD", nullptr, false, InitSummary},
    {"OC_NOM", "OC_NOM", false, [](TTfCom& c) { InitCards(c, TTreePreset::AssetGroups, T(OCRegisterText::ByGroups)); }},
    {"OC_NOM", "OC_NOMO", false,
     [](TTfCom& c) { InitCards(c, TTreePreset::Departments, T(OCMileageText::ByDepartments)); }},
    {"OC_NOM", "OC_FSOU", false, [](TTfCom& c) { SetViewOnlyTf(c, 0); }},
    {"OC_AMORT", nullptr, false, [](TTfCom& c) { InitAmort(c, TTreePreset::Departments); }},
    {"OC_AMORT_CH", nullptr, false, [](TTfCom& c) { InitAmort(c, TTreePreset::AssetGroups); }},
    {"OC_PROB", nullptr, false, InitMileage},
    {"OC_CHIFR", "OC_CHIFR", true, nullptr, FilterCiphersByCardGroup},
    {"OC_MOVE", "OC_MOVE", false,
     [](TTfCom& c) {
         Tree(c, TTreePreset::AssetGroups);
         OCUseKeyGrouping(c);
         CurrencyColumns(c);
     }},
    {"OC_CHIFR", "OC_CHIFR", false,
     [](TTfCom& c) {
         if (!Tree(c, TTreePreset::AssetGroups)) return;
         c.Info->ExtCondition = QStringLiteral("PRIZNAK = 1");
         OCUseKeyGrouping(c);
     }},
    {"OC_POCK", nullptr, false, [](TTfCom& c) { InitReval(c, true); }},
    {"OC_POCR", nullptr, false, [](TTfCom& c) { InitReval(c, false); }},
    {"OC_COMPS", "OC_COMPS", false, InitComponents},
    {"OC_GRPCOMPS", nullptr, false,
     [](TTfCom& c) {
         if (TreeInTable(c, OCRegisterText::InComponentGroups)) OCUseKeyGrouping(c);
     }},
    {"OC_F11_GROUP", nullptr, false,
     [](TTfCom& c) {
         if (TreeInTable(c, OCRegisterText::InF11Groups)) OCUseKeyGrouping(c);
     }},
    {"OC_GROUP", nullptr, false,
     [](TTfCom& c) {
         if (TreeInTable(c, OCRegisterText::InAssetGroups)) OCUseKeyGrouping(c);
         MarkField(c, "TEMPTABLE_FORM", true, true);
         MarkField(c, "PRIZNAK", false, true);
     }},
};

QString TableAlias(const TTfCom& com)
{
    if (com.Table) return com.Table->TblAlias();
    return com.Info ? com.Info->TblAlias : QString();
}
QString FormAlias(const TTfCom& com) { return com.Info ? com.Info->TfAlias : com.TfAlias; }

bool IsLookupWindow(const TTfCom& com) { return com.InLookup || (com.Form && com.Form->IsLookup()); }

// The period the window shows is not the open one: its calculations are not offered.
bool OtherPeriod(const QString& view)
{
    const TOCPeriod& per = GetOCPeriod();
    const QString shown = view.trimmed().isEmpty() ? per.CurPeriod : view;
    return per.CurPeriod != shown || per.IsClosed(shown);
}

void DisableButtons(TTfCom& com, std::initializer_list<const char*> ids)
{
    if (!com.Form) return;
    for (const char* id : ids) com.Form->SetButtonEnabled(QLatin1String(id), false);
}

}  // namespace

void OCUseKeyGrouping(TTfCom& com)
{
    if (!com.Info || !com.Table) return;
    TTfInfo& info = *com.Info;
    const QString alias = info.TreeMode == 1 ? info.GroupField : info.GroupTableCodeField;
    const TTblField* f = alias.trimmed().isEmpty() ? nullptr : com.Table->TblInfo().FindField(alias.trimmed());
    if (!f) return;
    const TRestrictInfo& own = com.RestrictInfo();
    const QString key = own.NumKeyFields > 0 ? own.KeyField[0] : info.Restrict.KeyField[0];
    if (!key.isEmpty() && f->FieldName.compare(key, Qt::CaseInsensitive) == 0) info.GroupByRestrict = true;
}

bool AttachOCNomCargo(TTfOC& oc, TTfCom& com)
{
    bool number = false;
    const int mode = CfgOCValue(QStringLiteral("cfg_OC_NOM")).trimmed().toInt(&number);
    if (!number || mode == 0 || com.TempCargo) return false;
    auto* copy = new TOCNCargo;
    copy->UseFormFilter = true;
    copy->CachesTree = true;
    copy->SortMode = QStringLiteral("1");
    copy->Background = mode > 1;
    copy->NoLock = true;
    com.TempCargo = copy;
    // The copy goes with the window's component.
    const TTfCom::TNotify destroy = com.OnDestroy;
    com.OnDestroy = [destroy](TTfCom& c) {
        if (destroy) destroy(c);
        FreeTempCargo(c);
    };
    copy->Attach(com);
    // The register's own window hook calls the copy's first.
    TTfOC* register_ = &oc;
    com.OnFormCreate = [register_](TTfCom& c) { OCRegisterFormCreate(*register_, c); };
    return true;
}

void ApplyOCRegisterInit(TTfOC& oc, TTfCom& com)
{
    const QString table = TableAlias(com);
    const QString form = FormAlias(com);
    for (const TInitRow& row : kInitRows) {
        if (!Is(table, row.Table)) continue;
        if (row.Form && !Is(form, row.Form)) continue;
        if (row.LookupOnly && !IsLookupWindow(com)) continue;
        if (row.Apply) row.Apply(com);
        else row.ApplyWithCard(oc.CardForm(), com);
        return;
    }
}

void ApplyOCRegisterFormCreate(TTfCom& com)
{
    if (com.TempCargo) com.TempCargo->FormCreated(com);
    const QString form = FormAlias(com);
    const TOCPeriod& per = GetOCPeriod();
    if (Is(form, "OC_GROUP")) {
        PopupItems(com);
        return;
    }
    if (Is(form, "OC_NOM") || Is(form, "OC_NOMO")) {
        PopupItems(com);
        InstallOCGridColors(com);
        PrintLeadsTo(com, 1);
        return;
    }
    if (Is(form, "OC_AMORT") || Is(form, "OC_AMORT_CH")) {
        PopupItems(com);
        if (Is(form, "OC_AMORT")) {
            PrintLeadsTo(com, 0);
            // Cards marked by Ins are what "Провести в главную книгу" posts.
            if (com.Form && !IsLookupWindow(com)) com.Form->SetupRowMarks(QStringLiteral("COD"));
        }
        if (OtherPeriod(per.AmortViewPeriod)) DisableButtons(com, {"CALC_GRP", "CALC_NEWAMORT", "DEL_NEWAMORT"});
        InstallOCGridColors(com);
        return;
    }
    if (Is(form, "OC_PROB")) {
        PopupItems(com);
        if (OtherPeriod(per.ProbegViewPeriod)) DisableButtons(com, {"CALC_OTD"});
        return;
    }
    if (Is(form, "OC_ASVOD")) {
        if (auto& post = OCRegisterSteps().PostAmortSummary) post(com);
        return;
    }
    if (Is(form, "OC_POCK")) {
        PopupItems(com);
        return;
    }
}

TOCRegisterSteps& OCRegisterSteps()
{
    static TOCRegisterSteps steps;
    return steps;
}

TSvodCond& OCSvodCond()
{
    static TSvodCond cond;
    return cond;
}
