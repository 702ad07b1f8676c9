/*
 * Asks which earlier document a new one is to be filled from, then fills the new document's places
 * from it. The user gives a partner, a type and a number; the number is found in the type's
 * register (geNomF7) or in a settlements query (geOplF7), and opl_ tells which. Documents picked
 * from a list are kept in Params as parallel Ids and Numbers, and DropChoice empties these when
 * the type, partner or number changes. RunGbObr copies the source into places_, and gbObrClick
 * puts everything back unless that succeeds. Result() is 0 after a fill, 1 without a sample and 2
 * after Cancel.
 */
#include "documents/forms/vv_osn.h"

#include "documents/oplata_queries.h"

#include "common/app_exception.h"
#include "common/forms/get_controls.h"
#include "common/forms/get_edit.h"
#include "common/forms/help_topic_forms.h"
#include "common/message_boxes.h"
#include "common/wait_window.h"
#include "configdb/config_db.h"
#include "configdb/config_lookups.h"
#include "documents/doc_find.h"
#include "documents/doc_new.h"
#include "documents/doc_requisites_copy.h"
#include "documents/doc_numbering.h"
#include "documents/doc_view.h"
#include "documents/osn_params.h"
#include "documents/osn_transfer.h"
#include "documents/partner_check.h"
#include "accounting/kadry_info.h"
#include "platform/base/utf16_text.h"
#include "screenforms/doc_sums.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "queries/forms/query_form.h"
#include "queries/query_info.h"
#include "queries/query_man.h"
#include "tableforms/forms/db_grid.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_multy_lookup.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tableforms/tf_table_setup.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <memory>

namespace {

// Wide enough for the longest item and check-box texts in the program's font.
constexpr int kWidth = 440;
// Panel1 is 35 high and sits at the bottom. In the high form it starts at 230 - 35 = 195, just
// under the radio group, which ends at 194; in the low form it starts at 136, under the group box,
// which ends at 122.
constexpr int kLowHeight = 171;
constexpr int kHighHeight = 230;
// DropChoice sets the wide number field, ShowSeveral the narrow one while Label3 lists the chosen
// numbers.
constexpr int kNomWide = 100;
constexpr int kNomNarrow = 60;

bool Blank(const QString& text) { return text.trimmed().isEmpty(); }

// The look-up of one partner's documents: no editing, the help button in its place, half high.
void ShortLookup(TLookupForm& window)
{
    // The buttons are found by object name in a window built elsewhere; if either is absent, both
    // stay as they are.
    auto* edit = window.findChild<QPushButton*>(QStringLiteral("EditBtn"));
    auto* help = window.findChild<QPushButton*>(QStringLiteral("HelpBtn"));
    if (edit && help) {
        const QRect place = edit->geometry();
        edit->hide();
        help->setGeometry(place);
    }
    // The window's own minimum wins over the half: a height of 500 becomes 250, but stays at 300
    // when that is the minimum.
    window.resize(window.width(), std::max(window.minimumHeight(), window.height() / 2));
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int x, int y, int w)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(x, y, w, 17);
    return l;
}

TGetEdit* MakeEdit(QWidget* parent, const char* name, int x, int y, int w)
{
    auto* e = new TGetEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setGeometry(x, y, w, 21);
    return e;
}

TGetButton* MakeButton(QWidget* parent, const char* name, const char16_t* caption, int x)
{
    auto* b = new TGetButton(T(caption), parent);
    b->setObjectName(QLatin1String(name));
    // Buttons are 100 wide and the callers step x by 108, so the last of four, at 332, ends at 432
    // within the width of 440.
    b->setGeometry(x, 5, 100, 25);
    return b;
}

// The values of every place, to put back when a copy fails half-way.
class TPlacesSnapshot {
public:
    // Keeps a pointer to each place with a copy of its value. The places must therefore live as
    // long as the snapshot, and a place added later is not touched by Restore.
    explicit TPlacesSnapshot(TMasOb& places) : places_(places)
    {
        places.First(QString());
        for (int i = 0; i < places.Count(); ++i)
            if (TMesto* m = places.Next(QString())) saved_.push_back({m, m->Value});
    }
    void Restore()
    {
        for (auto& [place, value] : saved_) place->Value = value;
        // The controls are refreshed once, after all values are back, so they do not show a
        // half-restored document.
        places_.RefreshControls(nullptr);
    }

private:
    TMasOb& places_;
    std::vector<std::pair<TMesto*, TMValue>> saved_;
};

// What a click may change in the basis parameters, to put back with the places.
class TParamsSnapshot {
public:
    // Copies the entries' objects by value, because the lists own them and Clear would take them
    // away. A null pointer makes both the snapshot and Restore do nothing.
    explicit TParamsSnapshot(TOsnParams* params) : params_(params)
    {
        if (!params) return;
        for (int i = 0; i < params->Ids.Count(); ++i) {
            // An entry without an object is kept as nullopt, so that Restore can add it with a
            // null object again instead of a default one.
            ids_.push_back({params->Ids.Text(i), params->Ids.Object(i) ? std::optional<TOsnCoeff>(*params->Ids.Object(i)) : std::nullopt});
        }
        for (int i = 0; i < params->Numbers.Count(); ++i) {
            const TOplInfo* info = params->Numbers.Object(i);
            numbers_.push_back({params->Numbers.Text(i), info ? std::optional<TOplInfo>(*info) : std::nullopt});
        }
        basisType_ = params->BasisType;
        stage_ = params->Stage;
        linkKind_ = params->LinkKind;
        tableAlias_ = params->TableAlias;
        basisForms_ = params->BasisForms;
        basisNumber_ = params->BasisNumber;
        goodsTable_ = params->BasisGoodsTable;
        goodsNames_ = params->GoodsNames;
    }
    void Restore()
    {
        if (!params_) return;
        // AktVzmMode is not part of the snapshot: its present value is carried across Clear.
        const quint8 act = params_->AktVzmMode;
        // The lists are emptied first, since Add would otherwise append the saved entries to what
        // the failed attempt left.
        params_->Clear();
        params_->AktVzmMode = act;
        for (auto& [text, coeff] : ids_) params_->Ids.Add(text, coeff ? std::make_unique<TOsnCoeff>(*coeff) : nullptr);
        for (auto& [text, info] : numbers_) params_->Numbers.Add(text, info ? std::make_unique<TOplInfo>(*info) : nullptr);
        params_->BasisType = basisType_;
        params_->Stage = stage_;
        params_->LinkKind = linkKind_;
        params_->TableAlias = tableAlias_;
        params_->BasisForms = basisForms_;
        params_->BasisNumber = basisNumber_;
        params_->BasisGoodsTable = goodsTable_;
        params_->GoodsNames = goodsNames_;
    }

private:
    TOsnParams* params_;
    std::vector<std::pair<QString, std::optional<TOsnCoeff>>> ids_;
    std::vector<std::pair<QString, std::optional<TOplInfo>>> numbers_;
    qint32 basisType_ = 0, stage_ = 0;
    quint8 linkKind_ = olBasis;
    QString tableAlias_, basisForms_, basisNumber_, goodsTable_;
    QStringList goodsNames_;
};

}  // namespace

