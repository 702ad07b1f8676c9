#include "bp_run_fixture.h"

#include "config/cfg_base_open.h"
#include "config/config_base.h"
#include "config/config_base_file.h"
#include "scripting/bp_box.h"
#include "scripting/bp_field_actions.h"
#include "scripting/bp_man.h"
#include "scripting/bp_services.h"
#include "tableforms/tf_event_procs.h"
#include "scripting/bp_string_list.h"
#include "support/error_text.h"
#include "support/quiet_prompts.h"
#include "support/temp_folder.h"
#include "support/user_kind_scope.h"
#include "common/wait_window.h"

#include <QFile>

#include <functional>
#include <tuple>

namespace {

struct StoredProc {
    const char16_t* group;
    const char16_t* name;
    const char16_t* text;
};

// A procedure store in a fresh folder, given to the manager for the test.
class BPManTest : public BPRunTest {
protected:
    BPManTest()
    {
        oldName_ = BPMan().StoreName;
        BPMan().StoreName = dir.File(u"bp.dat"_qs);
        TConfigBase store;
        EXPECT_TRUE(store.Create(BPMan().StoreName));
        store.SetSign(2, u"BP"_qs);
        store.Close();
    }
    ~BPManTest() override
    {
        BPMan().StoreName = oldName_;
        BPMan().List.clear();
    }

    void Store(std::initializer_list<StoredProc> procs, bool reload = true)
    {
        TConfigBase& store = BPMan().Store();
        {
            TCfgBaseOpen open(store, BPMan().StoreName, true, u"BP"_qs);
            ASSERT_TRUE(open.Opened());
            for (const StoredProc& p : procs) {
                TBPInfo info;
                info.Group = QString::fromUtf16(p.group);
                info.Name = QString::fromUtf16(p.name);
                info.Text = QString::fromUtf16(p.text);
                info.Desc = u"о "_qs + info.Name;
                info.Save(store);
            }
        }
        if (reload) BPMan().Reload();
    }
    QStringList Listed() const
    {
        QStringList names;
        for (const auto& entry : BPMan().List) names << entry.first;
        return names;
    }

