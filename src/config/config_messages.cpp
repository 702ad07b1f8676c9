/*
 * Keeps the Russian texts of the store together with two small lookup tables. The texts are UTF-8
 * and become QString through ConfigText::Text. Some are whole sentences, some are pieces to be
 * joined with a name or another piece, and some carry placeholders such as %s that have to be
 * filled in before display. FindStoreKind and PropertyTypeName answer null for a key outside their
 * tables, so a caller has to test the result.
 */
#include "config/config_messages.h"

#include <array>

namespace ConfigText {

// A const at namespace scope would be local to this source; the extern declarations in the header
// included above give these pointers their external linkage.
const char* const kNoStoreOpen =
    "Перед началом работы с метаданными необходимо создать новое или открыть существующее "
    "хранилище метаданных";
// Prefixes that end in an open quote: the name follows, then kNameClose. For a part named A,
// kCannotCreatePart gives: Не удалось создать оглавление 'A'.
const char* const kCannotOpenPart = "Не удалось открыть оглавление '";
const char* const kCannotCreatePart = "Не удалось создать оглавление '";
const char* const kCannotOpenCollection = "Не удалось открыть коллекцию '";
const char* const kCannotCreateCollection = "Не удалось создать коллекцию '";
const char* const kNameClose = "'";
const char* const kCannotReadBinary = "Не удалось получить значение двоичного свойства ";
const char* const kCannotReadProperty = "Не удалось получить значение свойства ";
const char* const kUnknownPropertyType = "Неизвестный тип свойства ";
const char* const kDbStoreUnavailable =
    "Хранилище метаданных в базе данных недоступно: ";
// %s: the name, %d: the limit.
const char* const kNameTooLong =
    "Имя '%s' слишком длинное: хранилище метаданных принимает имена не длиннее %d знаков. "
    "Сохранение не выполнено.";

const char* const kDatFileError = "Ошибка при открытии или обработке DAT-файла";
const char* const kCannotOpenFile = "Не могу открыть файл ";
const char* const kWithDescriptions = "с описаниями ";
const char* const kDescriptions = "описания ";
const char* const kKindLineEnd = ":\n";
const char* const kAskCreateEmpty = "\n\nСоздать пустой файл с описаниями?";
const char* const kFileDamaged =
    "Не могу открыть файл \n%s\n\nФайл разрушен или имеет старую версию.";
const char* const kWrongFormat = "нужного формата";
const char* const kFileHasNo = "Файл не содержит ";
const char* const kFileHasNoAfterPath = "\n\nФайл не содержит ";
const char* const kConfigDatName = "CONFIG.DAT";
const char* const kPathOutsideInstallation =
    "Путь к файлу выходит за пределы каталога программы: ";
// %s: the file.
const char* const kStoreReadOnly =
    "Файл %s доступен только для чтения: изменения в нём не могут быть сохранены.";
const char* const kStoreWrittenElsewhere =
    "Файл %s сейчас изменяется в другом окне программы. Завершите там работу с ним и "
    "повторите действие.";
const char* const kStoreSaveUnfinished =
    "Не удаётся завершить прошлое сохранение файла %s (нет места на диске?). Пока место не "
    "освобождено, файл доступен только для чтения.";
// %s: the file, %j: the journal.
const char* const kForeignJournal =
    "Не могу открыть файл %s: рядом с ним лежит журнал незавершённого сохранения другого "
    "файла\n%j\nЕсли этот журнал не нужен, удалите или перенесите его.";
// %s: the file, %c: the cause.
const char* const kStoreSaveFailed = "Изменение не сохранено в файл %s: %c.";
const char* const kStoreFull =
    "Изменение не сохранено: описания не помещаются в файл %s. Файл остался прежним.";

const char* const kPlacesWrongKind =
    "описание массива общих мест.\nДоступ к массиву общих мест закрыт";
const char* const kPlacesMissing = "с описанием массива общих мест";
const char* const kReportsNoWrite = ".\nЗапись шаблонов в файл невозможна";
const char* const kReportsNotLoaded = ".\nШаблоны из файла не загружены";
const char* const kScreenWizardOff = ".\nМастер экранных форм отключен";
const char* const kPrintWizardOff = ".\nМастер печатных форм отключен";

namespace {

// The words stand in the genitive, so they read on after texts such as kDescriptions: "описания "
// + "таблиц".
constexpr std::array<StoreKind, 11> kKinds = {{
    {"ME", "пунктов меню"},
    {"TT", "типов таблиц"},
    {"TB", "таблиц"},
    {"TF", "табличных форм"},
    {"QR", "запросов"},
    {"BP", "бизнес-процедур"},
    {"CO", "настроек рабочего места"},
    {"EM", "массива общих мест"},
    {"RE", "отчетов"},
    {"SC", "экранных форм"},
    {"PR", "печатных форм"},
}};

// The order is the type code: code 1 is at index 0. Exported text files carry these words, so
// changing one makes older exports unreadable.
constexpr std::array<const char*, 7> kTypeNames = {
    "WORD", "DWORD", "DOUBLE", "STR", "BINARY", "BYTE", "BOOL",
};

}  // namespace

const StoreKind* FindStoreKind(const QString& kind)
{
    for (const StoreKind& k : kKinds) {
        // An exact, case-sensitive match: "me" finds nothing. The result points into the static
        // table and stays valid for the whole run.
        if (kind == QLatin1String(k.kind)) return &k;
    }
    return nullptr;
}

const char* PropertyTypeName(int type)
{
    // Code 4 gives index 3, "STR"; 0 and 8 give null instead of reading outside the array.
    return type >= 1 && type <= 7 ? kTypeNames[type - 1] : nullptr;
}

}  // namespace ConfigText
