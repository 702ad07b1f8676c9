// What a value typed into a posting line's field must pass and what F7 offers there, on both
// servers over a sample journal: operation numbers unique in their period except for the
// operation's own lines, the posting-date levels of cfg_dates_warn, the codes accepted without
// a look-up, allowed correspondences, the document groups and a rate without a currency.

#include "gx_fixture.h"

#include "accounting/journal_params.h"
#include "documents/partner_check.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "tableforms/doc_services.h"
#include "screenforms/doc_sums.h"
#include "tableforms/mas_ob.h"

#include <gtest/gtest.h>

namespace {

class GxFieldChecks : public GxTest {
protected:
    void SetUp() override
    {
        GxTest::SetUp();
        InstallPartnerChecks();
        MakeUsualTypes();
        MakeKorCh();
        TTblInfo partners;
        partners.Alias = QStringLiteral("PL_TR");
        partners.PhysicalName = QStringLiteral("T_PLTR");
        partners.Database = QStringLiteral("TRAMIN");
        partners.ServerKind = static_cast<quint8>(ServerKind());
        AddField(partners, "COD1", 0, 0, 0, {}, 11);
        AddField(partners, "PYR3", 1, 40);
        MakeTable(partners, {{5, QStringLiteral("ООО Ромашка")}});
        const auto day = [this](const char* d) {
            return ServerKind() == 4 ? QStringLiteral("DATE '%1'").arg(QLatin1String(d)) : QStringLiteral("'%1'").arg(QLatin1String(d));
        };
        const char* rows[][3] = {{"1000001", "15", "2024-03-12"}, {"1000002", "15", "2024-03-12"},
                                 {"1000003", "16", "2024-03-13"}, {"1000004", "17", "2024-02-20"}};
        for (const auto& r : rows)
            db->Execute(QStringLiteral("INSERT INTO T_GX (F_PROV, NOM, DATA_D, NOM_STR, V_DBT, C_KRT, S_SUM, S_SUM_V) "
                                       "VALUES (%1, %2, %3, 1, '20', '51', 10, 0)")
                            .arg(QLatin1String(r[0]), QLatin1String(r[1]), day(r[2])));
        // Operation 15 of 12.03.2024 opened for editing, its lines as the posting form holds them.
        op = std::make_unique<TGX_Class>(gxInfo, nullptr);
        op->Nom = 15;
        op->NomProv = 1000001;
        op->Date = Day(2024, 3, 12);
        ASSERT_EQ(op->Start(false), 0);
        Attach(*op);
        TDataSet& journal = *op->GetDataSet(false);
        TXTable& lines = *op->Lines;
        for (journal.First(); !journal.Eof(); journal.Next()) {
            lines.Append();
            for (int i = 0; i < journal.Fields().Count(); ++i)
                if (TField* f = lines.FindField(journal.Fields()[i].FieldName())) f->SetValue(journal.Fields()[i].Value());
            lines.Post();
        }
        lines.First();
        op->AttachToTable(lines, nullptr);
    }
    void TearDown() override
    {
        op.reset();
        SetGxLineServices(nullptr);
        SetDocServices(nullptr);
        SetDocSumServices(nullptr);
        GxTest::TearDown();
    }
    TField& F(const char* alias) { return op->Lines->FieldByAlias(QLatin1String(alias)); }

    // Types the value into the current line as the grid does: "" when it is taken, "refused"
    // after a silent refusal, the text of any other exception. The edit is cancelled after.
    QString Type(const char* alias, const QVariant& value)
    {
        TXTable& t = *op->Lines;
        if (t.State() == dsBrowse) t.Edit();
        QString outcome;
        try {
            F(alias).SetValue(value);
        } catch (const EAbort&) {
            outcome = QStringLiteral("refused");
        } catch (const Exception& e) {
            outcome = e.Message();
        }
        return outcome;
    }
    // What was shown since the last Mark.
    void Mark() { mark_ = prompts.shown().size(); }
    QString LastText() const { return prompts.shown().size() > mark_ ? prompts.shown().back().text : QString(); }
    bool Shown() const { return prompts.shown().size() > mark_; }