    TempFolder dir;

private:
    QString oldName_;
};

TEST_F(BPManTest, StoreRoundTripsEveryFieldUnderItsDisplayName)
{
    TConfigBase& store = BPMan().Store();
    TBPInfo full;
    full.Group = u"Сервис"_qs;
    full.Name = u"Расчет"_qs;
    full.Desc = u"Описание"_qs;
    full.Text = u"x = 1\r\nReturn x"_qs;
    full.VerBeg = u"1.0"_qs;
    full.VerEnd = u"2.0"_qs;
    full.History = u"создана"_qs;
    full.Author = u"user"_qs;
    full.Stamp = u"29.12.2026 05:00:00"_qs;
    {
        TCfgBaseOpen open(store, BPMan().StoreName, true, u"BP"_qs);
        full.Save(store);
        TBPInfo main;
        main.Name = u"Общая"_qs;
        main.Save(store);
        TBPInfo other;
        other.Group = u"основная"_qs;
        other.Name = u"Вторая"_qs;
        other.Save(store);
    }
    BPMan().Reload();
    EXPECT_EQ(Listed(), (QStringList{u"Сервис.Расчет"_qs, u"Общая"_qs, u"Вторая"_qs}));
    const TBPInfo* found = BPMan().FindBP(u"сервис.расчет"_qs);
    ASSERT_NE(found, nullptr);
    for (auto field : {&TBPInfo::Name, &TBPInfo::Group, &TBPInfo::Desc, &TBPInfo::Text, &TBPInfo::VerBeg,
                       &TBPInfo::VerEnd, &TBPInfo::History, &TBPInfo::Author, &TBPInfo::Stamp})
        EXPECT_EQ(found->*field, full.*field);
    EXPECT_EQ(found->DisplayName(), u"Сервис.Расчет"_qs);
    EXPECT_EQ(BPMan().FindBP(u"Вторая"_qs)->DisplayName(), u"Вторая"_qs);
    EXPECT_EQ(BPMan().FindBP(u"нет такой"_qs), nullptr);

    QStringList described;
    BPMan().FillList(described, true);
    EXPECT_EQ(described.first(), u"Сервис.Расчет [Описание]"_qs);

    // The last procedure of a group takes the group with it.
    {
        TCfgBaseOpen open(store, BPMan().StoreName, true, u"BP"_qs);
        full.Remove(store);
        EXPECT_LT(store.OpenPart(-1, u"Сервис"_qs, false), 0);
    }
    BPMan().Reload();
    EXPECT_EQ(Listed(), (QStringList{u"Общая"_qs, u"Вторая"_qs}));
}

TEST_F(BPManTest, ReplacingARecordWritesTheNewOneBeforeDeletingTheOld)
{
    Store({{u"", u"Старая", u"Return 1"}});
    TBPInfo renamed = *BPMan().FindBP(u"Старая"_qs);
    renamed.Group = u"Сервис"_qs;
    renamed.Name = u"Новая"_qs;
    {
        TCfgBaseOpen open(BPMan().Store(), BPMan().StoreName, true, u"BP"_qs);
        renamed.SaveReplacing(BPMan().Store(), u"Старая"_qs);
    }
    BPMan().Reload();
    EXPECT_EQ(Listed(), QStringList{u"Сервис.Новая"_qs});
}

TEST_F(BPManTest, TheBoxListsByGroupAndStoresRenamedRecordsInPlace)
{
    Store({{u"Сервис", u"Расчет", u"Return 1"}, {u"Сервис", u"Акт", u"Return 2"}, {u"основная", u"Общая", u"Return 3"}},
          false);
    TConfigBase& store = BPMan().Store();
    TCfgBaseOpen open(store, BPMan().StoreName, true, u"BP"_qs);
    TBPBox box(store);
    box.LoadAll();
    EXPECT_EQ(box.Groups(), (QStringList{u"основная"_qs, u"Сервис"_qs}));
    const auto names = [&](const QString& group) {
        QStringList out;
        for (const auto& [text, info] : box.FillStrings(group)) out << text;
        return out;
    };
    EXPECT_EQ(names(u"сЕРВИС"_qs), (QStringList{u"Расчет (о Расчет)"_qs, u"Акт (о Акт)"_qs}));
    EXPECT_EQ(names(QString()).size(), 3);
    TBPInfo twin;
    twin.Group = u"СЕРВИС"_qs;
    twin.Name = u"расчет"_qs;
    EXPECT_TRUE(box.Contains(twin));
    twin.Group = u"Основная"_qs;
    EXPECT_FALSE(box.Contains(twin));

    // Renamed and moved: the old record goes, the box keeps one entry in its place.
    TBPInfo* old = box.FillStrings(u"Сервис"_qs)[0].second;
    TBPInfo moved = *old;
    moved.Group = u"Отчеты"_qs;
    moved.Name = u"Ведомость"_qs;
    const TBPInfo* stored = box.Store(moved, old);
    EXPECT_EQ(stored->FullName(), u"Отчеты.Ведомость"_qs);
    EXPECT_EQ(box.Count(), 3);
    EXPECT_EQ(StoredBPNames(store), (QStringList{u"Сервис.Акт"_qs, u"Общая"_qs, u"Отчеты.Ведомость"_qs}));
    // Only the letter case of the name changed: stored under the new spelling, once.
    TBPInfo recased = *box.FillStrings(u"Основная"_qs)[0].second;
    recased.Name = u"ОБЩАЯ"_qs;
    box.Store(recased, box.FillStrings(u"Основная"_qs)[0].second);
    EXPECT_EQ(StoredBPNames(store), (QStringList{u"Сервис.Акт"_qs, u"Отчеты.Ведомость"_qs, u"ОБЩАЯ"_qs}));
    // The group removed with its last procedure, from the store and the box.
    box.RemoveGroup(u"сервис"_qs);
    EXPECT_FALSE(box.HasGroup(u"Сервис"_qs));
    EXPECT_EQ(StoredBPNames(store), (QStringList{u"Отчеты.Ведомость"_qs, u"ОБЩАЯ"_qs}));
}

TEST_F(BPManTest, ARenameThatFailsAnywhereLeavesTheStoreAsItWas)
{
    Store({{u"Сервис", u"Расчет", u"Return 1"}, {u"", u"Общая", u"Return 3"}}, false);
    const auto bytes = [&] {
        QFile file(BPMan().StoreName);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    };
    const QByteArray original = bytes();
    TConfigBase& store = BPMan().Store();
    QuietPrompts told;
    int failures = 0;
    for (int n = 1;; ++n) {
        bool failed = false;
        {
            TCfgBaseOpen open(store, BPMan().StoreName, true, u"BP"_qs);
            TBPBox box(store);
            box.LoadAll();
            TBPInfo* old = box.FillStrings(u"Сервис"_qs)[0].second;
            TBPInfo renamed = *old;
            renamed.Group = u"Отчеты"_qs;
            renamed.Text = u"Return 2"_qs;
            TConfigBaseFile::SetFailChangeAt(n);
            try {
                box.Store(renamed, old);
            } catch (const EAbort&) {
                failed = true;
            }
            TConfigBaseFile::SetFailChangeAt(0);
            if (failed) EXPECT_TRUE(box.Holds(old)) << "the box keeps the old record at change " << n;
        }
        if (!failed) break;
        ++failures;
        ASSERT_EQ(bytes(), original) << "failure at change " << n;
    }
    EXPECT_GT(failures, 0);
    EXPECT_EQ(int(told.texts.size()), failures) << "each failure told once";
    BPMan().Reload();
    EXPECT_EQ(Listed(), (QStringList{u"Общая"_qs, u"Отчеты.Расчет"_qs}));
    EXPECT_EQ(BPMan().FindBP(u"Отчеты.Расчет"_qs)->Text, u"Return 2"_qs);
}

TEST_F(BPManTest, OnlyAnAdministratorOrTheProgramsSetUpStoresAProcedure)
{
    // A stored procedure may start programs and run SQL as whoever runs it.
    UserKindScope user(ukOrdinary);
    TBPInfo info;
    info.Group = u"Сервис"_qs;
    info.Name = u"Чужая"_qs;
    info.Text = u"ExecCmd(\"rm -rf ~\")"_qs;
    const auto save = [&] {
        TCfgBaseOpen open(BPMan().Store(), BPMan().StoreName, true, u"BP"_qs);
        info.SaveReplacing(BPMan().Store(), QString());
    };
    EXPECT_EQ(ErrorOf(save), u"Команда доступна только администратору"_qs);
    BPMan().Reload();
    EXPECT_TRUE(Listed().isEmpty());
    {
        const TProgramSetUp own;
        EXPECT_EQ(ErrorOf(save), QString());
    }
    info.Name = u"Своя"_qs;
    user.kind = ukAdministrator;
    EXPECT_EQ(ErrorOf(save), QString());
    BPMan().Reload();
    EXPECT_EQ(Listed(), (QStringList{u"Сервис.Чужая"_qs, u"Сервис.Своя"_qs}));
}

TEST_F(BPManTest, AFailedSaveRaisesItsCauseAndLeavesNothingOfTheRecord)
{
    Store({{u"", u"Первая", u"Return 1"}}, false);
    TBPInfo info;
    info.Group = u"Новая группа"_qs;
    info.Name = QString(300, u'Я');  // longer than a name of the store may be
    {
        TCfgBaseOpen open(BPMan().Store(), BPMan().StoreName, true, u"BP"_qs);
        // The store tells its own failure, and the save goes no further.
        prompts.Answer(mrOk, u"Ошибка при открытии или обработке DAT-файла"_qs);
        EXPECT_EQ(OutcomeOf([&] { info.Save(BPMan().Store()); }), u"<abort>"_qs);
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_LT(BPMan().Store().OpenPart(-1, info.Group, false), 0);
    }
    BPMan().Reload();
    EXPECT_EQ(Listed(), QStringList{u"Первая"_qs});
}

TEST_F(BPManTest, ADamagedStoreMakesTheManagerUnusableSilently)
{
    {
        QFile f(BPMan().StoreName);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a store at all");
    }
    prompts.Answer(mrOk);
    EXPECT_THROW(BPMan().Reload(), EAbort);
    EXPECT_FALSE(BPMan().Usable);
    EXPECT_TRUE(BPMan().List.empty());
    BPMan().Usable = true;
}

TEST_F(BPManTest, RunEntriesGiveTheResultAndTellAFailureApart)
{
    Store({{u"", u"Пять", u"Return 5"}, {u"", u"Пусто", u"x = 1"}, {u"", u"Слово", u"Return \"ошибка\""},
           {u"", u"Сбой", u"x = 1\ny = 1 / 0"}});
    struct Case {
        const char16_t* alias;
        const char16_t* result;
        bool failed;
    };
    const Case cases[] = {
        {u"Пять", u"5", false}, {u"пусто", u"0", false}, {u"Слово", u"ошибка", false}, {u"Сбой", u"ошибка", true}};
    for (const Case& c : cases) {
        if (c.failed) prompts.Answer(mrOk, u"Ошибка в строке 2 бизнес-процедуры 'Сбой':\nПопытка деления на ноль"_qs);
        bool failed = !c.failed;
        EXPECT_EQ(BPMan().RunBP(QString::fromUtf16(c.alias), nullptr, nullptr, nullptr, nullptr, &failed),
                  QString::fromUtf16(c.result));
        EXPECT_EQ(failed, c.failed) << QString::fromUtf16(c.alias).toStdString();
    }
}

TEST_F(BPManTest, RunTextAndRunLinesNeverAnswerSuccessAfterAFailure)
{
    prompts.Answer(mrOk, u"Ошибка в строке 2 бизнес-процедуры 'T':\nПопытка деления на ноль"_qs);
    EXPECT_EQ(BPMan().RunText(u"x = 1\nx = 1 / 0"_qs, u"T"_qs), 2);
    EXPECT_EQ(BPMan().RunText(u"x = 1"_qs, u"T"_qs), 0);
    // A scanning error goes to the caller of RunText; RunLines shows it.
    EXPECT_THROW(BPMan().RunText(u"x = \"открыта"_qs, u"T"_qs), FuncError);
    prompts.Answer(mrOk, u"Ошибка в символьной константе"_qs);
    EXPECT_NE(BPMan().RunLines(QStringList{u"x = \"открыта"_qs}, u"T"_qs), 0);
}

TEST_F(BPManTest, AnAliasStoredAfterTheLastReadIsFoundByCallAlone)
{
    Store({{u"", u"Первая", u"Return 1"}});
    Store({{u"Сервис", u"Поздняя", u"Return 7"}}, false);
    EXPECT_THROW(
        {
            try {
                BPMan().RunBP(u"Сервис.Поздняя"_qs, nullptr, nullptr, nullptr, nullptr);
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), u"Нет бизнес-процедуры с псевдонимом Сервис.Поздняя"_qs);
                throw;
            }
        },
        Exception);
    EXPECT_EQ(Run(u"Return Call(\"Сервис.Поздняя\")"_qs).result, u"7"_qs);
    EXPECT_EQ(Run(u"Call \"Сервис.Позняя\""_qs).error,
              u"Ошибка в строке 1:\nНет бизнес-процедуры с псевдонимом Сервис.Позняя"_qs);
}

