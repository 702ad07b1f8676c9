// The dialog "Образец или источник реквизитов" driven by keys and clicks on each server: its
// layout by the new document's settlement role, the texts of the second item by the source's
// role, the refusals, a sample taken or given up half-way by the check list "Перенос
// реквизитов" (the new document then as it was), several documents chosen in the register
// with a partner, "Без образца" and an act whose own requisites cannot be completed.

#include "documents/requisites_fixture.h"

#include "common/forms/get_controls.h"
#include "common/forms/get_edit.h"
#include "documents/doc_new.h"
#include "documents/forms/vv_osn.h"
#include "documents/oplata_queries.h"
#include "documents/osn_params.h"
#include "fixedassets/default_forms.h"
#include "platform/db/data_source.h"
#include "queries/query_info.h"
#include "tableforms/m_bases.h"
#include "tableforms/mesto.h"
#include "tableforms/standard_register.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_lookup_form.h"
#include "tableforms/forms/tf_multy_lookup.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QAbstractButton>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {
using namespace requisites_test;

// The pictures go beside the test executable, so where they land does not depend on the directory
// the tests are started from.
QString Png(const char* name) { return QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(name)); }

// A missing child is recorded as a non-fatal failure and null is still returned. The steps that
// run inside a modal window therefore test the pointer before using it, so that the window can
// still be closed.
template <class T>
T* Find(QWidget& parent, const char* name)
{
    auto* w = parent.findChild<T*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Runs `act` on the next modal window once it is shown; a window `act` leaves open fails the
// test and is closed, so the test never hangs.
void WhenShown(std::function<void(QWidget&)> act, bool* seen = nullptr)
{
    // The flag is cleared at once, not when the window appears, so a test can pass the same flag
    // for a second window and still learn whether that one came.
    if (seen) *seen = false;
    // The step reschedules itself from timers after WhenShown has returned, so it lives on the
    // heap and the closures share it.
    auto attempt = std::make_shared<std::function<void(int)>>();
    *attempt = [act, attempt, seen](int left) {
        QWidget* window = QApplication::activeModalWidget();
        // The dialog under test does not count as the awaited window. If it is itself the active
        // modal one, the window it is to open has not come yet and the search goes on.
        if (!window || !window->isVisible() || qobject_cast<TVvOsn*>(window)) {
            // There are up to 200 further attempts 20 ms apart, so about four seconds pass before
            // a window that never comes is reported.
            if (left > 0) QTimer::singleShot(20, [attempt, left] { (*attempt)(left - 1); });
            else ADD_FAILURE() << "no window";
            return;
        }
        // Set before the step runs: an ASSERT inside the step leaves just the lambda, and the test
        // can still tell "the window came but was wrong" from "no window came".
        if (seen) *seen = true;
        act(*window);
        // The window may be destroyed before the timer below fires. The guarded pointer is then
        // null and the check passes over it.
        QPointer<QWidget> same(window);
        // The step gets 300 ms to let its window close. Rejecting a dialog that is still open ends
        // its modal loop, and with it the key press or click in the test that is waiting for that
        // loop.
        QTimer::singleShot(300, [same] {
            if (same && same->isVisible()) {
                ADD_FAILURE() << "the window stayed open";
                if (auto* d = qobject_cast<QDialog*>(same.data())) d->reject();
            }
        });
    };
    // Nothing runs here yet: the timer needs an event loop, which the window's own modal loop
    // provides. WhenShown therefore has to be called before the key or click that opens the
    // window, since that call does not return until the window closes.
    QTimer::singleShot(0, [attempt] { (*attempt)(200); });
}

// Each test gets its own place store, document types and a register of four source documents on
// the server under test, with the real check list window connected. The tests then drive a TVvOsn
// through Open and Type, queue answers in prompts for messages, and use WhenShown for windows that
// open on top of it.
class VvOsnForms : public RequisitesTest {
protected:
    void SetUp() override
    {
        RequisitesTest::SetUp();
        // When the base set-up failed or skipped the server, bases_ stays null, and TearDown takes
        // that as the sign that there is nothing to put back.
        if (HasFatalFailure() || IsSkipped()) return;
        // The file has to be written before TMBases is built over it.
        WriteDefaultPlaces(dir.File(QStringLiteral("MASOB.DAT")), {});
        bases_ = std::make_unique<TMBases>(dir.File(QStringLiteral("MASOB.DAT")));
        previousBases_ = SetMBases(bases_.get());
        // Adds PRIX@DOC_NOM and SUM@SUM_DN to the store. The register made below names both as the
        // elements of its columns PRIXNOM and SUMDN.
        for (const auto& [group, name, base] : {std::tuple{"PRIX", "DOC_NOM", "PLTEXT"}, {"SUM", "SUM_DN", "SUM_DN"}}) {
            auto* place = new TMesto(TMName(QLatin1String(base), QLatin1String(name), QLatin1String(name),
                                            QLatin1String(name), QLatin1String(group), QString(), QString()),
                                     0, 0);
            bases_->SaveStoredMesto(*place);
            place->Release();
        }
        DropStandardRegister();
        InstallTfLookupWindow();
        // Taken before the install call below, because TearDown writes this value back.
        previousCopy_ = NewDocSeams().CopyDocRequisites;
        InstallDocRequisitesCopy();
        // With the real question connected, taking a sample can open the modal check list, so a
        // test that expects it has to arrange WhenShown first.
        DocRequisitesWindows().AskTransfer = &AskTransferRequisites;
        MakeTypes();
        MakeSourceRegister();
        // The four rows are chosen for the tests. Document 7 alone has a receipt order, so it
        // alone brings up the check list. Partner 5 is the payer of 7 and the recipient of 8, so a
        // choice by partner has to look at both columns and find two rows; 9 belongs to partner 6
        // and has to stay out. The last row serves the overlong type name.
        AddSource(1, 10, "7", 5, 0, "П-7", 120.5);
        AddSource(2, 10, "8", 0, 5, "", 30);
        AddSource(3, 10, "9", 6, 0, "", 40);
        AddSource(4, 18, "5", 0, 0, "", 1);
    }
    void TearDown() override
    {
        // Null after a set-up that stopped early: previousCopy_ and previousBases_ were not saved
        // then and must not be written back.
        if (bases_) {
            NewDocSeams().CopyDocRequisites = previousCopy_;
            SetMBases(previousBases_);
            DropStandardRegister();
        }
        RequisitesTest::TearDown();
    }

    // The types: 10 demands, 11 payments (enterprise the recipient), 12 shipments of the
    // other direction, 13 in no settlement, 14 a mutual-offset act, 16 payments too, 18 of a
    // name longer than a comment holds; all kept in REE_R.
    void MakeTypes()
    {
        // A description already registered under this alias is dropped first, so that the one
        // built here, with its own columns, takes its place.
        if (TTblItem* shipped = GetTblMan()->FindItem(QStringLiteral("SPR_DOK"))) GetTblMan()->DeleteTblInfo(shipped);
        TTblInfo info;
        info.Alias = QStringLiteral("SPR_DOK");
        // The physical name differs from the alias, so plain SQL over the types has to say
        // SPR_DOKR, as the query in AJournalQueryTheStoreLacksIsReported does.
        info.PhysicalName = QStringLiteral("SPR_DOKR");
        info.Database = QStringLiteral("TRAMIN");
        info.ServerKind = static_cast<quint8>(ServerKind());
        AddField(info, "TIP", 0, 0, 0, {}, 11);
        // Wide enough for the 130 letters of type 18; a narrower column could not hold the name
        // that the comment test needs.
        AddField(info, "NAME_D", 1, 140);
        AddField(info, "NAME_R", 1, 20);
        AddField(info, "NAME_F", 1, 40);
        // The settlement role: 1 for a demand, 2 for a payment, 3 for a shipment, 0 for a type
        // that takes no part. The dialog's second item and its refusals are tested against these
        // values.
        AddField(info, "WHERE_OPL", 0, 0, 0, {}, 11);
        AddField(info, "FORMAT", 1, 10);
        // The direction of the payment. Type 11 has a plus and type 12 a minus, and that pair is
        // what brings up the question about opposite directions; 10 and 16 share the plus of 11
        // and raise none.
        AddField(info, "CONTROL", 1, 1);
        AddField(info, "WHERE_KAS", 1, 1);
        AddField(info, "WHERE_CH71", 1, 1);
        // The source type proposed for a new document. Type 13 has 10 here, so its dialog opens
        // with 10 already in the type field, while the dialog of type 11 opens with the field
        // empty.
        AddField(info, "TYP_OSN", 0, 0, 0, {}, 11);
        const QString r = QStringLiteral("REE_R");
        const QVariant none;
        // The values stand in the order of the AddField calls above, so a column added in the
        // middle shifts every row.
        MakeTable(info, {{10, QStringLiteral("Счет"), r, QStringLiteral("Счета (входящие)"), 1, none, QStringLiteral("+"), none, none, 0},
                         {11, QStringLiteral("Платежное поручение"), r, none, 2, none, QStringLiteral("+"), none, none, 0},
                         {12, QStringLiteral("Накладная"), r, none, 3, none, QStringLiteral("-"), none, none, 0},
                         {13, QStringLiteral("Справка"), r, none, 0, none, none, none, none, 10},
                         {14, QStringLiteral("Акт взаимозачета"), r, none, 1, QStringLiteral("AKT_VZM"), none, none, none, 0},
                         {16, QStringLiteral("Платежное требование"), r, none, 2, none, QStringLiteral("+"), none, none, 0},
                         {18, QString(130, u'Д'), r, none, 0, none, none, none, none, 0}});
    }
    void MakeSourceRegister()
    {
        TTblInfo info;
        info.Alias = QStringLiteral("REE_R");
        info.PhysicalName = QStringLiteral("REE_R");
        info.Database = QStringLiteral("TRAMIN");
        info.TableType = QStringLiteral("REE");
        info.ServerKind = static_cast<quint8>(ServerKind());
        // The element name ties a column to a place of the new document, which is how a value of
        // the source row finds its target: SUMDN goes to SUM@SUM_DN, PLAT to PLAT@COD1.
        AddField(info, "ID", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOC@ID");
        AddField(info, "TIP_D", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOC@TYP_D");
        AddField(info, "NOM_D", 1, 20)->ElementName = QStringLiteral("DOC@NOM_D");
        AddField(info, "DATA_D", 2)->ElementName = QStringLiteral("DOC@DATA_D");
        AddField(info, "PLAT", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("PLAT@COD1");
        AddField(info, "POL", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("POL@COD1");
        AddField(info, "PRIXNOM", 1, 20)->ElementName = QStringLiteral("PRIX@DOC_NOM");
        AddField(info, "SUMDN", 0, 15, 2)->ElementName = QStringLiteral("SUM@SUM_DN");
        TTblIndex* pk = info.Indexes.Add();
        pk->Name = QStringLiteral("REE_R_PK");
        pk->Key = QStringLiteral("ID");
        pk->Primary = pk->Unique = true;
        TTblIndex* byType = info.Indexes.Add();
        byType->Name = QStringLiteral("REE_R_TIP");
        byType->Key = QStringLiteral("TIP_D;NOM_D");
        MakeTable(info, {});

        // The register window is opened from a stored form description, so one that allows lookup
        // is written for the table before any test presses F7.
        TConfigBase store;
        ASSERT_TRUE(store.Create(QStringLiteral("TFMAN.DAT")));
        store.SetSign(2, QStringLiteral("TF"));
        for (const char* alias : {"REE_T", "REE_R"}) {
            TTfInfo form;
            form.TfAlias = QLatin1String(alias);
            form.Title = QStringLiteral("Реестр счетов");
            form.TblAlias = QLatin1String(alias);
            form.CanLookup = true;
            form.Save(store, -1, false);
        }
        store.Close();
        GetTfMan()->StoreName = QStringLiteral("TFMAN.DAT");
        // The list may already have been read from another store. Clearing the flag makes LoadList
        // read the one just written.
        GetTfMan()->ListLoaded = false;
        GetTfMan()->LoadList();
    }
    void AddSource(int id, int tip, const char* number, int payer, int recipient, const char* prix, double sum)
    {
        // The id also serves as the day of the month, so id 2 is dated the second; ids have to
        // stay within 1 to 31 to give a valid date. A partner code of 0 stands for no partner on
        // that side.
        Sql(QStringLiteral("INSERT INTO REE_R (ID, TIP_D, NOM_D, DATA_D, PLAT, POL, PRIXNOM, SUMDN) "
                           "VALUES (:p0, :p1, :p2, :p3, :p4, :p5, :p6, :p7)"),
            {id, tip, QString::fromUtf8(number), QDate(2024, 3, id), payer, recipient, QString::fromUtf8(prix), sum});
    }

    // The places of a new document, all unfilled.
    static void NewDocument(TMasOb& places)
    {
        // A default TMValue is a place nobody has filled, which Text reports as "<unfilled>". That
        // differs from a place filled with blank text, which reads "", and the tests rely on the
        // difference to prove that a refused sample wrote nothing.
        std::map<QString, TMValue> empty;
        for (const char* name : {"DOC@NOM_D", "DOC@DATA_D", "DOC@NOM", "PLAT@COD1", "PLAT@PYR3", "POL@COD1", "POL@PYR3",
                                 "OSN@T_OSN", "OSN@N_OSN", "OSN@ID", "OSN@D_OSN", "COMM@COMM3", "PRIX@DOC_NOM", "SUM@SUM_DN",
                                 "KORR@COD1", "KORR@PYR3"})
            empty[QLatin1String(name)] = TMValue();
        Fill(places, empty);
    }
    static TReeInfo Type(qint32 code)
    {
        // Shares its name with the typing helper below; the arguments decide which one is meant. A
        // code missing from the types fails the test but still returns the empty description.
        TReeInfo info;
        EXPECT_TRUE(GetReeInfo(code, riQuiet, info));
        return info;
    }
    static void Open(TVvOsn& dialog)
    {
        // Has to succeed before the dialog is shown. Tests that pass Params set it before calling
        // Open, so the dialog has it from this point on.
        ASSERT_TRUE(dialog.AfterConstruction());
        // Shown without a modal loop of its own, so control comes back and the test can go on
        // sending keys and clicks.
        dialog.show();
        dialog.activateWindow();
        // The focus checks and the key presses that follow need a window that is really on the
        // screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
    // Types the text into the field and leaves it with Enter.
    static void Type(TGetEdit* field, const QString& text)
    {
        // Focus comes first because moving it can itself bring up a refusal. The field may also
        // still be open from an entry that was refused, which is why both states are handled
        // below.
        field->setFocus();
        // Delete opens the field with its text selected; Ctrl+A selects it while editing.
        if (field->Editing()) QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        else QTest::keyClick(field, Qt::Key_Delete);
        // Removes the selected text, so what is typed next replaces the old value. With an empty
        // text nothing is typed and Enter confirms a blank field, which is how a test erases a
        // number.
        QTest::keyClick(field, Qt::Key_Backspace);
        if (!text.isEmpty()) QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
        // Lets work the field has posted run before the caller looks at the result.
        QApplication::processEvents();
    }
    // The journal's rows of partners 5 and 6 and the store with the query of the name over them.
    void MakeJournal(const char* queryName)
    {
        // The caller passes the query name that belongs to the roles of its pair: OPLAT_TO_CHET
        // for the act of type 14, CHET_TO_OPLAT for the payment of type 11. The rows are the same
        // for both.
        TTblInfo info;
        info.Alias = QStringLiteral("OPL_Q");
        info.PhysicalName = QStringLiteral("OPL_Q");
        info.Database = QStringLiteral("TRAMIN");
        info.ServerKind = static_cast<quint8>(ServerKind());
        AddField(info, "TIP", 0, 0, 0, {}, 11);
        AddField(info, "ID", 0, 0, 0, {}, 11);
        AddField(info, "NOM", 1, 20);
        AddField(info, "DATA", 2);
        AddField(info, "SUMMA", 0, 15, 2);
        AddField(info, "SUMV", 0, 15, 2);
        AddField(info, "COD1", 0, 0, 0, {}, 11);
        AddField(info, "CONTROL", 1, 1);
        AddField(info, "KOD", 1, 3);
        const QDate d(2024, 3, 1);
        const QString plus = QStringLiteral("+"), rur = QStringLiteral("RUR");
        // The first two rows are one document, type 11 with id 1, whose sums 10.0 and 15.5 have to
        // be merged into 25.5. The third is of another type, 16, which an act accepts and an
        // ordinary document refuses. The fourth belongs to partner 6 and must not appear for
        // partner 5.
        MakeTable(info, {{11, 1, QStringLiteral("A1"), d, 10.0, 0.0, 5, plus, rur},
                         {11, 1, QStringLiteral("A1"), d, 15.5, 0.0, 5, plus, rur},
                         {16, 2, QStringLiteral("B2"), d, 7.0, 0.0, 5, plus, rur},
                         {11, 3, QStringLiteral("C3"), d, 9.0, 0.0, 6, plus, rur}});
        {
            // The inner block ends the life of the store object before the program is made to read
            // the file again.
            TConfigBase store;
            ASSERT_TRUE(store.Create(QStringLiteral("QUEROPL.DAT")));
            store.SetSign(2, QStringLiteral("QR"));
            TQueryInfo query;
            query.DatabaseName = QStringLiteral("TRAMIN");
            // The order is part of the test: for partner 5 it gives 10.0, 15.5 and then 7.0, and
            // the tests mark the rows by their position in the grid.
            query.SQL = QStringLiteral("SELECT TIP, ID, NOM, DATA, SUMMA, SUMV, COD1, CONTROL, KOD FROM OPL_Q "
                                       "WHERE COD1 = :cd1 ORDER BY ID, SUMMA");
            // Each selected column needs a field description and a grid column of the same name,
            // so this list has to follow the SELECT.
            for (const char* name : {"TIP", "ID", "NOM", "DATA", "SUMMA", "SUMV", "COD1", "CONTROL", "KOD"}) {
                TFieldDesc* f = query.Fields.Add();
                f->Name = QLatin1String(name);
                query.Columns.Add()->FieldAlias = f->Name;
            }
            query.Name = QLatin1String(queryName);
            query.Save(store);
        }
        // The program reads its settlements store once; the test's own replaces it.
        ForgetOplataQueries();
    }
    static QStringList Items(TVvOsn& dialog) { return dialog.rgWhat->Items(); }
    // Every shown caption fits its control.
    static void ExpectCaptionsFit(TVvOsn& dialog)
    {
        for (QWidget* w : dialog.findChildren<QWidget*>()) {
            QString text;
            // Starts from the full width of the control; the buttons below give up the part that
            // their text cannot use.
            int room = w->width();
            if (auto* l = qobject_cast<QLabel*>(w)) {
                // A label that wraps may be longer than its width and still be readable, so one
                // line's length says nothing about it.
                if (l->wordWrap()) continue;
                text = l->text();
            } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
                text = b->text();
                // A push button loses 8 pixels to its frame, a check box or radio button 22 to its
                // mark. A check box 200 wide thus has 178 left for its text.
                room -= qobject_cast<QPushButton*>(w) ? 8 : 22;
            }
            // Hidden controls are passed over, so the dialog has to be shown and in the state of
            // interest before this is called; tests repeat the call after the layout changes.
            if (text.isEmpty() || !w->isVisible()) continue;
            EXPECT_LE(w->fontMetrics().horizontalAdvance(text), room) << text.toStdString();
        }
    }

private:
    // Owned here and destroyed with the fixture, which is after TearDown has made the previous
    // bases current again.
    std::unique_ptr<TMBases> bases_;
    TMBases* previousBases_ = nullptr;
    // Declared by the type of the seam itself, so it follows any change of that signature.
    decltype(TNewDocSeams::CopyDocRequisites) previousCopy_;
};

// A type in no settlement: no radio group, the short form; a payment: the two journal items
// of the other roles, the number enterable without a type while one of them is chosen.
TEST_P(VvOsnForms, TheFormFollowsTheSettlementRoleOfTheNewDocument)
{
    {
        TMasOb places;
        NewDocument(places);
        const TReeInfo type = Type(13);
        // Type 13 has role 0, so there is no journal to choose from and the dialog takes its short
        // form.
        TVvOsn dialog(type, places);
        Open(dialog);
        EXPECT_EQ(dialog.windowTitle(), "Образец или источник реквизитов");
        EXPECT_FALSE(dialog.rgWhat->isVisible());
        EXPECT_EQ(dialog.height(), 171);
        // Its proposed source type is taken at once, with the basis check box.
        EXPECT_EQ(dialog.geTip->Value().AsInteger(), 10);
        EXPECT_EQ(dialog.lTip->text(), "Счет");
        EXPECT_TRUE(dialog.cbOsn->isEnabled());
        EXPECT_TRUE(dialog.cbOsn->isChecked());
        // With the type proposed already, the number is the next thing to enter. The payment below
        // has no proposed type and starts in the type field instead.
        EXPECT_TRUE(dialog.geNom->hasFocus());
        for (const char* name : {"gbObr", "GetButton2", "GetButton3", "HelpButton"})
            EXPECT_TRUE(Find<TGetButton>(dialog, name)->isVisible()) << name;
        EXPECT_EQ(dialog.gbObr->text(), "По образцу");
        EXPECT_EQ(dialog.GetButton2->text(), "Без образца");
        EXPECT_EQ(dialog.GetButton3->text(), "Отмена");
        EXPECT_EQ(dialog.HelpButton->text(), "Справка");
        ExpectCaptionsFit(dialog);
        dialog.grab().save(Png("vv_osn_no_role.png"));
        QTest::mouseClick(dialog.GetButton3, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_FALSE(dialog.isVisible());
        // Result is 0 after a sample was taken, 1 for "Без образца" and 2 for a cancel. A dialog
        // that is still open also reports 2, so tests check visibility together with it.
        EXPECT_EQ(dialog.Result(), 2);
    }
    {
        TMasOb places;
        NewDocument(places);
        const TReeInfo type = Type(11);
        TVvOsn dialog(type, places);
        Open(dialog);
        EXPECT_TRUE(dialog.rgWhat->isVisible());
        // The radio group accounts for the difference from the 171 of the short form.
        EXPECT_EQ(dialog.height(), 230);
        EXPECT_EQ(Items(dialog), (QStringList{"по журналу взаиморасчетов: документы-требования",
                                              "по журналу взаиморасчетов: документы отгрузки"}));
        EXPECT_TRUE(dialog.geTip->hasFocus());
        ExpectCaptionsFit(dialog);
        dialog.grab().save(Png("vv_osn_payment.png"));
        // The recorded messages add up over a test, so the count is taken here and just the later
        // ones are compared.
        const qsizetype mark = prompts.Texts().size();
        // The type is still empty, yet entering the number raises no message, because a journal
        // item is chosen and can supply the type. Type 13, without the journal, is refused in the
        // same place.
        dialog.geNom->setFocus();
        QApplication::processEvents();
        EXPECT_TRUE(dialog.geNom->hasFocus());
        EXPECT_EQ(prompts.Texts().mid(mark), QStringList{});
    }
}

// One step of a sequence, not an independent case: the steps share one dialog, so the type left by
// one is where the next begins.
struct SourceCase {
    const char* name;
    const char* typed;
    int answer;  // the opposite-direction question: 0 not asked
    int type;    // in the field afterwards
    QString second;
    bool basis;  // cbOsn enabled
    QString refusal;  // clicking item 1; empty: taken
};

TEST_P(VvOsnForms, TheSourceTypeNamesItsRoleInTheSecondItem)
{
    // The order matters. The second step refuses 12 and expects the 10 accepted by the first to
    // remain; the last types 12 again and confirms it. A step moved elsewhere would need another
    // expected type.
    const SourceCase cases[] = {
        {"a demand for a payment", "10", 0, 10, "по журналу взаиморасчетов: документы типа 10", true, {}},
        {"the opposite direction refused: the type before stays", "12", mrNo, 10,
         "по журналу взаиморасчетов: документы типа 10", true, {}},
        {"the same type", "11", 0, 11, "нет (основание и документ имеют одинаковый тип)", false,
         "Основание и документ имеют одинаковый тип"},
        {"another type of the same role", "16", 0, 16, "нет (типы 16 и 11 несовместимы во взаиморасчетах)", true,
         "Платежное требование, как и платежное поручение,\nвыступает во взаиморасчетах в качестве документа оплаты"},
        {"a type in no settlement", "13", 0, 13, "нет (документы типа 13 во взаиморасчетах не участвуют)", true,
         "Справка во взаиморасчетах не участвует"},
        {"the opposite direction confirmed", "12", mrYes, 12, "по журналу взаиморасчетов: документы типа 12", true, {}},
    };
    TMasOb places;
    NewDocument(places);
    // The new document is a payment throughout, with role 2 and a plus, and each source type is
    // judged against that.
    const TReeInfo type = Type(11);
    TVvOsn dialog(type, places);
    Open(dialog);
    for (const SourceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype mark = prompts.Texts().size();
        // The answer is queued before the typing, because the question comes up and has to be
        // answered while Enter is still being handled.
        if (c.answer) prompts.Answer(c.answer, QStringLiteral("противоположные направления"));
        Type(dialog.geTip, QLatin1String(c.typed));
        EXPECT_TRUE(prompts.AllAnswered());
        if (c.answer)
            EXPECT_EQ(prompts.Texts().mid(mark).value(0),
                      "Накладная и Платежное поручение\nимеют противоположные направления платежа.\nВы уверены, что тип основания задан верно?");
        EXPECT_EQ(dialog.geTip->Value().AsInteger(), c.type);
        EXPECT_EQ(Items(dialog).value(0), "по реестру документов указанного типа");
        EXPECT_EQ(Items(dialog).value(1), c.second);
        // The basis check box goes off just for a source of the new document's own type. A role
        // that does not fit, or none, closes the journal item but still allows the source to be
        // remembered as the basis.
        EXPECT_EQ(dialog.cbOsn->isEnabled(), c.basis);
        // After a type is entered the choice stands at the register item, whichever item the step
        // before tried to choose.
        EXPECT_EQ(dialog.rgWhat->GetItemIndex(), 0);
        if (!c.refusal.isEmpty()) {
            const qsizetype before = prompts.Texts().size();
            // The first ten characters are enough to match the queued answer; the whole message is
            // compared after the click.
            prompts.Answer(mrOk, c.refusal.left(10));
            QTest::mouseClick(dialog.rgWhat->Button(1), Qt::LeftButton);
            QApplication::processEvents();
            EXPECT_EQ(prompts.Texts().mid(before), QStringList{c.refusal});
            // A refused click must not leave the journal item marked, so the choice is back at the
            // register.
            EXPECT_EQ(dialog.rgWhat->GetItemIndex(), 0);
        }
        ExpectCaptionsFit(dialog);
        // Compared as strings, since == on the two character pointers would compare addresses.
        if (QLatin1String(c.typed) == QLatin1String("16")) dialog.grab().save(Png("vv_osn_same_role.png"));
    }
}

// The refusals are taken in the order a user meets them: no type, a type without a number, then a
// number entered and erased. None of them may close the dialog.
TEST_P(VvOsnForms, WithoutATypeOrANumberTheDialogRefusesAndStaysOpen)
{
    TMasOb places;
    NewDocument(places);
    const TReeInfo type = Type(13);
    TVvOsn dialog(type, places);
    Open(dialog);
    // Zero clears the type 10 proposed on opening, and the name beside the field goes with it.
    Type(dialog.geTip, QStringLiteral("0"));
    EXPECT_EQ(dialog.lTip->text(), "");
    // No type: the number is neither typed nor looked up.
    prompts.Answer(mrOk, QStringLiteral("Сначала задайте"));
    dialog.geNom->setFocus();
    QTest::keyClick(dialog.geNom, Qt::Key_F7);
    QApplication::processEvents();
    EXPECT_TRUE(prompts.AllAnswered());
    // The refusal sends the focus back to the field that has to be filled first.
    EXPECT_TRUE(dialog.geTip->hasFocus());
    prompts.Answer(mrOk, QStringLiteral("Не задан тип документа!"));
    QTest::mouseClick(dialog.gbObr, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'|').toStdString();
    EXPECT_TRUE(dialog.isVisible());
    // A type without a number.
    Type(dialog.geTip, QStringLiteral("10"));
    prompts.Answer(mrOk, QStringLiteral("Не задан номер документа!"));
    QTest::mouseClick(dialog.gbObr, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'|').toStdString();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.Result(), 2);
    // A number erased: refused, the blank text left for correction.
    Type(dialog.geNom, QStringLiteral("7"));
    prompts.Answer(mrOk, QStringLiteral("Какой-то номер указать надо!"));
    Type(dialog.geNom, QString());
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'|').toStdString();
    // Erasing is refused while the field is open, so it stays in editing with the blank text and
    // does not fall back to 7.
    EXPECT_TRUE(dialog.geNom->Editing());
    EXPECT_EQ(dialog.geNom->GetText(), "");
    dialog.grab().save(Png("vv_osn_refusals.png"));
}

// "По образцу" over document 7, which refers to a cash receipt order: "Отмена" of the check
// list leaves the new document as it was and the dialog open; "Продолжить" takes the sample,
// the receipt order not kept.
TEST_P(VvOsnForms, ASampleIsTakenWholeOrNotAtAll)
{
    TMasOb places;
    NewDocument(places);
    TOsnParams params;
    const TReeInfo type = Type(13);
    TVvOsn dialog(type, places);
    // The dialog reports the chosen basis through this pointer: the ids, the numbers, the type and
    // the kind of link. The object has to outlive the dialog's work.
    dialog.Params = &params;
    Open(dialog);
    // The register row of this number has "П-7" in PRIXNOM, and that value is what the check list
    // will ask about.
    Type(dialog.geNom, QStringLiteral("7"));
    EXPECT_EQ(dialog.geNom->Value().AsString(), "7");
    // Filled by the step below through a reference. This works because the step runs inside the
    // mouse click, while this function is still active.
    QStringList titles;
    bool seen = false;
    WhenShown(
        [&](QWidget& window) {
            EXPECT_EQ(window.windowTitle(), "Перенос реквизитов");
            auto* list = Find<QListWidget>(window, "RChLst");
            for (int i = 0; list && i < list->count(); ++i) titles << list->item(i)->text();
            window.grab().save(Png("vv_osn_transfer.png"));
            QTest::keyClick(&window, Qt::Key_Escape);
        },
        &seen);
    QTest::mouseClick(dialog.gbObr, Qt::LeftButton);
    QApplication::processEvents();
    // Checked first, for without the window the titles would be empty and the following failures
    // would point to the wrong cause.
    ASSERT_TRUE(seen);
    EXPECT_EQ(titles, QStringList{"Приходный кассовый ордер"});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.Result(), 2);
    // Places that the check list never mentions are looked at as well: the payer, the sum and the
    // basis must also be untouched after the cancel.
    for (const char* name : {"PLAT@COD1", "PRIX@DOC_NOM", "SUM@SUM_DN", "OSN@T_OSN", "COMM@COMM3"})
        EXPECT_EQ(Text(places, QLatin1String(name)), "<unfilled>") << name;

    // The same dialog is used again, which shows that the cancelled attempt has left it able to
    // take the sample.
    WhenShown(
        [&](QWidget& window) {
            auto* go = Find<QPushButton>(window, "btContinue");
            if (go) QTest::mouseClick(go, Qt::LeftButton);
        },
        &seen);
    QTest::mouseClick(dialog.gbObr, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(seen);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.Result(), 0);
    // The receipt order is not ticked, so its place is filled with blank text and not with "П-7".
    // The new document's own number is blank too, as 7 belongs to the source and is kept in
    // OSN@N_OSN. The comment is built from the type name and number.
    const std::map<QString, QString> after = {{"PLAT@COD1", "5"},   {"PRIX@DOC_NOM", ""},       {"SUM@SUM_DN", "120.5"},
                                              {"OSN@T_OSN", "10"},  {"OSN@N_OSN", "7"},         {"OSN@ID", "1"},
                                              {"DOC@NOM_D", ""},    {"COMM@COMM3", "Счет № 7."}};
    for (const auto& [name, text] : after) EXPECT_EQ(Text(places, name), text) << name.toStdString();
    // The basis is also reported outside the places, so that a link to document 1 can be made
    // later.
    EXPECT_EQ(params.BasisType, 10);
    EXPECT_EQ(params.Ids.Texts(), QStringList{"1"});
    EXPECT_EQ(params.LinkKind, olBasis);
}

TEST_P(VvOsnForms, ABasisTextLongerThanTheCommentHoldsIsCut)
{
    TMasOb places;
    NewDocument(places);
    TOsnParams params;
    const TReeInfo type = Type(13);
    TVvOsn dialog(type, places);
    dialog.Params = &params;
    Open(dialog);
    // Type 18 and number 5 lead to the fourth source row. It has no receipt order, so the sample
    // is taken without the check list.
    Type(dialog.geTip, QStringLiteral("18"));
    Type(dialog.geNom, QStringLiteral("5"));
    QTest::mouseClick(dialog.gbObr, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(dialog.Result(), 0);
    // Built as in "Счет № 7.", the text would be 130 letters followed by " № 5.", 135 characters
    // in all. It is cut to 126, so the number is lost and part of the name with it.
    EXPECT_EQ(Text(places, "COMM@COMM3"), QString(126, u'Д'));
}

// With a partner the register shows only the partner's documents of the type; two marked
// with Ctrl are listed beside an empty, narrow number.
TEST_P(VvOsnForms, SeveralDocumentsOfThePartnerAreChosenInTheRegister)
{
    TMasOb places;
    NewDocument(places);
    TOsnParams params;
    const TReeInfo type = Type(13);
    TVvOsn dialog(type, places);
    dialog.Params = &params;
    Open(dialog);
    // The source type is 10 by the proposal of type 13, so the partner is the one thing left to
    // narrow the register by.
    Type(dialog.geCod1, QStringLiteral("5"));
    EXPECT_EQ(dialog.ICod1->text(), "Ромашка");
    int rows = 0;
    QString caption;
    // editShown starts as true, so the test fails both when the button is visible and when it is
    // not found at all.
    bool seen = false, editShown = true;
    WhenShown(
        [&](QWidget& window) {
            auto* form = qobject_cast<TMultyLookup*>(&window);
            // A failure here leaves the lambda and not the test; the window is then closed by the
            // timer in WhenShown.
            ASSERT_NE(form, nullptr);
            caption = form->windowTitle();
            if (auto* edit = form->findChild<QPushButton*>(QStringLiteral("EditBtn"))) editShown = edit->isVisible();
            // Documents 7 and 8 have partner 5 on one side or the other. Number 9 is of the same
            // type but of partner 6, and a filter that missed it would give three rows.
            rows = form->Table()->RecordCount();
            TXDBGrid& grid = form->Grid();
            // Records are in the grid rows from 1 on. Ctrl adds each click to the marks, where a
            // plain click would just move the current row.
            for (int row : {1, 2})
                QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, grid.CellRect(1, row).center());
            window.grab().save(Png("vv_osn_register.png"));
            QTest::keyClick(&grid, Qt::Key_Return);
        },
        &seen);
    // The register opens inside the key press below and is worked by the step above, so everything
    // it collected is ready when the press returns.
    dialog.geNom->setFocus();
    QTest::keyClick(dialog.geNom, Qt::Key_F7);
    QApplication::processEvents();
    ASSERT_TRUE(seen);
    EXPECT_EQ(rows, 2);
    EXPECT_FALSE(editShown);
    EXPECT_TRUE(caption.endsWith(QStringLiteral(" по партнеру 5"))) << caption.toStdString();
    EXPECT_EQ(params.Numbers.Texts(), (QStringList{"7", "8"}));
    EXPECT_EQ(params.Ids.Texts(), (QStringList{"1", "2"}));
    // The numbers move to the label, since the edit field can hold a single number; the field is
    // left empty and 60 wide to make room for them.
    EXPECT_EQ(dialog.Label3->text(), "7, 8");
    EXPECT_TRUE(dialog.Label3->isVisible());
    EXPECT_EQ(dialog.geNom->width(), 60);
    EXPECT_EQ(dialog.geNom->GetText().trimmed(), "");
    EXPECT_EQ(dialog.cbOsn->text(), "Запомнить выбранные документы как основание");
    ExpectCaptionsFit(dialog);
    dialog.grab().save(Png("vv_osn_several.png"));
    // The card of a list is not shown.
    prompts.Answer(mrOk, QStringLiteral("По списку документов карточка не выводится!"));
    // The register had taken the activation. Without the dialog active again, the focus and the
    // Alt+F7 that asks for the card would not reach the number field.
    dialog.activateWindow();
    QTest::qWaitForWindowActive(&dialog);
    dialog.geNom->setFocus();
    QTest::keyClick(dialog.geNom, Qt::Key_F7, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'|').toStdString();
}

// One document taken from the register (Enter on its row, nothing marked) is the basis by its
// own id: the new document names it, so its link can be made when the document is stored.
TEST_P(VvOsnForms, ADocumentTakenFromTheRegisterIsTheBasisByItsId)
{
    TMasOb places;
    NewDocument(places);
    TOsnParams params;
    const TReeInfo type = Type(13);
    TVvOsn dialog(type, places);
    dialog.Params = &params;
    Open(dialog);
    bool seen = false;
    WhenShown(
        [&](QWidget& window) {
            auto* form = qobject_cast<TMultyLookup*>(&window);
            ASSERT_NE(form, nullptr);
            TXDBGrid& grid = form->Grid();
            grid.setFocus();
            // Starts from the first row, so the walk does not depend on where the register has
            // placed the cursor.
            QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
            // Bounded at five steps: without a partner three rows of type 10 are expected, so a
            // register lacking number 8 ends the walk and fails on the id below instead of
            // looping. The text is trimmed because a server may pad it.
            for (int i = 0; i < 5 && form->Table()->FieldByName(QStringLiteral("NOM_D")).AsString().trimmed() != u"8"; ++i)
                QTest::keyClick(&grid, Qt::Key_Down);
            QTest::keyClick(&grid, Qt::Key_Return);
        },
        &seen);
    dialog.geNom->setFocus();
    QTest::keyClick(dialog.geNom, Qt::Key_F7);
    QApplication::processEvents();
    ASSERT_TRUE(seen);
    // The id is noted as soon as the row is taken, before the sample itself is asked for.
    EXPECT_EQ(params.Ids.Texts(), QStringList{"2"});
    QTest::mouseClick(dialog.gbObr, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(dialog.Result(), 0);
    // Values of the second source row: its sum is 30 and its id 2. It has no receipt order, so no
    // check list comes up between the click and the result.
    const std::map<QString, QString> after = {{"OSN@T_OSN", "10"}, {"OSN@N_OSN", "8"},   {"OSN@ID", "2"},
                                              {"SUM@SUM_DN", "30"}, {"DOC@NOM_D", ""},   {"COMM@COMM3", "Счет № 8."}};
    for (const auto& [name, text] : after) EXPECT_EQ(Text(places, name), text) << name.toStdString();
    // Taking the sample must keep the id from the register and not add it a second time.
    EXPECT_EQ(params.Ids.Texts(), QStringList{"2"});
    EXPECT_EQ(params.LinkKind, olBasis);
}

TEST_P(VvOsnForms, WithoutASampleOnlyTheOwnRequisitesAreFilled)
{
    TMasOb places;
    NewDocument(places);
    TOsnParams params;
    // A choice left over from before is put in on purpose: going on without a sample has to drop
    // it, or the new document would be linked to document 1.
    params.Ids.Add(QStringLiteral("1"));
    params.Numbers.Add(QStringLiteral("7"));
    const TReeInfo type = Type(13);
    TVvOsn dialog(type, places);
    dialog.Params = &params;
    Open(dialog);
    QTest::mouseClick(dialog.GetButton2, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.Result(), 1);
    // 21 is the enterprise's own code, filled in as the payer along with its name, though no
    // source was given.
    EXPECT_EQ(Text(places, "PLAT@COD1"), "21");
    EXPECT_EQ(Text(places, "PLAT@PYR3"), "Наше предприятие");
    EXPECT_TRUE(params.Ids.IsEmpty());
}

// An act made from journal rows whose own partner the book lacks: the dialog stays open with
// the result 2, and its places as they were.
TEST_P(VvOsnForms, AnActWhoseOwnRequisitesFailStaysOpen)
{
    // The partner book has no 77, so filling the own requisites cannot succeed until the code is
    // changed below.
    SetOwnCode(77);
    TMasOb places;
    NewDocument(places);
    TOsnParams params;
    // Stands for rows already chosen in the journal, which lets the button go on without a type or
    // number in the fields.
    params.AktVzmMode = 1;
    const TReeInfo type = Type(14);
    TVvOsn dialog(type, places);
    dialog.Params = &params;
    Open(dialog);
    // Declines the message about the missing partner, and the filling is given up at that point.
    prompts.Answer(mrNo, QStringLiteral("нет в справочнике"));
    QTest::mouseClick(dialog.gbObr, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'|').toStdString();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.Result(), 2);
    // The date is one of the places an attempt could have written before it failed; it must read
    // as never filled.
    EXPECT_EQ(Text(places, "DOC@DATA_D"), "<unfilled>");
    // With the code valid the same click succeeds, so the failed attempt has left nothing behind
    // that blocks the dialog. It also puts back the code the other tests expect.
    SetOwnCode(21);
    QTest::mouseClick(dialog.gbObr, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.Result(), 0);
    EXPECT_EQ(Text(places, "PLAT@COD1"), "21");
}

// A settlements store that lacks the query of the role pair (as the shipped one lacks all six)
// says so and nothing is chosen.
TEST_P(VvOsnForms, AJournalQueryTheStoreLacksIsReported)
{
    {
        // The store exists and can be read but holds a query of another name, so what is tested is
        // the missing entry and not a missing file.
        TConfigBase store;
        ASSERT_TRUE(store.Create(QStringLiteral("QUEROPL.DAT")));
        store.SetSign(2, QStringLiteral("QR"));
        TQueryInfo other;
        other.Name = QStringLiteral("LOCKLIST_OPER");
        other.DatabaseName = QStringLiteral("TRAMIN");
        other.SQL = QStringLiteral("SELECT 1 FROM SPR_DOKR");
        other.Save(store);
    }
    // Queries read earlier in the program's run would otherwise still be used and the store just
    // written would go unseen.
    ForgetOplataQueries();
    TMasOb places;
    NewDocument(places);
    TOsnParams params;
    const TReeInfo type = Type(11);
    TVvOsn dialog(type, places);
    dialog.Params = &params;
    Open(dialog);
    // Without a type the journal item lets the number be looked up.
    prompts.Answer(mrOk, QStringLiteral("отсутствует описание запроса CHET_TO_OPLAT"));
    dialog.geNom->setFocus();
    QTest::keyClick(dialog.geNom, Qt::Key_F7);
    QApplication::processEvents();
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'|').toStdString();
    // The failed lookup leaves the type empty and, as the next line checks, no ids behind.
    EXPECT_EQ(dialog.geTip->Value().AsInteger(), 0);
    EXPECT_TRUE(params.Ids.IsEmpty());
}

// A mutual-offset act from the journal: three rows marked with Ctrl, two of them one document,
// become two bases, the first with the sums of both rows; the query has the direction and the
// partner as its parameters.
TEST_P(VvOsnForms, JournalRowsOfOneDocumentAreMergedForAnAct)
{
    MakeJournal("OPLAT_TO_CHET");
    TMasOb places;
    NewDocument(places);
    TOsnParams params;
    const TReeInfo type = Type(14);
    TVvOsn dialog(type, places);
    dialog.Params = &params;
    Open(dialog);
    // Partner 5 goes into the query's parameter and leaves three of the four journal rows, C3 of
    // partner 6 being outside.
    Type(dialog.geCod1, QStringLiteral("5"));
    bool seen = false;
    int rows = 0;
    WhenShown(
        [&](QWidget& window) {
            auto* grid = window.findChild<TXDBGrid*>();
            ASSERT_NE(grid, nullptr);
            rows = grid->DataSource() && grid->DataSource()->DataSet() ? grid->DataSource()->DataSet()->RecordCount() : 0;
            // Rows 1 and 2 are the two parts of A1, row 3 is B2. Marking all three gives the merge
            // something to join and something to keep apart.
            for (int row : {1, 2, 3})
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, grid->CellRect(1, row).center());
            window.grab().save(Png("vv_osn_journal.png"));
            QTest::keyClick(grid, Qt::Key_Return);
        },
        &seen);
    dialog.geNom->setFocus();
    QTest::keyClick(dialog.geNom, Qt::Key_F7);
    QApplication::processEvents();
    ASSERT_TRUE(seen);
    EXPECT_EQ(rows, 3);
    // Choosing journal rows for an act switches this mode on; AnActWhoseOwnRequisitesFailStaysOpen
    // starts from that state.
    EXPECT_EQ(params.AktVzmMode, 1);
    // Fatal, because the lines below reach for the objects at 0 and 1, which exist just when the
    // merge gave two entries.
    ASSERT_EQ(params.Numbers.Count(), 2);
    EXPECT_EQ(params.Numbers.Texts(), (QStringList{"A1", "B2"}));
    // 10.0 and 15.5 of the two A1 rows; the single B2 row keeps its 7.0.
    EXPECT_DOUBLE_EQ(params.Numbers.Object(0)->Sum, 25.5);
    EXPECT_DOUBLE_EQ(params.Numbers.Object(1)->Sum, 7.0);
    EXPECT_EQ(dialog.Label3->text(), "A1, B2");
    // The two bases are of types 11 and 16, and the type field stays empty.
    EXPECT_EQ(dialog.geTip->Value().AsInteger(), 0);
    // The item the rows came from stays chosen.
    EXPECT_EQ(dialog.rgWhat->GetItemIndex(), 0);
    dialog.grab().save(Png("vv_osn_act.png"));
}

// For an ordinary document, marked rows of two types keep the journal window open with the
// reason; Esc then closes it with nothing chosen. The status bar says how to mark rows.
TEST_P(VvOsnForms, JournalRowsOfTwoTypesKeepTheWindowOpen)
{
    // The query name of a payment; the act's test stores the same rows under the other name.
    MakeJournal("CHET_TO_OPLAT");
    TMasOb places;
    NewDocument(places);
    TOsnParams params;
    const TReeInfo type = Type(11);
    TVvOsn dialog(type, places);
    dialog.Params = &params;
    Open(dialog);
    Type(dialog.geCod1, QStringLiteral("5"));
    prompts.Answer(mrOk, QStringLiteral("разные типы"));
    bool seen = false, stayed = false;
    QString hint;
    WhenShown(
        [&](QWidget& window) {
            auto* grid = window.findChild<TXDBGrid*>();
            ASSERT_NE(grid, nullptr);
            if (auto* panel = window.findChild<QLabel*>(QStringLiteral("Panel1"))) hint = panel->text();
            // Row 1 is of type 11 and row 3 of type 16. Row 2 has the type of row 1, so marking it
            // instead would raise no objection.
            for (int row : {1, 3})
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, grid->CellRect(1, row).center());
            QTest::keyClick(grid, Qt::Key_Return);
            // Read between Enter and Esc, the one moment when a window kept open by the refusal
            // can be told from one closed by the choice.
            stayed = window.isVisible();
            window.grab().save(Png("vv_osn_journal_refused.png"));
            QTest::keyClick(grid, Qt::Key_Escape);
        },
        &seen);
    dialog.geNom->setFocus();
    QTest::keyClick(dialog.geNom, Qt::Key_F7);
    QApplication::processEvents();
    ASSERT_TRUE(seen);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(hint, "Несколько документов можно отметить мышью при нажатой клавише Ctrl");
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'|').toStdString();
    // The last recorded message is compared in full, as the queued answer above matched just a
    // part of it.
    EXPECT_EQ(prompts.Texts().value(prompts.Texts().size() - 1),
              "Не допускается выбирать несколько строк,\nв которых указаны разные типы докуменов");
    EXPECT_TRUE(params.Ids.IsEmpty());
    // The mode stays off and the type empty, so the refused marks have left no trace in the dialog
    // or its parameters.
    EXPECT_EQ(params.AktVzmMode, 0);
    EXPECT_EQ(dialog.geTip->Value().AsInteger(), 0);
}

// Every test of the suite runs once for each of the two servers, with the tables made anew through
// the fixture, and the server's name becomes part of the test's name.
INSTANTIATE_TEST_SUITE_P(Servers, VvOsnForms, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird), ConfigDBDriverName);

}  // namespace
