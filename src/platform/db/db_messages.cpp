/*
 * Holds the Russian texts of the data-access layer in one constant table, and looks them up by
 * their DbText identifier. Callers elsewhere in the layer, such as the functions that raise
 * database errors, ask DbMessage for a text and then add to it or fill it in. The table pairs each
 * identifier with a UTF-8 literal, and its size is deduced from the entries, so a text is added by
 * adding an entry. Nothing checks at compile time that an identifier has one. The table is never
 * changed, so lookups share no mutable state.
 */
#include "platform/db/db_messages.h"

#include <array>
#include <utility>

namespace {

using Entry = std::pair<DbText, const char*>;

// Shown to accountants: the class library's Russian texts where it had them.
constexpr std::array kTexts{
    Entry{DbText::AliasNotFound, "Псевдоним базы данных не найден: %1"},
    Entry{DbText::DriverNotSupported, "Драйвер базы данных не поддерживается: %1"},
    Entry{DbText::DatabaseFileMissing, "Файл базы данных не найден: %1"},
    Entry{DbText::DatabaseNotConnected, "База данных %1 не подключена"},
    Entry{DbText::DatabaseNameMissing, "Не задано имя базы данных"},
    Entry{DbText::DatabaseInUse, "Имя базы данных %1 уже используется"},
    Entry{DbText::OtherThread, "Соединение с базой данных %1 принадлежит другому потоку"},
    Entry{DbText::NotInTransaction, "Транзакция не начата"},
    Entry{DbText::AlreadyInTransaction, "Транзакция уже начата"},
    Entry{DbText::DataSetClosed, "Невозможно выполнить эту операцию на закрытом наборе данных"},
    Entry{DbText::DataSetOpen, "Невозможно выполнить эту операцию на открытом наборе данных"},
    Entry{DbText::NotEditing, "Набор данных не находится в режиме редактирования или вставки"},
    Entry{DbText::DataSetEmpty, "Невозможно выполнить эту операцию на пустом наборе данных"},
    Entry{DbText::DataSetReadOnly, "Невозможно изменить набор данных, открытый только для чтения"},
    Entry{DbText::FieldNotFound, "Поле '%1' не найдено"},
    Entry{DbText::FieldRequired, "Поле '%1' должно иметь значение"},
    Entry{DbText::FieldReadOnly, "Поле '%1' не может быть изменено"},
    Entry{DbText::InvalidInteger, "'%1' не является допустимым целым значением для поля '%2'"},
    Entry{DbText::InvalidFloat,
          "'%1' не является допустимым значением с плавающей точкой для поля '%2'"},
    Entry{DbText::InvalidDate, "'%1' не является допустимой датой и временем для поля '%2'"},
    Entry{DbText::InvalidBoolean, "'%1' не является допустимым логическим значением для поля '%2'"},
    Entry{DbText::IntegerOutOfRange, "%1 вне допустимого диапазона для поля '%2'"},
    Entry{DbText::RecordChanged, "Запись изменена другим пользователем"},
    Entry{DbText::RecordDeleted, "Запись удалена другим пользователем"},
    Entry{DbText::KeyViolation, "Нарушение уникальности ключа"},
    Entry{DbText::NoKeyForUpdate,
          "Таблица %1 не имеет первичного ключа или уникального индекса: запись нельзя "
          "однозначно найти для изменения"},
    Entry{DbText::TableNameMissing, "Не задано имя таблицы"},
    Entry{DbText::SqlMissing, "Не задан текст SQL-запроса"},
    Entry{DbText::NotSelectQuery, "Запрос не возвращает набор данных"},
    Entry{DbText::ParamNotFound, "Параметр '%1' не найден"},
    Entry{DbText::NoResultSet, "Процедура %1 не возвращает набор данных"},
    Entry{DbText::BookmarkNotFound, "Запись не найдена"},
    Entry{DbText::NotSetKey, "Набор данных не находится в режиме задания ключа"},
    Entry{DbText::NoIndexFields, "Не заданы поля индекса таблицы %1"},
    Entry{DbText::IndexNotFound, "Индекс '%1' таблицы %2 не найден"},
    Entry{DbText::NoStoredProcedures, "Сервер базы данных %1 не поддерживает хранимые процедуры"},
    Entry{DbText::BatchMoveNoSource, "Не заданы источник или приёмник переноса данных"},
    Entry{DbText::BatchMoveNoKey,
          "Для этого режима переноса данных у таблицы %1 должен быть первичный ключ"},
    Entry{DbText::FilterNoParser, "Текстовый фильтр набора данных не поддерживается: %1"},
    Entry{DbText::FirebirdCreateFailed, "Не удалось создать базу данных %1:\n%2"},
    Entry{DbText::FirebirdMissing, "Программа собрана без клиентской библиотеки Firebird"},
    Entry{DbText::DatabaseLocked, "База данных занята другим процессом"},
    Entry{DbText::GeneralSqlError, "Ошибка SQL-сервера"},
    Entry{DbText::CircularDataLink, "Циклическая связь наборов данных"},
    Entry{DbText::LookupFieldsMissing, "Не заданы поля подстановки поля '%1'"},
    Entry{DbText::BadIdentifier,
          "Недопустимое имя '%1' в SQL-запросе: имя должно начинаться с буквы и состоять из "
          "букв, цифр и знаков '_', '$', '#'"},
    Entry{DbText::BadQualifiedIdentifier,
          "Недопустимое имя '%1' в SQL-запросе: ожидается ИМЯ или ВЛАДЕЛЕЦ.ИМЯ из букв, цифр и "
          "знаков '_', '$', '#'"},
    Entry{DbText::IsolationNotSupported,
          "Уровень изоляции транзакций %1 не поддерживается драйвером базы данных %2"},
    Entry{DbText::LoginUserName, "Имя пользователя"},
    Entry{DbText::LoginPassword, "Пароль"},
    Entry{DbText::DatabaseOpenElsewhere,
          "База данных открыта в другой программе, которая не допускает совместной работы с ней"},
    Entry{DbText::ServerUnavailable, "Нет связи с сервером базы данных %1"},
    Entry{DbText::ServerNotAnswering, "Сервер базы данных %1 не ответил за %2 с"},
    Entry{DbText::ServerLoginRefused, "Сервер базы данных %1 не принял имя пользователя или пароль"},
    Entry{DbText::FilterUnterminatedString,
          "Ошибка в выражении фильтра: "
          "не закрыта строковая константа (позиция %1)"},
    Entry{DbText::FilterUnterminatedName,
          "Ошибка в выражении фильтра: "
          "не закрыта квадратная скобка имени поля (позиция %1)"},
    Entry{DbText::FilterInvalidChar,
          "Ошибка в выражении фильтра: "
          "недопустимый символ '%2' (позиция %1)"},
    Entry{DbText::FilterExpressionExpected,
          "Ошибка в выражении фильтра: "
          "ожидается выражение, а найдено %2 (позиция %1)"},
    Entry{DbText::FilterRParenExpected,
          "Ошибка в выражении фильтра: "
          "ожидается ')', а найдено %2 (позиция %1)"},
    Entry{DbText::FilterNullExpected,
          "Ошибка в выражении фильтра: "
          "после IS ожидается NULL, а найдено %2 (позиция %1)"},
    Entry{DbText::FilterExtraText,
          "Ошибка в выражении фильтра: "
          "лишний текст %2 после конца выражения (позиция %1)"},
    Entry{DbText::FilterFieldAndConstant,
          "Ошибка в выражении фильтра: "
          "сравнивать можно только поле с константой (позиция %1)"},
    Entry{DbText::FilterNullOperator,
          "Ошибка в выражении фильтра: "
          "NULL допустим только с '=' и '<>' (позиция %1)"},
    Entry{DbText::FilterConditionExpected,
          "Ошибка в выражении фильтра: "
          "константа %2 не является условием (позиция %1)"},
    Entry{DbText::FilterFieldNotFound,
          "Ошибка в выражении фильтра: "
          "поле '%2' не найдено (позиция %1)"},
    Entry{DbText::FilterNotBoolean,
          "Ошибка в выражении фильтра: "
          "поле '%2' не логического типа (позиция %1)"},
    Entry{DbText::FilterBadConstant,
          "Ошибка в выражении фильтра: "
          "значение %2 нельзя сравнить с полем '%3' (позиция %1)"},
    Entry{DbText::FilterNotComparable,
          "Ошибка в выражении фильтра: "
          "поле '%2' нельзя использовать в фильтре (позиция %1)"},
    Entry{DbText::FilterSqlName,
          "Ошибка в выражении фильтра: "
          "имя поля '%2' нельзя передать в запрос SQL (позиция %1)"},
    Entry{DbText::FilterEndOfText, "конец текста"},
    Entry{DbText::FilterTooDeep,
          "Ошибка в выражении фильтра: "
          "скобки вложены глубже %2 уровней (позиция %1)"},
};

}  // namespace

// The text comes back with its markers unfilled; the caller puts the values in with QString::arg.
// The number of a marker, not its place in the sentence, decides which value it takes: in the
// filter errors %1 is the position, though it stands last, and %2 is the name or text found, so
// the position is passed first. Changing the numbers in an entry therefore means changing its
// callers too. With chained arg calls a "%2" inside the first value would be taken for a marker;
// one arg call with both values replaces them together.
QString DbMessage(DbText id)
{
    // A linear search, so the order of the entries has no meaning and they may be grouped freely.
    // Should an identifier be listed twice, the first entry wins and the second is never reached.
    // The cost grows with the table, which matters little for texts asked for when something has
    // failed, but a loop over many rows should not call this for each row.
    for (const auto& [key, text] : kTexts) {
        // The literals are plain bytes, decoded here as UTF-8, so this file has to be saved and
        // compiled with UTF-8 strings for the Cyrillic to come out right. Each call builds a new
        // QString, which the caller may change without touching the table.
        if (key == id) return QString::fromUtf8(text);
    }
    // An identifier without an entry gives a null QString rather than an error. DatabaseError
    // would then throw with an empty message, and RaiseSqlError, which joins this text and the
    // server's with a line break, would show an empty first line above the server's text.
    return {};
}
