// The posting's screen form over an operation formed for a document, on each server: its
// caption tells a new operation, the only line cannot be deleted, a new line takes the
// header's attributes but never the current line's identifier, a line edited in the grid is
// written with its analytics by OK; an analytics element keyed wrongly and a fill button
// without its grid are refused.

#include "../gx_fixture.h"

#include "tableforms/places_fixture.h"
#include "../../tableforms/forms/grid_keys.h"
#include "../../tableforms/forms/tf_store_fixture.h"
#include "accounting/anal_info.h"
#include "accounting/forms/gx_form_link.h"
#include "accounting/forms/gx_grid_actions.h"
#include "accounting/gx_journal.h"
#include "accounting/gx_journal_ops.h"
#include "common/wait_window.h"
#include "accounting/prov_form.h"
#include "config/config_base.h"
#include "platform/base/format_settings.h"
#include "screenforms/dat_file_list.h"
#include "screenforms/form_storage.h"
#include "screenforms/forms/form_interpr.h"
#include "screenforms/forms/mas_grid.h"
#include "screenforms/fw_stream.h"
#include "support/scripted_prompts.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Pairs a property number with the text type to make a property code, so a form element's text
// properties can be written inline. In MakeForm the value under 43 is an alias registered by
// MakeTf, and the one under 26 is the place the control works on.
TPropValue Text(int number, const QString& text) { return TPropValue(MakePropCode(number, ptText), text); }

// Takes a position and a size, while the header stores edges: the grid gLines given as 8, 8, 620,
// 150 gets Right 628 and Bottom 158. The properties are taken by value and moved into the element.
TFWElement El(const char* cls, const char* name, int left, int top, int width, int height, std::vector<TPropValue> props)
{
    TFWElement e;
    e.Header.ClassName = QString::fromLatin1(cls);
    e.Header.Name = QString::fromLatin1(name);
    e.Header.Left = left;
    e.Header.Top = top;
    e.Header.Right = left + width;
    e.Header.Bottom = top + height;
    e.Props = std::move(props);
    return e;
}

