// The template manager: task codes, the list over several stores with its protocol, the
// search, saving with renames and audit events, deleting, and reading a store that is missing.

#include "common/command_services.h"
#include "config/config_base.h"
#include "config/dat_path.h"
#include "configdb/store_paths.h"
#include "reports/report_error.h"
#include "reports/report_man.h"
#include "reports/xr_info.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"
#include "support/user_kind_scope.h"
#include "tables/tbl_services.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// The cases pin how the code is cut from the file name: the extension goes, MAINA gives MAIN,
// ACC_2024 ends at its underscore, ten letters come down to six, and an underscore in first place
// stays, so _X remains _X.
TEST(ReportTaskCode, FromThePathsTableName)
{
    struct Case {
        QString file, code;
    } const cases[] = {
        {"FILES.DB", "FILES"},  {"FILES.INI", "FILES"},    {"MAINA.DB", "MAIN"},
        {"ACC_2024.DB", "ACC"}, {"LONGERNAME.DB", "LONGER"}, {"_X.DB", "_X"},
    };
    for (const Case& c : cases) EXPECT_EQ(ReportTaskCode(c.file), c.code) << c.file.toStdString();
}

// Each test has a temporary folder, a manager of its own and replaced services. The services are
// program-wide and their lambdas hold this fixture, so TearDown has to put the defaults back
// before the fixture goes.
class ReportMan : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The store list holds bare names such as EXTRA.DAT, and the tests expect them as paths in
        // dir, so the start directory must be set before a Load.
        SetStartDirectory(dir.Path());
        ClearDatPathList();
        SetTblAdminAnswers({{}, [this](const QString& text) { audit << text; }});
        man.StoreName = dir.File("REPMAN.DAT");
        ReportManServices().ParamsOpen = [] { return true; };
        // The returned number is the index of the default store in the list. The members are read
        // at call time, so a test may change stores and defaultIndex after SetUp.
        ReportManServices().ReadDatFileList = [this](TDescript*, QStringList& list) {
            list = stores;
            return defaultIndex;
        };
    }
    void TearDown() override
    {
        ReportManServices() = TReportManServices();
        SetTblAdminAnswers({});
        ClearDatPathList();
    }
    // A store holding templates of those aliases and captions (source kind 0).
    void MakeStore(const QString& file, const QList<std::pair<QString, QString>>& templates)
    {
        TConfigBase store;
        // A failed ASSERT leaves this method and not the test that called it.
        ASSERT_TRUE(store.Create(dir.File(file)));
        store.SetSign(1, "RE");
        for (const auto& [alias, caption] : templates) {
            TXRInfo t;
            t.Alias = alias;
            t.Caption = caption;
            // The alias ROWS gets a source kind of its own, so that the list test has a template
            // for FillList to leave out.
            t.SourceKind = alias == "ROWS" ? 2 : 0;
            t.Write(store, -1);
        }
        store.Close();
    }
    // Looks into the file through a store object of its own, so it shows what was written and not
    // what the manager holds in its list. It gives false both for a part that is absent and for a
    // store that does not open.
    bool HasPart(const QString& file, const QString& alias)
    {
        TConfigBase store;
        if (!store.Open(dir.File(file), false, QString())) return false;
        const int part = store.OpenPart(-1, alias, false);
        if (part >= 0) store.ClosePart(part);
        store.Close();
        return part >= 0;
    }

    // Declared before the manager, so the folder is destroyed after it.
    TempFolder dir;
    ScriptedPrompts prompts;
    TReportMan man;
    QStringList stores{"REPMAN.DAT"};
    int defaultIndex = 0;
    QStringList audit;
};

