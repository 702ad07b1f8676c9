// The audit log on SQLite and Firebird: rows of every event kind, the cached log and its
// flush, a missing table, and the services the administration answers for lower layers.

#include "admin_fixture.h"

#include "common/app_exception.h"
#include "config/store_environment.h"
#include "tables/tbl_services.h"

using AuditLogTest = AdminTest;

// The eight events are written in one fixed order and the log is read back without ORDER BY, so
// the lists below rely on rows coming back as they were inserted. User, role and module come from
// the session and not from the events, which is why one DISTINCT value covers all eight rows.
TEST_P(AuditLogTest, EveryKindWritesItsRow)
{
    DescribeLog();
    SetApplicationTitle(QStringLiteral("Основные средства"));
    const TEnterEvent e1;
    const TExitEvent e2;
    const TChangePassEvent e3(QStringLiteral("IVANOV"));
    const TDelUserEvent e4(QStringLiteral("PETROV"));
    const TNewUserEvent e5(QStringLiteral("SIDOROV"));
    const TChangeUserEvent e6(QStringLiteral("Изменен признак пользователя IVANOV"));
    const TMenuClickEvent e7(QStringLiteral("Справочники"));
    const TChangeMetaDataEvent e8(QStringLiteral("Изменено описание таблицы X"));
    for (const TEvent* e : std::initializer_list<const TEvent*>{&e1, &e2, &e3, &e4, &e5, &e6, &e7, &e8}) AuditLog().Write(e);
    // The title is set through a free function and outlives this test body unless it is cleared
    // here.
    SetApplicationTitle({});

    EXPECT_EQ(Column(QStringLiteral("SELECT CAPTION FROM CFG_SYSLOG")),
              (QStringList{QStringLiteral("Регистрация в системе"), QStringLiteral("Выход из системы"),
                           QStringLiteral("Смена пароля пользователя"), QStringLiteral("Удаление пользователя"),
                           QStringLiteral("Создание нового пользователя"), QStringLiteral("Изменение прав пользователя"),
                           QStringLiteral("Вход в пункт меню"), QStringLiteral("Изменение метаданных")}));
    // Index 6 is the seventh event, e7: CAPTION holds the fixed text of the kind and MESSAGE the
    // menu item given to the constructor.
    EXPECT_EQ(Column(QStringLiteral("SELECT MESSAGE FROM CFG_SYSLOG")).value(6), QStringLiteral("Справочники"));
    EXPECT_EQ(Column(QStringLiteral("SELECT DISTINCT USER_NAME FROM CFG_SYSLOG")), QStringList{QStringLiteral("ADMIN")});
    EXPECT_EQ(Column(QStringLiteral("SELECT DISTINCT USER_ROLE FROM CFG_SYSLOG")), QStringList{QStringLiteral("Администратор")});
    EXPECT_EQ(Column(QStringLiteral("SELECT DISTINCT MODUL FROM CFG_SYSLOG")), QStringList{QStringLiteral("Основные средства")});
    EXPECT_FALSE(Column(QStringLiteral("SELECT WORKSTATION FROM CFG_SYSLOG")).value(0).isEmpty());
    EXPECT_FALSE(Column(QStringLiteral("SELECT EXE_FILE FROM CFG_SYSLOG")).value(0).isEmpty());
    // The query selects just the rows without a time, so an empty result means the time was filled
    // in for the whole log.
    EXPECT_FALSE(Column(QStringLiteral("SELECT TIME_EVENT FROM CFG_SYSLOG WHERE TIME_EVENT IS NULL")).size() > 0);

    // A user without a card is logged with the role "<>".
    adm.CurrentUser.Kind = 0;
    // Built after the kind has changed, so the check holds whether the user is read when the event
    // is made or when it is written.
    const TEnterEvent e9;
    AuditLog().Write(&e9);
    EXPECT_EQ(Column(QStringLiteral("SELECT USER_ROLE FROM CFG_SYSLOG")).last(), QStringLiteral("<>"));
    EXPECT_EQ(MessageOf([] { AuditLog().Write(nullptr); }), QStringLiteral("Инициализируйте источник сообщений"));
}

// One event object goes through three states of the log: no description, a description without a
// table, and a table that exists. The single row at the end shows that the two refused writes left
// nothing behind to be logged later.
TEST_P(AuditLogTest, AMissingLogTableIsReportedUntilItExists)
{
    const TEnterEvent event;
    EXPECT_TRUE(MessageOf([&] { AuditLog().Write(&event); }).contains(QStringLiteral("Нет описания таблицы 'CFG_SYSLOG'")));

    // With false the log is described but not created, so ReadTblInfo fills info while
    // TableHasStructure still answers false.
    DescribeLog(false);
    TTblInfo info;
    GetTblMan()->ReadTblInfo(QStringLiteral("CFG_SYSLOG"), info);
    EXPECT_FALSE(TableHasStructure(info));
    EXPECT_EQ(MessageOf([&] { AuditLog().Write(&event); }),
              QStringLiteral("Таблица журнала аудита 'CFG_SYSLOG' не найдена в базе данных: событие "
                             "\"Регистрация в системе\" не записано"));

    // Created during the run: the next write logs.
    TTable t;
    // The table is built from the description itself (database, physical name, field definitions),
    // so its columns match what the log expects to insert.
    t.DatabaseName = info.Database;
    t.TableName = info.PhysicalName;
    info.FillFieldDefs(t.FieldDefs());
    t.CreateTable();
    EXPECT_TRUE(TableHasStructure(info));
    AuditLog().Write(&event);
    EXPECT_EQ(Column(QStringLiteral("SELECT CAPTION FROM CFG_SYSLOG")), QStringList{QStringLiteral("Регистрация в системе")});
}