// The tests call MakeForm, then MakeOperation, then Post: the form must be stored under its alias
// and the places filled before OpenProvForm is given both. The operation and its places are
// members, so a test can change them between these calls and look at them again after the form has
// closed.
class GxPostingForm : public GxTest {
protected:
    // The base set-up runs first because the stores created here go into its directory. A failed
    // ASSERT in this method makes gtest skip the test body, yet TearDown still runs.
    void SetUp() override
    {
        GxTest::SetUp();
        // A point is set here because the tests write fractions that way, such as the rate 91.25
        // that RowLookup compares as text.
        DecimalSeparator = u'.';
        InstallGxFormLink();
        InstallGxPostingForm();
        UseNewTfStore(dir.File(QStringLiteral("TFMAN.DAT")), access);
        // The operation's number and date are columns of the description, hidden in the form.
        MakeTf(QStringLiteral("G_X_TEMP"), QStringLiteral("G_X"),
               {"NOM", "DATA_D", "V_DBT", "C_KRT", "S_SUM", "NAME", "KOD", "KURS"});
        // ANAL_CODE has to stay first: the F7 test expects the analytics grid to open on index 0
        // and finds the code there.
        MakeTf(QStringLiteral("G_X_ANCD"), QStringLiteral("G_X_ANCD"),
               {"ANAL_CODE", "ANAL_CODE2", "ANAL_CODE3", "ANAL_CODE4", "ANAL_CODE5", "S_SUM"});
        // FORMS.DAT is signed SC and ADMIN.DAT ME. MakeForm later saves its form into the first,
        // and the menu provider below names the second. Both are closed here, so no handle from
        // the set-up stays open on them.
        for (const char* name : {"FORMS.DAT", "ADMIN.DAT"}) {
            TConfigBase store;
            ASSERT_TRUE(store.Create(dir.File(QLatin1String(name))));
            store.SetSign(1, QLatin1String(name) == u"FORMS.DAT" ? QStringLiteral("SC") : QStringLiteral("ME"));
            store.Close();
        }
        SetMenuFileNameProvider([] { return QStringLiteral("ADMIN.DAT"); });
        ResetMenuFileWarning();
    }
    // Takes back what the set-up and the tests put into process-wide objects: the journal's hook,
    // the providers, the form link and the list of table forms. Without this the next test in the
    // same process would start with them. The operation is released before the base tear-down,
    // while what the base fixture set up is still in place.
    void TearDown() override
    {
        GxJournalServices().ShowPostingForm = {};
        SetMenuFileNameProvider({});
        ResetMenuFileWarning();
        op.reset();
        SetGxFormLink(nullptr);
        // The list is emptied and marked as not loaded, and the store name goes back to a plain
        // file name, so the aliases registered by one test do not remain for the next.
        GetTfMan()->GetList().Clear();
        GetTfMan()->ListLoaded = false;
        GetTfMan()->StoreName = QStringLiteral("TFMAN.DAT");
        SetTfMenuAccessProvider({});
        GxTest::TearDown();
    }
    // Adds an item to the manager's list and saves a description for it, with the columns in the
    // order given. The alias doubles as the title and the field names as column titles. It must
    // run after the store has been set up, and before a form that refers to the alias is opened.
    void MakeTf(const QString& alias, const QString& table, std::initializer_list<const char*> columns)
    {
        TTfInfo info;
        info.Item = GetTfMan()->GetList().Add();
        info.TfAlias = alias;
        info.TblAlias = table;
        info.Title = alias;
        for (const char* field : columns) {
            TTfColumn& c = *info.Columns.Add();
            c.FieldAlias = QString::fromLatin1(field);
            c.ColTitle = QString::fromLatin1(field);
        }
        GetTfMan()->SaveInfo(info, true);
    }
    // The form GX_FORM: the lines grid, the debit analytics keyed by `debitKeys`, OK and Cancel;
    // with `header` the operation's number above them.
    void MakeForm(const QString& debitKeys, bool header = false)
    {
        TFWForm form;
        form.Form.Header.Name = QStringLiteral("Операция");
        form.Form.Header.Right = 640;
        form.Form.Header.Bottom = 330;
        form.Form.Children = {
            El("TWizCtlGrid", "gLines", 8, 8, 620, 150, {Text(43, "G_X_TEMP"), Text(26, "G_X@GX_LINES")}),
            El("TWizCtlGrid", "gDbt", 8, 166, 620, 110,
               {Text(43, "G_X_ANCD"), Text(26, "G_X@GX_AN_DBT"), Text(44, debitKeys)}),
            El("TWizCtlButton", "bOk", 440, 290, 90, 28,
               {TPropValue(MakePropCode(8, ptLogical), true), TPropValue(MakePropCode(10, ptInteger), 1),
                Text(27, QStringLiteral("OK"))}),
            El("TWizCtlButton", "bCancel", 538, 290, 90, 28,
               {TPropValue(MakePropCode(9, ptLogical), true), TPropValue(MakePropCode(10, ptInteger), 2),
                Text(27, QStringLiteral("Отмена"))}),
        };
        // The edit is bound to the place _FIELDS@NOM. Its presence is what the header test relies
        // on when it expects the lines grid to be keyed by NOM.
        if (header) form.Form.Children.push_back(El("TWizCtlEdit", "eNOM", 440, 166, 90, 22, {Text(26, "_FIELDS@NOM")}));
        TWMan::TItem item;
        item.Alias = QStringLiteral("GX_FORM");
        item.Caption = QStringLiteral("Операция");
        item.TableAlias = QStringLiteral("G_X");
        // The form is serialised and saved under the alias GX_FORM, the same one Post passes to
        // OpenProvForm. The two names have to stay equal.
        item.Controls.SetBytes(WriteFWForm(form));
        item.DatFile = dir.File(QStringLiteral("FORMS.DAT"));
        GetFWMan().SaveItem(1, item, item.Alias);
    }
    // An operation of one line on the debit of partners, as a document's posting forms it.
    void MakeOperation()
    {
        // Builds the operation in the order the analytics need: the partner code goes into COD1
        // and the line is posted before SetupAnalitFromLine reads it. A test that wants a line
        // without a partner must therefore undo the generated analytics as well as COD1.
        op = NewOperation(Day(2024, 3, 12));
        AddLine(*op, QStringLiteral("60"), QStringLiteral("51"), 100);
        op->Lines->Edit();
        SetFieldValue(op->Lines->FieldByAlias(QStringLiteral("COD1")), TMValue(12345), true);
        SetFieldValue(op->Lines->FieldByAlias(QStringLiteral("NAME")), TMValue(QStringLiteral("Оплата")), true);
        op->Lines->Post();
        // The analytics a document's posting generates for its line.
        op->SetupAnalitFromLine(*op->Lines);
        // The place names match the bindings in MakeForm: G_X@GX_LINES for gLines and
        // G_X@GX_AN_DBT for gDbt. Each of the two places gets a pointer to a validation action,
        // which is why linesAction and analitAction are members of the fixture and not locals of
        // this method.
        places.AddMesto(MakePlace("G_X", "GX_LINES", TMValue().ChangeType(vtSpecial1)));
        places.GetMesto("G_X@GX_LINES").Valid = &linesAction;
        places.AddMesto(MakePlace("G_X", "GX_AN_DBT", TMValue().ChangeType(vtSpecial1)));
        places.GetMesto("G_X@GX_AN_DBT").Valid = &analitAction;
        // This caption is the name by which the refusal of a wrong key calls the element: "В
        // элементе "Дебет" неверно описан ключ".
        places.GetMesto("G_X@GX_AN_DBT").Caption = QStringLiteral("Дебет");
        // Free places of the line's own fields, the line identifier among them.
        places.AddMesto(MakePlace("_FIELDS", "NAME", TMValue(QString()), "NAME"));
        // The debit grid's key refers to this place as _FIELDS@NOM_PROV, although the last
        // argument names the field F_PROV. The two names are not interchangeable.
        places.AddMesto(MakePlace("_FIELDS", "NOM_PROV", TMValue(0), "F_PROV"));
        places.AddMesto(MakePlace("_FIELDS", "NOM", TMValue(0), "NOM"));
        // Loaded last, once the places have been added, so that they take the values of the
        // current line. A test that adds lines afterwards has to load them again.
        places.LoadFromDataSet(op->Lines);
    }
    // Runs the posting's form; `step` acts on it once it shows.
    qint32 Post(const std::function<void(TInterpForm&)>& step)
    {
        // Guards against a step that was never reached: if no modal form of the right type was
        // found, the flag stays false and the check after the call fails.
        bool ran = false;
        // Queued before the form is opened, because OpenProvForm does not return until the form
        // closes. The timer fires from the modal loop, when the form is already the active modal
        // widget.
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<TInterpForm*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            QApplication::setActiveWindow(form);
            QApplication::processEvents();
            ran = true;
            step(*form);
            // Closes a form that the step left open, either on purpose or because an ASSERT
            // returned early. Without it the modal loop would go on and the test would hang.
            if (form->isVisible()) form->done(2);
        });
        const qint32 nom = OpenProvForm(*op, nullptr, QString(), 0, true, false, QStringLiteral("GX_FORM"), places,
                                        QStringLiteral("Проводка документа"));
        EXPECT_TRUE(ran);
        return nom;
    }

    int access = 2;
    std::unique_ptr<TGX_Class> op;
    TMasOb places;
    TMValid linesAction{QStringLiteral("TTempG_XValidaction"), QString()};
    TMValid analitAction{QStringLiteral("TAnalG_XValidaction"), QString()};
};

