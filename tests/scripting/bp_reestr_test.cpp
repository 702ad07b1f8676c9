// The class "Reestr" on each server, over a register REE_R (types 31 and 32 in it, 33 in REE_RN
// without an ID place, 8 in REE_X without a type column, 9 in none): its
// creation and refusals, the properties, the steps by date and number through rows of another
// type, ties and NULL dates, Find, Index, Filter, two objects on one cursor, new documents
// appended, saved, written by a move or at the end of the run, a failing initialisation leaving
// no row, the look-up, and the commands that only tell what they cannot do.

#include "documents/doc_view_fixture.h"

#include "documents/ree_script.h"
#include "platform/db/query.h"
#include "queries/query_runners.h"
#include "scripting/bp_man.h"
#include "scripting/bp_prg.h"
#include "scripting/bp_reestr.h"
#include "object_calls.h"
#include "tableforms/tf_lookup.h"

#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

namespace {

// A look-up window that stands its table on the row of the field's value (no choice when the
// value is empty).
class FieldChoosingLookup final : public TTfLookupWindow {
public:
    FieldChoosingLookup(QString field, QString value, int& shown) : field_(std::move(field)), value_(std::move(value)), shown_(shown) {}
    QObject* Form() override { return &form_; }
    QString Caption() const override { return caption_; }
    void SetCaption(const QString& c) override { caption_ = c; }
    void Init(TXTable& t, TTfInfo&, TTfCom*) override { table_ = &t; }
    bool ShowModal() override
    {
        ++shown_;
        // Shown: the window stands on the register's row first.
        QEvent show(QEvent::Show);
        QCoreApplication::sendEvent(&form_, &show);
        if (value_.isEmpty()) return false;
        return table_->Locate(field_, Variant(value_.toInt()));
    }

private:
    QString field_, value_;
    int& shown_;
    QObject form_;
    QString caption_;
    TXTable* table_ = nullptr;
};

class Reestr : public DocViewTest {
protected:
    void SetUp() override
    {
        DocViewTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        // The register REE_R keeps the type in TYP_D, as the shipped registers do; REE_RN has no
        // ID place.
        MakeRegister("REE_R", {{"ID", 0, 0, "DOC@ID"},
                               {"TYP_D", 0, 0, "DOC@TYP_D"},
                               {"NOM_D", 1, 20, "DOC@NOM_D"},
                               {"DATA_D", 2, 0, "DOC@DATA_D"},
                               {"NOM", 0, 0, "DOC@NOM"},
                               {"PLAT", 0, 0, "PLAT@COD1"},
                               {"NOTE", 1, 20, ""},
                               {"SUM_DN", 0, 0, "SUM@SUM_DN"}});
        MakeRegister("REE_RN", {{"NOM_D", 1, 20, "DOC@NOM_D"}, {"TYP_D", 0, 0, "DOC@TYP_D"}, {"DATA_D", 2, 0, "DOC@DATA_D"}});
        // The partners' book the new documents' own enterprise is looked up in.
        TTblInfo partners;
        ASSERT_TRUE(GetTblMan()->GetTblInfo(QStringLiteral("PL_TR"), partners));
        partners.ServerKind = static_cast<quint8>(ServerKind());
        MakeTable(partners, {});
        AddTypeRow({31, "Счет", "REE_R"});
        AddTypeRow({32, "Накладная", "REE_R"});
        AddTypeRow({33, "Акт", "REE_RN"});
        steps_ = ReestrSteps();
        InstallReestrClass();
        RegisterBPReestr();
        // Dates and numbers: by date (NULL first) 5, 1, 3 (type 6), 2, 4, 6 (a tie with 4 that
        // the ID breaks); by number 1, 3 (type 6), 2, 4, 6, 5.
        const struct {
            int id, tip;
            const char* number;
            QVariant date;
        } rows[] = {
            {1, 31, "1", QDate(2024, 1, 10)}, {2, 31, "2", QDate(2024, 1, 12)}, {3, 32, "1", QDate(2024, 1, 11)},
            {4, 31, "3", QDate(2024, 1, 15)}, {5, 31, "4", QVariant()},         {6, 31, "3", QDate(2024, 1, 15)},
        };
        for (const auto& r : rows)
            Sql(QStringLiteral("INSERT INTO REE_R (ID, TYP_D, NOM_D, DATA_D, NOM, PLAT, NOTE) VALUES (:p0, :p1, :p2, :p3, 0, 0, :p4)"),
                {r.id, r.tip, QString::fromLatin1(r.number), r.date.isValid() ? r.date : QVariant(QMetaType(QMetaType::QDate)),
                 QStringLiteral("row %1").arg(r.id)});
        AddTypeForm();
        previousMaker_ = SetTfLookupWindowMaker([this](QObject*, const TTfInfo&, std::unique_ptr<TXTable>) {
            return std::make_unique<FieldChoosingLookup>(chooseField, chooseValue, lookups);
        });
    }
    void TearDown() override
    {
        if (previousMaker_) SetTfLookupWindowMaker(std::move(previousMaker_));
        ReestrSteps() = steps_;
        DocViewTest::TearDown();
    }

