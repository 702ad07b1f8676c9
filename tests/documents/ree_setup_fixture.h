/*
 * Runs SetUpRegister on an Opening and keeps what it did where a test can look: the hidden
 * buttons, the flags of view-only calls, the type offered for choice and the last type stored. The
 * view-only operation and the type choice are replaced by hooks for the length of a test, and
 * TearDown puts the earlier ones back. A test sets choose before calling Run, since the choice is
 * answered from inside the set-up.
 */
#pragma once
// Registers set up over MOVIES on each server: SPR_DOK with the types of several register
// forms, the forms, a recording view-only operation and a scripted choice of the type.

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

namespace ree_setup_fixture {

// The hook is a free function with no fixture to write into, so the calls go to one static list.
// It outlives a test, which is why SetUp clears it.
inline std::vector<int>& ViewOnlyCalls()
{
    static std::vector<int> calls;
    return calls;
}
inline void RecordViewOnly(TTfCom&, quint16 flags) { ViewOnlyCalls().push_back(flags); }

// Hidden() reports in this order, so an expected list has to follow it too.
inline const char* const kButtons[] = {"TO_GX",   "DEL_GX",  "ID_BOOK", "SETOPL", "VIEW_TEXTDOC", "EDIT_TEXTDOC",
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
        // com keeps bare pointers to its two neighbours, so an Opening must not be copied or
        // moved: the copy's com would still point into the first one.
        com.Info = &info;
        com.Table = &table;
    }
    // Runs while info and table still exist, and also after a set-up that threw, because Run
    // catches the exception.
    ~Opening() { TTfREE::FreeCargo(com); }
    QStringList Hidden() const
    {
        QStringList out;
        // A button taken off the toolbar altogether is not listed; only one still there with
        // NoShow counts as hidden.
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
        // Stands in for the user. The row the set stands on at entry is taken as the preselected
        // one; choose 0 refuses, another value moves the set to that type. A type not among the
        // offered rows makes Locate fail and so counts as a refusal.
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
        // The runner installed in SetUp captures this, so it has to go before the fixture does.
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
        // The values follow the order of the fields above: the three QString() after autoGx fall
        // on ISTEXT, MAILSEND and AUTO_G_X_B, the two after editreg on REEPERIOD and TFORMS. A new
        // column needs its value at the same position.
        auto row = [](int tip, const char* nameR, const char* nameF, const char* format, const char* autoGx,
                      int skl, int opl, int book, const char* editreg) {
            return QVariantList{tip, QStringLiteral("Тип %1").arg(tip), QLatin1String(nameR),
                                QString::fromUtf8(nameF), QLatin1String(format), QLatin1String(autoGx),
                                QString(), QString(), QString(), QLatin1String(editreg), QString(), QString(),
                                skl, opl, book};
        };
        // NAME_R ties a type to a form: ONE_TF has one type, THREE_TF three. O'NEIL carries a
        // quote, and neither it nor DOG_TF has a form in MakeForms; ALL_TF is the reverse, a form
        // that no type names.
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
        // A table with no type column, for the form OTHER_TF.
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
        // Closed before the manager is pointed at it, so that the forms are all written when it
        // reads them.
        store.Close();
        GetTfMan()->StoreName = QStringLiteral("TFMAN.DAT");
        GetTfMan()->ListLoaded = false;
    }
    void WriteParam(const QString& name, const QString& value, int type = ckString)
    {
        // A parameter already described is only written, and type is then ignored; a new one is
        // registered first.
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
        // For THREE_TF this reads typ_THREE_TF, with 0 as the default. A result of -1 means that
        // ReadInt left v untouched.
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
            // Changes made to o.com stay in the Opening for the test to examine. EAbort is caught
            // ahead of the general handler so that a cancelled opening is told apart from a failed
            // one.
            return {};
        } catch (const EAbort&) {
            return QStringLiteral("abort");
        } catch (const std::exception& e) {
            return QStringLiteral("error: ") + QString::fromUtf8(e.what());
        }
    }

    // With the default 0 each choice is refused. choices staying at 0 shows that nothing was
    // asked.
    int choose = 0;
    int choices = 0;
    int preselected = 0;

private:
    TSetViewOnlyTf previousViewOnly_ = nullptr;
    TSelecTipRunner previousRunner_;
    // A deque, because RegisterDescripts is given a pointer to the element: emplace_back leaves
    // earlier elements where they are, while a vector could move them.
    std::deque<TDescript> params_;
};

}  // namespace ree_setup_fixture
