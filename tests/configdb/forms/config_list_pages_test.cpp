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
#include "accounting/kor_ch_rules.h"
#include "formula/descript.h"
#include "tableforms/tf_cache_config.h"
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
#include <QTreeWidget>

namespace {

// The click passes through Qt's event delivery, so the focus change and any handler it starts have
// finished when this returns. A prompt opened by the click therefore needs its answer queued
// beforehand.
void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

// Finds the tab by its page pointer, so the tests don't depend on the order of the tabs. For
// nested tab widgets the outer page has to be clicked first, or the inner tab bar isn't on screen
// yet.
void ClickTab(QTabWidget* tabs, QWidget* page)
{
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tabs->indexOf(page)).center());
}

// An item view receives its mouse events in the viewport, and visualItemRect is given in viewport
// coordinates, hence both are used here. The row must exist, because item(row) is null past the
// end.
void ClickRow(QListWidget* list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

// The edit given the focus by a click, its text replaced by typing and the edit closed by Enter.
void Type(QWidget* edit, const QString& text)
{
    Click(edit);
    // Without selecting and deleting the old text first, the typed characters would be mixed with
    // the value already shown.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    SendTextAsChars(edit, text);
    // Enter commits the edit, and the page's checks and their messages run inside this call. The
    // callers therefore queue prompts.Answer before calling Type.
    QTest::keyClick(edit, Qt::Key_Return);
}

// Returns the rows in list order, blank ones included, so a comparison with it also proves that
// the place for a new entry stands last.
QStringList Entries(QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

// An aggregate, so that Describe can take its fields as nested braces. The kind is a TblKind
// constant and the subtype a TblSubtype constant, or 0 for none. Names are read as Latin-1.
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
        // The lookups object is shared and outlives a single test, so the hook found here is kept
        // for TearDown before it is replaced.
        previousImplied_ = ConfigLookups().ImpliedNumbering;
        // A table counts as numbered by implication when the save table's own NumberedTables holds
        // a non-empty value for it. The alias is upper-cased before the search. AVOT_M is such a
        // table, which is why the page refuses it later.
        ConfigLookups().ImpliedNumbering = [](const QString& alias) {
            return !TSaveTable::ListValue(GetSaveTable().NumberedTables, alias.toUpper()).isEmpty();
        };
        namespace K = TblKind;
        Describe(QStringLiteral("AVOT_M"), QStringLiteral("Авансовые отчеты"), {{"N_PP", K::Number, 0, 0}});
        // Each field serves a case: ID is numeric but auto-incremented and is refused as a
        // numbering field, TAB_N is text and is accepted, and FAM is the target of the
        // administrator's own length entry.
        Describe(QStringLiteral("KADRY"), QStringLiteral("Кадры"),
                 {{"ID", K::Number, 0, TblSubtype::AutoInc}, {"TAB_N", K::Character, 5, 0}, {"FAM", K::Character, 30, 0}});
        // NOM is a plain integer that may number rows. WORK01 and WORK1A start with the same
        // length of 4, but only WORK01 falls under the length entry WORK#?, so the check must
        // change one and leave the other.
        Describe(QStringLiteral("GRAF"), QStringLiteral("Графики работы"),
                 {{"NOM", K::Number, 0, TblSubtype::LongInt}, {"WORK01", K::Character, 4, 0}, {"WORK1A", K::Character, 4, 0}});
    }
    void TearDown() override
    {
        ConfigLookups().ImpliedNumbering = previousImplied_;
        ConfigDBTest::TearDown();
    }
    // Saves a description in the dictionary only, with the same name as alias and physical name.
    // No table is created in the database: a test that needs rows has to create it with Exec, as
    // the SetUp of ConfigCodeListsTest does.
    void Describe(const QString& alias, const QString& caption, std::initializer_list<TField> fields)
    {
        TTblInfo info;
        info.Alias = info.PhysicalName = alias;
        info.Caption = caption;
        info.Database = QStringLiteral("TRAMIN");
        for (const TField& f : fields) AddField(info, QLatin1String(f.name), f.kind, f.length, 0, {}, f.subtype);
        GetTblMan()->SaveTblInfo(info, false);
    }
    // Rows added with AddRow before this call are what the pages show. The window is activated
    // because key events and focus checks need an active window. The checks are EXPECT, since a
    // fatal assertion can't be used in a function that returns a value. The caller owns the form,
    // and some tests keep two of them open.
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
            // Trimmed because a fixed-width character column can come back padded with spaces,
            // which would make the results differ between the two drivers.
            const QString code = q.FieldByName(QStringLiteral("XAR_OBOZ")).AsString().trimmed();
            // The prefix is compared here and not by LIKE in the query, where the underscore of
            // "L_" would match any character.
            if (!code.startsWith(like)) continue;
            out << code + u'=' + q.FieldByName(QStringLiteral("XAR_NAIM")).AsString().trimmed() + u' ' +
                       q.FieldByName(QStringLiteral("XAR_TYPE")).AsString().trimmed() + u' ' +
                       q.FieldByName(QStringLiteral("XAR_PRIV")).AsString().trimmed();
        }
        return out;
    }
    // Gives an empty string when no prompt has been shown, so a missing message fails the
    // comparison instead of calling back() on an empty container.
    QString LastText() const { return prompts.shown().empty() ? QString() : prompts.shown().back().text; }

    FreshConfigParams fresh;
    // The hook replaced in SetUp, put back in TearDown.
    std::function<bool(const QString&)> previousImplied_;
};

