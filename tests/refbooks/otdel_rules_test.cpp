// The department book on both servers: a row's period against its superior, its subordinates
// and the departments with its official number; a changed or deleted department against the
// rows that name it, with the protocol the user confirms; and the book's refusals.

#include "otdel_fixture.h"

#include "refbooks/otdel_messages.h"

using namespace otdel_fixture;

namespace {

// Adds one step for the record checks: open the book, put values into a row without posting, ask
// for the verdict and cancel.
class OtdelRules : public OtdelTest {
protected:
    // The row of the code (a new one when the book has none) with the values set, checked.
    int Check(const QString& code, const std::vector<std::pair<const char*, QVariant>>& values, QString& message,
              bool numberOnly = false)
    {
        OpenBook();
        if (Locate(table, "COD", code)) {
            table.Edit();
        } else {
            table.Append();
            table.FieldByName(QStringLiteral("COD")).SetValue(code);
        }
        // The values come after the code, so a case may change COD itself on an existing row, as
        // the one turning 3 into 35 does.
        for (const auto& [field, value] : values) table.FieldByName(QLatin1String(field)).SetValue(value);
        // Emptied before the check, so a text found afterwards was written by this call.
        message.clear();
        // The check sees the row as edited and not yet stored. Nothing is posted afterwards, so
        // the cases do not affect one another.
        const int result = CheckOtdelRecord(table, message, numberOnly);
        table.Cancel();
        return result;
    }
};

struct TRecordCase {
    const char* name;
    const char* code;
    std::vector<std::pair<const char*, QVariant>> values;
    // Asks for the official number alone and leaves the dates and the superior unexamined.
    bool numberOnly;
    // 0 passes, 1 is a conflict in the row's own dates or with its superior, 2 with its
    // subordinates, 3 with another holder of its official number.
    int result;
    QString message;
};

TEST_P(OtdelRules, ARowStaysInsideItsSuperiorAndKeepsItsSubordinatesAndItsOfficialNumberToItself)
{
    const QString superior1 =
        QStringLiteral("срок действия выходит за рамки срока действия\nвышестоящего подразделения с кодом 1");
    // A null start is open to the past and a null end to the future, so 11 without a start sticks
    // out of 1, and ending 1 in 2024 leaves out both 11 and 12. Starting 1 on 01.02.2020 leaves
    // out 11, from 01.01.2020, but not 12, from 01.03.2020. End days count: 3 started on
    // 31.12.2023 meets 2 on its last day. Department 0 starts in 2030, so 2, which has no start,
    // would conflict if SUBCOD 0 were read as its code.
    const std::vector<TRecordCase> cases = {
        {"abolished on the day of its creation", "4", {{"DATE_START", D(2024, 5, 1)}, {"DATE_END", D(2024, 5, 1)}}, false, 0, {}},
        {"abolished a day before its creation", "4", {{"DATE_START", D(2024, 5, 1)}, {"DATE_END", D(2024, 4, 30)}}, false, 1,
         QStringLiteral("дата упразднения не должна быть меньше даты создания")},
        {"a child created with its superior", "11", {{"DATE_START", D(2020, 1, 1)}}, false, 0, {}},
        {"a child created a day earlier", "11", {{"DATE_START", D(2019, 12, 31)}}, false, 1, superior1},
        {"a child without a creation date", "11", {{"DATE_START", kNull}}, false, 1, superior1},
        {"a superior abolished while one child has no end", "1",
         {{"DATE_END", D(2024, 12, 31)}}, false, 2,
         QStringLiteral("за пределы срока действия текущего подразделения\nвыходят сроки действия подчиненных подразделений\n"
                        "со следующими кодами: 11, 12")},
        {"a superior created after one child", "1", {{"DATE_START", D(2020, 2, 1)}}, false, 2,
         QStringLiteral("срок действия подчиненного подразделения с кодом 11\nвыходит за пределы срока действия текущего подразделения")},
        {"the same number, abolished and created on the same 31.12", "3", {{"DATE_START", D(2023, 12, 31)}}, false, 3,
         QStringLiteral("имеется другое одновременно действующее подразделение\nс тем же официальным номером 77: код 2")},
        {"the same number, created the next 01.01", "3", {{"DATE_START", D(2024, 1, 1)}}, false, 0, {}},
        {"a row whose code is changed is not another department", "3", {{"COD", "35"}}, false, 0, {}},
        {"two others with the number", "4", {{"D_NUM", "77"}, {"DATE_START", kNull}}, true, 3,
         QStringLiteral("тот же официальный номер 77 имеют\nодновременно действующие подразделения\nсо следующими кодами: 2, 3")},
        {"the number alone, blank", "4", {{"D_NUM", ""}, {"DATE_END", D(2000, 1, 1)}, {"DATE_START", D(2001, 1, 1)}}, true, 0, {}},
        {"the superior 0 is no row", "2", {{"SUBCOD", "0"}}, false, 0, {}},
        {"a blank superior is no row", "2", {{"SUBCOD", ""}}, false, 0, {}},
        {"the superior conflict comes before the number", "11",
         {{"DATE_START", D(2019, 1, 1)}, {"D_NUM", "N1"}}, false, 1, superior1},
        {"an apostrophe in the code and the number stays a value", "O'1",
         {{"SUBCOD", "O'0"}, {"D_NUM", "7'7"}, {"DATE_START", D(2024, 1, 1)}}, false, 0, {}},
    };
    // The row changed to 35 passes because the stored row 3 is not counted as another holder of
    // 77. Where both the superior and the number conflict, the superior is told; a blank number is
    // compared with nobody.
    for (const TRecordCase& c : cases) {
        SCOPED_TRACE(c.name);
        QString message = QStringLiteral("untouched");
        const int result = Check(QString::fromUtf8(c.code), c.values, message, c.numberOnly);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(message, c.result == 0 ? QString() : c.message);
    }
}

TEST_P(OtdelRules, AnOtdelWithoutTheOfficialNumberFieldRaisesTheTableError)
{
    TTblInfo desc;
    GetTblMan()->ReadTblInfo(QStringLiteral("OTDEL"), desc);
    // Renaming the alias touches only the description; OpenBook must come after the save, as it is
    // what loads the description into the table.
    desc.FindField(QStringLiteral("D_NUM"))->Alias = QStringLiteral("OFF_NUM");
    GetTblMan()->SaveTblInfo(desc, false);
    OpenBook();
    ASSERT_TRUE(Locate(table, "COD", QStringLiteral("1")));
    QString message;
    EXPECT_EQ(Outcome([&] { CheckOtdelRecord(table, message, false); }),
              QStringLiteral("Таблица:  OTDEL\nНет поля с псевдонимом 'D_NUM'"));
}

// ---- the rows that name a department

// The database without the table of the alias: its description names a table that is not there.
void WithoutTable(const char* alias)
{
    TTblInfo desc;
    GetTblMan()->ReadTblInfo(QLatin1String(alias), desc);
    // The real table is not touched: queries go to a name that does not exist and fail, and that
    // lasts until the description is saved again.
    desc.PhysicalName = QStringLiteral("NO_") + desc.PhysicalName;
    GetTblMan()->SaveTblInfo(desc, false);
}

struct TReferenceCase {
    const char* name;
    const char* code;
    // 0 checks a changed period, 1 a deletion.
    int mode;
    std::vector<std::pair<const char*, QVariant>> values;  // the department's new values
    // Runs before the book is opened; what it changes in the database stays for the cases that
    // follow.
    std::function<void(OtdelRules& t)> prepare;
    bool confirm;  // the user closes the protocol with OK
    // 0 lets the change or deletion go on, 1 stops it.
    int result;
    QString caption;  // the protocol's, empty for none shown
    // Compared whole and in order when not empty, whereas contains asks only that each of its
    // lines is present.
    QStringList lines;  // the protocol exactly, when given
    QStringList contains;
    QString dateText;
    // True where the deletion is forbidden outright, so the user can read the protocol but not
    // accept it.
    bool okHidden = false;
};

TEST_P(OtdelRules, TheRowsThatNameADepartmentAreListedAndADeletionTheyForbidIsRefused)
{
    const QString del = QStringLiteral("Протокол удаления отдела");
    const QString dates = QStringLiteral("Протокол проверки сроков действия");
    // A movement row forbids deletion whatever the answer: 5 gives 1 although the view is closed
    // with OK. An appointment only warns, so for 6 the answer decides, 0 with OK and 1 without.
    // For 8, a creation on 01.07.2020 comes after the order's start on 01.06.2020 and the line's
    // on 01.02.2020, and the staffing unit without a start conflicts too. An end on 01.06.2020
    // equals the order's start and passes, while 31.05.2020 is a day short.
    const std::vector<TReferenceCase> cases = {
        {"deletion with a movement row", "5", 1, {}, nullptr, true, 1, del,
         {QStringLiteral("Подразделение упомянуто в документах движения"), QString(),
          QStringLiteral("Удаление подразделения не допускается")},
         {}, {}, true},
        {"deletion with an appointment only, confirmed", "6", 1, {}, nullptr, true, 0, del,
         {QStringLiteral("Подразделение упомянуто в штатной расстановке:"), QString(), QStringLiteral("Табельный номер: 201"),
          QStringLiteral("Фамилия: Кузнецов"), QStringLiteral("Должность: Водитель"),
          QStringLiteral("Назначен: ") + QDate(2021, 1, 1).toString(QStringLiteral("dd.MM.yyyy")),
          QStringLiteral("Выбыл: (пусто)")},
         {}, {}},
        {"deletion with an appointment only, not confirmed", "6", 1, {}, nullptr, false, 1, del, {}, {}, {}},
        {"deletion of a department nothing names", "9", 1, {}, nullptr, false, 0, {}, {}, {}, {}},
        {"a later creation: the order and the staffing unit without a start", "8", 0, {{"DATE_START", D(2020, 7, 1)}}, nullptr,
         true, 0, dates, {},
         {QStringLiteral("Конфликт сроков действия в реестре приказов:"), QStringLiteral("Номер приказа: П-1"),
          QStringLiteral("Конфликт сроков действия в строках приказов:"), QStringLiteral("Название документа: Приказ о приеме"),
          QStringLiteral("Номер документа: П-1"),
          QStringLiteral("Конфликт сроков действия в штатном расписании:"), QStringLiteral("Открыта: (пусто)")},
         QStringLiteral(" создания - ") + QDate(2020, 7, 1).toString(QStringLiteral("dd.MM.yyyy"))},
        {"the user keeps the old period", "8", 0, {{"DATE_START", D(2020, 7, 1)}}, nullptr, false, 1, dates, {}, {},
         QStringLiteral(" создания - ") + QDate(2020, 7, 1).toString(QStringLiteral("dd.MM.yyyy"))},
        {"equal dates never conflict", "8", 0, {{"DATE_START", D(2020, 1, 1)}, {"DATE_END", D(2020, 6, 1)}},
         [](OtdelRules& t) { t.Exec(QStringLiteral("DELETE FROM SHTRAS_M")); }, true, 0, {}, {}, {}, {}},
        {"an abolition before an order's start", "8", 0, {{"DATE_START", kNull}, {"DATE_END", D(2020, 5, 31)}},
         [](OtdelRules& t) { t.Exec(QStringLiteral("DELETE FROM SHTRAS_M")); }, true, 0, dates, {},
         {QStringLiteral("Конфликт сроков действия в реестре приказов:")},
         QStringLiteral(" создания - (пусто), упразднения - ") + QDate(2020, 5, 31).toString(QStringLiteral("dd.MM.yyyy"))},
        {"no dates at all: nothing to check", "8", 0, {{"DATE_START", kNull}}, nullptr, false, 0, {}, {}, {}, {}},
        // The tables dropped last: the cases above see them.
        {"a missing staffing table is told, the check goes on", "6", 1, {},
         [](OtdelRules&) { WithoutTable("SHTRAS_W"); }, true, 0, del, {},
         {QStringLiteral("Ошибка при проверке по таблице SHTRAS_W"), QStringLiteral("Подразделение упомянуто в штатной расстановке:")},
         {}},
        {"a failing movement table forbids the deletion", "9", 1, {},
         [](OtdelRules&) { WithoutTable("MOVIES"); }, true, 1, del, {},
         {QStringLiteral("Ошибка при проверке по таблице MOVIES"), QStringLiteral("Удаление подразделения не допускается")},
         {}, true},
    };
    for (const TReferenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.prepare) c.prepare(*this);
        OpenBook();
        ASSERT_TRUE(Locate(table, "COD", QString::fromUtf8(c.code)));
        if (!c.values.empty()) table.Edit();
        for (const auto& [field, value] : c.values) table.FieldByName(QLatin1String(field)).SetValue(value);
        prompts.protocolViewOk = c.confirm;
        // The views pile up over the cases, so each case counts from here. Exactly one more is
        // expected however many tables have conflicts, since they are gathered into one protocol.
        const size_t before = prompts.protocolViews.size();
        EXPECT_EQ(CheckOtdelReferences(table, c.mode), c.result);
        if (table.State() != dsBrowse) table.Cancel();
        if (c.caption.isEmpty()) {
            EXPECT_EQ(prompts.protocolViews.size(), before);
        } else {
            ASSERT_EQ(prompts.protocolViews.size(), before + 1);
            const TProtocolShowArgs& shown = prompts.protocolViews.back();
            EXPECT_EQ(shown.Caption, c.caption);
            if (!c.lines.isEmpty()) {
                EXPECT_EQ(shown.Lines, c.lines) << shown.Lines.join(u'\n').toStdString();
            }
            for (const QString& line : c.contains)
                EXPECT_TRUE(shown.Lines.contains(line)) << line.toStdString() << "\n" << shown.Lines.join(u'\n').toStdString();
            // The order line of a type kept elsewhere is left out.
            EXPECT_FALSE(shown.Lines.join(u'\n').contains(QStringLiteral("Сидоров")));
            // The bit 0x1000 goes with a protocol that cannot be accepted, and the bit 0x1 with
            // one about a changed period, which also carries the date text.
            EXPECT_EQ(bool(shown.Flags & 0x1000), c.okHidden);
            EXPECT_EQ(bool(shown.Flags & 0x1), c.mode == 0);
            if (c.mode == 0) {
                EXPECT_EQ(shown.DateText, c.dateText);
            }
        }
        // The report list is never examined, though it has no table.
        for (const auto& p : prompts.protocolViews)
            EXPECT_FALSE(p.Lines.join(u'\n').contains(QStringLiteral("KDR_REPS")));
        // The wait window is left as it was found.
        EXPECT_EQ(WaitStackDepth(), 0);
    }
}

