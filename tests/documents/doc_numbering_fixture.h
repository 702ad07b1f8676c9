/*
 * Prepares a register and its document types in which document numbers can be generated and then
 * read back. SetUp imports the default table and type descriptions into files of the test, gives
 * the lock tables the server kind under test and replaces the global login name and look-up window
 * maker; TearDown puts these globals back. A test adds types with AddType and stored documents
 * with AddDoc, then numbers the document that NewDoc hands out. One such document exists at a
 * time, so a reference from NewDoc ends with the next call.
 */
#pragma once
// Document numbers and look-ups on each server: a fresh installation with the default
// descriptions (the lock tables and DOCNUM_RES on the lock connection), the document-type
// table SPR_DOK with the numbering columns, a register table REE_T described with the
// document places and its register form REE_T, and a look-up window that chooses the row
// of a given number.

#include "accounting/doc_types_fixture.h"
#include "config/config_base.h"
#include "configdb/alias_man.h"
#include "documents/doc_numbering.h"
#include "documents/lock_connection.h"
#include "documents/lock_engine.h"
#include "platform/base/date_time.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "support/scripted_prompts.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tt_man.h"
#include "tables/tbl_man.h"

#include <QFile>

#include <gtest/gtest.h>

inline TMDate Day(int y, int m, int d) { return TMDate(EncodeDate(y, m, d), false); }

// A look-up window that puts its table on the row whose number is `chosen` (no choice when
// empty) and remembers its caption and whether it was the short form.
class NumberChoosingLookup final : public TTfLookupWindow {
public:
    // Lives outside the window, which holds it by reference, so a test can set the choice
    // beforehand and read the results after the window has been destroyed.
    struct Seen {
        QString chosen;
        int shown = 0;
        QString caption;
        bool shortForm = false;
        // Stays -1 until the window is shown, so an empty table, which gives 0, can be told from a
        // window that never opened.
        int rows = -1;
    };
    explicit NumberChoosingLookup(Seen& seen) : seen_(seen) {}
    QObject* Form() override { return &form_; }
    QString Caption() const override { return caption_; }
    void SetCaption(const QString& c) override { caption_ = c; }
    void Init(TXTable& t, TTfInfo& info, TTfCom*) override
    {
        table_ = &t;
        // A caption set before Init wins; the title of the form only fills an empty one.
        if (caption_.isEmpty()) caption_ = info.Title;
    }
    void SetShortForm() override { seen_.shortForm = true; }
    // Needs Init first, which supplies the table. What was seen is recorded before the choice is
    // tried, so it is also there when nothing is chosen. With a choice, the result of Locate is
    // the answer.
    bool ShowModal() override
    {
        ++seen_.shown;
        seen_.caption = caption_;
        seen_.rows = table_->RecordCount();
        if (seen_.chosen.isEmpty()) return false;
        return table_->Locate(QStringLiteral("NOM_D"), Variant(seen_.chosen));
    }

private:
    Seen& seen_;
    QObject form_;
    QString caption_;
    TXTable* table_ = nullptr;
};

