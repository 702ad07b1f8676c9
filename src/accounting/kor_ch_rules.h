#pragma once
// The rules of KOR_CH, where allowed correspondences and typical operations are rows of one
// table: its three parameters, the operator's groups (what he sees and what he may write), the
// numbers of operations and the writes that move or delete a whole operation, each one
// transaction on the table's server.

#include "common/config_params.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TTblInfo;
class TXTable;

namespace KorChText {
inline constexpr char16_t AutorCaption[] = u"Авторизация доступа к базе данных";
inline constexpr char16_t GroupsCaption[] = u"Группы доступа к операциям и проводкам";
inline constexpr char16_t ColorCaption[] = u"Цвет для выделения заголовка операции";
inline constexpr char16_t NoName[] = u"(без названия)";
inline constexpr char16_t EmptyNumber[] = u"Нельзя менять номер на пустой - только удалять";
inline constexpr char16_t NumberOnlyInHeader[] =
    u"Номер операции заполняется при вводе новой строки,\nа меняется только в заголовке типовой операции";
inline constexpr char16_t NumberTaken[] = u"Такой номер типовой операции уже есть";
inline constexpr char16_t NotForHeader[] = u"В заголовок типовой операции эти сведения не заносятся";
inline constexpr char16_t AnalitOnlyLines[] =
    u"Признак аналитического расщепления\nможно вводить только для смысловых\nстрок многострочной типовой операции";
inline constexpr char16_t DebitNotAnalytic[] = u"Дебетовый счет не является аналитическим";
inline constexpr char16_t CreditNotAnalytic[] = u"Кредитовый счет не является аналитическим";
inline constexpr char16_t ControlValues[] =
    u"Здесь может быть только:\n    +     -  платят нам;\n    -     -  платим мы сами;\n    пусто -  это не оплата.";
inline constexpr char16_t LineNumberOnlyLines[] = u"Ненулевой номер строки задается только\nдля смысловых строк типовой операции";
inline constexpr char16_t LineNumberHint[] = u"\nЧтобы включить эту строку в операцию,\nвведите номер операции в 1-ую колонку";
inline constexpr char16_t LineNumberPositive[] = u"Номер строки должен быть больше нуля";
inline constexpr char16_t LineNumberRepeated[] = u"Дублирование номера строки";
inline constexpr char16_t LineNumberZero[] = u"Нельзя задавать нулевой номер строки\nдля смысловых строк типовой операции";
inline constexpr char16_t TypeFirst[] = u"Сначала введите тип документа";
inline constexpr char16_t DeleteWhole[] = u"Удалить операцию целиком?";
inline constexpr char16_t DeleteWholeCaption[] = u"Удаление типовой операции";
inline constexpr char16_t DeleteLine[] = u"Удалить строку?";
inline constexpr char16_t DeleteLineCaption[] = u"Удаление строки";
inline constexpr char16_t LinesOnlyToOperation[] = u"Добавлять строки можно только к типовой операции";
inline constexpr char16_t FormulaLater[] = u"Команда пока недоступна: редактор формул";
// The operator's groups bound the writes too.
inline constexpr char16_t GroupForbidden[] = u"Группа операций \"%1\" недоступна пользователю";
inline constexpr char16_t OperationForbidden[] =
    u"В типовой операции %1 есть строки групп, недоступных пользователю.\nИзменение запрещено";
inline constexpr char16_t NoOperation[] = u"Такой операции не существует";
inline constexpr char16_t RequisitesGroup[] = u"Реквизиты проводки";
inline constexpr char16_t LinesGroup[] = u"Строки типовой операции";
inline constexpr char16_t FormulaFor[] = u"Формула для ";
inline constexpr char16_t DebitAnalytic[] = u"-й аналитики по дебету";
inline constexpr char16_t CreditAnalytic[] = u"-й аналитики по кредиту";
inline constexpr char16_t SumFormula[] = u"Формула для расчета суммы проводки";
inline constexpr char16_t FormulaTooLong[] = u"Формула слишком длинная для записи в поле";
inline constexpr char16_t FormulaOnlyLines[] = u"Расчетные формулы вводятся только\nв смысловые строки типовых операций";
inline constexpr char16_t NewOperCaption[] = u"Новая типовая операция из текущей";
inline constexpr char16_t NewOperLabel[] = u"Введите номер новой типовой операции:";
inline constexpr char16_t SaveBeforeGroup[] = u"Сохраните запись перед установкой или изменением группы.";
inline constexpr char16_t NoGroupField[] = u"Для ограничения справочника по группам таблица должна содержать поле GRP(C,10)";
inline constexpr char16_t GroupCaption[] = u"Группа типовых операций";
inline constexpr char16_t GroupLabel[] = u"&Выберите группу:";
inline constexpr char16_t NoGroupItem[] = u"<нет>=без группы";
inline constexpr char16_t MnemOnlyLines[] = u"Мнемоника вместо счета вводится только\nв смысловые строки типовой операции";
inline constexpr char16_t MnemColumnFirst[] = u"Сначала выберите колонку таблицы\nс дебетовым или кредитовым счетом";
inline constexpr char16_t DocWord[] = u"справочника";
inline constexpr char16_t NewNumberBlank[] = u"Номер типовой операции не должен быть пустым";
inline constexpr char16_t NewNumberTaken[] = u"Типовая операция с таким номером уже существует";
inline constexpr char16_t NumberTooLong[] = u"Номер операции длиннее поля (%1 симв.)";
}  // namespace KorChText