TEST_F(BPManTest, CallHandsArgumentsAndChainsErrorsAndLimitsDepth)
{
    Store({{u"", u"Арг", u"Return @Arg[2] + @Arg[1]"},
           {u"", u"Счет", u"Return @ArgCount"},
           {u"", u"Пусто", u"Return exist @Arg[1]"},
           {u"", u"Внутр", u"x = 1\ny = 1 / 0"},
           {u"", u"Внеш", u"Call \"Внутр\""},
           {u"", u"Сам", u"Call \"Сам\""},
           {u"", u"Ничего", u"x = 1"}});
    const BPCase cases[] = {
        {u"Return Call(\"Счет\", 5, \"т\")", u"3"},
        {u"Return Call(\"Пусто\")", u"нет"},
        {u"Return Call(\"Ничего\")", u"0"},
        {u"Return Call(\"Счет\")", u"1"},
        {u"Return Call(\"Арг\", 5, \"т\")", u"т5"},
        {u"Call \"Внеш\"",
         u"Ошибка в строке 1:\nОшибка в процедуре Внеш:\nОшибка в процедуре Внутр:\nПопытка деления на ноль"},
        {u"Call", u"Ошибка в строке 1:\nОшибка в параметрах функции"},
    };
    CheckCases(cases);
    // Too deep: the outermost and innermost levels with the count of those between, not a
    // line per level.
    const BPOutcome deep = Run(u"Call \"Сам\""_qs);
    const QString level = u"Ошибка в процедуре Сам:"_qs;
    EXPECT_EQ(deep.error, QStringList({u"Ошибка в строке 1:"_qs, level, level, level,
                                       u"... пропущено уровней вызова: "_qs + QString::number(kMaxCallDepth - 6), level,
                                       level, level, u"Слишком большая вложенность вызовов бизнес-процедур"_qs})
                              .join(u'\n'));
    // A short chain stays whole.
    Store({{u"", u"Ур1", u"Call \"Ур2\""}, {u"", u"Ур2", u"Call \"Ур3\""}, {u"", u"Ур3", u"Call \"Ур4\""},
           {u"", u"Ур4", u"Call \"Ур5\""}, {u"", u"Ур5", u"Call \"Ур6\""}, {u"", u"Ур6", u"y = 1 / 0"}});
    QStringList chain{u"Ошибка в строке 1:"_qs};
    for (int i = 1; i <= 6; ++i) chain << u"Ошибка в процедуре Ур%1:"_qs.arg(i);
    chain << u"Попытка деления на ноль"_qs;
    EXPECT_EQ(Run(u"Call \"Ур1\""_qs).error, chain.join(u'\n'));
    EXPECT_EQ(Run(u"Return Call(\"Счет\")"_qs).result, u"1"_qs) << "the depth is counted back after an error";
}

