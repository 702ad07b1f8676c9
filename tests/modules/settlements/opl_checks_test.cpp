// The checks of a document before the settlements journal: the payment direction from the
// type, from the document's own field or from its partners against the own enterprise (with
// the complaint when the own enterprise stands as the partner), the partner's code, and the
// document's relation to the journal with the document found in its register by one keyed
// statement, or usable from its requisites.

#include "documents/doc_numbering_fixture.h"

#include "accounting/doc_types.h"
#include "configdb/config_db.h"
#include "fixedassets/default_forms.h"
#include "tableforms/m_bases.h"
#include "tableforms/standard_register.h"
#include "formula/descript.h"
#include "modules/settlements/opl_checks.h"
#include "modules/settlements/opl_doks.h"
#include "platform/base/exception.h"

#include <map>

namespace {

void Fill(TMasOb& places, const std::map<QString, TMValue>& values)
{
    for (const auto& [key, value] : values) {
        const QString group = key.section(u'@', 0, 0), name = key.section(u'@', 1);
        places.AddMesto(new TMesto(TMName(QString(), name, name, QString(), group, QString(), QString()), 0, 0));
        places.SetValue(key, value);
    }
}

TReeInfo TypeOf(const char* control, const QString& name = QStringLiteral("Платежное поручение"))
{
    TReeInfo t;
    t.TIP = 8;
    t.NAME_D = name;
    t.CONTROL = QLatin1String(control);
    return t;
}

}  // namespace

class SettlementsChecks : public ServerSkipping<DocNumberingTest> {
protected:
    void SetUp() override
    {
        ServerSkipping<DocNumberingTest>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        WriteDefaultPlaces(dir.File(QStringLiteral("MASOB.DAT")), {});
        bases_ = std::make_unique<TMBases>(dir.File(QStringLiteral("MASOB.DAT")));
        previousBases_ = SetMBases(bases_.get());
        DropStandardRegister();
        // The document types with their settlements settings.
        Sql(QStringLiteral("DROP TABLE SPR_DOK"), {});
        GetTblMan()->DeleteTblInfo(GetTblMan()->FindItem(QStringLiteral("SPR_DOK")));
        TTblInfo info;
        info.Alias = QStringLiteral("SPR_DOK");
        info.PhysicalName = QStringLiteral("SPR_DOK");
        info.Database = QStringLiteral("TRAMIN");
        info.ServerKind = static_cast<quint8>(ServerKind());
        AddField(info, "TIP", 0, 0, 0, {}, 11);
        AddField(info, "NAME_D", 1, 40);
        AddField(info, "NAME_R", 1, 20);
        AddField(info, "WHERE_OPL", 0, 0, 0, {}, 11);
        AddField(info, "WHERE_BOOK", 0, 0, 0, {}, 11);
        AddField(info, "CONTROL", 1, 1);
        MakeTable(info, {{5, QStringLiteral("Счет"), QStringLiteral("REE_T"), 1, 1, QStringLiteral("+")},
                         {8, QStringLiteral("Платежное поручение"), QStringLiteral("REE_T"), 2, 0, QStringLiteral("-")},
                         {9, QStringLiteral("Справка"), QStringLiteral("REE_T"), 0, 0, QString()},
                         {11, QStringLiteral("Акт"), QStringLiteral(" "), 3, 0, QString()}});
        AddDoc(1, 5, QStringLiteral("A-1"), QDate(2024, 3, 5), 105, 21);
        AddDoc(2, 5, QStringLiteral("A-2"), QDate(2024, 3, 6), 105, 21);
        AddDoc(3, 9, QStringLiteral("C-1"), QDate(2024, 3, 7), 105, 21);
    }
    void TearDown() override
    {
        if (bases_) {
            SetMBases(previousBases_);
            DropStandardRegister();
        }
        ServerSkipping<DocNumberingTest>::TearDown();
    }
    void SetOwnCode(int code)
    {
        TDescript* d = DeclaredDescript(QStringLiteral("kfg_self"), QStringLiteral("Код Вашего предприятия в справочнике партнеров"),
                                        ckInteger, QStringLiteral("1"));
        ASSERT_TRUE(d);
        ASSERT_TRUE(cfg->WriteInt(*d, code));
    }

private:
    std::unique_ptr<TMBases> bases_;
    TMBases* previousBases_ = nullptr;
};

