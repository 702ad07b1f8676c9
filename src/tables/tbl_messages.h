#pragma once
// The table layer's texts, each kept once: the string table that its errors and windows
// load by number, and the texts it uses without a number.

#include <QString>

// The text of a string-table entry; empty for a number the table does not hold.
QString TblString(int code);
// The count line of the choosers and lists: entry 15022 with the number.
QString ItemCountText(int count);

// Numbers of the string-table entries that the table layer's own code names.
namespace TblMsg {
inline constexpr int NoTableAlias = 10010;
inline constexpr int NoTableInfo = 10011;
inline constexpr int BadTableInfo = 10013;
inline constexpr int DatabaseError = 10014;
inline constexpr int BadDescription = 10012;
inline constexpr int CannotOpen = 10017;
inline constexpr int NoTableField = 10020;
inline constexpr int NoDescribedField = 10021;
inline constexpr int NoFieldAlias = 10022;
inline constexpr int FieldNameTooLong = 10023;
inline constexpr int FieldTypeDiffers = 10024;
inline constexpr int FieldSizeDiffers = 10025;
inline constexpr int FieldDecimalsDiffer = 10026;
inline constexpr int NoLookupKeyField = 10029;
inline constexpr int NoLookupResult = 10030;
inline constexpr int BadExpressionType = 10038;
inline constexpr int LookupLimit = 10043;
inline constexpr int LookupTaken = 10044;
inline constexpr int NoArrayElementField = 10045;
inline constexpr int BadStructure = 11021;
inline constexpr int NoTableName = 11024;
inline constexpr int BadTableName = 11025;
inline constexpr int TableLine = 11030;
inline constexpr int ListCaption = 15010;
inline constexpr int ImportListCaption = 15013;
inline constexpr int AliasInUse = 15016;
inline constexpr int FileInUse = 15017;
inline constexpr int RestructCaption = 15019;
inline constexpr int RestructDone = 15020;
inline constexpr int ItemCount = 15022;
inline constexpr int FieldsMarked = 15023;
inline constexpr int FormulaError = 15032;
inline constexpr int DefaultDate = 15038;
inline constexpr int DefaultUser = 15039;
inline constexpr int DefaultUnique = 15040;
}  // namespace TblMsg

namespace TblText {
inline constexpr char16_t ManagerCaption[] = u"Менеджер таблиц";
inline constexpr char16_t LogCreated[] = u"Созданно описание таблицы ";
inline constexpr char16_t LogChanged[] = u"Изменено описание таблицы ";
inline constexpr char16_t LogDeleted[] = u"Удалено описание таблицы ";
inline constexpr char16_t ExtraRelease[] = u"Лишний вызов: 'ReleaseLookupTable'";
inline constexpr char16_t UnknownServerKind[] = u"Неизвестный тип БД";
inline constexpr char16_t TableKindDbase[] = u"DBASE";
inline constexpr char16_t TableKindParadox[] = u"PARADOX";
// Saving a description under an alias that another description already holds.
inline constexpr char16_t AliasTaken[] =
    u"Описание таблицы '%s' уже есть.\nСохранение под этим псевдонимом заменило бы его";
// A field with more imported look-ups than a description can store.
inline constexpr char16_t TooManyImportedLookups[] =
    u"У поля '%s' больше %s импортированных подстановок.\nОписание не сохранено: удалите лишние";
// The extended table's own texts.
inline constexpr char16_t LookupFieldError[] = u"Ошибка создания lookup-поля для таблицы ";
inline constexpr char16_t LookupNoResult[] = u":\nне указано поле результата в таблице ";
inline constexpr char16_t LookupNoKey[] = u":\nне найдено ключевое поле с именем ";
inline constexpr char16_t LookupCalcError[] = u"Ошибка вычисления значения поля ";
inline constexpr char16_t LookupCalcTable[] = u"\nпо справочной таблице ";
inline constexpr char16_t MissingIndex[] = u"Отсутствует индекс ";
inline constexpr char16_t TransactionNotEnded[] = u"Нет завершения транзакции.";
// A formula naming a table alias that the table manager does not know.
inline constexpr char16_t BadTableName[] = u"Неверное имя таблицы";
// A formula checked against a description.
inline constexpr char16_t ExprMessage[] = u"Сообщение:  ";
inline constexpr char16_t ExprPosition[] = u"\nПозиция ошибки:  ";
inline constexpr char16_t ExprErrorCaption[] = u"Ошибка!";
// The field value checks and the reference-book look-up.
inline constexpr char16_t BadValue[] = u"Неверное значение";
inline constexpr char16_t DocTypeNotZero[] = u"Тип документа должен быть ненулевым";
inline constexpr char16_t CheckCaption[] = u"Проверка значения поля";
inline constexpr char16_t NoDocType[] = u"Не задан тип документа";
inline constexpr char16_t NoDocTypeFormula[] = u"В настройках не задана формула \nдля вычисления типа документа";
inline constexpr char16_t RefBookCaption[] = u"Выбор из справочника";
inline constexpr char16_t RangeNoBound[] = u"...";
// The command the restructuring of a table stands for while it is not installed.
inline constexpr char16_t Restructuring[] = u"реструктуризация таблицы";
// The command the description editor stands for while it is not installed.
inline constexpr char16_t DescriptionEditor[] = u"описание таблицы";
// A grid or control whose table cannot be opened.
inline constexpr char16_t CannotOpenTable[] = u"Не могу открыть таблицу!";
inline constexpr char16_t OpenTableError[] = u"Ошибка открытия таблицы '%1'";
}  // namespace TblText

inline QString TblTextOf(const char16_t* text) { return QString::fromUtf16(text); }
