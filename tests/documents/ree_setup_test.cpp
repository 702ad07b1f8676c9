// The set-up of a register by its document type: the type given, single or chosen, the checks
// of the form against the type, the register state, the buttons and rights, the first period.

#include "accounting/doc_types_fixture.h"
#include "support/scripted_prompts.h"

#include "accounting/doc_types.h"
#include "common/tf_view_only_seam.h"
#include "documents/ree_handlers.h"
#include "documents/ree_setup.h"
#include "formula/descript.h"
#include "platform/base/exception.h"
#include "tableforms/tf_buttons.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tables/xtable.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

std::vector<int>& ViewOnlyCalls()
{
    static std::vector<int> calls;
    return calls;
}
void RecordViewOnly(TTfCom&, quint16 flags) { ViewOnlyCalls().push_back(flags); }

const char* const kButtons[] = {"TO_GX",   "DEL_GX",  "ID_BOOK", "SETOPL", "VIEW_TEXTDOC", "EDIT_TEXTDOC",
                                "EMAIL",   "TO_GX_B", "DEL_GX_B", "ID_CLEAR", "PRIKAZ_M",   "DOC_CUST",
                                "DOC_UD",  "MOVIES",  "ET",      "ETV"};

// One register opened over MOVIES: its description, table and component.
struct Opening {
    TTfInfo info;
    TXTable table;
    TTfCom com;
    explicit Opening(const QString& alias, const QString& tblAlias = QStringLiteral("MOVIES"))
    {
        info.TfAlias = alias;
        info.Title = alias;
        info.TblAlias = tblAlias;
        for (const char* id : kButtons) info.ToolBar.Add()->ButtonID = QLatin1String(id);
        table.LoadTblAlias(tblAlias);
        com.Info = &info;
        com.Table = &table;
    }
    ~Opening() { TTfREE::FreeCargo(com); }
    QStringList Hidden() const
    {
        QStringList out;
        for (const char* id : kButtons)
            if (const TTfToolItem* item = info.ToolBar.FindItem(QLatin1String(id)); item && item->NoShow)
                out << QLatin1String(id);
        return out;
    }
};

class ReeSetupTest : public DocTypesTest {
protected:
    void SetUp() override
    {
        DocTypesTest::SetUp();
        InitReeHandlers();
        previousViewOnly_ = SetViewOnlyTfHandler(&RecordViewOnly);
        ViewOnlyCalls().clear();
        previousRunner_ = SetSelecTipRunner([this](TDataSet& rows, const QString& tip, const QString& name) {
            ++choices;
            preselected = rows.FieldByName(tip).AsInteger();
            EXPECT_FALSE(rows.FieldByName(name).AsString().isEmpty());
            if (choose == 0) return false;
            return rows.Locate(tip, Variant(choose));
        });
        MakeSprDokOfRegisters();
        MakeMovies();
        MakeForms();
        WriteParam(QStringLiteral("kfg_perd"), QStringLiteral("202402"));
    }
    void TearDown() override
    {
        SetSelecTipRunner(std::move(previousRunner_));
        SetViewOnlyTfHandler(previousViewOnly_);
        GetTfMan()->GetList().Clear();
        GetTfMan()->StoreName = QStringLiteral("TFMAN.DAT");
        GetTfMan()->ListLoaded = false;
        DoneReeHandlers();
        DocTypesTest::TearDown();
    }

