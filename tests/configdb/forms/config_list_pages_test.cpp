// The list sub-pages of "Конфигурация" driven by keys and clicks offscreen: the numbered
// tables, read back by the row numbering of the document grids; the text-field lengths, whose
// values and description rows are written at once, and their check of the dictionary with its
// protocol; and the operator's mail client among the desktop's mail handlers.

#include "common/forms/control_utils.h"
#include "common/forms/get_controls.h"
#include "common/forms/get_edit.h"
#include "configdb/config_db_fixture.h"
#include "configdb/config_db_tables.h"
#include "configdb/config_dialog_params.h"
#include "configdb/config_lookups.h"
#include "configdb/forms/config_form.h"
#include "configdb/mail_handlers.h"
#include "platform/db/query.h"
#include "screenforms/save_table.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

void ClickTab(QTabWidget* tabs, QWidget* page)
{
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tabs->indexOf(page)).center());
}

void ClickRow(QListWidget* list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

// The edit given the focus by a click, its text replaced by typing and the edit closed by Enter.
void Type(QWidget* edit, const QString& text)
{
    Click(edit);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    SendTextAsChars(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

QStringList Entries(QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

struct TField {
    const char* name;
    int kind, length, subtype;
};

class ConfigListPagesTest : public ConfigDBTest {
protected:
    void SetUp() override
    {
        ConfigDBTest::SetUp();
        ASSERT_TRUE(Load()) << cfg->LoadErrorText().toStdString();
        InstallConfigDBDescriptions();
        RegisterConfigParams();
        user.admin = true;
        previousImplied_ = ConfigLookups().ImpliedNumbering;
        ConfigLookups().ImpliedNumbering = [](const QString& alias) {
            return !TSaveTable::ListValue(GetSaveTable().NumberedTables, alias.toUpper()).isEmpty();
        };
        namespace K = TblKind;
        Describe(QStringLiteral("AVOT_M"), QStringLiteral("Авансовые отчеты"), {{"N_PP", K::Number, 0, 0}});
        Describe(QStringLiteral("KADRY"), QStringLiteral("Кадры"),
                 {{"ID", K::Number, 0, TblSubtype::AutoInc}, {"TAB_N", K::Character, 5, 0}, {"FAM", K::Character, 30, 0}});
        Describe(QStringLiteral("GRAF"), QStringLiteral("Графики работы"),
                 {{"NOM", K::Number, 0, TblSubtype::LongInt}, {"WORK01", K::Character, 4, 0}, {"WORK1A", K::Character, 4, 0}});
    }
    void TearDown() override
    {
        ConfigLookups().ImpliedNumbering = previousImplied_;
        ConfigDBTest::TearDown();
    }
    void Describe(const QString& alias, const QString& caption, std::initializer_list<TField> fields)
    {
        TTblInfo info;
        info.Alias = info.PhysicalName = alias;
        info.Caption = caption;
        info.Database = QStringLiteral("TRAMIN");
        for (const TField& f : fields) AddField(info, QLatin1String(f.name), f.kind, f.length, 0, {}, f.subtype);
        GetTblMan()->SaveTblInfo(info, false);
    }
    std::unique_ptr<TFKConfig> Open()
    {
        auto form = std::make_unique<TFKConfig>();
        EXPECT_TRUE(form->AfterConstruction());
        form->show();
        QApplication::setActiveWindow(form.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return form;
    }
    // The description rows of the parameter database as "code=caption type priv".
    QStringList DescRows(const QString& like)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("SELECT XAR_OBOZ, XAR_NAIM, XAR_TYPE, XAR_PRIV FROM X_DESCR ORDER BY XAR_OBOZ");
        q.Open();
        QStringList out;
        for (; !q.Eof(); q.Next()) {
            const QString code = q.FieldByName(QStringLiteral("XAR_OBOZ")).AsString().trimmed();
            if (!code.startsWith(like)) continue;
            out << code + u'=' + q.FieldByName(QStringLiteral("XAR_NAIM")).AsString().trimmed() + u' ' +
                       q.FieldByName(QStringLiteral("XAR_TYPE")).AsString().trimmed() + u' ' +
                       q.FieldByName(QStringLiteral("XAR_PRIV")).AsString().trimmed();
        }
        return out;
    }
    QString LastText() const { return prompts.shown().empty() ? QString() : prompts.shown().back().text; }

    FreshConfigParams fresh;
    std::function<bool(const QString&)> previousImplied_;
};

TEST_P(ConfigListPagesTest, NumberedTablesAreCheckedWrittenAndReadByTheRowNumbering)
{
    AddRow(QStringLiteral("kfg_NumTables"), QString(), QStringLiteral("1900-01-01"), QStringLiteral("2095-12-07"),
           QStringLiteral("GRAF;KADRY=TAB_N"));
    auto form = Open();
    ClickTab(form->pcPages, form->tsChets);
    ClickTab(form->pcDefs, form->tsNumTables);
    auto* list = form->findChild<QListWidget*>(QStringLiteral("NumTables"));
    auto* table = form->findChild<TGetEdit*>(QStringLiteral("geNumTable"));
    auto* field = form->findChild<TGetEdit*>(QStringLiteral("geNumField"));
    auto* del = form->findChild<TGetButton*>(QStringLiteral("gbNumsDel"));
    ASSERT_TRUE(list && table && field && del);
    // An entry without "=" gets one; the list ends with the place for a new entry.
    EXPECT_EQ(Entries(list), (QStringList{QStringLiteral("GRAF="), QStringLiteral("KADRY=TAB_N"), QString()}));
    EXPECT_EQ(table->Value().AsString(), QStringLiteral("GRAF"));
    EXPECT_TRUE(del->isEnabled());
    EXPECT_FALSE(form->geApply->isEnabled());

    ClickRow(list, 2);
    EXPECT_FALSE(del->isEnabled());
    const struct {
        const char* typed;
        const char* message;
    } refused[] = {
        {"AVOT_M", "Для таблицы AVOT_M нумерация подразумевается"},
        {"kadry", "Таблица KADRY уже есть в списке"},
        {"PRIKAZ", "Нет описания таблицы 'PRIKAZ'"},
    };
    for (const auto& r : refused) {
        prompts.Answer(mrOk, QString::fromUtf8(r.message));
        Type(table, QLatin1String(r.typed));
        EXPECT_EQ(LastText(), QString::fromUtf8(r.message));
        EXPECT_EQ(Entries(list).size(), 3);
    }
    EXPECT_FALSE(form->geApply->isEnabled());
    // The field before the table: told to name the table first.
    prompts.Answer(mrOk, QStringLiteral("Сначала укажите псевдоним таблицы"));
    Click(field);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_X);
    EXPECT_EQ(LastText(), QStringLiteral("Сначала укажите псевдоним таблицы"));
    EXPECT_EQ(QApplication::focusWidget(), table);
    QTest::keyClick(table, Qt::Key_Escape);

    prompts.Answer(mrOk, QStringLiteral("Таблица GRAF уже есть в списке"));
    Type(table, QStringLiteral("graf"));
    EXPECT_EQ(LastText(), QStringLiteral("Таблица GRAF уже есть в списке"));
    ClickRow(list, 0);
    EXPECT_EQ(table->Value().AsString(), QStringLiteral("GRAF"));
    prompts.Answer(mrYes, QStringLiteral("Удалить таблицу GRAF из списка?"));
    Click(del);
    EXPECT_EQ(Entries(list), (QStringList{QStringLiteral("KADRY=TAB_N"), QString()}));
    ClickRow(list, 1);
    Type(table, QStringLiteral("graf"));
    // A new place is made at once.
    EXPECT_EQ(Entries(list), (QStringList{QStringLiteral("KADRY=TAB_N"), QStringLiteral("GRAF="), QString()}));
    prompts.Answer(mrOk, QStringLiteral("Поле должно быть числовым"));
    ClickRow(list, 0);
    EXPECT_EQ(table->Value().AsString(), QStringLiteral("KADRY"));
    Type(field, QStringLiteral("id"));
    EXPECT_TRUE(LastText().startsWith(QStringLiteral("Поле должно быть числовым или текстовым\n(автоинкрементный")));
    ClickRow(list, 1);
    Type(field, QStringLiteral("nom"));
    EXPECT_EQ(Entries(list), (QStringList{QStringLiteral("KADRY=TAB_N"), QStringLiteral("GRAF=NOM"), QString()}));
    form->grab().save(QDir::current().filePath(QStringLiteral("config_num_tables.png")));

    ASSERT_TRUE(form->geApply->isEnabled());
    Click(form->geApply);
    EXPECT_EQ(Rows(QStringLiteral("kfg_NumTables")), QStringList{QStringLiteral("1900-01-01..2095-12-07=KADRY=TAB_N;GRAF=NOM")});
    // The grids number their rows by what was written; the built-in tables keep theirs.
    TSaveTable reader;
    EXPECT_EQ(reader.NumberingFieldAlias(QStringLiteral("graf")), QStringLiteral("NOM"));
    EXPECT_EQ(reader.NumberingFieldAlias(QStringLiteral("KADRY")), QStringLiteral("TAB_N"));
    EXPECT_EQ(reader.NumberingFieldAlias(QStringLiteral("AVOT_M")), QStringLiteral("N_PP"));
}

TEST_P(ConfigListPagesTest, AnEmptyListOfNumberedTablesGrowsAndWritesNoEmptyEntry)
{
    auto form = Open();
    ClickTab(form->pcPages, form->tsChets);
    ClickTab(form->pcDefs, form->tsNumTables);
    auto* list = form->findChild<QListWidget*>(QStringLiteral("NumTables"));
    auto* table = form->findChild<TGetEdit*>(QStringLiteral("geNumTable"));
    EXPECT_EQ(Entries(list), QStringList{QString()});
    Type(table, QStringLiteral("kadry"));
    EXPECT_EQ(Entries(list), (QStringList{QStringLiteral("KADRY="), QString()}));
    Click(form->geApply);
    EXPECT_EQ(Rows(QStringLiteral("kfg_NumTables")), QStringList{QStringLiteral("1900-01-01..2095-12-07=KADRY=")});
    EXPECT_TRUE(TSaveTable().NumberingFieldAlias(QStringLiteral("KADRY")).isEmpty());
}

TEST_P(ConfigListPagesTest, LengthsAreWrittenAtOnceAndTheirOwnKeysGetDescriptionRows)
{
    auto form = Open();
    ClickTab(form->pcPages, form->tsChets);
    ClickTab(form->pcDefs, form->tsLens);
    auto* box = form->findChild<QListWidget*>(QStringLiteral("LensBox"));
    auto* name = form->findChild<TGetEdit*>(QStringLiteral("geLensName"));
    auto* vals = form->findChild<TGetEdit*>(QStringLiteral("geLensVals"));
    auto* table = form->findChild<TGetEdit*>(QStringLiteral("geLensTable"));
    auto* field = form->findChild<TGetEdit*>(QStringLiteral("geLensField"));
    auto* del = form->findChild<TGetButton*>(QStringLiteral("gbLensDel"));
    ASSERT_TRUE(box && name && vals && table && field && del);
    ASSERT_EQ(box->count(), 5);
    EXPECT_EQ(name->Value().AsString(), QStringLiteral("Длина имен конфигурационных переменных"));
    EXPECT_EQ(vals->Value().AsInteger(), 15);
    EXPECT_EQ(field->Value().AsString(), QStringLiteral("XAR_OBOZ"));
    EXPECT_FALSE(name->isEnabled());
    EXPECT_FALSE(field->isEnabled());
    EXPECT_FALSE(del->isEnabled());

    prompts.Answer(mrOk, QStringLiteral("не должны быть короче 15"));
    Type(vals, QStringLiteral("14"));
    EXPECT_EQ(LastText(), QStringLiteral("Поля для имен конфигурационных переменных\nне должны быть короче 15 символов"));
    EXPECT_EQ(vals->Value().AsInteger(), 15);
    EXPECT_EQ(vals->GetText().trimmed(), QStringLiteral("15"));
    EXPECT_TRUE(Rows(QStringLiteral("kfg_cfglen")).isEmpty());
    Type(vals, QStringLiteral("20"));
    EXPECT_EQ(Rows(QStringLiteral("kfg_cfglen")), QStringList{QStringLiteral("1900-01-01..2095-12-07=20")});
    ClickRow(box, 3);
    EXPECT_EQ(field->Value().AsString(), QStringLiteral("WORK#?"));
    prompts.Answer(mrOk, QStringLiteral("не должна быть менее 6"));
    Type(vals, QStringLiteral("5"));
    EXPECT_EQ(vals->Value().AsInteger(), 6);

    // A length of the administrator's own on the final empty entry.
    ClickRow(box, 4);
    EXPECT_TRUE(name->isEnabled() && table->isEnabled() && field->isEnabled());
    Type(name, QStringLiteral("Длина фамилии"));
    Type(vals, QStringLiteral("40"));
    Type(table, QStringLiteral("kadry"));
    Type(field, QStringLiteral("fam*"));
    EXPECT_EQ(box->count(), 6);
    EXPECT_EQ(box->item(4)->text(), QStringLiteral("L_KADRY.FAM*=Длина фамилии"));
    EXPECT_EQ(DescRows(QStringLiteral("L_")), QStringList{QStringLiteral("L_KADRY.FAM*=Длина фамилии 0 F")});
    EXPECT_EQ(Rows(QStringLiteral("L_KADRY.FAM*")), QStringList{QStringLiteral("1900-01-01..2095-12-07=40")});
    EXPECT_TRUE(del->isEnabled());
    EXPECT_FALSE(field->isEnabled());
    form->grab().save(QDir::current().filePath(QStringLiteral("config_lens.png")));

    // The same key again, a key longer than XAR_OBOZ and an unknown table are refused.
    ClickRow(box, 5);
    Type(table, QStringLiteral("KADRY"));
    prompts.Answer(mrOk, QStringLiteral("Такая строка уже есть"));
    Type(field, QStringLiteral("FAM*"));
    EXPECT_EQ(LastText(), QStringLiteral("Такая строка уже есть"));
    prompts.Answer(mrOk, QStringLiteral("слишком длинное"));
    Type(field, QStringLiteral("FAMILY_NAME*"));
    EXPECT_EQ(LastText(), QStringLiteral("Имя переменной L_KADRY.FAMILY_NAME* слишком длинное\nдля использования в конфигурации задачи"));
    prompts.Answer(mrOk, QStringLiteral("Нет описания таблицы"));
    Type(table, QStringLiteral("NETU"));
    EXPECT_EQ(LastText(), QStringLiteral("Нет описания таблицы 'NETU'"));
    EXPECT_EQ(box->count(), 6);
    EXPECT_EQ(DescRows(QStringLiteral("L_")).size(), 1);

    // A new caption renames the row; the entry is read back by the next dialog.
    ClickRow(box, 4);
    Type(name, QStringLiteral("Фамилия"));
    EXPECT_EQ(DescRows(QStringLiteral("L_")), QStringList{QStringLiteral("L_KADRY.FAM*=Фамилия 0 F")});
    auto again = Open();
    ClickTab(again->pcPages, again->tsChets);
    auto* box2 = again->findChild<QListWidget*>(QStringLiteral("LensBox"));
    ASSERT_EQ(box2->count(), 6);
    EXPECT_EQ(box2->item(4)->text(), QStringLiteral("L_KADRY.FAM*=Фамилия"));
    EXPECT_EQ(again->findChild<TGetEdit*>(QStringLiteral("geLensVals"))->Value().AsInteger(), 20);
    again.reset();

    prompts.Answer(mrYes, QStringLiteral("Удалить конфигурационную переменную L_KADRY.FAM*?"));
    Click(del);
    EXPECT_TRUE(DescRows(QStringLiteral("L_")).isEmpty());
    EXPECT_EQ(box->count(), 5);
    // Neither "Сохранить" nor "Отмена" has anything to do with it.
    EXPECT_FALSE(form->geApply->isEnabled());
}

TEST_P(ConfigListPagesTest, TheCheckCorrectsTheDictionaryAndEndsWithAProtocol)
{
    auto form = Open();
    ClickTab(form->pcPages, form->tsChets);
    auto* check = form->findChild<TGetButton*>(QStringLiteral("gbLensCheck"));
    ASSERT_TRUE(check);
    prompts.AnswerChoice(0, QStringLiteral("GRAF"));
    Click(check);
    ASSERT_FALSE(prompts.protocols.empty());
    const QStringList lines = prompts.protocols.back().lines;
    EXPECT_EQ(prompts.protocols.back().caption, QStringLiteral("Протокол проверки длин текстовых полей"));
    EXPECT_TRUE(lines.contains(QStringLiteral("GRAF (Графики работы): исправлено"))) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("    WORK01: длина 4, нужна 6")));
    TTblInfo graf;
    GetTblMan()->ReadTblInfo(QStringLiteral("GRAF"), graf);
    EXPECT_EQ(graf.FindField(QStringLiteral("WORK01"))->Length, 6);
    EXPECT_EQ(graf.FindField(QStringLiteral("WORK1A"))->Length, 4);
    // The second check has nothing to say.
    Click(check);
    EXPECT_TRUE(prompts.protocols.back().lines.contains(QStringLiteral("Неверных длин текстовых полей не найдено")));
}

TEST_P(ConfigListPagesTest, TheMailClientIsTheOperatorsOwnAmongTheDesktopsHandlers)
{
    TempFolder xdg;
    QDir(xdg.Path()).mkpath(QStringLiteral("home/applications"));
    QDir(xdg.Path()).mkpath(QStringLiteral("sys/applications"));
    auto write = [&](const QString& path, const QByteArray& text) {
        QFile f(QDir(xdg.Path()).filePath(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    write(QStringLiteral("sys/applications/thunderbird.desktop"),
          "[Desktop Entry]\nType=Application\nName=Thunderbird\nMimeType=text/html;x-scheme-handler/mailto;\n");
    write(QStringLiteral("sys/applications/evolution.desktop"),
          "[Desktop Entry]\nType=Application\nName=Evolution\nMimeType=x-scheme-handler/mailto\n");
    write(QStringLiteral("sys/applications/gedit.desktop"), "[Desktop Entry]\nType=Application\nName=Gedit\nMimeType=text/plain;\n");
    // The user's own entry hides the system's.
    write(QStringLiteral("home/applications/evolution.desktop"), "[Desktop Entry]\nType=Application\nName=Evolution\nHidden=true\n");
    const QByteArray oldHome = qgetenv("XDG_DATA_HOME"), oldDirs = qgetenv("XDG_DATA_DIRS");
    qputenv("XDG_DATA_HOME", QDir(xdg.Path()).filePath(QStringLiteral("home")).toUtf8());
    qputenv("XDG_DATA_DIRS", QDir(xdg.Path()).filePath(QStringLiteral("sys")).toUtf8());
    std::vector<TMailHandler> handlers = ListMailHandlers();
    ASSERT_EQ(handlers.size(), 1u);
    EXPECT_EQ(handlers[0].Name, QStringLiteral("Thunderbird"));
    EXPECT_EQ(handlers[0].DesktopId, QStringLiteral("thunderbird.desktop"));

    AddRow(QStringLiteral("cfg_MailHdlr"), user.code, QStringLiteral("1900-01-01"), QStringLiteral("2095-12-07"), QStringLiteral("Outlook"));
    auto form = Open();
    ClickTab(form->pcPages, form->tsInterface);
    ClickTab(form->grb, form->tsEMail);
    auto* mail = form->findChild<TGetComboBox*>(QStringLiteral("DefaultMail"));
    ASSERT_TRUE(mail);
    // What was stored stays shown, though no handler of that name is installed.
    EXPECT_EQ(mail->currentText(), QStringLiteral("Outlook"));
    ASSERT_EQ(mail->count(), 2);
    EXPECT_FALSE(form->geApply->isEnabled());
    mail->setFocus(Qt::TabFocusReason);
    QTest::keyClick(mail, Qt::Key_Down);
    EXPECT_EQ(mail->currentText(), QStringLiteral("Thunderbird"));
    form->grab().save(QDir::current().filePath(QStringLiteral("config_mail.png")));
    EXPECT_TRUE(mail->Modified());
    ASSERT_TRUE(form->geApply->isEnabled());
    Click(form->geApply);
    EXPECT_TRUE(prompts.shown().empty()) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(Rows(QStringLiteral("cfg_MailHdlr")), QStringList{QStringLiteral("1900-01-01..2095-12-07=Thunderbird")});

    // No handler at all: an empty list.
    qputenv("XDG_DATA_DIRS", QDir(xdg.Path()).filePath(QStringLiteral("none")).toUtf8());
    Exec(QStringLiteral("DELETE FROM X_VALUE WHERE XAR_OBOZ = 'cfg_MailHdlr'"));
    auto bare = Open();
    ClickTab(bare->pcPages, bare->tsInterface);
    ClickTab(bare->grb, bare->tsEMail);
    auto* none = bare->findChild<TGetComboBox*>(QStringLiteral("DefaultMail"));
    EXPECT_EQ(none->count(), 0);
    EXPECT_TRUE(none->currentText().isEmpty());
    qputenv("XDG_DATA_HOME", oldHome);
    qputenv("XDG_DATA_DIRS", oldDirs);
}

INSTANTIATE_TEST_SUITE_P(Drivers, ConfigListPagesTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