TEST_F(ReportMan, TheListComesFromEveryStoreTheDefaultFirst)
{
    MakeStore("REPMAN.DAT", {{"SALES", "Продажи"}, {"ROWS", "Строки программы"}});
    MakeStore("EXTRA.DAT", {{"sales", "Другие продажи"}, {"OC_AMORT", "Ведомость"}});
    stores = {"REPMAN.DAT", "EXTRA.DAT", "MISSING.DAT"};
    // Makes EXTRA.DAT the default although it stands second in the list, so its templates should
    // come first.
    defaultIndex = 1;
    man.Load();
    EXPECT_TRUE(man.Loaded);
    // Two templates from each of the two stores that exist: SALES and sales are both kept, and an
    // alias met twice is not dropped from the list.
    ASSERT_EQ(man.GetItems().size(), 4u);
    // The default store is read first, so its template of an alias is the one found.
    EXPECT_EQ(man.Find("SALES")->Caption, "Другие продажи");
    // Neither store spells the alias this way, so the search ignores case.
    EXPECT_EQ(man.Find("Sales")->DatPath, dir.File("EXTRA.DAT"));
    EXPECT_EQ(man.DefaultPath, dir.File("EXTRA.DAT"));
    EXPECT_EQ(man.Find("ROWS")->DatPath, dir.File("REPMAN.DAT"));
    EXPECT_EQ(man.Find("NONE"), nullptr);
    // The missing store costs one protocol with one line, and the other two stores are still
    // loaded.
    ASSERT_EQ(prompts.protocols.size(), 1u);
    EXPECT_EQ(prompts.protocols[0].caption, "Замечания по перечню шаблонов отчетов");
    EXPECT_EQ(prompts.protocols[0].lines, QStringList{"Файл " + dir.File("MISSING.DAT") + " не найден"});
    EXPECT_FALSE(QFile::exists(dir.File("MISSING.DAT")));

    QStringList strings;
    std::vector<TXRItem*> objects;
    man.FillList(strings, objects, false);
    // Three of the four captions, in reading order: the template of source kind 2 is left out.
    EXPECT_EQ(strings, (QStringList{"Другие продажи", "Ведомость", "Продажи"}));
    // With both flags set the ROWS template is listed too, and each string is the alias followed
    // by the caption in brackets. The strings and the objects have the same count.
    man.FillAliasList(strings, objects, true, true);
    EXPECT_EQ(strings, (QStringList{"sales - [Другие продажи]", "OC_AMORT - [Ведомость]", "SALES - [Продажи]",
                                    "ROWS - [Строки программы]"}));
    EXPECT_EQ(objects.size(), 4u);

    // The parameters are named with the task code once.
    EXPECT_EQ(man.Descripts()[0].Name, "kfg_Reps" + ReportTaskCode(StorePathHooks().PathFile));
    // A second Load would show a task code appended again to a name that already has it.
    man.Load();
    EXPECT_EQ(man.Descripts()[2].Name, "kfg_Repf" + ReportTaskCode(StorePathHooks().PathFile));
}

TEST_F(ReportMan, WithoutTheParameterDatabaseTheStoresAreNotRead)
{
    MakeStore("REPMAN.DAT", {{"SALES", "Продажи"}});
    ReportManServices().ParamsOpen = [] { return false; };
    man.Load();
    // Load returns without raising here, so a caller has to look at Loaded to learn that nothing
    // was read.
    EXPECT_FALSE(man.Loaded);
    EXPECT_TRUE(man.GetItems().empty());
    // One store alone needs no parameters.
    man.MultiStore = false;
    man.Load();
    EXPECT_TRUE(man.Loaded);
    EXPECT_NE(man.Find("SALES"), nullptr);
}

