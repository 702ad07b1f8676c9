/*
 * Builds the database, the type catalogue and the hooked register component that the guard tests
 * run against. SetUp copies the shared step hooks, installs the register handlers and creates the
 * tables, and TearDown puts the hooks back, so a test may replace them freely. A test calls Open
 * to put the shared table on a row, GiveCargo when the handlers need the state of a type, and
 * Outcome to turn the result of a guarded call into a string it can compare. The component, its
 * info and the table are shared members, so whatever a test sets on them stays until it is reset.
 */
#pragma once
// A register over DOCS (table type "REE") on each server: SPR_DOK with types of every kind the
// guards and the new-row handler tell apart, the documents table with the standard places,
// the orders table PRIKAZ, the counters of the new-identifier service, and a component that
// owns the table as a register window's component does.

#include "accounting/doc_types_fixture.h"
#include "support/scripted_prompts.h"

#include "../commondb/main_database_scope.h"
#include "accounting/doc_types.h"
#include "commondb/commondb_seams.h"
#include "commondb/id_service.h"
#include "configdb/config_lookups.h"
#include "documents/ree_guards.h"
#include "documents/ree_handlers.h"
#include "documents/ree_new_rows.h"
#include "documents/doc_edit_permission.h"
#include "fixedassets/default_forms.h"
#include "formula/descript.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "tableforms/m_bases.h"
#include "tableforms/standard_register.h"
#include "tableforms/table_owner.h"
#include "tableforms/tf_buttons.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tables/tbl_codes.h"
#include "tables/xtable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <deque>