// Build comes first because the rest of the constructor works on the widgets it creates. The radio
// group, with its choice between journals, is shown only for a type that has a WHERE_OPL.
TVvOsn::TVvOsn(const TReeInfo& type, TMasOb& places, QWidget* parent) : TKGetForm(parent), current_(type), places_(places)
{
    Build();
    currentRole_ = OplRole(type.WHERE_OPL);
    if (type.WHERE_OPL == 0) {
        rgWhat->hide();
        setFixedSize(kWidth, kLowHeight);
    } else {
        rgWhat->show();
        setFixedSize(kWidth, kHighHeight);
    }
    Panel1->move(0, height() - Panel1->height());
    // The check box's text and Label3's position are remembered here because later steps change
    // both and DropChoice needs the original state.
    cbTemplate_ = cbOsn->text();
    label3Left_ = Label3->x();
    geTip->SetType(gtInt);
    geTip->OnInit = [this](TGetEdit*, TMValue&) { geTipInit(); };
}

void TVvOsn::Build()
{
    setObjectName(QStringLiteral("VvOsn"));
    setWindowTitle(T(VvOsnText::Caption));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(4, 0, kWidth - 8, 122);
    constexpr int x = 76;  // the fields, right of the widest caption
    Label4 = MakeLabel(GroupBox1, "Label4", T(VvOsnText::Partner), 8, 12, x - 12);
    geCod1 = MakeEdit(GroupBox1, "geCod1", x, 10, 60);
    geCod1->SetType(gtInt);
    geCod1->SetEditMask(QStringLiteral("#"));
    geCod1->SetHintF7(T(VvOsnText::BookHint));
    geCod1->F7Keys.Alt.SetHint(T(VvOsnText::CardHint));
    geCod1->F7Keys.Alt.SetEnabled(true);
    geCod1->F7Keys.Ctrl.SetHint(T(VvOsnText::SettlementsHint));
    geCod1->F7Keys.Ctrl.SetEnabled(true);
    // The width is 440 - 76 - 86 = 278 from x = 142, so the text ends at 420, inside the group
    // box. Label3 below ends at 420 too: it starts at 182 and is 238 wide.
    ICod1 = MakeLabel(GroupBox1, "ICod1", QString(), x + 66, 12, kWidth - x - 86);
    Label1 = MakeLabel(GroupBox1, "Label1", T(VvOsnText::Type), 8, 38, x - 12);
    geTip = MakeEdit(GroupBox1, "geTip", x, 36, 60);
    geTip->SetEditMask(QStringLiteral("#"));
    geTip->SetHintF7(T(VvOsnText::BookHint));
    lTip = MakeLabel(GroupBox1, "lTip", QString(), x + 66, 36, kWidth - x - 86);
    lTip->setWordWrap(true);
    lTip->setFixedHeight(30);
    lTip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label2 = MakeLabel(GroupBox1, "Label2", T(VvOsnText::Number), 8, 70, x - 12);
    geNom = MakeEdit(GroupBox1, "geNom", x, 68, kNomWide);
    geNom->SetHintF7(T(VvOsnText::BookHint));
    geNom->F7Keys.Alt.SetHint(T(VvOsnText::CardHint));
    geNom->F7Keys.Alt.SetEnabled(true);
    Label3 = MakeLabel(GroupBox1, "Label3", QString(), x + kNomWide + 6, 70, kWidth - x - kNomWide - 26);
    Label3->hide();
    cbOsn = new TGetCheckBox(T(VvOsnText::RememberBasis), GroupBox1);
    cbOsn->setObjectName(QStringLiteral("cbOsn"));
    cbOsn->setGeometry(8, 96, kWidth - 24, 20);
    // Disabled until SetSourceType accepts a type that may serve as a basis.
    cbOsn->setEnabled(false);

    rgWhat = new TGetRadioGroup(this);
    rgWhat->setObjectName(QStringLiteral("rgWhat"));
    rgWhat->setTitle(T(VvOsnText::WhatCaption));
    rgWhat->setGeometry(4, 124, kWidth - 8, 70);
    rgWhat->SetItems({T(VvOsnText::ByRegister), T(VvOsnText::ByJournalOfType)});
    rgWhat->SetItemIndexSilently(0);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 0, kWidth, 35);
    gbObr = MakeButton(Panel1, "gbObr", VvOsnText::BySample, 8);
    gbObr->setDefault(true);
    GetButton2 = MakeButton(Panel1, "GetButton2", VvOsnText::WithoutSample, 116);
    GetButton3 = MakeButton(Panel1, "GetButton3", VvOsnText::Cancel, 224);
    GetButton3->Cancel = true;
    GetButton3->AutoClose = true;
    GetButton3->ModalResult = 2;
    HelpButton = MakeButton(Panel1, "HelpButton", VvOsnText::Help, 332);
    HelpButton->SetNoFocus(true);

    gbObr->OnClick = [this](TGetButton*) { gbObrClick(); };
    GetButton2->OnClick = [this](TGetButton*) { GetButton2Click(); };
    GetButton3->OnClick = [this](TGetButton*) { result_ = 2; };
    HelpButton->OnClick = [this](TGetButton*) { ShowHelpTopic(this, QString::number(VvOsnText::HelpContext)); };

    geTip->OnValid = [this](TGetEdit*, TValidInfo& res) { geTipValid(res); };
    geTip->SetOnF7([this](TGetEdit*, TF7Info& info) { geTipF7(info); });
    geCod1->OnValid = [this](TGetEdit*, TValidInfo& res) { geCod1Valid(res); };
    geCod1->SetOnF7([this](TGetEdit*, TF7Info& info) { geCod1F7(info); });
    // Ctrl+F7 only shows a message. Alt+F7 opens the partner's card if one has been installed in
    // ConfigLookups; a false answer from it leaves the field unchanged.
    geCod1->SetOnF7Keys([this](TGetEdit*, TF7Info& info) {
        if (info.KeyVariant == sfCtrlF7) {
            // The partner's settlements belong to the settlements journal's work.
            InfoBox(ApplicationTitle(), T(OsnText::NotYet) + T(VvOsnText::SettlementsHint));
            return;
        }
        if (info.KeyVariant != sfAltF7) return;
        const auto& card = ConfigLookups().PartnerCard;
        if (!card) {
            InfoBox(ApplicationTitle(), T(OsnText::NotYet) + T(VvOsnText::CardHint));
            return;
        }
        int code = Partner();
        if (!card(code)) return;
        info.Value = TMValue(code);
        info.Apply = true;
    });
    // The number field cannot be entered before a type is known, unless the chosen radio item is a
    // settlements journal, whose rows bring their type with them.
    geNom->OnWhen = [this](TGetEdit*, TValidInfo& res) {
        if (!CheckTypeGiven(true)) res.Apply = false;
    };
    geNom->OnValid = [this](TGetEdit*, TValidInfo& res) { geNomValid(res); };
    // opl_ is read at each key press, so a change of the radio item takes effect without setting
    // the handler again. The key variants go to geNomF7 whatever opl_ says.
    geNom->SetOnF7([this](TGetEdit*, TF7Info& info) { opl_ ? geOplF7(info) : geNomF7(info); });
    geNom->SetOnF7Keys([this](TGetEdit*, TF7Info& info) { geNomF7(info); });
    rgWhat->OnValid = [this](QWidget*, TValidInfo& res) { rgWhatValid(res); };
}