// The steps build on each other: the stored list is loaded, wrong entries are refused, GRAF is
// deleted and entered again, fields are chosen, and only then is the result saved. The row numbers
// used in the clicks follow from the list as the step before left it.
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
    // Completing "GRAF" to "GRAF=" while loading doesn't count as a change, so there is nothing to
    // apply yet.
    EXPECT_FALSE(form->geApply->isEnabled());

    ClickRow(list, 2);
    // Row 2 is the blank place for a new entry, and there is nothing in it to delete.
    EXPECT_FALSE(del->isEnabled());
    // One case for each refusal: a table numbered by implication, a duplicate typed in lower case,
    // and a table with no description in the dictionary.
    const struct {
        const char* typed;
        const char* message;
    } refused[] = {
        {"AVOT_M", "Для таблицы AVOT_M нумерация подразумевается"},
        {"kadry", "Таблица KADRY уже есть в списке"},
        {"PRIKAZ", "Нет описания таблицы 'PRIKAZ'"},
    };
    for (const auto& r : refused) {
        // The answer is queued first because the message opens inside Type. Its second argument
        // names text expected in the message; other calls give only a fragment of it, so the full
        // wording is compared separately below.
        prompts.Answer(mrOk, QString::fromUtf8(r.message));
        Type(table, QLatin1String(r.typed));
        EXPECT_EQ(LastText(), QString::fromUtf8(r.message));
        // Still two tables and the blank place: a refused name adds no row.
        EXPECT_EQ(Entries(list).size(), 3);
    }
    EXPECT_FALSE(form->geApply->isEnabled());
    // The field before the table: told to name the table first.
    prompts.Answer(mrOk, QStringLiteral("Сначала укажите псевдоним таблицы"));
    Click(field);
    // The key goes to whatever widget holds the focus after the click. The message is expected at
    // this first key, and the focus then returns to the table edit.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_X);
    EXPECT_EQ(LastText(), QStringLiteral("Сначала укажите псевдоним таблицы"));
    EXPECT_EQ(QApplication::focusWidget(), table);
    QTest::keyClick(table, Qt::Key_Escape);

    // GRAF is still in row 0 here, so entering it on the blank row is a duplicate. The same text
    // is accepted further down, once that row is gone.
    prompts.Answer(mrOk, QStringLiteral("Таблица GRAF уже есть в списке"));
    Type(table, QStringLiteral("graf"));
    EXPECT_EQ(LastText(), QStringLiteral("Таблица GRAF уже есть в списке"));
    ClickRow(list, 0);
    EXPECT_EQ(table->Value().AsString(), QStringLiteral("GRAF"));
    // Deleting asks for confirmation, and mrYes lets it go on. KADRY then moves up to row 0 and
    // the blank place to row 1.
    prompts.Answer(mrYes, QStringLiteral("Удалить таблицу GRAF из списка?"));
    Click(del);
    EXPECT_EQ(Entries(list), (QStringList{QStringLiteral("KADRY=TAB_N"), QString()}));
    ClickRow(list, 1);
    // Accepted now, although the stored value still contains GRAF: the duplicate check works on
    // the list as edited, not on what was saved.
    Type(table, QStringLiteral("graf"));
    // A new place is made at once.
    EXPECT_EQ(Entries(list), (QStringList{QStringLiteral("KADRY=TAB_N"), QStringLiteral("GRAF="), QString()}));
    prompts.Answer(mrOk, QStringLiteral("Поле должно быть числовым"));
    ClickRow(list, 0);
    EXPECT_EQ(table->Value().AsString(), QStringLiteral("KADRY"));
    // ID has a numeric kind, yet it is refused for being auto-incremented, and KADRY keeps TAB_N.
    // Only the beginning of the message is compared.
    Type(field, QStringLiteral("id"));
    EXPECT_TRUE(LastText().startsWith(QStringLiteral("Поле должно быть числовым или текстовым\n(автоинкрементный")));
    ClickRow(list, 1);
    Type(field, QStringLiteral("nom"));
    EXPECT_EQ(Entries(list), (QStringList{QStringLiteral("KADRY=TAB_N"), QStringLiteral("GRAF=NOM"), QString()}));
    // The picture is left in the working directory for viewing; no check reads it.
    form->grab().save(QDir::current().filePath(QStringLiteral("config_num_tables.png")));

    ASSERT_TRUE(form->geApply->isEnabled());
    Click(form->geApply);
    // Entries are joined by ";" in list order, so GRAF follows KADRY after being entered again,
    // and the blank place isn't written. The result of Rows has the form "from..to=value", where
    // the value may itself contain "=".
    EXPECT_EQ(Rows(QStringLiteral("kfg_NumTables")), QStringList{QStringLiteral("1900-01-01..2095-12-07=KADRY=TAB_N;GRAF=NOM")});
    // The grids number their rows by what was written; the built-in tables keep theirs.
    TSaveTable reader;
    EXPECT_EQ(reader.NumberingFieldAlias(QStringLiteral("graf")), QStringLiteral("NOM"));
    EXPECT_EQ(reader.NumberingFieldAlias(QStringLiteral("KADRY")), QStringLiteral("TAB_N"));
    // AVOT_M isn't in the saved list, so N_PP can only come from the built-in numbering.
    EXPECT_EQ(reader.NumberingFieldAlias(QStringLiteral("AVOT_M")), QStringLiteral("N_PP"));
}

