#pragma once
// Documents posted by their typical operation on each server: the journal of the posting-form
// tests with a document register T_DOC, its types in SPR_DOK, an advance report, the standard
// register and recording stand-ins for the posting form, the batch dialog and the choice.

#include "accounting/prov_form_fixture.h"
#include "accounting/gx_journal.h"
#include "accounting/lock_oper.h"
#include "accounting/post_doc.h"
#include "accounting/prov_form.h"
#include "config/config_base.h"
#include "fixedassets/default_forms.h"
#include "platform/base/utf16_text.h"
#include "tableforms/m_bases.h"
#include "tableforms/standard_register.h"
#include "support/scripted_prompts.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "commondb/free_values.h"
#include "config/dat_path.h"
#include "platform/os/ini_file.h"
#include "support/temp_folder.h"
#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace post_doc_fixture {

using ::T;

// Refuses the lock of the document with the identifier, grants the others.
class RefusingLocks final : public TLockService {
public:
    explicit RefusingLocks(qint32 id) : id_(id) {}
    bool Lock(TLockOper& oper) override
    {
        // An operation without lock places is granted. With places, the identifier is read from
        // DOC@ID, with 0 as the default, and compared with the one to refuse.
        TMasOb* places = oper.LockPlaces();
        const bool refused = places && places->GetValue(QStringLiteral("DOC@ID"), TMValue(0)).AsInteger() == id_;
        // Only granted locks are recorded, so `taken` shows which documents were really locked, in
        // order.
        if (!refused) taken << oper.Code;
        return !refused;
    }
    // The closing state of each lock is kept in the order of release, so a test can tell how each
    // operation ended.
    void Unlock(TLockOper&, int state, const QString&) override { states << state; }
    QStringList taken;
    QList<int> states;

private:
    qint32 id_;
};

