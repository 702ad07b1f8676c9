#pragma once
// Posting documents of a register into the business-operations journal: the current document
// under the lock "PROV_DOK" (its existing operation opened, posted anew or re-posted), or all
// unposted marked or filtered documents in a batch; and cancelling a document's posting.
//
// A document posted anew is marked inside the journal write's transaction; a re-posted one's
// old operation is removed in that same transaction, so the journal and the row agree after a
// failure: the old operation and its mark stay.

#include <QString>
#include <QStringList>

class TDokSaveInfo;
class TXTable;

namespace ReePostingText {
inline constexpr char16_t Caption[] = u"Проводка документа";
inline constexpr char16_t NoNom[] = u"В описании таблицы для реестра отсутствует поле\nс псевдонимом NOM. Провести документ невозможно";
inline constexpr char16_t OneDoc[] = u"Провести один документ из текущей строки";
inline constexpr char16_t AllDocs[] = u"Провести все непроведенные из ";
inline constexpr char16_t Marked[] = u"отмеченных";
inline constexpr char16_t Filtered[] = u"отфильтрованных";
inline constexpr char16_t Preparing[] = u"Подготовка проводки...";
inline constexpr char16_t Marking[] = u"Отметка в документе...";
inline constexpr char16_t DeletingOld[] = u"Удаление старой проводки...";
inline constexpr char16_t MarkFailed[] = u"Не удалось отметить проводку\n";
inline constexpr char16_t MarkMayBeLost[] = u"Отметка в документе может быть утеряна";
inline constexpr char16_t Deleting[] = u"Удаление проводки";
}  // namespace ReePostingText

// Posts the current document, or (without a caller context, after asking) all unposted ones of
// `marks` (the keys of the register window's marked rows, in `keyName`) or of the table's
// active filter. `kind` is the settlements kind; `context` the save state of the document's
// screen form posting it, whose lock identifier the posting's locks share.
void PostDocuments(TXTable& table, int kind, TDokSaveInfo* context, QStringList* marks = nullptr,
                   const QString& keyName = {});
// Cancels the posting of the current document.
void DeleteDocPosting(TXTable& table, int kind);
// The open table forms of the table's alias are refreshed after its row was marked.
void RefreshOtherReeForms(TXTable& table);