// A called procedure's text is scanned once and its tokens reused: each run starts from the
// tokens as scanned (a loop's rewritten names, a FOR's variable), a changed text or a reload
// scans again, and a text that does not scan keeps nothing.
TEST_F(BPManTest, CallReusesTheScannedTextUntilItChanges)
{
    Store({{u"", u"Сумма", u"s = 0\nFor i = 1 To @Arg[1]\n  s = s + i\nNext\nReturn s"},
           {u"", u"Плохо", u"x = [1"}});
    EXPECT_EQ(BPMan().ScannedCount(), 0u);
    const BPCase cases[] = {
        {u"Return Call(\"Сумма\", 4)", u"10"},
        {u"Return Call(\"сумма\", 3) + \"/\" + Call(\"СУММА\", 5)", u"6/15"},
        {u"a = 0\nFor k = 1 To 3\n  a = a + Call(\"Сумма\", k)\nNext\nReturn a", u"10"},
    };
    CheckCases(cases);
    EXPECT_EQ(BPMan().ScannedCount(), 1u) << "one kept scan per procedure, whatever the letter case";
    const auto kept = BPMan().Scanned(u"Сумма"_qs, *BPMan().FindBP(u"Сумма"_qs));
    EXPECT_EQ(BPMan().Scanned(u"СУММА"_qs, *BPMan().FindBP(u"Сумма"_qs)), kept);
    // The listed record's text changes: its next call scans the new text.
    BPMan().FindBP(u"Сумма"_qs)->Text = u"Return @Arg[1] * 2"_qs;
    EXPECT_EQ(Run(u"Return Call(\"Сумма\", 4)"_qs).result, u"8"_qs);
    // A reload drops every kept scan.
    Store({{u"", u"Сумма", u"Return @Arg[1] + 100"}});
    EXPECT_EQ(BPMan().ScannedCount(), 0u);
    EXPECT_EQ(Run(u"Return Call(\"Сумма\", 4)"_qs).result, u"104"_qs);
    // A scanning error goes to the caller each time and is not kept.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_EQ(Run(u"Call \"Плохо\""_qs).error, u"Ошибка в строке 1:\nНе найден символ ']'"_qs);
    }
    EXPECT_EQ(BPMan().ScannedCount(), 1u);
}

// A called procedure's variables are its own, though named as the caller's: the caller's
// expressions, kept after their first pass, still read the caller's variables.
TEST_F(BPManTest, ACalledProcedureShadowsTheCallersVariablesOnlyForItself)
{
    Store({{u"", u"Тень", u"a = @Arg[1]\nx = a * 100\nReturn x + a"}});
    const BPCase cases[] = {
        {u"a = 5\nx = 0\nFor k = 1 To 3\n  y = Call(\"Тень\", k)\n  x = x + a * 10 + y\nNext\nReturn \"\" + a + \"/\" + x",
         u"5/756"},
        {u"a = 5\nFor k = 1 To 3\n  y = Call(\"Тень\", a + k)\n  a = a + 1\nNext\nReturn a * 1000 + y", u"9010"},
    };
    CheckCases(cases);
}

// The tokens a finished call gives back are reused by the next call put back as scanned: a
// name the last call bound to its variable is unbound again, a recursive call (which finds
// the copy taken) works on one of its own, and error lines stay those of the text.
TEST_F(BPManTest, ACallStartsFromTheTokensAsScannedWhateverTheLastCallBound)
{
    Store({{u"", u"Был", u"If @Arg[1] = 1 Then\n  x = 5\nEnd\nReturn exist x"},
           {u"", u"Рек", u"If @Arg[1] > 0 Then\n  r = Call(\"Рек\", @Arg[1] - 1)\n  Return @Arg[1] + r\nEnd\nReturn 0"},
           {u"", u"Сбой", u"If @Arg[1] = 1 Then\n  Return 1\nEnd\ny = 1 / 0"}});
    const BPCase cases[] = {
        {u"Return Call(\"Был\", 1) + \"/\" + Call(\"Был\", 2) + \"/\" + Call(\"Был\", 1)", u"да/нет/да"},
        {u"Return Call(\"Рек\", 3) + \"/\" + Call(\"Рек\", 4)", u"6/10"},
        {u"a = 0\nFor k = 1 To 4\n  a = a + Call(\"Рек\", k)\nNext\nReturn a", u"20"},
        {u"x = Call(\"Сбой\", 1)\nx = Call(\"Сбой\", 2)",
         u"Ошибка в строке 2:\nОшибка в процедуре Сбой:\nПопытка деления на ноль"},
    };
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        CheckCases(cases);
    }
}

