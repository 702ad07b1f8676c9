// Table forms and named queries from procedures on each server, with recording window makers:
// the registry of live objects, the methods' refusals and parameter errors, "Restrict",
// "Order", "Caption", "ColumnVisibility", the restricted opening, the filter dialog, the
// macro lists of "QForm", and "RunQuery" and "ExecQuery" with their messages.

#include "bp_run_fixture.h"
#include "object_calls.h"

#include "common/command_services.h"
#include "commondb/main_database_scope.h"
#include "config/config_base.h"
#include "config/store_environment.h"
#include "configdb/store_paths.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "queries/query_com.h"
#include "queries/query_info.h"
#include "queries/query_man.h"
#include "scripting/bp_man.h"
#include "scripting/bp_tforms.h"
#include "tableforms/temp_cargo.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/cond_editors.h"
#include "tables/cond_group.h"
#include "tables/cond_item.h"
#include "tables/xtable.h"
#include "tables/xtable_fixture.h"

#include <functional>
#include <memory>

namespace {

// Records what the procedures ask of the table-form windows.
struct RecordingTfWindows final : TTfManWindows {
    // Each call leaves one entry "alias:kind:table", for example "OC_CARDS:modal:keep". The alias
    // comes from Info when the component has one and from its own TfAlias otherwise. NoCloseTable
    // is read at the moment of the call, so the entry shows the state the window would have been
    // opened with.
    bool ShowComWindow(TTfCom& com, bool modal) override
    {
        calls << QStringLiteral("%1:%2:%3").arg(com.Info ? com.Info->TfAlias : com.TfAlias, modal ? u"modal" : u"mdi",
                                                com.NoCloseTable ? u"keep" : u"free");
        // Nothing is opened and nothing waits, so a modal call returns to the procedure at once.
        return true;
    }
    // Tests compare the whole list, so the order of the calls and a missing or surplus call matter
    // as much as the text.
    QStringList calls;
};

// A query window without widgets: its data set is the query of the description.
struct FakeQueryWindow final : TQueryWindowLink {
    // Takes over the description and keeps a reference to the caller's log, which therefore has to
    // outlive the window. The data set is open when the constructor ends, so fields can be read
    // before anything is shown.
    FakeQueryWindow(std::unique_ptr<TQueryInfo> info, QStringList& log) : info_(std::move(info)), log_(log)
    {
        // Reads through info_, because the parameter info is already null after the move in the
        // initialiser list.
        TQueryMan::PrepareQuery(&query_, *info_);
        query_.Open();
    }
    TDBDataSet& DataSet() override { return query_; }
    TQueryInfo& Info() override { return *info_; }
    // Turns true with the first ShowMdi and stays so; ShowModal leaves it alone. The test with
    // q.Show followed by q.ShowModal relies on this to get a second window.
    bool IsMdiChild() const override { return mdi_; }
    void ShowMdi() override
    {
        log_ << QStringLiteral("mdi");
        mdi_ = true;
    }
    void ShowModal() override { log_ << QStringLiteral("modal"); }
    QString Caption() const override { return caption_; }
    void SetCaption(const QString& caption) override { caption_ = caption; }
    bool Lookup(const QString& caption) override
    {
        log_ << QStringLiteral("lookup:") + caption;
        return true;
    }
    // Leaves a log entry and frees nothing itself. Destruction belongs to whoever holds the
    // unique_ptr that the factory returned.
    void Release() override { log_ << QStringLiteral("released"); }

    // Declared before query_, so it is destroyed after it: the query was prepared from this
    // description and goes first.
    std::unique_ptr<TQueryInfo> info_;
    QStringList& log_;
    TQuery query_;
    bool mdi_ = false;
    QString caption_ = QStringLiteral("Окно");
};

// Fixture for table forms and queries over one table of three cards. It replaces process-wide
// hooks (the form windows, the query window factory, the store names, the user kind), so whatever
// SetUp or a test installs has to be taken back in TearDown, or the next test would inherit it.
class BPTFormsTest : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone. Without this check
        // the code below would go on with a database that may not be there.
        if (HasFailure()) return;
        RegisterTestBuiltIns();
        TTblInfo cards;
        DescribeCards(cards);
        // The tests count on these values: 100.5, 2000 and 30.25 as sums, and card 1 as the first
        // row of an unrestricted form. Card 3 has no date.
        MakeTable(cards, {{1, QStringLiteral("Станок"), 100.5, QDate(2024, 1, 31), true, QStringLiteral("A")},
                          {2, QStringLiteral("Здание"), 2000.0, QDate(2023, 6, 1), false, QStringLiteral("B")},
                          {3, QStringLiteral("Авто"), 30.25, QVariant(), true, QStringLiteral("Z")}});
        // Made after the base SetUp, which provides db, and reset in TearDown before the base
        // takes the database down.
        main = std::make_unique<MainIs>(db.get());

