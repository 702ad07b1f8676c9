#include "scripting/func_error.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct ErrorCase {
    const char* name;
    std::function<void(int)> raise;
    const char16_t* message;
};

template <class E>
std::function<void(int)> Raiser()
{
    return [](int line) { throw E(line); };
}

TEST(FuncErrorTest, EachErrorCarriesItsMessageAndLine)
{
    const ErrorCase cases[] = {
        {"syntax", Raiser<FuncSyntaxError>(), u"Синтаксическая ошибка"},
        {"digit", Raiser<FuncDigitConstError>(), u"Неправильная числовая константа"},
        {"string", Raiser<FuncStrConstError>(), u"Ошибка в символьной константе"},
        {"end", Raiser<FuncEndNotFoundError>(), u"Не найден конец цикла"},
        {"unknown", Raiser<FuncUnknownObjError>(), u"Неизвестное имя объекта"},
        {"param", Raiser<FuncParamError>(), u"Ошибка в параметрах функции"},
        {"cast", Raiser<FuncCastError>(), u"Ошибка преобразования типа"},
        {"empty", Raiser<FuncEmptyError>(), u"Значение не присвоено"},
        {"div", Raiser<FuncDivByZeroError>(), u"Попытка деления на ноль"},
        {"powrange", Raiser<FuncPowRangeError>(),
         u"Слишком большой результат при возведении в степень"},
        {"powdomain", Raiser<FuncPowDomainError>(),
         u"Неправильные аргументы при возведении в степень"},
        {"propread", Raiser<FuncPropReadError>(), u"Невозможно прочитать значение свойства"},
        {"propwrite", Raiser<FuncPropWriteError>(), u"Невозможно установить значение свойства"},
        {"getvalue", Raiser<FuncGetValueError>(), u"Функция не возвращает значений"},
        {"execute", Raiser<FuncExecuteError>(), u"Функция не может быть исполняемой"},
        {"paramwrite", Raiser<FuncParamWriteError>(),
         u"Функция не может изменить значение параметра"},
        {"notassigned", Raiser<FuncVarNotAssigned>(), u"Не задано значение переменной"},
    };
    for (const auto& c : cases) {
        for (int line : {-1, 12}) {
            try {
                c.raise(line);
                ADD_FAILURE() << c.name << " did not raise";
            } catch (const FuncError& e) {
                EXPECT_EQ(e.Message(), QString::fromUtf16(c.message)) << c.name;
                EXPECT_EQ(e.Line, line) << c.name;
                // A copy keeps message and line, as the exception mechanism makes one.
                const FuncError copy = e;
                EXPECT_EQ(copy.Line, line);
                EXPECT_EQ(copy.Message(), e.Message());
            }
        }
    }
}

TEST(FuncErrorTest, PlainErrorsAndTheDefaultLine)
{
    const FuncError bracket(ScriptMessage(ScriptMsg::BracketNotClosed), 3);
    EXPECT_EQ(bracket.Message(), u"Не найден символ ']'");
    EXPECT_EQ(bracket.Line, 3);
    EXPECT_EQ(FuncError(ScriptMessage(ScriptMsg::ThenOrElse), 1).Message(),
              u"Необходим оператор THEN или ELSE");
    EXPECT_EQ(FuncSyntaxError().Line, -1);
    try {
        RaiseParamError();
    } catch (const FuncParamError& e) {
        EXPECT_EQ(e.Line, -1);
    }
}

TEST(FuncErrorTest, StopIsNoError)
{
    try {
        RaiseStop();
    } catch (const FuncError&) {
        ADD_FAILURE() << "EStop caught as an error";
    } catch (const EStop& e) {
        EXPECT_TRUE(e.Message().isEmpty());
    }
}

TEST(FuncErrorTest, RunReportNamesLineAndProcedure)
{
    EXPECT_EQ(ScriptErrorReport(5, u"Основная.Расчёт"_qs, u"Попытка деления на ноль"_qs),
              u"Ошибка в строке 5 бизнес-процедуры 'Основная.Расчёт':\nПопытка деления на ноль");
    EXPECT_EQ(ScriptErrorReport(12, QString(), u"Синтаксическая ошибка"_qs),
              u"Ошибка в строке 12:\nСинтаксическая ошибка");
}

}  // namespace