class PostDocFixture : public ProvFormTest {
protected:
    // `actsLike`: the register is described as the shipped acts are, without NOM_PROV and with
    // its sum in SUM@SUM_D (the sum without tax) where the journal's sum takes SUM@SUM_DN.
    explicit PostDocFixture(bool nomPlace = false, bool actsLike = false) : nomPlace_(nomPlace), actsLike_(actsLike) {}
    void SetUp() override
    {
        // The base comes first: the folder, the database and the journal description used below
        // are its work.
        ProvFormTest::SetUp();
        TTblInfo types;
        types.Alias = types.PhysicalName = QStringLiteral("SPR_DOK");
        types.Database = QStringLiteral("TRAMIN");
        types.ServerKind = static_cast<quint8>(ServerKind());
        AddField(types, "TIP", 0, 0, 0, {}, 11);
        for (const char* name : {"NAME_D", "NAME_R", "FORMAT", "AUTO_G_X", "N_XOZ", "AUTO_OPL"}) AddField(types, name, 1, 20);
        AddField(types, "WHERE_OPL", 0, 0, 0, {}, 11);
        const QVariant none;
        // The values follow the order of the fields above. Type 10 alone has an operation in
        // N_XOZ, with leading spaces, and type 11 alone names a table, AVOT_M, in FORMAT. The
        // documents below start as type 9, which has neither.
        MakeTable(types, {{9, "Счет", "DOCS_TF", none, none, none, none, 0},
                          {10, "Акт", "DOCS_TF", none, none, "  12", none, 0},
                          {11, "Авансовый отчет", "DOCS_TF", "AVOT_M", none, none, none, 0}});

        // The journal's fields name the places of a posting line.
        TTblInfo gx;
        GetTblMan()->ReadTblInfo(QStringLiteral("G_X"), gx);
        for (const auto& [alias, place] : std::vector<std::pair<const char*, const char*>>{
                 {"V_DBT", "DOC@V_DBT"}, {"C_KRT", "DOC@C_KRT"}, {"S_SUM", "SUM@SUM_DN"}, {"NAME", "COMM@COMM1"}})
            gx.FindField(QLatin1String(alias))->ElementName = QLatin1String(place);
        GetTblMan()->SaveTblInfo(gx, false);
        // Read again after saving, so that `gxInfo` carries the place names just added; a copy
        // read earlier would lack them.
        GetTblMan()->ReadTblInfo(QStringLiteral("G_X"), gxInfo);

        // The register's table.
        TTblInfo docs;
        docs.Alias = QStringLiteral("DOCS");
        docs.PhysicalName = QStringLiteral("T_DOC");
        docs.Database = QStringLiteral("TRAMIN");
        docs.ServerKind = static_cast<quint8>(ServerKind());
        AddField(docs, "ID", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOC@ID");
        AddField(docs, "TYP_D", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOC@TYP_D");
        AddField(docs, "NOM_D", 1, 10)->ElementName = QStringLiteral("DOC@NOM_D");
        AddField(docs, "DATA_D", 2)->ElementName = QStringLiteral("DOC@DATA_D");
        // A register carries its operation's number in the place DOC@NOM.
        TTblField* nom = AddField(docs, "NOM", 0, 0, 0, {}, 11);
        // Without `nomPlace` the column still exists, but no place name leads to it.
        if (nomPlace_) nom->ElementName = QStringLiteral("DOC@NOM");
        AddField(docs, "NOM_PROV", 0, 0, 0, {}, 11);
        AddField(docs, "V_DBT", 1, 8)->ElementName = QStringLiteral("DOC@V_DBT");
        AddField(docs, "C_KRT", 1, 8)->ElementName = QStringLiteral("DOC@C_KRT");
        // For acts the journal's S_SUM still asks for SUM@SUM_DN, so no field of the register
        // matches it by name.
        AddField(docs, "SUM_DN", 0, 15, 2)->ElementName = actsLike_ ? QStringLiteral("SUM@SUM_D") : QStringLiteral("SUM@SUM_DN");
        AddField(docs, "VALCOD", 1, 3);
        TTblIndex* pk = docs.Indexes.Add();
        pk->Name = QStringLiteral("DOC_PK");
        pk->Key = QStringLiteral("ID");
        pk->Primary = pk->Unique = true;
        // ID, TYP_D, NOM_D, DATA_D, NOM, NOM_PROV, V_DBT, C_KRT, SUM_DN, VALCOD
        MakeTable(docs, {{1, 9, "D1", QDate(2024, 3, 5), 0, 0, "20", "51", 100.0, none},
                         {2, 9, "D2", QDate(2024, 3, 6), 0, 0, "20", "51", 200.0, none},
                         {3, 9, "D3", QDate(2024, 3, 7), 0, 0, "20", "51", 300.0, none},
                         {4, 9, "D4", QDate(2024, 3, 8), 5, 0, "20", "51", 400.0, none}});
        // Done after the table is made: the column exists in T_DOC, so Documents() can still
        // select it by SQL, while code that goes by the description does not see it.
        if (actsLike_) {
            // The column stays, unknown to the description.
            docs.Fields.Delete(docs.Fields.IndexOfName(QStringLiteral("NOM_PROV")));
            GetTblMan()->SaveTblInfo(docs, false);
        }

        // The installation's common places.
        WriteDefaultPlaces(dir.File(QStringLiteral("MASOB.DAT")), {});
        bases_ = std::make_unique<TMBases>(dir.File(QStringLiteral("MASOB.DAT")));
        // The previous object is remembered because this pointer is global and outlives the test.
        previousBases_ = SetMBases(bases_.get());
        DropStandardRegister();
        // The journal's table forms with their screen forms.
        TConfigBase store;
        ASSERT_TRUE(store.Create(dir.File(QStringLiteral("TFMAN.DAT"))));
        store.SetSign(2, QStringLiteral("TF"));
        // Closed before the form manager is pointed at the same file.
        store.Close();
        GetTfMan()->StoreName = dir.File(QStringLiteral("TFMAN.DAT"));
        // Clearing the flag makes the manager read its list from the new store instead of keeping
        // the one it had.
        GetTfMan()->ListLoaded = false;
        SaveForm("G_X", "GX_FORM");
        SaveForm("G_X_V", "GXV_FORM");

        previousShow = GxJournalServices().ShowPostingForm;
        // Stands in for the user at the posting form. The form's name is recorded even when
        // `writeInForm` is false, in which case the operation is left unwritten, as if the form
        // had been closed.
        GxJournalServices().ShowPostingForm = [this](TGX_Class& op, const QString& form, bool, bool) {
            shownForms << form;
            if (!writeInForm) return;
            // The user fills a blank debit in the form.
            TXTable& lines = *op.LinesTable;
            // Only a blank debit is filled, with 26, so an account that came from the document or
            // the typical operation is left as it is.
            if (lines.FieldByAlias(QStringLiteral("V_DBT")).AsString().trimmed().isEmpty()) {
                lines.Edit();
                SetFieldValue(lines.FieldByAlias(QStringLiteral("V_DBT")), TMValue(QStringLiteral("26")), true);
                lines.Post();
            }
            TXTable& anal = op.GetTable(true);
            if (!anal.Active()) anal.Open();
            // ValidateAndWrite works on these pointers, so they are set first. The operation keeps
            // ownership of its lines, and one table serves as the analytics of both sides.
            op.Lines = op.LinesTable.get();
            op.DbtAnalit = op.KrtAnalit = &anal;
            op.ValidateAndWrite(nullptr, true);
        };
        previousRunner = SetProvDoksRunner([this](TProvDoksChoice& c) {
            // Copied before `answer` changes the choice, so `given` shows what the dialog was
            // offered and not what the test replied.
            given = c;
            if (answer) answer(c);
            return !cancelDialog;
        });
        // No choice dialog by default; a test that needs one sets its own runner, and TearDown
        // restores the previous one in either case.
        previousChoose = SetChooseOperRunner({});
    }
    void TearDown() override
    {
        SetChooseOperRunner(std::move(previousChoose));
        SetProvDoksRunner(std::move(previousRunner));
        GxJournalServices().ShowPostingForm = previousShow;
        // The register's table is released while the database is still open; the base fixture ends
        // last.
        register_.reset();
        // The global pointer is put back before `bases_` is destroyed, or it would point at a
        // deleted object.
        SetMBases(previousBases_);
        DropStandardRegister();
        bases_.reset();
        // The forms belong to this test's folder, so the list is emptied and the next use reads
        // again from the default store.
        GetTfMan()->GetList().Clear();
        GetTfMan()->StoreName = QStringLiteral("TFMAN.DAT");
        GetTfMan()->ListLoaded = false;
        ProvFormTest::TearDown();
    }
    void SaveForm(const char* alias, const char* form)
    {
        TTfInfo info;
        // A form already known gets only a new screen form and keeps its other settings, so a test
        // may call this again to change the form.
        if (GetTfMan()->FindItem(QLatin1String(alias))) {
            GetTfMan()->LoadInfo(QLatin1String(alias), info, false);
            info.ScrForm = QLatin1String(form);
            GetTfMan()->SaveInfo(info, false);
            return;
        }
        // A new form needs its item in the manager's list before it is saved. Both journal forms,
        // G_X and G_X_V, stand on the table G_X.
        info.Item = GetTfMan()->GetList().Add();
        info.TfAlias = QLatin1String(alias);
        info.TblAlias = QStringLiteral("G_X");
        info.ScrForm = QLatin1String(form);
        GetTfMan()->SaveInfo(info, true);
    }
    TXTable& Register()
    {
        // Each call replaces the previous table, so a reference returned earlier must not be used
        // afterwards.
        register_ = std::make_unique<TXTable>();
        register_->LoadTblAlias(QStringLiteral("DOCS"));
        register_->Open();
        return *register_;
    }
    // Each document: its number, operation number and whether the journal holds exactly one
    // operation of that number for it.
    QStringList Documents()
    {
        QStringList rows;
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL = QStringList{QStringLiteral("SELECT NOM_D, NOM, NOM_PROV FROM T_DOC ORDER BY ID")};
        q.Open();
        for (; !q.Eof(); q.Next()) {
            const qint64 nom = q.Fields()[1].AsInteger();
            const qint64 prov = q.Fields()[2].AsInteger();
            QString row = q.Fields()[0].AsString().trimmed() + u':' + QString::number(nom);
            // Both numbers are needed to find a journal line. A document with operation 7 and line
            // number 3 gives "D1:7/lines=1" when the journal holds that line. D4 starts with NOM 5
            // and NOM_PROV 0 and gives "D4:5" until it is posted.
            if (nom > 0 && prov > 0)
                row += QStringLiteral("/lines=") +
                       QString::number(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX WHERE NOM=%1 AND F_PROV=%2").arg(nom).arg(prov)));
            rows << row;
        }
        q.Close();
        return rows;
    }
    // Distinct numbers are counted, so an operation of several lines counts once.
    qint64 Operations() { return Scalar(QStringLiteral("SELECT COUNT(DISTINCT NOM) FROM T_GX")); }
    // The row of a remembered answer: its value and validity.
    QString Remembered(const QString& code)
    {
        TQuery q;
        q.DatabaseName = cfgDatabase();
        q.SQL = QStringList{QStringLiteral("SELECT XVALUE, DAT_BEG, DAT_END FROM X_VALUE WHERE XAR_OBOZ=:c")};
        q.ParamByName(QStringLiteral("c")).SetAsString(code);
        q.Open();
        // Stays empty when no answer is stored; otherwise it reads value|first day|last day, with
        // ISO dates.
        QString row;
        if (!q.IsEmpty())
            row = q.Fields()[0].AsString().trimmed() + u'|' + ToQDate(q.Fields()[1].AsDateTime()).toString(Qt::ISODate) + u'|' +
                  ToQDate(q.Fields()[2].AsDateTime()).toString(Qt::ISODate);
        q.Close();
        return row;
    }
    QString cfgDatabase() const { return cfg->ValueDatabase; }
    // The advance-report lines of D1 (two accounts), every document an advance report.
    void MakeAdvanceReports()
    {
        TTblInfo avot;
        avot.Alias = avot.PhysicalName = QStringLiteral("AVOT_M");
        avot.Database = QStringLiteral("TRAMIN");
        avot.ServerKind = static_cast<quint8>(ServerKind());
        AddField(avot, "NAME_D", 1, 10);
        AddField(avot, "V_DBT", 1, 8);
        AddField(avot, "SUM_D", 0, 15, 2);
        AddField(avot, "DATA_D", 2);
        AddField(avot, "TYP_D", 0, 0, 0, {}, 11);
        AddField(avot, "N_DOK", 1, 10);
        AddField(avot, "NAME", 1, 40);
        AddField(avot, "COD1", 0, 0, 0, {}, 11);
        AddField(avot, "N_DOG_M", 1, 10);
        AddField(avot, "ID_D", 0, 0, 0, {}, 11);
        AddField(avot, "TIP_D", 0, 0, 0, {}, 11);
        AddField(avot, "N_PP", 0, 0, 0, {}, 11);
        AddField(avot, "SHZ", 1, 8);
        AddField(avot, "S_S", 1, 8);
        const QVariant none;
        // Two lines for document 1, 100 on account 20 and 30 on account 26, make 130, while the
        // register's own sum for D1 is 100. The two sources can therefore be told apart in the
        // posted operation.
        MakeTable(avot, {{"D1", "20", 100.0, none, none, none, "Бумага", 0, none, 1, 11, 1, none, none},
                         {"D1", "26", 30.0, none, none, none, "Такси", 0, none, 1, 11, 2, none, none}});
        // The second line debits 26, so the account is added to the chart before anything is
        // posted with it.
        db->Execute(QStringLiteral("INSERT INTO T_PLAN (CH) VALUES ('26')"));
        // All four documents change their type, but only D1 has lines in AVOT_M.
        db->Execute(QStringLiteral("UPDATE T_DOC SET TYP_D=11"));
    }
    void Quiet()
    {
        // Sets the dialog's answer so that the posting form is not asked for; the other choices
        // stay as offered. A later assignment to `answer` replaces this one.
        answer = [](TProvDoksChoice& c) { c.ShowForm = false; };
    }

    std::unique_ptr<TXTable> register_;
    std::unique_ptr<TMBases> bases_;
    TMBases* previousBases_ = nullptr;
    QStringList shownForms;
    bool writeInForm = true;
    bool cancelDialog = false;
    TProvDoksChoice given;
    std::function<void(TProvDoksChoice&)> answer;
    std::function<void(TGX_Class&, const QString&, bool, bool)> previousShow;
    TProvDoksRunner previousRunner;
    TChooseOperRunner previousChoose;

    // The sums of the journal's lines of the document's operation, by line.
    QStringList OperationSums(int docId)
    {
        QStringList sums;
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        // Document and lines are joined by the operation number alone, so every line of a
        // multi-line operation is listed. Sums are given with two decimals, for example "100.00"
        // and "30.00".
        q.SQL = QStringList{QStringLiteral("SELECT G.S_SUM FROM T_GX G, T_DOC D WHERE D.ID=%1 AND G.NOM=D.NOM ORDER BY G.F_PROV").arg(docId)};
        q.Open();
        for (; !q.Eof(); q.Next()) sums << QString::number(q.Fields()[0].AsFloat(), 'f', 2);
        q.Close();
        return sums;
    }

private:
    bool nomPlace_;
    bool actsLike_;
};

}  // namespace post_doc_fixture