// The protocol modes of PROTOCOL, one value list per kind of row.
enum class TKorChRowKind { Header, Line, Plain };
QString KorChProtocolList(TKorChRowKind kind);

// The three parameters, described once for the program and always read together; the colour's
// default is the given header colour as FormatFloatDigits writes it (width 10, no decimals).
const std::vector<TParamDef>& KorChParams();
std::vector<TParamDef> KorChParams(quint32 headerColor);
// Start-up and end of the program: the parameters (cfg_kor_grp written only by an
// administrator) and the four document references.
void InitKorChStatics();
void DoneKorChStatics();
// The reference triples: identifier, type and number aliases.
struct TKorChDocRef {
    const char* IdAlias;
    const char* TypeAlias;
    const char* NumberAlias;
};
const std::vector<TKorChDocRef>& KorChDocRefs();

// The groups the current operator may use. Restricted: cfg_autor is on and the operator is no
// administrator (in a look-up an administrator too); then only rows without a group and rows
// of Groups are his. A blank operator name keeps the restriction with no group of his own.
struct TKorChAccess {
    bool Restricted = false;
    QStringList Groups;  // the elements of cfg_kor_grp as written, blank ones included
    bool Allows(const QString& group) const;
};
TKorChAccess ReadKorChAccess(bool lookup);
// The same from given values (the parameters' texts read already).
TKorChAccess KorChAccessFrom(bool autor, const QString& groups, bool administrator, bool lookup, const QString& user);

// The view's part: the table's filter restricted to the allowed groups when the restriction
// applies; the allowed codes as SQL literals joined by "," (empty when none).
QString SetKorChGroupFilter(TXTable& table, bool lookup);
QString SetKorChGroupFilter(TXTable& table, const TKorChAccess& access);
// The look-up of KOR_CH offers only rows of typical operations.
bool KorChLookupAccepts(const QString& opers);

// A typed operation number: trimmed and, when all digits and shorter than the field, aligned
// right with blanks to its size. Wider than the field raises.
QString NormaliseOperNumber(const QString& typed, int size);

// KOR_CH as the dictionary describes it (not a window's local copy).
void ReadKorChInfo(TTblInfo& info);
// The writes below run on KOR_CH's server, each in one transaction, and are refused whole
// when the operator may not write a row they touch.
void RequireKorChGroup(const TKorChAccess& access, const QString& group);
// Runs one write of KOR_CH in a transaction of its own on the database, rolled back whole on
// any failure; again while another writer's transaction holds the rows it needs (the server
// reports a conflict), so that the two go one after the other. Other failures pass on.
void RunKorChWrite(const QString& database, const std::function<void()>& write);
// Inside a write's transaction: takes the operation's header row for the transaction, so that
// a concurrent write of the same operation waits or conflicts; raises "Такой операции не
// существует" when the operation has no header.
void LockOperationHeader(const TTblInfo& info, const QString& number);
// Every row of the operation `from` (header and lines) takes the number `to`; the header's
// OPER too.
void RenumberOperation(const TKorChAccess& access, const QString& from, const QString& to);
// The same over the given description of KOR_CH (null: the dictionary's).
void RenumberOperation(const TTblInfo* info, const TKorChAccess& access, const QString& from, const QString& to);
// The header and all lines of the operation; the rows deleted.
int DeleteWholeOperation(const TKorChAccess& access, const QString& number);
// The lines of the operation (NOM_STR above 0).
int CountOperationLines(const QString& number);
// The rows whose OPERS is the number (trimmed or normalised).
int CountOperationRows(const QString& trimmed, const QString& normalised);
// The line numbers of the operation (NOM_STR not 0), ascending.
std::vector<int> OperationLines(const QString& number);
// The highest line number of the operation; 0 without lines.
int MaxOperationLine(const QString& number);
// Whether line `line` exists in the operation.
bool OperationHasLine(const QString& number, int line);
// The group of the operation's grouped rows (the largest); empty without one.
QString OperationGroup(const QString& number);
// The stored OPER of the row of the key field's value; nothing when the row is not found.
QString StoredOper(const QString& keyField, qint64 key);
// The operation's name: COMMENT of its header; empty when none.
QString OperationName(const QString& number);

// The new number of a copied operation as typed: blank, or the number of a header that exists
// (as typed, trimmed and cut to the field, or normalised), raises the message; otherwise the
// normalised number.
QString CheckNewOperNumber(const QString& typed, int size);
// Every row of the operation `from` (header and lines) copied under the number `to`, the
// header's OPER too, in one transaction: all rows or none. A header `to` that another writer
// has made meanwhile refuses the copy.
void CopyOperation(const TTblInfo* info, const TKorChAccess& access, const QString& from, const QString& to);
// GRP of the header and every line of the operation; an empty code is stored as one blank.
// Only an administrator sets groups; a restricted one only to his own groups.
void SetOperationGroup(const TKorChAccess& access, const QString& number, const QString& code);