void TVvOsn::showEvent(QShowEvent* event)
{
    TKGetForm::showEvent(event);
    // Spontaneous events come from the window system, for instance when a minimised window is
    // restored. They must not move the focus away from the field being edited.
    if (event->spontaneous()) return;
    // Done on showing and not in the constructor, because the caller sets Params only after the
    // dialog is built.
    if (Params) Params->AdvanceMode = current_.FORMAT == QStringLiteral("AVOT_M") ? 1 : 0;
    ownCode_ = SelfPartnerCode();
    (TypeCode() != 0 ? geNom : geTip)->setFocus();
}

qint32 TVvOsn::Partner() const { return geCod1->Value().AsInteger(); }
qint32 TVvOsn::TypeCode() const { return geTip->Value().AsInteger(); }
// Judged by the register of the chosen source type, not by the new document; contracts are the
// sources that can have a stage.
bool TVvOsn::IsContract() const
{
    const QString r = source_.NAME_R.trimmed();
    return r == QStringLiteral("G_DOG") || r == QStringLiteral("G_DOGV");
}

void TVvOsn::geTipInit()
{
    // Whether the source may be remembered as a basis: allowed for AVOT_M, then for formats other
    // than AKT_VZM when the link mode is known for olBasis. Otherwise the array must have a place
    // for the basis type.
    const auto& linkMode = OsnParamsSteps().LinkTypeMode;
    if (current_.FORMAT == QStringLiteral("AVOT_M")) {
        basisAllowed_ = true;
    } else if (current_.FORMAT != QStringLiteral("AKT_VZM") && linkMode && linkMode(olBasis).has_value()) {
        basisAllowed_ = true;
    } else {
        basisAllowed_ = places_.FindMesto(QStringLiteral("OSN@T_OSN")) != nullptr;
        if (!basisAllowed_) cbOsn->setEnabled(false);
    }
    geTip->SetValue(TMValue(int(current_.TYP_OSN)));
    if (SetSourceType(geTip->Value(), riQuiet) == 0) geTip->SetValue(TMValue(0));
}

// Makes a type the source and rebuilds what depends on it: the check box, the radio items and the
// number look-up. Returns 1 when the type is accepted, 0 for no type and -1 for a refusal; after a
// refusal source_ and the shown description stay as they were.
int TVvOsn::SetSourceType(const TMValue& value, int flags)
{
    qint32 t = value.AsInteger();
    int result = 0;
    QString text;
    TReeInfo found;
    if (t != 0) {
        text = lTip->text();
        result = -1;
        if (GetReeInfo(t, flags, found)) {
            result = 1;
            // Two non-blank CONTROL values that differ mean opposite directions, and the user must
            // confirm the pair. A blank one on either side raises no question.
            if (!Blank(current_.CONTROL) && !Blank(found.CONTROL) && current_.CONTROL != found.CONTROL &&
                ShowMsgBox(found.NAME_D + T(VvOsnText::And) + current_.NAME_D + T(VvOsnText::OppositeDirections),
                           windowTitle(), QStringLiteral("YN")) == mrNo)
                result = -1;
        }
        if (result == 1) {
            source_ = found;
            text = source_.NAME_D;
        }
    } else {
        source_ = TReeInfo();
    }
    if (basisAllowed_ && result >= 0) {
        // A type cannot be its own basis: with the same type on both sides the document is only a
        // sample, and the check box is switched off.
        if (result == 1 && source_.TIP != current_.TIP) {
            if (current_.FORMAT == QStringLiteral("AVOT_M") && source_.FORMAT == QStringLiteral("AVOT_M") &&
                !places_.FindMesto(QStringLiteral("OSN@T_OSN"))) {
                cbOsn->SetCheckedDirect(false);
                cbOsn->setEnabled(false);
            } else if (!cbOsn->isEnabled()) {
                // The box is checked only when it goes from disabled to enabled. If the user has
                // cleared it, a change to another allowed type does not check it again.
                cbOsn->SetCheckedDirect(true);
                cbOsn->setEnabled(true);
            }
        } else {
            cbOsn->SetCheckedDirect(false);
            cbOsn->setEnabled(false);
        }
        // The wording follows the link RunGbObr will make: the advance text belongs to the same
        // pair of WHERE_CH71 values that gives olAdvance there. The text is kept in cbTemplate_
        // and reaches the check box through DropChoice.
        if (cbOsn->isEnabled() && current_.FORMAT == QStringLiteral("AVOT_M") && source_.FORMAT != QStringLiteral("AVOT_M"))
            cbTemplate_ = current_.WHERE_CH71 == QStringLiteral("о") && source_.WHERE_CH71 == QStringLiteral("р")
                              ? T(VvOsnText::AsAdvance)
                              : T(VvOsnText::InBreakdown);
        else
            cbTemplate_ = T(VvOsnText::RememberBasis);
    }
    // A refused type leaves the radio items alone, unless they have not been set up yet, which a
    // zero in roles_[1] shows.
    if (currentRole_ > 0 && (result >= 0 || roles_[1] == 0)) {
        if (result <= 0) {
            // Indexed by the current role, which must lie within 0 to 3, and gives the two other
            // roles: role 2 gives 1 and 3, so without a source type the items offer both opposite
            // journals.
            static const int others[4][2] = {{0, 0}, {2, 3}, {1, 3}, {1, 2}};
            roles_[0] = others[currentRole_][0];
            roles_[1] = others[currentRole_][1];
            const int selected = rgWhat->GetItemIndex();
            rgWhat->SetItems({T(VvOsnText::ByJournal) + OplRoleName(roles_[0]), T(VvOsnText::ByJournal) + OplRoleName(roles_[1])});
            rgWhat->SetItemIndexSilently(selected < 0 ? 0 : selected);
        } else {
            // Role 0 stands for the register. With a source type the first item is its register
            // and the second the journal of the source's own role.
            roles_[0] = 0;
            roles_[1] = OplRole(source_.WHERE_OPL);
            const QString code = QString::number(t);
            QString second;
            if (roles_[1] == 0)
                second = T(VvOsnText::NoRole1) + code + T(VvOsnText::NoRole2);
            else if (source_.TIP == current_.TIP)
                second = T(VvOsnText::SameType);
            else if (roles_[1] == currentRole_)
                second = T(VvOsnText::Incompatible1) + code + T(VvOsnText::Incompatible2) + QString::number(current_.TIP) +
                         T(VvOsnText::Incompatible3);
            else
                second = T(VvOsnText::ByJournalOfTypeSp) + code;
            // The second item also says why it cannot be used when the role is missing or does not
            // fit; rgWhatValid refuses it for the same three reasons.
            rgWhat->SetItems({T(VvOsnText::ByRegister), second});
            rgWhat->SetItemIndexSilently(0);
        }
    }
    // The roles behind the items may have changed although the index did not, so the look-up is
    // chosen again.
    SelectNumberLookup(rgWhat->GetItemIndex());
    lTip->setText(text);
    return result;
}