        TConfigBase store;
        // Creates an empty form store with its signature. It is closed before the manager is
        // pointed at the same file, since SaveForm writes to it through the manager.
        ASSERT_TRUE(store.Create(dir.File(QStringLiteral("TFMAN.DAT"))));
        store.SetSign(2, QStringLiteral("TF"));
        store.Close();
        SetCurrentUserKindProvider([] { return int(ukAdministrator); });
        GetTfMan()->StoreName = dir.File(QStringLiteral("TFMAN.DAT"));
        // The manager outlives the single test, so a list loaded from another store must not count
        // as the list of this one.
        GetTfMan()->ListLoaded = false;
        SaveForm("OC_CARDS", "Карточки @");
        // The setter hands back the windows that were in use; they are kept to be put back in
        // TearDown.
        previousWindows = SetTfManWindows(&windows);

        StorePlaces().QueriesDatFolder.clear();
        MakeQueries();
        previousScriptWindow = QueryWindows().ScriptWindow;
        // Stands in for the creation of query windows and logs how each was requested: "made" when
        // the questions are skipped, "made+ask" when they are not, with "+live" added for an
        // editable result. QFormLive with a value given yields "made+live". The lambda holds this,
        // so it must not stay installed after the test.
        QueryWindows().ScriptWindow = [this](std::unique_ptr<TQueryInfo> info, bool skipAsk) {
            // RequestLive is read here, before the description is moved into the window on the way
            // out.
            queryLog << (skipAsk ? QStringLiteral("made") : QStringLiteral("made+ask")) +
                            (info->RequestLive ? QStringLiteral("+live") : QString());
            return std::unique_ptr<TQueryWindowLink>(new FakeQueryWindow(std::move(info), queryLog));
        };
    }
    // Puts the hooks back before the fixture's members die, since the installed handlers refer to
    // them. The form list is emptied and marked as not loaded, so the next test reads its own
    // store.
    void TearDown() override
    {
        QueryWindows().ScriptWindow = previousScriptWindow;
        // The tests install lambdas that hold references to their own local variables; an empty
        // handler drops them once those variables are gone.
        SetAskQueryParams({});
        SetEditCondGroup({});
        SetTfManWindows(previousWindows);
        GetTfMan()->GetList().Clear();
        GetTfMan()->ListLoaded = false;
        GetTfMan()->StoreName = QStringLiteral("TFMAN.DAT");
        SetCurrentUserKindProvider({});
        main.reset();
        QueryMan().Path = QStringLiteral("queries.dat");
        XTableTest::TearDown();
    }

    // Stores a form on CARDS through the manager, as the procedures will later find it by alias.
    // Its columns are ID, NAIM and SUMMA, each titled with its field alias.
    void SaveForm(const QString& alias, const QString& title)
    {
        TTfInfo info;
        info.Item = GetTfMan()->GetList().Add();
        info.TfAlias = alias;
        info.TblAlias = QStringLiteral("CARDS");
        // The "@" in the title gives way to the restricting key value: with "ID = 2" the caption
        // reads "Карточки 2", while an unrestricted form keeps "Карточки @".
        info.Title = title;
        for (const char* f : {"ID", "NAIM", "SUMMA"}) {
            TTfColumn& c = *info.Columns.Add();
            c.FieldAlias = QString::fromLatin1(f);
            c.ColTitle = QString::fromLatin1(f);
        }
        GetTfMan()->SaveInfo(info, true);
    }

    // Builds a description in memory; it reaches the query manager once MakeQueries has saved it.
    // With rows false the query can be run but is refused as a form.
    static std::unique_ptr<TQueryInfo> Query(const QString& group, const QString& name, const QString& sql, bool rows)
    {
        auto info = std::make_unique<TQueryInfo>();
        info->Group = group;
        info->Name = name;
        info->SQL = sql;
        info->ReturnsRows = rows;
        info->DatabaseName = QStringLiteral("XTEST");
        return info;
    }
    // The order of the calls is the order of the parameters, which matters to RunQuery as it
    // assigns by position. For "Сервис.Сумма" the values "77.5", "2" become S = 77.5 and ID = 2.
    static void AddParam(TQueryInfo& info, const QString& name, qint8 type, const QString& value)
    {
        TQueryParam* p = info.Params.Add();
        p->Name = name;
        p->TypeCode = type;
        p->Value = value;
    }
    // Writes the queries to a store in the test's folder and loads them back through the manager,
    // so the procedures work with descriptions that went through Save and Load.
    void MakeQueries()
    {
        std::vector<std::unique_ptr<TQueryInfo>> all;
        // The second statement fails: the first must not stay.
        all.push_back(Query(QStringLiteral("Сервис"), QStringLiteral("Два"),
                            QStringLiteral("UPDATE CARDS SET NAIM = 'Первый' WHERE ID = 1;\n"
                                           "UPDATE NO_SUCH_TABLE SET A = 1"),
                            false));
        // The stored values are 1 and 1. Had a call with too few values run on them, the sum of
        // card 1 would change from 100.5, which the RunQuery test would notice.
        all.push_back(Query(QStringLiteral("Сервис"), QStringLiteral("Сумма"),
                            QStringLiteral("UPDATE CARDS SET SUMMA = :S WHERE ID = :ID"), false));
        AddParam(*all.back(), QStringLiteral("S"), qvtNumber, QStringLiteral("1"));
        AddParam(*all.back(), QStringLiteral("ID"), qvtInteger, QStringLiteral("1"));
        // Has a single parameter and a fixed card 2, so a second assignment given to ExecQuery has
        // nothing to go to.
        all.push_back(Query(QStringLiteral("Сервис"), QStringLiteral("Имя"),
                            QStringLiteral("UPDATE CARDS SET NAIM = :N WHERE ID = 2"), false));
        AddParam(*all.back(), QStringLiteral("N"), qvtString, QStringLiteral("Хранимое"));
        // The three %s stand for the column list, a further condition and the sort order. With the
        // stored values the text becomes SELECT ID FROM CARDS WHERE ID >= 1 ORDER BY ID.
        all.push_back(Query(QStringLiteral("Отчёты"), QStringLiteral("Макро"),
                            QStringLiteral("SELECT %s FROM CARDS WHERE ID >= :ID %s ORDER BY %s"), true));
        for (int i = 0; i < 3; ++i) all.back()->MacroParams.Add()->Value = QStringLiteral("ID");
        // The middle macro follows a complete condition, so its stored value has to be empty: "ID
        // >= :ID ID" would not be valid SQL.
        all.back()->MacroParams.GetItem(1)->Value = QString();
        AddParam(*all.back(), QStringLiteral("ID"), qvtInteger, QStringLiteral("1"));
        // Returns no rows; the tests use it to see QForm refuse such a query, not to run it.
        all.push_back(Query(QStringLiteral("Отчёты"), QStringLiteral("Пусто"), QStringLiteral("DELETE FROM CARDS"), false));
        TConfigBase store;
        ASSERT_TRUE(store.Create(dir.File(QStringLiteral("queries.dat"))));
        store.SetSign(2, QStringLiteral("QR"));
        for (const auto& info : all) info->Save(store);
        // The file is finished and closed before the manager loads it under the same name.
        store.Close();
        QueryMan().Path = QStringLiteral("queries.dat");
        QueryMan().Load();
    }

    // Runs the text as a procedure and turns a raised Exception into out.error, so a test can
    // compare messages instead of catching. On an error the result keeps its initial value; tests
    // therefore check error first and stop if it is set.
    BPOutcome Run(const QString& text)
    {
        BPOutcome out;
        try {
            // Lives inside the try block, so the program is destroyed before Run returns. The
            // registry checks after a run depend on that, and line and result have to be copied
            // out before the block ends.
            BPPrg prg(text, nullptr, nullptr);
            prg.RaiseErrors = true;
            out.line = prg.Run();
            out.result = prg.Result;
        } catch (const Exception& e) {
            out.error = e.Message();
        }
        return out;
    }
    // Reads the name straight from the database with a query of its own, so it shows what was
    // really stored. The card must exist. Trailing blanks are cut so that padding by a server does
    // not matter.
    QString Naim(int id)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("XTEST");
        q.SQL = QStringList{QStringLiteral("SELECT NAIM, SUMMA FROM CARDS WHERE ID = %1").arg(id)};
        q.Open();
        return q.Fields()[0].AsString().trimmed();
    }
    double Summa(int id)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("XTEST");
        q.SQL = QStringList{QStringLiteral("SELECT SUMMA FROM CARDS WHERE ID = %1").arg(id)};
        q.Open();
        return q.Fields()[0].AsFloat();
    }
    // Keys are the alias with a suffix for the kind of object: "OC_CARDS!tf" for TForm and
    // "OC_CARDS!tlf" for TLookupForm.
    static bool Registered(const QString& key) { return BPMan().Constants.Find(key) != nullptr; }

    ScriptedPrompts prompts;
    std::unique_ptr<MainIs> main;
    RecordingTfWindows windows;
    TTfManWindows* previousWindows = nullptr;
    // Takes its type from the hook itself, so it follows a change of the factory's signature.
    decltype(QueryWindows().ScriptWindow) previousScriptWindow;
    QStringList queryLog;
};