// A template's queries run with the login of whoever forms the report: an ordinary user saves
// none, new or changed, and the store stays as it was.
TEST_F(ReportMan, AnOrdinaryUserSavesNoTemplate)
{
    MakeStore("REPMAN.DAT", {{"SALES", "Продажи"}});
    QFile file(dir.File("REPMAN.DAT"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The whole file is compared byte by byte later, which also catches a change that leaves the
    // templates readable.
    const QByteArray before = file.readAll();
    file.close();
    const UserKindScope ordinary(ukOrdinary);
    TXRInfo made;
    made.Alias = "NEW_REP";
    TXRInfo changed;
    // Reading is open to an ordinary user, and it works without a Load before it: the manager
    // fetches its list itself.
    man.ReadReport("SALES", changed);
    changed.Caption = "Изменено";
    for (TXRInfo* info : {&made, &changed}) {
        try {
            man.SaveReport(*info);
            ADD_FAILURE() << "saved " << info->Alias.toStdString();
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "Команда доступна только администратору");
        }
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    // A refused save leaves no audit event either.
    EXPECT_TRUE(audit.isEmpty());
}

TEST_F(ReportMan, SavingRenamingAndDeletingAreAudited)
{
    MakeStore("REPMAN.DAT", {{"SALES", "Продажи"}});
    TXRInfo t;
    t.Alias = "NEW_REP";
    t.Caption = "Новый";
    man.SaveReport(t);
    // SaveReport ties the description to its entry in the list, the same one that Find returns.
    ASSERT_TRUE(t.Item);
    EXPECT_EQ(man.Find("NEW_REP"), t.Item);
    EXPECT_TRUE(HasPart("REPMAN.DAT", "NEW_REP"));

    TXRInfo read;
    man.ReadReport("SALES", read);
    EXPECT_EQ(read.Caption, "Продажи");
    // The print settings learn where they are stored: the alias as the path within the store, and
    // the full name of the store file.
    EXPECT_EQ(read.PrtInfo->StorePath, "SALES");
    EXPECT_EQ(read.PrtInfo->StoreName, dir.File("REPMAN.DAT"));
    // Changing the alias of a template that was read makes the next save a rename: the part SALES
    // goes and Sales2 takes its place, with one audit event that names the new alias.
    read.Alias = "Sales2";
    man.SaveReport(read);
    EXPECT_FALSE(HasPart("REPMAN.DAT", "SALES"));
    EXPECT_TRUE(HasPart("REPMAN.DAT", "Sales2"));
    EXPECT_EQ(man.Find("sales2")->Caption, "Продажи");

    // A rename whose write fails leaves the old template whole.
    TXRInfo again;
    man.ReadReport("Sales2", again);
    again.Alias = "Sales3";
    again.Header->AddChild()->Id = QString(300, u'Я');  // longer than a store name may be
    prompts.Answer(mrOk);
    EXPECT_THROW(man.SaveReport(again), std::exception);
    EXPECT_TRUE(HasPart("REPMAN.DAT", "Sales2"));
    // No half-written part is left under the new name.
    EXPECT_FALSE(HasPart("REPMAN.DAT", "Sales3"));
    // The list entry keeps the old alias as well, so the list and the store still agree after the
    // failure.
    EXPECT_EQ(man.Find("Sales2")->Alias, "Sales2");

    man.DeleteReport(man.Find("Sales2"));
    EXPECT_FALSE(HasPart("REPMAN.DAT", "Sales2"));
    EXPECT_EQ(man.Find("Sales2"), nullptr);
    // A template never saved: nothing stored is touched and nothing is logged.
    TXRInfo unsaved;
    unsaved.Alias = "DRAFT";
    man.SaveReport(unsaved);
    TXRItem* draft = man.Find("DRAFT");
    // DeleteReport goes by this flag. DRAFT was really saved just above, so its part staying in
    // the store proves that the deletion did not touch the file.
    draft->IsNew = 1;
    // Saving DRAFT has already logged its creation, so the comparison starts from here and not
    // from an empty list.
    const QStringList before = audit;
    man.DeleteReport(draft);
    EXPECT_EQ(audit, before);
    EXPECT_TRUE(HasPart("REPMAN.DAT", "DRAFT"));

    // The order is that of the calls. The failed rename to Sales3 and the deletion of the draft
    // add nothing, which leaves four events.
    EXPECT_EQ(audit, (QStringList{"Создан шаблон отчета NEW_REP", "Изменен шаблон отчета Sales2",
                                  "Удален шаблон отчет Sales2", "Создан шаблон отчета DRAFT"}));
    try {
        man.ReadReport("NONE", again);
        ADD_FAILURE();
    } catch (const EXReportError& e) {
        EXPECT_EQ(e.Message(), "Нет шаблона отчета\nс псевдонимом 'NONE'");
    }
}

TEST_F(ReportMan, AMissingStoreIsNeverMadeByReadingOrDeleting)
{
    // Built by hand and not taken from the manager's list. IsNew is 0, so the item counts as
    // stored and both calls have to go to its file.
    TXRItem item;
    item.IsNew = 0;
    item.Alias = "X";
    item.DatPath = dir.File("NOPE.DAT");
    TXRInfo t;
    EXPECT_THROW(man.ReadItem(item, t), EAbort);
    EXPECT_THROW(man.DeleteReport(&item), EAbort);
    // Opening a store to read or to delete must not create the file as a side effect.
    EXPECT_FALSE(QFile::exists(dir.File("NOPE.DAT")));
}

TEST_F(ReportMan, TheMenuFindsTemplatesThroughTheReportService)
{
    MakeStore("REPMAN.DAT", {{"SALES", "Продажи"}});
    // This is the manager shared by the program and not the fixture's man, so what is changed here
    // is put back by hand at the end of the test.
    TReportMan* program = GetReportMan();
    const QString store = program->StoreName;
    program->MultiStore = false;
    program->StoreName = dir.File("REPMAN.DAT");
    // Makes the manager read its list again from the new store name instead of keeping one it may
    // already have.
    program->Loaded = false;
    InstallReportManager();
    EXPECT_TRUE(ReportService().Find("sales"));
    EXPECT_FALSE(ReportService().Find("OTHER"));
    // The stored template has no columns: formation says so and nothing is shown.
    prompts.Answer(mrOk, "В шаблоне отчета не заданы колонки!");
    ReportService().Execute("SALES");
    EXPECT_TRUE(prompts.AllAnswered());
    // Checked before the second answer is queued, so it covers the message of the service's call
    // alone.
    EXPECT_EQ(prompts.Captions(), QStringList{"Ошибка!"});
    prompts.Answer(mrOk, "колонки");
    // Called directly, the manager reports the same failure by its result as well as by the
    // message.
    EXPECT_FALSE(program->Execute("SALES"));
    SetReportService(nullptr);
    program->StoreName = store;
    program->MultiStore = true;
    // The list now describes a store in a folder about to be deleted, so the next user of the
    // shared manager must load afresh.
    program->Loaded = false;
}

}  // namespace