// With askRadio a settlements journal can stand in for the missing type. geNomValid passes false,
// because a number can be checked only against a known type.
bool TVvOsn::CheckTypeGiven(bool askRadio)
{
    if (TypeCode() != 0) return true;
    const int item = rgWhat->GetItemIndex();
    if (askRadio && item >= 0 && item < 2 && roles_[item] != 0) return true;
    WarningBox(windowTitle(), T(VvOsnText::TypeFirst));
    if (askRadio) geTip->setFocus();
    return false;
}

// An item with a role opens the settlements query, an item with role 0 the register. An index
// outside 0 and 1 also means the register.
void TVvOsn::SelectNumberLookup(int item) { opl_ = item >= 0 && item < 2 && roles_[item] != 0; }

// Brings the dialog back to a single, unlisted number and undoes ShowSeveral. Clearing Params
// matters most: ids left from an earlier list would otherwise be used for a number they do not
// belong to.
void TVvOsn::DropChoice()
{
    Label3->hide();
    Label3->setText(QString());
    Label3->move(label3Left_, Label3->y());
    geNom->resize(kNomWide, geNom->height());
    cbOsn->setText(cbTemplate_);
    if (Params) Params->Clear();
}

void TVvOsn::geTipValid(TValidInfo& res)
{
    // On a refusal the old type, its number and the listed documents all stay. Only an accepted
    // type drops them, as they belong to the former register.
    if (SetSourceType(res.Value, riNeedRegister) < 0) {
        res.Apply = false;
        res.RefuseAction = 2;
        return;
    }
    DropChoice();
    geNom->SetValue(TMValue(QString()));
    if (Params) Params->Stage = 0;
    stage_ = 0;
}

void TVvOsn::geTipF7(TF7Info& info)
{
    qint32 code = 0;
    TReeInfo chosen;
    if (!ChooseDocType(this, code, chosen)) return;
    info.Value = TMValue(int(code));
    info.Apply = true;
}

void TVvOsn::geCod1Valid(TValidInfo& res)
{
    qint32 code = res.Value.AsInteger();
    // Code 0 means no partner condition: the name is cleared and the documents already chosen
    // stay.
    if (code == 0) {
        ICod1->setText(QString());
        return;
    }
    TCod1Info info;
    if (!CheckCod1(code, false, nullptr, QString(), 0, &info)) {
        res.Apply = false;
        return;
    }
    ICod1->setText(info.FieldValue(QStringLiteral("PYR3")).AsString().trimmed());
    // Another partner makes the listed documents doubtful, so the choice is dropped once the code
    // has been accepted.
    DropChoice();
}

void TVvOsn::geCod1F7(TF7Info& info)
{
    qint32 code = Partner();
    if (!CheckCod1(code, true, nullptr, QString(), 0, nullptr)) return;
    info.Value = TMValue(int(code));
    info.Apply = true;
}

void TVvOsn::rgWhatValid(TValidInfo& res)
{
    const int a = res.Value.AsInteger();
    // Only the second item can be refused. Without a source type it cannot be, since its role then
    // comes from the table of other roles and differs from the current one.
    if (a == 1) {
        QString refusal;
        if (roles_[1] == 0)
            refusal = source_.NAME_D + T(VvOsnText::NoRoleOfSource);
        else if (source_.TIP == current_.TIP)
            refusal = T(VvOsnText::SameTypeRefused);
        else if (roles_[1] == currentRole_) {
            QString name = current_.NAME_D;
            // The name goes into the middle of a sentence, so its first letter is made small; an
            // empty name has none to change.
            if (!name.isEmpty()) name[0] = name[0].toLower();
            refusal = source_.NAME_D + T(VvOsnText::AsWell) + name + T(VvOsnText::ActsAs) + OplRoleName(currentRole_);
        }
        if (!refusal.isEmpty()) {
            InfoBox(windowTitle(), refusal);
            // The index goes back to the register's item, and opl_ is set to match it.
            res.Value = TMValue(0);
            SelectNumberLookup(0);
            return;
        }
    }
    SelectNumberLookup(a);
}

// Accepts a number in three cases: blank while at least two documents are listed, equal to the
// single listed one, or found in the register. With one document listed as "12", typing "12" needs
// no search, while "13" is looked up and drops the listed id.
void TVvOsn::geNomValid(TValidInfo& res)
{
    if (!CheckTypeGiven(false)) {
        res.Apply = false;
        res.RefuseAction = 2;
        return;
    }
    QString number = res.Value.AsString();
    const int listed = Params ? Params->Numbers.Count() : 0;
    if (Blank(number)) {
        if (listed < 2) {
            InfoBox(windowTitle(), T(VvOsnText::SomeNumber));
            res.Apply = false;
            return;
        }
    } else if (!(listed == 1 && Params->Numbers.Text(0) == number)) {
        qint32 type = TypeCode();
        if (!LookupDocInRee(type, number, fdWarnOnly, Partner(), nullptr, nullptr)) {
            res.Apply = false;
            return;
        }
        // LookupDocInRee may rewrite the number, so its form is taken and not the typed one.
        res.Value = TMValue(number);
        DropChoice();
    }
    // A stage belongs to one contract number, so it is forgotten at each validation and asked for
    // again.
    stage_ = 0;
    if (!Blank(number) && IsContract()) {
        const TContractStageSteps& steps = ContractStageSteps();
        // The two contract registers have different stage dialogs. An absent dialog, a refusal or
        // stage 0 leaves the contract without a stage.
        const auto& choose =
            source_.NAME_R.trimmed() == QStringLiteral("G_DOG") ? steps.LookupContractStage : steps.ChooseContractStage;
        qint32 stage = 0;
        if (choose && choose(number.trimmed(), stage) && stage != 0) {
            stage_ = stage;
            Label3->setText(T(VvOsnText::Stage) + QString::number(stage));
            Label3->move(label3Left_ + 40, Label3->y());
            Label3->show();
        }
    }
    if (cbOsn->isEnabled()) res.FocusTo = cbOsn;
}

bool TVvOsn::ApplyNumber(const QString& number)
{
    // Sends a number set by code through the same checks as a typed one, then stores the value as
    // the validation left it.
    TValidInfo res(geNom->Value());
    res.Value = TMValue(number);
    geNomValid(res);
    if (!res.Apply) return false;
    geNom->SetValue(res.Value);
    return true;
}

// The empty number field is deliberate: geNomValid accepts a blank when two or more documents are
// listed. Callers fill the lists and Label3's text beforehand.
void TVvOsn::ShowSeveral()
{
    geNom->SetValue(TMValue(QString()));
    geNom->resize(kNomNarrow, geNom->height());
    // The replacement works on a copy, so cbTemplate_ keeps the wording for one document and
    // DropChoice can restore it.
    cbOsn->setText(QString(cbTemplate_).replace(T(VvOsnText::OneChosen), T(VvOsnText::SomeChosen)));
    Label3->move(label3Left_, Label3->y());
    Label3->show();
    gbObr->setFocus();
}

