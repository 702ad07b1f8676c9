/*
 * Asks for the name of a table field and checks that the field can hold the wanted value type. The
 * edit's OnValid looks a typed name up in the table, and the form's OnValid runs the same check on
 * OK for text not yet accepted. name_ links the two: it holds the last accepted name and is what
 * AskFieldName returns.
 */
#include "screenforms/forms/get_field.h"

#include "common/app_exception.h"
#include "common/forms/get_controls.h"
#include "common/forms/get_edit.h"
#include "common/prompts.h"
#include "common/valid_info.h"
#include "platform/base/prompts.h"
#include "screenforms/forms/form_list_messages.h"
#include "tables/forms/sel_field_form.h"
#include "tables/tbl_info.h"

#include <QLabel>

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }
namespace L = FormListText;

// Turns a type 4 field from binary into text.
constexpr int kMemoSubType = 133;

}  // namespace

// Only type 4 looks at the subtype: 4 with 133 gives vtString, 4 with 0 gives vtBlob.
TValueType ValueTypeOfFieldType(int fieldType, int subType)
{
    switch (fieldType) {
    case 0: return vtNumber;
    case 1: return vtString;
    case 2: return vtDate;
    case 3: return vtLogical;
    case 4: return subType == kMemoSubType ? vtString : vtBlob;
    default: return vtOther;
    }
}

bool CheckFieldType(int fieldType, TValueType wanted)
{
    // Subtype 0 is passed because the caller gives none, so type 4 is always taken as vtBlob here.
    const TValueType type = ValueTypeOfFieldType(fieldType, 0);
    if (type == wanted || (type == vtNumber && wanted == vtInteger)) return true;
    // The date word also serves any wanted type not listed below.
    const char16_t* word = L::TypeDate;
    if (wanted == vtNumber || wanted == vtInteger) word = L::TypeNumber;
    else if (wanted == vtString) word = L::TypeText;
    else if (wanted == vtLogical) word = L::TypeLogical;
    else if (wanted == vtBlob) word = L::TypeImage;
    GetPrompts().Message(TMsgKind::Plain, ApplicationTitle(), T(L::FieldTypeHead) + T(word) + u'!', mbOK, mrOk);
    return false;
}

// The dialog keeps a reference to the table, which must outlive it.
TGetField::TGetField(const TTblInfo& table, TValueType wanted, const QString& name, QWidget* parent)
    : TKGetForm(parent), table_(table), wanted_(wanted), name_(name)
{
    setObjectName(QStringLiteral("GetField"));
    setWindowTitle(T(L::FieldCaption));
    auto* label = new QLabel(T(L::FieldLabel), this);
    label->setGeometry(10, 14, 50, 18);
    eFld = new TGetEdit(this);
    eFld->setObjectName(QStringLiteral("eFld"));
    eFld->SetType(gtChar);
    eFld->setGeometry(64, 12, 226, 22);
    eFld->SetHintF7(T(L::FieldHint));
    label->setBuddy(eFld);
    bOk = new TGetButton(T(L::FieldOk), this);
    bOk->setObjectName(QStringLiteral("bOk"));
    bOk->setGeometry(124, 46, 80, 25);
    bCancel = new TGetButton(T(L::Cancel), this);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    bCancel->setGeometry(210, 46, 80, 25);
    bOk->ModalResult = 1;
    bOk->AutoClose = true;
    bOk->setDefault(true);
    bCancel->ModalResult = 2;
    bCancel->AutoClose = true;
    bCancel->Cancel = true;
    setFixedSize(300, 80);
    eFld->SetValue(TMValue(name));

    // If no field is picked, res is left as it came and the text does not change.
    eFld->SetOnF7([this](TGetEdit*, TF7Info& res) {
        if (const TTblField* field = SelectTblField(table_, res.Value.AsString(), this)) {
            res.Value = TMValue(field->FieldName);
            res.Apply = true;
        }
    });
    eFld->OnValid = [this](TGetEdit*, TValidInfo& res) {
        const QString typed = res.Value.AsString().trimmed();
        // An empty field may be left; only OK insists on a name.
        if (typed.isEmpty()) return;
        if (const TTblField* field = table_.FindFieldByName(typed)) {
            if (!CheckFieldType(field->Kind, wanted_)) {
                res.Apply = false;
                return;
            }
            // The table's own spelling replaces the typed one, which may differ.
            res.Value = TMValue(field->FieldName);
            name_ = field->FieldName;
            return;
        }
        // A name the table lacks is accepted after confirmation, with No as the default answer.
        // Its type cannot be checked.
        if (GetPrompts().Message(TMsgKind::Confirmation, T(L::FieldMissingHead) + typed + T(L::FieldMissingTail),
                                 T(L::AcceptInput), mbYes | mbNo, mrNo) != mrYes) {
            res.Apply = false;
            return;
        }
        name_ = typed;
    };
    OnValid = [this](TKGetForm*, TValidInfo& res) {
        const QString typed = eFld->Value().AsString().trimmed();
        if (typed.isEmpty()) {
            GetPrompts().Message(TMsgKind::Plain, ApplicationTitle(), T(L::FieldEmpty), mbOK, mrOk);
            res.Apply = false;
            return;
        }
        // Text equal to name_ has passed already, or is the name given at the start, so the user
        // is not asked about an unknown field twice. Other text goes through the edit's handler by
        // hand, and a refusal there also keeps the dialog open.
        if (name_.compare(typed, Qt::CaseInsensitive) != 0) {
            TValidInfo check;
            check.Value = TMValue(typed);
            eFld->OnValid(eFld, check);
            if (!check.Apply) {
                res.Apply = false;
                return;
            }
            // The handler may have changed the spelling, so its value is put back into the edit.
            eFld->SetValue(check.Value);
        }
    };
}

// On cancel the caller's name stays as it was.
bool AskFieldName(const TTblInfo& table, TValueType wanted, QString& name)
{
    TGetField dialog(table, wanted, name);
    if (dialog.ShowModal() != 1) return false;
    name = dialog.FieldName();
    return true;
}
