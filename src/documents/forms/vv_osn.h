#pragma once
// TVvOsn "Образец или источник реквизитов": the dialog a new document of a type with PRINUD
// "+" opens with. The user names a sample or source document by type and number (typed, or
// chosen in the type's register or in the settlements journal) and takes its requisites
// ("По образцу"), only the enterprise's own ones ("Без образца"), or gives the document up.
// Beside it the check list "Перенос реквизитов" of the requisites copy.

#include "accounting/doc_types.h"
#include "common/forms/kget_form.h"

#include <QStringList>

#include <optional>
#include <vector>

class QGroupBox;
class QLabel;
class TGetButton;
class TGetCheckBox;
class TGetEdit;
class TGetRadioGroup;
class TMasOb;
class TOsnParams;

namespace VvOsnText {
inline constexpr char16_t Caption[] = u"Образец или источник реквизитов";
inline constexpr char16_t Partner[] = u"Партнер";
inline constexpr char16_t Type[] = u"Тип";
inline constexpr char16_t Number[] = u"Номер";
inline constexpr char16_t RememberBasis[] = u"Запомнить выбранный документ как основание";
inline constexpr char16_t AsAdvance[] = u"Учесть выбранный документ как аванс";
inline constexpr char16_t InBreakdown[] = u"Включить выбранный документ в расшифровку";
inline constexpr char16_t OneChosen[] = u"выбранный документ";
inline constexpr char16_t SomeChosen[] = u"выбранные документы";
inline constexpr char16_t WhatCaption[] = u"Подбор номера документа осуществляется...";
inline constexpr char16_t ByRegister[] = u"по реестру документов указанного типа";
inline constexpr char16_t ByJournalOfType[] = u"по журналу взаиморасчетов: документы типа";
inline constexpr char16_t ByJournal[] = u"по журналу взаиморасчетов: документы";
inline constexpr char16_t ByJournalOfTypeSp[] = u"по журналу взаиморасчетов: документы типа ";
inline constexpr char16_t NoRole1[] = u"нет (документы типа ";
inline constexpr char16_t NoRole2[] = u" во взаиморасчетах не участвуют)";
inline constexpr char16_t SameType[] = u"нет (основание и документ имеют одинаковый тип)";
inline constexpr char16_t Incompatible1[] = u"нет (типы ";
inline constexpr char16_t Incompatible2[] = u" и ";
inline constexpr char16_t Incompatible3[] = u" несовместимы во взаиморасчетах)";
inline constexpr char16_t BySample[] = u"По образцу";
inline constexpr char16_t WithoutSample[] = u"Без образца";
inline constexpr char16_t Cancel[] = u"Отмена";
inline constexpr char16_t Help[] = u"Справка";
inline constexpr char16_t BookHint[] = u"Справочник";
inline constexpr char16_t CardHint[] = u"Карточка";
inline constexpr char16_t SettlementsHint[] = u"Взаиморасчеты";
inline constexpr char16_t OppositeDirections[] =
    u"\nимеют противоположные направления платежа.\nВы уверены, что тип основания задан верно?";
inline constexpr char16_t And[] = u" и ";
inline constexpr char16_t TypeFirst[] = u"Сначала задайте тип документа!";
inline constexpr char16_t SomeNumber[] = u"Какой-то номер указать надо!";
inline constexpr char16_t NoRoleOfSource[] = u" во взаиморасчетах не участвует";
inline constexpr char16_t SameTypeRefused[] = u"Основание и документ имеют одинаковый тип";
inline constexpr char16_t AsWell[] = u", как и ";
inline constexpr char16_t ActsAs[] = u",\nвыступает во взаиморасчетах в качестве документа";
inline constexpr char16_t Stage[] = u"этап ";
inline constexpr char16_t NoNumber[] = u"Не задан номер документа!";
inline constexpr char16_t OwnCode1[] = u"В документе-";
inline constexpr char16_t Sample[] = u"образце";
inline constexpr char16_t Basis[] = u"основании";
inline constexpr char16_t OwnCode2[] = u" в качестве кода ";
inline constexpr char16_t Payer[] = u"плательщика";
inline constexpr char16_t Recipient[] = u"получателя";
inline constexpr char16_t OwnCode3[] =
    u"\nуказан собственный код Вашего предприятия,\nчто не соответствует направлению платежа.\nЭто ошибка?";
inline constexpr char16_t NotInRegisters[] = u" в реестрах не хранится";
inline constexpr char16_t NoCardOfList[] = u"По списку документов карточка не выводится!";
inline constexpr char16_t NoTypeElement[] = u"'\nотсутствует элемент \"Тип документа\"";
inline constexpr char16_t NoNumberElement[] = u"'\nотсутствует элемент \"Номер документа\"";
inline constexpr char16_t NoPartnerElement[] = u"'\nотсутствует элемент \"Код партнера\"";
inline constexpr char16_t InPlacesOfTable[] = u"В массиве общих мест для таблицы '";
inline constexpr char16_t InPlacesOfTable2[] = u"В массиве общих мест таблицы '";
inline constexpr char16_t ChooseBasis[] = u"Выбор основания";
inline constexpr char16_t ByPartner[] = u" по партнеру ";
inline constexpr char16_t OfType[] = u" типа ";
inline constexpr char16_t Viewing[] = u"Просмотр отобранных строк...";
inline constexpr char16_t CtrlHint[] = u"Несколько документов можно отметить мышью при нажатой клавише Ctrl";
inline constexpr char16_t NoBasisType[] = u"Не указан тип документа-основания";
inline constexpr char16_t NoBasisNumber[] = u"Не указан номер документа-основания";
inline constexpr char16_t NoTfDescription[] = u"Нет описания табличной формы\nс псевдонимом '%1'";
inline constexpr int HelpContext = 107;
}  // namespace VvOsnText