// Four events are cached: A, B, a text of 60 characters and D. The flush writes A and B, fails on
// the third and stops there, so the cache keeps the failed event at index 0 and D at index 1.
// Written events must leave the cache, or the next flush would log them twice.
TEST_P(AuditLogTest, CachedLogFlushesInOrderAndKeepsWhatWasNotWritten)
{
    DescribeLog();
    TDBCacheEventLog cache;
    // The temporary event dies at the end of this statement, yet its message is read much later,
    // so the cache has to hold a copy and not the pointer.
    cache.Write(std::make_unique<TNewUserEvent>(QStringLiteral("A")).get());
    cache.Write(std::make_unique<TChangeUserEvent>(QStringLiteral("B")).get());
    cache.Write(std::make_unique<TChangeUserEvent>(QString(60, u'x')).get());  // too long for MESSAGE
    cache.Write(std::make_unique<TChangeUserEvent>(QStringLiteral("D")).get());
    EXPECT_EQ(MessageOf([&] { cache.Write(nullptr); }), QStringLiteral("Инициализируйте источник сообщений"));
    // Assigning a cache to itself must change nothing; clearing the target before copying would
    // lose all four events. The count of 4 also shows that the refused null event was not added.
    cache.Assign(cache);
    EXPECT_EQ(cache.Count(), 4);

    TDBCacheEventLog copy;
    copy.Assign(cache);
    ASSERT_EQ(copy.Count(), 4);
    EXPECT_EQ(copy.Events(1).Message, QStringLiteral("B"));

    // MessageOf gives "(no error)" when nothing is thrown, so this only asks that the failure is
    // reported, whatever text the driver uses.
    EXPECT_NE(MessageOf([&] { cache.Flush(); }), QStringLiteral("(no error)"));
    EXPECT_EQ(Column(QStringLiteral("SELECT MESSAGE FROM CFG_SYSLOG")), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    ASSERT_EQ(cache.Count(), 2);
    EXPECT_EQ(cache.Events(1).Message, QStringLiteral("D"));

    // The copy still has its own four events, the overlong one included; without Clear the flush
    // would write A and B again and stop at the third.
    copy.Clear();
    copy.Write(&cache.Events(1));
    copy.Flush();
    EXPECT_EQ(copy.Count(), 0);
    EXPECT_EQ(Column(QStringLiteral("SELECT MESSAGE FROM CFG_SYSLOG")).last(), QStringLiteral("D"));
}

TEST_P(AuditLogTest, AdministrationAnswersTheLowerLayers)
{
    DescribeLog();
    InstallAdminServices();
    TblServices plain;  // the default answers, which ask the administration
    EXPECT_EQ(plain.LogonUserName(), QStringLiteral("ADMIN"));
    plain.LogMetaDataChange(QStringLiteral("Удалено описание таблицы T"));
    EXPECT_EQ(Column(QStringLiteral("SELECT CAPTION FROM CFG_SYSLOG")), QStringList{QStringLiteral("Изменение метаданных")});
    EXPECT_EQ(Column(QStringLiteral("SELECT MESSAGE FROM CFG_SYSLOG")), QStringList{QStringLiteral("Удалено описание таблицы T")});
    EXPECT_EQ(CurrentUserKind(), kUserAdministrator);
    // Both hooks are emptied before the mode is checked, so the IsAdminMode results below do not
    // come from the answers installed above.
    SetTblAdminAnswers({});
    SetCurrentUserKindProvider({});

    // Administrator mode follows the logged-on user's kind alone.
    EXPECT_TRUE(IsAdminMode());
    adm.CurrentUser.Kind = kUserOrdinary;
    EXPECT_FALSE(IsAdminMode());
    QString user, time;
    GetNetUserAndTime(user, time);
    EXPECT_FALSE(user.isEmpty());
    EXPECT_FALSE(time.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Drivers, AuditLogTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         AdminDriverName);

TEST(AuditLogSql, ServerTimeOnMsSqlAndOracle)
{
    TTblInfo info;
    info.PhysicalName = QStringLiteral("CFG_SYSLOG");
    for (const char* f : {"CAPTION", "USER_NAME", "TIME_EVENT", "MODUL", "USER_ROLE", "WORKSTATION", "EXE_FILE", "MESSAGE"})
        AddField(info, f, 1, 20);
    EXPECT_EQ(AuditInsertSql(info, 3),
              (QStringList{QStringLiteral("insert into [CFG_SYSLOG] ([CAPTION]"), QStringLiteral(",[USER_NAME],[TIME_EVENT]"),
                           QStringLiteral(",[MODUL],[USER_ROLE],"), QStringLiteral("[WORKSTATION],[EXE_FILE],"),
                           QStringLiteral("[MESSAGE])"), QStringLiteral(" values (:CAPTION, :USER_NAME,CURRENT_TIMESTAMP ,:MODUL"),
                           QStringLiteral(",:USER_ROLE, :WORKSTATION, :EXE_FILE, :MESSAGE)")}));
    EXPECT_EQ(AuditInsertSql(info, 7).value(5), QStringLiteral(" values (:CAPTION, :USER_NAME,SYSDATE ,:MODUL"));
    EXPECT_EQ(AuditInsertSql(info, 7).value(0), QStringLiteral("insert into \"CFG_SYSLOG\" (\"CAPTION\""));
    EXPECT_EQ(AuditInsertSql(info, 0).value(5), QStringLiteral(" values (:CAPTION, :USER_NAME,:SDATE ,:MODUL"));
}