// Follows one line from 100 to 250: the attempts to delete it and to add another leave it alone,
// the sum is typed over, and OK has to carry the new sum into both the journal and the analytics.
TEST_P(GxPostingForm, ALineEditedInTheFormIsWrittenWithItsAnalytics)
{
    // The key text alternates field and value, one per line: ID takes the place _FIELDS@NOM_PROV,
    // and SIDE takes the constant 'D'. The grid is thus tied to the debit analytics of the current
    // line.
    MakeForm(QStringLiteral("ID\n_FIELDS@NOM_PROV\nSIDE\n'D'"));
    MakeOperation();
    ScriptedPrompts prompts;
    // The answer is queued before the form opens. AllAnswered at the end proves that the question
    // was really put, so a deletion refused silently would fail the test too.
    prompts.Answer(mrOk, QStringLiteral("Нельзя удалять единственную строку!"));
    const qint32 nom = Post([&](TInterpForm& form) {
        EXPECT_TRUE(form.windowTitle().endsWith(QStringLiteral(": новая"))) << form.windowTitle().toStdString();
        auto* lines = form.findChild<TMasGrid*>(QStringLiteral("gLines"));
        ASSERT_NE(lines, nullptr);
        ASSERT_TRUE(lines->Active());
        TXTable& table = lines->Table();
        EXPECT_EQ(table.RecordCount(), 1);
        // The grid works on the operation's own lines and not on a copy, so what is typed into it
        // is what OK writes.
        EXPECT_EQ(op->Lines, &table);
        TXDBGrid& grid = lines->Grid();
        grid.setFocus();
        QApplication::processEvents();
        // The only line stays.
        GridKey(&grid, Qt::Key_F4);
        QApplication::processEvents();
        EXPECT_EQ(table.RecordCount(), 1);
        // Kept to compare with the new line's identifier. Temporary identifiers run downwards, so
        // a fresh one must be less than this; an equal one would mean that the current line's
        // identifier was copied.
        const qint32 first = table.FieldByAlias(QStringLiteral("NOM_PROV")).AsInteger();
        // A new line: a fresh temporary identifier, the header's text, no accounts.
        GridKey(&grid, Qt::Key_N, Qt::ControlModifier);
        QApplication::processEvents();
        ASSERT_EQ(table.State(), dsInsert);
        EXPECT_LT(table.FieldByAlias(QStringLiteral("NOM_PROV")).AsInteger(), first);
        EXPECT_EQ(table.FieldByAlias(QStringLiteral("NAME")).AsString().trimmed(), QStringLiteral("Оплата"));
        EXPECT_TRUE(table.FieldByAlias(QStringLiteral("V_DBT")).AsString().trimmed().isEmpty());
        // Leaves the insert without posting it. The count of 1 below confirms that the unfinished
        // line is gone before the sum is edited.
        GridKey(&grid, Qt::Key_Escape);
        GridKey(&grid, Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_EQ(table.RecordCount(), 1);
        // The sum typed in the grid.
        table.First();
        // Index 2 is S_SUM, counted without the two hidden columns.
        grid.SetSelectedIndex(2);
        GridKey(&grid, Qt::Key_Return);
        // The old text is selected and deleted first, so the 250 replaces the 100 and is not added
        // to it.
        GridKey(&grid, Qt::Key_A, Qt::ControlModifier);
        GridKey(&grid, Qt::Key_Delete);
        GridType(&grid, QStringLiteral("250"));
        GridKey(&grid, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_DOUBLE_EQ(table.FieldByAlias(QStringLiteral("S_SUM")).AsFloat(), 250.0);
        auto* debit = form.findChild<TMasGrid*>(QStringLiteral("gDbt"));
        ASSERT_NE(debit, nullptr);
        // A picture is saved when TRAMIN_SHOTS names a folder. It is taken here because the click
        // on OK below closes the form.
        if (const QString shot = qEnvironmentVariable("TRAMIN_SHOTS"); !shot.isEmpty())
            form.grab().save(shot + QStringLiteral("/gx_posting_form.png"));
        QTest::mouseClick(form.findChild<QWidget*>(QStringLiteral("bOk")), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_FALSE(form.isVisible());
    });
    EXPECT_NE(nom, 0) << prompts.Texts().join(u'|').toStdString();
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'|').toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX")), 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT S_SUM FROM T_GX")), 250);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT NOM FROM T_GX")), nom);
    // The partner's analytics of the debit carry the line's sum.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANCD WHERE SIDE='D'")), 1);
    // MakeOperation generated the analytics while the line still held 100, so 250 here shows that
    // the sum typed later reached them.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT S_SUM FROM T_ANCD")), 250);
}