class TVvOsn : public TKGetForm {
    Q_OBJECT
public:
    TVvOsn(const TReeInfo& type, TMasOb& places, QWidget* parent = nullptr);

    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label4 = nullptr;
    TGetEdit* geCod1 = nullptr;
    QLabel* ICod1 = nullptr;
    QLabel* Label1 = nullptr;
    TGetEdit* geTip = nullptr;
    QLabel* lTip = nullptr;
    QLabel* Label2 = nullptr;
    TGetEdit* geNom = nullptr;
    QLabel* Label3 = nullptr;
    TGetCheckBox* cbOsn = nullptr;
    TGetRadioGroup* rgWhat = nullptr;
    QWidget* Panel1 = nullptr;
    TGetButton* gbObr = nullptr;
    TGetButton* GetButton2 = nullptr;
    TGetButton* GetButton3 = nullptr;
    TGetButton* HelpButton = nullptr;

    // The basis parameters the dialog fills (not owned); set before it is shown.
    TOsnParams* Params = nullptr;
    // 0 "По образцу", 1 "Без образца", 2 cancelled.
    quint8 Result() const { return result_; }
    const TReeInfo& SourceType() const { return source_; }
    int ItemRole(int item) const { return roles_[item]; }

    // -1 refused, 0 no type, 1 a type accepted.
    int SetSourceType(const TMValue& value, int flags);
    bool CheckTypeGiven(bool askRadio);
    void SelectNumberLookup(int item);

    void gbObrClick();
    void GetButton2Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Build();
    void geTipInit();
    void geTipValid(TValidInfo& res);
    void geTipF7(TF7Info& info);
    void geCod1Valid(TValidInfo& res);
    void geCod1F7(TF7Info& info);
    void geNomValid(TValidInfo& res);
    void geNomF7(TF7Info& info);
    void geOplF7(TF7Info& info);
    void rgWhatValid(TValidInfo& res);
    void DropChoice();
    void ShowSeveral();
    void RunGbObr();
    bool ApplyNumber(const QString& number);
    qint32 Partner() const;
    qint32 TypeCode() const;
    bool IsContract() const;

    const TReeInfo& current_;
    TMasOb& places_;
    TReeInfo source_;
    int roles_[2] = {0, 0};
    int currentRole_ = 0;
    bool basisAllowed_ = false;
    bool opl_ = false;  // plain F7 on the number looks in the settlements journal
    QString cbTemplate_;
    qint32 ownCode_ = 1;
    qint32 stage_ = 0;
    int label3Left_ = 0;
    quint8 result_ = 2;
};

// The check list of the references the copied document keeps: the states of the titles after
// "Продолжить", none after "Отмена" or a closed window.
std::optional<std::vector<bool>> AskTransferRequisites(const QString& caption, const QString& prompt,
                                                        const QStringList& titles);

// Installs the dialog as the requisites source of new documents, the check list as the
// requisites copy's question, and the copy itself.
void InstallRequisitesSourceForms();
