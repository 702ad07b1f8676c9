#pragma once
// Looking at a document that another one refers to without leaving the current window: a
// document given by type and number (or id) opens read-only in its screen form over a table of
// its own register; the documents a grid row mentions are offered for that. TTriDok carries one
// such reference between the viewing, navigation and creation of documents.

#include "common/mdate.h"

#include <QString>
#include <QStringList>

#include <functional>

class TDataSet;
class TMasOb;
class TMesto;
class TTfInfo;
class TWaitBox;
class TXTable;

// A reference to one document, with the place and the array of the screen form that asked
// for it.
class TTriDok {
public:
    TTriDok() = default;
    // Frees the lines dataset when it is owned.
    ~TTriDok();
    TTriDok(const TTriDok&) = delete;
    TTriDok& operator=(const TTriDok&) = delete;

    qint32 Id = 0;    // 0: none given
    qint32 Type = 0;  // SPR_DOK.TIP; 0: none given
    QString Number;   // DOC@NOM_D as shown
    TMDate Date;      // null: none given
    TMesto* Place = nullptr;  // not owned
    TMasOb* Array = nullptr;  // not owned
    // The lines a new document on a basis takes when its opener is given none.
    TDataSet* Lines = nullptr;
    bool OwnsLines = true;
    // The stored document was printed from its form.
    bool Printed = false;
    // The extra value a new document on a basis takes when its opener is given none.
    qint32 Extra = 0;
};

namespace DocViewText {
inline constexpr char16_t Caption[] = u"Просмотр документа";
inline constexpr char16_t NoType[] = u"Укажите тип документа";
inline constexpr char16_t NoNumber[] = u"Укажите номер документа";
inline constexpr char16_t Opening[] = u"Открытие экранной формы...";
inline constexpr char16_t NoScreenForm[] = u"Не задана экранная форма в описании табличной формы";
inline constexpr char16_t NotFound[] = u"Документ не найден";
inline constexpr char16_t NoPlaceHead[] = u"В массиве общих мест для реестра'";
inline constexpr char16_t NoPlaceMiddle[] = u"\nотсутствует описание ";
inline constexpr char16_t NoPlaceType[] = u"типа";
inline constexpr char16_t NoPlaceNumber[] = u"номера";
inline constexpr char16_t NoPlaceTail[] = u" документа";
inline constexpr char16_t OtherOperator[] =
    u"Этот документ включен в реестр другим оператором.\nВ режиме авторизации доступ к документу закрыт";
inline constexpr char16_t FormNotLoaded[] = u"Не могу открыть экранную форму!";
inline constexpr char16_t WithNumber[] = u" с номером ";
inline constexpr char16_t NothingHead[] = u"В текущей строке ";
inline constexpr char16_t NothingTail[] = u" не упомянут\nни один документ, хранимый в реестре";
inline constexpr char16_t Which[] = u"Какой документ будем смотреть?";
}  // namespace DocViewText

// Positions a register dataset on the row whose id field holds the id; a register working on
// a local copy of a single document loads that one row from the server first (the condition
// stays on the copy).
bool LocateDocInRee(TDataSet& dataSet, const QString& idField, qint32 id);

// The document of the type with the id (0: none) or the number, shown read-only in its screen
// form; every outcome is shown to the user.
void ShowDocByNumber(qint32 id, qint32 type, const QString& number);

// The documents the current row of the grid's table mentions, one chosen when there are
// several, shown with ShowDocByNumber. `names`: the id, type and number fields of each
// reference, three at a time (common-array element names when the id name holds "@", else
// field aliases); empty: the places of the row's array by the three fixed name triples.
// `where` completes the message when nothing is mentioned ("справочника", "журнала",
// "таблицы"); `caption` (without names) replaces the dialogs' caption.
void ViewDocFromRow(TXTable& dataSet, const QStringList& names, const QString& where, const QString& caption = {});

// What the windows' side gives the viewing of documents.
struct TDocViewSeams {
    // The description's screen form over the array, in view mode, printing through the
    // description and the array's table; the wait box goes before the form shows modally.
    // Raises "Не могу открыть экранную форму!" when the form does not load; without the step
    // every form is such a form.
    std::function<void(TMasOb& array, TTfInfo& description, TWaitBox& wait)> ShowViewForm;
};
TDocViewSeams& DocViewSeams();

// Start-up: the journal's document view.
void InstallDocView();