// The reference book of the partners, as the documents give the analytics: F7 chooses the
// partner 12345, and a typed code is checked against it.
class PartnerBook final : public TAnalRefServices {
public:
    // Accepts the single code 12345, blanks around it aside, and ignores the kind and the flag.
    // Trimming matters because the analytics hold the code padded on the left. The name is filled
    // in for a valid code; for another one it stays as the caller passed it.
    TAnalCheck Check(const QString&, QString& code, bool, QString& name) override
    {
        if (code.trimmed() != u"12345") return TAnalCheck::Invalid;
        name = QStringLiteral("Ромашка");
        return TAnalCheck::Valid;
    }
    // Stands for a user who picks the partner at once: no window opens and the choice succeeds.
    // The kind is recorded so the test can tell which book was asked for.
    bool Choose(const QString& kind, QString& code, bool) override
    {
        asked << kind;
        code = QStringLiteral("12345");
        return true;
    }
    // Kinds in the order of the calls. The test compares the whole list, so a second request would
    // fail it just as a wrong kind would.
    QStringList asked;
};

// F7 on the code of the debit's analytics, as the form opens, chooses from the book of the
// column's kind; the code typed is checked there, and OK writes the chosen one.
TEST_P(GxPostingForm, F7InTheAnalyticsChoosesTheCodeFromTheBookOfItsKind)
{
    MakeForm(QStringLiteral("ID\n_FIELDS@NOM_PROV\nSIDE\n'D'"));
    MakeOperation();
    // The line's partner left out: the analytics start without a code.
    op->Lines->Edit();
    // Clearing COD1 is not enough, since MakeOperation has already generated analytics with 12345.
    // The rows of T_ANCD and the operation's debit analytics are dropped below as well, so that a
    // code found later can come from F7.
    SetFieldValue(op->Lines->FieldByAlias(QStringLiteral("COD1")), TMValue(0), true);
    op->Lines->Post();
    db->Execute(QStringLiteral("DELETE FROM T_ANCD"));
    op->DbtAnalit = nullptr;
    PartnerBook book;
    // The book is a local object, so the previous services are kept and put back after the form
    // has closed. Otherwise the global setting would point to an object that no longer exists.
    TAnalRefServices* previous = SetAnalRefServices(&book);
    ScriptedPrompts prompts;
    const qint32 nom = Post([&](TInterpForm& form) {
        auto* debit = form.findChild<TMasGrid*>(QStringLiteral("gDbt"));
        ASSERT_NE(debit, nullptr);
        TXTable& analytics = debit->Table();
        TXDBGrid& grid = debit->Grid();
        grid.setFocus();
        QApplication::processEvents();
        ASSERT_EQ(grid.SelectedIndex(), 0);
        GridKey(&grid, Qt::Key_F7);
        QApplication::processEvents();
        EXPECT_EQ(book.asked, QStringList{QStringLiteral("пар")});
        // The chosen "12345" is stored right-aligned: seven blanks and five digits, 12 characters
        // in all.
        EXPECT_EQ(analytics.FieldByAlias(QStringLiteral("ANAL_CODE")).AsString(), QStringLiteral("       12345"));
        QTest::mouseClick(form.findChild<QWidget*>(QStringLiteral("bOk")), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_FALSE(form.isVisible());
    });
    SetAnalRefServices(previous);
    EXPECT_NE(nom, 0) << prompts.Texts().join(u'|').toStdString();
    // No prompt may appear at all: the chosen code has to pass the book's check and the writing
    // without a message.
    EXPECT_TRUE(prompts.shown().empty()) << prompts.Texts().join(u'|').toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANCD WHERE SIDE='D'")), 1);
    // The stored code has leading blanks, so it is cast to a number before the comparison.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT CAST(ANAL_CODE AS INTEGER) FROM T_ANCD")), 12345);
}

// A look-up window that stands its table on the row whose field holds the value, and tells
// what it was shown: its caption and the values of that field over its rows.
class RowLookup final : public TTfLookupWindow {
public:
    // The caption and the rows are references to the test's own variables. They can be read after
    // the window object is gone, but they must outlive it.
    RowLookup(QString field, QVariant value, QString& caption, QStringList& rows)
        : field_(std::move(field)), value_(std::move(value)), caption_(caption), rows_(rows)
    {
    }
    QObject* Form() override { return &form_; }
    QString Caption() const override { return caption_; }
    void SetCaption(const QString& c) override { caption_ = c; }
    // Keeps a pointer to the table without owning it, so the table must stay alive through
    // ShowModal, and ShowModal must not run before this. The description's title is used when no
    // caption has been set yet.
    void Init(TXTable& t, TTfInfo& info, TTfCom*) override
    {
        table_ = &t;
        if (caption_.isEmpty()) caption_ = info.Title;
    }
    // Makes two passes over the table. The first collects the KOD of the rows the window would
    // show, if the table has such a field. The second stops at the first row whose trimmed text
    // equals the value and returns true with the table standing there. With no match it returns
    // false, as if nothing had been chosen.
    bool ShowModal() override
    {
        // Cleared on entry, so the list describes the latest window and not the sum of several.
        rows_.clear();
        TField& f = table_->FieldByAlias(field_);
        if (table_->TblInfo().FindField(QStringLiteral("KOD")))
            for (table_->First(); !table_->Eof(); table_->Next())
                rows_ << table_->FieldByAlias(QStringLiteral("KOD")).AsString().trimmed();
        for (table_->First(); !table_->Eof(); table_->Next())
            if (f.AsString().trimmed() == value_.toString()) return true;
        return false;
    }

private:
    QString field_;
    QVariant value_;
    QString& caption_;
    QStringList& rows_;
    QObject form_;
    TXTable* table_ = nullptr;
};

// Three F7 choices run in one form: a refused account, an accepted one and a rate. A typed rate
// without a currency follows. The step leaves the form open, so Post closes it, and the returned
// number is not used.
TEST_P(GxPostingForm, F7InTheLinesGridChoosesAnAccountAndARateOfTheLinesCurrency)
{
    MakeKorCh();
    MakeTf(QStringLiteral("PLAN_CH"), QStringLiteral("PLAN_CH"), {"CH"});
    TTblInfo cod;
    cod.Alias = cod.PhysicalName = QStringLiteral("SPR_COD");
    cod.Database = QStringLiteral("TRAMIN");
    cod.ServerKind = static_cast<quint8>(ServerKind());
    AddField(cod, "KOD", 1, 3);
    AddField(cod, "VALUTA", 1, 10);
    AddField(cod, "ROU_VAL", 0, 0, 0, {}, 11);
    MakeTable(cod, {{QStringLiteral("840"), QStringLiteral("USD"), 2}, {QStringLiteral("978"), QStringLiteral("EUR"), 2}});
    TTblInfo curs;
    curs.Alias = curs.PhysicalName = QStringLiteral("SPR_CURS");
    curs.Database = QStringLiteral("TRAMIN");
    curs.ServerKind = static_cast<quint8>(ServerKind());
    AddField(curs, "KOD", 1, 3);
    AddField(curs, "DATA", 2);
    AddField(curs, "KURS", 0, 15, 4);
    TTblIndex* byCode = curs.Indexes.Add();
    byCode->Name = QStringLiteral("SPR_CURS_PK");
    byCode->Key = QStringLiteral("KOD;DATA");
    byCode->Primary = byCode->Unique = true;
    // The 978 row lies between the two of 840, so a window that did not restrict by currency would
    // show three rows, and the comparison with two 840 codes would fail.
    MakeTable(curs, {{QStringLiteral("840"), QDate(2024, 3, 1), 90.5},
                     {QStringLiteral("978"), QDate(2024, 3, 1), 98.0},
                     {QStringLiteral("840"), QDate(2024, 3, 10), 91.25}});
    MakeTf(QStringLiteral("SPR_CURS"), QStringLiteral("SPR_CURS"), {"KOD", "DATA", "KURS"});
    MakeForm(QStringLiteral("ID\n_FIELDS@NOM_PROV\nSIDE\n'D'"));
    MakeOperation();
    QString caption;
    QStringList rows;
    QString field = QStringLiteral("CH");
    QVariant value = QStringLiteral("60");
    // The field and the value are captured by reference, so changing them before an F7 changes
    // what the next window picks. The caption is emptied for each window; otherwise the one left
    // by the accounts would hide what the rates set.
    auto previous = SetTfLookupWindowMaker([&](QObject*, const TTfInfo&, std::unique_ptr<TXTable>) {
        caption.clear();
        return std::make_unique<RowLookup>(field, value, caption, rows);
    });
    ScriptedPrompts prompts;
    // 60 on the credit of 60 is no allowed correspondence: asked, the user says No.
    prompts.Answer(mrNo, QStringLiteral("Такая корреспонденция не найдена"));
    prompts.Answer(mrOk, QStringLiteral("Сначала укажите код валюты"));
    Post([&](TInterpForm& form) {
        auto* lines = form.findChild<TMasGrid*>(QStringLiteral("gLines"));
        ASSERT_NE(lines, nullptr);
        TXTable& table = lines->Table();
        TXDBGrid& grid = lines->Grid();
        grid.setFocus();
        QApplication::processEvents();
        // Index 1 is C_KRT. The window picks 60, the scripted No rejects the pair 60 and 60, and
        // the credit must still be 51.
        grid.SetSelectedIndex(1);
        GridKey(&grid, Qt::Key_F7);
        QApplication::processEvents();
        EXPECT_EQ(table.FieldByAlias(QStringLiteral("C_KRT")).AsString().trimmed(), QStringLiteral("51"));
        // The debit 20 with the credit 51 is allowed and taken.
        value = QStringLiteral("20");
        grid.SetSelectedIndex(0);
        GridKey(&grid, Qt::Key_F7);
        QApplication::processEvents();
        EXPECT_EQ(table.FieldByAlias(QStringLiteral("V_DBT")).AsString().trimmed(), QStringLiteral("20"));
        // The rate of the line's currency, from the rates of that currency only.
        if (table.State() == dsBrowse) table.Edit();
        SetFieldValue(table.FieldByAlias(QStringLiteral("KOD")), TMValue(QStringLiteral("840")), true);
        field = QStringLiteral("KURS");
        value = QStringLiteral("91.25");
        // Index 5 is KURS. The window now looks for the text 91.25, which is the rate of
        // 10.03.2024, and passes over the 90.5 row.
        grid.SetSelectedIndex(5);
        GridKey(&grid, Qt::Key_F7);
        QApplication::processEvents();
        EXPECT_EQ(rows, (QStringList{QStringLiteral("840"), QStringLiteral("840")}));
        EXPECT_TRUE(caption.startsWith(QStringLiteral("Выбор курса для валюты: "))) << caption.toStdString();
        EXPECT_DOUBLE_EQ(table.FieldByAlias(QStringLiteral("KURS")).AsFloat(), 91.25);
        // Typing into the grid goes through the line's checks: a rate without a currency.
        SetFieldValue(table.FieldByAlias(QStringLiteral("KOD")), TMValue(QString()), true);
        table.Post();
        QApplication::processEvents();
        grid.SetSelectedIndex(5);
        GridKey(&grid, Qt::Key_Return);
        GridKey(&grid, Qt::Key_A, Qt::ControlModifier);
        GridKey(&grid, Qt::Key_Delete);
        GridType(&grid, QStringLiteral("77"));
        GridKey(&grid, Qt::Key_Return);
        QApplication::processEvents();
        // The 77 was refused with "Сначала укажите код валюты", so the rate still has its earlier
        // value.
        EXPECT_DOUBLE_EQ(table.FieldByAlias(QStringLiteral("KURS")).AsFloat(), 91.25);
        if (const QString shot = qEnvironmentVariable("TRAMIN_SHOTS"); !shot.isEmpty())
            form.grab().save(shot + QStringLiteral("/gx_lines_f7.png"));
        // Leaves the editor that holds the refused text before the form is closed.
        GridKey(&grid, Qt::Key_Escape);
        QApplication::processEvents();
    });
    // The maker captures locals of this test, so it has to be replaced before they go out of
    // scope.
    SetTfLookupWindowMaker(std::move(previous));
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'|').toStdString();
}