// What T_Kind was given: the kind of each value and its text.
QStringList& KindsSeen()
{
    static QStringList seen;
    return seen;
}

class T_Kind : public TFunction {
public:
    T_Kind() : TFunction(1) {}
    void Execute(TValueList& args, TClsObject*) override
    {
        const xVar value = args.Item(0).GetValue();
        KindsSeen() << QString::number(int(value.kind())) + u':' + value.AsString();
    }
};

// The engine's one line of a stored calculation goes straight to the call, without a program
// of its own: the procedure gets the same values, and its stop, its errors and the wait
// window come out as when the line runs as a program; any other line runs as a program.
TEST_F(BPManTest, TheEnginesLineOfAStoredCalculationRunsAsItsProgramWould)
{
    TClsObject::AddMethod(nullptr, u"T_Kind"_qs, new T_Kind);
    Store({{u"", u"Расчет", u"i = 1\nDo While i <= @ArgCount\n  T_Kind @Arg[i]\n  i = i + 1\nLoop\nReturn i"},
           {u"", u"Сбой", u"T_Kind @Arg[1]\nx = 1 / 0"},
           {u"", u"Стоп", u"T_Kind @Arg[1]\nStop\nT_Kind 2"},
           {u"", u"Ожидание", u"T_Wait \"идёт расчёт\"\nT_Kind @Arg[1]"},
           {u"", u"ВнутриСбой", u"Call \"Нет такой\""},
           {u"", u"Итог", u"T_Kind @Arg[1]\nReturn @Arg[1]"},
           {u"", u"Массив", u"a[1] = @Arg[1]\nReturn a"}});
    const char16_t* texts[] = {
        u" return Call \"Расчет\", 1234.5,1, 10000, 12, 20, 200401, 7, 3, 1 ",
        u" return Call \"Расчет\", -3, -0.25, 1e3, 2147483648, 0, -2147483648, .5 ",
        u"return call \"Расчет\"",
        u" return Call \"Сбой\", 5 ",
        u" return Call \"Стоп\", 5 ",
        u" return Call \"Ожидание\", 5 ",
        u" return Call \"ВнутриСбой\", 5 ",
        // The procedure's value, of every kind, is not read by the engine; one that has no
        // text fails as it does when read.
        u" return Call \"Итог\", 2.5 ",
        u" return Call \"Итог\", 7 ",
        u" return Call \"Итог\" ",
        u" return Call \"Массив\", 1 ",
        // Not the engine's line: each runs as a program.
        u" return Call \"Расчет\", 1 + 2 ",
        u" return Call \"Расчет\", x ",
        u" return Call(\"Расчет\", 4) ",
        u" return Call \"Расчет\", 1.2.3 ",
        u" return Call \"Расчет\", --4 ",
        u" return Call \"Расчет\", 4, ",
        u" Call \"Расчет\", 4 ",
        u" return Call \"Расчет\", 4 \n x = 1 / 0",
    };
    // What one road gives: the values the procedure saw, the error raised, the messages shown
    // and whether the wait window is up after it.
    const auto outcome = [&](const std::function<void(const QString&)>& run, const QString& text) {
        KindsSeen().clear();
        HideWaitWindow();
        // The stop's own message box.
        if (text.contains(u"Стоп")) prompts.Answer(mrOk);
        const qsizetype shownBefore = prompts.shown().size();
        QString error;
        try {
            run(text);
        } catch (const Exception& e) {
            error = e.Message();
        }
        QStringList shown = prompts.Texts().mid(shownBefore);
        const bool waitUp = IsWaitWindowVisible();
        HideWaitWindow();
        return std::make_tuple(KindsSeen(), error, shown, waitUp);
    };
    for (const char16_t* t : texts) {
        const QString text = QString::fromUtf16(t);
        SCOPED_TRACE(text.toStdString());
        const auto straight = outcome(RunStoredCalculation, text);
        const auto program = outcome(
            [](const QString& line) { BPMan().RunTextRaising(line, QString(), nullptr, nullptr); }, text);
        EXPECT_EQ(std::get<0>(straight), std::get<0>(program));
        EXPECT_EQ(std::get<1>(straight), std::get<1>(program));
        EXPECT_EQ(std::get<2>(straight), std::get<2>(program));
        EXPECT_EQ(std::get<3>(straight), std::get<3>(program));
    }
    // The values as the procedure sees them: whole numbers as integers, others as doubles.
    outcome(RunStoredCalculation, QString::fromUtf16(texts[1]));
    EXPECT_EQ(KindsSeen(), QStringList({u"1:-3"_qs, u"2:-0.25"_qs, u"2:1000"_qs, u"2:2147483648"_qs, u"1:0"_qs,
                                        u"2:-2147483648"_qs, u"2:0.5"_qs}))
        << KindsSeen().join(u' ').toStdString();
    // The value a procedure returns, read by a call and not read by a call as a statement.
    EXPECT_EQ(Run(u"x = Call(\"Итог\", 2.5)\nCall \"Итог\", 3.25\nReturn x + \"|\" + Call(\"Итог\", \"т\")"_qs).result,
              u"2.5|т"_qs);
    EXPECT_TRUE(Run(u"Call \"Массив\", 1"_qs).error.startsWith(u"Ошибка в строке 1:\nОшибка в процедуре Массив:"_qs));
    // An error of the procedure is reported at the line's first line.
    EXPECT_EQ(std::get<1>(outcome(RunStoredCalculation, QString::fromUtf16(texts[3]))),
              u"Ошибка в строке 1:\nОшибка в процедуре Сбой:\nПопытка деления на ноль"_qs);
    // A store without the called procedure leaves the line alone; the alias is what stands
    // in quotes after Call up to the first quote, a doubled one included.
    for (const char16_t* t : {u" return Call \"Нет такой\", 5 ", u"return call \"Нет\"\"Расчет\", 1",
                              u" return Call(\"Нет такой\", 5) "}) {
        SCOPED_TRACE(QString::fromUtf16(t).toStdString());
        const auto missing = outcome(RunStoredCalculation, QString::fromUtf16(t));
        EXPECT_TRUE(std::get<0>(missing).isEmpty());
        EXPECT_TRUE(std::get<1>(missing).isEmpty());
        EXPECT_TRUE(std::get<2>(missing).isEmpty());
    }
    const auto quoted = outcome(RunStoredCalculation, u"return call \"Расчет\"\"x\", 1"_qs);
    EXPECT_TRUE(std::get<0>(quoted).isEmpty());
    EXPECT_FALSE(std::get<1>(quoted).isEmpty());
}

