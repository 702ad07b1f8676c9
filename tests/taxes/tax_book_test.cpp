// The tax-schemes book on each server: the rules of percents and formulas of a scheme's taxes,
// the reverse percents of the whole scheme, the refusal of formulas in a circle, and a scheme
// deleted with its taxes in one transaction whatever its code holds.
#include "tax_fixture.h"

#include "platform/db/field.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tables/xtable.h"
#include "taxes/tax_scheme_support.h"
#include "taxes/tax_schemes_book.h"

namespace {

using NalScheme::TfNals;
using tax_fixture::TaxTest;

class TaxBook : public TaxTest {
protected:
    void TearDown() override
    {
        if (table.Active()) table.Close();
        TaxTest::TearDown();
    }
    void OpenTaxes(const char* scheme)
    {
        if (table.Active()) table.Close();
        table.LoadTblAlias(QStringLiteral("NALOGI"));
        info.TfAlias = info.TblAlias = QStringLiteral("NALOGI");
        com.Info = &info;
        com.Table = &table;
        TfNals().SchemeCode = QString::fromUtf8(scheme);
        TfNals().SchemeName = QStringLiteral("Схема");
        TfNals().SchemeType = QStringLiteral("на тов.раздел");
        TfNals().DoInit(com);
        com.OnFieldChange = [](TField& f) { TfNals().DoFieldChange(f); };
        com.OnFieldValidate = [](TField& f) { TfNals().DoFieldValidate(f); };
        com.BeforeEdit = [](TDataSet& t) { TfNals().DoBeforeEdit(t); };
        com.BeforePost = [](TDataSet& t) { TfNals().DoBeforePost(t); };
        com.AfterPost = [](TDataSet& t) { TfNals().DoAfterPost(t); };
        com.AfterDelete = [](TDataSet& t) { TfNals().DoAfterDelete(t); };
        TRestrictInfo& r = com.RestrictInfo();
        r.KeyField[0] = QStringLiteral("SX_COD");
        r.KeyVal[0] = QString::fromUtf8(scheme);
        r.NumKeyFields = r.NumKeyVals = 1;
        com.HookTable(table);
        table.Open();
    }
    bool Go(const char* cod)
    {
        for (table.First(); !table.Eof(); table.Next())
            if (table.FieldByName(QStringLiteral("COD")).AsString().trimmed() == QLatin1String(cod)) return true;
        return false;
    }
    QString Field(const char* name) { return table.FieldByName(QLatin1String(name)).AsString().trimmed(); }
    double Stored(const char* scheme, const char* cod, const char* field)
    {
        return Scalar(QStringLiteral("SELECT %1 FROM NALOGI WHERE SX_COD = '%2' AND COD = '%3'")
                          .arg(QLatin1String(field), QString::fromUtf8(scheme), QString::fromUtf8(cod)))
            .toDouble();
    }

