/*
 * Lets the user tick the columns to hide in a register form and stores the choice in the
 * configuration. The field action at the end takes three values from the card and passes them to
 * EditNaradRegisterColumns, which checks them, reads the stored choice, fills the check list and
 * writes the result after the dialog was confirmed. TFNaradCols extends the plain check-list
 * dialog TFCloseVed with a check box and a height that follows the number of columns. The Continue
 * flag carries the user's answer from the dialog to the caller.
 */
#include "modules/personnel/forms/narad_cols_form.h"

#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "common/mvalue.h"
#include "common/valid_info.h"
#include "configdb/config_db.h"
#include "formula/descript.h"
#include "modules/personnel/narad_messages.h"
#include "modules/personnel/narad_register.h"
#include "platform/base/exception.h"
#include "platform/os/export_table.h"
#include "tableforms/field_actions.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_columns.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

// The layout of the check lists: the width, the visible rows and the panel's heights; a row is
// the list's own line height.
constexpr int kWidth = 320;
constexpr int kCloseVedRows = 7;
constexpr int kNaradColsRows = 7;
// Added to kNaradColsRows this caps the list at 22 visible rows; a longer list scrolls.
constexpr int kMaxExtraRows = 15;

void Tell(const char16_t* text) { InfoBox(ApplicationTitle(), T(text)); }

// Raises an error instead of returning null, so callers may use the result at once.
TTfItem* FormOrRaise(const QString& alias)
{
    TTfItem* item = GetTfMan()->FindItem(alias);
    if (!item) throw ETfError(12011, QStringList{alias});
    return item;
}

}  // namespace

