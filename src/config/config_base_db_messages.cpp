/*
 * Defines the message texts of the database configuration store; a text that quotes a name or
 * value is split in two, and the quoted part goes between the halves.
 */
#include "config/config_base_db_messages.h"

namespace ConfigDbText {

const char* const kCacheLacksData = "Кеш не содержит требуемых данных";
const char* const kNotSupported = "Метод не поддерживается";
const char* const kNoBinaryRead = "Метод не поддерживает чтение бинарных свойств";
const char* const kConfigurationNotFound = "Конфигурация с именем '";
const char* const kNotFoundEnd = "' не найдена";
const char* const kMetadataNotFound = "Метаданные с именем '";
const char* const kMetadataNotFoundEnd = "' не найдены";
const char* const kCreatedAutomatically = "Создан автоматически";
// The bare opening quote: with 12x between the halves the text reads "'12x' не является числом".
const char* const kNotANumber = "'";
const char* const kNotANumberEnd = "' не является числом";
const char* const kNoIdService = "Служба новых идентификаторов не подключена";

}  // namespace ConfigDbText