namespace ree_guards_fixture {

// Types: 1 plain; 2 to 5 and 10 numbered by period with the levels "0", blank, "1", " 1",
// "abc"; 6 closed on 31.12.2023; 7 of the warehouse; 8 an act of mutual offset; 9 of the
// purchase book with its payment mark; 11 of the relations 3 and 4.
inline std::vector<QVariantList> TypeRows()
{
    // The values must stay in the order in which MakeTypes adds the fields of SPR_DOK. The empty
    // string before the book number fills TFORMS, which no type uses here. The payment mark is
    // Cyrillic and so goes through fromUtf8, while the other texts are plain Latin.
    const auto row = [](int tip, const char* nameR, const char* nTime, const char* dLevel, QVariant ban, int skl,
                        int usa, const char* format, int book, const char* noOplata) {
        return QVariantList{tip, QStringLiteral("Тип %1").arg(tip), QLatin1String(nameR), QLatin1String(nTime),
                            QLatin1String(dLevel), ban, skl, usa, QLatin1String(format), QString(), book,
                            QString::fromUtf8(noOplata)};
    };
    // Tests pick a type by its number or by its form alias: "DOCS_TF" leads to type 1 and "REL_TF"
    // to type 11. A number not listed here, such as 99, serves as the unknown type.
    return {row(1, "DOCS_TF", "", "1", QVariant(), 0, 0, "", 0, ""),
            row(2, "", "1", "0", QVariant(), 0, 0, "", 0, ""),
            row(3, "", "1", "", QVariant(), 0, 0, "", 0, ""),
            row(4, "", "1", "1", QVariant(), 0, 0, "", 0, ""),
            row(5, "", "1", " 1", QVariant(), 0, 0, "", 0, ""),
            row(10, "", "1", "abc", QVariant(), 0, 0, "", 0, ""),
            row(6, "", "", "", QDate(2023, 12, 31), 0, 0, "", 0, ""),
            row(7, "WAREHOUSE_TF", "", "", QVariant(), 1, 0, "", 0, ""),
            row(8, "AKT_TF", "", "", QVariant(), 0, 0, "AKT_VZM", 0, ""),
            row(9, "BOOK_TF", "", "", QVariant(), 0, 0, "", 4, "НЕ ОПЛАЧ"),
            row(11, "REL_TF", "", "", QVariant(), 0, 4, "", 0, "")};
}

// A register window as the handlers see it: it counts the moves to the first column.
class FakeWindow final : public TTfWindowLink {
public:
    QString Caption() const override { return {}; }
    void SetCaption(const QString&) override {}
    void Close() override {}
    void PrintStandard() override {}
    void RefreshStatus() override {}
    void SelectFirstColumn() override { ++firstColumn; }
    // Starts at 0, so one appended row under this window is expected to leave exactly 1.
    int firstColumn = 0;
};

// Runs each test on the server named by the test parameter. The handlers under test are reached in
// two ways: directly through GetTfREE(), or through the table's own Edit, Append and Post by way
// of the events that Open hooks.
class ReeGuardsTest : public DocTypesTest {
protected:
    void SetUp() override
    {
        DocTypesTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so it has to be checked here
        // before the database is used.
        if (::testing::Test::IsSkipped()) return;
        // The copies are taken before the installers below run. Taken later, they would hold what
        // the installers had put there, and TearDown would restore that.
        savedSteps_ = ReeHandlerSteps();
        savedGuards_ = ReeGuardSteps();
        savedNarad_ = DocEditPermissionSteps().IsNaradRegister;
        savedHasSave_ = ConfigLookups().HasSaveEvent;
        InitReeHandlers();
        InstallRegisterGuards();
        InstallRegisterNewRows();
        MakePlaces();
        MakeTypes();
        MakeDocs();
        // The current settlement month. A new row with no period to limit it is expected to get
        // "202403" from here.
        WriteParam(QStringLiteral("kfg_perm"), QStringLiteral("202403"));
        // The counters of the identifier service: a file beside the main one on SQLite, the
        // main database on Firebird.
        CloseIdService();
        // Held in a member so that the scope lasts for the whole test. TearDown releases it after
        // the counters are closed and before the base class takes the database down.
        main_ = std::make_unique<MainIs>(db.get());
        counters_ = std::make_unique<TDatabase>();
        counters_->DatabaseName = QStringLiteral("COUNTERS");
        if (GetParam() == TestDriver::Sqlite) {
            counters_->DriverName = QStringLiteral("STANDARD");
            counters_->Params = {QStringLiteral("PATH=") + QFileInfo(db->Location()).absolutePath(),
                                 QStringLiteral("DATABASE NAME=") + kIdServiceFile, QStringLiteral("CREATE=TRUE")};
        } else {
            // A database opened without an alias has an empty AliasName, and its own name is used
            // instead.
            counters_->AliasName = db->AliasName.isEmpty() ? db->DatabaseName : db->AliasName;
            counters_->Params = db->Params;
        }
        counters_->Open();
        // The table starts empty, so no test gets a prepared counter. The first new identifier in
        // DOCS is still expected to be above 3, the highest one stored there.
        counters_->Execute(QStringLiteral("CREATE TABLE ID_SRVC (ID INTEGER, TABLENAME VARCHAR(40), ID_VALUE INTEGER)"));
    }
    void TearDown() override
    {
        // The order matters: the table is closed while its database is still open, and the
        // identifier service is closed before the counters database it uses is destroyed.
        if (table.Active()) table.Close();
        TTfREE::FreeCargo(com);
        CloseIdService();
        counters_.reset();
        main_.reset();
        DoneReeHandlers();
        // An assertion that fails in MakePlaces leaves that method early with no bases set, and
        // then there is nothing to put back.
        if (bases_) {
            SetMBases(previousBases_);
            DropStandardRegister();
        }
        // Restored after DoneReeHandlers, so the saved hooks are what remains whatever that call
        // does to them.
        ReeHandlerSteps() = savedSteps_;
        ReeGuardSteps() = savedGuards_;
        // The list is emptied, not restored. One test adds a check that throws for NOTE, and left
        // in place it would refuse that field in later tests.
        ReeFieldChecks().clear();
        DocEditPermissionSteps().IsNaradRegister = savedNarad_;
        ConfigLookups().HasSaveEvent = savedHasSave_;
        DocTypesTest::TearDown();
    }

