#pragma once
// From a reference to the referenced document: a document given by type and number opens in
// its screen form (or prints) without a register window; the basis or linked document named in
// a document's places, or in a row bound to such places, opens or is created, and the result
// goes back into the places or the row.

#include <QString>

#include <functional>

class TDataSet;
class TMasOb;
class TMesto;
class TTfInfo;
class TTriDok;
class TXTable;
struct TF7Info;

namespace DocGotoText {
inline constexpr char16_t BasisCaption[] = u"Документ-основание";
inline constexpr char16_t LinkedCaption[] = u"Связанный документ";
inline constexpr char16_t NotGiven[] = u"Не указан ";
inline constexpr char16_t NumberWord[] = u"номер ";
inline constexpr char16_t TypeWord[] = u"тип ";
inline constexpr char16_t NoScreenForm[] = u" не имеет экранной формы";
inline constexpr char16_t BadRegister[] = u" - реестр имеет неверную структуру";
inline constexpr char16_t WithNumber[] = u" с номером ";
inline constexpr char16_t NotInRegister[] = u" отсутствует в реестре";
inline constexpr char16_t CreateNew[] = u".\nБудем создавать новый документ?";
inline constexpr char16_t SaveDocument[] =
    u"Перед выполнением этой операции\nнеобходимо сохранить документ.\nСохранить документ сейчас?";
inline constexpr char16_t SaveCard[] =
    u"Перед выполнением этой операции\nнеобходимо сохранить карточку.\nСохранить новую карточку сейчас?";
}  // namespace DocGotoText

// Results of OpenDocByPlaces; any other value is the screen form's (1: the document was saved).
inline constexpr int kGotoPrinted = -1;  // printing was asked for and succeeded
inline constexpr int kGotoNothing = 3;   // nothing was opened or printed
inline constexpr int kGotoAbsent = 7;    // the document is not in its register

// The document of the type and number (id 0: none known; an id naming another document is not
// trusted) opened in its screen form, or printed with `printOnly`. `noun` completes the message
// about a missing type or number; `caption` (the application title when empty) heads the
// messages; `silent` shows none.
int OpenDocByPlaces(qint32 type, const QString& number, qint32 id, bool printOnly, bool silent,
                    const QString& caption, const QString& noun);

// The Shift+F7 action of the number place of a basis (group OSN) or linked document: the
// document opened or created, its type, id, number and date written back into the places.
// `lines` may be null; an empty caption takes the group's.
void GoToLinkedDoc(TF7Info& info, TMesto& place, TMasOb& array, TDataSet* lines, const QString& caption);

// Called before the screen form opens on a new row (stage 0) and after the form was saved (1).
using TLinkedDocCallback =
    std::function<void(void* userData, TTriDok& doc, TXTable& table, int stage, TTfInfo& description)>;
// The same for a row whose fields are bound to the group's places; the type is asked when the
// row names none (and `type` receives the row's or the chosen one).
void OpenLinkedDocFromRow(const QString& group, TXTable& row, qint32& type, const TLinkedDocCallback& callback,
                          void* userData, const QString& caption);
