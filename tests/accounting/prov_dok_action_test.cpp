// The posting decision for a posted document on each server, from one table of cases: the
// operation found by the document's mark and its lines grouped by date and workstation, the
// questions of each mode, several operations and several documents, the owner of the lines,
// the reporting period, the settlement marks of OPLATA on one and two sides, and what stays
// when anything fails: a refused lock, a failure after the lines' deletion, a journal line
// gone meanwhile. Then the removal inside the caller's transaction, the chunks of a long list
// of lines, and the opening of the old operation in the posting form.

#include "support/child_database.h"
#include "gx_journal_fixture.h"

#include "accounting/gx_entry_services.h"
#include "accounting/gx_noms.h"
#include "accounting/oplata_marks.h"
#include "accounting/prov_dok_action.h"
#include "config/config_base.h"
#include "config/store_environment.h"
#include "fixedassets/default_forms.h"
#include "tableforms/m_bases.h"
#include "tableforms/standard_register.h"
#include "platform/db/query.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/xtransaction.h"
#include "commondb/free_values.h"
#include "config/dat_path.h"
#include "platform/os/ini_file.h"
#include "support/child_process.h"
#include "support/temp_folder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

namespace {

// A lock service that refuses one code and records the others.
class RefusingLocks final : public TLockService {
public:
    // A refused code that matches no operation, such as the null QString two of the failure cases
    // pass, makes every lock succeed, so the class then serves only to run onLock at the moment a
    // lock is taken.
    explicit RefusingLocks(QString refused, std::function<void()> onLock = {})
        : refused_(std::move(refused)), onLock_(std::move(onLock))
    {
    }
    // The callback runs before the code is recorded and before the answer is given, and it runs
    // again for each further lock of the same action. Whatever it does must therefore bear
    // repeating, as the DELETE and the fixed UPDATE passed to it below do.
    bool Lock(TLockOper& oper) override
    {
        if (onLock_) onLock_();
        taken << oper.Code;
        return oper.Code != refused_;
    }
    void Unlock(TLockOper& oper, int state, const QString& text) override
    {
        // The entry has the form code:state:text. The failure test searches the joined list for
        // ":1:", so a change of the separators here would make that check pass without testing
        // anything.
        released << oper.Code + u':' + QString::number(state) + u':' + text;
    }
    QStringList taken, released;

private:
    QString refused_;
    std::function<void()> onLock_;
};

// One fixture serves a whole table of cases: the tables are made once in SetUp, and Reset puts
// their rows, the settings and the user kind back before each case. Expected results throughout
// are written against the rows of Reset, so a change there has to be carried into kAll, the case
// table and the settlement strings.
class ProvDokDecision : public GxJournalTest {
protected:
    void SetUp() override
    {
        GxJournalTest::SetUp();
        // A failed base SetUp leaves nothing to build on. The early return also leaves bases_
        // null, and TearDown looks at that to know that the global bases were not replaced.
        if (HasFailure()) return;
        MakeSprDok({{5, QStringLiteral("Накладная"), QStringLiteral("DOCS_TF"), QVariant(), QVariant(), 0, QVariant(),
                     QVariant(), QVariant()}});
        TTblInfo docs;
        docs.Alias = docs.PhysicalName = QStringLiteral("DOCS");
        docs.Database = QStringLiteral("TRAMIN");
        docs.ServerKind = static_cast<quint8>(ServerKind());
        // The element names tie the columns to the roles the decision looks for: identifier,
        // document type, document number and operation number. NOMP, bound to DOC@NOM, is the
        // mark; the BARE register further down leaves out just this binding to get the error.
        AddField(docs, "ID", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOC@ID");
        AddField(docs, "TIP", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOC@TYP_D");
        AddField(docs, "NOMER", 1, 20)->ElementName = QStringLiteral("DOC@NOM_D");
        AddField(docs, "NOMP", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOC@NOM");
        MakeTable(docs, {});
        MakeOplata(true);
        // The document's places as the installation ships them.
        WriteDefaultPlaces(dir.File(QStringLiteral("MASOB.DAT")), {});
        bases_ = std::make_unique<TMBases>(dir.File(QStringLiteral("MASOB.DAT")));
        // The bases are a process-wide pointer, so the old one is kept for TearDown. The standard
        // register is dropped after each exchange, here and there, so that it is not left over
        // from the other bases.
        previousBases_ = SetMBases(bases_.get());
        DropStandardRegister();
        Reset();
        // The provider reads the member at each call, so a case changes the acting user's kind
        // simply by assigning kind. It holds this, and has to be taken out in TearDown before the
        // fixture is destroyed.
        SetCurrentUserKindProvider([this] { return kind; });
    }
    void TearDown() override
    {
        // Hooks, picker, lock service and user kind are global and hold references to locals of
        // the test or to the fixture. They are cleared first, so that neither the cleanup below
        // nor the next test calls into objects that are gone.
        SetGxStatementHook({});
        SetGxOperPicker({});
        SetLockService(nullptr);
        SetCurrentUserKindProvider({});
        // Without this check an early end of SetUp would install the null previousBases_ over
        // bases that were never exchanged.
        if (bases_) {
            SetMBases(previousBases_);
            DropStandardRegister();
        }
        // The form list was read from the store one test creates for itself. Emptying it and
        // clearing ListLoaded makes a later test read its own forms instead of these.
        if (tfStore) {
            GetTfMan()->GetList().Clear();
            GetTfMan()->ListLoaded = false;
        }
        GxJournalTest::TearDown();
    }

    // The data every case starts from.
    void Reset()
    {
        // Lines numbered up to 10 belong to the base fixture and stay. Provs uses the same limit,
        // so test lines need numbers above 10 to be both removed here and seen there.
        db->Execute(QStringLiteral("DELETE FROM T_GX WHERE F_PROV > 10"));
        db->Execute(QStringLiteral("DELETE FROM T_ANCD"));
        db->Execute(QStringLiteral("DELETE FROM DOCS"));
        db->Execute(QStringLiteral("DELETE FROM T_OPL"));
        // Operation 10 of 07.03: two lines of invoice N1 and one without a document; 20 of
        // 09.03 with N2 and the act A1; 30 of N3 under two dates; 40 of N4 in February; 50 of N5
        // with lines of two operators; 60 of a type SPR_DOK does not know.
        Line(11, 10, QDate(2024, 3, 7), 100, 5, "N1", 1, "IVANOV");
        Line(12, 10, QDate(2024, 3, 7), 50, 5, "N1", 1, "IVANOV");
        Line(13, 10, QDate(2024, 3, 7), 25, 0, nullptr, 0, "IVANOV");
        Line(21, 20, QDate(2024, 3, 9), 10, 5, "N2", 2, "IVANOV");
        Line(22, 20, QDate(2024, 3, 9), 20, 6, "A1", 3, "IVANOV");
        Line(31, 30, QDate(2024, 3, 10), 1, 5, "N3", 4, "IVANOV");
        Line(32, 30, QDate(2024, 3, 11), 2, 5, "N3", 4, "IVANOV");
        Line(41, 40, QDate(2024, 2, 20), 3, 5, "N4", 5, "IVANOV");
        Line(51, 50, QDate(2024, 3, 12), 4, 5, "N5", 6, "IVANOV");
        Line(52, 50, QDate(2024, 3, 12), 5, 5, "N5", 6, "PETROV");
        Line(61, 60, QDate(2024, 3, 13), 6, 9, "X1", 9, "IVANOV");
        Line(81, 80, QDate(2024, 3, 14), 7, 5, "N8", 10, "IVANOV");
        Line(82, 80, QDate(2024, 3, 14), 8, 5, "N8", 10, "");
        // Analytics of 11 and 12 have to go with their lines, while that of 13 is the control that
        // has to survive.
        for (const char* row : {"(11, 'D', '77', 100, 0)", "(12, 'D', '78', 50, 0)", "(13, 'K', '79', 25, 0)"})
            db->Execute(QStringLiteral("INSERT INTO T_ANCD (ID, SIDE, ANAL_CODE, S_SUM, S_SUM_V) VALUES ") + QLatin1String(row));
        EnsureGxNoms(gxInfo);
        db->Execute(QStringLiteral("DELETE FROM G_X_NOMS"));
        for (const auto& [nom, prov, date] : std::vector<std::tuple<int, int, QDate>>{
                 {1, 1, QDate(2024, 2, 20)}, {2, 2, QDate(2024, 3, 5)}, {3, 3, QDate(2024, 3, 5)}, {4, 4, QDate(2024, 3, 12)},
                 {10, 11, QDate(2024, 3, 7)}, {20, 21, QDate(2024, 3, 9)}, {30, 31, QDate(2024, 3, 10)},
                 {40, 41, QDate(2024, 2, 20)}, {50, 51, QDate(2024, 3, 12)}, {60, 61, QDate(2024, 3, 13)},
                 {80, 81, QDate(2024, 3, 14)}})
            InsertGxNoms(gxInfo, GxNomsPeriod(TMDate(FromQDate(date), false)), nom, prov);
        // The last value is the mark NOMP. N6 with 0 is unposted, N7 points to operation 99 that
        // has no journal line, and N2 and A1 share operation 20, which gives the question about
        // several documents.
        for (const char* row : {"(1, 5, 'N1', 10)", "(2, 5, 'N2', 20)", "(3, 6, 'A1', 20)", "(4, 5, 'N3', 30)", "(5, 5, 'N4', 40)",
                                "(6, 5, 'N5', 50)", "(7, 5, 'N6', 0)", "(8, 5, 'N7', 99)", "(9, 9, 'X1', 60)",
                                "(10, 5, 'N8', 80)"})
            db->Execute(QStringLiteral("INSERT INTO DOCS (ID, TIP, NOMER, NOMP) VALUES ") + QLatin1String(row));
        // The insert names NOMP_F, a column the incomplete OPLATA does not have, so after
        // MakeOplata(false) the table stays empty. Otherwise N1 stands on two sides of the first
        // row and one side of the second: operation 10 is found three times, yet in 2 rows, and 2
        // is the count the questions show.
        if (oplataComplete) {
            for (const char* row : {"(1, 5, 'N1', 1, 10, NULL, NULL, NULL, NULL, 5, 'N1', 1, 10)",
                                    "(2, 5, 'N1', 1, 10, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)",
                                    "(3, 5, 'N2', 2, 20, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)"})
                db->Execute(QStringLiteral("INSERT INTO T_OPL (ID, TIP_D, NOM_D, ID_D, NOMP_D, TIP_F, NOM_F, ID_F, NOMP_F, "
                                           "TIP_OT, NOM_OT, ID_OT, NOMP_OT) VALUES ") + QLatin1String(row));
        }
        SetCfg(QStringLiteral("kfg_ot_p"), QStringLiteral("0"));
        // The reporting period is March 2024, so 07.03.2024 is inside it and operation 40 of
        // 20.02.2024 lies before it. With kfg_ot_p at 1 the cases write a year and a quarter
        // instead: 20234 ends before 07.03.2024, and 20241 contains it.
        SetCfg(QStringLiteral("kfg_perd"), QStringLiteral("202403"));
        // The first digit governs dates before the period, the second dates after it. In the cases
        // 2 forbids and 1 asks; 0 lets a later date through but still asks about an earlier one.
        SetCfg(QStringLiteral("cfg_dates_warn"), QStringLiteral("11"));
        SetCfg(QStringLiteral("cfg_autor"), QStringLiteral("False"));
        SetCfg(QStringLiteral("cfg_DelProvDok"), QStringLiteral("0"));
        // Any value other than 0 would show the effect: a removal has to set the flag to 0, and an
        // action that removes nothing has to leave the 3.
        SetCfg(QStringLiteral("kfg_gkflag"), QStringLiteral("3"));
        StandInLockLog().clear();
        StandInLockLog().clear();
        kind = ukOrdinary;
    }
    // The parameters are bound by position, p0 to p7 following the order of the values list, so a
    // new column needs its place in both. A null nomD stores NULL and makes a line without a
    // document.
    void Line(int prov, int nom, QDate date, double sum, int tip, const char* nomD, int idD, const char* usr)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL = QStringList{QStringLiteral("INSERT INTO T_GX (F_PROV, NOM, DATA_D, V_DBT, C_KRT, S_SUM, S_SUM_V, NOM_V, NOM_STR, "
                                           "TIP_D, NOM_D, ID_D, USR) VALUES (:p0, :p1, :p2, '60', '51', :p3, 0, 0, 1, :p4, :p5, :p6, :p7)")};
        const QString me = GetTblServices().LogonUserName();
        // IVANOV is not stored as such: it stands for whoever is logged on, so these lines are the
        // operator's own on any machine. Other names are stored literally and count as another
        // operator, and an empty one becomes NULL, a line without an owner.
        const QString owner = QLatin1String(usr) == u"IVANOV" ? me : QString::fromLatin1(usr);
        const QVariantList values = {prov, nom, date, sum, tip, nomD ? QVariant(QString::fromLatin1(nomD)) : QVariant(), idD,
                                     owner.isEmpty() ? QVariant() : QVariant(owner)};
        for (int i = 0; i < values.size(); ++i) q.ParamByName(QStringLiteral("p%1").arg(i)).SetValue(values[i]);
        q.ExecSQL();
    }
    // OPLATA with the three sides (without NOMP_F when `complete` is false), the invoice N1
    // named on the demand and the shipment side with operation 10, and a row of another one.
    void MakeOplata(bool complete)
    {
        // The table and its description are replaced as an administrator, and the caller's kind is
        // put back at the end, so that a test running as an ordinary user can call this in its
        // middle.
        const int user = kind;
        kind = ukAdministrator;
        // A second call replaces the table made in SetUp. The new one is empty until Reset is
        // called, and after an incomplete description it stays empty even then.
        if (TTblItem* item = GetTblMan()->FindItem(QStringLiteral("OPLATA"))) {
            db->Execute(QStringLiteral("DROP TABLE T_OPL"));
            GetTblMan()->DeleteTblInfo(item);
        }
        TTblInfo opl;
        opl.Alias = QStringLiteral("OPLATA");
        opl.PhysicalName = QStringLiteral("T_OPL");
        opl.Database = QStringLiteral("TRAMIN");
        opl.ServerKind = static_cast<quint8>(ServerKind());
        AddField(opl, "ID", 0, 0, 0, {}, 11);
        for (const char* side : {"D", "F", "OT"}) {
            AddField(opl, QStringLiteral("TIP_") + QLatin1String(side), 0, 0, 0, {}, 11);
            AddField(opl, QStringLiteral("NOM_") + QLatin1String(side), 1, 20);
            AddField(opl, QStringLiteral("ID_") + QLatin1String(side), 0, 0, 0, {}, 11);
            // Only the F side can lose its mark column. A document checked on that side then meets
            // the incomplete structure, while the columns for the other two sides are all present.
            if (complete || QLatin1String(side) != u"F") AddField(opl, QStringLiteral("NOMP_") + QLatin1String(side), 0, 0, 0, {}, 11);
        }
        MakeTable(opl, {});
        oplataComplete = complete;
        kind = user;
    }
    // The register over DOCS on the document.
    std::unique_ptr<TXTable> Register(int id)
    {
        // The row is read here and kept by the register. Several tests rely on this and change
        // DOCS afterwards, so that the register shows an older mark than the database holds, as
        // with two operators at work.
        auto t = std::make_unique<TXTable>();
        t->LoadTblAlias(QStringLiteral("DOCS"));
        t->Open();
        EXPECT_TRUE(t->Locate(QStringLiteral("ID"), Variant(id)));
        return t;
    }
    QStringList Provs()
    {
        QStringList out;
        // Rows gives the fields of a record joined by a bar, and the first is the line number. The
        // result is compared as a list with kAll, so the order by F_PROV matters as much as the
        // contents.
        for (const QString& r : Rows(QStringLiteral("T_GX"), QStringLiteral("F_PROV"))) {
            const QString prov = r.section(u'|', 0, 0);
            if (prov.toInt() > 10) out << prov;
        }
        return out;
    }
    QStringList Ancd()
    {
        QStringList out;
        for (const QString& r : Rows(QStringLiteral("T_ANCD"), QStringLiteral("ID"))) out << r.section(u'|', 0, 0);
        return out;
    }
    // This reads the stored mark directly, apart from any register, so the two can be compared
    // after an action.
    qint64 Mark(int id) { return Scalar(QStringLiteral("SELECT NOMP FROM DOCS WHERE ID=%1").arg(id)); }
    QString Oplata()
    {
        QStringList out;
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL = QStringList{QStringLiteral("SELECT NOMP_D, NOMP_OT FROM T_OPL ORDER BY ID")};
        q.Open();
        // Each row gives the marks of the demand and the shipment side, with a dash for NULL. The
        // rows of Reset read "10/10 10/- 20/-"; clearing operation 10 on both sides gives "-/- -/-
        // 20/-". The F side is not shown.
        for (; !q.Eof(); q.Next())
            out << (q.Fields()[0].IsNull() ? QStringLiteral("-") : q.Fields()[0].AsString()) + u'/' +
                       (q.Fields()[1].IsNull() ? QStringLiteral("-") : q.Fields()[1].AsString());
        return out.join(u' ');
    }
    // Everything an action may change.
    QStringList State()
    {
        // Journal, documents, settlement marks and the totals' flag are put into one list, so a
        // single comparison before and after shows that a failed action was undone as a whole.
        QStringList s = Journal();
        s << Rows(QStringLiteral("DOCS"), QStringLiteral("ID")) << Oplata();
        s << QString::number(StoredParam(QStringLiteral("kfg_gkflag")));
        return s;
    }
    int kind = ukOrdinary;
    bool oplataComplete = true;
    bool tfStore = false;
    std::unique_ptr<TMBases> bases_;
    TMBases* previousBases_ = nullptr;
};

// What a case scripts and expects.
struct Answer {
    bool choice;  // a choice dialog, else a message box
    int value;    // the index, or the box's result
    const char* fragment;
};
// The members are filled by position, so a case that needs a late one must repeat the defaults
// before it; that is why the unchanged settlement string appears so often. New members belong at
// the end, with a default, or the existing rows shift.
struct Case {
    const char* name;
    int doc;
    int mode;
    std::vector<std::pair<const char*, const char*>> settings;
    std::vector<Answer> answers;
    // In the table 6 means that the removal was decided, 7 that the caller goes on without the
    // lines being removed, and 2 that the action stopped with nothing changed. When posting again,
    // 6 still leaves lines and mark in place, because the removal is then the caller's.
    int result;
    QStringList lines;  // the journal's lines above 10 afterwards
    qint64 mark;        // DOCS.NOMP of the document afterwards
    // This selects the sides of OPLATA to look at. With 0 the settlement marks stay as they are, 1
    // covers the demand side, and 4 covers demand and shipment together.
    int whereOpl = 0;
    const char* oplata = "10/10 10/- 20/-";
    bool ask = true;
    int userKind = ukOrdinary;
    QStringList choiceItems = {};  // the items of the first choice, when given
    int choiceDefault = -1;
    bool allowEdit = false;
};

// These are the thirteen lines Reset writes, in ascending order as Provs returns them. A line
// added in Reset has to be added here at its place.
const QStringList kAll = {QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13"), QStringLiteral("21"),
                          QStringLiteral("22"), QStringLiteral("31"), QStringLiteral("32"), QStringLiteral("41"),
                          QStringLiteral("51"), QStringLiteral("52"), QStringLiteral("61"), QStringLiteral("81"),
                          QStringLiteral("82")};
QStringList Without(std::initializer_list<const char*> gone)
{
    QStringList out = kAll;
    for (const char* g : gone) out.removeAll(QLatin1String(g));
    return out;
}

TEST_P(ProvDokDecision, EachModeAsksWhatItsPartAsksAndDoesWhatTheAnswerSays)
{
    // The cases differ in small steps, so that each shows one rule. Invoice N1 loses 11 and 12 but
    // not 13. N2 loses only 21 when the first choice is taken, and 21 and 22, the line of act A1,
    // when the second is. Operation 50 has lines of two owners, so with cfg_autor on, the one line
    // of PETROV is enough to refuse the whole removal to an operator, but not to an administrator.
    const std::vector<Case> cases = {
        {"cancelling asks about the operation and removes the document's lines only",
         1, pdCancel, {}, {{false, mrYes, "Удалить операцию с номером 10 от 07.03.2024 г.?"}}, 6, Without({"11", "12"}), 0},
        {"cancelling refused by No keeps everything", 1, pdCancel, {}, {{false, mrNo, "Удалить операцию"}}, 2, kAll, 10},
        {"deleting the document asks nothing more", 1, pdDelete, {}, {}, 6, Without({"11", "12"}), 0},
        {"posting again asks and leaves the removal to the caller", 1, pdPost, {},
         {{false, mrYes, "Документ уже был проведен в ЖХО.\nУдалить операцию с номером 10 от 07.03.2024 г.?"}}, 6, kAll, 10},
        {"cancelling an unposted document", 7, pdCancel, {}, {{false, mrOk, "Документ не был проведен в ЖХО"}}, 2, kAll, 0},
        {"deleting an unposted document goes on", 7, pdDelete, {}, {}, 7, kAll, 0},
        {"an operation missing from the journal: the mark alone goes", 8, pdCancel, {},
         {{false, mrYes, "Операция с номером 99 не найдена в ЖХО.\nБудем снимать отметку о проводке?"}}, 7, kAll, 0},
        {"a missing operation refused", 8, pdDelete, {},
         {{false, mrNo, "Операция с номером 99 не найдена в ЖХО.\nБудем удалять документ без корректировки ЖХО?"}}, 2, kAll, 99},
        {"a missing operation without questions", 8, pdCancel, {}, {}, 7, kAll, 0, 0, "10/10 10/- 20/-", false},
        {"an operation of two documents: only this one's lines", 2, pdCancel, {},
         {{true, 0, "В операции 20 от 09.03.2024 упомянуто несколько документов"}}, 6, Without({"21"}), 0, 0,
         "10/10 10/- 20/-", true, ukOrdinary,
         {QStringLiteral("Удалить только нужные строки операции"), QStringLiteral("Удалить всю операцию деликом"),
          QStringLiteral("Только снять отметку о проводке")},
         0},
        {"an operation of two documents removed whole", 2, pdCancel, {}, {{true, 1, "несколько документов"}}, 6,
         Without({"21", "22"}), 0},
        {"an operation of two documents: the mark alone when deleting", 2, pdDelete, {{"cfg_DelProvDok", "1"}},
         {{true, 2, "несколько документов"}}, 7, kAll, 0},
        {"a date before the period forbidden", 5, pdCancel, {{"cfg_dates_warn", "21"}},
         {{false, mrOk, "Дата проводки - до начала отчетного периода.\nПроводка по документу не может быть удалена."}}, 2, kAll,
         40},
        {"a date before the period warned", 5, pdCancel, {{"cfg_dates_warn", "11"}},
         {{false, mrYes, "Дата проводки - до начала отчетного периода.\nУдалить операцию с такой датой?"}}, 6, Without({"41"}),
         0},
        {"a date before the period is never passed silently", 5, pdCancel, {{"cfg_dates_warn", "01"}},
         {{false, mrNo, "Дата проводки - до начала отчетного периода.\nУдалить операцию с такой датой?"}}, 2, kAll, 40},
        {"a date after a quarter passes with 0", 1, pdCancel, {{"kfg_ot_p", "1"}, {"kfg_perd", "20234"}, {"cfg_dates_warn", "20"}},
         {{false, mrYes, "Удалить операцию с номером 10"}}, 6, Without({"11", "12"}), 0},
        {"a date after a quarter forbidden with 2", 1, pdCancel, {{"kfg_ot_p", "1"}, {"kfg_perd", "20234"}, {"cfg_dates_warn", "02"}},
         {{false, mrOk, "Дата проводки - после конца отчетного периода."}}, 2, kAll, 10},
        {"inside the first quarter", 1, pdCancel, {{"kfg_ot_p", "1"}, {"kfg_perd", "20241"}, {"cfg_dates_warn", "22"}},
         {{false, mrYes, "Удалить операцию с номером 10"}}, 6, Without({"11", "12"}), 0},
        {"another operator's line refuses the removal", 6, pdCancel, {{"cfg_autor", "True"}},
         {{false, mrOk, "Проводка по документу не может быть удалена,\nтак как она принадлежит другому пользователю."}}, 2, kAll,
         50},
        {"a line without an owner is nobody's: refused to an operator", 10, pdCancel, {{"cfg_autor", "True"}},
         {{false, mrOk, "так как она принадлежит другому пользователю."}}, 2, kAll, 80},
        {"a line without an owner is removed by an administrator", 10, pdCancel, {{"cfg_autor", "True"}},
         {{false, mrYes, "Удалить операцию с номером 80"}}, 6, Without({"81", "82"}), 0, 0, "10/10 10/- 20/-", true,
         ukAdministrator},
        {"an administrator removes another operator's lines", 6, pdCancel, {{"cfg_autor", "True"}},
         {{false, mrYes, "Удалить операцию с номером 50"}}, 6, Without({"51", "52"}), 0, 0, "10/10 10/- 20/-", true,
         ukAdministrator},
        {"another operator's line: the document deleted without the journal", 6, pdDelete,
         {{"cfg_autor", "True"}, {"cfg_DelProvDok", "1"}},
         {{false, mrYes, "другому пользователю.\nБудем удалять документ без корректировки ЖХО?"}}, 7, kAll, 0},
        {"without authorisation anyone's lines go", 6, pdDelete, {}, {}, 6, Without({"51", "52"}), 0},
        {"a type that cannot be read stops before anything", 9, pdCancel, {}, {{false, mrOk, ""}}, 2, kAll, 60, -1},
        {"one settlement line", 2, pdCancel, {},
         {{true, 0, "Номер операции 20 встречается в 1 строке\nжурнала взаиморасчетов по этому документу.\nПри удалении"}}, 6,
         Without({"21"}), 0, 1, "10/10 10/- -/-"},
        {"settlement lines on two sides", 1, pdCancel, {},
         {{false, mrYes, "Номер операции 10 встречается в 2 строках\nжурнала взаиморасчетов"}}, 6, Without({"11", "12"}), 0, 4,
         "-/- -/- 20/-"},
        {"settlement lines kept when refused", 1, pdCancel, {}, {{false, mrNo, "встречается в 2 строках"}}, 2, kAll, 10, 4},
        {"posting again with the old operation editable and marked", 1, pdPost, {},
         {{true, 2, "Документ уже был проведен в ЖХО.\nНомер операции 10 встречается в 2 строках"}}, 7, kAll, 10, 4, "10/10 10/- 20/-", true, ukOrdinary,
         {QStringLiteral("Удалить операцию с номером 10 от 07.03.2024 г."), QStringLiteral("Редактировать старую операцию"),
          QStringLiteral("Добавить новую хоз.операцию")},
         2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        // The case's settings go in after Reset, which writes the defaults and would overwrite
        // them.
        for (const auto& [code, value] : c.settings) SetCfg(QLatin1String(code), QString::fromUtf8(value));
        kind = c.userKind;
        // The answers are queued before the action runs and used in order, each with a piece of
        // the text its question should contain. AllAnswered afterwards shows that no expected
        // question was left out.
        for (const Answer& a : c.answers) {
            if (a.choice) prompts.AnswerChoice(a.value, QString::fromUtf8(a.fragment));
            else prompts.Answer(a.value, QString::fromUtf8(a.fragment));
        }
        auto reg = Register(c.doc);
        TDelProv prov(c.whereOpl);
        prov.Ask = c.ask;
        prov.AllowEditOld = c.allowEdit;
        TTblInfo gx;
        // The prompts collect over the whole loop, so the two sizes mark where this case's
        // questions begin.
        const size_t before = prompts.choices.size();
        const size_t shownBefore = prompts.shown().size();
        EXPECT_EQ(ProvDokAction(prov, c.mode, gx, reg.get(), nullptr), c.result);
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(Provs(), c.lines);
        EXPECT_EQ(Mark(c.doc), c.mark);
        EXPECT_EQ(Oplata(), QLatin1String(c.oplata));
        // The test does not refresh the register itself. The new mark can only be visible here if
        // the action read the row again after changing it.
        EXPECT_EQ(reg->FieldByName(QStringLiteral("NOMP")).AsInteger(), c.mark) << "the register's row is read again";
        if (!c.choiceItems.isEmpty()) {
            ASSERT_GT(prompts.choices.size(), before);
            EXPECT_EQ(prompts.choices[before].items, c.choiceItems);
            EXPECT_EQ(prompts.choices[before].defaultIndex, c.choiceDefault);
        }
        // Each box carries the title of the mode it was asked in. The exception is the case with
        // whereOpl -1, whose message may have another title.
        for (size_t i = shownBefore; i < prompts.shown().size(); ++i) {
            const auto& shown = prompts.shown()[i];
            EXPECT_TRUE(shown.caption == u"Отмена проводки" || shown.caption == u"Удаление документа" ||
                        shown.caption == u"Проводка документа" || c.whereOpl < 0)
                << shown.caption.toStdString();
        }
        // A removal takes its analytics and frees the totals' mark; nothing else does.
        const bool removed = c.lines != kAll && c.mode != pdPost;
        // When posting again the lines are still there, so the flag must stay at 3 then as well;
        // only a removal carried out by this call resets it to 0.
        EXPECT_EQ(StoredParam(QStringLiteral("kfg_gkflag")), removed ? 0 : 3);
        if (removed && !c.lines.contains(QStringLiteral("11"))) EXPECT_FALSE(Ancd().contains(QStringLiteral("11")));
        EXPECT_TRUE(Ancd().contains(QStringLiteral("13"))) << "a line without a document is never removed";
    }
}

// Lines of the document under two dates: the operation is chosen, and the lines read again with
// its date and range.
TEST_P(ProvDokDecision, SeveralOperationsOfOneNumberAreChosenFromTheJournal)
{
    QString title;
    SetGxOperPicker([&](const QString& t, qint32 nom, TMDate& date, qint32& nomProv) {
        title = t;
        EXPECT_EQ(nom, 30);
        date = Day(2024, 3, 11);
        nomProv = 32;
        return true;
    });
    prompts.AnswerChoice(0, QStringLiteral("Документ упоминается в нескольких операциях c номером 30"));
    auto reg = Register(4);
    TDelProv prov;
    TTblInfo gx;
    EXPECT_EQ(ProvDokAction(prov, pdCancel, gx, reg.get(), nullptr), 6);
    EXPECT_EQ(title, QStringLiteral("Выбор операции с номером 30"));
    EXPECT_EQ(Provs(), Without({"32"}));
    EXPECT_EQ(Mark(4), 0);
    EXPECT_EQ(prompts.choices.back().items,
              QStringList({QStringLiteral("Выбрать операцию для удаления"), QStringLiteral("Только снять отметку о проводке")}));

    // Picked an operation that does not name the document.
    SetGxOperPicker([&](const QString&, qint32, TMDate& date, qint32& nomProv) {
        // No line of operation 30 has this date, so the lines read again after the choice are
        // none, and the action must stop with the mark untouched.
        date = Day(2024, 3, 20);
        nomProv = 99;
        return true;
    });
    db->Execute(QStringLiteral("UPDATE DOCS SET NOMP=30 WHERE ID=4"));
    Line(33, 30, QDate(2024, 3, 12), 3, 5, "N3", 4, "IVANOV");
    // The mark was set back to 30 directly in the database while the register still held 0. Unless
    // the row is read again, the difference would look like the work of another operator.
    reg->RefreshRecord();
    prompts.AnswerChoice(0, QStringLiteral("нескольких операциях"));
    prompts.Answer(mrOk, QStringLiteral("В выбранной операции документ не упоминается."));
    TDelProv second;
    EXPECT_EQ(ProvDokAction(second, pdCancel, gx, reg.get(), nullptr), 2);
    EXPECT_EQ(Mark(4), 30);
}

// Nothing is removed and no mark changed when a step fails: the lock refused, the mark or the
// settlements' update failing after the lines were deleted, the lines gone meanwhile.
TEST_P(ProvDokDecision, AFailureAnywhereLeavesLinesAnalyticsMarkAndSettlementsAsTheyWere)
{
    // A null message means that no box follows the question, as with the refused lock; otherwise
    // the text is expected in a second box after the Yes.
    struct Failure {
        const char* name;
        std::function<void()> arrange;
        const char* message;
    };
    // SetLockService is given a bare pointer, so the object has to outlive the action. It is kept
    // here, outside the cases, and destroyed only after the service has been unset at the end of
    // the round.
    std::unique_ptr<RefusingLocks> locks;
    const std::vector<Failure> failures = {
        {"the lock refused", [&] {
             locks = std::make_unique<RefusingLocks>(QStringLiteral("DEL_GX"));
             SetLockService(locks.get());
         },
         nullptr},
        {"the document's mark refused after the lines' deletion",
         [] {
             // The hook sees the text of each statement and throws at the one that updates DOCS.
             // The lines' deletion before it has to be undone with it, and the exception's text
             // has to reach the operator.
             SetGxStatementHook([](const QString& text) {
                 if (text.startsWith(QStringLiteral("UPDATE")) && text.contains(QStringLiteral("DOCS")))
                     throw Exception(QStringLiteral("refused"));
             });
         },
         "refused"},
        {"the settlements' update refused after the lines' deletion",
         [] {
             SetGxStatementHook([](const QString& text) {
                 if (text.contains(QStringLiteral("T_OPL"))) throw Exception(QStringLiteral("refused"));
             });
         },
         "refused"},
        {"the lines removed by another operator meanwhile", [&] {
             // The deletion happens while the action takes its locks, after the question was
             // answered. This is the gap in which another operator can act, and the action must
             // notice that the lines it decided on are no longer there.
             locks = std::make_unique<RefusingLocks>(QString(), [this] {
                 db->Execute(QStringLiteral("DELETE FROM T_GX WHERE F_PROV IN (11, 12)"));
             });
             SetLockService(locks.get());
         },
         "Проводка уже удалена другим оператором"},
        {"the document's mark changed by another operator", [&] {
             // Here the lines are intact but the mark has become 77 between decision and removal.
             // The action must not overwrite that mark, nor remove lines on the strength of the
             // old one.
             locks = std::make_unique<RefusingLocks>(QString(), [this] {
                 db->Execute(QStringLiteral("UPDATE DOCS SET NOMP=77 WHERE ID=1"));
             });
             SetLockService(locks.get());
         },
         "Отметка о проводке документа изменена другим оператором"},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.name);
        Reset();
        f.arrange();
        // The state is taken after arrange, which only installs hooks and services; what they do
        // to the data happens later, inside the action.
        const QStringList before = State();
        const QString oplata = Oplata();
        prompts.Answer(mrYes, QStringLiteral("Удалить операцию с номером 10"));
        if (f.message) prompts.Answer(mrOk, QString::fromUtf8(f.message));
        auto reg = Register(1);
        // The value 4 brings the settlements on both sides into the action, so that there are
        // T_OPL marks to change for the failure to strike and for the rollback to restore.
        TDelProv prov(4);
        TTblInfo gx;
        EXPECT_EQ(ProvDokAction(prov, pdCancel, gx, reg.get(), nullptr), 2);
        EXPECT_TRUE(prompts.AllAnswered());
        // The case names steer the checks: "by another" selects this branch and "removed" tells
        // the two cases in it apart. Renaming a case can therefore send it to the wrong
        // expectations.
        if (QLatin1String(f.name).contains(u"by another")) {
            // What the other operator did stays, and nothing more happened.
            const bool gone = QLatin1String(f.name).contains(u"removed");
            EXPECT_EQ(Provs(), gone ? Without({"11", "12"}) : kAll);
            EXPECT_EQ(Mark(1), gone ? 10 : 77);
            EXPECT_EQ(Oplata(), oplata);
            // The other operator's deletion was plain SQL on the journal alone, so the analytics
            // of 11 and 12 remain. That they are still here shows that this action removed nothing
            // on its own.
            EXPECT_EQ(Ancd(), QStringList({QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13")}));
            EXPECT_EQ(StoredParam(QStringLiteral("kfg_gkflag")), 3);
        } else {
            EXPECT_EQ(State().join(u'\n').toStdString(), before.join(u'\n').toStdString());
        }
        // No lock may be released with state 1 after an action that changed nothing. The cases
        // that use the statement hook have no lock object to ask.
        if (locks) EXPECT_TRUE(locks->released.isEmpty() || !locks->released.join(u',').contains(QStringLiteral(":1:")));
        SetGxStatementHook({});
        SetLockService(nullptr);
        locks.reset();
    }
}

TEST_P(ProvDokDecision, BadInputEndsWithItsMessageAndChangesNothing)
{
    // The document's row gone from its table.
    {
        auto reg = Register(1);
        // The register keeps showing the row it has read, so the action starts from a document
        // that exists on screen but no longer in its table.
        db->Execute(QStringLiteral("DELETE FROM DOCS WHERE ID=1"));
        const QStringList before = State();
        prompts.Answer(mrOk, QStringLiteral("Документ не найден в базе данных"));
        TDelProv prov;
        TTblInfo gx;
        EXPECT_EQ(ProvDokAction(prov, pdCancel, gx, reg.get(), nullptr), 2);
        EXPECT_EQ(State().join(u'\n').toStdString(), before.join(u'\n').toStdString());
    }
    // The journal described without a required field.
    {
        auto reg = Register(2);
        TDelProv prov;
        TTblInfo gx;
        // Elsewhere an empty description is passed and the action fills it. Here it is filled
        // beforehand and then damaged, which works because a description that already has its
        // fields is used as given.
        GetTblMan()->ReadTblInfo(QStringLiteral("G_X"), gx);
        for (int i = 0; i < gx.Fields.Count(); ++i)
            if (gx.Fields.GetItem(i)->Alias == u"TIP_D") gx.Fields.Delete(i);
        prompts.Answer(mrOk, QStringLiteral("Неверно описана таблица с псевдонимом G_X"));
        EXPECT_EQ(ProvDokAction(prov, pdCancel, gx, reg.get(), nullptr), 2);
        EXPECT_EQ(Mark(2), 20);
    }
    // The journal's query fails.
    {
        auto reg = Register(2);
        TDelProv prov;
        TTblInfo gx;
        GetTblMan()->ReadTblInfo(QStringLiteral("G_X"), gx);
        // The fields are all in place, so the check of the description passes and the failure
        // comes from the query itself; the error text names the absent table.
        gx.PhysicalName = QStringLiteral("T_GONE");
        prompts.Answer(mrOk, QStringLiteral("T_GONE"));
        EXPECT_EQ(ProvDokAction(prov, pdCancel, gx, reg.get(), nullptr), 2);
        EXPECT_EQ(Mark(2), 20);
    }
    // A register whose description has no place of the operation number.
    {
        TTblInfo bare;
        bare.Alias = bare.PhysicalName = QStringLiteral("BARE");
        bare.Database = QStringLiteral("TRAMIN");
        bare.ServerKind = static_cast<quint8>(ServerKind());
        AddField(bare, "ID", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOC@ID");
        AddField(bare, "TIP", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOC@TYP_D");
        AddField(bare, "NOMER", 1, 20)->ElementName = QStringLiteral("DOC@NOM_D");
        kind = ukAdministrator;
        MakeTable(bare, {{1, 5, QStringLiteral("N1")}});
        kind = ukOrdinary;
        TXTable reg;
        reg.LoadTblAlias(QStringLiteral("BARE"));
        reg.Open();
        TTblInfo gx;
        prompts.Answer(mrOk, QStringLiteral("В описании таблицы с псевдонимом BARE\nнет поля, соответствующего элементу DOC@NOM."));
        TDelProv cancel;
        EXPECT_EQ(ProvDokAction(cancel, pdCancel, gx, &reg, nullptr), 2);
        TDelProv post;
        // Without a place for the operation number nothing can be cancelled, so pdCancel reports
        // it and stops. Posting goes on with 7 and shows no second message, for which no answer is
        // queued.
        EXPECT_EQ(ProvDokAction(post, pdPost, gx, &reg, nullptr), 7);
        EXPECT_EQ(Provs(), kAll);
    }
    // The register shows another operator's removal.
    {
        auto reg = Register(2);
        // The register still shows operation 20 while the database already holds 0, which the
        // action must read as an unposting by someone else. The mark is put back at the end for
        // the next block.
        db->Execute(QStringLiteral("UPDATE DOCS SET NOMP=0 WHERE ID=2"));
        prompts.Answer(mrOk, QStringLiteral("Проводка уже удалена другим оператором"));
        TDelProv prov;
        TTblInfo gx;
        EXPECT_EQ(ProvDokAction(prov, pdCancel, gx, reg.get(), nullptr), 2);
        db->Execute(QStringLiteral("UPDATE DOCS SET NOMP=20 WHERE ID=2"));
    }
    // Posted by another operator since the register read its row.
    {
        // The reverse order: the register is opened on an unposted document, and the mark appears
        // afterwards. The choice is closed with -1, which ends the posting with 2.
        db->Execute(QStringLiteral("UPDATE DOCS SET NOMP=0 WHERE ID=2"));
        auto reg = Register(2);
        db->Execute(QStringLiteral("UPDATE DOCS SET NOMP=20 WHERE ID=2"));
        prompts.AnswerChoice(-1, QStringLiteral("Документ уже был проведен другим оператором.\nВ операции 20"));
        TDelProv prov;
        TTblInfo gx;
        EXPECT_EQ(ProvDokAction(prov, pdPost, gx, reg.get(), nullptr), 2);
    }
    // OPLATA without a mark column.
    {
        // Reset has to come first. It restores document 1, deleted in the first block, and it
        // needs the complete OPLATA to insert its rows before the table is replaced.
        Reset();
        MakeOplata(false);
        auto reg = Register(1);
        prompts.Answer(mrOk, QStringLiteral("Неполная структура таблицы OPLATA"));
        TDelProv prov(2);
        TTblInfo gx;
        EXPECT_EQ(ProvDokAction(prov, pdCancel, gx, reg.get(), nullptr), 2);
        EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Удаление проводки"));
        EXPECT_EQ(Provs(), kAll);
    }
    EXPECT_TRUE(prompts.AllAnswered());
}

// Decided first, removed in the caller's transaction: a rollback there keeps everything, and a
// long list of lines goes in chunks.
TEST_P(ProvDokDecision, TheRemovalJoinsTheCallersTransaction)
{
    auto reg = Register(1);
    TDelProv prov(1);
    TTblInfo gx;
    prompts.Answer(mrYes, QStringLiteral("Удалить операцию с номером 10"));
    // The last argument asks for the decision only. The action returns 6 with the line numbers,
    // the condition and the locks stored in prov and the journal's description in gx, and
    // DeleteProv later works from these two.
    EXPECT_EQ(ProvDokAction(prov, pdCancel, gx, reg.get(), nullptr, true), 6);
    EXPECT_EQ(Provs(), kAll) << "a decision alone removes nothing";
    EXPECT_EQ(prov.DeleteIds, (std::vector<qint32>{11, 12}));
    EXPECT_TRUE(prov.DeleteWhere.endsWith(QStringLiteral(" IN (11,12)"))) << prov.DeleteWhere.toStdString();
    ASSERT_EQ(prov.Locks.Count(), 2);
    EXPECT_EQ(prov.Locks.Item(0)->Code, QStringLiteral("DEL_GX"));
    EXPECT_EQ(prov.Locks.Item(0)->Params, QStringList({QStringLiteral("DOC@NOM=10"), QStringLiteral("DOC@DATA_D=07.03.2024")}));
    EXPECT_EQ(prov.Locks.Item(1)->Code, QStringLiteral("PROV_DOK"));
    // The locks stay with prov after the decision. Nobody else can then change the operation
    // between the question and the caller's own transaction.
    EXPECT_TRUE(prov.Locks.Item(0)->Held());
    const QStringList before = State();
    {
        TXTransaction tx(QStringLiteral("TRAMIN"));
        tx.Start();
        EXPECT_EQ(DeleteProv(gx, prov), 2);
        EXPECT_EQ(Provs(), Without({"11", "12"}));
        // DeleteProv reported 2 lines, yet everything returns, including analytics, mark and
        // settlements, because it worked inside the caller's transaction. The same prov is then
        // used a second time, so the first run must not have used up the decision.
        tx.Rollback();
    }
    EXPECT_EQ(State().join(u'\n').toStdString(), before.join(u'\n').toStdString());
    {
        TXTransaction tx(QStringLiteral("TRAMIN"));
        tx.Start();
        EXPECT_EQ(DeleteProv(gx, prov), 2);
        tx.Commit();
    }
    EXPECT_EQ(Provs(), Without({"11", "12"}));
    // With 1 only the demand side is cleared: the first row loses its left mark and keeps the 10
    // on the shipment side, the second loses its only one, and the row of operation 20 is not
    // touched.
    EXPECT_EQ(Oplata(), QStringLiteral("-/10 -/- 20/-"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM G_X_NOMS WHERE NOM=10")), 1) << "line 13 keeps the number";

    // 1,201 lines of one operation.
    db->Execute(QStringLiteral("DELETE FROM T_GX"));
    {
        TXTransaction tx(QStringLiteral("TRAMIN"));
        tx.Start();
        // The lines are written in one transaction with consecutive numbers from 100000 to 101200,
        // the same numbers that are put into DeleteIds below.
        for (int i = 0; i < 1201; ++i) Line(100000 + i, 70, QDate(2024, 3, 14), 1, 5, "N9", 0, "IVANOV");
        tx.Commit();
    }
    // The decision is filled in by hand, without ProvDokAction. The arguments are operation
    // number, document type, line, document identifier and document number. DeleteProv has to
    // return 1201, the sum over all chunks and not the count of the last.
    TDelProv many(70, 5, 0, 0, QStringLiteral("N9"));
    for (int i = 0; i < 1201; ++i) many.DeleteIds.push_back(100000 + i);
    many.Date = Day(2024, 3, 14);
    many.NomProv = 100000;
    EXPECT_EQ(DeleteProv(gx, many), 1201);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX")), 0);
}

// The journal's deletion finds the settlements' service installed.
TEST_P(ProvDokDecision, TheJournalsServiceClearsADocumentsSettlementMarks)
{
    InstallOplataMarks();
    bool changed = false;
    ASSERT_TRUE(GxJournalServices().ClearOplataMarks);
    // The document is found by type 5 and number N1 even though its identifier is given as 0,
    // while the rows store 1. The result tells whether the work could be done, and changed whether
    // any mark was cleared.
    EXPECT_TRUE(GxJournalServices().ClearOplataMarks(4, 5, QStringLiteral("N1"), 0, 10, changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(Oplata(), QStringLiteral("-/- -/- 20/-"));
    MakeOplata(false);
    prompts.Answer(mrOk, QStringLiteral("Неполная структура таблицы OPLATA"));
    EXPECT_FALSE(GxJournalServices().ClearOplataMarks(2, 5, QStringLiteral("N1"), 0, 10, changed));
}

// The old operation in the posting form: its locks, view mode, and the settlement marks moved
// with a new number inside the write.
TEST_P(ProvDokDecision, TheOldOperationOpensInThePostingForm)
{
    TConfigBase store;
    ASSERT_TRUE(store.Create(QStringLiteral("TFMAN.DAT")));
    store.SetSign(2, QStringLiteral("TF"));
    TTfInfo form;
    form.TfAlias = QStringLiteral("G_X");
    form.Title = QStringLiteral("Журнал");
    form.TblAlias = QStringLiteral("G_X");
    form.ScrForm = QStringLiteral("PROV_FORM");
    form.Save(store, -1, false);
    // This form has no ScrForm on purpose: the last step of the test opens it and expects the
    // message about the unset screen form.
    TTfInfo blank;
    blank.TfAlias = QStringLiteral("G_X_V");
    blank.TblAlias = QStringLiteral("G_X");
    blank.Save(store, -1, false);
    store.Close();
    GetTfMan()->StoreName = QStringLiteral("TFMAN.DAT");
    GetTfMan()->ListLoaded = false;
    tfStore = true;

    struct Shown {
        QString form;
        bool viewOnly;
        int lines;
    };
    std::vector<Shown> shown;
    qint32 newNom = 0;
    // This takes the place of the posting form and records what it was given. With newNom at 0 it
    // returns as if nothing was written. Otherwise it behaves like a save under a new number:
    // OnWritten is called while the transaction is open, so the settlement marks change together
    // with the operation, and Written and Nom are set after the commit.
    GxJournalServices().ShowPostingForm = [&](TGX_Class& op, const QString& name, bool viewOnly, bool) {
        shown.push_back({name, viewOnly, op.Lines ? op.Lines->RecordCount() : 0});
        if (newNom == 0) return;
        TXTransaction tx(QStringLiteral("TRAMIN"));
        tx.Start();
        op.OnWritten(newNom, op.NomProv);
        tx.Commit();
        op.Written = true;
        op.Nom = newNom;
    };
    TTblInfo gx;
    GetTblMan()->ReadTblInfo(QStringLiteral("G_X"), gx);
    auto reg = Register(1);
    {
        TDelProv prov(10, 5, 11, 1, QStringLiteral("N1"));
        prov.Date = Day(2024, 3, 7);
        prov.ViewOnly = true;
        EXPECT_FALSE(ShowProvForm(prov, gx, nullptr, reg.get(), false));
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].form, QStringLiteral("PROV_FORM"));
        EXPECT_TRUE(shown[0].viewOnly);
        EXPECT_EQ(shown[0].lines, 1) << "the reference line for the header";
        // Viewing takes a single lock of its own code, and none on the document. Editing, in the
        // next block, takes EDIT_GX and PROV_DOK.
        EXPECT_EQ(StandInLockLog(), QStringList({QStringLiteral("+VIEW_GX DOC@NOM=10;DOC@DATA_D=07.03.2024")}));
    }
    StandInLockLog().clear();
    {
        // Saved with the same number: the document keeps its mark.
        TDelProv prov(10, 5, 11, 1, QStringLiteral("N1"));
        prov.Date = Day(2024, 3, 7);
        // newNom is still 0 here, so the operation keeps its number and the result is false, as it
        // was for viewing.
        EXPECT_FALSE(ShowProvForm(prov, gx, nullptr, reg.get(), false));
        EXPECT_FALSE(shown.back().viewOnly);
        ASSERT_EQ(prov.Locks.Count(), 2);
        EXPECT_EQ(prov.Locks.Item(0)->Code, QStringLiteral("EDIT_GX"));
        EXPECT_EQ(prov.Locks.Item(1)->Code, QStringLiteral("PROV_DOK"));
    }
    {
        // Written with another number: the settlement marks follow it.
        TDelProv prov(4);
        prov.DocType = 5;
        prov.DocNumber = QStringLiteral("N1");
        prov.DocId = 1;
        prov.Nom = 10;
        prov.NomProv = 11;
        prov.Date = Day(2024, 3, 7);
        // The marks are counted before the form opens, while they still carry number 10. The count
        // is 2 because it goes by rows, although three marks in them hold the number.
        ASSERT_TRUE(CountOplataMarks(prov, nullptr));
        EXPECT_EQ(prov.OplataCount, 2);
        newNom = 15;
        // True tells the caller that the operation was written under a new number, which prov.Nom
        // now holds. All three marks of N1 go from 10 to 15, and the 20 of the other invoice
        // stays.
        EXPECT_TRUE(ShowProvForm(prov, gx, nullptr, reg.get(), false));
        EXPECT_EQ(prov.Nom, 15);
        EXPECT_EQ(Oplata(), QStringLiteral("15/15 15/- 20/-"));
    }
    // The currency journal's description names no screen form.
    TDelProv prov(10, 5, 11, 1, QStringLiteral("N1"));
    prompts.Answer(mrOk, QStringLiteral("Не задана экранная форма в описании табличной формы G_X_V"));
    // The last argument selects the currency journal and with it the form G_X_V.
    EXPECT_FALSE(ShowProvForm(prov, gx, nullptr, reg.get(), true));
    EXPECT_TRUE(prompts.AllAnswered());
}

// Answers every box with its default and prints what it said, for a child process.
class PrintingPrompts final : public Prompts {
public:
    // The object installs itself and puts the previous prompts back when destroyed, so it only has
    // to live as long as the code whose questions it answers.
    PrintingPrompts() { previous_ = SetPrompts(this); }
    ~PrintingPrompts() override { SetPrompts(previous_); }
    int Message(TMsgKind, const QString&, const QString& text, int, int defaultResult) override
    {
        // The parent test looks for the prefix "message: " in the child's output to recognise an
        // operator who was told why nothing was done, so the wording must match there.
        printf("message: %s\n", qUtf8Printable(text));
        return defaultResult;
    }
    bool InputText(const QString&, const QString&, QString&) override { return false; }
    int Choose(const QString&, const QString& text, const QStringList&, int) override
    {
        printf("choice: %s\n", qUtf8Printable(text));
        return -1;
    }

private:
    Prompts* previous_ = nullptr;
};

}  // namespace

// Run only as a child of the test below: one operator unposts invoice N1 once both are ready.
TEST(ProvDokChild, DISABLED_Unpost)
{
    const QString file = qEnvironmentVariable("TRAMIN_PD_DB");
    const QString driver = qEnvironmentVariable("TRAMIN_PD_DRIVER");
    const QString ready = qEnvironmentVariable("TRAMIN_PD_READY");
    // The environment comes from the parent test. If the child is started by hand without it, it
    // stops here before opening anything.
    ASSERT_FALSE(file.isEmpty());
    TempFolder dir;
    StartChildWorkstation(dir, qEnvironmentVariable("TRAMIN_PD_WS"));
    TDatabase db;
    ASSERT_TRUE(OpenChildDatabase(db, file, driver));
    FakeTblServices services;
    GetTblMan()->SetStoreName(qEnvironmentVariable("TRAMIN_PD_TBLMAN"));
    TestUser user;
    PrintingPrompts prompts;
    TConfigDB cfg;
    TConfigDB* previous = SetConfigDB(&cfg);
    ASSERT_TRUE(cfg.Load(false)) << cfg.LoadErrorText().toStdString();
    {
        TFakedPeriod period(0, QStringLiteral("202403"));
        TXTable reg;
        reg.LoadTblAlias(QStringLiteral("DOCS"));
        reg.Open();
        ASSERT_TRUE(reg.Locate(QStringLiteral("ID"), Variant(1)));
        // Both operators have the document on screen before either starts.
        QFile(ready + qEnvironmentVariable("TRAMIN_PD_WS")).open(QIODevice::WriteOnly);
        QElapsedTimer waited;
        waited.start();
        while (!(QFile::exists(ready + u'1') && QFile::exists(ready + u'2')) && waited.elapsed() < 60000) QThread::msleep(5);
        TDelProv prov(4);
        // Without questions neither child waits for an answer, and the two actions start as close
        // together as possible.
        prov.Ask = false;
        TTblInfo gx;
        // The parent reads the outcome from this line, searching for "result 6" and "result 2".
        printf("result %d\n", ProvDokAction(prov, pdCancel, gx, &reg, nullptr));
    }
    // The previous configuration returns before cfg goes out of scope, and the lookup tables are
    // closed while the database is still open.
    SetConfigDB(previous);
    GetTblMan()->CloseLookupTables(true);
}

namespace {

// A class of its own gives this test its own list of drivers: the second one is the Firebird
// server here, where the other tests run with TestDriver::Firebird.
class ProvDokTwoUsers : public ServerSkipping<ProvDokDecision> {};

// Two operators unpost one document at one moment: exactly one removes the operation with its
// analytics, mark and settlement marks; the other is refused or told it is gone, and nothing
// is left half removed.
TEST_P(ProvDokTwoUsers, OnlyOneOfTwoOperatorsRemovesTheOperation)
{
    std::vector<std::unique_ptr<QProcess>> children;
    const QString ready = dir.File(QStringLiteral("ready"));
    for (int ws = 1; ws <= 2; ++ws) {
        auto child = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TRAMIN_PD_DB"), db->Location());
        env.insert(QStringLiteral("TRAMIN_PD_DRIVER"), TestDriverName(GetParam()));
        env.insert(QStringLiteral("TRAMIN_PD_WS"), QString::number(ws));
        env.insert(QStringLiteral("TRAMIN_PD_READY"), ready);
        // The children read the table descriptions this fixture has stored, so they see the same
        // DOCS, OPLATA and journal as the parent.
        env.insert(QStringLiteral("TRAMIN_PD_TBLMAN"), dir.File(QStringLiteral("TBLMAN.DAT")));
        child->setProcessEnvironment(env);
        child->setProcessChannelMode(QProcess::MergedChannels);
        // The test program starts itself again with a filter for the one disabled test. That test
        // is disabled so that an ordinary run leaves it out, hence the second argument.
        child->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_filter=ProvDokChild.DISABLED_Unpost"), QStringLiteral("--gtest_also_run_disabled_tests")});
        children.push_back(std::move(child));
    }
    QStringList outputs;
    int removed = 0, refused = 0;
    for (auto& child : children) {
        // The limit of 120 seconds is above the 60 a child may spend waiting for the other, so a
        // child whose partner is missing still ends by itself and its output can be read.
        const QString out = QString::fromUtf8(FinishChild(*child, 120000));
        outputs << out;
        EXPECT_TRUE(ChildPassed(*child, out));
        if (out.contains(QStringLiteral("result 6"))) ++removed;
        else if (out.contains(QStringLiteral("result 2")) && out.contains(QStringLiteral("message: "))) ++refused;
    }
    printf("%s\n", qUtf8Printable(outputs.join(QStringLiteral("----\n"))));
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(refused, 1);
    // The counts alone would not show a half-done removal, so lines, analytics, mark and
    // settlements are each checked in the parent's database. The children use 4 for the
    // settlements, so both sides of N1 are empty at the end.
    EXPECT_EQ(Provs(), Without({"11", "12"}));
    EXPECT_EQ(Ancd(), QStringList({QStringLiteral("13")}));
    EXPECT_EQ(Mark(1), 0);
    EXPECT_EQ(Oplata(), QStringLiteral("-/- -/- 20/-"));
}

INSTANTIATE_TEST_SUITE_P(Drivers, ProvDokTwoUsers, ::testing::Values(TestDriver::Sqlite, TestDriver::FirebirdServer),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

INSTANTIATE_TEST_SUITE_P(Drivers, ProvDokDecision, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