// Runs each test of the fixture twice, once on SQLite and once on Firebird.
INSTANTIATE_TEST_SUITE_P(Drivers, BPTFormsTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

const QString kParamError = QStringLiteral("Ошибка в параметрах функции");

TEST_P(BPTFormsTest, LiveObjectsAreSharedByAliasAndTheRegistryDoesNotKeepThem)
{
    // One object per alias while it lives; TLookupForm has an entry of its own.
    BPOutcome out = Run(u"a = TForm(\"OC_CARDS\")\nb = TForm(\"OC_CARDS\")\na.Caption = \"Общая\"\n"
                        u"l = TLookupForm(\"OC_CARDS\")\nReturn b.Caption + \"|\" + l.Caption"_qs);
    // Stops here on an error, since the result would then say nothing about sharing.
    ASSERT_EQ(out.error, QString());
    // A look-up is view-only.
    EXPECT_EQ(out.result, u"Общая|Карточки @ (просмотр)"_qs);
    // The run's end released the objects: their entries went with them, and a new object
    // opens the form anew.
    EXPECT_FALSE(Registered(u"OC_CARDS!tf"_qs));
    EXPECT_FALSE(Registered(u"OC_CARDS!tlf"_qs));
    // The stored caption returns instead of "Общая", so the change made in the first run lived in
    // the object and not in the form's description.
    out = Run(u"a = TForm(\"OC_CARDS\")\nReturn a.Caption"_qs);
    EXPECT_EQ(out.result, u"Карточки @"_qs);
    EXPECT_TRUE(windows.calls.isEmpty());
}

TEST_P(BPTFormsTest, ShowAndShowModalGoToTheWindowsWithTheTableKeptForModal)
{
    // Goes through both spellings, the method and the global procedure, and expects the same
    // entries from them. Reading f.NAIM at the end shows that the table is still open on its first
    // card after four showings.
    const BPOutcome out = Run(u"f = TForm(\"OC_CARDS\")\nf.Show\nf.ShowModal\nShow f\nShowModal f\nReturn f.NAIM"_qs);
    ASSERT_EQ(out.error, QString());
    EXPECT_EQ(windows.calls, (QStringList{u"OC_CARDS:mdi:free"_qs, u"OC_CARDS:modal:keep"_qs, u"OC_CARDS:mdi:free"_qs,
                                          u"OC_CARDS:modal:keep"_qs}));
    EXPECT_EQ(out.result, u"Станок"_qs);
}

TEST_P(BPTFormsTest, BadAliasesArgumentsAndMissingMembersAreTheProceduresErrors)
{
    // The expected text is compared with the end of the message, so whatever the run puts in front
    // of it is left open. Two arguments to TForm are a parameter error, while three get as far as
    // the table description, where the field TYP_D is not found.
    const struct {
        const char16_t* text;
        QString error;
    } cases[] = {
        {u"f = TForm(\"НЕТ_ТАКОЙ\")", u"Нет такой табличной формы!"_qs},
        {u"f = TForm()", kParamError},
        {u"f = TForm(\"OC_CARDS\", 5)", kParamError},
        {u"f = TForm(\"OC_CARDS\", 5, \"\")",
         u"В описании таблицы CARDS\nотсутствует поле с псевдонимом TYP_D"_qs},
        {u"Show", kParamError},
        {u"Show 5", kParamError},
        {u"f = TForm(\"OC_CARDS\")\nShow f, f", kParamError},
        {u"f = TForm(\"OC_CARDS\")\nx = f.ColumnVisibility()", kParamError},
        {u"f = TForm(\"OC_CARDS\")\nf.ColumnVisibility \"NAIM\"", kParamError},
        {u"f = TForm(\"OC_CARDS\")\nf.Restrict \"ID\"", kParamError},
        {u"f = TForm(\"OC_CARDS\")\nf.Restrict \"A=1\", \"B=2\", \"C=3\", \"D=4\", \"E=5\"", kParamError},
        {u"f = TForm(\"OC_CARDS\")\nf.Order \"по номеру\"", u"Нет такой сортировки..."_qs},
        {u"TLookupForm \"OC_CARDS\"", u"Функция не может быть исполняемой"_qs},
    };
    for (const auto& c : cases) {
        const BPOutcome out = Run(QString::fromUtf16(c.text));
        EXPECT_TRUE(out.error.endsWith(c.error)) << QString::fromUtf16(c.text).toStdString() << " -> "
                                                 << out.error.toStdString();
    }
    // A look-up object has no Show, ShowModal or ShowSF.
    for (const char* method : {"Show", "ShowModal", "ShowSF"}) {
        const BPOutcome out = Run(u"f = TLookupForm(\"OC_CARDS\")\nf."_qs + QString::fromLatin1(method));
        EXPECT_FALSE(out.error.isEmpty()) << method;
    }
    EXPECT_TRUE(windows.calls.isEmpty());
}

TEST_P(BPTFormsTest, RestrictTakesKeysAndFlagsAndLeavesTheRestrictionOnABadItem)
{
    // Blanks around "=" are allowed, and a flag such as HideKeyColumns may stand among the keys.
    // The caption proves the restriction as well as the row does: the "@" has become 2.
    BPOutcome out = Run(u"f = TForm(\"OC_CARDS\")\nf.Restrict \"ID = 2\", \"HideKeyColumns=0\"\n"
                        u"Return f.NAIM + \"|\" + f.Caption"_qs);
    ASSERT_EQ(out.error, QString());
    EXPECT_EQ(out.result, u"Здание|Карточки 2"_qs);
    // The refused item leaves the first restriction in place.
    {
        TValueList args = ScriptArgs({xVar(u"OC_CARDS")});
        // Made here rather than by a procedure, so that the object survives a refused call and its
        // table can be inspected. The handle is local to the block; the entry disappears when the
        // block ends.
        T_HRef<TClsObject> object = TClsHandle::NewInstance(BPMan().Classes.Find(u"TForm"_qs)->get(), nullptr, args);
        auto& form = dynamic_cast<BP_TForm&>(*object);
        EXPECT_EQ(FindLiveObject(u"OC_CARDS!tf"_qs), object);
        Exec(form, u"Restrict"_qs, {xVar(u"ID=3")});
        // The first item is valid by itself. The key must still be 3 afterwards, so a list with
        // one bad item may not be applied in part.
        EXPECT_THROW(Exec(form, u"Restrict"_qs, {xVar(u"ID=1"), xVar(u"без знака")}), FuncParamError);
        EXPECT_THROW(Exec(form, u"Restrict"_qs, {xVar(u"A=1"), xVar(u"B=2"), xVar(u"C=3"), xVar(u"D=4"), xVar(u"E=5")}),
                     FuncParamError);
        EXPECT_EQ(form.Component->Table->RestrictInfo.KeyVal[0], u"3"_qs);
        EXPECT_EQ(form.Component->Table->FieldByName(u"NAIM"_qs).AsString().trimmed(), u"Авто"_qs);
        EXPECT_TRUE(Registered(u"OC_CARDS!tf"_qs));
    }
    EXPECT_FALSE(Registered(u"OC_CARDS!tf"_qs));

    const struct {
        const char16_t* item;
        bool ok;
        const char16_t* name;
        const char16_t* value;
    } items[] = {
        {u"ID=1", true, u"ID", u"1"},
        {u"  NAIM  =  Авто ", true, u"NAIM", u"Авто"},
        {u"NAIM='O''Brien'", true, u"NAIM", u"O'Brien"},
        {u"NAIM='a=b' хвост", true, u"NAIM", u"a=b"},
        {u"KeyChkPrefix=", true, u"KeyChkPrefix", u""},
        {u"без знака", false, u"", u""},
    };
    for (const auto& c : items) {
        QString name, value;
        // The name ends at the first "=", so 'a=b' stays whole inside its quotes. A quoted value
        // ends at its closing quote, which drops the tail "хвост", and a doubled quote counts as
        // one. An empty value is accepted; a missing "=" is refused, and the outputs are then not
        // looked at.
        EXPECT_EQ(ParseRestrictItem(QString::fromUtf16(c.item), name, value), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(name, QString::fromUtf16(c.name));
        EXPECT_EQ(value, QString::fromUtf16(c.value));
    }
}

TEST_P(BPTFormsTest, OrderColumnsAndTheFilterDialog)
{
    // The digits are the visibility of NAIM at first, of NAIM after hiding, and of an unknown
    // column: "100". An unknown column answers False and raises nothing. The order name is
    // case-sensitive: "по номеру" is refused in the test of bad arguments.
    BPOutcome out = Run(u"f = TForm(\"OC_CARDS\")\nf.Order \"По номеру\"\nv1 = f.ColumnVisibility(\"NAIM\")\n"
                        u"f.ColumnVisibility \"NAIM\", False\nv2 = f.ColumnVisibility(\"NAIM\")\n"
                        u"v3 = f.ColumnVisibility(\"НЕТ\")\nr = \"\"\nIf v1 Then r = r + \"1\" Else r = r + \"0\" End If\n"
                        u"If v2 Then r = r + \"1\" Else r = r + \"0\" End If\n"
                        u"If v3 Then r = r + \"1\" Else r = r + \"0\" End If\nReturn r"_qs);
    ASSERT_EQ(out.error, QString());
    EXPECT_EQ(out.result, u"100"_qs);

    // The filter dialog keeps its schemes under the form's alias; cancelled answers empty.
    QString node;
    // Returning false stands for a cancelled dialog. The node is copied out to check where the
    // schemes would be kept.
    SetEditCondGroup([&node](TCondGroup&, int, const QString&, const QString& schemeNode, TXTable&) {
        node = schemeNode;
        return false;
    });
    // The brackets make an empty answer visible in the result.
    out = Run(u"f = TForm(\"OC_CARDS\")\nReturn \"[\" + f.ShowFilterDlg() + \"]\""_qs);
    EXPECT_EQ(out.result, u"[]"_qs);
    EXPECT_EQ(node, u"TFORMS\\OC_CARDS\\TABLE_FILTER\\"_qs);

    // Confirmed: the WHERE text of the conditions with the alias given, or "нет" when one of
    // them has no SQL form; the object's own table stays unfiltered.
    const struct {
        quint8 op;
        const char16_t* text;
        const char16_t* expected;
    } confirmed[] = {
        {coGreater, u"f.ShowFilterDlg(\"C\")", u"((C.SUMMA>50))"},
        {coGreater, u"f.ShowFilterDlg()", u"((SUMMA>50))"},
        {coInString, u"f.ShowFilterDlg(\"C\")", u"нет"},
    };
    for (const auto& c : confirmed) {
        // Returning true stands for a confirmed dialog, with one condition SUMMA against 50 left
        // in the group. The operator is what differs between the cases, and it decides whether the
        // condition has an SQL form.
        SetEditCondGroup([op = c.op](TCondGroup& g, int, const QString&, const QString&, TXTable& table) {
            TCondItem& item = g.Add();
            item.FieldNames = QStringLiteral("SUMMA");
            item.BindFields(table);
            item.Op = op;
            SetCondValueText(item.Value1, QStringLiteral("50"));
            return true;
        });
        // The count tells whether the condition leaked into the form's table: SUMMA > 50 holds for
        // cards 1 and 2, so a filtered table would give 2 instead of 3.
        out = Run(u"f = TForm(\"OC_CARDS\")\nw = "_qs + QString::fromUtf16(c.text) +
                  u"\nReturn w + \"|\" + Str(f.Count)"_qs);
        EXPECT_EQ(out.error, QString()) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(out.result, QString::fromUtf16(c.expected) + u"|3"_qs) << QString::fromUtf16(c.text).toStdString();
    }
    // The alias goes into SQL only as a name.
    SetEditCondGroup([](TCondGroup& g, int, const QString&, const QString&, TXTable& table) {
        TCondItem& item = g.Add();
        item.FieldNames = QStringLiteral("SUMMA");
        item.BindFields(table);
        item.Op = coGreater;
        SetCondValueText(item.Value1, QStringLiteral("50"));
        return true;
    });
    out = Run(u"f = TForm(\"OC_CARDS\")\nw = f.ShowFilterDlg(\"C; DELETE FROM CARDS\")"_qs);
    EXPECT_FALSE(out.error.isEmpty());
}

TEST_P(BPTFormsTest, AFormTakenOverByItsOnInitRefusesItsMethods)
{
    TTfCom com;
    // The component is not handed to the procedure; the matching alias connects it with the form
    // that the run opens. It is declared outside Run, so it outlives the opening.
    com.TfAlias = QStringLiteral("OC_CARDS");
    com.OnInit = [](TTfCom& c) { c.InitPending = true; };
    for (const char* method : {"ShowModal", "Order \"По номеру\"", "Restrict \"ID=1\"", "ShowSF", "ShowLookup"}) {
        const BPOutcome out = Run(u"f = TForm(\"OC_CARDS\")\nf."_qs + QString::fromUtf8(method));
        // Cuts the arguments off at the first blank, so that Order "По номеру" is looked for in
        // the message as Order.
        const QString name = QString::fromUtf8(method).section(u' ', 0, 0);
        EXPECT_TRUE(out.error.endsWith(u"Метод "_qs + name +
                                       u" нельзя использовать для табличной формы с псевдонимом OC_CARDS"_qs))
            << out.error.toStdString();
    }
    // Show does nothing for it.
    EXPECT_EQ(Run(u"f = TForm(\"OC_CARDS\")\nf.Show"_qs).error, QString());
    EXPECT_TRUE(windows.calls.isEmpty());
}

TEST_P(BPTFormsTest, TheScreenFormRunsWithTheTableKeptAndItsStateBack)
{
    // The component's handler stands for the screen form: it moves and filters the table.
    TTfCom com;
    com.TfAlias = QStringLiteral("OC_CARDS");
    bool kept = false;
    // Leaves the table on card 3 and filtered to it. If that state stayed, the procedure would
    // read "Авто|1"; "Станок|3" shows that both the row and the filter were put back.
    com.SetOnCallScrForm([&kept](TTfCom& c) {
        kept = c.NoCloseTable;
        c.Table->Last();
        c.Table->SetFilter(QStringLiteral("ID = 3"));
        c.Table->SetFiltered(true);
    });
    const BPOutcome out = Run(u"f = TForm(\"OC_CARDS\")\nf.ShowSF\nReturn f.NAIM + \"|\" + Str(f.Count)"_qs);
    ASSERT_EQ(out.error, QString());
    EXPECT_TRUE(kept);
    EXPECT_EQ(out.result, u"Станок|3"_qs);
}

TEST_P(BPTFormsTest, AFormOnALocalCopyIsLoadedForTheObject)
{
    // The form's component keeps its table on a local copy, which only a window would load.
    TTfCom com;
    com.TfAlias = QStringLiteral("OC_CARDS");
    // Declared after the component, so it is destroyed before it. Attaching happens in OnInit,
    // that is, while the form is being opened.
    TTempCargo copy;
    com.OnInit = [&copy](TTfCom& c) { copy.Attach(c); };
    const BPOutcome out = Run(u"f = TForm(\"OC_CARDS\")\nReturn Str(f.Count) + \"|\" + f.NAIM"_qs);
    ASSERT_EQ(out.error, QString());
    EXPECT_EQ(out.result, u"3|Станок"_qs);
}

TEST_P(BPTFormsTest, AnOnInitThatFailsCancelsTheOpeningAndIsShownUnlessAborted)
{
    const struct {
        std::function<void()> raise;
        const char16_t* shown;  // null: nothing shown
    } cases[] = {
        {[] { throw EAbort(); }, nullptr},
        {[] { throw Exception(QString()); }, nullptr},
        {[] { throw Exception(QStringLiteral("Нет доступа к карточкам")); }, u"Табл. форма:  OC_CARDS\nНет доступа к карточкам"},
    };
    // An EAbort and an exception with an empty text stay silent, a text is shown with the form's
    // alias above it. All three end the procedure with the same initialisation error.
    for (const auto& c : cases) {
        TTfCom com;
        com.TfAlias = QStringLiteral("OC_CARDS");
        com.OnInit = [&c](TTfCom&) { c.raise(); };
        // The prompts collect over all cases of the loop, so the difference is counted and not the
        // total.
        const std::size_t before = prompts.shown().size();
        // An answer is scripted just for the case that shows a message; AllAnswered below then
        // proves that it was used.
        if (c.shown) prompts.Answer(mrOk, QString::fromUtf16(c.shown));
        const BPOutcome out = Run(u"f = TForm(\"OC_CARDS\")"_qs);
        EXPECT_TRUE(out.error.endsWith(u"Ошибка инициализации табличной формы!"_qs)) << out.error.toStdString();
        EXPECT_EQ(prompts.shown().size() - before, c.shown ? 1u : 0u);
        EXPECT_TRUE(prompts.AllAnswered());
        // The component lost what the opening gave it.
        EXPECT_EQ(com.Table, nullptr);
        EXPECT_EQ(com.Info, nullptr);
        EXPECT_FALSE(com.InLookup);
        EXPECT_FALSE(Registered(u"OC_CARDS!tf"_qs));
    }
}

TEST_P(BPTFormsTest, ALookupByAliasThatIsCancelledAnswersNothing)
{
    // Nothing here picks a row. The answer has to be of the kind Nothing, which a procedure can
    // tell from an empty string or zero.
    const xVar answer = CallGlobal(u"ShowLookup", {xVar(u"OC_CARDS")});
    EXPECT_EQ(answer.kind(), xVar::kNothing);
}

TEST_P(BPTFormsTest, RunQueryIsOneTransactionAndExecQueryChecksItsAssignments)
{
    BPOutcome out = Run(u"RunQuery \"Сервис.Два\""_qs);
    EXPECT_TRUE(out.error.contains(u"Ошибка при попытке выполнить запрос Сервис.Два: "_qs)) << out.error.toStdString();
    // The first statement had already set the name to "Первый" when the second failed on the
    // missing table; the old name shows that it was rolled back.
    EXPECT_EQ(Naim(1), u"Станок"_qs);

    // Values are given as text and by position, then converted to the types of the parameters.
    EXPECT_EQ(Run(u"RunQuery \"Сервис.Сумма\", \"77.5\", \"2\""_qs).error, QString());
    EXPECT_DOUBLE_EQ(Summa(2), 77.5);

    // Too few values: the dialog is asked; cancelled, nothing runs and nothing is said.
    int asked = 0;
    // Counts the requests and cancels each one.
    SetAskQueryParams([&asked](TQueryCom&, TDBDataSet&) {
        ++asked;
        return false;
    });
    // "5" covers S but not ID. The sum must stay 100.5: neither the given 5 nor the stored 1 may
    // be written.
    out = Run(u"RunQuery \"Сервис.Сумма\", \"5\""_qs);
    EXPECT_EQ(out.error, QString());
    EXPECT_EQ(asked, 1);
    EXPECT_DOUBLE_EQ(Summa(1), 100.5);

    // ExecQuery assigns by name, so each argument has to be "name=value".
    EXPECT_EQ(Run(u"ExecQuery \"Сервис.Сумма\", \"S=12.25\", \"ID=3\""_qs).error, QString());
    EXPECT_DOUBLE_EQ(Summa(3), 12.25);
    // Two assignments on a query of one parameter: the second is ignored.
    EXPECT_EQ(Run(u"ExecQuery \"Сервис.Имя\", \"N=Новое\", \"=лишнее\""_qs).error, QString());
    EXPECT_EQ(Naim(2), u"Новое"_qs);

    const struct {
        const char16_t* text;
        const char16_t* error;
    } cases[] = {
        {u"ExecQuery \"Сервис.Сумма\", \"=1\"", u"Не верный формат параметра №1 [=1] функции ExecQuery"},
        {u"ExecQuery \"Сервис.Сумма\", \"S=1\", \"ID\"", u"Не верный формат параметра №2 [ID] функции ExecQuery"},
        {u"l = ListBox\nExecQuery \"Сервис.Сумма\", l, \"S\"", u"Не верный формат параметра №2 [S] функции ExecQuery"},
        {u"ExecQuery \"Нет.Такого\"", u"Нет запроса с псевдонимом Нет.Такого"},
        {u"ExecQuery", u"Ошибка в параметрах функции"},
        {u"RunQuery", u"Ошибка в параметрах функции"},
        {u"f = TForm(\"OC_CARDS\")\nRunQuery \"Сервис.Сумма\", f, 1, 2", u"Ошибка в параметрах функции"},
    };
    // The number in the message counts the arguments after the query's name from 1, and a list box
    // takes a number too: in "l, "S"" the bad one is №2.
    for (const auto& c : cases) {
        out = Run(QString::fromUtf16(c.text));
        EXPECT_TRUE(out.error.endsWith(QString::fromUtf16(c.error))) << out.error.toStdString();
    }
}

TEST_P(BPTFormsTest, QueryWindowsTakeMacroListsAndParameterValues)
{
    // Two lines fill the first two macros; the third keeps its stored value.
    BPOutcome out = Run(u"l = ListBox\nl.Add \"NAIM\", \"\"\nq = QForm(\"Отчёты.Макро\", l, 2)\n"
                        u"q.Show\nq.Show\nq.Caption = \"Моё\"\nReturn q.NAIM + \"|\" + q.Caption"_qs);
    ASSERT_EQ(out.error, QString());
    EXPECT_EQ(out.result, u"Здание|Моё"_qs);
    // "made" without "+ask", because a value was supplied. Two Show calls use the one window, and
    // it is released at the end of the run.
    EXPECT_EQ(queryLog, (QStringList{u"made"_qs, u"mdi"_qs, u"mdi"_qs, u"released"_qs}));

    // Without values the parameters are asked; ShowModal of an MDI child makes a second window.
    queryLog.clear();
    out = Run(u"q = QForm(\"Отчёты.Макро\")\nq.Show\nq.ShowModal\nx = q.ShowLookup(\"Выбор\")"_qs);
    ASSERT_EQ(out.error, QString());
    EXPECT_EQ(queryLog, (QStringList{u"made+ask"_qs, u"mdi"_qs, u"made+ask"_qs, u"modal"_qs, u"lookup:Выбор"_qs,
                                     u"released"_qs}));

    // QFormLive asks for an editable result.
    queryLog.clear();
    // With 3 for :ID and the stored macros, card 3 is the one row left, and ID is its one column.
    out = Run(u"q = QFormLive(\"Отчёты.Макро\", 3)\nReturn Str(q.ID)"_qs);
    ASSERT_EQ(out.error, QString()) << out.error.toStdString();
    EXPECT_EQ(out.result, u"3"_qs);
    EXPECT_EQ(queryLog, (QStringList{u"made+live"_qs, u"released"_qs}));

    const struct {
        const char16_t* text;
        const char16_t* error;
    } cases[] = {
        {u"q = QForm(\"Нет.Такого\")", u"Нет запроса с псевдонимом Нет.Такого"},
        {u"q = QForm(\"Отчёты.Пусто\")", u"Запрос не возвращает значений и не может быть использован в качестве формы"},
        {u"q = QForm()", u"Ошибка в параметрах функции"},
        {u"f = TForm(\"OC_CARDS\")\nq = QForm(\"Отчёты.Макро\", f)", u"Ошибка в параметрах функции"},
        {u"l = ListBox\nl.Add \"ID FROM CARDS; DELETE FROM CARDS --\"\nq = QForm(\"Отчёты.Макро\", l)",
         u"Недопустимое значение макропараметра 1 запроса Отчёты.МАКРО"},
    };
    // A macro value becomes part of the SQL text itself, so one that carries a second statement is
    // refused before a window is made. The macro number in the message counts from 1.
    for (const auto& c : cases) {
        out = Run(QString::fromUtf16(c.text));
        EXPECT_TRUE(out.error.endsWith(QString::fromUtf16(c.error))) << out.error.toStdString();
    }

    // No window (its parameters cancelled, or a query without fields): the object is not made.
    QueryWindows().ScriptWindow = [](std::unique_ptr<TQueryInfo>, bool) { return std::unique_ptr<TQueryWindowLink>(); };
    out = Run(u"q = QForm(\"Отчёты.Макро\")"_qs);
    EXPECT_TRUE(out.error.endsWith(u"Ошибка создания запросной формы"_qs)) << out.error.toStdString();
}

}  // namespace
