#pragma once
// Opening a document's screen form over the current row of its table: the type and its form,
// the edit permission, a new document's first contents, the grids checked against the type's
// goods-table setting, the document lock, the modal form with its store, close and print
// handlers, and, after a new document was stored, its automatic posting and settlements control.

#include <QString>

#include <functional>
#include <memory>

class TDataSet;
class TDokSaveInfo;
class TMasOb;
class TMesto;
class TTfInfo;
class TTriDok;
class TXTable;
struct TReeInfo;

namespace DocOpenText {
inline constexpr char16_t UnknownType[] = u"Неизвестный тип документа";
inline constexpr char16_t NoFormHead[] = u"Псевдоним экранной формы документа не указан\nни в описании типа документа ";
inline constexpr char16_t NoFormTf[] = u",\nни в описании табличной формы ";
inline constexpr char16_t TempMHead[] =
    u"Документ имеет товарный раздел упрощенного формата,\nоднако в его массиве общих мест отсутствует элемент\n";
inline constexpr char16_t TempMElement[] = u"\"Товарный раздел/Поле связи\"";
inline constexpr char16_t NoNumber[] = u"В массиве общих мест отсутствует номер документа!";
inline constexpr char16_t NoDate[] = u"В массиве общих мест отсутствует дата документа!";
inline constexpr char16_t GridHead[] = u"Экранная форма ";
inline constexpr char16_t GridMiddle[] = u" имеет таблицу\nформата ";
inline constexpr char16_t GridTail[] = u".\nЭто противоречит описанию типа документа";
inline constexpr char16_t GridDetail[] = u",\nиспользована табличная форма ";
}  // namespace DocOpenText

// A grid of a screen form as the grid check sees it.
struct TDocGrid {
    bool IsMasGrid = false;  // a place-bound grid of a table form
    QString TfAlias;         // the table form it shows
    QString TableAlias;      // the table of that form
};

// The kind of a grid that contradicts the type's FORMAT and TFORMS: its name, and the detail
// naming the grid's table form; an empty name when the grid is allowed.
struct TDocGridKind {
    QString Name;
    QString Detail;
};
// The check of one grid place (its base name) against the type's FORMAT and TFORMS.
TDocGridKind DocGridKinds(const QString& baseName, const TDocGrid& grid, const QString& format, const QString& tForms);

// The screen form built over a document's array: the window side's interpreter.
class TDocScreenForm {
public:
    virtual ~TDocScreenForm() = default;
    virtual void InstallPrint(TDokSaveInfo& save) = 0;
    // False when the stored form cannot be loaded (its error already shown).
    virtual bool LoadForm(const QString& alias) = 0;
    // The grid bound to the place; false when the place's control is no grid of the form.
    virtual bool GridOf(TMesto& place, TDocGrid& grid) = 0;
    virtual void InstallStoreAndClose(TDokSaveInfo& save) = 0;
    // The caption takes the suffix, or " (просмотр)" for an empty one; the controls turn
    // read-only.
    virtual void SetViewMode(const QString& suffix) = 0;
    // Modal; the form's modal result, 2 when the form fails.
    virtual int Show(bool newDoc) = 0;
};

// What the window side gives the opener; without MakeForm no form loads.
struct TDocOpenSeams {
    std::function<std::unique_ptr<TDocScreenForm>(TMasOb& array)> MakeForm;
};
TDocOpenSeams& DocOpenSeams();

// Results of the opening.
inline constexpr int kDocOpenStored = 1;
inline constexpr int kDocOpenNotStored = 2;
inline constexpr int kDocOpenDeclined = 0;

// Opens the current document of the table (a new one when the table is inserting or empty)
// in its screen form. 1: the document was stored; 2: not stored, or the opening stopped; 0:
// the user declined to view it; else the form's modal result. Errors are shown inside.
int OpenDocScreenForm(TTfInfo& description, TXTable& table, TMasOb* basis, quint8 linkKind, qint32 extra,
                      TTriDok* triple, TDataSet* lines);
// The same with the description of the table form alias; its errors are shown and give 2.
int OpenDocScreenFormByAlias(const QString& alias, TXTable& table);