    // A register table keyed by its first field, with the type's index the register's key
    // restriction needs and the orders of dates and numbers.
    void MakeRegister(const char* alias, std::initializer_list<FieldRow> fields)
    {
        const QString name = QLatin1String(alias);
        if (TTblItem* old = GetTblMan()->FindItem(name)) GetTblMan()->DeleteTblInfo(old);
        TTblInfo info;
        info.Alias = info.PhysicalName = name;
        info.Database = QStringLiteral("TRAMIN");
        info.TableType = QStringLiteral("REE");
        info.ServerKind = static_cast<quint8>(ServerKind());
        for (const FieldRow& f : fields) {
            TTblField* field = f.kind == 0 ? AddField(info, f.name, 0, 0, 0, {}, 11) : AddField(info, f.name, f.kind, f.length);
            field->ElementName = QString::fromUtf8(f.place);
        }
        const QString first = QString::fromUtf8(fields.begin()->name);
        const bool keyed = first == u"ID";
        const struct {
            const char* suffix;
            QString key;
            const char* title;
        } indexes[] = {{"_PK", first, "По ключу"},
                       {"_TYP", QStringLiteral("TYP_D;") + first, "По типу"},
                       {"_DAT", QStringLiteral("DATA_D;NOM_D;") + first, "По дате"},
                       {"_NOM", QStringLiteral("NOM_D;DATA_D;") + first, "По номеру"}};
        for (const auto& i : indexes) {
            if (!keyed && (i.suffix == std::string_view("_DAT") || i.suffix == std::string_view("_NOM"))) continue;
            TTblIndex* index = info.Indexes.Add();
            index->Name = name + QLatin1String(i.suffix);
            index->Key = i.key;
            index->Caption = QString::fromUtf8(i.title);
            if (i.suffix == std::string_view("_PK")) index->Primary = index->Unique = true;
        }
        MakeTable(info, {});
    }

    // The reference book of document types beside the registers' forms.
    void AddTypeForm()
    {
        TConfigBase store;
        ASSERT_TRUE(store.Open(QStringLiteral("TFMAN.DAT"), false, QStringLiteral("TF")));
        const char* const forms[][2] = {{"SPR_DOK", "Виды документов"}, {"REE_R", "Реестр счетов"}, {"REE_RN", "Реестр актов"}};
        for (const auto& f : forms) {
            TTfInfo form;
            form.TfAlias = form.TblAlias = QLatin1String(f[0]);
            form.Title = QString::fromUtf8(f[1]);
            form.CanLookup = true;
            form.Save(store, -1, false);
        }
        store.Close();
        GetTfMan()->ListLoaded = false;
        GetTfMan()->LoadList();
    }

    // The result of the run, or the message of its error without the report's head.
    QString Outcome(const QString& text)
    {
        QString error;
        QString result;
        try {
            BPPrg prg(text, nullptr, nullptr);
            prg.RaiseErrors = true;
            prg.Run();
            result = prg.Result;
        } catch (const Exception& e) {
            error = e.Message();
        }
        if (error.isEmpty()) return result;
        const qsizetype head = error.indexOf(u":\n");
        return u"! "_qs + (head >= 0 ? error.mid(head + 2) : error);
    }
    QStringList Told(std::size_t from = 0) const
    {
        QStringList texts;
        for (std::size_t i = from; i < prompts.shown().size(); ++i)
            if (prompts.shown()[i].call == ScriptedPrompts::Call::Message) texts << prompts.shown()[i].text;
        return texts;
    }
    int Rows(const QString& where = QString())
    {
        std::unique_ptr<TQuery> q = OpenSQL(QStringLiteral("TRAMIN"), u"SELECT COUNT(*) FROM REE_R"_qs +
                                                                         (where.isEmpty() ? QString() : u" WHERE "_qs + where));
        return q->Fields()[0].AsInteger();
    }
    QString Column(int id, const char* column)
    {
        std::unique_ptr<TQuery> q = OpenSQL(QStringLiteral("TRAMIN"), QStringLiteral("SELECT %1 FROM REE_R WHERE ID = %2")
                                                                         .arg(QLatin1String(column))
                                                                         .arg(id));
        return q->Eof() ? u"<none>"_qs : q->Fields()[0].AsString().trimmed();
    }

    QString chooseField = QStringLiteral("ID");
    QString chooseValue;
    int lookups = 0;

private:
    TReestrSteps steps_;
    TTfLookupWindowMaker previousMaker_;
};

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