    // The register's places beyond the type, number and date: the identifier, the posting mark
    // and the settlement month.
    void MakePlaces()
    {
        const QString content = dir.File(QStringLiteral("content"));
        ASSERT_TRUE(QDir().mkpath(content));
        QFile text(QDir(content).filePath(QStringLiteral("MASOB.TXT")));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        // Each place line ties a group and a name to a field of the table type REE. MakeDocs
        // refers to the same pair in ElementName: group DOC with name NOM is "DOC@NOM", and group
        // OTHER with name GM_RAS is "OTHER@GM_RAS". The two sides have to be changed together.
        text.write(R"(base name=ID_D type=integer caption="Идентификатор документа"
base name=NOM type=integer caption="Номер операции"
base name=GM_RAS type=string caption="Расчетный месяц"
group code=OTHER caption="Прочие реквизиты"
place group=DOC name=ID base=ID_D field=ID caption="Идентификатор документа" table=REE
place group=DOC name=NOM base=NOM field=NOM caption="Номер операции" table=REE
place group=OTHER name=GM_RAS base=GM_RAS field=GM_RAS caption="Расчетный месяц" table=REE
)");
        text.close();
        WriteDefaultPlaces(dir.File(QStringLiteral("MASOB.DAT")), content);
        bases_ = std::make_unique<TMBases>(dir.File(QStringLiteral("MASOB.DAT")));
        // SetMBases hands back the bases that were set before, which TearDown needs.
        // DropStandardRegister follows the swap both here and there.
        previousBases_ = SetMBases(bases_.get());
        DropStandardRegister();
    }
    void MakeTypes()
    {
        // In AddField, 0 stands for an integer field, 1 with a length for text and 2 for a date,
        // as the values of the rows show.
        TTblInfo info;
        info.Alias = info.PhysicalName = QStringLiteral("SPR_DOK");
        info.Database = QStringLiteral("TRAMIN");
        info.ServerKind = static_cast<quint8>(ServerKind());
        AddField(info, "TIP", 0, 0, 0, {}, 11);
        AddField(info, "NAME_D", 1, 30);
        AddField(info, "NAME_R", 1, 20);
        AddField(info, "N_TIME", 1, 5);
        AddField(info, "D_LEVEL", 1, 5);
        AddField(info, "BANEDITDATE", 2);
        AddField(info, "SKL_OTN", 0, 0, 0, {}, 11);
        AddField(info, "USA_OTN", 0, 0, 0, {}, 11);
        AddField(info, "FORMAT", 1, 10);
        AddField(info, "TFORMS", 1, 20);
        AddField(info, "WHERE_BOOK", 0, 0, 0, {}, 11);
        AddField(info, "NO_OPLATA", 1, 20);
        MakeTable(info, TypeRows());
    }
    // DOCS: id 1 a document of type 1, id 2 the same posted, id 3 of type 6 dated 31.12.2023.
    // PRIKAZ: orders fully (1), partly (2) and not executed; NOIDS: a register table without
    // the identifier's place.
    void MakeDocs()
    {
        const auto describe = [this](TTblInfo& info, const char* alias) {
            info.Alias = info.PhysicalName = QLatin1String(alias);
            info.Database = QStringLiteral("TRAMIN");
            info.ServerKind = static_cast<quint8>(ServerKind());
            // The table type brings a table under the guards. SPR_DOK is made without it, and a
            // test uses it as the table that is not guarded.
            info.TableType = QStringLiteral("REE");
        };
        // Adds the fields that carry a place in the register. Without withId both the identifier
        // field and the primary key on it are left out, which gives NOIDS its missing place.
        const auto standard = [](TTblInfo& info, bool withId, int idSubtype) {
            if (withId) AddField(info, "ID", 0, 0, 0, {}, idSubtype)->ElementName = QStringLiteral("DOC@ID");
            AddField(info, "TYP_D", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOC@TYP_D");
            AddField(info, "NOM_D", 1, 20)->ElementName = QStringLiteral("DOC@NOM_D");
            AddField(info, "DATA_D", 2)->ElementName = QStringLiteral("DOC@DATA_D");
            AddField(info, "NOM", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOC@NOM");
            if (withId) {
                TTblIndex* pk = info.Indexes.Add();
                pk->Name = info.Alias + QStringLiteral("_PK");
                pk->Key = QStringLiteral("ID");
                pk->Primary = pk->Unique = true;
            }
        };
        TTblInfo docs;
        describe(docs, "DOCS");
        standard(docs, true, 11);
        AddField(docs, "GM_RAS", 1, 6)->ElementName = QStringLiteral("OTHER@GM_RAS");
        // From here on the fields have no ElementName, so they are known by their field names
        // alone.
        AddField(docs, "SKL_OTN", 0, 0, 0, {}, 11);
        AddField(docs, "USA_OTN", 0, 0, 0, {}, 11);
        AddField(docs, "NO_OPLATA", 1, 20);
        AddField(docs, "NOTE", 1, 20);
        // This flag is what sets FILLED apart from NOTE: a change to it is not questioned even in
        // a posted document.
        AddField(docs, "FILLED", 1, 20)->DefaultOnChange = true;
        // The fifth value is NOM, the posting mark: 5 makes document 2 posted, 0 leaves 1 and 3
        // not posted.
        MakeTable(docs, {{1, 1, QStringLiteral("1"), QDate(2024, 1, 10), 0, QStringLiteral("202401"), 0, 0, QVariant(),
                          QStringLiteral("первый"), QVariant()},
                         {2, 1, QStringLiteral("2"), QDate(2024, 1, 11), 5, QStringLiteral("202401"), 0, 0, QVariant(),
                          QStringLiteral("второй"), QVariant()},
                         {3, 6, QStringLiteral("3"), QDate(2023, 12, 31), 0, QStringLiteral("202312"), 0, 0,
                          QVariant(), QVariant(), QVariant()}});
        TTblInfo orders;
        describe(orders, "PRIKAZ");
        standard(orders, true, 11);
        AddField(orders, "EXECUTED", 0, 0, 0, {}, 11);
        AddField(orders, "OTDEL", 1, 10);
        AddField(orders, "D_NACH", 2);
        AddField(orders, "D_OK", 2);
        // The last value given is EXECUTED. A test that needs the department or the dates writes
        // them itself.
        MakeTable(orders, {{1, 1, QStringLiteral("1"), QDate(2024, 1, 10), 0, 1},
                           {2, 1, QStringLiteral("2"), QDate(2024, 1, 10), 0, 2},
                           {3, 1, QStringLiteral("3"), QDate(2024, 1, 10), 0, 0}});
        TTblInfo noIds;
        describe(noIds, "NOIDS");
        standard(noIds, false, 0);
        MakeTable(noIds, {});
    }
    // The first write of a name registers a description for it. Later writes find that one and
    // change its value, so a test can go through several settings in a loop.
    void WriteParam(const QString& name, const QString& value, int type = ckString)
    {
        TDescript* d = cfg->FindDescript(name, 2);
        if (!d) {
            params_.emplace_back(name, name, type, false, QString());
            d = &params_.back();
            cfg->RegisterDescripts(d, 1);
        }
        ASSERT_TRUE(cfg->WriteStr(*d, value));
    }
    // The table of the alias opened under the component, on the row of the id.
    void Open(const char* alias, int id = 0, const char* tfAlias = "DOCS_TF")
    {
        // Closing first lets a test call Open again for each case on the same table object.
        if (table.Active()) table.Close();
        table.LoadTblAlias(QLatin1String(alias));
        info.TfAlias = QLatin1String(tfAlias);
        info.TblAlias = QLatin1String(alias);
        com.Info = &info;
        com.Table = &table;
        // The register component's dataset events, as its clone for a window has them.
        com.BeforeEdit = [](TDataSet& t) { GetTfREE()->DoBeforeEdit(t); };
        com.BeforePost = [](TDataSet& t) { GetTfREE()->DoBeforePost(t); };
        com.OnNewRecord = [](TDataSet& t) { GetTfREE()->DoNewRecord(t); };
        com.OnFieldValidate = [](TField& f) { GetTfREE()->DoFieldValidate(f); };
        // The events are set and hooked before the table opens, so the very first Edit, Append or
        // Post already runs the guards.
        com.HookTable(table);
        table.Open();
        // With id 0 no row is looked up. This serves new rows, and also NOIDS, which has no ID
        // field to search.
        if (id) ASSERT_TRUE(table.Locate(QStringLiteral("ID"), Variant(id)));
    }
    // Replaces the component's cargo with a fresh one for the type. The component holds it through
    // a raw pointer, so the returned reference is good only until the next FreeCargo or GiveCargo.
    TReeCargo& GiveCargo(int docType)
    {
        TTfREE::FreeCargo(com);
        TReeInfo ri;
        qint32 code = docType;
        EXPECT_TRUE(GetReeInfo(code, riQuiet, ri));
        auto* cargo = new TReeCargo(ri);
        com.TempCargo = cargo;
        return *cargo;
    }
    // Runs the call: "" when it passes, "abort" for the silent abort, else the refusal's text.
    template <class F>
    static QString Outcome(F&& call)
    {
        // EAbort is caught ahead of the general exception, so that a silent abort is told apart
        // from a refusal with a text.
        try {
            call();
            return {};
        } catch (const EAbort&) {
            return QStringLiteral("abort");
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
    }
    // Runs a statement on the database as another user would.
    void Exec(const QString& sql)
    {
        // The statement goes past the open table, whose current row keeps its old values until it
        // is read again.
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL = QStringList{sql};
        q.ExecSQL();
    }

    // Members are destroyed in reverse order, so the component goes before the info and the table
    // it points to.
    TTfInfo info;
    TXTable table;
    TTfCom com;

private:
    TReeHandlerSteps savedSteps_;
    TReeGuardSteps savedGuards_;
    decltype(TDocEditPermissionSteps::IsNaradRegister) savedNarad_;
    std::function<bool(const QString&)> savedHasSave_;
    std::unique_ptr<TMBases> bases_;
    // Not owned: the pointer is kept so that TearDown can hand it back.
    TMBases* previousBases_ = nullptr;
    std::unique_ptr<MainIs> main_;
    std::unique_ptr<TDatabase> counters_;
    // A deque because adding at its end leaves the earlier elements where they are, and cfg is
    // given pointers to them.
    std::deque<TDescript> params_;
};

}  // namespace ree_guards_fixture
