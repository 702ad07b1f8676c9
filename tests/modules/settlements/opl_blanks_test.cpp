// The free lines of the journal for a document that brings no accompanying documents: the
// shipped queries of each kind on the journal of each server with their parameters, the
// window's choice taken into the working set (one invoice from two lines adds up, documents
// that do not fit fail the whole choice), and the texts of each ending.

#include "blanks_fixture.h"

using namespace settlements_test;

class OplBlanks : public BlanksTest {
protected:
    void SetUp() override
    {
        BlanksTest::SetUp();
        if (HasFatalFailure()) return;
        previousWindow_ = SetBlanksWindow([this](TOplDoks& set, TQueryInfo& query, std::vector<QVariantMap>& chosen) {
            return Window(set, query, chosen);
        });
    }
    void TearDown() override
    {
        SetBlanksWindow(std::move(previousWindow_));
        BlanksTest::TearDown();
    }
    // The rows of the free-lines query as the window opens it, each as ID|COD1|NOM_2|SUM_2|NOM_3.
    QStringList Open(TOplDoks& set, TQueryInfo& query, TQuery& q)
    {
        q.Close();
        TQueryMan::PrepareQuery(&q, query);
        set.SetBlanksParams(q);
        q.Open();
        QStringList rows;
        for (q.First(); !q.Eof(); q.Next())
            rows << QStringList{q.FieldByName(QStringLiteral("COD1")).AsString(), q.FieldByName(QStringLiteral("NOM_2")).AsString().trimmed(),
                                QString::number(q.FieldByName(QStringLiteral("SUM_2")).AsFloat(), 'f', 2),
                                q.FieldByName(QStringLiteral("NOM_3")).AsString().trimmed()}
                        .join(u'|');
        return rows;
    }
    // The window as the operator uses it: the rows of one partner, then of all, then back;
    // the rows whose numbers `marked` names are taken, `answer` closes it.
    int Window(TOplDoks& set, TQueryInfo& query, std::vector<QVariantMap>& chosen)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        shown << Open(set, query, q).join(u' ');
        captions << set.BlanksCaption() + u'/' + set.BlanksButtonCaption();
        set.AllPartners = !set.AllPartners;
        shown << Open(set, query, q).join(u' ');
        captions << set.BlanksCaption() + u'/' + set.BlanksButtonCaption();
        set.AllPartners = !set.AllPartners;
        Open(set, query, q);
        int row = 0;
        for (q.First(); !q.Eof(); q.Next(), ++row) {
            if (!marked.contains(row)) continue;
            QVariantMap values;
            for (int i = 0; i < q.Fields().Count(); ++i) values.insert(q.Fields()[i].FieldName().toUpper(), q.Fields()[i].Value());
            chosen.push_back(values);
        }
        return answer;
    }

    QStringList shown, captions;
    QList<int> marked;
    int answer = mrOk;

private:
    TBlanksWindow previousWindow_;
};

// A payment of partner 105: its free lines by partner and for all partners, two lines of one
// invoice taken into one accompanying document of 500.00 with both lines, the second line's
// shipment kept in its third slot.
TEST_P(OplBlanks, TwoLinesOfOneInvoiceAreOneDocument)
{
    TOplDoks set(2, 1, 105);
    ASSERT_TRUE(set.CheckStructure(nullptr));
    set.BlankCaption = QStringLiteral("Свободные счета");
    marked = {0, 1};
    QString message;
    EXPECT_EQ(set.ChooseBlanks(message, nullptr), 2);
    // The line whose payment slot holds a payment, the other direction's line and, for one
    // partner, the other partner's line are not free.
    EXPECT_EQ(shown.join(u'\n').toStdString(),
              QStringLiteral("105|С-77|300.00| 105|С-77|200.00|Н-5 105|Н-81|40.00|\n"
                             "105|С-77|300.00| 105|С-77|200.00|Н-5 106|С-78|50.00| 105|Н-81|40.00|")
                  .toStdString());
    EXPECT_EQ(captions, QStringList({"Свободные счета по партнеру 105/Все партнеры", "Свободные счета по всем партнерам/Один партнер"}));
    ASSERT_TRUE(set.LinkedDoks);
    ASSERT_EQ(set.LinkedDoks->Count(), 1);
    const TOplDok& invoice = *set.LinkedDoks->Item(0);
    EXPECT_EQ(invoice.Key, QStringLiteral("12;77"));
    EXPECT_EQ(invoice.Sum.ToDouble(), 500.0);
    EXPECT_EQ(invoice.NDogM, QStringLiteral("Д-1"));
    EXPECT_EQ(invoice.TypeName, QStringLiteral("Счет"));
    EXPECT_TRUE(invoice.Partial);
    EXPECT_EQ(set.LinkedKind, 1);
    EXPECT_EQ(std::vector<int>({set.OwnSlot, set.SecondSlot, set.ThirdSlot}), std::vector<int>({osF, osD, osOT}));
    ASSERT_EQ(set.OtherLines.Count(), 2);
    EXPECT_EQ(set.OtherLines.Item(1)->Nom3, QStringLiteral("Н-5"));
    EXPECT_EQ(set.OtherLines.Item(1)->Sum2.ToDouble(), 200.0);
    EXPECT_EQ(set.OtherLines.Item(1)->Dok, &invoice);
    EXPECT_EQ(message, QStringLiteral("Нет ни одного документа, подходящего для одновременного включения в журнал"));
}

