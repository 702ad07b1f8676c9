// The field actions of places that name a person, an account, a contract, a stage, a basis
// or a referenced document, on each server, from one table of cases: what each writes into
// its sibling places and what it says; the pending contract of an F7 choice; and a document's
// stored text reached from a row of DESCRIPT.

#include "contracts_fixture.h"

#include "documents/doc_text_actions.h"
#include "documents/doc_texts.h"
#include "documents/ref_field_actions.h"
#include "fixedassets/package_params.h"
#include "platform/db/query.h"
#include "tableforms/field_actions.h"
#include "tableforms/mesto.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"
#include "tableforms/mas_ob.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using contracts_fixture::ContractsTest;

QString S(const char* text) { return QString::fromUtf8(text); }

class RefFieldActions : public ContractsTest {
protected:
    void SetUp() override
    {
        ContractsTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        TTblInfo kadry;
        Described(kadry, "KADRY", "");
        AddField(kadry, "TAB_N", 1, 5);
        AddField(kadry, "IMY_OT", 1, 40);
        AddField(kadry, "FAMALY", 1, 40);
        AddField(kadry, "FAMALIO", 1, 60);
        MakeTable(kadry, {{S("00012"), S("Иван Петрович"), S("Иванов"), S("Иванов И.П.")}});
        TTblInfo plan;
        Described(plan, "PLAN_CH", "");
        AddField(plan, "CH", 1, 8);
        MakeTable(plan, {{S("20")}, {S("51")}, {S("60")}});
        TTblInfo kor;
        Described(kor, "KOR_CH", "");
        AddField(kor, "V_DBT", 1, 8);
        AddField(kor, "C_KRT", 1, 8);
        MakeTable(kor, {{S("20"), S("51")}, {S("60"), S("51")}});
        WriteParam(QStringLiteral("cfg_level"), QStringLiteral("2"));
        WriteParam(QStringLiteral("cfg_ValRubDog"), QStringLiteral("2"));
        DogPending().Clear();
    }
    void TearDown() override
    {
        DogPending().Clear();
        ContractsTest::TearDown();
    }

    // The places of a document form: its contract, basis, embedded document, payee and posting.
    static std::unique_ptr<TMasOb> Form()
    {
        auto array = std::make_unique<TMasOb>();
        const struct {
            const char* group;
            const char* name;
            TMValue value;
        } places[] = {
            {"DOG", "N_DOG_M", TMValue(QString())}, {"DOG", "ID_DOG", TMValue(0)},       {"DOG", "N_ET", TMValue(0)},
            {"OSN", "T_OSN", TMValue(0)},           {"OSN", "N_OSN", TMValue(QString())}, {"OSN", "D_OSN", TMValue(TMDate())},
            {"OSN", "ID", TMValue(0)},              {"COMM", "COMM3", TMValue(QString())}, {"DOKA", "DOC_TYPE", TMValue(0)},
            {"DOKA", "DOC_NOM", TMValue(QString())}, {"DOKA", "DOC_DATE", TMValue(TMDate())}, {"DOKA", "DOC_ID", TMValue(0)},
            {"POL", "TAB_N", TMValue(QString())},   {"POL", "FIO", TMValue(QString())},   {"PROV", "V_DBT", TMValue(QString())},
            {"PROV", "C_KRT", TMValue(QString())},
        };
        for (const auto& p : places) {
            auto* m = new TMesto(TMName(QLatin1String(p.name), QLatin1String(p.name), QLatin1String(p.name), QLatin1String(p.name),
                                        QLatin1String(p.group), QString(), QString()),
                                 0, 0);
            m->Value = p.value;
            array->AddMesto(m);
        }
        return array;
    }
    // "NAME=value;NAME=value" into the places, each value of its place's type.
    static void Preset(TMasOb& array, const char* values)
    {
        for (const QString& pair : QString::fromUtf8(values).split(u';', Qt::SkipEmptyParts)) {
            const QString name = pair.section(u'=', 0, 0), value = pair.section(u'=', 1);
            TMesto& m = array.GetMesto(name);
            m.Value = Typed(m.Value, value);
        }
    }
    static TMValue Typed(const TMValue& like, const QString& text)
    {
        if (like.Type() == vtInteger) return TMValue(text.toInt());
        if (like.Type() == vtDate) return TMValue(TMDate(text));
        return TMValue(text);
    }
    // The place's value as text, "-" for an empty one.
    static QString Shown(TMasOb& array, const QString& name)
    {
        const TMValue v = array.GetValue(name);
        QString text = v.Type() == vtDate ? (TMDate(v).IsNull() ? QString() : TMDate(v).AsText()) : v.AsString().trimmed();
        if (v.Type() == vtInteger && v.AsInteger() == 0) text.clear();
        return text.isEmpty() ? QStringLiteral("-") : text;
    }
};