    std::unique_ptr<TGX_Class> op;
    size_t mark_ = 0;
};

TEST_P(GxFieldChecks, AnOperationNumberIsUniqueInThePeriodOfTheLinesDate)
{
    struct Case {
        const char* name;
        QDate date;
        int nom;
        QString outcome;
        QString message;
    };
    const QString taken = QStringLiteral("В журнале уже имеется проводка с номером %1 и за тот же отчетный период");
    const std::vector<Case> cases = {
        {"zero", QDate(2024, 3, 12), 0, QStringLiteral("refused"), QStringLiteral("Такой номер проводки вводить нельзя!")},
        {"negative", QDate(2024, 3, 12), -4, QStringLiteral("refused"), QStringLiteral("Такой номер проводки вводить нельзя!")},
        {"another operation's", QDate(2024, 3, 12), 16, QStringLiteral("refused"), taken.arg(16)},
        // The operation's own lines in the journal are no other operation.
        {"its own", QDate(2024, 3, 12), 15, QString(), QString()},
        {"free", QDate(2024, 3, 12), 17, QString(), QString()},
        {"taken in February", QDate(2024, 2, 1), 17, QStringLiteral("refused"), taken.arg(17)},
        {"free in February", QDate(2024, 2, 1), 16, QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        op->Lines->Edit();
        SetFieldValue(F("DATA_D"), TMValue(TMDate(FromQDate(c.date), false)), true);
        Mark();
        if (!c.message.isEmpty()) prompts.Answer(mrOk);
        const int before = F("NOM").AsInteger();
        EXPECT_EQ(Type("NOM", c.nom), c.outcome);
        EXPECT_EQ(LastText(), c.message);
        EXPECT_EQ(F("NOM").AsInteger(), c.outcome.isEmpty() ? c.nom : before);
        op->Lines->Cancel();
    }
}

TEST_P(GxFieldChecks, APostingDateOutsideThePeriodFollowsTheConfiguredLevel)
{
    struct Case {
        QString warn;
        QDate date;  // null: the date cleared
        int answer;  // to the question, when one is asked
        QString outcome;
        QString message;  // the text shown, empty for none
    };
    const QString early = QStringLiteral("Эта дата меньше начала отчетного периода.");
    const QString late = QStringLiteral("Эта дата больше конца отчетного периода.");
    const QString ask = QStringLiteral("\nВы уверены, что дата введена верно?");
    const QString forbidden = QStringLiteral("\nВвод такой даты запрещен конфигурацией");
    const QDate feb(2024, 2, 28), apr(2024, 4, 2), mar(2024, 3, 31);
    const QString refused = QStringLiteral("refused");
    const std::vector<Case> cases = {
        {"11", feb, mrYes, QString(), early + ask},  {"11", feb, mrNo, refused, early + ask},
        {"11", apr, mrYes, QString(), late + ask},   {"22", feb, mrYes, refused, early + forbidden},
        {"22", apr, mrYes, refused, late + forbidden}, {"02", feb, mrYes, refused, early + forbidden},
        {"02", apr, mrYes, refused, late + forbidden}, {"10", feb, mrYes, QString(), early + ask},
        {"10", apr, mrYes, QString(), QString()},    {"1", apr, mrYes, QString(), QString()},
        {"11", QDate(), mrYes, QString(), early + ask}, {"22", mar, mrYes, QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.warn + u' ' + c.date.toString(Qt::ISODate)).toStdString());
        op->DatesWarn = c.warn;
        Mark();
        if (!c.message.isEmpty()) prompts.Answer(c.message.endsWith(ask) ? c.answer : mrOk);
        EXPECT_EQ(Type("DATA_D", c.date.isNull() ? QVariant() : QVariant(c.date)), c.outcome);
        EXPECT_EQ(LastText(), c.message);
        if (c.message.endsWith(ask)) {
            // The question starts on No.
            EXPECT_EQ(prompts.shown().back().defaultResult, mrNo);
            EXPECT_EQ(prompts.shown().back().buttons, mbYes | mbNo);
        }
        // A refused date never reaches the line.
        if (!c.outcome.isEmpty()) EXPECT_EQ(F("DATA_D").AsDateTime(), FromQDate(QDate(2024, 3, 12)));
        op->Lines->Cancel();
    }
}

TEST_P(GxFieldChecks, CodesAreCheckedOrAcceptedBlank)
{
    struct Case {
        const char* alias;
        QVariant value;
        QString outcome;
        QString message;
    };
    const std::vector<Case> cases = {
        {"COD1", 0, QString(), QString()},
        {"COD1", 5, QString(), QString()},
        {"COD1", 6, QStringLiteral("refused"), QStringLiteral("Партнера с кодом 6 нет в справочнике!")},
        {"OTD", QString(), QString(), QString()},
        {"KOD", QString(), QString(), QString()},
        {"OPER", QStringLiteral("12"), QString(), QString()},
        {"OPER", QStringLiteral("13"), QStringLiteral("refused"), QStringLiteral("Такой операции не существует")},
        {"KURS", 90.5, QStringLiteral("Сначала укажите код валюты"), QString()},
        {"S_SUM_V", 3.0, QStringLiteral("Сначала укажите код валюты"), QString()},
        // A debit typed while the credit is blank tests the account alone.
        {"C_KRT", QString(), QString(), QString()},
        {"V_DBT", QStringLiteral("60"), QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.alias) + ' ' + c.value.toString().toStdString());
        Mark();
        if (!c.message.isEmpty()) prompts.Answer(mrOk);
        EXPECT_EQ(Type(c.alias, c.value), c.outcome);
        EXPECT_EQ(LastText(), c.message);
        if (!c.outcome.isEmpty()) op->Lines->Cancel();
    }
    op->Lines->Cancel();
}

