#pragma once
// Document-type tests on each server: the parameter database loaded on the test's own
// database TRAMIN, the document-type table SPR_DOK described and filled there, and the
// reference book SPR_DOK with a look-up window that chooses the row of a given type.

#include "config/config_base.h"
#include "config/store_environment.h"
#include "configdb/config_db_fixture.h"
#include "platform/db/table.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_lookup.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

#include <QCoreApplication>
#include <QObject>
#include <QVariantList>

#include <vector>

// A look-up window that puts its table on the row of `chosen` (no choice when it is 0).
class ChoosingLookup final : public TTfLookupWindow {
public:
    ChoosingLookup(qint32 chosen, int& shown) : chosen_(chosen), shown_(shown) {}
    QObject* Form() override { return &form_; }
    QString Caption() const override { return caption_; }
    void SetCaption(const QString& c) override { caption_ = c; }
    void Init(TXTable& t, TTfInfo&, TTfCom*) override { table_ = &t; }
    bool ShowModal() override
    {
        ++shown_;
        if (!chosen_) return false;
        return table_->Locate(QStringLiteral("TIP"), Variant(int(chosen_)));
    }

private:
    qint32 chosen_;
    int& shown_;
    QObject form_;
    QString caption_;
    TXTable* table_ = nullptr;
};

class DocTypesTest : public ConfigDBTest {
protected:
    void SetUp() override
    {
        ConfigDBTest::SetUp();
        ASSERT_TRUE(Load()) << cfg->LoadErrorText().toStdString();
        SetCurrentUserKindProvider([] { return ukAdministrator; });
        previousMaker_ = SetTfLookupWindowMaker([this](QObject*, const TTfInfo&, std::unique_ptr<TXTable>) {
            return std::make_unique<ChoosingLookup>(lookupChoice, lookupsShown);
        });
    }
    void TearDown() override
    {
        SetTfLookupWindowMaker(std::move(previousMaker_));
        if (referenceBook_) {
            GetTfMan()->GetList().Clear();
            GetTfMan()->StoreName = QStringLiteral("TFMAN.DAT");
            GetTfMan()->ListLoaded = false;
        }
        SetCurrentUserKindProvider({});
        ConfigDBTest::TearDown();
    }

    int ServerKind() const { return IsFirebird(GetParam()) ? 4 : 0; }

    // The physical table of the description with the rows, and the description stored.
    void MakeTable(TTblInfo& info, const std::vector<QVariantList>& rows)
    {
        TTable t;
        t.DatabaseName = info.Database;
        t.TableName = info.PhysicalName;
        info.FillFieldDefs(t.FieldDefs());
        info.FillIndexDefs(t.IndexDefs());
        t.CreateTable();
        t.Open();
        for (const QVariantList& row : rows) {
            t.Append();
            for (qsizetype i = 0; i < row.size(); ++i) t.Fields()[int(i)].SetValue(row[i]);
            t.Post();
        }
        t.Close();
        GetTblMan()->SaveTblInfo(info, false);
    }

    // SPR_DOK: TIP, NAME_D (CHAR-like, padded), NAME_R, N_DATE, NEWDATE, SKL_OTN, COPIES held
    // as text, BANEDITDATE held as text, and a column of no type setting.
    void MakeSprDok(const std::vector<QVariantList>& rows)
    {
        TTblInfo info;
        info.Alias = QStringLiteral("SPR_DOK");
        info.PhysicalName = QStringLiteral("SPR_DOK");
        info.Database = QStringLiteral("TRAMIN");
        info.ServerKind = static_cast<quint8>(ServerKind());
        AddField(info, "TIP", 0, 0, 0, {}, 11);
        AddField(info, "NAME_D", 1, 40);
        AddField(info, "NAME_R", 1, 20);
        AddField(info, "N_DATE", 2);
        AddField(info, "NEWDATE", 1, 5);
        AddField(info, "SKL_OTN", 0, 0, 0, {}, 11);
        AddField(info, "COPIES", 1, 10);
        AddField(info, "BANEDITDATE", 1, 10);
        AddField(info, "EXTRA", 1, 10);
        MakeTable(info, rows);
    }
    // The usual types: 5 and 6 in the register NAKL_TF, 7 alone in AKT_TF, 8 in no register.
    void MakeUsualTypes()
    {
        MakeSprDok({{5, QStringLiteral("Накладная"), QStringLiteral("NAKL_TF"), QDate(2024, 3, 1),
                     QStringLiteral("1"), 0, QStringLiteral("2"), QStringLiteral("01.01.2024"), QStringLiteral("x")},
                    {6, QStringLiteral("Накладная возвратная"), QStringLiteral("NAKL_TF"), QVariant(), QVariant(), 1,
                     QStringLiteral("abc"), QStringLiteral("никогда"), QVariant()},
                    {7, QStringLiteral("Акт"), QStringLiteral("AKT_TF"), QVariant(), QVariant(), 0, QVariant(),
                     QVariant(), QVariant()},
                    {8, QStringLiteral("  Справка  "), QStringLiteral("   "), QVariant(), QVariant(), 0, QVariant(),
                     QVariant(), QVariant()}});
    }
    // The reference book SPR_DOK over the table SPR_DOK.
    void MakeReferenceBook()
    {
        TConfigBase store;
        ASSERT_TRUE(store.Create(QStringLiteral("TFMAN.DAT")));
        store.SetSign(2, QStringLiteral("TF"));
        TTfInfo info;
        info.TfAlias = QStringLiteral("SPR_DOK");
        info.Title = QStringLiteral("Типы документов");
        info.TblAlias = QStringLiteral("SPR_DOK");
        info.CanLookup = true;
        info.Save(store, -1, false);
        store.Close();
        referenceBook_ = true;
        GetTfMan()->StoreName = QStringLiteral("TFMAN.DAT");
        GetTfMan()->ListLoaded = false;
    }

    qint32 lookupChoice = 0;
    int lookupsShown = 0;

private:
    TTfLookupWindowMaker previousMaker_;
    bool referenceBook_ = false;
};