class DocNumberingTest : public DocTypesTest {
protected:
    void SetUp() override
    {
        DocTypesTest::SetUp();
        // An ASSERT that fails in the base SetUp leaves only that function, so without this test
        // the steps below would run on a half-made fixture.
        if (HasFatalFailure()) return;
        const QString tblman = dir.File(QStringLiteral("DEFAULT_TBLMAN.DAT"));
        Import(tblman, "TB", ":/default/TBLMAN.TXT");
        GetTblMan()->SetStoreName(tblman);
        GetTblMan()->LoadList();
        QStringList tables;
        for (const char* alias : kLockTables) tables << QLatin1String(alias);
        for (const QString& alias : tables) {
            TTblInfo info;
            ASSERT_TRUE(GetTblMan()->GetTblInfo(alias, info)) << alias.toStdString();
            // The default descriptions bring their own server kind; it is replaced by that of the
            // current test, the same one SPR_DOK and REE_T are given below.
            info.ServerKind = static_cast<quint8>(ServerKind());
            GetTblMan()->SaveTblInfo(info, false);
        }
        AliasMan().LoadFromIni(inst.File(QLatin1String(kAliasIniFileName)));
        // The copy is taken before the login is replaced, otherwise TearDown would put the
        // replacement back.
        hooks_ = LockAdminHooks();
        LockAdminHooks().UserLogin = [] { return QStringLiteral("IVANOV"); };
        // The maker captures this fixture and so must not outlive it. The table passed to it is
        // dropped here; the window works on the one that Init receives.
        previousMaker_ = SetTfLookupWindowMaker(
            [this](QObject*, const TTfInfo&, std::unique_ptr<TXTable>) { return std::make_unique<NumberChoosingLookup>(seen); });
        const QString types = dir.File(QStringLiteral("TBLTYPES.DAT"));
        Import(types, "TT", ":/default/TBLTYPES.TXT");
        typesFile_ = GetTTypeMan()->FileName;
        GetTTypeMan()->FileName = types;
        GetTTypeMan()->Loaded = false;
        MakeSprDokWithNumbering();
        MakeRegister();
    }
    void TearDown() override
    {
        // The places hold a plain pointer to the register as their DataSet, so they go first.
        places.reset();
        register_.reset();
        // Empty when SetUp stopped before it replaced the type file; then there is no name to
        // restore.
        if (!typesFile_.isEmpty()) {
            GetTTypeMan()->FileName = typesFile_;
            GetTTypeMan()->Loaded = false;
        }
        CloseLockConnection();
        SetTfLookupWindowMaker(std::move(previousMaker_));
        LockAdminHooks() = hooks_;
        AliasMan().Clear();
        // The list still holds this test's REE_T form. It is emptied and marked as not loaded, so
        // that the next test reads its own.
        if (GetTfMan()->ListLoaded) GetTfMan()->GetList().Clear();
        GetTfMan()->StoreName = QStringLiteral("TFMAN.DAT");
        GetTfMan()->ListLoaded = false;
        DocTypesTest::TearDown();
    }

