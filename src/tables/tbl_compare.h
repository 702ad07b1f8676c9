#pragma once
// The comparison of two table descriptions, property by property, field by field and index
// by index, into a protocol in the common layout shown in the protocol window; and the store
// of the compared description when the user imports it.

#include <QString>
#include <QStringList>

#include <vector>

class TCompareProtocol;
class TTblEditCaptions;
class TTblInfo;
class TTblField;
class TTblMan;

namespace TblCompareText {
inline constexpr char16_t OneObject[] = u"Сравнение описаний таблицы ";
inline constexpr char16_t TwoObjects[] = u"Сравнение описаний таблиц";
inline constexpr char16_t ProtocolFile[] = u"tblcomp.txt";
inline constexpr char16_t FieldHeader[] = u"Поле с псевдонимом %1 (%2):";
inline constexpr char16_t IndexHeader[] = u"Индекс %1 (%2):";
inline constexpr char16_t ElementLabel[] = u"Элемент массива общих мест: ";
inline constexpr char16_t GroupLabel[] = u"Номер группы полей: ";
inline constexpr char16_t NullForbidden[] = u"не допустимо";
inline constexpr char16_t NullAllowed[] = u"допустимо";
inline constexpr char16_t EmptyDefault[] = u"<пусто>";
inline constexpr char16_t DateMarker[] = u"\t<дата>\t";
inline constexpr char16_t UserMarker[] = u"\t<пользователь>\t";
inline constexpr char16_t DateWord[] = u"дата";
inline constexpr char16_t GuidWord[] = u"RGUID";
inline constexpr char16_t BadName[] = u"Недопустимое имя '%1' в описании таблицы %2";
inline constexpr char16_t RepeatedAlias[] = u"Псевдоним поля '%1' повторяется в описании таблицы %2";
inline constexpr char16_t ImportCaption[] = u"Импорт описания таблицы: скрипт и выражения";
inline constexpr char16_t ImportFile[] = u"tblimp.txt";
inline constexpr char16_t ImportIntro[] = u"Описание таблицы %1 несет тексты, которые будут выполняться у всех пользователей:";
inline constexpr char16_t ImportAsk[] = u"OK - импортировать, Отмена - отказаться от импорта.";
inline constexpr char16_t DetailScript[] = u"Скрипт создания таблицы:";
inline constexpr char16_t DetailScriptFailed[] = u"Скрипт создания таблицы не строится: %1";
inline constexpr char16_t DetailCheck[] = u"Поле %1, условие контроля:";
inline constexpr char16_t DetailRestrict[] = u"Поле %1, ограничение выбора из справочника:";
inline constexpr char16_t DetailFilter[] = u"Поле %1, фильтр справочника:";
inline constexpr char16_t DetailCaption[] = u"Поле %1, заголовок выбора из справочника:";
}  // namespace TblCompareText

// "не допустимо" for a field that must not be empty, else "допустимо".
QString NullAllowedText(bool notNull);
// The default as the comparison shows it: the date and user markers by the editor's captions
// (a GUID field's date default as "RGUID"), an empty one as "<пусто>", any other as stored.
QString DefaultValueText(const TTblField& field, const TTblEditCaptions& captions);
// The index-creation mode's flag for creation at opening (modes 1 and 3) or at the table's
// creation (modes 1 and 2).
bool IndexCreateFlag(int mode, bool atOpening);

// The protocol of the comparison of `left` with `right`, the file names naming the sides.
void BuildTblCompareProtocol(const TTblInfo& left, const TTblInfo& right, const QString& leftFile,
                             const QString& rightFile, const TTblEditCaptions& captions, TCompareProtocol& protocol);

// Compares the two descriptions and shows the protocol; `runMode` in: 0 a single comparison,
// 1 one of a series; out: the user's decision (0 stop, 1 nothing shown, 2 go on, 3 import).
void CompareTblDescriptions(const TTblInfo& left, const TTblInfo& right, const QString& leftFile,
                            const QString& rightFile, int& runMode);

// The creation script of the description (its own, else the one built from its fields) and
// every expression it carries (field checks, look-up restrictions, filters and captions), each
// under a line naming where it stands.
QStringList TblImportDetails(const TTblInfo& info);
// Shows what the descriptions would run in a protocol window; true when the administrator
// accepts the import with OK. An empty list is accepted.
bool ConfirmTblImport(const std::vector<const TTblInfo*>& infos);

// Raises "Недопустимое имя ..." for a table, field, index or key field name of the description
// that is no SQL identifier, and for a field alias given twice.
void CheckComparedTblNames(const TTblInfo& info);
// The "Импорт" answer of the table list's comparisons: the compared description replaces the
// description of `currentAlias` in the window's store (its alias and item stay), by an
// administrator only, after the names are checked; all or nothing. Only the description is
// written: the physical table is left as it is.
void AcceptComparedTblInfo(TTblMan& man, const TTblInfo& compared, const QString& currentAlias);