void TVvOsn::geNomF7(TF7Info& info)
{
    if (!CheckTypeGiven(true)) return;
    if (Blank(source_.NAME_R)) {
        WarningBox(ApplicationTitle(), source_.NAME_D.trimmed() + T(VvOsnText::NotInRegisters));
        return;
    }
    if (info.KeyVariant == sfAltF7) {
        // The card shows one document, so a list of several is refused. The stored id is passed
        // only if the field still holds the number it was picked with; otherwise 0 is passed and
        // the number has to do.
        const int listed = Params ? Params->Numbers.Count() : 0;
        if (listed >= 2) {
            InfoBox(windowTitle(), T(VvOsnText::NoCardOfList));
            return;
        }
        const QString number = geNom->GetText();
        const qint32 id = listed == 1 && Params->Numbers.Text(0) == number ? Params->Ids.Text(0).toInt() : 0;
        ShowDocByNumber(id, source_.TIP, number);
        return;
    }
    auto desc = std::make_unique<TTfInfo>();
    try {
        GetTfMan()->LoadInfo(source_.NAME_R.trimmed(), *desc);
    } catch (const std::exception& e) {
        ErrorBox(source_.NAME_R, ExceptionText(e));
        return;
    }
    auto table = std::make_unique<TXTable>();
    try {
        table->LoadTblAlias(desc->TblAlias);
    } catch (const std::exception& e) {
        ShowAppException(e);
        return;
    }
    const TTblInfo& tbl = table->TblInfo();
    // The register's table is restricted by the document type, so without a field for that type
    // the look-up could show documents of other types and is not opened.
    const TTblField* typeField = tbl.FindFieldByArrayElement(QStringLiteral("DOC@TYP_D"));
    if (!typeField) {
        InfoBox(ApplicationTitle(), T(VvOsnText::InPlacesOfTable) + desc->TblAlias + T(VvOsnText::NoTypeElement));
        return;
    }
    const qint32 partner = Partner();
    QString suffix;
    QStringList partnerFields;
    if (partner != 0) {
        partnerFields = PartnerConditionFields(tbl);
        if (partnerFields.isEmpty()) {
            InfoBox(T(VvOsnText::ChooseBasis), T(VvOsnText::InPlacesOfTable2) + desc->TblAlias + T(VvOsnText::NoPartnerElement));
            return;
        }
        suffix = T(VvOsnText::ByPartner) + QString::number(partner);
    }
    // The type takes the first key of the restriction. The counts are raised to at least 1 and not
    // set to it, so a description with 2 keys keeps its second.
    desc->Restrict.KeyField[0] = typeField->FieldName;
    desc->Restrict.KeyVal[0] = QString::number(source_.TIP);
    desc->Restrict.NumKeyFields = std::max(desc->Restrict.NumKeyFields, 1);
    desc->Restrict.NumKeyVals = std::max(desc->Restrict.NumKeyVals, 1);
    try {
        // The description and the partner condition must be applied before Open, which reads the
        // rows by them; the restriction by type follows on the open table.
        ApplyTfInfo(*table, *desc, nullptr);
        // The partner's documents are chosen by the server: the table reads only them.
        if (partner != 0) RestrictToPartner(*table, partnerFields, partner);
        table->Open();
        table->ApplyRestriction(nullptr);
    } catch (const std::exception& e) {
        ShowAppException(e);
        return;
    }
    TField* numberField = nullptr;
    TField* idField = nullptr;
    if (const TTblField* f = tbl.FindFieldByArrayElement(QStringLiteral("DOC@NOM_D"))) numberField = table->FindField(f->FieldName);
    if (const TTblField* f = tbl.FindFieldByArrayElement(QStringLiteral("DOC@ID"))) idField = table->FindField(f->FieldName);
    // The number field is required, as it is the look-up's result. The id field is optional and
    // decides whether several documents can be marked.
    if (!numberField) {
        InfoBox(ApplicationTitle(), T(VvOsnText::InPlacesOfTable) + desc->TblAlias + T(VvOsnText::NoNumberElement));
        return;
    }
    if (idField) {
        if (Params) {
            Params->TableAlias = table->TblAlias();
            Params->Clear();
        }
        // The former choice goes before the window opens, so a cancelled window leaves no
        // documents listed.
        DropChoice();
        TMultyLookup window(this);
        try {
            window.Init(*table, *desc, nullptr);
            if (partner != 0) ShortLookup(window);
            window.setWindowTitle(window.windowTitle() + suffix);
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
        if (window.exec() != QDialog::Accepted) return;
        const auto& marks = window.MarkedRows();
        // Without marks the current row is the choice. It is taken as well when Params is null,
        // since there is then nowhere to keep a list.
        if (marks.empty() || !Params) {
            const QString number = numberField->AsString();
            if (Params) {
                Params->Ids.Add(idField->AsString());
                Params->Numbers.Add(number);
            }
            info.Value = TMValue(number);
            info.Apply = true;
            return;
        }
        QStringList display;
        for (const TBookmark& mark : marks) {
            // The fields always show the table's current row, so the table is moved to each mark
            // before its id and number are read. Both lists are added to together and stay
            // parallel.
            table->GotoBookmark(mark);
            Params->Ids.Add(idField->AsString());
            Params->Numbers.Add(numberField->AsString());
            display << numberField->AsString().trimmed();
        }
        Label3->setText(display.join(QLatin1String(", ")));
        // One marked row is treated as a plain choice and its number goes into the field.
        if (Params->Numbers.Count() == 1) {
            info.Value = TMValue(Params->Numbers.Text(0));
            info.Apply = true;
            return;
        }
        // With several rows info.Apply is not set here; the documents live in Params and the field
        // is emptied.
        ShowSeveral();
        return;
    }
    // A table without an id field allows one row only and gives just its number. The id is then
    // found by RunGbObr when it looks the number up.
    TLookupForm window(this);
    try {
        if (partner != 0) window.KeepPlacement = true;
        window.Init(*table, *desc, nullptr);
        if (partner != 0) ShortLookup(window);
        window.setWindowTitle(window.windowTitle() + suffix);
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    if (window.exec() != QDialog::Accepted) return;
    info.Value = TMValue(numberField->AsString());
    info.Apply = true;
}

void TVvOsn::geOplF7(TF7Info& info)
{
    const int item = rgWhat->GetItemIndex();
    // The query is named by the pair of roles. A pair without a query ends the look-up silently.
    const QString name = OplataQueryName(currentRole_, item >= 0 && item < 2 ? roles_[item] : 0);
    if (name.isEmpty()) return;
    TQueryInfo* query = OpenOplataQuery(name, fqReport | fqReturnsRows);
    if (!query) return;
    QString suffix;
    if (!Blank(current_.CONTROL)) suffix += QStringLiteral(" (") + current_.CONTROL + u')';
    if (TypeCode() != 0) suffix += T(VvOsnText::OfType) + QString::number(TypeCode());
    if (Partner() != 0) suffix += T(VvOsnText::ByPartner) + QString::number(Partner());
    if (!Params) return;
    try {
        TQuery rows;
        TQueryMan::PrepareQuery(&rows, *query);
        const auto param = [&](const char* n) { return rows.Params().FindParam(QLatin1String(n)); };
        // A parameter the query does not have is skipped. A blank CONTROL is sent as "*", and a
        // missing partner or type as 0.
        if (TParam* p = param("ctr")) p->SetAsString(Blank(current_.CONTROL) ? QStringLiteral("*") : current_.CONTROL);
        if (TParam* p = param("cd1")) p->SetAsInteger(Partner());
        if (TParam* p = param("tip")) p->SetAsInteger(TypeCode());
        rows.Open();
        // Cleared only after the query has opened, so a failing query leaves the listed documents
        // alone.
        Params->Clear();
        DropChoice();
        const bool act = current_.FORMAT == QStringLiteral("AKT_VZM");
        TQueryLookupForm window(*query, rows, this);
        Params->AktVzmMode = act ? 1 : 0;
        if (!rows.IsEmpty()) {
            window.Grid().SetDBOptions(window.Grid().DBOptions() | dgMultiSelect);
            if (auto* panel = window.findChild<QLabel*>(QStringLiteral("Panel1"))) {
                panel->setText(T(VvOsnText::CtrlHint));
                panel->setFixedWidth(panel->fontMetrics().horizontalAdvance(panel->text()) + 8);
            }
        }
        TXBookmarkList& marks = window.Grid().SelectedRows();
        // One mark on the current row is the same as no mark. One mark on another row counts as
        // several, because the current row is then not the chosen one; the collected result may
        // therefore hold a single document.
        const auto several = [&] { return !(marks.Count() == 0 || (marks.Count() == 1 && marks.CurrentRowSelected())); };
        // Marked rows that cannot be taken keep the window open with the reason.
        TOplataChoice c;
        TTfItem* sourceForm = nullptr;
        window.OnCloseQuery = [&]() -> bool {
            if (!several()) return true;
            QString error;
            {
                TWaitBox wait(T(VvOsnText::Viewing));
                const TBookmark here = rows.GetBookmark();
                rows.DisableControls();
                // Each attempt to close starts from empty lists, or rows collected by a refused
                // attempt would be added twice.
                Params->Clear();
                Params->AktVzmMode = act ? 1 : 0;
                try {
                    c = CollectOplataRows(rows, [&] { return marks.CurrentRowSelected(); }, marks.Count(), act, *Params);
                    error = c.Error;
                } catch (const std::exception& e) {
                    // The wait box is removed before the error appears over the window.
                    wait.PopAll();
                    ShowAppException(e);
                    error.clear();
                    // The error has just been shown, so error is emptied to avoid a second box,
                    // while the non-empty c.Error still keeps the window open.
                    c.Error = QStringLiteral("-");
                }
                // Outside the try block, so the cursor and the controls are restored after a
                // failure too.
                rows.GotoBookmark(here);
                rows.EnableControls();
            }
            if (!error.isEmpty()) WarningBox(windowTitle(), error);
            if (!c.Error.isEmpty()) {
                Params->Clear();
                Params->AktVzmMode = act ? 1 : 0;
                return false;
            }
            // An act accepts rows of several types, which give type 0 and a result of 0 here.
            // Other documents need one definite type with a register, that is, a result of 1.
            if (c.Type != source_.TIP && (act ? SetSourceType(TMValue(int(c.Type)), riQuiet) < 0
                                              : SetSourceType(TMValue(int(c.Type)), riNeedRegister) != 1))
                return false;
            sourceForm = !act && c.FirstId != 0 ? GetTfMan()->FindItem(source_.NAME_R.trimmed()) : nullptr;
            // Several documents are handled by their ids, which needs the register's table. A
            // single one can still be found by its number.
            if (!act && !sourceForm && c.Count > 1) {
                WarningBox(windowTitle(), T(VvOsnText::NoTfDescription).arg(source_.NAME_R));
                return false;
            }
            return true;
        };
        if (!window.Execute(suffix)) {
            Params->AktVzmMode = 0;
            return;
        }
        if (!several()) {
            // The query must return the type, the id and the number as its first three columns, in
            // this order.
            const qint32 type = rows.Fields()[0].AsInteger();
            const QString id = rows.Fields()[1].AsString();
            const QString number = rows.Fields()[2].AsString();
            if (type == 0) {
                WarningBox(windowTitle(), T(VvOsnText::NoBasisType));
                return;
            }
            if (Blank(number)) {
                WarningBox(windowTitle(), T(VvOsnText::NoBasisNumber));
                return;
            }
            if (type != source_.TIP && SetSourceType(TMValue(int(type)), riNeedRegister) != 1) return;
            geTip->SetValue(TMValue(int(type)));
            // SetSourceType puts the radio item back to the register, so the journal the row came
            // from is chosen again.
            rgWhat->SetItemIndexSilently(1);
            SelectNumberLookup(1);
            Params->Clear();
            if (act) {
                Params->AktVzmMode = 1;
                Params->TableAlias.clear();
                // An act keeps the whole settlement row with the number. Other documents keep only
                // the id and number, and only if the id is not 0; otherwise the number alone is
                // validated later.
                auto record = std::make_unique<TOplInfo>();
                ReadOsnDocument(*record, rows);
                Params->Ids.Add(id);
                Params->Numbers.Add(number, std::move(record));
            } else if (id.toInt() != 0) {
                if (TTfItem* tf = GetTfMan()->FindItem(source_.NAME_R.trimmed())) {
                    Params->TableAlias = tf->TblAlias;
                    Params->Ids.Add(id);
                    Params->Numbers.Add(number);
                }
            }
            info.Value = TMValue(number);
            info.Apply = true;
            return;
        }
        geTip->SetValue(TMValue(int(c.Type)));
        // A type rebuilt the items with the source's role second; rows of several types in an
        // act leave the items, and the one they came from stays chosen.
        if (c.Type != 0) {
            rgWhat->SetItemIndexSilently(1);
            SelectNumberLookup(1);
        }
        Params->BasisNumber = c.NumbersText;
        if (!act) {
            Params->Clear();
            if (TTfItem* tf = sourceForm) {
                Params->TableAlias = tf->TblAlias;
                // The collected texts hold one document per line: "5\n8" with "A1\nA2" gives 5
                // with A1 and 8 with A2. An id without a matching line gets an empty number, which
                // keeps the lists equally long.
                const QStringList ids = c.IdsText.split(u'\n'), numbers = c.NumbersText.split(u'\n');
                for (qsizetype i = 0; i < ids.size(); ++i) {
                    Params->Ids.Add(ids[i]);
                    Params->Numbers.Add(i < numbers.size() ? numbers[i] : QString());
                }
            }
        }
        Label3->setText(c.Display);
        // A single mark away from the current row ends here and is returned like a plain choice.
        if (Params->Ids.Count() <= 1) {
            info.Value = TMValue(c.NumbersText.section(u'\n', 0, 0));
            info.Apply = true;
            return;
        }
        ShowSeveral();
    } catch (const EAbort&) {
        if (Params) Params->AktVzmMode = 0;
    } catch (const std::exception& e) {
        ShowAppException(e);
        if (Params) Params->AktVzmMode = 0;
    }
}

void TVvOsn::gbObrClick()
{
    // Every step writes into the new document's places and its basis parameters; a step that
    // refuses puts both back as they were, so the document never opens half-filled and the
    // next click starts from the same choice.
    TPlacesSnapshot snapshot(places_);
    // Both snapshots are taken before RunGbObr, which changes the link kind and the lists before
    // its first refusal can occur.
    TParamsSnapshot params(Params);
    try {
        RunGbObr();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    // RunGbObr sets result_ to 0 only after the form has agreed to close, so any other value here
    // means a refusal, an error or an abort. This relies on result_ being non-zero before the
    // click.
    if (result_ != 0) {
        snapshot.Restore();
        params.Restore();
    }
}

// Checks the choice, gathers the source into a separate array, fills the new document's empty
// places from it and sets what must not be inherited; then it records the link to the basis. A
// plain return or an exception at any step means failure and is undone by gbObrClick.
void TVvOsn::RunGbObr()
{
    // Lets the steps run without a null test at each use when the caller gave no parameters; what
    // they write is then dropped.
    TOsnParams fallback;
    TOsnParams& params = Params ? *Params : fallback;
    // With the box cleared the document is a sample and no link is kept. The branches below set a
    // more special kind where one applies.
    if (!cbOsn->isChecked()) params.LinkKind = olNone;
    TReeInfo current = current_;
    if (params.AktVzmMode) {
        // An act whose own requisites cannot be completed stays unopened.
        if (!CopyDocRequisites(current, places_, 0)) return;
        places_.SetValue(QStringLiteral("DOC@DATA_D"), TMValue(current_.DefaultDate()));
        if (Partner() != 0) {
            places_.SetValue(QStringLiteral("KORR@COD1"), TMValue(int(Partner())));
            places_.SetValue(QStringLiteral("KORR@PYR3"), TMValue(ICod1->text()));
        }
        if (CloseGetForm(true)) result_ = 0;
        return;
    }
    if (TypeCode() == 0) {
        geTip->setFocus();
        throw Exception(T(NoDocTypeText));
    }
    // A blank number is enough only while documents are listed by id.
    if (params.Ids.IsEmpty() && Blank(geNom->GetText())) {
        geNom->setFocus();
        throw Exception(T(VvOsnText::NoNumber));
    }
    TMasOb source;
    source.AddStandardPlaces(QStringLiteral("REE"));
    params.BasisType = source_.TIP;
    params.BasisGoodsTable = source_.FORMAT;
    params.GoodsNames.clear();
    const int sourceRole = OplRole(source_.WHERE_OPL);
    // The id of the (first) source document: the register's places of a source need not hold
    // the id, and the transfer keeps the keys of the array it fills.
    qint32 firstId = 0;
    // A typed number: the register is searched, and the record found fills the source array and
    // gives the id.
    if (params.Ids.IsEmpty()) {
        qint32 type = source_.TIP;
        QString number = geNom->GetText();
        qint32 id = 0;
        if (!LookupDocInRee(type, number, fdWarnOnly, Partner(), &source, &id)) return;
        geNom->SetValue(TMValue(number));
        params.BasisNumber = number;
        if (source_.FORMAT == QStringLiteral("TEMP_M") && current_.FORMAT == QStringLiteral("TEMP_M"))
            params.GoodsNames << source.GetValue(QStringLiteral("TOV@NAME_D")).AsString();
        // The id in the array is preferred if it has such a place; otherwise the one from the
        // search is used.
        const qint32 sourceId =
            source.FindMesto(QStringLiteral("DOC@ID")) ? source.GetValue(QStringLiteral("DOC@ID")).AsInteger() : id;
        firstId = sourceId;
        if (sourceId > 0) {
            params.Ids.Add(QString::number(sourceId));
            params.Numbers.Add(source.GetValue(QStringLiteral("DOC@NOM_D")).AsString());
            // Settlements are checked only between two different, known roles. A true result stops
            // the fill.
            if (currentRole_ > 0 && sourceRole > 0 && currentRole_ != sourceRole &&
                CheckOsnSettlements(params, currentRole_, sourceRole))
                return;
            if (TOsnCoeff* coeff = params.Ids.Object(0)) TransferOsnCurrency(params, source, *coeff, nullptr);
        }
    } else {
        params.BasisNumber.clear();
        if (currentRole_ > 0 && sourceRole > 0 && currentRole_ != sourceRole &&
            CheckOsnSettlements(params, currentRole_, sourceRole))
            return;
        // Listed documents: their sums are transferred into the source first, and only then can
        // the dependent sums be completed.
        TransferOsnSums(params, source);
        CompleteDocSums(source);
        // The source array stands for its first document, whose number names the contract.
        firstId = params.Ids.Text(0).trimmed().toInt();
        source.SetValue(QStringLiteral("DOC@TYP_D"), TMValue(int(source_.TIP)));
        source.SetValue(QStringLiteral("DOC@ID"), TMValue(int(firstId)));
        if (params.Numbers.Count() > 0) source.SetValue(QStringLiteral("DOC@NOM_D"), TMValue(params.Numbers.Text(0)));
    }
    if (!Blank(current_.CONTROL)) {
        const bool plus = current_.CONTROL == QStringLiteral("+");
        // With "+" the source's payer is compared with the own partner code, with another
        // direction its recipient.
        const QString group = plus ? QStringLiteral("PLAT") : QStringLiteral("POL");
        if (source.GetValue(group + QStringLiteral("@COD1")).AsInteger() == ownCode_) {
            const QString text = T(VvOsnText::OwnCode1) + T(source_.TIP == current_.TIP ? VvOsnText::Sample : VvOsnText::Basis) +
                                 T(VvOsnText::OwnCode2) + T(plus ? VvOsnText::Payer : VvOsnText::Recipient) +
                                 T(VvOsnText::OwnCode3);
            // The question is put so that only No goes on; Yes or closing the box stops the fill.
            if (ShowMsgBox(text, windowTitle(), QStringLiteral("YN")) != mrNo) return;
        }
    }
    params.BasisForms = source_.TFORMS;
    // Only empty places are filled, so values the new document already has win over those of the
    // source.
    places_.FillEmptyFrom(source);
    if (!CopyDocRequisites(current, places_, 3)) return;
    // Number, date and internal number are set after the fill, because the fill would have brought
    // over those of the source document.
    places_.SetValue(QStringLiteral("DOC@NOM_D"), TMValue(QString()));
    places_.SetValue(QStringLiteral("DOC@DATA_D"), TMValue(current_.DefaultDate()));
    places_.SetValue(QStringLiteral("DOC@NOM"), TMValue(0));
    if (IsContract()) {
        places_.SetValue(QStringLiteral("DOG@N_DOG_M"), TMValue(source.GetValue(QStringLiteral("DOC@NOM_D")).AsString()));
        places_.SetValue(QStringLiteral("DOG@ID_DOG"), TMValue(int(firstId)));
        places_.SetValue(QStringLiteral("DOG@N_ET"), TMValue(int(stage_)));
        if (stage_ != 0) {
            if (const auto& join = ContractStageSteps().JoinCommParams) join(geNom->GetText().trimmed(), stage_, places_);
            // The stage goes into the parameters only for a document of format ET or one of the
            // contract's own type; others have it in their places alone.
            if (current_.FORMAT == QStringLiteral("ET") || source_.TIP == current_.TIP) params.Stage = stage_;
        }
    }
    const bool avotFromOther = current_.FORMAT == QStringLiteral("AVOT_M") && source_.FORMAT != QStringLiteral("AVOT_M");
    if (current_.WHERE_CH71 == QStringLiteral("о") && avotFromOther && source_.WHERE_CH71 == QStringLiteral("р") &&
        cbOsn->isChecked()) {
        // An advance is linked in its own way through CopyAvotRequisites, so the basis places of
        // the next branch are not filled.
        params.LinkKind = olAdvance;
        ConfirmDocType(olAdvance, source_.TIP, current_.TIP);
        CopyAvotRequisites(places_, source, source_.NAME_D, &params);
        params.TableAlias.clear();
    } else if (source_.TIP != current_.TIP && basisAllowed_ && cbOsn->isChecked()) {
        if (avotFromOther) params.LinkKind = olAdvanceBreakdown;
        ConfirmDocType(params.LinkKind, source_.TIP, current_.TIP);
        QString basisText;
        // These defaults stay for several documents: id 0 and no date, since one basis field
        // cannot name them all. The text then lists the numbers from Label3.
        TMValue id(0), date{TMDate()};
        if (params.Ids.Count() < 2) {
            basisText = source_.NAME_D.trimmed() + T(RequisitesText::Number) + geNom->GetText().trimmed();
            id = TMValue(int(firstId));
            const TMValue d = source.GetValue(QStringLiteral("DOC@DATA_D"));
            if (!d.IsBlank()) date = d;
        } else {
            QString name = source_.NAME_F;
            // The type's name is cut at the bracket before the list of numbers: "Invoices
            // (outgoing)" becomes "Invoices".
            if (name.contains(u'(')) name = name.left(name.indexOf(u'('));
            basisText = name.trimmed() + T(RequisitesText::Numbers) + Label3->text().trimmed();
        }
        places_.SetValue(QStringLiteral("OSN@T_OSN"), geTip->Value());
        places_.SetValue(QStringLiteral("OSN@N_OSN"), geNom->Value());
        places_.SetValue(QStringLiteral("OSN@ID"), id);
        places_.SetValue(QStringLiteral("OSN@D_OSN"), date);
        const QString comment =
            stage_ != 0 && IsContract() ? basisText + QStringLiteral(", ") + Label3->text() : basisText + u'.';
        // The comment is limited to 126 characters, which a long list of numbers can exceed.
        places_.SetValue(QStringLiteral("COMM@COMM3"), TMValue(comment.left(126)));
        if (source_.WHERE_BOOK == 2 && (current_.WHERE_BOOK == 1 || current_.WHERE_BOOK == 4)) {
            places_.SetValue(QStringLiteral("DOKA@DOC_TYPE"), geTip->Value());
            places_.SetValue(QStringLiteral("DOKA@DOC_NOM"), geNom->Value());
            places_.SetValue(QStringLiteral("DOKA@DOC_ID"), id);
            places_.SetValue(QStringLiteral("DOKA@DOC_DATE"), date);
        }
        if (avotFromOther) {
            QString nobody;
            SelectKadryPerson(nobody, false, &places_, QStringLiteral("POL"), 0, nullptr);
            qint32 own = ownCode_;
            CheckCod1(own, false, &places_, QStringLiteral("PLAT"), 2, nullptr);
            // The table's alias is looked up only when the choice did not bring one, as with a
            // typed number.
            if (Blank(params.TableAlias))
                if (TTfItem* tf = GetTfMan()->FindItem(source_.NAME_R.trimmed())) params.TableAlias = tf->TblAlias;
        }
    } else if (avotFromOther) {
        params.TableAlias.clear();
    }
    // result_ turns 0 only if the form really closes. If it refuses, the places go back to their
    // former values.
    if (CloseGetForm(true)) result_ = 0;
}

void TVvOsn::GetButton2Click()
{
    TReeInfo current = current_;
    // A refusal here or by the closing form keeps the dialog open. The listed documents are
    // cleared only after both have succeeded, so the choice is still there for another try.
    if (!CopyDocRequisites(current, places_, 0)) return;
    if (!CloseGetForm(true)) return;
    if (Params) {
        Params->Clear();
        Params->GoodsNames.clear();
    }
    result_ = 1;
}

std::optional<std::vector<bool>> AskTransferRequisites(const QString& caption, const QString& prompt,
                                                        const QStringList& titles)
{
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("FCloseVed"));
    dialog.setWindowTitle(caption);
    auto* label = new QLabel(prompt, &dialog);
    label->setObjectName(QStringLiteral("Label1"));
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("RChLst"));
    for (const QString& title : titles) {
        // Each title becomes an unchecked item, so nothing is transferred unless the user ticks
        // it.
        auto* item = new QListWidgetItem(title, list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    list->setCurrentRow(0);
    auto* go = new QPushButton(T(RequisitesText::Continue), &dialog);
    go->setObjectName(QStringLiteral("btContinue"));
    go->setDefault(true);
    auto* cancel = new QPushButton(T(RequisitesText::Cancel), &dialog);
    cancel->setObjectName(QStringLiteral("btCancel"));
    QObject::connect(go, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(go);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(label);
    layout->addWidget(list);
    layout->addLayout(buttons);
    dialog.resize(330, 240);
    list->setFocus();
    // Cancelling gives nullopt, which differs from a vector of false values: that one means
    // Continue with nothing ticked.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    std::vector<bool> kept;
    // The answer has one flag per title, in the order of the titles, so the caller can match them
    // by index.
    for (int i = 0; i < list->count(); ++i) kept.push_back(list->item(i)->checkState() == Qt::Checked);
    return kept;
}

void InstallRequisitesSourceForms()
{
    InstallDocRequisitesCopy();
    DocRequisitesWindows().AskTransfer = &AskTransferRequisites;
    // Params is set before ShowModal because showEvent and the first validations use it. The
    // answer is the dialog's own Result(), not the modal result, as only that tells a fill from
    // opening without a sample.
    OsnParamsSteps().RequisitesDialog = [](const TReeInfo& type, TMasOb& array, TOsnParams* params) -> quint8 {
        TVvOsn dialog(type, array);
        dialog.Params = params;
        dialog.ShowModal();
        return dialog.Result();
    };
}