TEST_P(ConfigListPagesTest, AnEmptyListOfNumberedTablesGrowsAndWritesNoEmptyEntry)
{
    auto form = Open();
    ClickTab(form->pcPages, form->tsChets);
    ClickTab(form->pcDefs, form->tsNumTables);
    auto* list = form->findChild<QListWidget*>(QStringLiteral("NumTables"));
    auto* table = form->findChild<TGetEdit*>(QStringLiteral("geNumTable"));
    // No kfg_NumTables row is added before the form opens, so the list holds nothing but the place
    // for a new entry.
    EXPECT_EQ(Entries(list), QStringList{QString()});
    Type(table, QStringLiteral("kadry"));
    EXPECT_EQ(Entries(list), (QStringList{QStringLiteral("KADRY="), QString()}));
    Click(form->geApply);
    // Saving creates the row that was absent, with the period 1900-01-01 to 2095-12-07.
    EXPECT_EQ(Rows(QStringLiteral("kfg_NumTables")), QStringList{QStringLiteral("1900-01-01..2095-12-07=KADRY=")});
    // An entry with nothing after "=" names no field, so the table gets no numbering from it.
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
    // Four entries that can't be removed and the blank one at the end. The indexes 3, 4 and 5 used
    // below rely on this count.
    ASSERT_EQ(box->count(), 5);
    EXPECT_EQ(name->Value().AsString(), QStringLiteral("Длина имен конфигурационных переменных"));
    // The page opens on its first entry and shows 15 although no kfg_cfglen row exists yet, as the
    // check after the refusal confirms.
    EXPECT_EQ(vals->Value().AsInteger(), 15);
    EXPECT_EQ(field->Value().AsString(), QStringLiteral("XAR_OBOZ"));
    // For a built-in entry the name and the field are fixed and it can't be deleted; only its
    // length may be changed.
    EXPECT_FALSE(name->isEnabled());
    EXPECT_FALSE(field->isEnabled());
    EXPECT_FALSE(del->isEnabled());

    prompts.Answer(mrOk, QStringLiteral("не должны быть короче 15"));
    Type(vals, QStringLiteral("14"));
    EXPECT_EQ(LastText(), QStringLiteral("Поля для имен конфигурационных переменных\nне должны быть короче 15 символов"));
    // After 14 is refused, both the value and the text in the edit must return to 15, and nothing
    // may reach the database.
    EXPECT_EQ(vals->Value().AsInteger(), 15);
    EXPECT_EQ(vals->GetText().trimmed(), QStringLiteral("15"));
    EXPECT_TRUE(Rows(QStringLiteral("kfg_cfglen")).isEmpty());
    Type(vals, QStringLiteral("20"));
    // The row is already there although "Сохранить" was not clicked: this page writes when an edit
    // is closed.
    EXPECT_EQ(Rows(QStringLiteral("kfg_cfglen")), QStringList{QStringLiteral("1900-01-01..2095-12-07=20")});
    ClickRow(box, 3);
    EXPECT_EQ(field->Value().AsString(), QStringLiteral("WORK#?"));
    prompts.Answer(mrOk, QStringLiteral("не должна быть менее 6"));
    Type(vals, QStringLiteral("5"));
    // Each entry has its own minimum. For WORK#? it is 6, so 5 is refused and the edit shows 6
    // again.
    EXPECT_EQ(vals->Value().AsInteger(), 6);

    // A length of the administrator's own on the final empty entry.
    ClickRow(box, 4);
    // The blank entry is the only kind in which the table and the field can be entered, because
    // they form the key of the variable.
    EXPECT_TRUE(name->isEnabled() && table->isEnabled() && field->isEnabled());
    Type(name, QStringLiteral("Длина фамилии"));
    Type(vals, QStringLiteral("40"));
    Type(table, QStringLiteral("kadry"));
    Type(field, QStringLiteral("fam*"));
    // With all four edits filled, the entry takes the key "L_" + table + "." + field in upper
    // case: kadry and fam* give L_KADRY.FAM*. A new blank entry follows it, which makes six.
    EXPECT_EQ(box->count(), 6);
    EXPECT_EQ(box->item(4)->text(), QStringLiteral("L_KADRY.FAM*=Длина фамилии"));
    // An entry of the administrator's own needs two rows: a description in X_DESCR that carries
    // its caption, and a value row that carries the length 40.
    EXPECT_EQ(DescRows(QStringLiteral("L_")), QStringList{QStringLiteral("L_KADRY.FAM*=Длина фамилии 0 F")});
    EXPECT_EQ(Rows(QStringLiteral("L_KADRY.FAM*")), QStringList{QStringLiteral("1900-01-01..2095-12-07=40")});
    EXPECT_TRUE(del->isEnabled());
    // Once the entry exists its key is fixed, so the field is locked as for a built-in one, but
    // this entry can be deleted.
    EXPECT_FALSE(field->isEnabled());
    form->grab().save(QDir::current().filePath(QStringLiteral("config_lens.png")));

    // The same key again, a key longer than XAR_OBOZ and an unknown table are refused.
    ClickRow(box, 5);
    // The blank entry is now at row 5. Its table is filled in first because the duplicate and the
    // too long key can only be recognised when table and field are both known.
    Type(table, QStringLiteral("KADRY"));
    prompts.Answer(mrOk, QStringLiteral("Такая строка уже есть"));
    Type(field, QStringLiteral("FAM*"));
    EXPECT_EQ(LastText(), QStringLiteral("Такая строка уже есть"));
    prompts.Answer(mrOk, QStringLiteral("слишком длинное"));
    // The key would have 20 characters, against 12 in the accepted L_KADRY.FAM*. The kfg_cfglen
    // value of 20 set above doesn't make it acceptable.
    Type(field, QStringLiteral("FAMILY_NAME*"));
    EXPECT_EQ(LastText(), QStringLiteral("Имя переменной L_KADRY.FAMILY_NAME* слишком длинное\nдля использования в конфигурации задачи"));
    prompts.Answer(mrOk, QStringLiteral("Нет описания таблицы"));
    Type(table, QStringLiteral("NETU"));
    EXPECT_EQ(LastText(), QStringLiteral("Нет описания таблицы 'NETU'"));
    // None of the three refusals may leave a trace, either in the list or among the description
    // rows.
    EXPECT_EQ(box->count(), 6);
    EXPECT_EQ(DescRows(QStringLiteral("L_")).size(), 1);

    // A new caption renames the row; the entry is read back by the next dialog.
    ClickRow(box, 4);
    Type(name, QStringLiteral("Фамилия"));
    // Still a single row with the same code: the new caption replaces the old one in place.
    EXPECT_EQ(DescRows(QStringLiteral("L_")), QStringList{QStringLiteral("L_KADRY.FAM*=Фамилия 0 F")});
    // The second dialog opens while the first stays alive, so what it shows must come from the
    // database. Its lengths page is read without being clicked, since findChild also finds widgets
    // on hidden pages.
    auto again = Open();
    ClickTab(again->pcPages, again->tsChets);
    auto* box2 = again->findChild<QListWidget*>(QStringLiteral("LensBox"));
    ASSERT_EQ(box2->count(), 6);
    EXPECT_EQ(box2->item(4)->text(), QStringLiteral("L_KADRY.FAM*=Фамилия"));
    EXPECT_EQ(again->findChild<TGetEdit*>(QStringLiteral("geLensVals"))->Value().AsInteger(), 20);
    // The first form is used again below, so the second window is closed before that.
    again.reset();

    prompts.Answer(mrYes, QStringLiteral("Удалить конфигурационную переменную L_KADRY.FAM*?"));
    // Row 4 of the first form is still the current one. Deleting it takes the description row away
    // and brings the list back to five entries.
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
    // The check stops to ask about GRAF, and this queues the choice with index 0, after which the
    // table is corrected.
    prompts.AnswerChoice(0, QStringLiteral("GRAF"));
    Click(check);
    // Fatal, because back() must not be called when no protocol was shown.
    ASSERT_FALSE(prompts.protocols.empty());
    const QStringList lines = prompts.protocols.back().lines;
    EXPECT_EQ(prompts.protocols.back().caption, QStringLiteral("Протокол проверки длин текстовых полей"));
    EXPECT_TRUE(lines.contains(QStringLiteral("GRAF (Графики работы): исправлено"))) << lines.join(u'\n').toStdString();
    // WORK01 is described with 4 characters, while its length entry WORK#? asks for at least 6 and
    // has no other value stored here.
    EXPECT_TRUE(lines.contains(QStringLiteral("    WORK01: длина 4, нужна 6")));
    TTblInfo graf;
    // Read again from the dictionary, so the test proves that the correction was saved and not
    // merely reported. WORK1A keeps its 4.
    GetTblMan()->ReadTblInfo(QStringLiteral("GRAF"), graf);
    EXPECT_EQ(graf.FindField(QStringLiteral("WORK01"))->Length, 6);
    EXPECT_EQ(graf.FindField(QStringLiteral("WORK1A"))->Length, 4);
    // The second check has nothing to say.
    Click(check);
    // No choice is queued for the second run: the dictionary was corrected by the first one, so
    // there is no question to ask.
    EXPECT_TRUE(prompts.protocols.back().lines.contains(QStringLiteral("Неверных длин текстовых полей не найдено")));
}