// The endings: documents that do not fit fail the whole choice and leave the kind and slots
// of no accompanying document; nothing marked; Cancel; a kind without free lines.
TEST_P(OplBlanks, TheChoiceEndsAndItsTexts)
{
    struct Case {
        const char* what;
        int kind;
        QList<int> marked;
        int answer;
        int count;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"an invoice with a shipment", 2, {0, 2}, mrOk, 0, "Выбранные документы не подходят для одновременного включения в журнал"},
        {"nothing marked", 2, {}, mrOk, 0, "Нет ни одного документа, подходящего для одновременного включения в журнал"},
        {"cancelled", 2, {0}, mrCancel, 0, "Не произведен выбор документов для одновременного включения в журнал"},
        {"aborted", 2, {0}, -1, -1, ""},
        {"a kind without free lines", 0, {0}, mrOk, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TOplDoks set(c.kind, 1, 105);
        ASSERT_TRUE(set.CheckStructure(nullptr));
        marked = c.marked;
        answer = c.answer;
        QString message;
        EXPECT_EQ(set.ChooseBlanks(message, nullptr), c.count);
        EXPECT_EQ(message.toStdString(), c.message);
        EXPECT_EQ(set.LinkedKind, 0);
        EXPECT_FALSE(set.LinkedDoks);
        EXPECT_EQ(set.OtherLines.Count(), 0);
        if (c.kind == 2) EXPECT_EQ(std::vector<int>({set.SecondSlot, set.ThirdSlot}), std::vector<int>({osD, osOT}));
    }
}

// A shipment taken first sets the slots of shipments; the invoice after it fails the choice,
// and the slots go back to those of a payment without accompanying documents.
TEST_P(OplBlanks, AFailedChoiceLeavesTheSlotsOfNoAccompanyingKind)
{
    TOplDoks set(2, 1, 105);
    set.SetSlots();
    const auto row = [](int tip, int id, const char* number) {
        return QVariantMap{{QStringLiteral("ID"), id}, {QStringLiteral("COD1"), 105}, {QStringLiteral("TIP_2"), tip},
                           {QStringLiteral("ID_2"), id}, {QStringLiteral("NOM_2"), QString::fromUtf8(number)},
                           {QStringLiteral("SUM_2"), 10.0}};
    };
    QString message;
    EXPECT_EQ(set.TakeBlanks({row(13, 1, "Н-1")}, message), 1);
    EXPECT_EQ(std::vector<int>({set.SecondSlot, set.ThirdSlot}), std::vector<int>({osOT, osD}));
    EXPECT_EQ(set.TakeBlanks({row(13, 2, "Н-2"), row(12, 3, "С-3")}, message), 0);
    EXPECT_EQ(message, QStringLiteral("Выбранные документы не подходят"));
    EXPECT_EQ(set.LinkedKind, 0);
    EXPECT_EQ(std::vector<int>({set.SecondSlot, set.ThirdSlot}), std::vector<int>({osD, osOT}));
    EXPECT_FALSE(set.LinkedDoks);
    EXPECT_EQ(set.OtherLines.Count(), 0);
}

// Each shipped query gives every column the choice reads, on the journal of each server.
TEST_P(OplBlanks, TheShippedQueriesGiveTheirColumns)
{
    for (int kind : {1, 2, 3}) {
        SCOPED_TRACE(kind);
        TQueryInfo* query = OpenOplataQuery(BlanksQueryName(kind), fqReport | fqReturnsRows);
        ASSERT_NE(query, nullptr);
        TOplDoks set(kind, 2, 105);
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        Open(set, *query, q);
        for (const char* column : {"ID", "COD1", "N_DOG_M", "N_ET", "TAB_N", "KOD", "D_OK", "ID_2", "TIP_2", "NOM_2", "DATA_2",
                                   "SUM_2", "KURS_2", "SUMV_2", "NOMP_2", "ID_3", "TIP_3", "NOM_3", "DATA_3", "SUM_3", "KURS_3",
                                   "SUMV_3", "NOMP_3"})
            EXPECT_NE(q.FindField(QLatin1String(column)), nullptr) << column;
        for (int f = 0; f < query->Fields.Count(); ++f) EXPECT_NE(q.FindField(query->Fields.GetItem(f)->Name), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, OplBlanks, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird), DriverName);