// The rate window itself, as the user sees it over the line's currency: its title names the
// currency, its rows are that currency's rates, Escape chooses nothing.
TEST_P(GxPostingForm, TheRateWindowShowsTheRatesOfTheLinesCurrency)
{
    TTblInfo cod;
    cod.Alias = cod.PhysicalName = QStringLiteral("SPR_COD");
    cod.Database = QStringLiteral("TRAMIN");
    cod.ServerKind = static_cast<quint8>(ServerKind());
    AddField(cod, "KOD", 1, 3);
    AddField(cod, "VALUTA", 1, 10);
    AddField(cod, "ROU_VAL", 0, 0, 0, {}, 11);
    MakeTable(cod, {{QStringLiteral("840"), QStringLiteral("USD"), 2}, {QStringLiteral("978"), QStringLiteral("EUR"), 2}});
    TTblInfo curs;
    curs.Alias = curs.PhysicalName = QStringLiteral("SPR_CURS");
    curs.Database = QStringLiteral("TRAMIN");
    curs.ServerKind = static_cast<quint8>(ServerKind());
    AddField(curs, "KOD", 1, 3);
    AddField(curs, "DATA", 2);
    AddField(curs, "KURS", 0, 15, 4);
    TTblIndex* byCode = curs.Indexes.Add();
    byCode->Name = QStringLiteral("SPR_CURS_PK");
    byCode->Key = QStringLiteral("KOD;DATA");
    byCode->Primary = byCode->Unique = true;
    MakeTable(curs, {{QStringLiteral("840"), QDate(2024, 3, 1), 90.5},
                     {QStringLiteral("978"), QDate(2024, 3, 1), 98.0},
                     {QStringLiteral("840"), QDate(2024, 3, 10), 91.25}});
    // Written out instead of calling MakeTf, because this description needs a title of its own and
    // the CanLookup flag, neither of which MakeTf sets.
    TTfInfo rates;
    rates.Item = GetTfMan()->GetList().Add();
    rates.TfAlias = rates.TblAlias = QStringLiteral("SPR_CURS");
    rates.Title = QStringLiteral("Курсы валют");
    rates.CanLookup = true;
    for (const char* f : {"KOD", "DATA", "KURS"}) {
        TTfColumn& c = *rates.Columns.Add();
        c.FieldAlias = QString::fromLatin1(f);
        c.ColTitle = QString::fromLatin1(f);
    }
    GetTfMan()->SaveInfo(rates, true);
    MakeForm(QStringLiteral("ID\n_FIELDS@NOM_PROV\nSIDE\n'D'"));
    MakeOperation();
    ScriptedPrompts prompts;
    QString title;
    // Starts at -1, a count no table gives, so a window that never showed or had no data fails the
    // check for 2 rows.
    int rows = -1;
    Post([&](TInterpForm& form) {
        auto* lines = form.findChild<TMasGrid*>(QStringLiteral("gLines"));
        ASSERT_NE(lines, nullptr);
        TXTable& table = lines->Table();
        TXDBGrid& grid = lines->Grid();
        table.Edit();
        SetFieldValue(table.FieldByAlias(QStringLiteral("KOD")), TMValue(QStringLiteral("840")), true);
        grid.setFocus();
        QApplication::processEvents();
        grid.SetSelectedIndex(5);
        // Queued before F7 is pressed, as the rate window is modal and holds up the key call until
        // it closes. This timer runs in that inner loop, one level deeper than the step itself.
        QTimer::singleShot(0, [&] {
            QWidget* window = QApplication::activeModalWidget();
            ASSERT_NE(window, nullptr);
            // If F7 had opened nothing, the active modal widget would still be the posting form,
            // and Escape would go to it instead.
            ASSERT_NE(window, &form);
            QApplication::processEvents();
            title = window->windowTitle();
            if (auto* shown = window->findChild<TXDBGrid*>(); shown && shown->DataLink().DataSet())
                rows = shown->DataLink().DataSet()->RecordCount();
            if (const QString shot = qEnvironmentVariable("TRAMIN_SHOTS"); !shot.isEmpty())
                window->grab().save(shot + QStringLiteral("/gx_rate_lookup.png"));
            QTest::keyClick(KeyTarget(window), Qt::Key_Escape);
            QApplication::processEvents();
            // If Escape did not close the window, it is closed here; otherwise the F7 call below
            // would not return.
            if (window->isVisible()) window->close();
        });
        GridKey(&grid, Qt::Key_F7);
        QApplication::processEvents();
        // The line had no rate, and setting KOD directly did not fetch one, so 0 shows that Escape
        // brought nothing over from the window.
        EXPECT_DOUBLE_EQ(table.FieldByAlias(QStringLiteral("KURS")).AsFloat(), 0.0);
    });
    EXPECT_TRUE(title.contains(QStringLiteral("Выбор курса для валюты: "))) << title.toStdString();
    // Of the three rates stored, two belong to 840.
    EXPECT_EQ(rows, 2);
}