// The direction by the type's CONTROL, the document's own field when from a posting, and the
// partners against the own enterprise; without kfg_self the own code is 1.
TEST_P(SettlementsChecks, PaymentDirectionAndPartner)
{
    struct Case {
        const char* what;
        const char* control;
        bool fromPosting;
        std::map<QString, TMValue> places;
        bool noOwnCheck;
        int direction;
        int partner;
    };
    const std::vector<Case> cases = {
        {"the type's +", "+", false, {{"PLAT@COD1", TMValue(105)}, {"POL@COD1", TMValue(1)}}, false, 1, 105},
        {"the type's -", "-", false, {{"PLAT@COD1", TMValue(1)}, {"POL@COD1", TMValue(7)}}, false, 2, 7},
        {"the document's own field from a posting", " ", true, {{"_FIELDS@CONTROL", TMValue("-")}}, true, 2, 0},
        {"own field ignored outside a posting", " ", false, {{"_FIELDS@CONTROL", TMValue("-")}}, true, 0, 0},
        {"no receiver: the partner pays", " ", false, {{"PLAT@COD1", TMValue(105)}}, false, 1, 105},
        {"the own enterprise receives: the partner pays", " ", false, {{"PLAT@COD1", TMValue(105)}, {"POL@COD1", TMValue(1)}},
         false, 1, 105},
        {"a foreign receiver and no payer: we pay", " ", false, {{"POL@COD1", TMValue(7)}}, false, 2, 7},
        {"foreign codes on both sides stay undetermined", " ", false, {{"PLAT@COD1", TMValue(105)}, {"POL@COD1", TMValue(7)}},
         false, 0, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMasOb places;
        Fill(places, c.places);
        EXPECT_EQ(GetPaymentDirection(c.fromPosting, places, c.noOwnCheck, TypeOf(c.control), QStringLiteral("К")), c.direction);
        EXPECT_EQ(GetDocPartnerCode(false, places, c.direction, false), c.partner);
    }
    EXPECT_TRUE(prompts.shown().empty()) << prompts.Texts().join(u'\n').toStdString();
    // A posting line's partner comes first; with posting only even when it is 0.
    TMasOb posting;
    Fill(posting, {{"G_X@COD1", TMValue(0)}, {"POL@COD1", TMValue(7)}});
    EXPECT_EQ(GetDocPartnerCode(true, posting, 2, false), 7);
    EXPECT_EQ(GetDocPartnerCode(true, posting, 2, true), 0);
    posting.SetValue(QStringLiteral("G_X@COD1"), TMValue(44));
    EXPECT_EQ(GetDocPartnerCode(true, posting, 2, false), 44);
}

// A payment whose payer is the own enterprise though the partner should pay: OK goes on with
// the direction, Cancel ends the caller's operation silently.
TEST_P(SettlementsChecks, TheOwnEnterpriseAsThePartnerIsQuestioned)
{
    SetOwnCode(21);
    TMasOb places;
    Fill(places, {{"PLAT@COD1", TMValue(21)}, {"POL@COD1", TMValue(105)}, {"DOC@NOM_D", TMValue(" 15 ")}});
    const QString text = QStringLiteral("Платежное поручение с номером 15:\nв качестве кода плательщика указан собственный код,\n"
                                        "что не соответствует направлению платежа");
    prompts.Answer(mrOk, text);
    EXPECT_EQ(GetPaymentDirection(false, places, false, TypeOf("+"), QStringLiteral("Контроль взаиморасчетов")), 1);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].text, text);
    EXPECT_EQ(prompts.shown()[0].caption, QStringLiteral("Контроль взаиморасчетов"));
    EXPECT_EQ(prompts.shown()[0].kind, TMsgKind::Information);
    prompts.Answer(mrCancel, QStringLiteral("получателя"));
    places.SetValue(QStringLiteral("PLAT@COD1"), TMValue(105));
    places.SetValue(QStringLiteral("POL@COD1"), TMValue(21));
    EXPECT_THROW(GetPaymentDirection(false, places, false, TypeOf("-"), QStringLiteral("К")), EAbort);
}

