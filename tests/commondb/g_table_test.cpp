// Companion value tables on both servers: the keys of new companion rows, storing and
// deleting a value under the main record's key, and a companion without a value field.

#include "commondb/g_table.h"
#include "commondb_fixture.h"
#include "common/mvalue.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "tables/xtable.h"

namespace {

class GTable : public CommonDbTest {
protected:
    // The main table PICS (ID, PIC key) with one row whose key is `key`, and its companion
    // PICS_G whose key field has the kind and size given.
    void Make(int keyKind, int keyWidth, const std::vector<QVariantList>& companionRows, const QVariant& key = {},
              const QString& alias = "PICS")
    {
        TTblInfo main;
        Describe(main, alias);
        AddField(main, "ID", 0, 0, 0, {}, 11);
        AddField(main, "PIC", 1, 10);
        MakeTable(main, {{1, key}});
        TTblInfo store;
        Describe(store, alias + "_G");
        AddField(store, "GKEY", keyKind, keyWidth, 0, {}, keyKind == 0 ? 11 : 0);
        AddField(store, "BODY", 1, 20);
        MakeTable(store, companionRows);
        pics.Close();
        companion.Close();
        pics.SetTblAlias(alias);
        pics.Open();
        companion.SetTblAlias(alias + "_G");
        companion.Open();
    }
    int Rows(const QString& where = {})
    {
        TQuery q;
        q.DatabaseName = "XTEST";
        q.SQL << "SELECT COUNT(*) FROM PICS_G" + (where.isEmpty() ? QString() : " WHERE " + where);
        q.Open();
        return q.Fields()[0].AsInteger();
    }
    TXTable pics, companion;
};

TEST_P(GTable, NewKeysGoOnWithTheNumbering)
{
    struct Case {
        const char* name;
        int kind, width;
        std::vector<QVariantList> rows;
        QVariant expected;
    };
    const Case cases[] = {
        {"empty: 2, blank-padded", 1, 5, {}, "    2"},
        {"zero-padded", 1, 5, {{"00012", "a"}, {"ABC", "b"}}, "00013"},
        {"blank-padded", 1, 5, {{"   41", "a"}}, "   42"},
        {"taken next", 1, 5, {{"00012", "a"}, {"00013", "b"}, {"ZZ", "c"}}, "00014"},
        {"letters only", 1, 3, {{"ABC", "a"}}, "  2"},
        {"numeric", 0, 0, {{4, "a"}, {9, "b"}}, 10},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(c.kind, c.width, c.rows, {}, QStringLiteral("P%1").arg(++n));
        EXPECT_EQ(NewGTableKey(companion).toString(), c.expected.toString());
    }
}

TEST_P(GTable, AUsedUpWidthIsSaidAndNothingIsWritten)
{
    Make(1, 1, {{"8", "a"}, {"9", "b"}});
    EXPECT_EQ(MessageOf([&] { NewGTableKey(companion); }),
              "Ошибка при записи изображения в таблицу PICS_G:\n не удалось подобрать свободное значение поля GKEY");
    EXPECT_NE(MessageOf([&] {
                  pics.Edit();
                  SaveFieldValueToGTable("PICS", TMValue(QStringLiteral("new")), pics.FieldByName("PIC"), {});
              }),
              "no error");
    EXPECT_EQ(Rows(), 2);
    EXPECT_TRUE(pics.FieldByName("PIC").IsNull());
}

TEST_P(GTable, ValuesAreStoredUnderTheMainKeyAndDeletedWithIt)
{
    Make(1, 5, {{"00003", "old"}}, "00003");
    TField& key = pics.FieldByName("PIC");
    SaveFieldValueToGTable("PICS", TMValue(QStringLiteral("changed")), key, {});
    EXPECT_EQ(key.AsString().trimmed(), "00003");
    EXPECT_EQ(Rows("BODY = 'changed'"), 1);

    EXPECT_EQ(pics.State(), dsBrowse);  // the key stayed: the main record untouched

    // An empty value deletes the companion row and empties the key, editing the record.
    SaveFieldValueToGTable("PICS", TMValue(QString()), key, {});
    EXPECT_EQ(Rows(), 0);
    EXPECT_TRUE(key.IsNull());
    EXPECT_EQ(pics.State(), dsEdit);

    // A new value gets a new key, written into the main record.
    SaveFieldValueToGTable("PICS", TMValue(QStringLiteral("new")), key, {});
    EXPECT_EQ(key.AsString(), "    2");
    TMValue read(QString{});
    ReadValueFromGTable("PICS", TMValue(key.AsString()), read);
    EXPECT_EQ(read.AsString().trimmed(), "new");

    // Deleting with the key kept leaves the main record as it was.
    DeleteGTableValue("PICS", key, true);
    EXPECT_EQ(Rows(), 0);
    EXPECT_EQ(key.AsString(), "    2");
    pics.Post();
}

TEST_P(GTable, ACompanionWithoutAValueFieldIsNamed)
{
    TTblInfo main;
    Describe(main, "ONE");
    AddField(main, "ID", 0, 0, 0, {}, 11);
    AddField(main, "PIC", 1, 10);
    MakeTable(main, {{1, "K1"}});
    TTblInfo store;
    Describe(store, "ONE_G");
    AddField(store, "GKEY", 1, 10);
    MakeTable(store, {{"K1"}});
    TXTable one;
    one.SetTblAlias("ONE");
    one.Open();
    TMValue read(QString{});
    EXPECT_EQ(MessageOf([&] { ReadValueFromGTable("ONE", TMValue(QStringLiteral("K1")), read); }),
              "Таблица значений ONE_G не имеет поля значения");
    one.Edit();
    EXPECT_EQ(MessageOf([&] { SaveFieldValueToGTable("ONE", TMValue(QStringLiteral("x")), one.FieldByName("PIC"), {}); }),
              "Таблица значений ONE_G не имеет поля значения");
    EXPECT_EQ(one.FieldByName("PIC").AsString(), "K1");
    one.Cancel();
}

INSTANTIATE_TEST_SUITE_P(Drivers, GTable, kBothServers, XTableDriverName);

}  // namespace