TEST_P(ConfigListPagesTest, TheMailClientIsTheOperatorsOwnAmongTheDesktopsHandlers)
{
    // The handlers are searched for in this folder instead of the machine's own directories, so
    // the result doesn't depend on the programs installed there. The folder has to live as long as
    // the variables point into it.
    TempFolder xdg;
    QDir(xdg.Path()).mkpath(QStringLiteral("home/applications"));
    QDir(xdg.Path()).mkpath(QStringLiteral("sys/applications"));
    // The file is closed, and so flushed, when f goes out of scope at the end of each call.
    // ASSERT_TRUE leaves only this lambda, not the test.
    auto write = [&](const QString& path, const QByteArray& text) {
        QFile f(QDir(xdg.Path()).filePath(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    // The three system entries cover a mailto scheme listed after another type, a mailto scheme
    // without a closing semicolon, and an application without mailto.
    write(QStringLiteral("sys/applications/thunderbird.desktop"),
          "[Desktop Entry]\nType=Application\nName=Thunderbird\nMimeType=text/html;x-scheme-handler/mailto;\n");
    write(QStringLiteral("sys/applications/evolution.desktop"),
          "[Desktop Entry]\nType=Application\nName=Evolution\nMimeType=x-scheme-handler/mailto\n");
    write(QStringLiteral("sys/applications/gedit.desktop"), "[Desktop Entry]\nType=Application\nName=Gedit\nMimeType=text/plain;\n");
    // The user's own entry hides the system's.
    write(QStringLiteral("home/applications/evolution.desktop"), "[Desktop Entry]\nType=Application\nName=Evolution\nHidden=true\n");
    // The environment belongs to the whole process, so the old values are kept and put back at the
    // end.
    const QByteArray oldHome = qgetenv("XDG_DATA_HOME"), oldDirs = qgetenv("XDG_DATA_DIRS");
    qputenv("XDG_DATA_HOME", QDir(xdg.Path()).filePath(QStringLiteral("home")).toUtf8());
    qputenv("XDG_DATA_DIRS", QDir(xdg.Path()).filePath(QStringLiteral("sys")).toUtf8());
    std::vector<TMailHandler> handlers = ListMailHandlers();
    // Of the three applications, Gedit doesn't handle mailto and Evolution is hidden by the entry
    // of the same file name in the home folder, which leaves Thunderbird. The check is fatal
    // because handlers[0] is read next.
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
    // The stored Outlook and the one handler found, Thunderbird. Adding the stored name is not a
    // change, so there is nothing to apply.
    ASSERT_EQ(mail->count(), 2);
    EXPECT_FALSE(form->geApply->isEnabled());
    // The focus is set directly because a click on a combo box would open its popup, and the Down
    // key would then go there.
    mail->setFocus(Qt::TabFocusReason);
    QTest::keyClick(mail, Qt::Key_Down);
    EXPECT_EQ(mail->currentText(), QStringLiteral("Thunderbird"));
    form->grab().save(QDir::current().filePath(QStringLiteral("config_mail.png")));
    EXPECT_TRUE(mail->Modified());
    ASSERT_TRUE(form->geApply->isEnabled());
    Click(form->geApply);
    EXPECT_TRUE(prompts.shown().empty()) << prompts.Texts().join(u'\n').toStdString();
    // The operator's row is changed in place: there is still one row with the same period.
    EXPECT_EQ(Rows(QStringLiteral("cfg_MailHdlr")), QStringList{QStringLiteral("1900-01-01..2095-12-07=Thunderbird")});

    // No handler at all: an empty list.
    qputenv("XDG_DATA_DIRS", QDir(xdg.Path()).filePath(QStringLiteral("none")).toUtf8());
    // The stored name is removed as well, because the box would otherwise show it even without any
    // handler. The home folder still has only its hidden entry.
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

// A TEST_P body runs only through an instantiation, so this line is what makes every test above
// run once on SQLite and once on Firebird.
INSTANTIATE_TEST_SUITE_P(Drivers, ConfigListPagesTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

// The register forms and the access groups over reference books of the installation's own
// database, the table-form windows answered by the test.
class ConfigCodeListsTest : public ConfigListPagesTest {
protected:
    void SetUp() override
    {
        ConfigListPagesTest::SetUp();
        // The whole set of lookups is saved after the base SetUp, so it includes the base's
        // ImpliedNumbering hook. TearDown goes the opposite way: this copy is put back first, and
        // then the base restores the hook it found.
        saved_ = ConfigLookups();
        namespace K = TblKind;
        Describe(QStringLiteral("SPR_DOK"), QStringLiteral("Типы документов"),
                 {{"TIP", K::Number, 0, TblSubtype::LongInt}, {"NAME_D", K::Character, 40, 0}, {"NAME_R", K::Character, 20, 0}});
        Describe(QStringLiteral("KOR_GRP"), QStringLiteral("Группы операций"),
                 {{"KOD", K::Character, 5, 0}, {"DESCR", K::Character, 40, 0}});
        // Described above and also created here, because the pages read rows from these two books
        // and a description alone has none.
        Exec(QStringLiteral("CREATE TABLE SPR_DOK (TIP INTEGER, NAME_D VARCHAR(40), NAME_R VARCHAR(20))"));
        // Ties the form REE_SF to document type 7, which is the reason why it can't be added to
        // the list for all types.
        Exec(QStringLiteral("INSERT INTO SPR_DOK (TIP, NAME_D, NAME_R) VALUES (7, 'Счета-фактуры', 'REE_SF')"));
        Exec(QStringLiteral("CREATE TABLE KOR_GRP (KOD VARCHAR(5), DESCR VARCHAR(40))"));
        Exec(QStringLiteral("INSERT INTO KOR_GRP (KOD, DESCR) VALUES ('01', 'Касса')"));
        Exec(QStringLiteral("INSERT INTO KOR_GRP (KOD, DESCR) VALUES ('02', 'Банк')"));
        // Only two aliases have a title. For any other the result is empty, and the page then
        // shows "<нет табличной формы>".
        ConfigLookups().TableFormTitle = [](const QString& alias) {
            return alias == u"PRIKAZ_ALL" ? QStringLiteral("Все приказы") : alias == u"REE_ALL" ? QStringLiteral("Все документы") : QString();
        };
        // Stands in for the selection window: each call takes the next alias from chosenForms, and
        // an empty list acts as a cancelled choice. The lambda holds this, so it must be removed
        // before the fixture is destroyed, which TearDown does.
        ConfigLookups().ChooseRegisterForm = [this](QWidget*, QString& alias, QString& title) {
            if (chosenForms.isEmpty()) return false;
            alias = chosenForms.takeFirst();
            title = ConfigLookups().TableFormTitle(alias);
            return true;
        };
        // Works like the hook above with rows written as "code|text": "01|Касса" gives code 01 and
        // text Касса. It also checks that the page asks for the book KOR_GRP.
        ConfigLookups().LookupRow = [this](QWidget*, const QString& tf, const QString&, const QString&, QString& code, QString& text) {
            EXPECT_EQ(tf, QStringLiteral("KOR_GRP"));
            if (chosenRows.isEmpty()) return false;
            const QStringList row = chosenRows.takeFirst().split(u'|');
            code = row.value(0);
            text = row.value(1);
            return true;
        };
    }
    void TearDown() override
    {
        ConfigLookups() = saved_;
        ConfigListPagesTest::TearDown();
    }
    // Joins the first two columns of each row as "code|title", so that one comparison covers
    // order, codes and titles.
    static QStringList Items(QTreeWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(0) + u'|' + list->topLevelItem(i)->text(1);
        return out;
    }
    void Select(QTreeWidget* list, int row)
    {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(row)).center());
    }

    // Consumed from the front, one element per click on the add button, so the order here is the
    // order of the clicks.
    QStringList chosenForms, chosenRows;
    TConfigLookups saved_;
};

TEST_P(ConfigCodeListsTest, RegisterFormsForAllDocumentTypesAreCheckedAndReadByTheCacheConfiguration)
{
    // OLD_REE has no title in the hook, so the test can show that an unknown form is still listed
    // and can be deleted by the user.
    AddRow(QStringLiteral("kfg_Ree_All"), QString(), QStringLiteral("1900-01-01"), QStringLiteral("2095-12-07"),
           QStringLiteral("PRIKAZ_ALL;OLD_REE"));
    auto form = Open();
    ClickTab(form->pcPages, form->tsChets);
    ClickTab(form->pcDefs, form->tsAllRee);
    auto* list = form->findChild<QTreeWidget*>(QStringLiteral("lvAllRee"));
    auto* add = form->findChild<TGetButton*>(QStringLiteral("gbAddRee"));
    auto* del = form->findChild<TGetButton*>(QStringLiteral("gbDelRee"));
    ASSERT_TRUE(list && add && del);
    EXPECT_EQ(Items(list), (QStringList{QStringLiteral("PRIKAZ_ALL|Все приказы"), QStringLiteral("OLD_REE|<нет табличной формы>")}));
    EXPECT_FALSE(del->isEnabled());

    // Three clicks for three outcomes: a duplicate, a form that belongs to one document type, and
    // one that is accepted.
    chosenForms = {QStringLiteral("PRIKAZ_ALL"), QStringLiteral("REE_SF"), QStringLiteral("REE_ALL")};
    prompts.Answer(mrOk, QStringLiteral("Эта табличная форма уже включена в список"));
    Click(add);
    // The caption of the duplicate message is the title of the form chosen, not a fixed text.
    EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Все приказы"));
    prompts.Answer(mrOk, QStringLiteral("указана в описании типа документа"));
    Click(add);
    EXPECT_EQ(LastText(), QStringLiteral("Табличная форма с псевдонимом REE_SF указана в описании типа документа 7 'Счета-фактуры'\n\n"
                                         "Такую табличную форму нельзя использовать для отображения документов всех типов"));
    EXPECT_FALSE(form->geApply->isEnabled());
    Click(add);
    // The third form is accepted and goes to the end, after OLD_REE, which is still in row 1 for
    // the deletion that follows.
    EXPECT_EQ(Items(list).last(), QStringLiteral("REE_ALL|Все документы"));
    Select(list, 1);
    ASSERT_TRUE(del->isEnabled());
    Click(del);
    EXPECT_EQ(Items(list), (QStringList{QStringLiteral("PRIKAZ_ALL|Все приказы"), QStringLiteral("REE_ALL|Все документы")}));
    form->grab().save(QDir::current().filePath(QStringLiteral("config_all_ree.png")));
    Click(form->geApply);
    EXPECT_EQ(Rows(QStringLiteral("kfg_Ree_All")), QStringList{QStringLiteral("1900-01-01..2095-12-07=PRIKAZ_ALL;REE_ALL")});
    TTfCacheConfig reader;
    // A fresh reader loads what was just written. REE_ALL must be found in its list, and the
    // deleted OLD_REE must not be, hence the index below 0.
    reader.LoadRegisters(true);
    EXPECT_GE(reader.TmpList().IndexOf(QStringLiteral("REE_ALL")), 0);
    EXPECT_LT(reader.TmpList().IndexOf(QStringLiteral("OLD_REE")), 0);

    // A list whose first part is blank shows nothing, whatever follows.
    Exec(QStringLiteral("UPDATE X_VALUE SET XVALUE = ';REE_ALL' WHERE XAR_OBOZ = 'kfg_Ree_All'"));
    auto again = Open();
    ClickTab(again->pcPages, again->tsChets);
    EXPECT_EQ(again->findChild<QTreeWidget*>(QStringLiteral("lvAllRee"))->topLevelItemCount(), 0);
}

TEST_P(ConfigCodeListsTest, AccessGroupsComeFromTheirBookAndLimitTheJournal)
{
    // Group 09 isn't in the book, which holds only 01 and 02. It is still listed, with a note in
    // place of its name.
    AddRow(QStringLiteral("cfg_kor_grp"), user.code, QStringLiteral("1900-01-01"), QStringLiteral("2095-12-07"), QStringLiteral("02;09"));
    AddRow(QStringLiteral("cfg_autor"), user.code, QStringLiteral("1900-01-01"), QStringLiteral("2095-12-07"), QStringLiteral("True"));
    auto form = Open();
    ClickTab(form->pcPages, form->tsAutor);
    auto* list = form->findChild<QTreeWidget*>(QStringLiteral("lvKorSpr"));
    auto* del = form->findChild<TGetButton*>(QStringLiteral("gbDelKSpr"));
    ASSERT_TRUE(list && del);
    EXPECT_EQ(Items(list), (QStringList{QStringLiteral("02|Банк"), QStringLiteral("09|<нет в справочнике>")}));
    // The first click brings 02, which is already assigned and refused. The second brings 01,
    // which goes to row 2 and moves up to row 1 when 09 is deleted.
    chosenRows = {QStringLiteral("02|Банк"), QStringLiteral("01|Касса")};
    prompts.Answer(mrOk, QStringLiteral("Данная группа уже назначена"));
    Click(form->gbAddKSpr);
    EXPECT_EQ(LastText(), QStringLiteral("Данная группа уже назначена"));
    EXPECT_EQ(list->topLevelItemCount(), 2);
    Click(form->gbAddKSpr);
    Select(list, 1);
    Click(del);
    EXPECT_EQ(Items(list), (QStringList{QStringLiteral("02|Банк"), QStringLiteral("01|Касса")}));
    form->grab().save(QDir::current().filePath(QStringLiteral("config_kor_grp.png")));
    Click(form->geApply);
    EXPECT_EQ(Rows(QStringLiteral("cfg_kor_grp")), QStringList{QStringLiteral("1900-01-01..2095-12-07=02;01")});
    // Set before reading, so that the access rights are read for the operator whose rows were
    // saved. Group 01 is then allowed and the deleted 09 isn't.
    services.user = user.code;
    const TKorChAccess access = ReadKorChAccess(true);
    EXPECT_TRUE(access.Restricted);
    EXPECT_TRUE(access.Allows(QStringLiteral("01")));
    EXPECT_FALSE(access.Allows(QStringLiteral("09")));

    // Deleting the last item leaves "Удалить" disabled.
    Select(list, 1);
    Click(del);
    // The list had two rows, so after deleting row 1 the remaining one is row 0.
    Select(list, 0);
    Click(del);
    EXPECT_EQ(list->topLevelItemCount(), 0);
    EXPECT_FALSE(del->isEnabled());
}

TEST_P(ConfigCodeListsTest, ACachedFormClickedIsWrittenAtTheNextSaveAsShown)
{
    // Owns the descriptors. The entries below hold plain pointers to them, so this vector has to
    // outlive every form that uses the entries.
    std::vector<std::unique_ptr<TDescObj>> objs;
    auto make = [&](const char* name, const char* def) {
        objs.push_back(std::make_unique<TDescObj>(QLatin1String(name), QString(), ckInteger, true, QLatin1String(def)));
        return objs.back().get();
    };
    // The second pointer is the thread setting and may be null. Only the first entry has one,
    // which is why the cache list shows three rows and the thread list one.
    std::vector<TConfigCacheEntry> entries = {{QStringLiteral("Карточки"), make("tmp_OC_CARD", "-1"), make("thr_OC_CARD", "0")},
                                              {QStringLiteral("Приказы"), make("tmp_PRIKAZ", "-1"), nullptr},
                                              {QStringLiteral("Партнеры"), make("tmp_PARTNER", "-1"), nullptr}};
    ConfigLookups().CacheEntries = [&entries] { return entries; };
    // The three entries cover the three states: 1 stored is checked, 0 stored is unchecked, and
    // tmp_OC_CARD, with no row and a default of -1, is partially checked.
    AddRow(QStringLiteral("tmp_PRIKAZ"), user.code, QStringLiteral("1900-01-01"), QStringLiteral("2095-12-07"), QStringLiteral("1"));
    AddRow(QStringLiteral("tmp_PARTNER"), user.code, QStringLiteral("1900-01-01"), QStringLiteral("2095-12-07"), QStringLiteral("0"));
    auto form = Open();
    ClickTab(form->pcPages, form->tsInterface);
    ClickTab(form->grb, form->tsCache);
    auto* cache = form->findChild<QListWidget*>(QStringLiteral("RChLst"));
    auto* thread = form->findChild<QListWidget*>(QStringLiteral("RThLst"));
    ASSERT_TRUE(cache && thread);
    ASSERT_EQ(cache->count(), 3);
    ASSERT_EQ(thread->count(), 1);
    EXPECT_EQ(cache->item(0)->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(cache->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(cache->item(2)->checkState(), Qt::Unchecked);
    EXPECT_FALSE(form->geApply->isEnabled());
    form->grab().save(QDir::current().filePath(QStringLiteral("config_cache.png")));
    // A click on the text changes nothing shown, and still writes: a grey entry as 0.
    QTest::mouseClick(cache->viewport(), Qt::LeftButton, {}, cache->visualItemRect(cache->item(0)).center() + QPoint(40, 0));
    // The shift of 40 pixels from the centre keeps the click on the text, away from the check box.
    // The entry in row 2 is left untouched.
    QTest::mouseClick(cache->viewport(), Qt::LeftButton, {}, cache->visualItemRect(cache->item(1)).center() + QPoint(40, 0));
    EXPECT_EQ(cache->item(0)->checkState(), Qt::PartiallyChecked);
    ASSERT_TRUE(form->geApply->isEnabled());
    Click(form->geApply);
    // The grey state isn't stored as the default -1: a click is enough to turn it into an explicit
    // 0.
    EXPECT_EQ(Rows(QStringLiteral("tmp_OC_CARD")), QStringList{QStringLiteral("1900-01-01..2095-12-07=0")});
    EXPECT_EQ(Rows(QStringLiteral("tmp_PRIKAZ")), QStringList{QStringLiteral("1900-01-01..2095-12-07=1")});
    // PARTNER wasn't clicked and keeps its row from the start of the test. thr_OC_CARD wasn't
    // clicked either and gets no row at all.
    EXPECT_EQ(Rows(QStringLiteral("tmp_PARTNER")), QStringList{QStringLiteral("1900-01-01..2095-12-07=0")});
    EXPECT_TRUE(Rows(QStringLiteral("thr_OC_CARD")).isEmpty());
    // Destroys the form while the entries and the descriptors they point to are still alive.
    form.reset();
}

// A derived fixture is a suite of its own and doesn't take over the instantiation of its base, so
// the drivers are listed again.
INSTANTIATE_TEST_SUITE_P(Drivers, ConfigCodeListsTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