// An object that counts the live ones of its kind: T_Obj makes one.
int& LiveObjects()
{
    static int live = 0;
    return live;
}
class T_CountedObject : public TClsObject {
public:
    T_CountedObject() { ++LiveObjects(); }
    ~T_CountedObject() override { --LiveObjects(); }
};
class T_Obj : public TFunction {
public:
    T_Obj() : TFunction(0) {}
    void GetValue(TValueList&, TClsObject*, xVar& result) override
    {
        result = xVar(T_HRef<TClsObject>(std::make_shared<T_CountedObject>()));
    }
};

// A called procedure's program may be kept from one call to the next: each call answers as
// on a program of its own (the scans dropped before it), whatever the calls before it made,
// bound, kept or left behind: names made only on some roads, "@Arg" of no arguments, the
// memory M, a value changing its kind, an error or a stop in an earlier call, objects held.
TEST_F(BPManTest, AProgramKeptFromItsLastCallAnswersAsANewOne)
{
    TClsObject::AddMethod(nullptr, u"T_Kind"_qs, new T_Kind);
    const struct {
        const char16_t* text;
        std::vector<const char16_t*> calls;  // the arguments after the alias
    } cases[] = {
        {u"a = @Arg[1]\nb = a * 2\nT_Kind b\nReturn b", {u", 1", u", 5", u", 2.5", u", \"x\"", u", 3"}},
        {u"x = @Arg[1]\nIf x = 1 Then\n  y = 5\nEnd\nReturn \"\" + y", {u", 1", u", 2", u", 1"}},
        {u"n = @ArgCount\nIf n > 1 Then\n  Return @Arg[1]\nEnd\nT_Kind @Arg\nReturn \"пусто\"", {u", 7", u"", u", 8"}},
        {u"M.cnt = M.cnt + 1\nReturn M.cnt", {u"", u""}},
        {u"x = @Arg[1]\ny = 10 / x\nReturn y", {u", 2", u", 0", u", 5", u", 4"}},
        {u"x = @Arg[1]\nIf x = 0 Then\n  Stop\nEnd\nReturn x", {u", 0", u", 3", u", 0", u", 4"}},
        {u"s = 0\ni = 1\nDo While i <= @Arg[1]\n  s = s + i\n  i = i + 1\nLoop\nReturn s", {u", 3", u", 4", u", 0", u", 2"}},
        {u"l = ListBox()\nl.Add(\"\" + @Arg[1])\nReturn Length(l)", {u", 1", u", 2"}},
        {u"If @Arg[1] = 1 Then\n  Return \"\" + w\nEnd\nw = 3\nReturn w", {u", 2", u", 1", u", 2"}},
        {u"x = @Arg[1]\ny = x + x\nIf y > \"\" Then\n  T_Kind y\nEnd\nReturn y", {u", 2", u", \"ab\"", u", 1.5", u", 2"}},
        {u"x = @Arg[1]\nFor i = 1 To x\n  z = i\nNext\nReturn \"\" + x + z", {u", 2", u", 0", u", 3"}},
        {u"k = @Arg[1]\nk = k + 1\nReturn k", {u", 1", u", 1"}},
        // "@Arg" as the last call left it: changed, grown, held by another name, other counts.
        {u"@Arg[1] = @Arg[1] + 1\nReturn \"\" + @Arg[1] + @Arg[2] + @ArgCount",
         {u", 1, 2", u", 5, 6", u", 7", u", 1, 2, 3", u", 4, 4", u""}},
        {u"@Arg[5] = 9\nT_Kind @Arg\nReturn Length(@Arg)", {u", 1", u", 2", u", 3, 4", u", 5"}},
        {u"a = @Arg\na[1] = 0\nT_Kind @Arg[1]\nReturn \"\" + @Arg[1] + a[1]", {u", 1", u", 2", u", \"x\"", u", 3"}},
        {u"T_Kind @Arg\nReturn \"\" + @Arg[1] + @Arg[2]", {u", 1, \"a\"", u", 2.5, 3", u", \"b\", 4", u", 1", u", 1, 2"}},
        // Blocks of every kind around names made first; a name made inside one.
        {u"m = @Arg[1]\nr = 0\nSelect Case m\nCase 1\n  r = 10\nCase Is > 2\n  r = 30\nDefault\n  q = 1\nEnd Select\n"
         u"If m > 1 Then r = r + 1 Else r = r - 1 End\nWhile r > 25\n  r = r - 10\nWend\nReturn r",
         {u", 1", u", 3", u", 2", u", 1"}},
        {u"m = @Arg[1]\nr = 0\nSelect Case m\nCase 1\n  r = 10\nDefault\n  r = 5\nEnd Select\n"
         u"If m > 1 Then\n  r = r + 1\nElse\n  r = r - 1\nEnd If\nReturn r + q",
         {u", 1", u", 2", u", 1"}},
    };
    // What a call gives: its result or error and the values the procedure showed.
    const auto call = [&](const QString& text, const QString& args) {
        KindsSeen().clear();
        // The stop's own message box.
        if (text.contains(u"Stop") && args == u", 0") prompts.Answer(mrOk);
        QString answer;
        try {
            answer = BPMan().RunTextRaising(u"Return Call(\"Проц\""_qs + args + u")"_qs, QString(), nullptr, nullptr);
        } catch (const Exception& e) {
            answer = u"ошибка: "_qs + e.Message();
        }
        return answer + u" | "_qs + KindsSeen().join(u' ');
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        Store({{u"", u"Проц", c.text}});
        QStringList kept, fresh;
        const QString text = QString::fromUtf16(c.text);
        for (const char16_t* args : c.calls) kept << call(text, QString::fromUtf16(args));
        for (const char16_t* args : c.calls) {
            BPMan().DropScanned();
            fresh << call(text, QString::fromUtf16(args));
        }
        EXPECT_EQ(kept, fresh) << kept.join(u'\n').toStdString() << "\n---\n" << fresh.join(u'\n').toStdString();
    }
    // What the variables held is let go at the end of each call.
    TClsObject::AddMethod(nullptr, u"T_Obj"_qs, new T_Obj);
    Store({{u"", u"Проц", u"o = T_Obj()\np = o\nReturn 1"}});
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(call(QString(), QString()), u"1 | "_qs);
        EXPECT_EQ(LiveObjects(), 0) << "call " << i;
    }
    // So are the objects among the arguments, whatever the calls before them passed.
    Store({{u"", u"Проц", u"Return @ArgCount"}});
    for (const char16_t* args : {u", 1", u", T_Obj()", u", 2", u", 1, T_Obj()", u", 3, 4"}) {
        call(QString(), QString::fromUtf16(args));
        EXPECT_EQ(LiveObjects(), 0) << QString::fromUtf16(args).toStdString();
    }
}

