// A fixed-asset document prepared from a movement of the asset, on SQLite and embedded
// Firebird over the sample enterprise: the card's data through the shipped query and the
// movement's own fields copied, a movement of another kind copies nothing, and a card the query
// does not find is told and nothing is made.

#include "fixedassets/default_content_fixture.h"

#include "documents/cash_orders.h"
#include "documents/doc_view.h"
#include "platform/base/exception.h"
#include "support/scripted_prompts.h"
#include "tableforms/mas_ob.h"

#include <memory>

namespace {
using namespace defaultcontent;

QString S(const char* text) { return QString::fromUtf8(text); }

class AssetDocument : public DefaultContentTest {
protected:
    TMesto* Place(TMasOb& array, const char* group, const char* name)
    {
        array.AddMesto(new TMesto(TMName(QString(), QLatin1String(name), QString(), QString(), QLatin1String(group), QString(),
                                         QString()),
                                  0, 0));
        return array.FindMesto(QLatin1String(group) + u'@' + QLatin1String(name));
    }
    // The new document's places over the movement table on the movement of the id.
    void Prepare(int id)
    {
        move = std::make_unique<TXTable>();
        move->SetTblAlias(QStringLiteral("OC_MOVE"));
        move->Open();
        ASSERT_TRUE(move->Locate(QStringLiteral("ID"), Variant(id)));
        array = std::make_unique<TMasOb>();
        for (const char* n : {"OC_INW", "OC_PROD_NAME", "OC_OTDEL", "OC_OPER_COD", "OC_E_CTOIM", "OC_MOL", "OC_OTD_OLD"})
            Place(*array, "OC_DOK", n);
        for (const char* n : {"C_KRT", "V_DBT"}) Place(*array, "DOC", n);
        Place(*array, "SUM", "SUM_D");
        array->SetDataSet(move.get());
        request = std::make_unique<TTriDok>();
        request->Place = Place(form, "OSN", "OC_N_OSN");
    }
    QString V(const char* name) { return array->GetValue(QLatin1String(name)).AsString().trimmed(); }

    std::unique_ptr<TXTable> move;
    std::unique_ptr<TMasOb> array;
    std::unique_ptr<TTriDok> request;
    TMasOb form;
};

TEST_P(AssetDocument, TheCardAndTheMovementCopied)
{
    ScriptedPrompts prompts;
    Prepare(1);
    QString caption = S("как было"), prompt;
    EXPECT_EQ(CashOrdersFromVedom(*array, request.get(), caption, prompt), 1);
    EXPECT_EQ(caption, S("как было"));
    EXPECT_EQ(V("OC_DOK@OC_INW"), QStringLiteral("01001"));
    EXPECT_EQ(V("OC_DOK@OC_PROD_NAME"), S("Административное здание"));
    EXPECT_EQ(V("OC_DOK@OC_OTDEL"), QStringLiteral("01"));
    EXPECT_EQ(V("OC_DOK@OC_OPER_COD"), QStringLiteral("1"));
    EXPECT_EQ(array->GetValue(QStringLiteral("OC_DOK@OC_E_CTOIM")).AsDouble(), 12500000.0);
    EXPECT_EQ(V("DOC@C_KRT"), QStringLiteral("08"));
    EXPECT_EQ(V("DOC@V_DBT"), QStringLiteral("01"));
    EXPECT_EQ(array->GetValue(QStringLiteral("SUM@SUM_D")).AsDouble(), 12500000.0);
    EXPECT_EQ(prompts.Texts(), QStringList());
}

TEST_P(AssetDocument, OtherKindsAndMissingCards)
{
    {
        // A movement of a kind outside the five: nothing copied, nothing told, still 1.
        ScriptedPrompts prompts;
        Run(QStringLiteral("UPDATE OC_MOVE SET OPER_TYPE = 'ИЗН' WHERE ID = 1"));
        Prepare(1);
        QString caption, prompt;
        EXPECT_EQ(CashOrdersFromVedom(*array, request.get(), caption, prompt), 1);
        EXPECT_EQ(V("OC_DOK@OC_INW"), QString());
        EXPECT_EQ(V("DOC@C_KRT"), QString());
        EXPECT_EQ(prompts.Texts(), QStringList());
        Run(QStringLiteral("UPDATE OC_MOVE SET OPER_TYPE = 'ПОСТ' WHERE ID = 1"));
    }
    {
        // A card the query does not find: told, and the creation stops with nothing made.
        ScriptedPrompts prompts;
        prompts.Answer(mrOk, S("Ошибка при переносе"));
        Run(QStringLiteral("UPDATE OC_MOVE SET COD = 999 WHERE ID = 1"));
        Prepare(1);
        QString caption, prompt;
        EXPECT_THROW(CashOrdersFromVedom(*array, request.get(), caption, prompt), EAbort);
        EXPECT_EQ(prompts.Texts(), QStringList{S("Ошибка при переносе данных из карточки.\nНе удалось найти информацию об основном "
                                                 "средстве.\nПопробуйте вернуться в карточку и сохранить ее!")});
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, AssetDocument, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
