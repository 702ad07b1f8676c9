#pragma once
// The designer's page "Колонки": the column list with its buttons and the fixed columns on
// the left, the inner page control ColumnPage with the column's description, its view, its
// validity checks (tf_edit_validity.cpp), the reference-book link and the programmer's
// events on the right. A column is shown when it is selected and written back when it is
// left (another column selected, the page left, the form saved or tested).

#include "common/forms/control_utils.h"
#include "tables/tbl_info.h"

#include <QObject>
#include <QString>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QWidget;
class TTblField;
class TTfColumn;
class TTfEditForm;
class TTfEditLinks;

namespace TfColMsg {
// The column check's messages, by their string numbers.
inline constexpr char16_t NoField[] = u"Не задано поле таблицы";                                 // 12013
inline constexpr char16_t NoFormula[] = u"Не задана формула";                                    // 12014
inline constexpr char16_t BadGroupNo[] = u"Неверный номер группы";                              // 12015
inline constexpr char16_t NoLookupTable[] = u"Не задана справочная таблица";                    // 12016
inline constexpr char16_t NoKeyFields[] = u"Не заданы ключевые поля\nв текущей таблице";       // 12017
inline constexpr char16_t NoResultField[] = u"Не задано поле результата\nв справочной таблице";  // 12018
inline constexpr char16_t NoLookupKeyFields[] = u"Не заданы ключевые поля\nв справочной таблице";  // 12019
inline constexpr char16_t KeyCountsDiffer[] =
    u"Количество ключевых полей\nв текущей и справочной таблице\nдолжно быть одинаковым";  // 12020

inline constexpr char16_t DeleteColumn[] = u"Удалить колонку?";
inline constexpr char16_t AddAll[] = u"Для каждого поля таблицы будет добавлена колонка.\nПродолжить?";
inline constexpr char16_t DeleteAll[] = u"Удалить все колонки?";
inline constexpr char16_t NoValueList[] = u"Данное поле не содержит списка допустимых значений";
inline constexpr char16_t ChangeTitle[] = u"Изменить заголовок колонки?";
inline constexpr char16_t FormulaCheck[] = u"Проверка формулы";
inline constexpr char16_t NoErrors[] = u"Ошибок нет";
inline constexpr char16_t NotLogical[] = u"Формула должна возвращать логический тип";
inline constexpr char16_t ForTableField[] = u"Для поля таблицы";
inline constexpr char16_t ForDecodedField[] = u"Для поля расшифровки значения";

inline constexpr TCodeEntry AlignCodes[] = {
    {0, u"по умолчанию"}, {1, u"влево"}, {2, u"вправо"}, {3, u"по центру"}, {0, nullptr}};
inline constexpr TCodeEntry CalcTypeCodes[] = {
    {0, u"Числовой"}, {1, u"Символьный"}, {3, u"Логический"}, {2, u"Дата"}, {4, u"Специальный"}, {0, nullptr}};
}  // namespace TfColMsg

// A control's caption from the designer's captions file, by the control's name. The file
// keeps the system's own spelling byte for byte (the caption of ColHiddenChkBx begins with a
// Latin "c").
QString TfColCaption(const char* control);

// A title's ";"-pieces as memo lines (an empty piece after a last ";" dropped), and the
// memo's lines joined with ";", each without its trailing blanks.
QString TitleToText(const QString& title);
QString TextToTitle(const QString& text);
// The number typed in a numeric edit of the page; 0 for an empty text or one of letters.
int NumberOfEdit(const QString& text);
// The view mask of a numeric field with `decimals` decimals: "0." and min(n, 25) zeros;
// empty for none.
QString DecimalMask(int decimals);
// The number of ";"-pieces of a key-field list: every ";" adds one, also a last one.
int KeyPieceCount(const QString& list);

class TTfEditColumns : public QObject {
    Q_OBJECT
public:
    TTfEditColumns(TTfEditForm& form, QWidget* sheet);
    static TTfEditColumns* Of(TTfEditForm& form);

    void ShowColumns();
    // The column check; true at once when no column is edited.
    bool CheckColumn();
    // The check, then the editor's controls into the current column; false when the check
    // refused it (nothing written).
    bool ColumnPageExit();
    void SetReadOnly();

    void SelectColumn();
    void NewColBtnClick();
    void DelColBtnClick();
    void AddAllColBtnClick();
    void DelAllColBtnClick();
    void ColMovUpBtnClick();
    void ColMovDownBtnClick();
    void SelectColFieldName();
    void KindClicked(int kind);
    void FldCalcTypeChange();
    void FldCalcExprWizardBtnClick();
    void FldCalcExprCheckBtnClick();
    void SetColName();
    void ColTitleChanged();
    void SetColTitleAlign();
    void UpdateFixedCols();
    void EnableColumnControls(bool on);
    void StoreColumnKind(TTfColumn& column);

    // The validity sub-page (tf_edit_validity.cpp).
    void BuildValidityPage(QWidget* sheet);
    void ShowValidity(const TTfColumn& column);
    void ColUniqRbtnClick(QRadioButton* sender);
    void ColRangeChkBxClick();
    void ColVerifyExprChkBxClick();
    void ColVerifyExprWizardBtnClick();
    void ColVerifyExprCheckBtnClick();