TEST_F(BPManTest, LengthDatesAndTheListOfProcedures)
{
    Store({{u"", u"А", u"Return 1"}, {u"Гр", u"Б", u"Return 2"}});
    const BPCase cases[] = {
        {u"Return Length(\"абв\")", u"3"},
        {u"a[1] = 1\na[2] = 2\nReturn Length(a)", u"2"},
        {u"Return Length(12)", u"0"},
        {u"Return DateFormat(\"dd.mm.yyyy\", DateSerial(31, 12, 1999))", u"31.12.1999"},
        {u"Return FindELMOM(\"ГРУППА@ИМЯ\")", u"нет"},
        {u"FillBPList 5, True", u"Ошибка в строке 1:\nОшибка преобразования типа"},
        {u"o = F7Info\nFillBPList o, True",
         u"Ошибка в строке 2:\nПроцедура FillBPList принимает в качестве параметра объект класса ListBox"},
    };
    CheckCases(cases);
    EXPECT_FALSE(Run(u"x = DateSerial(1999, 12, 31)"_qs).error.isEmpty());
    EXPECT_FALSE(Run(u"x = DateFormat(\"dd\", True)"_qs).error.isEmpty());
    const BPOutcome now = Run(u"Return DateFormat(\"yyyy\", Now())"_qs);
    EXPECT_EQ(now.result.toInt(), QDate::currentDate().year());
}

TEST_F(BPManTest, FillBPListFillsAListBoxWithTheDisplayNames)
{
    Store({{u"", u"А", u"Return 1"}, {u"Гр", u"Б", u"Return 2"}});
    auto list = std::make_shared<BP_StringList>();
    list->Strings << u"старое"_qs;
    BPPrg program(u"FillBPList l, False"_qs, nullptr, nullptr);
    TClsObject::SetVar(&program, u"l"_qs, xVar(T_HRef<TClsObject>(list)));
    program.RaiseErrors = true;
    program.Run();
    EXPECT_EQ(list->Strings, (QStringList{u"А"_qs, u"Гр.Б"_qs}));
}

// ---- field actions ----

TEST_F(BPManTest, RecordObjectsShowTheirRecordsAndRefuseReadOnlyProperties)
{
    const BPCase cases[] = {
        {u"o = F7Info\nReturn o.Apply", u"нет"},
        {u"o = F7Info\nReturn o.F7Only", u"да"},
        {u"o = F7Info\nReturn o.F7Alt", u"нет"},
        {u"o = F7Info\nx = o.Value", u"Ошибка в строке 2:\nНеверный тип данных элемента МОМ"},
        {u"o = F7Info\no.F7Alt = True", u"Ошибка в строке 2:\nНевозможно установить значение свойства"},
        {u"o = ValidInfo\nReturn o.Apply", u"да"},
        {u"o = ValidInfo\nReturn o.FromLookup", u"нет"},
        {u"o = ValidInfo\no.OldValue = 1", u"Ошибка в строке 2:\nНевозможно установить значение свойства"},
    };
    CheckCases(cases);

    TF7Info record;
    record.KeyVariant = sfAltF7;
    record.Value = 5;  // an integer place is read as a number
    auto object = std::make_shared<BP_F7Info>(&record);
    BPPrg program(u"a.Value = \"12\"\na.Apply = 1\nReturn a.F7Alt"_qs, nullptr, nullptr);
    TClsObject::SetVar(&program, u"a"_qs, xVar(T_HRef<TClsObject>(object)));
    program.RaiseErrors = true;
    program.Run();
    EXPECT_EQ(program.Result, u"да"_qs);
    EXPECT_EQ(record.Value.Type(), vtInteger) << "the place keeps its type";
    EXPECT_EQ(record.Value.AsInteger(), 12);
    EXPECT_TRUE(record.Apply);
}

