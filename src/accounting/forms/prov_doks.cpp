/*
 * Collects the settings for posting a batch of documents and the typical operation code for a
 * single one. TFProvDoks loads a TProvDoksChoice into its controls, checks the operation code both
 * in the edit and when the dialog closes, and builds the result in Choice().
 * ChooseTypicalOperCode() and TypicalOperCodeAccepted() serve both this dialog and the smaller
 * code prompt. InstallProvDoksDialogs() registers the runners, which change the caller's data only
 * when ShowModal() returns 1. PostDocsBatch() passes a window's marks to the batch and repaints
 * the grid afterwards.
 */
#include "accounting/forms/prov_doks.h"

#include "accounting/account_checks.h"
#include "accounting/prov_form.h"
#include "common/app_exception.h"
#include "common/forms/get_controls.h"
#include "common/forms/get_edit.h"
#include "common/forms/help_topic_forms.h"
#include "commondb/forms/inp_all_form.h"
#include "platform/base/utf16_text.h"
#include "platform/db/field.h"
#include "tableforms/forms/tf_row_marks.h"
#include "tableforms/tf_man.h"
#include "tables/xtable.h"

#include <QAbstractScrollArea>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QShowEvent>

#include <algorithm>

namespace {

// The panels are stacked by these heights: the top part takes 0 to 108, Panel1 108 to 248, then
// the advance-report panel if there is one, then the buttons.
constexpr int kWidth = 480;
constexpr int kTopHeight = 108;
constexpr int kPanel1Height = 140;
constexpr int kAvotHeight = 118;
constexpr int kBottomHeight = 41;
// The dialog's height without the advance-report panel.
constexpr int kPlainHeight = kTopHeight + kPanel1Height + kBottomHeight;
// Pins the sum 108 + 140 + 41, so a change to one panel's height cannot alter the plain dialog
// unnoticed.
static_assert(kPlainHeight == 289);

QRadioButton* Radio(QWidget* parent, const char* name, const char16_t* caption, int x, int y, int w)
{
    auto* b = new QRadioButton(T(caption), parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(x, y, w, 20);
    return b;
}

QCheckBox* Check(QWidget* parent, const char* name, const char16_t* caption, int x, int y, int w)
{
    auto* b = new QCheckBox(T(caption), parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(x, y, w, 20);
    return b;
}

}  // namespace

// Writes to code only after a row was chosen; when the lookup is left without a choice, the
// caller's string is untouched.
bool ChooseTypicalOperCode(QString& code)
{
    TXTable chosen;
    if (!GetTfMan()->Lookup(nullptr, chosen, nullptr, nullptr, QStringLiteral("KOR_CH"))) return false;
    code = chosen.FieldByAlias(QStringLiteral("OPERS")).AsString();
    return true;
}

// Takes the code by value, so nothing CheckOper does to its argument reaches the caller. A blank
// code is accepted without a lookup, as working without a typical operation is allowed.
bool TypicalOperCodeAccepted(QString code)
{
    if (code.trimmed().isEmpty()) return true;
    return CheckOper(code);
}

TFProvDoks::TFProvDoks(const TProvDoksChoice& choice, QWidget* parent) : TKGetForm(parent), given_(choice)
{
    setObjectName(QStringLiteral("FProvDoks"));
    setWindowTitle(T(u"Проводка документов"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    lbOper = new QLabel(T(u"При проводке использовать типовую операцию"), this);
    lbOper->setObjectName(QStringLiteral("lbOper"));
    lbOper->setGeometry(10, 10, 334, 18);
    geOper = new TGetEdit(this);
    geOper->setObjectName(QStringLiteral("geOper"));
    geOper->setGeometry(350, 8, 100, 21);
    geOper->SetType(gtInt);
    // A blank code shows as blank, not as 0.
    geOper->SetEditMask(QStringLiteral("#"));
    lbOper->setBuddy(geOper);
    geOper->OnValid = [this](TGetEdit* s, TValidInfo& r) { geOperValid(s, r); };
    geOper->SetOnF7Keys([this](TGetEdit* s, TF7Info& i) { geOperF7(s, i); });
    geOper->F7Keys.Only.SetHint(T(u"Справочник"));
    geOper->F7Keys.Alt.SetHint(T(u"Справочник1"));
    geOper->F7Keys.Ctrl.SetHint(T(u"Справочник2"));
    geOper->F7Keys.Shift.SetHint(T(u"Справочник3"));
    for (TF7EventDesc* d : {&geOper->F7Keys.Only, &geOper->F7Keys.Alt, &geOper->F7Keys.Ctrl, &geOper->F7Keys.Shift})
        d->SetEnabled(true);
    geOper->SetHintF7(T(u"Справочник"));

    lbText = new QLabel(T(u"Все непроведенные из отмеченных или отфильтрованных\r\nдокументов будут проведены в указанном здесь режиме:"), this);
    lbText->setObjectName(QStringLiteral("lbText"));
    lbText->setGeometry(10, 34, kWidth - 20, 32);
    cbForm = Check(this, "cbForm", u"Перед записью проводки выводить экранную форму", 10, 66, kWidth - 20);
    cbValut = Check(this, "cbValut", u"Проводку документов выполнять в валютном варианте", 10, 86, kWidth - 20);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, kTopHeight, kWidth, kPanel1Height);
    lbDate = new QLabel(T(u"Если дата документа выходит за пределы отчетного периода, то..."), Panel1);
    lbDate->setObjectName(QStringLiteral("lbDate"));
    lbDate->setGeometry(10, 4, kWidth - 20, 18);
    BDateGB = new QGroupBox(T(u" ...если дата меньше начальной "), Panel1);
    BDateGB->setObjectName(QStringLiteral("BDateGB"));
    BDateGB->setGeometry(8, 26, 228, 108);
    // Radio buttons with the same parent exclude each other, so the two group boxes keep the rules
    // for early and late dates independent.
    BIgRBtn = Radio(BDateGB, "BIgRBtn", u"пропускать документ", 10, 26, 212);
    BPerRBtn = Radio(BDateGB, "BPerRBtn", u"брать дату в рамках периода", 10, 52, 212);
    BDocRBtn = Radio(BDateGB, "BDocRBtn", u"брать дату документа", 10, 78, 212);
    EDateGB = new QGroupBox(T(u"...если дата больше конечной "), Panel1);
    EDateGB->setObjectName(QStringLiteral("EDateGB"));
    EDateGB->setGeometry(244, 26, 228, 108);
    EIgRBtn = Radio(EDateGB, "EIgRBtn", u"пропускать документ", 10, 26, 212);
    EPerRBtn = Radio(EDateGB, "EPerRBtn", u"брать дату в рамках периода", 10, 52, 212);
    EDocRBtn = Radio(EDateGB, "EDocRBtn", u"брать дату документа", 10, 78, 212);
    // Starting values only; the rules of the given choice are applied further down.
    BPerRBtn->setChecked(true);
    EPerRBtn->setChecked(true);

    AvotPanel = new QGroupBox(T(u"Режим проводки авансового отчета, включающего несколько строк"), this);
    AvotPanel->setObjectName(QStringLiteral("AvotPanel"));
    AvotPanel->setGeometry(8, kTopHeight + kPanel1Height, kWidth - 16, kAvotHeight - 6);
    auto* modes = new QButtonGroup(AvotPanel);
    rbString = Radio(AvotPanel, "rbString", u"По строкам", 10, 24, 140);
    rbChets = Radio(AvotPanel, "rbChets", u"По счетам...", 10, 48, 140);
    rbCommon = Radio(AvotPanel, "rbCommon", u"Обычный", 10, 72, 140);
    for (QRadioButton* b : {rbString, rbChets, rbCommon}) {
        modes->addButton(b);
        // clicked is not emitted by setChecked(), so the constructor calls rbStringClick() itself
        // after it has restored the mode.
        connect(b, &QRadioButton::clicked, this, [this] { rbStringClick(); });
    }
    rbString->setChecked(true);
    gbCHT = new QGroupBox(T(u" С разбивкой "), AvotPanel);
    gbCHT->setObjectName(QStringLiteral("gbCHT"));
    gbCHT->setGeometry(160, 18, 140, 68);
    cbSHZ = Check(gbCHT, "cbSHZ", u"...по шифрам", 8, 20, 126);
    cbS_S = Check(gbCHT, "cbS_S", u"...по статьям", 8, 42, 126);
    gbCHT->hide();
    cbMulti = Check(AvotPanel, "cbMulti", u"Одна многострочная проводка", 160, 88, 240);
    cbMulti->setChecked(true);

    BottomPanel = new QWidget(this);
    BottomPanel->setObjectName(QStringLiteral("BottomPanel"));
    btOk = new TGetButton(T(u"Провести"), BottomPanel);
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->setDefault(true);
    // The runner takes a ShowModal() result of 1 as consent, so this value and that comparison
    // must stay equal.
    btOk->ModalResult = 1;
    btOk->AutoClose = true;
    btCancel = new TGetButton(T(u"Отмена"), BottomPanel);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    btCancel->Cancel = true;
    btCancel->ModalResult = 2;
    btCancel->AutoClose = true;
    btHelp = new TGetButton(T(u"Справка"), BottomPanel);
    btHelp->setObjectName(QStringLiteral("btHelp"));
    btHelp->SetNoFocus(true);
    btHelp->OnClick = [this](TGetButton*) { btHelpClick(); };
    // Three slots of 90 pixels counted from the right edge: the buttons start at 204, 294 and 384,
    // each 84 wide with a gap of 6.
    btOk->setGeometry(kWidth - 3 * 90 - 6, 8, 84, 25);
    btCancel->setGeometry(kWidth - 2 * 90 - 6, 8, 84, 25);
    btHelp->setGeometry(kWidth - 90 - 6, 8, 84, 25);
    // OK refuses to close while the code names no typical operation.
    OnValid = [this](TKGetForm*, TValidInfo& res) {
        // CodeText() turns a lone 0 into a blank, so 0 passes here as "no operation".
        if (!TypicalOperCodeAccepted(CodeText())) res.Apply = false;
    };

    // The values of the batch.
    if (!choice.Code.trimmed().isEmpty()) {
        bool ok = false;
        // The edit is of type gtInt, so "12" goes in as the number 12. Text that is no number, or
        // one too large for int, is kept as trimmed text.
        const int number = choice.Code.trimmed().toInt(&ok);
        geOper->SetValue(ok ? TMValue(number) : TMValue(choice.Code.trimmed()));
    }
    cbForm->setChecked(choice.ShowForm);
    cbValut->setChecked(choice.Currency);
    // A disabled "document's own date" also must not be selected: rule 2 with BeforeKeepDisabled
    // falls through to BPerRBtn below, and Choice() then returns rule 1. Rule 0 selects skipping,
    // and any other value selects the date within the period. The late-date group follows the same
    // pattern.
    BDocRBtn->setEnabled(!choice.BeforeKeepDisabled);
    EDocRBtn->setEnabled(!choice.AfterKeepDisabled);
    (choice.BeforeRule == 0 ? BIgRBtn : choice.BeforeRule == 2 && !choice.BeforeKeepDisabled ? BDocRBtn : BPerRBtn)
        ->setChecked(true);
    (choice.AfterRule == 0 ? EIgRBtn : choice.AfterRule == 2 && !choice.AfterKeepDisabled ? EDocRBtn : EPerRBtn)
        ->setChecked(true);
    // 289 pixels without the advance-report panel and 289 + 118 = 407 with it, which puts the
    // button panel at 248 or 366.
    int height = kPlainHeight;
    if (choice.AdvanceReport) {
        const int mode = choice.AvotMode;
        // Bit 1 selects by accounts and is tested first, bit 2 selects the ordinary mode. With
        // neither set, rbString keeps the check it got when the panel was built.
        if (mode & 1) rbChets->setChecked(true);
        else if (mode & 2) rbCommon->setChecked(true);
        cbSHZ->setChecked(mode & amByCipher);
        cbS_S->setChecked(mode & amByCostItem);
        cbMulti->setChecked(mode & amMultiLine);
        // Brings the split box and cbMulti in line with the mode just restored.
        rbStringClick();
        height += kAvotHeight;
    } else {
        AvotPanel->hide();
    }
    BottomPanel->setGeometry(0, height - kBottomHeight, kWidth, kBottomHeight);
    setFixedSize(kWidth, height);
    geOper->setFocus();
}

QString TFProvDoks::CodeText() const
{
    // Choice() and the closing check both read the code through here, so they agree on what counts
    // as blank.
    const QString text = geOper->GetText().trimmed();
    return text == u"0" ? QString() : text;
}

TProvDoksChoice TFProvDoks::Choice() const
{
    // Starts from the given choice, so the fields the dialog does not edit, such as AdvanceReport
    // and the two KeepDisabled flags, come back unchanged.
    TProvDoksChoice c = given_;
    c.Code = CodeText();
    c.ShowForm = cbForm->isChecked();
    c.Currency = cbValut->isChecked();
    // The inverse of the constructor's mapping: 0 skips the document, 2 keeps its date, 1 takes a
    // date within the period.
    c.BeforeRule = BIgRBtn->isChecked() ? 0 : BDocRBtn->isChecked() ? 2 : 1;
    c.AfterRule = EIgRBtn->isChecked() ? 0 : EDocRBtn->isChecked() ? 2 : 1;
    // Without an advance report the panel is hidden and its controls hold only defaults, so the
    // incoming AvotMode is left alone.
    if (c.AdvanceReport) {
        // One base mode, with the marked options added as bits: by accounts with ciphers gives
        // amByAccounts | amByCipher. The marks count even while their box is hidden or disabled.
        int mode = rbChets->isChecked() ? amByAccounts : rbCommon->isChecked() ? amOrdinary : amByLines;
        if (cbSHZ->isChecked()) mode |= amByCipher;
        if (cbS_S->isChecked()) mode |= amByCostItem;
        if (cbMulti->isChecked()) mode |= amMultiLine;
        c.AvotMode = mode;
    }
    return c;
}

void TFProvDoks::geOperF7(TGetEdit*, TF7Info& info)
{
    QString code;
    // Without a choice info is left as it came, so no new value is offered to the edit.
    if (!ChooseTypicalOperCode(code)) return;
    bool ok = false;
    const int number = code.trimmed().toInt(&ok);
    info.Value = ok ? TMValue(number) : TMValue(code.trimmed());
    info.Apply = true;
}

void TFProvDoks::geOperValid(TGetEdit*, TValidInfo& res)
{
    const QString code = res.Value.IsEmpty() ? QString() : res.Value.AsString().trimmed();
    // Blank and 0 both mean no typical operation and are let through before any lookup.
    if (code.isEmpty() || code == u"0") return;
    if (!TypicalOperCodeAccepted(code)) res.Apply = false;
}

void TFProvDoks::rbStringClick()
{
    // The single multi-line posting has no use in the ordinary mode; its mark is kept while
    // disabled.
    cbMulti->setEnabled(!rbCommon->isChecked());
    gbCHT->setVisible(rbChets->isChecked());
}

void TFProvDoks::btHelpClick() { ShowHelpTopic(this, QStringLiteral("BUH_PROVDOKS")); }

void PostDocsBatch(const TTblInfo& journal, TDataSet& docs, TInsList* marks)
{
    // Null marks give an empty key name; the four-argument overload does the posting.
    PostDocsBatch(journal, docs, marks, marks ? marks->KeyName() : QString());
    if (marks && marks->Grid) {
        // A scroll area paints its rows on the viewport, so updating the area widget alone would
        // not redraw them.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(marks->Grid)) area->viewport()->update();
        else marks->Grid->update();
    }
}

namespace {

// The explanation from the left edge at 7, at least 255 wide, its lines as they are given; the
// code's edit 60 wide beside its label; the dialog as large as that needs.
void FitChooseOperDialog(TInpAll& dialog)
{
    // Wrapping is turned off so that the lines on screen are exactly the ones measured below.
    QLabel* d = dialog.DescLabel;
    d->setWordWrap(false);
    const QFontMetrics fm(d->font());
    const QStringList lines = d->text().split(u'\n');
    int w = 255;
    for (const QString& line : lines) w = std::max(w, fm.horizontalAdvance(line) + 4);
    // At least 57 high. With a line spacing of 16, three lines need 52 and stay at 57, while five
    // need 84.
    const int h = std::max(57, int(lines.size()) * fm.lineSpacing() + 4);
    // Taken before anything is resized, as both growth amounts are counted from the original size.
    const int baseWidth = dialog.width(), baseHeight = dialog.height();
    const int dx = std::max(0, 7 + w + 8 - baseWidth), dy = h - 57;
    // The label grows by dy, and everything under it moves down by the same amount: the five lines
    // above give dy = 84 - 57 = 27. The width grows only if 7 + w + 8 exceeds the old width, so a
    // 300 pixel text in a 270 pixel dialog gives dx = 45.
    d->setGeometry(7, d->y(), w, h);
    const QFontMetrics lf(dialog.lbValue->font());
    const int lw = lf.horizontalAdvance(dialog.lbValue->text()) + 6;
    dialog.lbValue->setGeometry(18, dialog.lbValue->y() + dy, lw, std::max(16, lf.height()));
    dialog.geValue->setGeometry(18 + lw + 6, dialog.geValue->y() + dy, 60, dialog.geValue->height());
    dialog.InputBox->resize(dialog.InputBox->width() + dx, dialog.InputBox->height() + dy);
    dialog.BottomPanel->setGeometry(0, dialog.BottomPanel->y() + dy, dialog.BottomPanel->width() + dx,
                                    dialog.BottomPanel->height());
    dialog.setFixedSize(baseWidth + dx, baseHeight + dy);
}

}  // namespace

void InstallProvDoksDialogs()
{
    SetProvDoksRunner([](TProvDoksChoice& choice) {
        TFProvDoks dialog(choice);
        // Any other result, such as the 2 of btCancel, leaves the caller's choice untouched.
        if (dialog.ShowModal() != 1) return false;
        choice = dialog.Choice();
        return true;
    });
    SetChooseOperRunner([](const QString& caption, const QString& description, QString& code) {
        TInpAll dialog;
        TInputParamArgs args;
        args.Caption = caption;
        args.Description = description;
        args.ValueLabel = T(u"Типовая операция");
        args.Value = TMValue(code);
        args.Kind = 2;
        dialog.Prepare(args);
        // Runs after Prepare(), because it measures the texts and positions the dialog has by
        // then.
        FitChooseOperDialog(dialog);
        dialog.geValue->SetOnF7([](TGetEdit*, TF7Info& info) {
            QString chosen;
            if (!ChooseTypicalOperCode(chosen)) return;
            // Here the code is passed on as text, whereas geOperF7 turns it into a number when it
            // can.
            info.Value = TMValue(chosen);
            info.Apply = true;
        });
        dialog.geValue->OnValid = [](TGetEdit*, TValidInfo& res) {
            if (!TypicalOperCodeAccepted(res.Value.AsString())) res.Apply = false;
        };
        // Checks the edit's current text when the dialog is validated, beside the edit's own check
        // above. Capturing the dialog by reference works because the handler belongs to that same
        // local object.
        dialog.OnValid = [&dialog](TKGetForm*, TValidInfo& res) {
            if (!TypicalOperCodeAccepted(dialog.geValue->GetText())) res.Apply = false;
        };
        if (dialog.ShowModal() != 1) return false;
        // Reached only after consent, and returns the text as typed, without trimming.
        code = dialog.geValue->GetText();
        return true;
    });
}