TEST_P(GxFieldChecks, AForbiddenPairIsRefusedOnEitherSide)
{
    // 20/60 is no allowed correspondence; asked whether to take it, the user says No.
    for (const char* side : {"C_KRT", "V_DBT"}) {
        SCOPED_TRACE(side);
        op->Lines->Edit();
        SetFieldValue(F("V_DBT"), TMValue(QStringLiteral("20")), true);
        SetFieldValue(F("C_KRT"), TMValue(QStringLiteral("60")), true);
        SetFieldValue(F(side == std::string("C_KRT") ? "C_KRT" : "V_DBT"), TMValue(QStringLiteral("51")), true);
        Mark();
        prompts.Answer(mrNo);
        const bool credit = side == std::string("C_KRT");
        EXPECT_EQ(Type(side, credit ? QStringLiteral("60") : QStringLiteral("20")), QStringLiteral("refused"));
        EXPECT_TRUE(Shown());
        EXPECT_EQ(F(side).AsString().trimmed(), QStringLiteral("51"));
        op->Lines->Cancel();
    }
    // An allowed pair passes without a word.
    op->Lines->Edit();
    SetFieldValue(F("C_KRT"), TMValue(QStringLiteral("51")), true);
    Mark();
    EXPECT_EQ(Type("V_DBT", QStringLiteral("60")), QString());
    EXPECT_FALSE(Shown());
    op->Lines->Cancel();
}

TEST_P(GxFieldChecks, ChangingADocumentTypeClearsItsNumber)
{
    op->Lines->Edit();
    SetFieldValue(F("TIP_D"), TMValue(5), true);
    SetFieldValue(F("NOM_D"), TMValue(QStringLiteral("N-1")), true);
    SetFieldValue(F("NOM_O"), TMValue(QStringLiteral("B-2")), true);
    EXPECT_EQ(Type("TIP_D", 7), QString());
    EXPECT_EQ(F("NOM_D").AsString(), QString());
    EXPECT_EQ(F("NOM_O").AsString(), QStringLiteral("B-2"));
    // An unknown type is refused with the type's own message; the group stays.
    SetFieldValue(F("NOM_D"), TMValue(QStringLiteral("N-1")), true);
    Mark();
    prompts.Answer(mrOk);
    EXPECT_EQ(Type("TIP_D", 99), QStringLiteral("refused"));
    EXPECT_TRUE(Shown());
    EXPECT_EQ(F("TIP_D").AsInteger(), 7);
    EXPECT_EQ(F("NOM_D").AsString(), QStringLiteral("N-1"));
    // A number without a type is taken as typed.
    EXPECT_EQ(Type("NOM_O", QStringLiteral("B-3")), QString());
    EXPECT_EQ(F("NOM_O").AsString(), QStringLiteral("B-3"));
    op->Lines->Cancel();
}

TEST_P(GxFieldChecks, ColumnsWithoutAReferenceBookSaySo)
{
    const QString none = QStringLiteral("Здесь справочник не предусмотрен!");
    for (const char* alias : {"NOM", "DATA_D", "S_SUM", "S_SUM_V", "NOM_STR"}) {
        SCOPED_TRACE(alias);
        Mark();
        prompts.Answer(mrOk);
        op->FieldLookup(F(alias));
        EXPECT_EQ(LastText(), none);
    }
    // An analytics column beyond the side's kinds, or of a blank kind.
    for (const char* alias : {"ANAL_CODE", "ANAL_CODE5"}) {
        SCOPED_TRACE(alias);
        Mark();
        prompts.Answer(mrOk);
        op->FieldLookup(op->DbtAnalit->FieldByAlias(QLatin1String(alias)));
        EXPECT_EQ(LastText(), none);
    }
    Mark();
    prompts.Answer(mrOk);
    op->FieldLookup(F("KURS"));
    EXPECT_EQ(LastText(), QStringLiteral("Сначала задайте код валюты"));
    Mark();
    prompts.Answer(mrOk);
    op->FieldLookup(F("NOM_O"));
    EXPECT_EQ(LastText(), QStringLiteral("Не задан тип документа!"));
}

// Until the contract journal answers, a contract number is taken unchecked and its choice
// tells that it is not available yet.
TEST_P(GxFieldChecks, ContractsWaitForTheContractJournal)
{
    QString number = QStringLiteral("Д-1");
    QString contract = number;
    qint32 id = 0, stage = 2;
    TMasOb places;
    Mark();
    EXPECT_TRUE(GxLineServices().LookupContract(number, false, false, places, nullptr));
    EXPECT_TRUE(GxLineServices().ChooseContractStage(contract, id, stage, false, false));
    EXPECT_FALSE(Shown());
    prompts.Answer(mrOk);
    EXPECT_FALSE(GxLineServices().LookupContract(number, true, false, places, nullptr));
    EXPECT_EQ(LastText(), QStringLiteral("Команда пока недоступна: выбор договора"));
    EXPECT_EQ(number, QStringLiteral("Д-1"));
}

INSTANTIATE_TEST_SUITE_P(Drivers, GxFieldChecks, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