TEST_F(BPManTest, ValidationProceduresAnswerThroughTheRecordOrTheirResult)
{
    Store({{u"", u"Рек", u"If @Arg.Value > 10 Then\n@Arg.Apply = False\nEnd"},
           {u"", u"Коммент", u"' @arg\nReturn -1"},
           {u"", u"Плюс", u"Return 3"},
           {u"", u"Минус", u"Return -2"},
           {u"", u"Текст", u"Return \"да\""},
           {u"", u"Без", u"x = 1"},
           {u"", u"Сбой", u"x = 1 / 0"}});
    struct Case {
        const char16_t* name;
        double value;
        bool apply;
    };
    const Case cases[] = {{u"Рек", 11, false}, {u"Рек", 5, true},    {u"Коммент", 5, true}, {u"Плюс", 5, true},
                          {u"Минус", 5, false}, {u"Текст", 5, false}, {u"Без", 5, true}};
    for (const Case& c : cases) {
        TValidInfo record;
        record.Value = c.value;
        RunValidProcedure(QString::fromUtf16(c.name), record, nullptr);
        EXPECT_EQ(record.Apply, c.apply) << QString::fromUtf16(c.name).toStdString() << ' ' << c.value;
    }
    TValidInfo record;
    record.Value = 1.0;
    try {
        RunValidProcedure(u"Сбой"_qs, record, nullptr);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(u"Ошибка в процедуре Сбой:\n"_qs)) << e.Message().toStdString();
    }
    try {
        RunValidProcedure(u"Нету"_qs, record, nullptr);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"Не найдена необходимая бизнес-процедура Нету"_qs);
    }
}

TEST_F(BPManTest, LookupProceduresApplyTheirChoiceAndCancel)
{
    Store({{u"", u"Рек", u"If @Arg.F7Shift Then\n@Arg.Value = \"сдвиг\"\n@Arg.Apply = True\nEnd"},
           {u"", u"Выбор", u"Return \"выбрано\""},
           {u"", u"Отказ", u"Return \"cancel\""},
           {u"", u"Без", u"x = 1"}});
    struct Case {
        const char16_t* name;
        uint8_t key;
        const char16_t* value;
        bool apply;
    };
    const Case cases[] = {{u"Рек", sfShiftF7, u"сдвиг", true}, {u"Рек", sfF7, u"было", false},
                          {u"Выбор", sfF7, u"выбрано", true}, {u"Отказ", sfF7, u"было", false},
                          {u"Без", sfF7, u"было", false}};
    for (const Case& c : cases) {
        TF7Info record;
        record.Value = u"было"_qs;
        record.KeyVariant = c.key;
        RunLookupProcedure(QString::fromUtf16(c.name), record, nullptr);
        EXPECT_EQ(record.Value.AsString(), QString::fromUtf16(c.value)) << QString::fromUtf16(c.name).toStdString();
        EXPECT_EQ(record.Apply, c.apply) << QString::fromUtf16(c.name).toStdString();
    }
    EXPECT_FALSE(RunInitProcedure(u"Отказ"_qs, nullptr));
    EXPECT_TRUE(RunInitProcedure(u"Выбор"_qs, nullptr));
    EXPECT_TRUE(IsBPModule(u"<bp.dat>"_qs));
}

}  // namespace

TEST_F(BPManTest, ThePlacesFieldActionsFindAndRunStoredProceduresThroughTheFormsSeam)
{
    Store({{u"", u"Рек", u"If @Arg.Value > 10 Then\n@Arg.Apply = False\nEnd"},
           {u"", u"Выбор", u"@Arg.Value = \"выбрано\"\n@Arg.Apply = True"}});
    InstallBPManServices();
    TTfProcedures& procedures = GetTfProcedures();
    QString text;
    ASSERT_TRUE(procedures.FindBP(u"рек"_qs, text));
    EXPECT_TRUE(text.contains(u"@Arg.Apply = False"_qs));
    EXPECT_FALSE(procedures.FindBP(u"Нету"_qs, text));
    TValidInfo valid;
    valid.Value = 11.0;
    valid.Apply = true;
    procedures.RunBPAction(text, nullptr, nullptr, &valid, nullptr);
    EXPECT_FALSE(valid.Apply);
    ASSERT_TRUE(procedures.FindBP(u"Выбор"_qs, text));
    TF7Info f7;
    f7.Value = TMValue(QString());  // a text place
    procedures.RunBPAction(text, nullptr, nullptr, nullptr, &f7);
    EXPECT_TRUE(f7.Apply);
    EXPECT_EQ(f7.Value.AsString(), u"выбрано"_qs);
    // An error of the run reaches the caller as it is: the places' side names the procedure.
    EXPECT_THROW(procedures.RunBPAction(u"x = 1 / 0"_qs, nullptr, nullptr, &valid, nullptr), Exception);
}
