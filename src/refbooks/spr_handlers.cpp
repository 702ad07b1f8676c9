/*
 * Routes the events of the reference-book forms to a single TTfSPR object and prepares each form
 * as it opens. The registered components look the object up through GetTfSPR() at every event, so
 * they cope with its absence. DoInit settles the tree, the cargo and the local copy; DoFormCreate
 * then loads that copy and finishes the window; DoDestroy frees the cargo. Work of other units
 * comes in through SprSteps(), SprWindowSteps() and the button list, where a step not installed is
 * skipped. At exit the components must go before the object.
 */
#include "refbooks/spr_handlers.h"

#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/db/field.h"
#include "refbooks/spr_messages.h"
#include "refbooks/spr_row_rules.h"
#include "tableforms/tf_buttons.h"
#include "tableforms/tf_cache_config.h"
#include "tableforms/tf_columns.h"
#include "tableforms/tf_info.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

#include <QFile>

namespace {

bool SameAlias(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// The book's table alias: from the form's description, else from its table.
QString BookAlias(const TTfCom& com)
{
    if (com.Info && !com.Info->TblAlias.isEmpty()) return com.Info->TblAlias;
    return com.Table ? com.Table->TblAlias() : QString();
}

// OnDestroy of the reference-book components, recognisable by its type.
struct TSprDestroy {
    void operator()(TTfCom& com) const
    {
        // When the object is already gone the cargo is still freed, so a window closed late does
        // not leak it.
        if (TTfSPR* spr = GetTfSPR()) spr->DoDestroy(com);
        else FreeTempCargo(com);
    }
};

// target() answers only for a callable of exactly this type. A lambda with the same body would not
// be recognised, and AttachSprCargo would then treat the form as a foreign one.
bool IsSprDestroy(const TTfCom& com) { return com.OnDestroy && com.OnDestroy.target<TSprDestroy>() != nullptr; }

// The component's field of a description marked as validated by the component, on the field
// itself too when the table is open.
void MarkValidated(TXTable& table, TTblField& desc)
{
    desc.HandlerMarks[0] = true;
    // The handler replaces whatever OnValidate the field had; it is not chained.
    if (desc.Field && table.FOnFieldValidate) desc.Field->OnValidate = table.FOnFieldValidate;
}

// Members are destroyed in reverse order, so the components go before the object here too, as in
// FreeSprHandlers.
struct TSprState {
    std::unique_ptr<TTfSPR> spr;
    std::unique_ptr<TTfCom> com;
    std::unique_ptr<TTfCom> korGrp;
};

TSprState& State()
{
    static TSprState state;
    return state;
}

}  // namespace

// ---- cargo

TSprCargo::TSprCargo() = default;
TSprCargo::~TSprCargo() = default;

void TSprCargo::Attach(TTfCom& com)
{
    // Sets apart a cargo that holds a local copy from one made only for address fields or help.
    // DoFormCreate asks for this before it loads the copy.
    cacheAttached_ = true;
    TTempCargo::Attach(com);
}

// ---- tree defaults

std::vector<TSprTreeDefaults> ParseSprTreeDefaults(const QString& text)
{
    std::vector<TSprTreeDefaults> rows;
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Starts at 1 because the first line holds the column headings.
    for (qsizetype n = 1; n < lines.size(); ++n) {
        QString line = lines[n];
        // Splitting at the line feed leaves the carriage return of a Windows line, which would
        // otherwise end up in the last, untrimmed cell.
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (line.trimmed().isEmpty()) continue;
        const QStringList cells = line.split(QLatin1Char('\t'));
        if (cells.size() < 10)
            throw Exception(QStringLiteral("SPR_TREES.TSV, строка %1: ожидается 10 колонок").arg(n + 1));
        TSprTreeDefaults d;
        d.TblAlias = cells[0].trimmed();
        d.CodeField = cells[1].trimmed();
        d.GroupField = cells[2].trimmed();
        d.GroupNameField = cells[3].trimmed();
        // Names are trimmed, but titles and message parts keep their spaces, which matter when the
        // parts are joined.
        d.AllGroupsTitle = cells[4];
        d.ByGroupsTitle = cells[5];
        d.FullPathField = cells[6].trimmed();
        d.GroupFlagField = cells[7].trimmed();
        d.MsgFirstPart = cells[8];
        d.MsgSecondPart = cells[9];
        rows.push_back(std::move(d));
    }
    return rows;
}

const std::vector<TSprTreeDefaults>& SprTreeDefaults()
{
    // Read once, on the first call. A file that does not open gives an empty list and no error. If
    // parsing throws, the static stays uninitialised and the next call tries again.
    static const std::vector<TSprTreeDefaults> rows = [] {
        QFile file(QStringLiteral(":/default/SPR_TREES.TSV"));
        if (!file.open(QIODevice::ReadOnly)) return std::vector<TSprTreeDefaults>{};
        return ParseSprTreeDefaults(QString::fromUtf8(file.readAll()));
    }();
    return rows;
}

bool ApplySprTreeDefaults(TTfInfo& info, const TTblInfo* table, const QString& tblAlias)
{
    // A description that already has a tree is left alone.
    if (info.TreeMode == 1 || info.TreeMode == 2) return false;
    // The loop does not stop at a match, so of several rows for one table the last one counts.
    const TSprTreeDefaults* d = nullptr;
    for (const TSprTreeDefaults& row : SprTreeDefaults())
        if (row.TblAlias.compare(tblAlias, Qt::CaseInsensitive) == 0) d = &row;
    if (!d) return false;
    // A table without the tree's own fields could not show the tree at all: it stays a list.
    const auto has = [table](const QString& name) { return !table || table->FindFieldByName(name) != nullptr; };
    // The three required fields are checked before anything is assigned, so a refusal leaves the
    // description untouched.
    if (!has(d->CodeField) || !has(d->GroupField) || !has(d->GroupNameField)) return false;
    info.CodeField = d->CodeField;
    info.GroupField = d->GroupField;
    info.GroupNameField = d->GroupNameField;
    // An empty cell in the defaults never wipes out a text the description already has.
    if (!d->AllGroupsTitle.isEmpty()) info.AllGroupsTitle = d->AllGroupsTitle;
    if (!d->ByGroupsTitle.isEmpty()) info.ByGroupsTitle = d->ByGroupsTitle;
    // Optional fields are dropped one by one when the table lacks them; the tree is still set up.
    if (!d->FullPathField.isEmpty() && has(d->FullPathField)) info.FullPathField = d->FullPathField;
    if (!d->GroupFlagField.isEmpty() && has(d->GroupFlagField)) info.GroupFlagField = d->GroupFlagField;
    if (!d->MsgFirstPart.isEmpty()) info.MsgFirstPart = d->MsgFirstPart;
    if (!d->MsgSecondPart.isEmpty()) info.MsgSecondPart = d->MsgSecondPart;
    info.TreeMode = 1;
    // The grouping follows a key restriction on the tree's group field.
    if (info.Restrict.NumKeyFields > 0 && info.Restrict.KeyField[0].compare(info.GroupField, Qt::CaseInsensitive) == 0)
        info.GroupByRestrict = true;
    return true;
}

// ---- seams

TSprSteps& SprSteps()
{
    // Every step is empty until its unit installs it, so a caller tests a step before calling it.
    static TSprSteps steps;
    return steps;
}

TSprWindowSteps& SprWindowSteps()
{
    static TSprWindowSteps steps;
    return steps;
}

// ---- the handler object

TTfSPR::TTfSPR() : buttons_(std::make_unique<TTfButList>()) {}

TTfSPR::~TTfSPR()
{
    buttons_.reset();
    help_.reset();
}

// Null both without a cargo and when the cargo is of another kind.
TSprCargo* TTfSPR::Cargo(const TTfCom& com) { return dynamic_cast<TSprCargo*>(com.TempCargo); }

TSprCargo& TTfSPR::MakeCargo(TTfCom& com)
{
    if (TSprCargo* cargo = Cargo(com)) return *cargo;
    // The component holds the cargo until DoDestroy deletes it, so the returned reference must not
    // be kept longer.
    auto* cargo = new TSprCargo();
    com.TempCargo = cargo;
    return *cargo;
}

void TTfSPR::DoInit(TTfCom& com)
{
    const QString alias = BookAlias(com);
    TXTable* table = com.Table;
    if (com.Info) {
        // 1. The group tree of a description that has none.
        ApplySprTreeDefaults(*com.Info, table ? &table->TblInfo() : nullptr, alias);
        // 2. The document types' own set-up; the position code answers F7.
        if (SameAlias(alias, "SPR_DOK")) {
            // Runs after the tree defaults and before the local copy is attached, so a TreeMode
            // set here still affects AttachSprCargo.
            if (auto& step = SprSteps().DocTypeSetUp) step(*this, com);
        } else if (SameAlias(alias, "SPRDOLGN") && table) {
            if (TTblField* f = table->TblInfo().FindFieldByName(QStringLiteral("KOD_DOLG")))
                if (TTfColumn* column = com.Info->FindColumn(f->FieldName)) {
                    column->CallLookupHandled = true;
                    f->HandlerMarks[2] = true;
                }
        }
        // 3. Position columns of the personnel work.
        if (table)
            if (auto& step = SprSteps().PositionColumns) step(*table, *com.Info);
    }
    // 4. The cargo, for a table with address fields or a screen form with help topics.
    TSprCargo* made = nullptr;
    // A cargo that is already present is kept. If none is made here, made stays null and
    // AttachSprCargo creates one only when the cache configuration asks for a copy.
    if (!com.TempCargo) {
        std::shared_ptr<TKladrSpr> kladr;
        if (table)
            if (auto& step = SprSteps().AttachAddressFields) kladr = step(*table, com.Info);
        const QString scrForm = com.Info ? com.Info->ScrForm : QString();
        auto& topic = SprWindowSteps().FindHelpTopic;
        const bool helped = help_ && topic && !scrForm.isEmpty() && topic(*help_, scrForm) != 0;
        if (kladr || helped) {
            made = &MakeCargo(com);
            made->Kladr = std::move(kladr);
            made->ScrFormName = scrForm;
        }
    }
    // 5. The local copy.
    AttachSprCargo(com, made, QString());
    // 6. Other units' set-up.
    buttons_->Execute(com, QStringLiteral("OnInit"));
    // 7. Departments: empty values go to the checks, the selection by date may cancel.
    if (SameAlias(alias, "OTDEL")) {
        com.EmptyFieldValid = true;
        if (table) table->FEmptyFieldValid = true;
        // The argument 0 means the opening of the form, and a false answer ends the initialisation
        // through Abort(). The SET_REGIM button passes 1 and ignores the answer.
        if (auto& step = SprSteps().DepartmentSelection)
            if (!step(*this, com, 0)) Abort();
        if (table)
            if (TTblField* sub = table->TblInfo().FindFieldByName(QStringLiteral("SUBCOD"))) {
                TTfColumn* column = com.Info ? com.Info->FindColumn(sub->FieldName) : nullptr;
                if (column) column->FieldValidateHandled = true;
                MarkValidated(*table, *sub);
            }
    }
}

void TTfSPR::DoBeforeEditCell(TTfCom& com)
{
    TSprCargo* cargo = Cargo(com);
    if (com.Grid && com.Table) CheckKeyFieldEdit(*this, *com.Table, nullptr, com.Grid);
    // The handler that AttachSprCargo displaced runs after the key check, and not at all if that
    // check throws.
    if (cargo && cargo->SavedBeforeEditCell) cargo->SavedBeforeEditCell(com);
}

void TTfSPR::DoFormCreate(TTfCom& com)
{
    TSprCargo* cargo = Cargo(com);
    // 1. The copy loads now; its key is checked by the component.
    if (cargo && cargo->CacheAttached()) {
        // Called by hand because AttachSprCargo puts the book's own OnFormCreate back over the one
        // the copy installs. Without this call the copy would not load.
        cargo->FormCreated(com);
        if (com.Table)
            if (TTblField* key = SprKeyField(*com.Table)) MarkValidated(*com.Table, *key);
    }
    // 2. Without a screen form the command is not offered.
    if (com.Form && !com.Form->IsLookup() && com.Info && com.Info->ScrForm.trimmed().isEmpty())
        if (auto& step = SprWindowSteps().DisableScrForm) step(com);
    // 3. Row marks by the field a registration of this form names.
    const int entry = FindAliasedListEntry(*buttons_, com);
    // A negative entry means that no registration matches this form.
    if (entry >= 0 && !buttons_->Item(entry)->MarkField.isEmpty())
        if (auto& step = SprWindowSteps().SetupRowMarks) step(com, buttons_->Item(entry)->MarkField);
    // 4. Other units' set-up of the window.
    buttons_->Execute(com, QStringLiteral("FormCreate"));
    // 5. The department window.
    if (SameAlias(BookAlias(com), "OTDEL"))
        if (auto& step = SprSteps().DepartmentWindow) step(*this, com);
}

void TTfSPR::DoCustButtonClick(TTfCom& com, const QString& buttonId)
{
    const QString alias = BookAlias(com);
    if (buttonId == QLatin1String("OPLATA") && SameAlias(alias, "PL_TR")) {
        TXTable* table = com.Table;
        TField* code = nullptr;
        if (table)
            if (TTblField* f = table->TblInfo().FindField(QStringLiteral("COD1"))) code = f->Field;
        // A null code and a code of 0 are treated alike, as no partner.
        const qint32 partner = code && !code->IsNull() ? code->AsInteger() : 0;
        if (partner == 0) {
            InfoBox(T(SprMsg::OplataCaption), T(SprMsg::OplataNoPartner));
            return;
        }
        // The row being edited is settled first: a change is posted, no change cancelled.
        if (table->State() == dsEdit || table->State() == dsInsert) {
            // Done before the new window is asked for, so the row is settled even when the
            // settlements turn out not to be available.
            if (table->Modified()) table->Post();
            else table->Cancel();
        }
        auto& show = SprSteps().ShowSettlements;
        if (!show) {
            InfoBox(ApplicationTitle(), T(SprMsg::OplataNotAvailable));
            return;
        }
        const bool mdi = SprWindowSteps().IsMdiChild && SprWindowSteps().IsMdiChild(com);
        show(com, partner, mdi);
        // Remembered only for an MDI child, so that DoFormClose refreshes the settlements when
        // this window closes.
        if (mdi) MakeCargo(com).SettlementsOpened = true;
        return;
    }
    if (buttonId == QLatin1String("INSBUTTON")) {
        // A step that answers true has done the work. On false, or with no step installed, the
        // click goes on to the button list at the end.
        if (auto& step = SprWindowSteps().ToggleRowMark)
            if (step(com)) return;
    } else if (buttonId == QLatin1String("DOUBLE")) {
        if (auto& step = SprWindowSteps().CopyRecord)
            if (step(com)) return;
    } else if (buttonId == QLatin1String("AUTHOR") && SameAlias(alias, "SPR_DOK")) {
        if (auto& step = SprSteps().DocTypeAuthor) {
            step(*this, com);
            return;
        }
    } else if (buttonId == QLatin1String("SET_REGIM") && SameAlias(alias, "OTDEL")) {
        if (auto& step = SprSteps().DepartmentSelection) {
            step(*this, com, 1);
            return;
        }
    }
    // The last resort for a button not handled above; the user is told when nobody answers for it.
    if (!buttons_->Execute(com, buttonId)) ShowNoButtonHandler(*buttons_, com, buttonId);
}

void TTfSPR::DoFormCloseQuery(TTfCom& com, bool& canClose)
{
    canClose = true;
    if (SprWindowSteps().IsMdiChild && SprWindowSteps().IsMdiChild(com)) TfFormCloseQuery(*buttons_, com, canClose);
}

void TTfSPR::DoFormClose(TTfCom& com)
{
    TfFormClose(*buttons_, com);
    if (TSprCargo* cargo = Cargo(com); cargo && cargo->SettlementsOpened)
        if (auto& step = SprSteps().RefreshSettlements) step();
}

void TTfSPR::DoDestroy(TTfCom& com)
{
    // The pointer is cleared before the deletion, so code run by the cargo's destructor finds no
    // half-destroyed cargo on the component.
    TTempCargo* copy = com.TempCargo;
    com.TempCargo = nullptr;
    delete copy;
}

void TTfSPR::DoCalcFields(TDataSet& table)
{
    // A table not owned by a form component is passed over.
    auto* com = dynamic_cast<TTfCom*>(TableOwner(&table));
    if (com && com->Info) buttons_->Execute(*com, QStringLiteral("OnCalcFields"));
}

void TTfSPR::DoCallLookup(TField& field)
{
    if (auto& step = SprSteps().CallLookup) step(*this, field);
}

void TTfSPR::DoCallScrForm(TTfCom& com)
{
    if (auto& step = SprSteps().CallScrForm) step(*this, com);
}

// ---- the cache

int AttachSprCargo(TTfCom& com, TTempCargo* cargo, const QString& formName)
{
    TXTable* table = com.Table;
    // Answers 0 when no copy is attached, otherwise the answer of the cache configuration. The
    // early exits do not touch a cargo passed in; the one from DoInit already sits on the
    // component.
    if (!table || table->FUseTempCargo) return 0;
    // Books shown as a tree of mode 1 get no copy, and that includes those to which
    // ApplySprTreeDefaults has just given a tree.
    if (com.Info && com.Info->TreeMode == 1) return 0;
    const QString name = formName.isEmpty() ? (com.Info ? com.Info->TfAlias : com.TfAlias) : formName;
    const int answer = GetTfCacheConfig().Apply(name, &table->TblInfo());
    if (answer <= 0) return 0;
    if (!cargo) {
        if (IsSprDestroy(com)) {
            TSprCargo& own = TTfSPR::MakeCargo(com);
            // The previous handler is kept in the cargo, and DoBeforeEditCell calls it after its
            // own check.
            own.SavedBeforeEditCell = com.BeforeEditCell;
            com.BeforeEditCell = [](TTfCom& c) {
                if (TTfSPR* spr = GetTfSPR()) spr->DoBeforeEditCell(c);
            };
            cargo = &own;
        } else {
            cargo = new TTempCargo();
            com.TempCargo = cargo;
            // A component with its own OnDestroy keeps it, and that handler is then responsible
            // for freeing the cargo.
            if (!com.OnDestroy) com.OnDestroy = [](TTfCom& c) { FreeTempCargo(c); };
        }
    }
    com.TempCargo = cargo;
    if (com.Info && com.Info->TreeMode == 2) cargo->CachesTree = true;
    // An answer of 2 asks for a copy made in the background. This and CachesTree are set before
    // Attach, so the cargo knows them when it is attached.
    if (answer == 2) {
        cargo->Background = true;
        cargo->SortMode = QStringLiteral("1");
    }
    // The copy installs its own OnFormCreate; a book's form calls the copy's step itself.
    TTfCom::TNotify formCreate = com.OnFormCreate;
    cargo->Attach(com);
    if (formCreate) com.OnFormCreate = formCreate;
    return answer;
}

// ---- start-up and exit

void RegisterSprTfComs()
{
    TSprState& s = State();
    // A second call changes nothing. After FreeSprHandlers the pointer is null again and the
    // components can be registered anew.
    if (s.com) return;
    // The handlers find the object when they run: a window left open at exit outlives it.
    auto com = std::make_unique<TTfCom>();
    com->SetMultiForm(true);
    com->TblType = QLatin1String(kSprTableType);
    com->OnInit = [](TTfCom& c) { if (TTfSPR* spr = GetTfSPR()) spr->DoInit(c); };
    com->OnFormCreate = [](TTfCom& c) { if (TTfSPR* spr = GetTfSPR()) spr->DoFormCreate(c); };
    com->OnCallLookup = [](TField& f) { if (TTfSPR* spr = GetTfSPR()) spr->DoCallLookup(f); };
    com->OnFieldValidate = [](TField& f) { if (TTfSPR* spr = GetTfSPR()) spr->DoFieldValidate(f); };
    com->OnFieldChange = [](TField& f) { if (TTfSPR* spr = GetTfSPR()) spr->DoFieldChange(f); };
    com->SetOnCallScrForm([](TTfCom& c) { if (TTfSPR* spr = GetTfSPR()) spr->DoCallScrForm(c); });
    com->OnNewRecord = [](TDataSet& t) { if (TTfSPR* spr = GetTfSPR()) spr->DoNewRecord(t); };
    com->BeforePost = [](TDataSet& t) { if (TTfSPR* spr = GetTfSPR()) spr->DoBeforePost(t); };
    com->BeforeDelete = [](TDataSet& t) { if (TTfSPR* spr = GetTfSPR()) spr->DoBeforeDelete(t); };
    com->OnCustButtonClick = [](TTfCom& c, const QString& id) { if (TTfSPR* spr = GetTfSPR()) spr->DoCustButtonClick(c, id); };
    com->OnFormCloseQuery = [](TTfCom& c, bool& canClose) { if (TTfSPR* spr = GetTfSPR()) spr->DoFormCloseQuery(c, canClose); };
    com->OnFormClose = [](TTfCom& c) { if (TTfSPR* spr = GetTfSPR()) spr->DoFormClose(c); };
    // An object of the named type and not a lambda, since IsSprDestroy recognises the component by
    // it.
    com->OnDestroy = TSprDestroy{};
    com->OnCalcFields = [](TDataSet& t) { if (TTfSPR* spr = GetTfSPR()) spr->DoCalcFields(t); };
    s.com = std::move(com);

    auto korGrp = std::make_unique<TTfCom>();
    korGrp->SetMultiForm(true);
    // Bound to one form by its alias, where the component above is bound to a whole table type. It
    // sets only OnInit.
    korGrp->TfAlias = QLatin1String(kKorGrpTfAlias);
    korGrp->OnInit = [](TTfCom& c) { if (TTfSPR* spr = GetTfSPR()) spr->DoInit(c); };
    s.korGrp = std::move(korGrp);
}

void InitSprHandlers()
{
    TSprState& s = State();
    if (s.spr) return;
    s.spr = std::make_unique<TTfSPR>();
    MakeSprDeleteRules();
}

void FreeSprHandlers()
{
    TSprState& s = State();
    // The components unregister themselves; their handlers need the object, so they go first.
    s.korGrp.reset();
    s.com.reset();
    FreeSprDeleteRules();
    s.spr.reset();
}

// Null before InitSprHandlers and after FreeSprHandlers, so a caller tests the result each time
// and does not store it.
TTfSPR* GetTfSPR() { return State().spr.get(); }
TTfCom* SprTfCom() { return State().com.get(); }
TTfCom* KorGrpTfCom() { return State().korGrp.get(); }
