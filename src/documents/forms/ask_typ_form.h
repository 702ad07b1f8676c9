#pragma once
// TAskTypForm "Создание документа": the type of a new document made from the current one (or
// without a basis), with the option that ties the new document to the current one: remember it
// as the basis, take it as an advance, or include it in the breakdown of an advance report.

#include "accounting/doc_types.h"
#include "common/forms/kget_form.h"

class QGroupBox;
class QLabel;
class TGetButton;
class TGetCheckBox;
class TGetEdit;
class TMValue;
struct TF7Info;
struct TValidInfo;

namespace AskTypText {
inline constexpr char16_t Caption[] = u"Создание документа";
inline constexpr char16_t Type[] = u"Тип";
inline constexpr char16_t PromptBasis[] = u"Для создания нового документа на основании текущего укажите тип нового документа:";
inline constexpr char16_t PromptNoBasis[] = u"Для формирования нового документа выберите его тип";
inline constexpr char16_t RememberBasis[] = u"Запомнить текущий документ как основание нового";
inline constexpr char16_t AsAdvance[] = u"Учесть текущий документ как аванс";
inline constexpr char16_t InBreakdown[] = u"Включить текущий документ в расшифровку";
inline constexpr char16_t Ok[] = u"Выполнить";
inline constexpr char16_t Cancel[] = u"Отменить";
inline constexpr char16_t Help[] = u"Справка";
inline constexpr char16_t BookHint[] = u"Справочник";
inline constexpr char16_t BookHint1[] = u"Справочник1";
inline constexpr char16_t BookHint2[] = u"Справочник2";
inline constexpr char16_t BookHint3[] = u"Справочник3";
inline constexpr char16_t NoType[] = u"Какой-то тип указать надо!";
inline constexpr char16_t And[] = u" и ";
inline constexpr char16_t OppositeDirections[] =
    u"\nимеют противоположные направления платежа.\nВы уверены, что тип основания задан верно?";
inline constexpr int HelpContext = 108;
}  // namespace AskTypText

class TAskTypForm : public TKGetForm {
    Q_OBJECT
public:
    // The settings records are filled at once (the init pass runs here), shown or not.
    TAskTypForm(QWidget* owner, qint32 basisType, qint32 newType);

    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lTip = nullptr;
    QLabel* Label2 = nullptr;
    TGetEdit* geTip = nullptr;
    TGetCheckBox* cbOsn = nullptr;
    QWidget* BottomPanel = nullptr;
    TGetButton* btOK = nullptr;
    TGetButton* btCancel = nullptr;
    TGetButton* btHelp = nullptr;

    // The proposed type on entry, the chosen one after the dialog; 0 cancelled.
    qint32 NewType = 0;
    // The current document's type; 0 no basis.
    qint32 BasisType = 0;
    // The last type the payment-direction question was answered Yes for.
    qint32 ConfirmedType = 0;
    // Set by the caller before showing: the payment-direction question is never asked.
    bool NoDirectionQuestion = false;
    TReeInfo NewInfo;
    TReeInfo BasisInfo;
    // The link kind the OK chose (1 basis, 2 advance, 3 breakdown); meaningful when ticked.
    quint8 LinkKind = 1;

    bool BasisTicked() const;
    void SetPrompt(const QString& text);

    // 1 the type accepted, 0 no type, -1 refused.
    int ApplyType(const TMValue& value);
    bool CheckPayDirections();
    void HideBasisOption();

private:
    void Build();
    void geTipInit();
    void geTipValid(TValidInfo& res);
    void geTipF7(TF7Info& info);
    void btOKClick();
};