TFCloseVed::TFCloseVed(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FCloseVed"));
    setWindowTitle(T(NaradText::CloseVedCaption));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    Label1 = new QLabel(T(NaradText::CloseVedLabel), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setWordWrap(true);
    RChLst = new QListWidget(this);
    RChLst->setObjectName(QStringLiteral("RChLst"));
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    BitBtn1 = new QPushButton(T(NaradText::Continue), Panel1);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(T(NaradText::Cancel), Panel1);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    connect(BitBtn1, &QPushButton::clicked, this, &TFCloseVed::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFCloseVed::BitBtn2Click);
    // TFNaradCols arranges the window once more, after its check box has changed the panel height.
    Arrange(ClientHeightForRows(kCloseVedRows));
}

int TFCloseVed::RowHeight() const { return RChLst->fontMetrics().height() + 4; }

// Depends on the wrapped text, so a new label text needs another Arrange. The width must match the
// one Arrange gives the label.
int TFCloseVed::LabelHeight() const { return Label1->heightForWidth(kWidth - 8); }

// The check box is found by search, so this class needs no knowledge of the derived one. It adds
// 24 pixels above the buttons.
int TFCloseVed::PanelHeight() const { return Panel1->findChild<QCheckBox*>() ? 62 : 38; }

// The inverse of the list height in Arrange: the 6 pixels are the 4 between the label's height and
// the list's top and the 2 left below the list. Change both together.
int TFCloseVed::ClientHeightForRows(int rows) const
{
    return LabelHeight() + 6 + rows * RowHeight() + 2 * RChLst->frameWidth() + PanelHeight();
}

void TFCloseVed::Arrange(int clientHeight)
{
    setFixedSize(kWidth, clientHeight);
    const int labelHeight = LabelHeight();
    const int panelHeight = PanelHeight();
    Label1->setGeometry(4, 2, kWidth - 8, labelHeight);
    Panel1->setGeometry(0, clientHeight - panelHeight, kWidth, panelHeight);
    // At least one row high, even when the client height leaves less, as with an empty list.
    RChLst->setGeometry(4, labelHeight + 4, kWidth - 8, std::max(RowHeight(), clientHeight - panelHeight - labelHeight - 6));
    // Placed from the panel's bottom: at 6 in a panel of 38 and at 30 in one of 62, which keeps
    // clear of the check box at 4 to 26.
    BitBtn1->setGeometry(24, panelHeight - 32, 110, 26);
    BitBtn2->setGeometry(kWidth - 134, panelHeight - 32, 110, 26);
}

void TFCloseVed::BitBtn1Click()
{
    // EditNaradRegisterColumns reads this flag and not the result of exec, so accept alone would
    // count as a cancel.
    Continue = true;
    accept();
}

void TFCloseVed::BitBtn2Click() { reject(); }

TFNaradCols::TFNaradCols(QWidget* parent) : TFCloseVed(parent)
{
    setObjectName(QStringLiteral("FNaradCols"));
    setWindowTitle(QStringLiteral("FNaradCols"));
    Label1->setText(T(NaradText::ColsLabel));
    BitBtn1->setText(T(NaradText::ColsSet));
    cbHideShpz = new QCheckBox(T(NaradText::ColsShpz), Panel1);
    cbHideShpz->setObjectName(QStringLiteral("cbHideShpz"));
    cbHideShpz->setGeometry(8, 4, kWidth - 16, 22);
    // Has to follow the creation of the check box, which raises PanelHeight from 38 to 62.
    Arrange(ClientHeightForRows(kNaradColsRows));
}

int TFNaradCols::ClientHeightFor(int columns) const
{
    // Ten columns give 7 + 3 = 10 rows, thirty give 7 + 15 = 22, and three give 7 - 4 = 3, so a
    // short list shrinks the window.
    return ClientHeightForRows(kNaradColsRows + std::min(columns - kNaradColsRows, kMaxExtraRows));
}

void TFNaradCols::FitColumns(int columns) { Arrange(ClientHeightFor(columns)); }

// Returns true when the choice was written; a refused form, a cancel, an error shown to the user
// and a lack of configuration give false.
bool EditNaradRegisterColumns(const QString& registerForm, const QString& format, const QString& subForm)
{
    const QString nameR = registerForm.trimmed();
    const QString tForms = subForm.trimmed().isEmpty() ? QStringLiteral("PRIKAZ_M") : subForm.trimmed();
    if (nameR.isEmpty()) {
        Tell(NaradText::RegisterFormFirst);
        return false;
    }
    // An exact comparison, with case and spaces; the field action trims the format before the
    // call.
    if (format != u"PRIKAZ_M") {
        Tell(NaradText::OnlyWorkerLists);
        return false;
    }
    if (FormOrRaise(nameR)->TblAlias.trimmed().compare(QLatin1String("NARAD"), Qt::CaseInsensitive) != 0) {
        Tell(NaradText::OnlyNarad);
        return false;
    }
    TTfItem* sub = FormOrRaise(tForms);
    TTfInfo info;
    GetTfMan()->LoadInfo(nameR, info, false, false);
    QString defaults;
    // The defaults serve twice: as the default of the stored record and as the list itself when
    // there is no configuration.
    DefaultHiddenColumns(defaults, sub->TblAlias, tForms);
    TDescript records[2] = {HiddenColumnsRecord(tForms, defaults), HiddenShpzRecord(tForms)};
    TConfigDB* db = GetConfigDB();
    QString hid = defaults;
    int his = 0;
    if (db) {
        db->ReadDescripts(records, 2);
        hid = records[0].ValueText;
        // A text that is not a number reads as 0, which leaves the check box clear.
        his = records[1].ValueText.trimmed().toInt();
    }
    try {
        TFNaradCols dialog(QApplication::activeWindow());
        dialog.setWindowTitle(info.Title);
        dialog.Label1->setText(dialog.Label1->text() + tForms);
        dialog.cbHideShpz->setChecked(his != 0);
        // Names are trimmed, put in upper case and blanks dropped: "a; B;;" gives "A" and "B". The
        // comparison with the columns below uses the same form.
        QStringList hidden;
        for (const QString& n : hid.split(u';'))
            if (!n.trimmed().isEmpty()) hidden << n.trimmed().toUpper();
        for (int i = 0; i < info.Columns.Count(); ++i) {
            const TTfColumn* c = info.Columns.GetItem(i);
            // A column that the form itself hides is not offered.
            if (c->Hidden) continue;
            auto* item = new QListWidgetItem(c->ColTitle, dialog.RChLst);
            // The row shows the title but carries the register name, which is what gets compared
            // with the stored list and written back. A tick means hidden.
            item->setData(Qt::UserRole, RegisterColumnName(*c));
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(hidden.contains(RegisterColumnName(*c).trimmed().toUpper()) ? Qt::Checked : Qt::Unchecked);
        }
        // Counts the rows of the list and not info.Columns, since hidden columns were skipped. It
        // also comes after the label text was extended, which may have made the label taller.
        dialog.FitColumns(dialog.RChLst->count());
        dialog.exec();
        if (!dialog.Continue) return false;
        // The stored list is rebuilt from the ticks; with none it becomes an empty text, and names
        // that match no row drop out.
        QStringList chosen;
        for (int i = 0; i < dialog.RChLst->count(); ++i)
            if (dialog.RChLst->item(i)->checkState() == Qt::Checked)
                chosen << dialog.RChLst->item(i)->data(Qt::UserRole).toString();
        if (!db) return false;
        db->WriteStr(records[0], chosen.join(u';'));
        db->WriteInt(records[1], dialog.cbHideShpz->isChecked() ? 1 : 0);
        return true;
    } catch (const EAbort&) {
        return false;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
}

namespace {

// The field action of the document types' card: the columns of the type's work-order register.
void TTcolsValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto*, TMasOb* array)
{
    // Set first, so it holds on every way out: the action opens a dialog and does not let the
    // field's own value be applied.
    if (info) info->Apply = false;
    if (!array) return;
    TMesto* nameR = array->FindMesto(QStringLiteral("_FIELDS@NAME_R"));
    TMesto* format = array->FindMesto(QStringLiteral("_FIELDS@FORMAT"));
    TMesto* tForms = array->FindMesto(QStringLiteral("_FIELDS@TFORMS"));
    // The action needs all three fields of the card; where one is absent it says so and stops.
    if (!nameR || !format || !tForms) {
        Tell(NaradText::NotHere);
        return;
    }
    EditNaradRegisterColumns(nameR->Value.AsString(), format->Value.AsString().trimmed(), tForms->Value.AsString());
}

// The function is local to this file, so it is reached through the name registered here.
const TExportRegistration regTcols("TTcolsValidaction", &TTcolsValidaction);

}  // namespace