// The document in its register: refused without type or number, of an unknown type, of a
// type without relation; found by its identifier (the places then hold its row); refused by
// identifier under another number; missing from the register but usable from its requisites.
TEST_P(SettlementsChecks, TheDocumentInItsRegister)
{
    struct Case {
        const char* what;
        qint32 type;
        const char* number;
        qint32 id;
        int expected;  // direction expected
        bool journal;
        int result;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"no type", 0, "A-1", 1, 1, true, 0, "Не задан тип или номер документа"},
        {"a blank number", 5, "  ", 1, 1, true, 0, "Не задан тип или номер документа"},
        {"an unknown type", 7, "A-1", 1, 1, true, 0, "Неизвестный тип документа: 7"},
        {"no relation to the journal, though it exists", 9, "C-1", 3, 1, true, 0, "Справка с номером C-1\nне имеет отношения к журналу взаиморасчетов"},
        {"no relation to the books", 8, "П-1", 0, 2, false, 0, "Платежное поручение с номером П-1\nне имеет отношения к книгам продаж/покупок"},
        {"found by its identifier", 5, "A-1", 1, 1, true, 1, ""},
        {"another number under the identifier: not taken, usable from its requisites", 5, "A-9", 1, 1, true, 2,
         "Счет с номером A-9\nотсутствует в реестре"},
        {"not in its register, of the right direction", 5, "A-7", 44, 1, true, 2, "Счет с номером A-7\nотсутствует в реестре"},
        {"not in its register, of the wrong direction", 8, "П-7", 45, 1, true, 0, "Платежное поручение с номером П-7\nне подходит по направлению платежа"},
        {"a type kept in no register", 11, "Н-1", 0, 1, true, 2, "Акт с номером Н-1\nв реестрах не хранится"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMasOb places;
        TReeInfo info;
        QString error;
        const int result = CheckDocForJournal(c.type, QString::fromUtf8(c.number), c.id, Day(2024, 3, 9), places, info, c.expected,
                                              c.journal, &error);
        EXPECT_EQ(result, c.result);
        if (*c.error) {
            EXPECT_EQ(error, QString::fromUtf8(c.error));
        }
        if (result == 1) {
            EXPECT_EQ(places.GetValue(QStringLiteral("DOC@ID")).AsInteger(), c.id);
            EXPECT_EQ(places.GetValue(QStringLiteral("PLAT@COD1")).AsInteger(), 105);
        }
        if (result == 2) {
            EXPECT_EQ(places.GetValue(QStringLiteral("DOC@TYP_D")).AsInteger(), c.type);
            EXPECT_EQ(places.GetValue(QStringLiteral("DOC@NOM_D")).AsString(), QString::fromUtf8(c.number));
            EXPECT_EQ(TMDate(places.GetValue(QStringLiteral("DOC@DATA_D"))), Day(2024, 3, 9));
            // The identifier of no row stays with the document; one that names another is dropped.
            EXPECT_EQ(places.GetValue(QStringLiteral("DOC@ID")).AsInteger(), c.id == 1 ? 0 : c.id);
        }
    }
    // The identifier's row under another number: without a place for the text the registers
    // are searched by the number, which finds the other document.
    TMasOb places;
    TReeInfo info;
    EXPECT_EQ(CheckDocForJournal(5, QStringLiteral("A-2"), 1, Day(2024, 3, 9), places, info, 1, true, nullptr), 1);
    EXPECT_EQ(places.GetValue(QStringLiteral("DOC@ID")).AsInteger(), 2);
}

INSTANTIATE_TEST_SUITE_P(Drivers, SettlementsChecks, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);