    // Builds a configuration store from a text resource. The text is first copied next to the
    // store, for example DEFAULT_TBLMAN.DAT.TXT for DEFAULT_TBLMAN.DAT, because the import is
    // given a file path. An earlier copy is removed since QFile::copy does not overwrite.
    void Import(const QString& file, const char* kind, const char* text)
    {
        const QString copy = file + QStringLiteral(".TXT");
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(QLatin1String(text), copy));
        TConfigBase store;
        ASSERT_TRUE(store.Create(file));
        store.SetSign(2, QLatin1String(kind));
        store.ImportText(copy);
        store.Close();
    }

    // SPR_DOK with the columns of numbering; the types are added by AddType.
    void MakeSprDokWithNumbering()
    {
        // The imported defaults may already describe SPR_DOK; that description is removed before
        // the one with exactly these columns is made.
        if (TTblItem* shipped = GetTblMan()->FindItem(QStringLiteral("SPR_DOK"))) GetTblMan()->DeleteTblInfo(shipped);
        TTblInfo info;
        info.Alias = QStringLiteral("SPR_DOK");
        info.PhysicalName = QStringLiteral("SPR_DOK");
        info.Database = QStringLiteral("TRAMIN");
        info.ServerKind = static_cast<quint8>(ServerKind());
        AddField(info, "TIP", 0, 0, 0, {}, 11);
        AddField(info, "NAME_D", 1, 40);
        AddField(info, "NAME_R", 1, 20);
        AddField(info, "NAME_F", 1, 40);
        AddField(info, "N_START", 1, 20);
        AddField(info, "N_POS", 0, 0, 0, {}, 11);
        AddField(info, "N_GRUP", 1, 10);
        AddField(info, "N_TIME", 1, 5);
        AddField(info, "N_DATE", 2);
        AddField(info, "D_LEVEL", 1, 2);
        AddField(info, "SKL_OTN", 0, 0, 0, {}, 11);
        MakeTable(info, {});
    }
    // With the defaults the type stands alone, does not restart and keeps its documents in REE_T.
    // Types with the same group share one sequence, except that "*" turns automatic numbering off.
    // A pos of 0 leaves the place of the digits to be found from the form. An invalid date is
    // stored as a typed null.
    void AddType(int tip, const QString& start, const QString& group = {}, const QString& time = {}, const QDate& date = {},
                 const QString& level = {}, int pos = 0, const QString& ree = QStringLiteral("REE_T"), int sklad = 0)
    {
        Sql(QStringLiteral("INSERT INTO SPR_DOK (TIP, NAME_D, NAME_R, NAME_F, N_START, N_POS, N_GRUP, N_TIME, N_DATE, D_LEVEL, SKL_OTN) "
                           "VALUES (:p0, :p1, :p2, :p3, :p4, :p5, :p6, :p7, :p8, :p9, :p10)"),
            {tip, QStringLiteral("Счет"), ree, QStringLiteral("Счета"), start, pos, group, time,
             date.isValid() ? QVariant(date) : QVariant(QMetaType(QMetaType::QDate)), level, sklad});
    }

    // The register table REE_T and its form.
    void MakeRegister(bool withPartners = true)
    {
        // SetUp has already made the register once, so a test that calls this again, for instance
        // without the partner columns, must first drop the old description.
        if (TTblItem* old = GetTblMan()->FindItem(QStringLiteral("REE_T"))) GetTblMan()->DeleteTblInfo(old);
        TTblInfo info;
        info.Alias = QStringLiteral("REE_T");
        info.PhysicalName = QStringLiteral("REE_T");
        info.Database = QStringLiteral("TRAMIN");
        info.TableType = QStringLiteral("REE");
        info.ServerKind = static_cast<quint8>(ServerKind());
        // The element names tie columns to places, and the two can differ: the column TIP_D
        // belongs to the place DOC@TYP_D.
        AddField(info, "ID", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOC@ID");
        AddField(info, "TIP_D", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOC@TYP_D");
        AddField(info, "NOM_D", 1, 20)->ElementName = QStringLiteral("DOC@NOM_D");
        AddField(info, "DATA_D", 2)->ElementName = QStringLiteral("DOC@DATA_D");
        if (withPartners) {
            AddField(info, "PLAT", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("PLAT@COD1");
            AddField(info, "POL", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("POL@COD1");
        }
        TTblIndex* pk = info.Indexes.Add();
        pk->Name = QStringLiteral("REE_T_PK");
        pk->Key = QStringLiteral("ID");
        pk->Primary = pk->Unique = true;
        // Not marked unique, so this index does not itself keep two documents of a type from
        // having one number.
        TTblIndex* byType = info.Indexes.Add();
        byType->Name = QStringLiteral("REE_T_TIP");
        byType->Key = QStringLiteral("TIP_D;NOM_D");
        MakeTable(info, {});

        TConfigBase store;
        ASSERT_TRUE(store.Create(QStringLiteral("TFMAN.DAT")));
        store.SetSign(2, QStringLiteral("TF"));
        TTfInfo form;
        form.TfAlias = QStringLiteral("REE_T");
        form.Title = QStringLiteral("Реестр счетов");
        form.TblAlias = QStringLiteral("REE_T");
        form.CanLookup = true;
        form.Save(store, -1, false);
        // The store is closed before the form manager reads the same file below.
        store.Close();
        GetTfMan()->StoreName = QStringLiteral("TFMAN.DAT");
        GetTfMan()->ListLoaded = false;
        GetTfMan()->LoadList();
    }
    // Writes PLAT and POL, so it needs the register made with partners.
    void AddDoc(int id, int tip, const QString& number, const QDate& date, int payer = 0, int recipient = 0)
    {
        Sql(QStringLiteral("INSERT INTO REE_T (ID, TIP_D, NOM_D, DATA_D, PLAT, POL) VALUES (:p0, :p1, :p2, :p3, :p4, :p5)"),
            {id, tip, number, date, payer, recipient});
    }

    // The places of a new document of the type and date in the register (its own id given).
    TMasOb& NewDoc(int tip, const QDate& date, int id = 999999)
    {
        // The old places point into the old register and are dropped before it is replaced. The
        // default id is far from those the tests store, so the new document is not mistaken for
        // the holder of a stored number.
        places.reset();
        register_ = std::make_unique<TXTable>();
        register_->SetTblAlias(QStringLiteral("REE_T"));
        register_->Open();
        places = std::make_unique<TMasOb>();
        for (const auto& [name, field] : {std::pair{"TYP_D", "TIP_D"}, {"NOM_D", "NOM_D"}, {"DATA_D", "DATA_D"}, {"ID", "ID"}})
            places->AddMesto(new TMesto(TMName(QString(), QLatin1String(name), QLatin1String(field), QString(), QStringLiteral("DOC"),
                                               QString(), QString()),
                                        0, 0));
        places->DataSet = register_.get();
        places->GetMesto(QStringLiteral("DOC@TYP_D")).SetValue(TMValue(tip));
        // An invalid date leaves the place unset, which is how a test gets a document without a
        // date.
        if (date.isValid()) places->GetMesto(QStringLiteral("DOC@DATA_D")).SetValue(TMValue(TMDate(FromQDate(date), false)));
        places->GetMesto(QStringLiteral("DOC@ID")).SetValue(TMValue(id));
        places->GetMesto(QStringLiteral("DOC@NOM_D")).SetValue(TMValue(QString()));
        return *places;
    }

    // Values are bound by position to p0, p1 and so on, so the statement must use these names in
    // the order of the list.
    int Sql(const QString& sql, const QVariantList& values = {}, const QString& database = QStringLiteral("TRAMIN"))
    {
        TQuery q;
        q.DatabaseName = database;
        q.SQL = QStringList{sql};
        for (int i = 0; i < values.size(); ++i) q.ParamByName(QStringLiteral("p%1").arg(i)).SetValue(values[i]);
        q.ExecSQL();
        return q.RowsAffected();
    }
    // Gives one string per row, such as "TIP:5|-|0016". Values are trimmed, so leading blanks of a
    // number are lost, and a null reads the same as a stored hyphen.
    QStringList Rows(const QString& sql, const QString& database = QStringLiteral("TRAMIN"))
    {
        TQuery q;
        q.DatabaseName = database;
        q.SQL = QStringList{sql};
        q.Open();
        QStringList out;
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList row;
            for (int i = 0; i < q.Fields().Count(); ++i)
                row << (q.Fields()[i].IsNull() ? QStringLiteral("-") : q.Fields()[i].AsString().trimmed());
            out << row.join(u'|');
        }
        return out;
    }
    QStringList Reservations()
    {
        // Opens the lock connection first, because the query below runs on its alias.
        LockConnection();
        return Rows(QStringLiteral("SELECT SEQ, PERIOD, NOM FROM DOCNUM_RES ORDER BY SEQ, PERIOD, NOM"),
                    QLatin1String(kLockConnection));
    }

    ScriptedPrompts prompts;
    NumberChoosingLookup::Seen seen;
    // Declared before the places so that it is destroyed after them, even without TearDown.
    std::unique_ptr<TXTable> register_;
    std::unique_ptr<TMasOb> places;

private:
    TTfLookupWindowMaker previousMaker_;
    TLockAdminHooks hooks_;
    QString typesFile_;
};