// ---- the book's refusals

TEST_P(OtdelRules, TheBookRefusesWhatTheChecksFindAndKeepsTheRow)
{
    OpenBook();
    // A changed row: the message with the book's heading, the row stays as stored.
    ASSERT_TRUE(Locate(table, "COD", QStringLiteral("11")));
    table.Edit();
    table.FieldByName(QStringLiteral("D_NAME")).SetValue(QStringLiteral("Цех 1А"));
    table.FieldByName(QStringLiteral("DATE_START")).SetValue(D(2019, 6, 1));
    // Post reaches the check through the BeforePost event set by OpenBook. Department 11 moved to
    // 01.06.2019 would start before its superior 1, created on 01.01.2020, so the whole change is
    // refused, the new name included.
    const QString refusal = Outcome([&] { table.Post(); });
    EXPECT_TRUE(refusal.startsWith(QStringLiteral("Изменения в записи не могут быть сохранены:\nсрок действия выходит")))
        << refusal.toStdString();
    // The refused Post leaves the row in edit state, so it is cancelled before the next row is
    // appended.
    table.Cancel();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT D_NAME FROM OTDEL WHERE COD = '11'")), QStringLiteral("Цех 1"));
    // A new row.
    table.Append();
    table.FieldByName(QStringLiteral("COD")).SetValue(QStringLiteral("13"));
    table.FieldByName(QStringLiteral("SUBCOD")).SetValue(QStringLiteral("1"));
    EXPECT_TRUE(Outcome([&] { table.Post(); }).startsWith(QStringLiteral("Такая новая запись не может быть сохранена:\n")));
    table.Cancel();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OTDEL WHERE COD = '13'")), QStringLiteral("0"));
    // A field: the abolition date typed, the superior changed, the number.
    struct TFieldCase {
        const char* code;
        const char* field;
        QVariant value;
        // The beginning of the refusal; empty where the value is accepted.
        QString head;
    };
    // Ending 1 on 01.01.2024 would leave its open-ended subordinates outside. 9 fits under 1, as
    // both start on 01.01.2020, but 12 starts in 2020 and cannot move under 3, created in 2024.
    // The new department 4x has no dates, so it overlaps both holders of 77.
    const std::vector<TFieldCase> fields = {
        {"1", "DATE_END", D(2024, 1, 1), QStringLiteral("Введенная дата упразднения не может быть принята:\n")},
        {"11", "DATE_START", kNull, QStringLiteral("Пустая дата создания не может быть принята:\n")},
        {"9", "SUBCOD", "1", QString()},
        {"12", "SUBCOD", "3", QStringLiteral("Изменение подчинения не может быть принято:\n")},
        {"4x", "D_NUM", "77", QStringLiteral("Введенный официальный номер не может быть принят:\n")},
    };
    for (const TFieldCase& c : fields) {
        SCOPED_TRACE(std::string(c.code) + " " + c.field);
        if (Locate(table, "COD", QString::fromUtf8(c.code))) {
            table.Edit();
        } else {
            table.Append();
            table.FieldByName(QStringLiteral("COD")).SetValue(QString::fromUtf8(c.code));
        }
        TField& field = table.FieldByName(QLatin1String(c.field));
        field.SetValue(c.value);
        // The handler is called by hand once the value is in the record, for it judges the row
        // with the new value; its heading depends on the field and on whether the value is empty.
        const QString outcome = Outcome([&] { GetTfSPR()->DoFieldValidate(field); });
        if (c.head.isEmpty()) EXPECT_EQ(outcome, QString());
        else EXPECT_TRUE(outcome.startsWith(c.head)) << outcome.toStdString();
        table.Cancel();
    }
}