    TTfInfo info;
    TTfCom com;
    TXTable table;
};

// The rules of a changed field, each on a fresh edit of the first tax of a scheme of 10 and 8.
TEST_P(TaxBook, PercentsAndFormulasKeepEachOtherConsistent)
{
    Scheme("1");
    Tax({"1", "01", 10, 9.26, "", "безналога*0.2", ""});
    Tax({"1", "02", 8, 7.41, "", "", ""});
    struct TCase {
        const char* name;
        const char* field;
        QVariant value;
        const char* proc1;
        const char* proc2;
        const char* formula1;
        const char* formula2;
        bool recomputed;  // the scheme's reverse percents after the post
    } cases[] = {
        {"PROC1 12", "PROC1", 12.0, "12", "10", "", "безналога*0.2", true},
        {"PROC1 0.004 counts as zero", "PROC1", 0.004, "", "", "", "безналога*0.2", true},
        {"PROC2 5 keeps the rest", "PROC2", 5.0, "10", "5", "", "безналога*0.2", false},
        {"PROC2 0 clears both", "PROC2", 0.0, "", "", "", "безналога*0.2", true},
        {"FORMULA1 clears the percents", "FORMULA1", QStringLiteral("безналога*0.1"), "", "", "безналога*0.1",
         "безналога*0.2", true},
        {"FORMULA2 changes nothing else", "FORMULA2", QStringLiteral("сналогом*0.1"), "10", "9.26", "", "сналогом*0.1",
         false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        Exec(QStringLiteral("UPDATE NALOGI SET PROC1 = 10, PROC2 = 9.26, FORMULA1 = NULL, FORMULA2 = 'безналога*0.2' "
                            "WHERE COD = '01'"));
        Exec(QStringLiteral("UPDATE NALOGI SET PROC1 = 8, PROC2 = 7.41 WHERE COD = '02'"));
        OpenTaxes("1");
        ASSERT_TRUE(Go("01"));
        table.Edit();
        table.FieldByName(QLatin1String(c.field)).SetValue(c.value);
        EXPECT_EQ(Field("PROC1"), QLatin1String(c.proc1));
        EXPECT_EQ(Field("PROC2"), QLatin1String(c.proc2));
        EXPECT_EQ(Field("FORMULA1"), QString::fromUtf8(c.formula1));
        EXPECT_EQ(Field("FORMULA2"), QString::fromUtf8(c.formula2));
        table.Post();
        EXPECT_EQ(Stored("1", "02", "PROC2"), c.recomputed ? (std::string(c.name) == "PROC1 12" ? 6.67 : 7.41) : 7.41);
    }
    // After PROC1 12 the whole scheme is 10.00 and 6.67.
    Exec(QStringLiteral("UPDATE NALOGI SET PROC1 = 10, PROC2 = 9.26, FORMULA1 = NULL WHERE COD = '01'"));
    OpenTaxes("1");
    ASSERT_TRUE(Go("01"));
    table.Edit();
    table.FieldByName(QStringLiteral("PROC1")).SetAsFloat(12);
    table.Post();
    EXPECT_EQ(Stored("1", "01", "PROC2"), 10.0);
    EXPECT_EQ(Stored("1", "02", "PROC2"), 6.67);
    // A percent beyond 0 to 100 is refused and nothing stored.
    table.Edit();
    EXPECT_EQ(MessageOf([&] { table.FieldByName(QStringLiteral("PROC1")).SetAsFloat(100.01); }),
              QStringLiteral("Процент должен быть в диапазоне от 0 до 100"));
    table.Cancel();
    EXPECT_EQ(Stored("1", "01", "PROC1"), 12.0);
}

// Deleting a tax recomputes the rest; twelve taxes all take part.
TEST_P(TaxBook, ReversePercentsOfTheWholeScheme)
{
    Scheme("1");
    for (int i = 1; i <= 12; ++i) {
        const QByteArray c = QByteArray::number(i).rightJustified(2, '0');
        Tax({"1", c.constData(), 1, 0, "", "", ""});
    }
    OpenTaxes("1");
    ASSERT_TRUE(Go("12"));
    table.Delete();
    // Eleven of 1 %: 1 × 100 / 111.
    for (const char* c : {"01", "06", "11"}) EXPECT_EQ(Stored("1", c, "PROC2"), 0.9) << c;
    ASSERT_TRUE(Go("01"));
    EXPECT_EQ(CalcReversePercents(table, false), 0.9);
    // A single tax: the whole-scheme run writes nothing.
    Scheme("2");
    Tax({"2", "01", 20, 3, "", "", ""});
    OpenTaxes("2");
    CalcReversePercents(table, true);
    EXPECT_EQ(Stored("2", "01", "PROC2"), 3.0);
}

// Formulas that use each other are refused at the post, for either direction.
TEST_P(TaxBook, FormulasInACircleAreRefused)
{
    Scheme("1");
    Tax({"1", "01", 0, 0, "B+1", "", "A"});
    Tax({"1", "02", 0, 0, "безналога*0.1", "A+1", "B"});
    OpenTaxes("1");
    ASSERT_TRUE(Go("02"));
    table.Edit();
    table.FieldByName(QStringLiteral("FORMULA1")).SetAsString(QStringLiteral("A*2"));
    EXPECT_EQ(MessageOf([&] { table.Post(); }),
              QStringLiteral("Ошибка! В выражении формулы для прямых налогов обнаружена циклическая ссылка"));
    table.Cancel();
    ASSERT_TRUE(Go("01"));
    table.Edit();
    table.FieldByName(QStringLiteral("FORMULA2")).SetAsString(QStringLiteral("B*2"));
    EXPECT_EQ(MessageOf([&] { table.Post(); }),
              QStringLiteral("Ошибка! В выражении формулы для обратных налогов обнаружена циклическая ссылка"));
    table.Cancel();
}

// The scheme as the post would leave it is checked: a new tax closing a circle with a stored
// one is refused, also right after another row's edit; a formula naming no tax of the scheme
// is refused with the calculation's own message; what is stored stays computable.
TEST_P(TaxBook, ANewTaxOrANameTheSchemeLacksCannotBreakTheScheme)
{
    Scheme("1");
    // A stored formula naming a tax the scheme has not got yet.
    Tax({"1", "01", 0, 0, "ZZ+1", "", "NDS"});
    OpenTaxes("1");
    ASSERT_TRUE(Go("01"));
    table.Edit();
    table.Cancel();
    const auto append = [&](const char* cod, const char* alias, const char* formula) {
        table.Append();
        table.FieldByName(QStringLiteral("SX_COD")).SetAsString(QStringLiteral("1"));
        table.FieldByName(QStringLiteral("COD")).SetAsString(QLatin1String(cod));
        table.FieldByName(QStringLiteral("NAL_ALIAS")).SetAsString(QLatin1String(alias));
        table.FieldByName(QStringLiteral("FORMULA1")).SetAsString(QString::fromUtf8(formula));
    };
    append("02", "ZZ", "NDS+1");
    EXPECT_EQ(MessageOf([&] { table.Post(); }),
              QStringLiteral("Ошибка! В выражении формулы для прямых налогов обнаружена циклическая ссылка"));
    table.Cancel();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM NALOGI WHERE SX_COD = '1'")), QStringLiteral("1"));
    // The stored formula put right through the form: a name of no tax is refused, in either
    // direction, and nothing is written.
    const struct {
        const char* field;
        const char* formula;
        const char* message;
    } unknown[] = {
        {"FORMULA1", "ZZ+1", "Ошибка в формуле ZZ+1\nпоз. 3: Неопределенное имя 'ZZ'"},
        {"FORMULA2", "сналогом*0.2+Q", "Ошибка в формуле сналогом*0.2+Q\nпоз. 14: Неопределенное имя 'Q'"},
    };
    ASSERT_TRUE(Go("01"));
    for (const auto& c : unknown) {
        SCOPED_TRACE(c.formula);
        table.Edit();
        table.FieldByName(QStringLiteral("FORMULA1")).SetAsString(QStringLiteral("безналога*0.2"));
        table.FieldByName(QLatin1String(c.field)).SetAsString(QString::fromUtf8(c.formula));
        EXPECT_EQ(MessageOf([&] { table.Post(); }), QString::fromUtf8(c.message));
        EXPECT_EQ(table.State(), dsEdit);
        table.Cancel();
        EXPECT_EQ(Scalar(QStringLiteral("SELECT FORMULA1 FROM NALOGI WHERE COD = '01'")), QStringLiteral("ZZ+1"));
    }
    table.Edit();
    table.FieldByName(QStringLiteral("FORMULA1")).SetAsString(QStringLiteral("безналога*0.2"));
    table.Post();
    // A new tax over the scheme's own one is taken, and so is a formula naming it.
    append("02", "ZZ", "NDS*0.5");
    table.Post();
    ASSERT_TRUE(Go("01"));
    table.Edit();
    table.FieldByName(QStringLiteral("FORMULA2")).SetAsString(QStringLiteral("ZZ+сналогом*0.1"));
    table.Post();
    TNalog engine(nullptr);
    ASSERT_TRUE(engine.Calc(TMValue(), TMValue(1000.0), TMValue(), TMValue(0.0), QStringLiteral("1"), TNalog::ModeSilent))
        << engine.ErrorText().toStdString();
    // 20 % of 1000 and half of that.
    EXPECT_EQ(engine.Results, (std::vector<double>{200, 100}));
}

// A scheme goes with its own taxes only, a quote in its code included; when the taxes
// cannot go, the scheme stays.
TEST_P(TaxBook, ASchemeIsDeletedWithItsTaxesInOneTransaction)
{
    Scheme("A'");
    Tax({"A'", "01", 20, 0, "", "", ""});
    Scheme("B");
    Tax({"B", "01", 10, 0, "", "", ""});
    Tax({"A' OR", "01", 5, 0, "", "", ""});
    TXTable schemes;
    schemes.LoadTblAlias(QStringLiteral("SPR_NAL"));
    TTfCom spr;
    spr.BeforeDelete = [](TDataSet& t) { TfNals().DoSchemeBeforeDelete(t); };
    spr.HookTable(schemes);
    schemes.Open();
    const auto go = [&](const QString& code) {
        for (schemes.First(); !schemes.Eof(); schemes.Next())
            if (schemes.FieldByName(QStringLiteral("COD")).AsString().trimmed() == code) return true;
        return false;
    };
    ASSERT_TRUE(go(QStringLiteral("A'")));
    schemes.Delete();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM SPR_NAL")), QStringLiteral("1"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM NALOGI")), QStringLiteral("2"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM NALOGI WHERE SX_COD = 'A'''")), QStringLiteral("0"));
    // The taxes' table gone: the delete fails and the scheme stays.
    schemes.Close();
    Exec(QStringLiteral("DROP TABLE NALOGI"));
    schemes.Open();
    ASSERT_TRUE(go(QStringLiteral("B")));
    prompts.Answer(mrOk, QStringLiteral("NALOGI"));
    MessageOf([&] { schemes.Delete(); });
    EXPECT_TRUE(prompts.AllAnswered());
    schemes.Close();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM SPR_NAL WHERE COD = 'B'")), QStringLiteral("1"));
}

INSTANTIATE_TEST_SUITE_P(Servers, TaxBook, kBothServers, XTableDriverName);

}  // namespace
