#include "admin/sys_procs.h"

#include "admin/menu_messages.h"

#include <iterator>

namespace {

const char16_t* const kNames[] = {
    u"<нет>",
    u"Администратор меню",
    u"Мастер таблиц",
    u"Мастер табличных форм",
    u"Настройка печати",
    u"MDI-каскад",
    u"MDI-вертикальная мозаика",
    u"MDI-горизонтальная мозаика",
    u"MDI-закрыть все окна",
    u"Завершить приложение",
    u"Смена пароля",
    u"Список пользователей",
    u"Мастер экранных форм",
    u"Мастер печатных форм",
    u"Упаковка таблиц DBASE",
    u"Мастер отчетов",
    u"Менеджер типов таблиц",
    u"Мастер запросов",
    u"Мастер бизнес-процедур",
    MenuText::PlugInsCaption,
    u"Календарь",
    u"Калькулятор",
    u"Смена пользователя",
    u"Подготовительно-заключительные операции",
    u"Хранимые процедуры",
    u"Триггеры",
    u"Проверка первичных индексов",
    u"Импорт КЛАДР",
    u"Запросы, общие для всех задач",
    u"Смена БД",
    u"Менеджер ролей",
    u"Дизайнер внешних отчетов",
};

}  // namespace

int SysProcCount() { return int(std::size(kNames)); }

QString SysProcName(int number)
{
    if (number < 0 || number >= SysProcCount()) return {};
    return QString::fromUtf16(kNames[number]);
}

QStringList SysProcNames()
{
    QStringList names;
    for (int i = 0; i < SysProcCount(); ++i) names << SysProcName(i);
    return names;
}
