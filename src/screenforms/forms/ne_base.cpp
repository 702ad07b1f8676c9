/*
 * Builds a fixed-size dialog in the constructor and ties each field's check and F7 choice to a
 * handler that receives the action group it serves. Preset loads the controls from a base and
 * MakeBase reads them back into a new one; the category and an unlisted table type pass between
 * the two in members, so Preset has to run first if they are to survive. Values are checked field
 * by field through the OnValid handlers and again together in ValidateForm, which the form's own
 * OnValid calls. The wizard additions are edited in a private copy and reach the caller's object
 * only when their dialog is accepted.
 */
#include "screenforms/forms/ne_base.h"

#include "common/app_exception.h"
#include "common/forms/control_utils.h"
#include "common/forms/get_controls.h"
#include "common/forms/get_edit.h"
#include "common/message_boxes.h"
#include "common/prompts.h"
#include "configdb/config_db_services.h"
#include "platform/os/add_in_modules.h"
#include "screenforms/forms/base_elements_messages.h"
#include "screenforms/forms/wiz_info.h"
#include "scripting/bp_man.h"
#include "tableforms/field_actions.h"
#include "tableforms/m_bases.h"
#include "tableforms/mesto.h"
#include "tableforms/tf_edit_checks.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace {

using namespace BaseEdText;

QString T(const char16_t* text) { return BaseEdMessage(text); }