TEST_P(RefFieldActions, EachActionWritesItsSiblingsAndSaysWhatIsWrong)
{
    struct Case {
        const char* name;
        const char* action;
        const char* place;
        const char* preset;
        const char* value;   // the value given (a look-up's chosen row: see `choose`)
        bool fromLookup;
        int key;             // a look-up's key variant; -1: a validation
        const char* choose;  // "FIELD=value" of the look-up window's row
        bool apply;
        const char* result;  // the record's value afterwards
        const char* expect;  // "PLACE=shown;..."
        const char* said;    // the one message shown (answered No), or nullptr
    };
    const Case cases[] = {
        // Personnel numbers.
        {"a short number is padded to the field", "TTab_nValidaction", "POL@TAB_N", "", "12", false, -1, nullptr, true, "00012",
         "POL@FIO=Иванов И.П.", nullptr},
        {"an unknown person is refused", "TTab_nValidaction", "POL@TAB_N", "POL@FIO=Петров", "77", false, -1, nullptr, false,
         "77", "POL@FIO=Петров", "Работника с номером 00077 нет в справочнике!"},
        {"a blank number passes", "TTab_nValidaction", "POL@TAB_N", "", "", false, -1, nullptr, true, "-", "", nullptr},
        // Accounts.
        {"a debit without its credit is only looked up", "TCh_dbtValidaction", "PROV@V_DBT", "", "20", false, -1, nullptr,
         true, "20", "", nullptr},
        {"an allowed pair", "TCh_krdValidaction", "PROV@C_KRT", "PROV@V_DBT=20", "51", false, -1, nullptr, true, "51", "",
         nullptr},
        {"a forbidden pair is refused at level 2", "TCh_dbtValidaction", "PROV@V_DBT", "PROV@C_KRT=60", "20", false, -1,
         nullptr, false, "20", "", "Такая корреспонденция не найдена. Исправьте!"},
        // Contracts and stages.
        {"a typed contract: its id, the stage emptied", "TN_dog_mValidaction", "DOG@N_DOG_M",
         "DOG@N_DOG_M=12;DOG@ID_DOG=4;DOG@N_ET=3", "15", false, -1, nullptr, true, "15", "DOG@ID_DOG=5;DOG@N_ET=-", nullptr},
        {"the same contract again keeps the stage", "TN_dog_mValidaction", "DOG@N_DOG_M", "DOG@N_DOG_M=12;DOG@N_ET=3", "12",
         false, -1, nullptr, true, "12", "DOG@ID_DOG=4;DOG@N_ET=3", nullptr},
        {"an unknown contract is refused", "TN_dog_mValidaction", "DOG@N_DOG_M", "DOG@N_DOG_M=12;DOG@ID_DOG=4", "99", false, -1,
         nullptr, false, "99", "DOG@ID_DOG=4", "Договор с номером 99\nотсутствует в реестре!\nПринять ввод?"},
        {"a blank contract clears the id", "TN_dog_mValidaction", "DOG@N_DOG_M", "DOG@N_DOG_M=12;DOG@ID_DOG=4", "", false, -1,
         nullptr, true, "-", "DOG@ID_DOG=-", nullptr},
        {"a stage without a contract fills it in", "TN_etValidaction", "DOG@N_ET", "", "6", false, -1, nullptr, true, "6",
         "DOG@N_DOG_M=20;DOG@ID_DOG=9", nullptr},
        {"stage 0 passes unchanged", "TN_etValidaction", "DOG@N_ET", "DOG@N_DOG_M=12", "0", false, -1, nullptr, true, "-",
         "DOG@N_DOG_M=12;DOG@ID_DOG=-", nullptr},
        {"a stage chosen with no contract", "TN_etSpraction", "DOG@N_ET", "", "", false, sfF7, "N_ET=6", true, "6",
         "DOG@N_DOG_M=20;DOG@ID_DOG=9", nullptr},
        {"Ctrl+F7 on a contract waits for the settlements", "TN_dog_mSpraction", "DOG@N_DOG_M", "DOG@N_DOG_M=12", "12", false,
         sfCtrlF7, nullptr, false, "12", "", "Команда пока недоступна: взаиморасчеты"},
        // Basis documents.
        {"a new basis type: number, date and id go, the comment names the type", "TOsnTypeValidaction", "OSN@T_OSN",
         "OSN@N_OSN=0001;OSN@ID=1;OSN@D_OSN=01.02.2024", "5", false, -1, nullptr, true, "5",
         "OSN@N_OSN=-;OSN@ID=-;OSN@D_OSN=-;COMM@COMM3=Накладная №", nullptr},
        {"the same basis type again keeps the basis", "TOsnTypeValidaction", "OSN@T_OSN",
         "OSN@T_OSN=5;OSN@N_OSN=0001;OSN@ID=1;COMM@COMM3=Накладная № 0001", "5", false, -1, nullptr, true, "5",
         "OSN@N_OSN=0001;OSN@ID=1;COMM@COMM3=Накладная № 0001", nullptr},
        {"an unknown basis type is refused", "TOsnTypeValidaction", "OSN@T_OSN", "OSN@N_OSN=0001", "77", false, -1, nullptr,
         false, "77", "OSN@N_OSN=0001", "Неверный тип документа: 77"},
        {"a basis number replaces the comment's number", "TOsnNumValidaction", "OSN@N_OSN",
         "OSN@T_OSN=5;COMM@COMM3=Приходная накладная № 0002", "0001", false, -1, nullptr, true, "0001",
         "OSN@D_OSN=01.02.2024;OSN@ID=1;COMM@COMM3=Приходная накладная № 0001", nullptr},
        {"an empty comment gets the type's name", "TOsnNumValidaction", "OSN@N_OSN", "OSN@T_OSN=5", "0002", false, -1, nullptr,
         true, "0002", "OSN@D_OSN=03.02.2024;OSN@ID=2;COMM@COMM3=Накладная № 0002", nullptr},
        {"a number with no type passes with no date and id", "TOsnNumValidaction", "OSN@N_OSN", "OSN@ID=2", "X-1", false, -1,
         nullptr, true, "X-1", "OSN@D_OSN=-;OSN@ID=-;COMM@COMM3=Документ № X-1", nullptr},
        {"no type and no number clear the comment", "TOsnNumValidaction", "OSN@N_OSN", "COMM@COMM3=Накладная № 0001", "",
         false, -1, nullptr, true, "-", "COMM@COMM3=-", nullptr},
        {"a basis that is not in the register is refused", "TOsnNumValidaction", "OSN@N_OSN",
         "OSN@T_OSN=5;COMM@COMM3=Накладная №", "0099", false, -1, nullptr, false, "0099", "COMM@COMM3=Накладная №",
         "Накладная с номером 0099\nотсутствует в реестре!\nПринять ввод?"},
        {"F7 on a basis number without a type", "TOsnNumSpraction", "OSN@N_OSN", "", "", false, sfF7, nullptr, false, "-", "",
         "Не задан тип документа"},
        {"F7 chooses the basis in its register", "TOsnNumSpraction", "OSN@N_OSN", "OSN@T_OSN=5", "", false, sfF7,
         "NOM_D=0002", true, "0002", "", nullptr},
        // Referenced documents.
        {"the same referenced type again empties number, date and id", "TDoc_typeValidaction", "DOKA@DOC_TYPE",
         "DOKA@DOC_TYPE=5;DOKA@DOC_NOM=0001;DOKA@DOC_ID=1;DOKA@DOC_DATE=01.02.2024", "5", false, -1, nullptr, true, "5",
         "DOKA@DOC_NOM=-;DOKA@DOC_ID=-;DOKA@DOC_DATE=-", nullptr},
        {"a referenced number brings its date and id", "TDoc_nomValidaction", "DOKA@DOC_NOM", "DOKA@DOC_TYPE=5", "0002", false,
         -1, nullptr, true, "0002", "DOKA@DOC_DATE=03.02.2024;DOKA@DOC_ID=2", nullptr},
        {"F7 on a referenced number without a type", "TDoc_nomSpraction", "DOKA@DOC_NOM", "", "", false, sfF7, nullptr, false,
         "-", "", "Не задан тип документа"},
        {"Ctrl+F7 on a referenced number does nothing", "TDoc_nomSpraction", "DOKA@DOC_NOM", "DOKA@DOC_TYPE=5", "0001", false,
         sfCtrlF7, nullptr, false, "0001", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TMasOb> array = Form();
        Preset(*array, c.preset);
        TMesto& place = array->GetMesto(QLatin1String(c.place));
        const TMValue old = place.Value;
        const TMValue given = Typed(old, QString::fromUtf8(c.value));
        ScriptedPrompts prompts;
        if (c.said) prompts.Answer(mrNo, QString::fromUtf8(c.said));
        bool apply = false;
        TMValue result;
        if (c.choose) Choose(QString::fromUtf8(c.choose).section(u'=', 0, 0).toLatin1().constData(),
                             QString::fromUtf8(c.choose).section(u'=', 0, 0) == QStringLiteral("N_ET")
                                 ? QVariant(QString::fromUtf8(c.choose).section(u'=', 1).toInt())
                                 : QVariant(QString::fromUtf8(c.choose).section(u'=', 1)));
        if (c.key < 0) {
            const auto proc = FindExportAs<TValidActionProc>(QLatin1String(c.action));
            ASSERT_NE(proc, nullptr);
            TValidInfo info(old);
            info.Value = given;
            info.FromLookup = c.fromLookup;
            try {
                proc(InitFieldActionEnv(), &info, &place, array.get());
            } catch (const std::exception& e) {
                info.Apply = false;
                prompts.Message(TMsgKind::Error, QString(), QString::fromUtf8(e.what()), 0, 0);
            }
            apply = info.Apply;
            result = info.Value;
        } else {
            const auto proc = FindExportAs<TF7ActionProc>(QLatin1String(c.action));
            ASSERT_NE(proc, nullptr);
            TF7Info info;
            info.Value = given;
            info.KeyVariant = uint8_t(c.key);
            proc(InitFieldActionEnv(), &info, &place, array.get());
            apply = info.Apply;
            result = info.Value;
        }
        EXPECT_EQ(apply, c.apply);
        place.Value = result;
        EXPECT_EQ(Shown(*array, QLatin1String(c.place)), QString::fromUtf8(c.result));
        for (const QString& pair : QString::fromUtf8(c.expect).split(u';', Qt::SkipEmptyParts))
            EXPECT_EQ(Shown(*array, pair.section(u'=', 0, 0)), pair.section(u'=', 1).trimmed()) << pair.toStdString();
        const QStringList texts = prompts.Texts();
        EXPECT_TRUE(prompts.AllAnswered()) << texts.join(u'|').toStdString();
        EXPECT_EQ(texts.size(), c.said ? 1 : 0) << texts.join(u'|').toStdString();
    }
}

// An F7 choice is taken over by the validation that follows without a second search; typed
// by hand, the same number is searched; a freed form's choice is gone.
TEST_P(RefFieldActions, TheChosenContractIsPendingForItsOwnFormOnly)
{
    const auto spr = FindExportAs<TF7ActionProc>(QStringLiteral("TN_dog_mSpraction"));
    const auto valid = FindExportAs<TValidActionProc>(QStringLiteral("TN_dog_mValidaction"));
    ASSERT_TRUE(spr && valid);
    ScriptedPrompts prompts;
    std::unique_ptr<TMasOb> array = Form();
    TMesto& place = array->GetMesto(QStringLiteral("DOG@N_DOG_M"));
    // The second contract numbered 20.
    Choose("ID", 10);
    TF7Info look;
    spr(InitFieldActionEnv(), &look, &place, array.get());
    ASSERT_TRUE(look.Apply);
    EXPECT_EQ(look.Value.AsString().trimmed(), QStringLiteral("20"));
    EXPECT_EQ(choice.shown, 1);

    Choose("ID", 9);
    TValidInfo taken(place.Value);
    taken.Value = look.Value;
    taken.FromLookup = true;
    valid(InitFieldActionEnv(), &taken, &place, array.get());
    EXPECT_TRUE(taken.Apply);
    EXPECT_EQ(array->GetValue(QStringLiteral("DOG@ID_DOG")).AsInteger(), 10);
    EXPECT_EQ(choice.shown, 0);

    // By hand the register is searched: the number names two contracts, the user picks one.
    TValidInfo typed(place.Value);
    typed.Value = look.Value;
    valid(InitFieldActionEnv(), &typed, &place, array.get());
    EXPECT_TRUE(typed.Apply);
    EXPECT_NE(array->GetValue(QStringLiteral("DOG@ID_DOG")).AsInteger(), 10);

    // Another form with the same number never takes it, nor does one made after the first is freed.
    std::unique_ptr<TMasOb> other = Form();
    EXPECT_FALSE(DogPending().Matches(*other, QStringLiteral("20")));
    EXPECT_TRUE(DogPending().Matches(*array, QStringLiteral("20")));
    array.reset();
    EXPECT_TRUE(DogPending().Array.expired());
    std::unique_ptr<TMasOb> later = Form();
    EXPECT_FALSE(DogPending().Matches(*later, QStringLiteral("20")));
}

// The stored text of a document reached from its row of DESCRIPT: the row's id filled in, the
// choice between the document's two text places, and the dialog's name written back into the
// register unless it leads out of the folder of document texts.
TEST_P(RefFieldActions, ADescriptRowReachesItsDocumentsStoredTexts)
{
    RegisterPackageParams(*cfg);
    TempFolder root;
    const QString texts = root.File(QStringLiteral("texts")) + u'/';
    ASSERT_TRUE(QDir().mkpath(texts));
    TDescript* folder = cfg->FindDescript(QStringLiteral("cfg_p_rab"), 3);
    ASSERT_TRUE(folder);
    ASSERT_TRUE(cfg->WriteStr(*folder, texts));

    TTblInfo descript;
    Described(descript, "DESCRIPT", "");
    AddField(descript, "NAME_D", 1, 60);
    AddField(descript, "TYP_D", 0, 0, 0, {}, 11);
    AddField(descript, "N_DOK", 1, 20);
    AddField(descript, "ALIS_D", 1, 60);
    AddField(descript, "PRIZ_D", 1, 1);
    AddField(descript, "ID_D", 0, 0, 0, {}, 11);
    MakeTable(descript, {});
    TTblInfo ree;
    Described(ree, "TXTD", "REE");
    AddField(ree, "ID", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOC@ID");
    AddField(ree, "TIP_D", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOC@TYP_D");
    AddField(ree, "NOM_D", 1, 20)->ElementName = QStringLiteral("DOC@NOM_D");
    AddField(ree, "DATA_D", 2)->ElementName = QStringLiteral("DOC@DATA_D");
    AddField(ree, "NAME_D", 1, 60)->ElementName = QStringLiteral("DOC@NAME_D");
    AddField(ree, "DK_TEXT", 1, 60, 0, S("Приложение"))->ElementName = QStringLiteral("DOKA@NAME_D");
    Keyed(ree, "ID");
    MakeTable(ree, {{21, 6, S("Т-1"), QDate(2024, 5, 1), S("t1.rtf"), QString()}});
    AddType(6, S("Т-0"), {}, {}, {}, {}, 0, QStringLiteral("TXTD"));
    Sql(QStringLiteral("UPDATE SPR_DOK SET NAME_D = :p0 WHERE TIP = 6"), {S("Справка")});
    SaveForms({"G_DOG", "G_DOGV", "ET", "ETV", "DOCS"});
    {
        TTfInfo form;
        form.Item = GetTfMan()->GetList().Add();
        form.TfAlias = form.TblAlias = QStringLiteral("TXTD");
        form.Title = S("Справки");
        GetTfMan()->SaveInfo(form, true);
    }
    Sql(QStringLiteral("INSERT INTO DESCRIPT (NAME_D, TYP_D, N_DOK, ID_D, ALIS_D) VALUES (:p0, :p1, :p2, :p3, :p4)"),
        {S("t1.rtf"), 6, S("Т-1"), 0, S("Справка № Т-1")});

    struct Seen {
        QString name;
        QString title;
        int shown = 0;
    } seen;
    TDocTextDialogResult answer;
    const auto saved = DocTextDialogSeam().Run;
    DocTextDialogSeam().Run = [&](TMasOb& array, const TTfInfo& description, const QString& name) {
        ++seen.shown;
        seen.name = name + u'|' + array.GetValue(QStringLiteral("DOC@NOM_D")).AsString().trimmed();
        seen.title = description.Title;
        return answer;
    };
    struct TBack {
        std::function<TDocTextDialogResult(TMasOb&, const TTfInfo&, const QString&)> run;
        ~TBack() { DocTextDialogSeam().Run = run; }
    } back{saved};

    TXTable rows;
    rows.LoadTblAlias(QStringLiteral("DESCRIPT"));
    rows.Open();
    ASSERT_FALSE(rows.Eof());
    auto idOfRow = [&] {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("SELECT ID_D FROM DESCRIPT");
        q.Open();
        return q.Fields()[0].AsInteger();
    };
    auto namesOfDoc = [&] {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("SELECT NAME_D, DK_TEXT FROM TXTD WHERE ID = 21");
        q.Open();
        return q.Fields()[0].AsString().trimmed() + u'|' + q.Fields()[1].AsString().trimmed();
    };
    {
        // The second place, empty, offered under its caption; the choice is cancelled.
        ScriptedPrompts prompts;
        prompts.AnswerChoice(-1);
        DoDocumentText(rows, false);
        EXPECT_EQ(idOfRow(), 21);
        EXPECT_EQ(seen.shown, 0);
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_EQ(prompts.shown()[0].text, S("Выберите документ для работы:\nt1.rtf\n<Приложение>"))
            << prompts.shown()[0].text.toStdString();
    }
    {
        // The empty one chosen: the dialog over the register's row, its name written back.
        ScriptedPrompts prompts;
        prompts.AnswerChoice(1);
        answer = {1, QStringLiteral("t2.rtf"), true};
        DoDocumentText(rows, false);
        EXPECT_EQ(seen.shown, 1);
        EXPECT_EQ(seen.name, S("|Т-1"));
        EXPECT_EQ(seen.title, S("Справки"));
        EXPECT_EQ(namesOfDoc(), S("t1.rtf|t2.rtf"));
    }
    {
        // A name leading out of the folder is refused and nothing is written.
        ScriptedPrompts prompts;
        prompts.AnswerChoice(0);
        answer = {1, QStringLiteral("../x.doc"), true};
        EXPECT_THROW(DoDocumentText(rows, false), Exception);
        EXPECT_EQ(namesOfDoc(), S("t1.rtf|t2.rtf"));
    }
    {
        // Editing a name whose file is not there says so; the dialog does not open.
        ScriptedPrompts prompts;
        prompts.AnswerChoice(0);
        prompts.Answer(mrOk, S("Файл документа t1.rtf не найден."));
        const int before = seen.shown;
        DoDocumentText(rows, true);
        EXPECT_EQ(seen.shown, before);
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(prompts.shown().back().caption, S("Редактирование документа"));
    }
    {
        // A row of another register's type says what it lacks.
        Sql(QStringLiteral("UPDATE DESCRIPT SET TYP_D = 0"));
        rows.Refresh();
        ScriptedPrompts prompts;
        prompts.Answer(mrOk, S("Не указан тип документа"));
        DoDocumentText(rows, false);
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(prompts.Texts().size(), 1);
    }
    {
        // A register row of a type without stored texts.
        TXTable docs;
        docs.LoadTblAlias(QStringLiteral("TXTD"));
        docs.Open();
        ScriptedPrompts prompts;
        prompts.Answer(mrOk, S("Для документов этого типа хранимый текст не предусмотрен"));
        DoDocumentText(docs, false);
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(prompts.Texts().size(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, RefFieldActions,
                         ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird, TestDriver::FirebirdServer),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