TEST_P(GxPostingForm, CancellingWritesNothingAndAWrongKeyIsRefused)
{
    // The debit element keyed to the credit side: its message, the grid stays hidden.
    MakeForm(QStringLiteral("ID\n0\nSIDE\n'K'"));
    MakeOperation();
    ScriptedPrompts prompts;
    // The key error is reported while the form opens, so the answer has to be ready before Post.
    prompts.Answer(mrOk, QStringLiteral("В элементе \"Дебет\" неверно описан ключ"));
    const qint32 nom = Post([&](TInterpForm& form) {
        auto* debit = form.findChild<TMasGrid*>(QStringLiteral("gDbt"));
        ASSERT_NE(debit, nullptr);
        EXPECT_FALSE(debit->Active());
        // GX_FILL_K on a form without a credit grid.
        TMesto fill(TMName(QString(), QStringLiteral("GX_FILL_K"), QString(), QStringLiteral("Кредит"), QStringLiteral("G_X"),
                           QString(), QString()),
                    0, 0);
        TValidInfo info;
        // The refusal is thrown as an exception. It is caught inside the step because the step is
        // called from Qt's event loop, which exceptions must not pass through.
        try {
            TFillG_XValidaction(TFieldActionEnv{}, &info, &fill, form.Places.get());
            ADD_FAILURE() << "no refusal";
        } catch (const std::exception& e) {
            EXPECT_EQ(ExceptionText(e), QStringLiteral("Элемент \"Кредит\" использован в недопустимом контексте"));
        }
        QTest::mouseClick(form.findChild<QWidget*>(QStringLiteral("bCancel")), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_FALSE(form.isVisible());
    });
    // Cancel gives 0, and the empty T_GX below confirms that the line formed in memory never
    // reached the journal.
    EXPECT_EQ(nom, 0);
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'|').toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX")), 0);
}