    void MakeSprDokOfRegisters()
    {
        TTblInfo info;
        info.Alias = QStringLiteral("SPR_DOK");
        info.PhysicalName = QStringLiteral("SPR_DOK");
        info.Database = QStringLiteral("TRAMIN");
        info.ServerKind = static_cast<quint8>(ServerKind());
        AddField(info, "TIP", 0, 0, 0, {}, 11);
        for (const char* name : {"NAME_D", "NAME_R", "NAME_F", "FORMAT", "AUTO_G_X", "ISTEXT", "MAILSEND",
                                 "AUTO_G_X_B", "EDITREG", "REEPERIOD", "TFORMS"})
            AddField(info, QLatin1String(name), 1, 30);
        AddField(info, "SKL_OTN", 0, 0, 0, {}, 11);
        AddField(info, "WHERE_OPL", 0, 0, 0, {}, 11);
        AddField(info, "WHERE_BOOK", 0, 0, 0, {}, 11);
        auto row = [](int tip, const char* nameR, const char* nameF, const char* format, const char* autoGx,
                      int skl, int opl, int book, const char* editreg) {
            return QVariantList{tip, QStringLiteral("Тип %1").arg(tip), QLatin1String(nameR),
                                QString::fromUtf8(nameF), QLatin1String(format), QLatin1String(autoGx),
                                QString(), QString(), QString(), QLatin1String(editreg), QString(), QString(),
                                skl, opl, book};
        };
        MakeTable(info, {row(5, "ONE_TF", "", "", "+", 0, 0, 1, ""),
                         row(11, "THREE_TF", "Реестр одиннадцатых", "", "", 0, 2, 0, "3"),
                         row(12, "THREE_TF", "Реестр двенадцатых", "", "", 0, 0, 0, ""),
                         row(13, "THREE_TF", "Реестр тринадцатых", "", "", 0, 0, 0, ""),
                         row(20, "O'NEIL", "", "", "", 0, 0, 0, ""),
                         row(21, "", "", "", "", 0, 0, 0, ""),
                         row(22, "OTHER_TF", "", "", "", 0, 0, 0, ""),
                         row(23, "WAREHOUSE_TF", "", "", "+", 1, 0, 0, ""),
                         row(24, "DOG_TF", "", "", "", 0, 0, 0, "")});
    }
    void MakeMovies()
    {
        TTblInfo info;
        info.Alias = QStringLiteral("MOVIES");
        info.PhysicalName = QStringLiteral("MOVIES");
        info.Database = QStringLiteral("TRAMIN");
        info.ServerKind = static_cast<quint8>(ServerKind());
        AddField(info, "ID", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOC@ID");
        AddField(info, "TYP_D", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOC@TYP_D");
        AddField(info, "NOM_D", 1, 20)->ElementName = QStringLiteral("DOC@NOM_D");
        AddField(info, "DATA_D", 2)->ElementName = QStringLiteral("DOC@DATA_D");
        MakeTable(info, {});
        TTblInfo other;
        other.Alias = QStringLiteral("NOTYPE");
        other.PhysicalName = QStringLiteral("NOTYPE");
        other.Database = QStringLiteral("TRAMIN");
        other.ServerKind = static_cast<quint8>(ServerKind());
        AddField(other, "ID", 0, 0, 0, {}, 11);
        MakeTable(other, {});
    }
    void MakeForms()
    {
        TConfigBase store;
        ASSERT_TRUE(store.Create(QStringLiteral("TFMAN.DAT")));
        store.SetSign(2, QStringLiteral("TF"));
        for (auto [alias, table] : {std::pair{"ONE_TF", "MOVIES"}, {"THREE_TF", "MOVIES"}, {"OTHER_TF", "NOTYPE"},
                                    {"ALL_TF", "MOVIES"}, {"WAREHOUSE_TF", "MOVIES"}}) {
            TTfInfo info;
            info.TfAlias = QLatin1String(alias);
            info.Title = QLatin1String(alias);
            info.TblAlias = QLatin1String(table);
            info.Save(store, -1, false);
        }
        store.Close();
        GetTfMan()->StoreName = QStringLiteral("TFMAN.DAT");
        GetTfMan()->ListLoaded = false;
    }
    void WriteParam(const QString& name, const QString& value, int type = ckString)
    {
        TDescript* d = cfg->FindDescript(name, 2);
        if (!d) {
            params_.emplace_back(name, name, type, false, QString());
            d = &params_.back();
            cfg->RegisterDescripts(d, 1);
        }
        ASSERT_TRUE(cfg->WriteStr(*d, value));
    }
    int LastType(const QString& alias)
    {
        TDescript d(QStringLiteral("typ_") + alias, QStringLiteral("Последний тип документа"), ckInteger, true,
                    QStringLiteral("0"));
        int v = -1;
        cfg->ReadInt(d, v);
        return v;
    }
    // Runs the set-up; "abort", "error: <text>" or "" for an opening that goes on.
    QString Run(Opening& o)
    {
        try {
            SetUpRegister(*GetTfREE(), o.com);
            return {};
        } catch (const EAbort&) {
            return QStringLiteral("abort");
        } catch (const std::exception& e) {
            return QStringLiteral("error: ") + QString::fromUtf8(e.what());
        }
    }

    int choose = 0;
    int choices = 0;
    int preselected = 0;

private:
    TSetViewOnlyTf previousViewOnly_ = nullptr;
    TSelecTipRunner previousRunner_;
    std::deque<TDescript> params_;
};

TEST_P(ReeSetupTest, TheTypeIsTheOnlyOneOfItsFormOrChosenWithTheLastChoiceRememberedAndACancelSaysNothing)
{
    ScriptedPrompts prompts;
    {
        SCOPED_TRACE("one type: no choice");
        Opening o(QStringLiteral("ONE_TF"));
        EXPECT_EQ(Run(o), QString());
        TReeCargo* cargo = TTfREE::Cargo(o.com);
        ASSERT_TRUE(cargo);
        EXPECT_EQ(cargo->DocType, 5);
        EXPECT_EQ(o.table.Filter(), QStringLiteral("TYP_D=5"));
        EXPECT_TRUE(o.table.Filtered());
        EXPECT_EQ(choices, 0);
    }
    {
        SCOPED_TRACE("three types: the remembered one preselected, the chosen one written back");
        TDescript last(QStringLiteral("typ_THREE_TF"), QStringLiteral("Последний тип документа"), ckInteger, true,
                       QStringLiteral("0"));
        ASSERT_TRUE(cfg->WriteInt(last, 13));
        choose = 11;
        Opening o(QStringLiteral("THREE_TF"));
        EXPECT_EQ(Run(o).toStdString(), "");
        EXPECT_EQ(choices, 1);
        EXPECT_EQ(preselected, 13);
        ASSERT_TRUE(TTfREE::Cargo(o.com));
        EXPECT_EQ(TTfREE::Cargo(o.com)->DocType, 11);
        EXPECT_EQ(o.info.Title, QStringLiteral("Реестр одиннадцатых"));
        EXPECT_EQ(LastType(QStringLiteral("THREE_TF")), 11);
    }
    {
        SCOPED_TRACE("the choice cancelled: closed without a message");
        choose = 0;
        Opening o(QStringLiteral("THREE_TF"));
        EXPECT_EQ(Run(o), QStringLiteral("abort"));
        EXPECT_FALSE(TTfREE::Cargo(o.com));
        EXPECT_EQ(LastType(QStringLiteral("THREE_TF")), 11);
    }
    EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join(u'|').toStdString();
    {
        SCOPED_TRACE("the type given by the key restriction");
        Opening o(QStringLiteral("THREE_TF"));
        o.com.RestrictInfo().KeyField[0] = QStringLiteral("TYP_D");
        o.com.RestrictInfo().KeyVal[0] = QStringLiteral("12");
        o.com.RestrictInfo().NumKeyFields = o.com.RestrictInfo().NumKeyVals = 1;
        const int before = choices;
        EXPECT_EQ(Run(o), QString());
        EXPECT_EQ(choices, before);
        ASSERT_TRUE(TTfREE::Cargo(o.com));
        EXPECT_EQ(TTfREE::Cargo(o.com)->DocType, 12);
    }
}

TEST_P(ReeSetupTest, AFormNoTypeFitsRefusesToOpenWithItsText)
{
    struct Case {
        const char* name;
        const char* alias;
        const char* keyType;  // given by the restriction
        QString outcome;
        QString message;
    };
    const Case cases[] = {
        {"a form no type uses", "NOBODY_TF", nullptr, QStringLiteral("abort"),
         QStringLiteral("Табличная форма с псевдонимом NOBODY_TF\nне используется в справочнике типов документов")},
        {"an unknown type in the key", "ONE_TF", "99", QStringLiteral("abort"),
         QStringLiteral("В настройке табличной формы с псевдонимом ONE_TF\nуказан неизвестный тип документа: 99")},
        {"a type of no register", "ONE_TF", "21",
         QStringLiteral("error: Для типа документа, заданного в настройке табличной\nформы, хранение в реестре не "
                        "предусмотрено"),
         {}},
        {"a type kept over another table", "ONE_TF", "22",
         QStringLiteral("error: Тип документа, заданный в настройке табличной формы,\nсправочником видов документов "
                        "связан с другой таблицей"),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompts prompts;
        if (!c.message.isEmpty()) prompts.Answer(mrOk);
        Opening o(QString::fromUtf8(c.alias));
        if (c.keyType) {
            o.com.RestrictInfo().KeyField[0] = QStringLiteral("TYP_D");
            o.com.RestrictInfo().KeyVal[0] = QLatin1String(c.keyType);
            o.com.RestrictInfo().NumKeyFields = o.com.RestrictInfo().NumKeyVals = 1;
        }
        EXPECT_EQ(Run(o), c.outcome);
        EXPECT_FALSE(TTfREE::Cargo(o.com));
        EXPECT_EQ(prompts.Texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
    }
    {
        // The alias goes to the server as a bound value: a quote in it is no SQL.
        SCOPED_TRACE("an alias with a quote");
        Opening o(QStringLiteral("O'NEIL"));
        EXPECT_EQ(Run(o).toStdString(), "");
        ASSERT_TRUE(TTfREE::Cargo(o.com));
        EXPECT_EQ(TTfREE::Cargo(o.com)->DocType, 20);
    }
    {
        SCOPED_TRACE("a table without the type field");
        ScriptedPrompts prompts;
        prompts.Answer(mrOk);
        Opening o(QStringLiteral("OTHER_TF"), QStringLiteral("NOTYPE"));
        EXPECT_EQ(Run(o), QStringLiteral("abort"));
        EXPECT_EQ(prompts.Texts(),
                  QStringList{QStringLiteral("В описании таблицы NOTYPE\nотсутствует поле с псевдонимом TYP_D")});
    }
}

TEST_P(ReeSetupTest, TheTypeHidesTheButtonsItDoesNotUseAndTheCleanUpIsForAdministratorsOnly)
{
    struct Case {
        const char* name;
        const char* alias;
        int userKind;
        QStringList hidden;
        bool viewOnly;
        int oplataKind;
    };
    const QStringList always = {"VIEW_TEXTDOC", "EDIT_TEXTDOC", "EMAIL", "TO_GX_B", "DEL_GX_B"};
    const QStringList tail = {"PRIKAZ_M", "DOC_CUST", "DOC_UD", "MOVIES", "ET", "ETV"};
    const Case cases[] = {
        {"posted type with a book, administrator", "ONE_TF", ukAdministrator,
         QStringList{"SETOPL"} + always + tail, false, 0},
        {"the same for a plain user: no clean-up", "ONE_TF", ukOrdinary,
         QStringList{"SETOPL"} + always + QStringList{"ID_CLEAR"} + tail, false, 0},
        {"a warehouse type: view-only, no clean-up", "WAREHOUSE_TF", ukAdministrator,
         QStringList{"ID_BOOK", "SETOPL"} + always + QStringList{"ID_CLEAR"} + tail, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetCurrentUserKindProvider([k = c.userKind] { return k; });
        ViewOnlyCalls().clear();
        Opening o(QLatin1String(c.alias));
        EXPECT_EQ(Run(o), QString());
        QStringList hidden = o.Hidden();
        QStringList want = c.hidden;
        // TO_GX and DEL_GX go with a type that posts nothing.
        if (QLatin1String(c.alias) != QLatin1String("ONE_TF") && QLatin1String(c.alias) != QLatin1String("WAREHOUSE_TF"))
            want << "TO_GX" << "DEL_GX";
        hidden.sort();
        want.sort();
        EXPECT_EQ(hidden, want);
        EXPECT_EQ(o.table.FViewOnly, c.viewOnly);
        EXPECT_EQ(!ViewOnlyCalls().empty() && ViewOnlyCalls().front() == 0, c.viewOnly);
        ASSERT_TRUE(TTfREE::Cargo(o.com));
        EXPECT_EQ(TTfREE::Cargo(o.com)->OplataKind, c.oplataKind);
    }
    SetCurrentUserKindProvider([] { return ukAdministrator; });
}

TEST_P(ReeSetupTest, AnAllRegistersViewMatchesItsAliasExactlyAndIsAPlainViewWithoutState)
{
    WriteParam(QStringLiteral("kfg_Ree_All"), QStringLiteral(" ; ALL_TF;ONE"));
    int initAll = 0;
    GetTfREE()->Buttons().Add(QStringLiteral("OnInitAll")).OnComClick = [&](TTfCom&, TCustButItem&, const QString&) { ++initAll; };
    {
        SCOPED_TRACE("listed");
        Opening o(QStringLiteral("ALL_TF"));
        EXPECT_EQ(Run(o), QString());
        EXPECT_FALSE(TTfREE::Cargo(o.com));
        EXPECT_TRUE(o.table.FViewOnly);
        EXPECT_TRUE(o.Hidden().contains(QStringLiteral("ID_CLEAR")));
        EXPECT_EQ(o.table.Filter(), QString());
        EXPECT_EQ(initAll, 1);
    }
    {
        SCOPED_TRACE("a listed part inside the alias is no match");
        Opening o(QStringLiteral("ONE_TF"));
        EXPECT_EQ(Run(o), QString());
        EXPECT_TRUE(TTfREE::Cargo(o.com));
        EXPECT_EQ(initAll, 1);
    }
}

TEST_P(ReeSetupTest, TheFirstPeriodComesFromTheTypesSourceAndItsKind)
{
    const TMDate today = TodayDateValue();
    const QString now = QStringLiteral("%1%2").arg(today.Year()).arg(today.Month(), 2, 10, QLatin1Char('0'));
    const QString y = QString::number(today.Year());
    WriteParam(QStringLiteral("MONTH_P"), QStringLiteral("202404"));
    WriteParam(QStringLiteral("Начало периода"), QStringLiteral("01.01.") + QString::number(today.Year() - 1));
    WriteParam(QStringLiteral("Конец периода"), QStringLiteral("31.12.") + QString::number(today.Year() + 1));
    WriteParam(QStringLiteral("BAD_P"), QStringLiteral("не дата"));
    struct Case {
        const char* kind;
        QString source;
        QString beg, end;
    };
    const Case cases[] = {
        {"3", QStringLiteral("MONTH_P"), QStringLiteral("202404"), QStringLiteral("202406")},
        {"3", QStringLiteral("Календарный"), QString(), QString()},
        {"9", QStringLiteral("MONTH_P"), QStringLiteral("202401"), QStringLiteral("202412")},
        {"1", QStringLiteral("MONTH_P"), QStringLiteral("202404"), QStringLiteral("202404")},
        {"1", QStringLiteral("Начало периода"), now, now},
        {"1", QStringLiteral("BAD_P"), now, now},
        {"1", QStringLiteral("NO_SUCH_P"), now, now},
        {"1", QStringLiteral("Календарный"), now, now},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((QLatin1String(c.kind) + u' ' + c.source).toStdString());
        const TReeFirstPeriod p = ReeFirstPeriod(QLatin1String(c.kind), c.source, false);
        if (c.beg.isEmpty()) {
            // The current month's quarter.
            const int q = (today.Month() - 1) / 3 * 3 + 1;
            EXPECT_EQ(p.Beg, y + QStringLiteral("%1").arg(q, 2, 10, QLatin1Char('0')));
            EXPECT_EQ(p.End, y + QStringLiteral("%1").arg(q + 2, 2, 10, QLatin1Char('0')));
        } else {
            EXPECT_EQ(p.Beg, c.beg);
            EXPECT_EQ(p.End, c.end);
        }
    }
    {
        SCOPED_TRACE("a quarter register takes its period and dates on the document date");
        WriteParam(QStringLiteral("kfg_x"), QString());
        Opening o(QStringLiteral("THREE_TF"));
        choose = 11;
        EXPECT_EQ(Run(o).toStdString(), "");
        TReeCargo* cargo = TTfREE::Cargo(o.com);
        ASSERT_TRUE(cargo);
        EXPECT_EQ(cargo->PeriodKind, QStringLiteral("3"));
        EXPECT_EQ(cargo->PeriodBeg.size(), 6);
        EXPECT_EQ(cargo->DateField, QStringLiteral("DATA_D"));
        EXPECT_TRUE(cargo->HasTempCopy());
        EXPECT_EQ(cargo->DateBeg.Month(), cargo->PeriodBeg.mid(4).toInt());
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, ReeSetupTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
