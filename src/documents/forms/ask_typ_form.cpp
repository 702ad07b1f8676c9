#include "documents/forms/ask_typ_form.h"

#include "common/app_exception.h"
#include "common/forms/get_controls.h"
#include "common/forms/get_edit.h"
#include "common/forms/help_topic_forms.h"
#include "common/message_boxes.h"
#include "configdb/config_lookups.h"
#include "documents/doc_edit_permission.h"
#include "documents/osn_params.h"
#include "documents/ree_new_rows.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/base/utf16_text.h"

#include <QGroupBox>
#include <QLabel>

namespace {

// Wide enough for the prompt in two lines and the option's longest caption.
constexpr int kWidth = 460;
constexpr int kGroupHeight = 112;
constexpr int kPanelHeight = 36;

bool Blank(const QString& text) { return text.trimmed().isEmpty(); }

TGetButton* MakeButton(QWidget* parent, const char* name, const char16_t* caption, int x)
{
    auto* b = new TGetButton(T(caption), parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(x, 6, 100, 25);
    return b;
}

}  // namespace

TAskTypForm::TAskTypForm(QWidget* owner, qint32 basisType, qint32 newType)
    : TKGetForm(owner), NewType(newType), BasisType(basisType)
{
    Build();
    lTip->setText(QString());
    if (basisType == 0) Label2->setText(T(AskTypText::PromptNoBasis));
    geTip->OnInit = [this](TGetEdit*, TMValue&) { geTipInit(); };
    AfterConstruction();
}

void TAskTypForm::Build()
{
    setObjectName(QStringLiteral("AskTypForm"));
    setWindowTitle(T(AskTypText::Caption));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(kWidth, kGroupHeight + kPanelHeight + 4);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(4, 2, kWidth - 8, kGroupHeight);
    Label2 = new QLabel(T(AskTypText::PromptBasis), GroupBox1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label2->setGeometry(8, 8, kWidth - 24, 34);
    Label1 = new QLabel(T(AskTypText::Type), GroupBox1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, 52, 30, 17);
    geTip = new TGetEdit(GroupBox1);
    geTip->setObjectName(QStringLiteral("geTip"));
    geTip->setGeometry(42, 50, 64, 21);
    geTip->SetType(gtInt);
    geTip->SetEditMask(QStringLiteral("#"));
    geTip->SetHintF7(T(AskTypText::BookHint));
    geTip->F7Keys.Alt.SetHint(T(AskTypText::BookHint1));
    geTip->F7Keys.Ctrl.SetHint(T(AskTypText::BookHint2));
    geTip->F7Keys.Shift.SetHint(T(AskTypText::BookHint3));
    lTip = new QLabel(GroupBox1);
    lTip->setObjectName(QStringLiteral("lTip"));
    lTip->setGeometry(114, 52, kWidth - 134, 17);
    cbOsn = new TGetCheckBox(T(AskTypText::RememberBasis), GroupBox1);
    cbOsn->setObjectName(QStringLiteral("cbOsn"));
    cbOsn->setGeometry(8, 82, kWidth - 24, 20);
    cbOsn->setEnabled(false);

    BottomPanel = new QWidget(this);
    BottomPanel->setObjectName(QStringLiteral("BottomPanel"));
    BottomPanel->setGeometry(0, kGroupHeight + 4, kWidth, kPanelHeight);
    const int left = (kWidth - 3 * 100 - 2 * 8) / 2;
    btOK = MakeButton(BottomPanel, "btOK", AskTypText::Ok, left);
    btOK->setDefault(true);
    btCancel = MakeButton(BottomPanel, "btCancel", AskTypText::Cancel, left + 108);
    btCancel->Cancel = true;
    btCancel->AutoClose = true;
    btCancel->ModalResult = 2;
    btHelp = MakeButton(BottomPanel, "btHelp", AskTypText::Help, left + 216);
    btHelp->SetNoFocus(true);

    btOK->OnClick = [this](TGetButton*) {
        try {
            btOKClick();
        } catch (const EAbort&) {
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
    };
    btCancel->OnClick = [this](TGetButton*) { NewType = 0; };
    btHelp->OnClick = [this](TGetButton*) { ShowHelpTopic(this, QString::number(AskTypText::HelpContext)); };
    geTip->OnValid = [this](TGetEdit*, TValidInfo& res) { geTipValid(res); };
    geTip->SetOnF7([this](TGetEdit*, TF7Info& info) { geTipF7(info); });
    // A close by the window's button or Esc is a cancel: the new type alone tells the outcome.
    OnVCancel = [this](TKGetForm*, TValidInfo&) { NewType = 0; };
}

bool TAskTypForm::BasisTicked() const { return cbOsn->isEnabled() && cbOsn->isChecked(); }

void TAskTypForm::SetPrompt(const QString& text) { Label2->setText(text); }

void TAskTypForm::HideBasisOption()
{
    const int h = cbOsn->height();
    cbOsn->hide();
    GroupBox1->resize(GroupBox1->width(), GroupBox1->height() - h);
    BottomPanel->move(BottomPanel->x(), BottomPanel->y() - h);
    setFixedSize(width(), height() - h);
}

int TAskTypForm::ApplyType(const TMValue& value)
{
    const qint32 type = value.AsInteger();
    int result = 0;
    if (type == 0) {
        lTip->setText(QString());
        NewInfo = TReeInfo();
    } else {
        qint32 code = type;
        TReeInfo found;
        result = -1;
        if (GetReeInfo(code, 0, found)) {
            const TReeInfo previous = NewInfo;
            NewInfo = found;
            result = 1;
            if (isVisible() && !CheckPayDirections()) {
                NewInfo = previous;
                result = -1;
            }
        }
        if (result == 1) lTip->setText(NewInfo.NAME_D);
    }
    if (result < 0) return result;
    if (result == 1 && BasisType != 0 && type != BasisType) {
        // Enabled once, ticked at that moment; afterwards the user's choice stays.
        if (!cbOsn->isEnabled()) {
            cbOsn->setEnabled(true);
            cbOsn->SetCheckedDirect(true);
        }
    } else {
        cbOsn->SetCheckedDirect(false);
        cbOsn->setEnabled(false);
    }
    if (cbOsn->isEnabled() && NewInfo.FORMAT == u"AVOT_M" && BasisInfo.FORMAT != u"AVOT_M")
        cbOsn->setText(T(NewInfo.WHERE_CH71 == u"о" && BasisInfo.WHERE_CH71 == u"р" ? AskTypText::AsAdvance
                                                                                    : AskTypText::InBreakdown));
    else
        cbOsn->setText(T(AskTypText::RememberBasis));
    return result;
}

bool TAskTypForm::CheckPayDirections()
{
    if (NoDirectionQuestion || NewInfo.TIP == ConfirmedType || Blank(NewInfo.CONTROL) || Blank(BasisInfo.CONTROL) ||
        NewInfo.CONTROL == BasisInfo.CONTROL)
        return true;
    if (ShowMsgBox(BasisInfo.NAME_D + T(AskTypText::And) + NewInfo.NAME_D + T(AskTypText::OppositeDirections),
                   windowTitle(), QStringLiteral("YN")) == mrNo)
        return false;
    ConfirmedType = NewInfo.TIP;
    return true;
}

void TAskTypForm::geTipInit()
{
    geTip->SetValue(TMValue(int(NewType)));
    if (BasisType != 0) {
        qint32 code = BasisType;
        GetReeInfo(code, 0, BasisInfo);
    }
    if (ApplyType(geTip->Value()) == 0) geTip->SetValue(TMValue(0));
}

void TAskTypForm::geTipValid(TValidInfo& res)
{
    if (ApplyType(res.Value) < 0) {
        res.Apply = false;
        return;
    }
    if (cbOsn->isVisible() && cbOsn->isEnabled()) res.FocusTo = cbOsn;
}

void TAskTypForm::geTipF7(TF7Info& info)
{
    qint32 code = 0;
    TReeInfo chosen;
    if (!ChooseDocType(this, code, chosen)) return;
    info.Value = TMValue(int(code));
    info.Apply = true;
}

void TAskTypForm::btOKClick()
{
    const qint32 type = geTip->Value().AsInteger();
    if (type == 0) {
        geTip->setFocus();
        throw Exception(T(AskTypText::NoType));
    }
    if (type != NewInfo.TIP || Blank(NewInfo.NAME_R)) {
        qint32 code = type;
        TReeInfo found;
        if (!GetReeInfo(code, riNeedRegister, found)) {
            geTip->setFocus();
            throw EAbort();
        }
        NewInfo = found;
    }
    if (!CheckPayDirections()) {
        geTip->setFocus();
        throw EAbort();
    }
    if (NewInfo.SKL_OTN > 0) throw Exception(QString::fromUtf16(ReeNewRowText::WarehouseOnly));
    const auto& hasSave = ConfigLookups().HasSaveEvent;
    const bool aktWithoutSave = NewInfo.FORMAT == u"AKT_VZM" && !(hasSave && hasSave(QStringLiteral("AKT_VZM")));
    const auto& narad = DocEditPermissionSteps().IsNaradRegister;
    if (aktWithoutSave || (narad && narad(NewInfo.TFORMS, NewInfo.FORMAT, nullptr)))
        throw Exception(QString::fromUtf16(ReeNewRowText::NotInThisTask).arg(ApplicationTitle()));
    if (BasisTicked()) {
        const bool avotFromOther = NewInfo.FORMAT == u"AVOT_M" && BasisInfo.FORMAT != u"AVOT_M";
        if (avotFromOther && NewInfo.WHERE_CH71 == u"о" && BasisInfo.WHERE_CH71 == u"р")
            LinkKind = olAdvance;
        else if (avotFromOther)
            LinkKind = olAdvanceBreakdown;
        else
            LinkKind = olBasis;
        ConfirmDocType(LinkKind, BasisType, type);
    }
    NewType = type;
    if (!CloseGetForm(true)) NewType = 0;
}