TEST_P(OtdelRules, ADepartmentNamedByAMovementStaysAndOneNamedByAnAppointmentGoesWhenConfirmed)
{
    OpenBook();
    ASSERT_TRUE(Locate(table, "COD", QStringLiteral("5")));
    // The protocol has already told the reason, so the refusal is the silent abort without a
    // second message. The count afterwards shows the row still stored.
    EXPECT_EQ(Outcome([&] { table.Delete(); }), QStringLiteral("abort"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OTDEL WHERE COD = '5'")), QStringLiteral("1"));
    ASSERT_TRUE(Locate(table, "COD", QStringLiteral("6")));
    prompts.protocolViewOk = true;
    EXPECT_EQ(Outcome([&] { table.Delete(); }), QString());
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OTDEL WHERE COD = '6'")), QStringLiteral("0"));
    // A changed period that the user does not confirm is not saved.
    ASSERT_TRUE(Locate(table, "COD", QStringLiteral("8")));
    table.Edit();
    table.FieldByName(QStringLiteral("DATE_START")).SetValue(D(2020, 7, 1));
    prompts.protocolViewOk = false;
    EXPECT_EQ(Outcome([&] { table.Post(); }), QStringLiteral("abort"));
    table.Cancel();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OTDEL WHERE COD = '8' AND DATE_START IS NOT NULL")), QStringLiteral("1"));
}

// ---- the dates of the rows that name a department

TEST_P(OtdelRules, ARowThatNamesADepartmentStaysInsideItsPeriod)
{
    struct TDateCase {
        const char* name;
        const char* table;
        std::vector<std::pair<const char*, QVariant>> row;  // the row before the change
        const char* field;
        QVariant value;
        QString refusal;
    };
    const QString start = QStringLiteral("Прежде чем указывать код подразделения,\nвведите дату ");
    // The first letter is the Latin C of the unit's caption, as the last test checks; a Cyrillic
    // one would look the same and fail the comparison.
    const QString out6 = QStringLiteral("Cрок действия штатной единицы выходит за пределы\nсрока действия подразделения с кодом 6");
    // Department 6 lasts from 01.01.2020 to 31.12.2024, both days included, so an end on
    // 31.12.2024 passes and one on 01.01.2025 does not. A staffing unit or an appointment that
    // names a department needs a start, an order does not. KOD_DOLG is neither a date nor a
    // department field, so it passes even beside a start in 2010, and a code without a department
    // gives no period to compare with.
    const std::vector<TDateCase> cases = {
        {"a staffing unit's department before its start", "SHTRAS_M", {}, "OTD", "8",
         start + QStringLiteral("открытия штатной единицы")},
        {"an order's department without dates", "PRIKAZ", {}, "OTDEL", "8", {}},
        {"an appointment's start cleared under a department", "NAZN", {{"NAZN_D", D(2021, 1, 1)}, {"OTD", "6"}}, "NAZN_D", kNull,
         QStringLiteral("Если указан код подразделения, нельзя\nвводить пустую дату назначения")},
        {"an appointment's end cleared", "NAZN", {{"NAZN_D", D(2021, 1, 1)}, {"VYBT_D", D(2022, 1, 1)}, {"OTD", "6"}}, "VYBT_D",
         kNull, {}},
        {"from the creation to the abolition", "SHTRAS_M", {{"OTD", "6"}, {"BEGIN_D", D(2020, 1, 1)}}, "END_D", D(2024, 12, 31), {}},
        {"a day after the abolition", "SHTRAS_M", {{"OTD", "6"}, {"BEGIN_D", D(2020, 1, 1)}}, "END_D", D(2025, 1, 1), out6},
        {"a day before the creation", "SHTRAS_M", {{"OTD", "6"}}, "BEGIN_D", D(2019, 12, 31), out6},
        {"both dates null", "PRIKAZ", {{"OTDEL", "6"}}, "D_NACH", kNull, {}},
        {"an order line outside the period", "PRIKAZ", {{"UCH", "6"}}, "D_OK", D(2025, 2, 1),
         QStringLiteral("Cрок действия приказа выходит за пределы\nсрока действия подразделения с кодом 6")},
        {"a field that is neither", "SHTRAS_M", {{"OTD", "6"}, {"BEGIN_D", D(2010, 1, 1)}}, "KOD_DOLG", "X", {}},
        {"a code OTDEL does not hold", "SHTRAS_M", {{"BEGIN_D", D(1990, 1, 1)}}, "OTD", "none", {}},
        {"a table that names no department", "MOVIES", {}, "SKL1", "6", {}},
    };
    for (const TDateCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (other.Active()) other.Close();
        other.LoadTblAlias(QLatin1String(c.table));
        other.Open();
        other.Append();
        for (const auto& [field, value] : c.row) other.FieldByName(QLatin1String(field)).SetValue(value);
        TField& field = other.FieldByName(QLatin1String(c.field));
        field.SetValue(c.value);
        // Only the field is passed: the check takes the department, the other date and the table
        // from the dataset the field belongs to.
        EXPECT_EQ(Outcome([&] { CheckOtdelDateField(field); }), c.refusal);
        other.Cancel();
    }
}

// The suite runs once on each server; the test of the child tables below needs no database and
// stands outside it.
INSTANTIATE_TEST_SUITE_P(Servers, OtdelRules, kBothServers, XTableDriverName);

TEST(OtdelChildTables, TheEightTablesAreThePackagesOwnAndABadLineIsNamed)
{
    // There is no fixture here, so the test starts and ends the unit itself.
    InitOtdelUnit();
    const std::vector<TOtdChild>& t = OtdelChildTables();
    // A hard stop, since the lines below index the list by position and would read past the end of
    // a shorter one.
    ASSERT_EQ(t.size(), 8u);
    QStringList aliases;
    for (const TOtdChild& e : t) aliases << e.TableAlias;
    EXPECT_EQ(aliases, QString("MOVIES SUBCARDS PRIKAZ PRIKAZ_M SHTRAS_M SHTRAS_W NAZN KDR_REPS").split(u' '));
    EXPECT_EQ(t[2].PeriodCaption, QStringLiteral("Cрок действия приказа"));
    // The first letter of the four captions is the Latin C.
    for (int i : {2, 3, 4, 5, 6}) EXPECT_EQ(t[size_t(i)].PeriodCaption.at(0), QChar(0x43)) << i;
    EXPECT_EQ(t[3].ShowAliases, QStringLiteral("TIP_D;ID_D;TAB_N;AGENT"));
    // The table of the orders these lines belong to; the reference test expects a line whose type
    // is kept in another table to be left out.
    EXPECT_EQ(t[3].DocTableAlias, QStringLiteral("PRIKAZ"));
    EXPECT_EQ(t[2].OrderDates, 1);
    EXPECT_EQ(t[7].Kind, 2);
    EXPECT_EQ(t[4].StartWord, QStringLiteral("открытия штатной единицы"));
    EXPECT_EQ(t[0].OtdelAliases, QStringLiteral("SKL1;SKL2"));
    EXPECT_EQ(t[6].PlaceText, QStringLiteral("в штатной расстановке"));
    DoneOtdelUnit();
    // The list is emptied with the unit, so the entries read through t must not be used from here
    // on.
    EXPECT_TRUE(OtdelChildTables().empty());
    EXPECT_EQ(MessageOf([] { ParseOtdelChildTables(QStringLiteral("head\nMOVIES\tx\tseven\n")); }),
              QStringLiteral("OTDEL_CHILDS.TSV, строка 2: ожидается 11 колонок, вид 0-2 и признак 0-1"));
}

}  // namespace
