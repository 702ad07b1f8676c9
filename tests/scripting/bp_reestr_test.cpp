// The class "Reestr" on each server: its creation and refusals, the properties, the steps by
// date and number through rows of another type, ties and NULL dates, Find, Index, Filter, two
// objects on one cursor, new documents appended, saved, written by a move or at the end of the
// run, a failing initialisation leaving no row, the look-up, and the commands that only tell
// what they cannot do.

#include "reestr_fixture.h"

#include "object_calls.h"

#include <gtest/gtest.h>

namespace {

class Reestr : public ReestrTest {};

struct ReestrCase {
    const char16_t* text;
    const char16_t* expected;  // the result, or "! " and the error's message
    const char16_t* told = u"";  // the messages shown, joined by "|"
};

// From the document with the ID, after the method: the ID the places show.
QString StepText(int from, const char* method)
{
    return QStringLiteral("r = Reestr(31)\nr.Find \"DOC@ID\", \"%1\"\nr.Filter = \"\"\nr.%2\nReturn r.DOC@ID")
        .arg(from)
        .arg(QLatin1String(method));
}

TEST_P(Reestr, ProceduresCreateMoveFindAndAreRefusedWithTheTextsOfTheRegister)
{
    const ReestrCase cases[] = {
        {u"r = Reestr(31)\nReturn r.DocName + \"|\" + r.DocsName + \"|\" + r.TForm + \"|\" + r.Table + \"|\" + r.Filter",
         u"Счет|Счет|REE_R|REE_R|"},
        {u"r = Reestr(31)\nt = r.Type\nReturn t + 1", u"32"},
        {u"r = Reestr(31)\nr.Find \"doc@id\", \"4\"\nr.Filter = \"\"\nReturn r.dOc@NoM_d", u"3"},
        // Two objects of one type share the cursor.
        {u"a = Reestr(31)\nb = Reestr(31)\na.Find \"DOC@ID\", \"4\"\nb.Filter = \"\"\nReturn b.DOC@ID", u"4"},
        // Find leaves the places on the row they were loaded from.
        {u"r = Reestr(31)\nr.Find \"DOC@ID\", \"2\"\nr.Filter = \"\"\nr.Find \"DOC@ID\", \"4\"\nReturn r.DOC@ID", u"2"},
        {u"r = Reestr(31)\nr.Find \"DOC@ID\", \"3\"\nr.Filter = \"\"\nReturn r.DOC@ID", u"1"},
        {u"r = Reestr(31)\nr.Filter = \"NOM_D = '3'\"\nr.GoFirst\nReturn r.DOC@NOM_D + \"|\" + r.Filter", u"3|NOM_D = '3'"},
        {u"r = Reestr(31, \"NOM_D = '4'\")\nr.GoFirst\nReturn r.DOC@ID", u"5"},
        // Refusals.
        {u"r = Reestr()", u"! Ошибка в параметрах функции"},
        {u"r = Reestr(31, \"\", 1)", u"! Ошибка в параметрах функции"},
        {u"r = Reestr(\"пять\")", u"! Ошибка преобразования типа"},
        {u"r = Reestr(\"5 OR 1=1\")", u"! Ошибка преобразования типа"},
        {u"r = Reestr(99)", u"! Ошибка инициализации реестра документов с типом 99", u"Неверный тип документа: 99"},
        {u"r = Reestr(9)", u"! Ошибка инициализации реестра документов с типом 9", u"Письмо в реестрах не хранится"},
        {u"r = Reestr(0)", u"! Ошибка инициализации реестра документов с типом 0"},
        {u"r = Reestr(8)", u"! В описании таблицы REE_X\nотсутствует поле с псевдонимом TYP_D"},
        {u"r = Reestr(31)\nr.Find \"DOC@НЕТ\", \"1\"", u"! Неизвестный элемент массива"},
        {u"r = Reestr(31)\nr.Find \"DocName\", \"1\"", u"! Неизвестный элемент массива"},
        {u"r = Reestr(31)\nr.Index \"НЕТ\"", u"! Нет такой сортировки... НЕТ"},
        {u"r = Reestr(31)\nr.Type = 32", u"! Невозможно установить значение свойства"},
        {u"r = Reestr(31)\nr.DocName = \"x\"", u"! Невозможно установить значение свойства"},
        {u"r = Reestr(31)\nr.Find \"DOC@ID\"", u"! Ошибка в параметрах функции"},
        {u"r = Reestr(33)\nr.NextDate", u"! Нет элемента, связанного с уникальным ключом документа"},
        {u"r = Reestr(31)\nr.Filter = \"NOM_D = \"\nReturn r.Filter",
         u"! Ошибка в выражении фильтра: ожидается выражение, а найдено конец текста (позиция 9)"},
        {u"r = Reestr(31)\nr.Filter = \"NOM_D = '1' OR\"\nReturn r.Filter",
         u"! Ошибка в выражении фильтра: ожидается выражение, а найдено конец текста (позиция 15)"},
        {u"r = Reestr(33)\nr.ShowLookup",
         u"! Реестр не может использоваться в качестве справочника, так как не имеет уникального ключа"},
        // Commands that only tell.
        {u"r = Reestr(31)\nr.SetInBook\nReturn \"1\"", u"1", u"Работа с книгами продаж и покупок\nв данной задаче не предусмотрена"},
        {u"r = Reestr(31)\nr.DelOplat\nr.ViewOplat\nReturn \"1\"", u"1",
         u"Команда пока недоступна: взаиморасчеты|Команда пока недоступна: взаиморасчеты"},
        {u"r = Reestr(31)\nr.SetOplat\nReturn \"1\"", u"1", u"Команда пока недоступна: взаиморасчеты"},
    };
    for (const ReestrCase& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        const std::size_t before = prompts.shown().size();
        if (*c.told)
            for (const QString& text : QString::fromUtf16(c.told).split(u'|')) prompts.Answer(mrOk, text);
        EXPECT_EQ(Outcome(QString::fromUtf16(c.text)), QString::fromUtf16(c.expected));
        EXPECT_EQ(Told(before).join(u'|'), QString::fromUtf16(c.told));
    }
    EXPECT_EQ(Rows(), 6);
}

TEST_P(Reestr, StepsByDateAndNumberStayOnRowsOfTheTypeAndBreakTiesByTheId)
{
    const struct {
        int from;
        const char* method;
        const char* to;
    } cases[] = {
        {5, "NextDate", "1"},   {1, "NextDate", "1"},   {2, "NextDate", "4"},   {4, "NextDate", "6"},
        {6, "NextDate", "6"},   {6, "PrevDate", "4"},   {4, "PrevDate", "2"},   {2, "PrevDate", "2"},
        {1, "PrevDate", "5"},   {5, "PrevDate", "5"},   {1, "NextNumber", "1"}, {2, "NextNumber", "4"},
        {6, "NextNumber", "5"}, {5, "NextNumber", "5"}, {2, "PrevNumber", "2"}, {5, "PrevNumber", "6"},
        {4, "PrevNumber", "2"}, {1, "PrevNumber", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 from %2").arg(QLatin1String(c.method)).arg(c.from).toStdString());
        EXPECT_EQ(Outcome(StepText(c.from, c.method)), QLatin1String(c.to));
    }
    // The whole walk by date within one run, and back.
    EXPECT_EQ(Outcome(u"r = Reestr(31)\nr.Find \"DOC@ID\", \"2\"\nr.Filter = \"\"\ns = r.DOC@ID\n"
                      u"For i = 1 To 3\nr.NextDate\ns = s * 10 + r.DOC@ID\nNext\n"
                      u"For i = 1 To 3\nr.PrevDate\ns = s * 10 + r.DOC@ID\nNext\nReturn s"_qs),
              u"2466422"_qs);
}

TEST_P(Reestr, NewDocumentsAreWrittenIntoTheirOwnRowsOnceAndNeverHalfReady)
{
    // Append with places, then SaveDoc and the table's Post.
    const QString number = Outcome(u"r = Reestr(31)\nr.Append\nr.DOC@ID = 50\nr.SUM@SUM_DN = 12\nr.SaveDoc\nr.Post\nReturn r.DOC@NOM_D"_qs);
    EXPECT_EQ(number, Column(50, "NOM_D"));
    EXPECT_EQ(Column(50, "TYP_D"), u"31"_qs);
    EXPECT_EQ(Column(50, "SUM_DN"), u"12"_qs);
    EXPECT_FALSE(Column(50, "NOM_D").isEmpty());
    EXPECT_NE(Column(50, "DATA_D"), u""_qs);
    // Append, then a move: the new document's places go into its own row first.
    EXPECT_EQ(Outcome(u"r = Reestr(31)\nr.Append\nr.DOC@ID = 51\nr.NOTE = \"перед шагом\"\nr.GoNext\nReturn \"1\""_qs), u"1"_qs);
    EXPECT_EQ(Column(51, "TYP_D"), u"31"_qs);
    // The end of the run writes what is pending.
    EXPECT_EQ(Outcome(u"r = Reestr(31)\nr.Append\nr.DOC@ID = 52\nReturn \"1\""_qs), u"1"_qs);
    EXPECT_EQ(Column(52, "TYP_D"), u"31"_qs);
    // ... and a failure there is the run's error; nothing else was written.
    const int before = Rows();
    prompts.Answer(mrOk, QStringLiteral("Нарушение первичного ключа"));
    EXPECT_TRUE(Outcome(u"r = Reestr(31)\nr.Append\nr.DOC@ID = 1"_qs).startsWith(u"! "_qs));
    EXPECT_EQ(Rows(), before);
    EXPECT_EQ(Column(1, "NOM_D"), u"1"_qs);
    // An object that goes writes nothing.
    {
        TValueList args;
        args.AddConst(xVar(31));
        T_HRef<TClsObject> r = TClsHandle::NewInstance(BPMan().Classes.Find(u"Reestr")->get(), nullptr, args);
        TFunction* append = r->FindMethod(u"Append");
        ASSERT_TRUE(append);
        TValueList none;
        append->CallExecute(none, r.get());
        EXPECT_TRUE(dynamic_cast<BP_Reestr&>(*r).StorePending);
    }
    EXPECT_EQ(Rows(), before);
    // On a closed table Find and the steps refuse.
    {
        TValueList args;
        args.AddConst(xVar(31));
        T_HRef<TClsObject> r = TClsHandle::NewInstance(BPMan().Classes.Find(u"Reestr")->get(), nullptr, args);
        dynamic_cast<BP_Reestr&>(*r).Table().Close();
        for (const char16_t* method : {u"Find", u"NextDate"}) {
            TValueList find = ScriptArgs({xVar(u"DOC@ID"), xVar(u"1")});
            TValueList none;
            try {
                r->FindMethod(method)->CallExecute(method[0] == u'F' ? find : none, r.get());
                ADD_FAILURE() << "no refusal";
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), u"Источник данных закрыт"_qs);
            }
        }
    }
    EXPECT_EQ(Rows(), before);
    // A document that cannot be made ready raises, and its row goes.
    ReestrSteps().InitNewDoc = [](TMasOb& array, TXTable& table) {
        InitNewRegisterDoc(array, table);
        throw Exception(QStringLiteral("Нет номера"));
    };
    EXPECT_EQ(Outcome(u"r = Reestr(31)\nr.Append\nr.DOC@ID = 53\nr.SaveDoc\nr.Post"_qs), u"! Нет номера"_qs);
    EXPECT_EQ(Rows(), before);
}

TEST_P(Reestr, TheLookUpPutsTheRegisterOnTheChosenDocumentOrLeavesIt)
{
    chooseValue = QStringLiteral("4");
    EXPECT_EQ(Outcome(u"r = Reestr(31)\ny = \"нет\"\nx = r.ShowLookup()\nIf x Then y = r.DOC@ID End If\nReturn y"_qs), u"4"_qs);
    chooseValue.clear();
    EXPECT_EQ(Outcome(u"r = Reestr(31)\nr.Find \"DOC@ID\", \"2\"\nr.Filter = \"\"\n"
                      u"x = r.ShowLookup()\ny = r.DOC@ID\nIf x Then y = \"да\" End If\nReturn y"_qs),
              u"2"_qs);
    // A row the register does not hold (another type) chosen in the form is refused.
    chooseValue = QStringLiteral("3");
    EXPECT_EQ(Outcome(u"r = Reestr(31)\nx = r.ShowLookup()"_qs), u"! Выбранный документ не найден в реестре"_qs);
    EXPECT_EQ(lookups, 3);
}

INSTANTIATE_TEST_SUITE_P(Drivers, Reestr, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