TEST_P(GxPostingForm, TheHeaderNumberRestrictsTheLinesAndReachesEveryLine)
{
    MakeForm(QStringLiteral("ID\n_FIELDS@NOM_PROV\nSIDE\n'D'"), true);
    MakeOperation();
    // A second line is needed to tell a number passed on to the whole operation from one set on
    // the current line. The places are loaded again because the added line changed the data set
    // they were filled from.
    AddLine(*op, QStringLiteral("26"), QStringLiteral("51"), 40);
    places.LoadFromDataSet(op->Lines);
    ScriptedPrompts prompts;
    const qint32 nom = Post([&](TInterpForm& form) {
        auto* lines = form.findChild<TMasGrid*>(QStringLiteral("gLines"));
        ASSERT_NE(lines, nullptr);
        ASSERT_TRUE(lines->Active());
        TXTable& table = lines->Table();
        EXPECT_EQ(table.RecordCount(), 2);
        // The grid's totals go over its rows; the number and the date are no columns of it.
        EXPECT_TRUE(table.FTotalsByRecords);
        for (int i = 0; i < lines->Grid().Columns().Count(); ++i) {
            const QString field = lines->Grid().Columns()[i].FieldName;
            EXPECT_NE(field, QStringLiteral("NOM"));
            EXPECT_NE(field, QStringLiteral("DATA_D"));
        }
        // The key comes from the header edit bound to _FIELDS@NOM: the grid shows the lines whose
        // NOM equals that place.
        EXPECT_EQ(lines->Keys().KeyFields, QStringList{QStringLiteral("NOM")});
        EXPECT_EQ(lines->Keys().KeyPlaces, QStringList{QStringLiteral("_FIELDS@NOM")});
        // A number typed in the header is every line's.
        auto* number = form.findChild<QWidget*>(QStringLiteral("eNOM"));
        ASSERT_NE(number, nullptr);
        number->setFocus();
        QApplication::processEvents();
        // Return comes first and Ctrl+A next, so the digits replace the old number. The closing
        // Return enters the value, and the place below must then hold 77.
        QTest::keyClick(number, Qt::Key_Return);
        QTest::keyClick(number, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(number, QStringLiteral("77"));
        QTest::keyClick(number, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(form.Places->GetValue(QStringLiteral("_FIELDS@NOM"), TMValue(0)).AsInteger(), 77);
        // The grid is restricted by NOM, so lines left with the old number would drop out of it
        // when the header changed to 77. Two rows mean that the number moved on both together.
        EXPECT_EQ(table.RecordCount(), 2);
        for (table.First(); !table.Eof(); table.Next()) EXPECT_EQ(table.FieldByAlias(QStringLiteral("NOM")).AsInteger(), 77);
        QTest::mouseClick(form.findChild<QWidget*>(QStringLiteral("bOk")), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_FALSE(form.isVisible()) << prompts.Texts().join(u'|').toStdString();
    });
    EXPECT_NE(nom, 0) << prompts.Texts().join(u'|').toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX")), 2);
    // One distinct number over two rows, equal to the one returned, shows that the lines were
    // written as a single operation.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(DISTINCT NOM) FROM T_GX")), 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT MIN(NOM) FROM T_GX")), nom);
}

// A form without the lines grid holds only the operation's reference line: writing it would
// delete the other lines, so it opens an operation of the journal for viewing only.
TEST_P(GxPostingForm, AFormWithoutTheLinesGridOpensAnExistingOperationForViewing)
{
    TFWForm form;
    form.Form.Header.Name = QStringLiteral("Операция");
    form.Form.Header.Right = 400;
    form.Form.Header.Bottom = 120;
    form.Form.Children = {
        El("TWizCtlEdit", "eNOM", 8, 8, 90, 22, {Text(26, "_FIELDS@NOM")}),
        El("TWizCtlButton", "bOk", 200, 60, 90, 28,
           {TPropValue(MakePropCode(8, ptLogical), true), TPropValue(MakePropCode(10, ptInteger), 1),
            Text(27, QStringLiteral("OK"))}),
    };
    TWMan::TItem item;
    item.Alias = QStringLiteral("GX_HEAD");
    item.Caption = QStringLiteral("Операция");
    item.TableAlias = QStringLiteral("G_X");
    item.Controls.SetBytes(WriteFWForm(form));
    item.DatFile = dir.File(QStringLiteral("FORMS.DAT"));
    GetFWMan().SaveItem(1, item, item.Alias);
    // An operation of two lines in the journal.
    {
        // The two-line operation is written and released inside this block. The new object
        // receives just its number, line identifier and date, as for an operation opened from the
        // journal, and has to read the rest.
        auto written = NewOperation(Day(2024, 3, 12));
        AddLine(*written, QStringLiteral("20"), QStringLiteral("51"), 100);
        AddLine(*written, QStringLiteral("20"), QStringLiteral("51"), 50);
        ASSERT_EQ(written->ValidateAndWrite(nullptr, true), 1);
        op = std::make_unique<TGX_Class>(gxInfo, nullptr);
        op->Nom = written->Nom;
        op->NomProv = written->NomProv;
        op->Date = written->Date;
    }
    ASSERT_EQ(op->Start(false), 0);
    TWaitBox wait(QStringLiteral("Чтение проводок"));
    // Loads the one line named by the identifier out of the two written, which the count of 1
    // below confirms. Writing from this state would lose the other line.
    TXTable& lines = StartOperationLines(*op, wait, TGxLinesStart::JournalLine, {op->Nom, op->NomProv, op->Date},
                                         gxInfo.FieldNameByAlias(QStringLiteral("NOM_PROV")));
    ASSERT_EQ(lines.RecordCount(), 1);
    op->AttachToTable(lines, nullptr);
    ScriptedPrompts prompts;
    prompts.Answer(mrOk, QStringLiteral("В экранной форме проводки нет таблицы строк: операция открыта для просмотра"));
    QString caption;
    // The form is opened through the journal's hook and not through Post, so the test needs its
    // own timer to reach it in the modal loop.
    QTimer::singleShot(0, [&] {
        auto* shown = qobject_cast<TInterpForm*>(QApplication::activeModalWidget());
        ASSERT_NE(shown, nullptr);
        caption = shown->windowTitle();
        shown->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("gx_head_view.png")));
        // OK is pressed on purpose: in viewing mode it must not write either. If the form is still
        // visible afterwards, it is closed so that the call can return.
        if (auto* ok = shown->findChild<QWidget*>(QStringLiteral("bOk"))) QTest::mouseClick(ok, Qt::LeftButton);
        if (shown->isVisible()) shown->done(2);
    });
    // The snapshot is taken after the operation was written and just before the form opens, so a
    // difference could come only from the form.
    const QStringList before = Journal();
    GxJournalServices().ShowPostingForm(*op, QStringLiteral("GX_HEAD"), false, false);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_TRUE(caption.contains(QStringLiteral("просмотр"))) << caption.toStdString();
    EXPECT_FALSE(op->Written);
    EXPECT_EQ(Journal(), before);
    // Both lines are still in the journal, including the one that was never loaded into the form.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX")), 2);
}

// Runs the tests of this fixture once per driver and puts the driver's name at the end of the test
// name, so a failure shows which server it belongs to.
INSTANTIATE_TEST_SUITE_P(Drivers, GxPostingForm, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