// Qt's parent owns the label, so callers that need no buddy link can drop the returned pointer.
QLabel* Label(QWidget* parent, const char* name, const char16_t* text, QRect where)
{
    auto* label = new QLabel(T(text), parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(where);
    return label;
}

// The edit starts as a character field. Passing a label makes the edit its buddy, so a mnemonic in
// the label's text moves the focus here.
TGetEdit* MakeEdit(QWidget* parent, const char* name, QRect where, QLabel* label = nullptr)
{
    auto* edit = new TGetEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(where);
    edit->SetType(gtChar);
    if (label) label->setBuddy(edit);
    return edit;
}

TGetButton* Button(QWidget* parent, const char* name, const char16_t* text, QRect where)
{
    auto* button = new TGetButton(T(text), parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(where);
    return button;
}

void Tell(const QString& text) { GetPrompts().Message(TMsgKind::Plain, ApplicationTitle(), text, mbOK, mrOk); }

// Blanks around the name are ignored. An empty name gets no special treatment here, so the checks
// that allow one test for it before they call this.
bool IsProcedureAlias(const QString& name) { return BPMan().FindBP(name.trimmed()) != nullptr; }

QString Trimmed(const TGetEdit* field) { return field->GetText().trimmed(); }

constexpr int kWidth = 680;
constexpr int kHeight = 588;

}  // namespace

// With the code " vAT1 " and the ending "End" the result is "TVat1End": trimmed, first letter
// raised, the rest lowered. An empty code would leave just "T" and the ending, which geSprF7
// prevents by asking for the code first.
QString StandardActionName(const QString& code, const QString& ending)
{
    const QString c = code.trimmed();
    return u'T' + c.left(1).toUpper() + c.mid(1).toLower() + ending;
}

bool IsAllowedActionModule(const QString& module) { return module.trimmed().isEmpty() || IsBareModuleName(module); }

bool TNEBase::TActionGroup::IsProcedure() const { return proc->isChecked(); }

// In procedure mode the module field is hidden and its text ignored; the fixed BpModule() name is
// stored instead. Preset recognises procedure mode by that same name, so both places must keep
// using it.
QString TNEBase::TActionGroup::Module() const { return IsProcedure() ? BpModule() : Trimmed(module); }

// A null `additions` is allowed: work_ then starts as an empty object, and what the wizard dialog
// changes in it is not passed on to anyone.
TNEBase::TNEBase(const QString& formerCode, TWizCtlInfo* additions, QWidget* parent)
    : TKGetForm(parent), formerCode_(formerCode), additions_(additions),
      work_(std::make_unique<TWizCtlInfo>(additions ? *additions : TWizCtlInfo()))
{
    setObjectName(QStringLiteral("NEBase"));
    setWindowTitle(T(BaseCaption));

    // The properties.
    const int lw = 100, ex = 112, ew = 228;
    geField = MakeEdit(this, "geField", {ex, 10, ew, 22}, Label(this, "lbField", Code, {10, 12, lw, 18}));
    auto* lbType = Label(this, "lbType", Type, {10, 42, lw, 18});
    cbType = new QComboBox(this);
    cbType->setObjectName(QStringLiteral("cbType"));
    cbType->setGeometry(ex, 40, ew, 22);
    // The combo's index doubles as the index into ValueTypes, on which SetValueType and
    // GetValueType rely, so the entries must be added in table order with nothing in between.
    for (const TValueTypeEntry& e : ValueTypes) cbType->addItem(T(e.text));
    cbType->setCurrentIndex(-1);
    lbType->setBuddy(cbType);
    geTitle = MakeEdit(this, "geTitle", {ex, 70, ew, 22}, Label(this, "lbTitle", Title, {10, 72, lw, 18}));
    geDescr = MakeEdit(this, "geDescr", {ex, 100, ew, 22}, Label(this, "lbDescr", Description, {10, 102, lw, 18}));
    auto* lbGroup = Label(this, "lbGroup", TableTypeLabel, {10, 132, lw, 18});
    cbGroup = new QComboBox(this);
    cbGroup->setObjectName(QStringLiteral("cbGroup"));
    cbGroup->setGeometry(ex, 130, ew, 22);
    lbGroup->setBuddy(cbGroup);

    // The version.
    auto* version = new QGroupBox(T(VersionGroup), this);
    version->setObjectName(QStringLiteral("gbVersion"));
    version->setGeometry(350, 4, 320, 186);
    Label(version, "lbVerBeg", VerBeg, {8, 18, 304, 18});
    geVerBeg = MakeEdit(version, "geVerBeg", {8, 36, 120, 22});
    Label(version, "lbVerEnd", VerEnd, {8, 62, 304, 18});
    geVerEnd = MakeEdit(version, "geVerEnd", {8, 80, 120, 22});
    Label(version, "lbOpis", Opis, {8, 106, 304, 18});
    geOpis = new QPlainTextEdit(version);
    geOpis->setObjectName(QStringLiteral("geOpis"));
    geOpis->setGeometry(8, 124, 304, 54);
    geOpis->setTabChangesFocus(true);

    // The four actions.
    MakeGroup(actValid, "gbValid", ValidGroup, "rbValFunc", "rbValProc", "geVModule", "geValid", ValidEnding,
              {10, 196, 330, 152});
    MakeGroup(actSpr, "gbSpr", SprGroup, "rbSprFunc", "rbSprProc", "geSModule", "geSpr", SprEnding,
              {350, 196, 320, 152});
    MakeGroup(actAlt, "gbAlt", AltGroup, "rbAltFunc", "rbAltProc", "geSShiftModule", "geShiftSpr", AltEnding,
              {10, 356, 330, 186});
    MakeGroup(actInit, "gbInit", InitGroup, "rbInitFunc", "rbInitProc", "geIModule", "geInit", InitEnding,
              {350, 356, 320, 106});
    // Lifts the procedure-name check for this group: ValidateForm then accepts any name in
    // procedure mode. The loop below that attaches geValidValid leaves the group out for the same
    // effect while the field is edited.
    actAlt.procedureChecked = false;
    Label(actValid.box, "lbFieldValid", ValidMode, {10, 102, 310, 18});
    cmbFieldValid = new QComboBox(actValid.box);
    cmbFieldValid->setObjectName(QStringLiteral("cmbFieldValid"));
    cmbFieldValid->setGeometry(10, 122, 310, 22);
    // The position of a mode in this list is the number MakeBase stores, so reordering ValidModes
    // would change the meaning of saved bases.
    for (const char16_t* mode : ValidModes) cmbFieldValid->addItem(T(mode));
    cmbFieldValid->setCurrentIndex(-1);
    geHint = MakeEdit(actSpr.box, "geHint", {100, 102, 210, 22}, Label(actSpr.box, "lbHint", Hint, {10, 104, 88, 18}));
    geAltHint = MakeEdit(actAlt.box, "geAltHint", {122, 102, 198, 22},
                     Label(actAlt.box, "lbAltHint", AltHint, {10, 104, 110, 18}));
    geCtrlHint = MakeEdit(actAlt.box, "geCtrlHint", {122, 128, 198, 22},
                      Label(actAlt.box, "lbCtrlHint", CtrlHint, {10, 130, 110, 18}));
    geShiftHint = MakeEdit(actAlt.box, "geShiftHint", {122, 154, 198, 22},
                       Label(actAlt.box, "lbShiftHint", ShiftHint, {10, 156, 110, 18}));

    // The buttons.
    GetButton1 = Button(this, "GetButton1", WizardButton, {10, 552, 170, 25});
    bOk = Button(this, "bOk", Ok, {430, 552, 76, 25});
    bCancel = Button(this, "bCancel", Cancel, {512, 552, 76, 25});
    gbHelp = Button(this, "gbHelp", Help, {594, 552, 76, 25});
    bOk->ModalResult = 1;
    bOk->AutoClose = true;
    bOk->setDefault(true);
    bCancel->ModalResult = 2;
    bCancel->AutoClose = true;
    bCancel->Cancel = true;
    gbHelp->SetNoFocus(true);
    GetButton1->OnClick = [this](TGetButton*) { GetButton1Click(); };
    gbHelp->OnClick = [](TGetButton*) { ShowHelp(HelpContext, T(HelpFile)); };
    setFixedSize(kWidth, kHeight);

    // The checks.
    OnValid = [this](TKGetForm*, TValidInfo& res) {
        // Apply is only ever lowered here, so a refusal that was already in the record stands.
        if (!ValidateForm()) res.Apply = false;
    };
    // This tests the value on its way into the field, taken from the record, whereas ValidateForm
    // tests the text the control holds.
    geField->OnValid = [this](TGetEdit*, TValidInfo& res) {
        if (!CheckCode(res.Value.AsString())) res.Apply = false;
    };
    // The captured pointers refer to members of this dialog, which exist as long as the edits that
    // call the handlers.
    for (TActionGroup* group : {&actValid, &actSpr, &actInit})
        group->name->OnValid = [this, group](TGetEdit*, TValidInfo& res) { geValidValid(*group, res); };
    for (TActionGroup* group : {&actValid, &actSpr, &actAlt, &actInit}) {
        TGetEdit* module = group->module;
        module->OnValid = [this, module](TGetEdit*, TValidInfo& res) { geModuleValid(module, res); };
        // F7 is attached for both modes of a group. geSprF7 looks at the mode when the key is
        // pressed, so switching the radio buttons needs no change to this handler.
        group->name->SetOnF7([this, group](TGetEdit*, TF7Info& info) { geSprF7(*group, info); });
    }
    // A blank hint is not refused but replaced by the default text in the record, so the field
    // receives the replacement.
    for (TGetEdit* hint : {geHint, geAltHint, geCtrlHint, geShiftHint})
        hint->OnValid = [](TGetEdit*, TValidInfo& res) {
            if (res.Value.AsString().trimmed().isEmpty()) res.Value = TMValue(T(DefaultHint));
        };

    // Opening.
    cbGroup->addItem(T(ForAllTypes));
    TMBases& bases = GetMBases();
    for (int i = 0; i < bases.TableTypeCount(); ++i) cbGroup->addItem(bases.TableTypeName(i));
    geHint->SetValue(TMValue(T(DefaultHint)));
    // Without administrator rights the version fields are only disabled. Preset still fills them
    // and MakeBase still reads them, so the texts of an existing base are kept.
    const bool admin = GetConfigDBServices().IsAdministrator();
    for (QWidget* w : std::initializer_list<QWidget*>{geOpis, geVerEnd, geVerBeg}) w->setEnabled(admin);
    geField->setFocus();
}

TNEBase::~TNEBase() = default;

void TNEBase::MakeGroup(TActionGroup& group, const char* box, const char16_t* caption, const char* func,
                        const char* proc, const char* module, const char* name, const char16_t* ending, QRect where)
{
    group.box = new QGroupBox(T(caption), this);
    group.box->setObjectName(QLatin1String(box));
    group.box->setGeometry(where);
    // Module and name fields start at 56 and leave 10 on the right, hence the 66: a group 330 wide
    // gets fields of 264.
    const int w = where.width();
    group.func = new QRadioButton(T(Function), group.box);
    group.func->setObjectName(QLatin1String(func));
    group.func->setGeometry(10, 20, 100, 20);
    group.proc = new QRadioButton(T(Procedure), group.box);
    group.proc->setObjectName(QLatin1String(proc));
    group.proc->setGeometry(120, 20, 120, 20);
    group.func->setChecked(true);
    group.dllLabel = Label(group.box, (std::string(module) + "Label").c_str(), Dll, {10, 48, 44, 18});
    group.module = MakeEdit(group.box, module, {56, 46, w - 66, 22}, group.dllLabel);
    group.name = MakeEdit(group.box, name, {56, 74, w - 66, 22}, Label(group.box, (std::string(name) + "Label").c_str(),
                                                                   BaseEdText::Name, {10, 76, 44, 18}));
    group.ending = ending;
    TActionGroup* g = &group;
    // clicked comes from the user's action only, not from setChecked. Code that sets a mode itself
    // must therefore call rbClick afterwards, as the next step and Preset do.
    for (QRadioButton* b : {group.func, group.proc}) connect(b, &QRadioButton::clicked, this, [this, g] { rbClick(*g); });
    rbClick(group);
}

void TNEBase::SetValueType(TValueType type)
{
    // Clearing first means that a type missing from the table leaves nothing selected rather than
    // the former entry.
    cbType->setCurrentIndex(-1);
    for (int i = 0; i < int(std::size(ValueTypes)); ++i)
        if (ValueTypes[i].type == type) cbType->setCurrentIndex(i);
}

TValueType TNEBase::GetValueType() const
{
    const int i = cbType->currentIndex();
    return i >= 0 && i < int(std::size(ValueTypes)) ? ValueTypes[i].type : TValueType(vtOther);
}

// An entry of -1 passes the comparison and clears the selection; an entry past the end is turned
// into -1.
void TNEBase::SelectTableType(int entry) { cbGroup->setCurrentIndex(entry < cbGroup->count() ? entry : -1); }

QString TNEBase::Text(const TGetEdit* field) const { return Trimmed(field); }

bool TNEBase::CheckCode(const QString& value)
{
    // The tests run from cheapest to dearest and the first refusal is the one told. The former
    // code skips the lookup because the base being edited would be found under it; for a new base
    // or a copy the former code is empty, so any code entered is looked up.
    const QString code = value.trimmed();
    const char16_t* refusal = nullptr;
    if (code.isEmpty()) refusal = EmptyCode;
    else if (code.contains(u'@')) refusal = AtInCode;
    else if (code != formerCode_ && GetMBases().FindBase(code)) refusal = CodeTaken;
    if (!refusal) return true;
    Tell(T(refusal));
    geField->setFocus();
    return false;
}

void TNEBase::geValidValid(TActionGroup& group, TValidInfo& res)
{
    // Function names are not checked at all. An empty procedure name passes too, since MakeBase
    // creates no action for a group without a name.
    if (!group.IsProcedure()) return;
    const QString name = res.Value.AsString().trimmed();
    if (name.isEmpty() || IsProcedureAlias(name)) return;
    Tell(T(NoProcedure) + name);
    res.Apply = false;
}

void TNEBase::geModuleValid(TGetEdit* field, TValidInfo& res)
{
    const QString module = res.Value.AsString().trimmed();
    if (!IsAllowedActionModule(module)) {
        Tell(T(BadModule) + module);
        res.Apply = false;
        return;
    }
    // A look-up's module is most often the validation's too.
    if ((field == actSpr.module || field == actAlt.module) && !module.isEmpty() && Text(actValid.module).isEmpty())
        actValid.module->SetValue(TMValue(module));
}

void TNEBase::geSprF7(TActionGroup& group, TF7Info& info)
{
    // In function mode F7 opens no list but composes the standard name from the code. An empty
    // code raises an exception before the record is touched, so the field keeps its value.
    if (!group.IsProcedure()) {
        const QString code = Text(geField);
        if (code.isEmpty()) throw Exception(T(CodeFirst));
        info.Value = TMValue(StandardActionName(code, T(group.ending)));
        info.Apply = true;
        return;
    }
    TTfEditServices& services = TfEditServices();
    QString alias = info.Value.AsString().trimmed(), title;
    // Ctrl+F7 goes to ChooseBP and the other keys to SelectBP. Either service may be unset, in
    // which case the user is told; if it is cancelled, Apply is left as it came and the field does
    // not change.
    if (info.KeyVariant == sfCtrlF7) {
        if (!services.ChooseBP) {
            InfoBox(ApplicationTitle(), T(NoProcedureList));
            return;
        }
        if (!services.ChooseBP(this, alias, title)) return;
    } else {
        if (!services.SelectBP) {
            InfoBox(ApplicationTitle(), T(NoProcedureChooser));
            return;
        }
        if (!services.SelectBP(this, alias, title)) return;
    }
    info.Value = TMValue(alias);
    info.Apply = true;
}

// Brings the group's controls in line with its radio buttons. It must run after each change of
// mode, or the module field and the shifted F7 keys would still belong to the other one.
void TNEBase::rbClick(TActionGroup& group)
{
    const bool procedure = group.IsProcedure();
    group.dllLabel->setVisible(!procedure);
    group.module->setVisible(!procedure);
    TGetEdit* name = group.name;
    name->F7Keys.Ctrl.SetHint(procedure ? T(EditProcedureHint) : QString());
    name->F7Keys.Ctrl.SetEnabled(procedure);
    if (procedure) {
        TActionGroup* g = &group;
        name->SetOnF7Keys([this, g](TGetEdit*, TF7Info& info) { geSprF7(*g, info); });
    } else {
        name->SetOnF7Keys(nullptr);
    }
    name->SetHintF7(T(procedure ? ChooseProcedureHint : StandardNameHint));
    // The name is cleared only once the dialog is on screen, that is, when the user switches the
    // mode. During construction and Preset a name that is not a known procedure stays, so opening
    // a base does not lose it.
    if (procedure && isVisible() && !IsProcedureAlias(Text(name))) name->SetValue(TMValue(QString()));
}

void TNEBase::GetButton1Click()
{
    // The dialog works on work_, which lives as long as this form, so a second opening starts from
    // the state the first one left there.
    TWizInfo dialog(work_.get(), this);
    if (dialog.ShowModal() == 1 && additions_) additions_->Assign(*work_);
}

// Stops at the first refusal, so the user gets one message and the focus lands on one field. The
// code comes first, then the groups in the order listed.
bool TNEBase::ValidateForm()
{
    if (!CheckCode(Text(geField))) return false;
    for (TActionGroup* group : {&actValid, &actSpr, &actAlt, &actInit}) {
        if (group->IsProcedure()) {
            const QString name = Text(group->name);
            // Passes a group whose procedure names are not checked, one without a name, and one
            // whose name is known.
            if (!group->procedureChecked || name.isEmpty() || IsProcedureAlias(name)) continue;
            Tell(T(NoProcedure) + name);
            group->name->setFocus();
            return false;
        }
        const QString module = Text(group->module);
        if (IsAllowedActionModule(module)) continue;
        Tell(T(BadModule) + module);
        group->module->setFocus();
        return false;
    }
    return true;
}

void TNEBase::Preset(const TMBase& base, bool copy)
{
    // A blank type or "MSTDOCUMENT" selects entry 0, and the search below is then skipped. For
    // other types the first matching text wins; with no match -1 remains and MakeBase falls back
    // on tableType_.
    int entry = -1;
    if (base.TableType.trimmed().isEmpty() || base.TableType == QStringLiteral("MSTDOCUMENT")) entry = 0;
    for (int i = 1; i < cbGroup->count() && entry < 0; ++i)
        if (cbGroup->itemText(i) == base.TableType) entry = i;
    SelectTableType(entry);
    SetValueType(base.ValueType);
    geField->SetValue(TMValue(copy ? QString() : base.Name));
    geTitle->SetValue(TMValue(base.Caption));
    geDescr->SetValue(TMValue(base.Description));
    geVerBeg->SetValue(TMValue(base.VerFrom));
    geVerEnd->SetValue(TMValue(base.VerTo));
    geOpis->setPlainText(base.History);
    category_ = base.Category;
    tableType_ = base.TableType;
    // A null call leaves the group as it was built: function mode and empty fields. Otherwise the
    // mode is set first and rbClick called last, because setChecked alone does not update the
    // visible fields and keys.
    const auto preset = [this](TActionGroup& group, const TMCall* call) {
        if (!call) return;
        const bool procedure = call->Module.trimmed().compare(BpModule(), Qt::CaseInsensitive) == 0;
        (procedure ? group.proc : group.func)->setChecked(true);
        if (!procedure) group.module->SetValue(TMValue(call->Module));
        group.name->SetValue(TMValue(call->Proc));
        rbClick(group);
    };
    preset(actValid, base.Valid);
    preset(actSpr, base.Spr);
    preset(actAlt, base.Alt);
    preset(actInit, base.Init);
    // A larger stored number is cut to the last mode: 5 selects entry 2. Without a validation the
    // combo keeps its empty selection, which MakeBase turns into 0.
    if (base.Valid) cmbFieldValid->setCurrentIndex(std::min<int>(base.Valid->After, 2));
    if (base.Spr) geHint->SetValue(TMValue(base.Spr->Hint));
    if (base.Alt) {
        geAltHint->SetValue(TMValue(base.Alt->AltHint));
        geCtrlHint->SetValue(TMValue(base.Alt->CtrlHint));
        geShiftHint->SetValue(TMValue(base.Alt->ShiftHint));
    }
}

TMBase* TNEBase::MakeBase(const TWizCtlInfo* additions) const
{
    // The name alone decides whether an action exists. A group with a module or a hint but a blank
    // name yields null, and its other fields are dropped.
    const auto named = [this](const TActionGroup& group) { return !Text(group.name).isEmpty(); };
    const int mode = cmbFieldValid->currentIndex();
    auto* valid = named(actValid) ? new TMValid(Text(actValid.name), actValid.Module(), uint8_t(std::clamp(mode, 0, 2)))
                                  : nullptr;
    auto* spr = named(actSpr) ? new TMSpr(Text(actSpr.name), actSpr.Module(), geHint->GetText()) : nullptr;
    auto* alt = named(actAlt) ? new TMShiftSpr(Text(actAlt.name), actAlt.Module(), geAltHint->GetText(),
                                               geCtrlHint->GetText(), geShiftHint->GetText())
                              : nullptr;
    auto* init = named(actInit) ? new TMInit(Text(actInit.name), actInit.Module()) : nullptr;
    auto* states = additions && !additions->Text.trimmed().isEmpty() ? new TWizCtlInfo(*additions) : nullptr;
    // Three cases: above 0 the listed type, 0 an empty type for all, below 0 the type Preset
    // remembered, so that saving does not wipe a type missing from the list.
    const int entry = cbGroup->currentIndex();
    auto* base = new TMBase(GetValueType(), Text(geField), geTitle->GetText(), geDescr->GetText(),
                            entry > 0 ? cbGroup->itemText(entry) : entry < 0 ? tableType_ : QString(), category_, valid, spr, states, alt, init,
                            geVerBeg->GetText(), geVerEnd->GetText(), geOpis->toPlainText());
    base->Picture = QStringLiteral("MSTDOCUMENT");
    return base;
}