    // The column the editor shows (the list's selection once it is shown).
    TTfColumn* Current() const;
    const TTblField* SelectedField() const;
    // The looked-up column's table shown with its result fields, `result` selected.
    void FillLookupResult(const QString& table, const QString& result);
    const TTblInfo& LookupTableInfo() const { return lookupTable_; }

    TTfEditForm& Form;
    QListWidget* ColumnList = nullptr;
    QPushButton *NewColBtn = nullptr, *DelColBtn = nullptr, *DelAllColBtn = nullptr, *ColMovUpBtn = nullptr,
                *ColMovDownBtn = nullptr;
    QSpinBox* FixedColEdit = nullptr;
    QTabWidget* ColumnPage = nullptr;
    QWidget *ColDefSheet = nullptr, *ColViewSheet = nullptr, *ColValidateSheet = nullptr, *ColLinkSheet = nullptr,
            *ColSpecSheet = nullptr;
    // "Описание колонки".
    QLineEdit* ColNameEdit = nullptr;
    QRadioButton* KindRbtn[4] = {};
    QGroupBox *TblFieldGrBx = nullptr, *CalcFieldGrBx = nullptr, *LookupFieldGrBx = nullptr;
    QCheckBox *ReadOnlyChkBx = nullptr, *LVChkBx = nullptr;
    QLineEdit* FldCalcExprEdit = nullptr;
    QPushButton *FldCalcExprWizardBtn = nullptr, *FldCalcExprCheckBtn = nullptr;
    QComboBox* FldCalcTypeCmb = nullptr;
    QLabel* FldCalcLenLabel = nullptr;
    QLineEdit* FldCalcLenEdit = nullptr;
    QLineEdit *LookupFieldTblEdit = nullptr, *KeyFieldsEdit = nullptr, *LookupKeyFieldsEdit = nullptr;
    QPushButton* LookupFieldTblBtn = nullptr;
    QComboBox* LookupResultFieldCmb = nullptr;
    // "Вид на экране".
    QLineEdit* ColWidthEdit = nullptr;
    QComboBox* ColAlignCmb = nullptr;
    QPlainTextEdit* ColTitleEdit = nullptr;
    QRadioButton *ColTitleAlignLeftRbtn = nullptr, *ColTitleAlignCenterRbtn = nullptr,
                 *ColTitleAlignRightRbtn = nullptr;
    QLineEdit *ColFormatEdit = nullptr, *ColFormatForNullEdit = nullptr, *ColFormatForNegEdit = nullptr,
              *ColEditFormatEdit = nullptr;
    QCheckBox *ColLookupVisibleChkBx = nullptr, *ColHiddenChkBx = nullptr;
    // "Контроль валидности".
    QGroupBox *ColUniqGrBox = nullptr, *ColRangeGrBox = nullptr, *ColVerifyExprGrBox = nullptr;
    QRadioButton *ColUniqNoneRbtn = nullptr, *ColUniqYesRbtn = nullptr, *ColUniqWarnRbtn = nullptr;
    QLabel* UniqErrorMsgLabel = nullptr;
    QLineEdit* UniqErrorMsgEdit = nullptr;
    QCheckBox* ColRangeChkBx = nullptr;
    QLabel *RangeBeginLabel = nullptr, *RangeEndLabel = nullptr, *RangeMsgLabel = nullptr;
    QLineEdit *ColRangeBeginEdit = nullptr, *ColRangeEndEdit = nullptr, *RangeCheckErrorMsgEdit = nullptr;
    QCheckBox* ColVerifyExprChkBx = nullptr;
    QLineEdit *ColVerifyExprEdit = nullptr, *ColVerifyErrMsgEdit = nullptr;
    QLabel* VerifyMsgLabel = nullptr;
    QPushButton *ColVerifyExprWizardBtn = nullptr, *ColVerifyExprCheckBtn = nullptr;
    // "Связь со справочником" (tf_edit_links.cpp): the link type and group number the
    // column check reads.
    TTfEditLinks* Links = nullptr;
    QComboBox* LinkTypeCmb = nullptr;
    QLineEdit* LookupGroupNoEdit = nullptr;
    // "Спец. настройка".
    QCheckBox *CallLookupEvent = nullptr, *FieldChangeEvent = nullptr, *FieldValidateEvent = nullptr,
              *FieldCalcEvent = nullptr;
    QLineEdit* CustCalcFieldNameEdit = nullptr;

    bool TitleEdited = false;
    bool EditorOn = true;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildDefPage(QWidget* sheet);
    void BuildViewPage(QWidget* sheet);
    void BuildLinkPage(QWidget* sheet);
    void BuildSpecPage(QWidget* sheet);
    void ShowKindGroup(int kind);
    void ClearSheet(QWidget* sheet);
    void SelectFieldByName(const QString& name);
    void SelectLastListField();
    void SelectRow(int row);
    int AskYesNo(const char16_t* caption, const QString& text, int defaultAnswer);
    bool Fail(const char16_t* message, QWidget* sheet, QWidget* control);

    TTblInfo lookupTable_;  // the looked-up column's table
    int shownRow_ = -1;
    bool selecting_ = false;
};

// Installs the page's steps into the designer's page steps.
void InstallTfEditColumns();
