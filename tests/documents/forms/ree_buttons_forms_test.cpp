// A register's toolbar pressed by the mouse: the row mark, a new document from the current one
// asking its type, the routine clean-up's question, a unit's handler found by the form's alias,
// the subordinate-table buttons turned into the type's form or "NOTHING", an unknown button's
// message; its print button taken by a print hook, or falling back to the standard report.

#include "tableforms/forms/tf_wnd_fixture.h"

#include "accounting/buh_period.h"
#include "documents/doc_new_current.h"
#include "documents/forms/ask_typ_form.h"
#include "documents/forms/doc_new_current_form.h"
#include "documents/forms/ree_buttons.h"
#include "documents/ree_handlers.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_row_marks.h"
#include "tableforms/tf_buttons.h"
#include "fixedassets/default_forms.h"
#include "tableforms/m_bases.h"
#include "tableforms/standard_register.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace {

// Opens a register window over two documents and presses its toolbar, following each button to its
// effect: a row mark, a handler, a question or a dialog. The set-up builds the place bases, the
// document types and the table form, then installs the register handlers and replaces the step
// that gives each window its state. Test handlers write what reached them into "pressed", which is
// compared as one string. Handler steps and bases are shared by the whole program, so they are
// saved before installation and put back in TearDown, after the windows are deleted.
class ReeButtonsWindow : public TfWindow {
protected:
    void SetUp() override
    {
        TfWindow::SetUp();
        if (HasFailure()) return;
        TConfigBase types;
        ASSERT_TRUE(types.Create(dir.File(QStringLiteral("TBLTYPES.DAT"))));
        types.SetSign(2, QStringLiteral("TT"));
        types.Close();
        // The bases go in before the tables below are described, whose fields refer to places by
        // element name.
        MakePlaces();
        TTblInfo sprDok;
        Describe(sprDok, QStringLiteral("SPR_DOK"));
        AddField(sprDok, "TIP", 0, 0, 0, {}, 11);
        AddField(sprDok, "NAME_D", 1, 30);
        AddField(sprDok, "NAME_R", 1, 20);
        AddField(sprDok, "NAME_F", 1, 30);
        AddField(sprDok, "SROK_XR", 0, 0, 0, {}, 11);
        AddField(sprDok, "TYP_OSN", 1, 20);
        // The only document type has TIP 1, and both documents below refer to it through TYP_D.
        MakeTable(sprDok, {{1, QStringLiteral("Накладная"), QStringLiteral("DOCS_TF"), QStringLiteral("Накладные"), 0, QString()}});
        TTblInfo docs;
        Describe(docs, QStringLiteral("DOCS"));
        // This type is what puts the form under the register handler set.
        docs.TableType = QStringLiteral("REE");
        AddField(docs, "ID", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOC@ID");
        AddField(docs, "TYP_D", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOC@TYP_D");
        AddField(docs, "NOM_D", 1, 20, 0, QStringLiteral("Номер"))->ElementName = QStringLiteral("DOC@NOM_D");
        AddField(docs, "DATA_D", 2, 0, 0, QStringLiteral("Дата"))->ElementName = QStringLiteral("DOC@DATA_D");
        TTblIndex* pk = docs.Indexes.Add();
        pk->Name = QStringLiteral("DOCS_PK");
        pk->Key = QStringLiteral("ID");
        pk->Primary = pk->Unique = true;
        MakeTable(docs, {{1, 1, QStringLiteral("Н-1"), QDate(2024, 3, 1)}, {2, 1, QStringLiteral("Н-2"), QDate(2024, 3, 5)}});
        Save("DOCS_TF", "Накладные", [](TTfInfo& info) {
            info.TblAlias = QStringLiteral("DOCS");
            // Drops the columns the form already has, so that exactly the two named below remain.
            info.Columns.Clear();
            for (const char* f : {"NOM_D", "DATA_D"}) info.Columns.Add()->FieldAlias = QString::fromLatin1(f);
            for (const char* id : {"INSBUTTON", "DOUBLE", "ID_CLEAR", "MY_BTN", "MOVIES", "AVOT_M", "LOST"}) {
                TTfToolItem& item = *info.ToolBar.Add();
                item.ButtonID = QString::fromLatin1(id);
                item.Hint = QString::fromLatin1(id);
            }
        });
        // Both sets of steps are copied before the installing calls, which would otherwise
        // overwrite what TearDown has to restore.
        saved_ = ReeHandlerSteps();
        savedTypes_ = NewDocTypeSteps();
        InitReeHandlers();
        InstallReeButtons();
        InstallNewDocForms();
        ReeHandlerSteps().Init = [this](TTfREE&, TTfCom& com) {
            // The state takes a copy of the subordinate forms as they are when the window opens. A
            // later change of the fixture's string does not reach an open window, so the test also
            // sets the field in the state itself.
            com.TempCargo = new TReeCargo(1, 0, 0, {}, {}, tForms, {}, {});
        };
        RegisterReeTfCom();
        TTfButList& buttons = GetTfREE()->Buttons();
        // The three names cover three ways to a handler: the form's alias with the button's, the
        // name used when there is no subordinate form, and the alias of a subordinate form.
        for (const char* name : {"DOCS_TF.MY_BTN", "NOTHING", "GOODS_TF"})
            buttons.Add(QString::fromLatin1(name)).OnComClick = [this, name](TTfCom& com, TCustButItem&, const QString& id) {
                // Each entry reads handler=button@document number, taken from the current row, for
                // instance GOODS_TF=GOODS_TF@Н-2.
                pressed << QString::fromLatin1(name) + u'=' + id + u'@' + com.Table->FieldByName(QStringLiteral("NOM_D")).AsString();
            };
    }
    void TearDown() override
    {
        // What the window still has posted is delivered before it goes.
        QApplication::processEvents();
        // The list is returned by value, so deleting windows inside the loop does not disturb it.
        // They go while the register handlers are still installed, because closing may call them.
        for (QMdiSubWindow* sub : main.area.subWindowList()) delete sub;
        DoneReeHandlers();
        ReeHandlerSteps() = saved_;
        NewDocTypeSteps() = savedTypes_;
        // Empty when the set-up stopped before the bases were made; there is then nothing to put
        // back.
        if (bases_) {
            SetMBases(previousBases_);
            DropStandardRegister();
        }
        TfWindow::TearDown();
    }
    void MakePlaces()
    {
        const QString content = dir.File(QStringLiteral("content"));
        ASSERT_TRUE(QDir().mkpath(content));
        QFile text(QDir(content).filePath(QStringLiteral("MASOB.TXT")));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write(R"(base name=ID_D type=integer caption="Идентификатор документа"
place group=DOC name=ID base=ID_D field=ID caption="Идентификатор документа" table=REE
)");
        // Closing flushes the description to disk before the next call turns the directory's text
        // into the data file.
        text.close();
        WriteDefaultPlaces(dir.File(QStringLiteral("MASOB.DAT")), content);
        bases_ = std::make_unique<TMBases>(dir.File(QStringLiteral("MASOB.DAT")));
        previousBases_ = SetMBases(bases_.get());
        // The standard register is dropped at every change of bases, here and in TearDown, so that
        // none built on the other bases stays in use.
        DropStandardRegister();
    }
    QToolButton* ToolButton(TTfWndForm& form, const char* id)
    {
        // The button is looked up through the form's own toolbar description, and an identifier
        // that is not there gives null, which Press reports by name.
        for (int i = 0; i < form.Info()->ToolBar.Count(); ++i)
            if (form.Info()->ToolBar.GetItem(i)->ButtonID == QLatin1String(id))
                return static_cast<QToolButton*>(form.Info()->ToolBar.GetItem(i)->Button);
        return nullptr;
    }
    void Press(TTfWndForm& form, const char* id)
    {
        QToolButton* button = ToolButton(form, id);
        ASSERT_NE(button, nullptr) << id;
        QTest::mouseClick(button, Qt::LeftButton);
        // Delivers what the click has posted, so that the checks after Press see the finished
        // effect.
        QApplication::processEvents();
    }
    void Shot(const char* name)
    {
        QApplication::processEvents();
        const QImage shot = main.area.window()->grab().toImage();
        EXPECT_FALSE(shot.isNull());
        shot.save(QString::fromLatin1(name));
    }

    QString tForms;
    QStringList pressed;

private:
    TReeHandlerSteps saved_;
    TNewDocTypeSteps savedTypes_;
    std::unique_ptr<TMBases> bases_;
    TMBases* previousBases_ = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Drivers, ReeButtonsWindow, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

TEST_P(ReeButtonsWindow, TheToolbarButtonsDoTheirWork)
{
    TTfWndForm* form = Open("DOCS_TF");
    ASSERT_TRUE(form);
    TXTable& table = *form->Table();
    QApplication::setActiveWindow(&main.area);
    form->Grid().setFocus();
    auto marks = std::make_unique<TInsList>();
    // The marks are kept by the ID field, which is why the marked row is later read as the text
    // "1".
    marks->Setup(&form->Grid(), table.FindField(QStringLiteral("ID")), form->PopupMenu());
    form->SetInsList(std::move(marks));
    // A fixed start matters for all that follows: INSBUTTON marks document 1 and moves to 2, so
    // the handlers pressed next report Н-2.
    ASSERT_TRUE(table.Locate(QStringLiteral("ID"), Variant(1)));
    Shot("ree_buttons_register.png");

    {
        SCOPED_TRACE("INSBUTTON marks the current row and moves on");
        Press(*form, "INSBUTTON");
        EXPECT_EQ(QStringList(*form->InsList()), QStringList{QStringLiteral("1")});
        EXPECT_EQ(table.FieldByName(QStringLiteral("ID")).AsInteger(), 2);
    }
    {
        SCOPED_TRACE("the unit's handler of the form, the subordinate-table buttons, an unknown button");
        Press(*form, "MY_BTN");
        // The window's state still names no subordinate form, so the press is handed on as
        // NOTHING.
        Press(*form, "MOVIES");
        tForms = QStringLiteral("GOODS_TF");
        TReeCargo* cargo = TTfREE::Cargo(*form->Com());
        ASSERT_NE(cargo, nullptr);
        // With the form's alias in the state, both AVOT_M and MOVIES now turn into GOODS_TF,
        // giving the last two entries of the list.
        cargo->TForms = tForms;
        Press(*form, "AVOT_M");
        Press(*form, "MOVIES");
        EXPECT_EQ(pressed.join(u' ').toStdString(),
                  "DOCS_TF.MY_BTN=MY_BTN@Н-2 NOTHING=NOTHING@Н-2 GOODS_TF=GOODS_TF@Н-2 GOODS_TF=GOODS_TF@Н-2");
        // LOST has no handler under any name, so a message is expected, and it must name the form
        // it came from.
        prompts.Answer(mrOk, QStringLiteral("Для этой кнопки не предусмотрена обработка"));
        Press(*form, "LOST");
        EXPECT_TRUE(prompts.AllAnswered());
        ASSERT_FALSE(prompts.shown().empty());
        EXPECT_TRUE(prompts.shown().back().text.contains(QStringLiteral("DOCS_TF"))) << prompts.shown().back().text.toStdString();
    }
    {
        SCOPED_TRACE("ID_CLEAR asks first; No deletes nothing");
        // With the period set to 202403 the question has to name 01.02.2024, the first day of the
        // month before.
        TFakedPeriod period(0, QStringLiteral("202403"));
        prompts.Answer(mrNo, QStringLiteral("Будут удалены все документы, дата которых\nменьше, чем 01.02.2024"));
        Press(*form, "ID_CLEAR");
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(table.RecordCount(), 2);
    }
    {
        SCOPED_TRACE("DOUBLE asks the new document's type; Escape makes none");
        QString title;
        // Held by a shared pointer so that the function can pass itself to the next timer shot.
        auto attempt = std::make_shared<std::function<void(int)>>();
        *attempt = [&title, attempt](int left) {
            auto* dialog = qobject_cast<TAskTypForm*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible()) {
                // The dialog may not be up yet, so the attempt repeats every 20 ms; 200 repeats
                // give about 4 seconds before it gives up.
                if (left > 0) QTimer::singleShot(20, [attempt, left] { (*attempt)(left - 1); });
                return;
            }
            QApplication::setActiveWindow(dialog);
            QApplication::processEvents();
            title = dialog->windowTitle();
            dialog->grab().save(QStringLiteral("ree_buttons_double_dialog.png"));
            QTest::keyClick(dialog, Qt::Key_Escape);
        };
        // Scheduled before the press, because Press does not return while the modal dialog is
        // open; the timer fires inside the dialog's own event loop.
        QTimer::singleShot(0, [attempt] { (*attempt)(200); });
        Press(*form, "DOUBLE");
        EXPECT_EQ(title, QStringLiteral("Создание документа"));
        EXPECT_EQ(table.RecordCount(), 2);
        // Cancelling must also leave no half-made row: the table is back in browse state, and not
        // in insert.
        EXPECT_EQ(table.State(), dsBrowse);
    }
}

TEST_P(ReeButtonsWindow, APrintHookTakesThePrintButtonOrHandsItsModeToTheStandardReport)
{
    TTfWndForm* form = Open("DOCS_TF");
    ASSERT_TRUE(form);
    int calls = 0;
    auto hook = std::make_unique<TReePrintHook>();
    // Ownership of the hook passes to the handler set below; this pointer remains so that the
    // handler can be changed for the second press.
    TReePrintHook* h = hook.get();
    hook->Enabled = 1;
    hook->Handler = [&](TReePrintHook& self) {
        ++calls;
        // The flag is already 1 on entry, so a handler that leaves it alone has taken the print
        // button.
        EXPECT_EQ(self.Handled, 1);
        EXPECT_EQ(self.Table, form->Table());
        EXPECT_EQ(self.TfInfo ? self.TfInfo->TfAlias : QString(), QStringLiteral("DOCS_TF"));
    };
    GetTfREE()->AddPrintHook(QStringLiteral("DOCS_TF"), std::move(hook));
    QApplication::setActiveWindow(&main.area);
    form->Grid().setFocus();
    QTest::keyClick(&form->Grid(), Qt::Key_F8);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(prompts.shown().empty());

    // Cleared: the standard report prints the list.
    h->Handler = [&](TReePrintHook& self) {
        ++calls;
        // Clearing the flag hands the printing on to the standard report, together with the mode
        // set next.
        self.Handled = 0;
        self.Mode = 1;
    };
    QStringList listed;
    const auto savedList = TfWndServices().PrintAsList;
    // Records the caption and alias instead of printing. It captures a local of this test, so the
    // saved service is put back straight after the key press.
    TfWndServices().PrintAsList = [&](TTfWndForm&, const QString& caption, TXDBGrid&, const QString& alias) {
        listed << caption + u'/' + alias;
    };
    QTest::keyClick(&form->Grid(), Qt::Key_F8);
    TfWndServices().PrintAsList = savedList;
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(listed, QStringList{QStringLiteral("Накладные/DOCS_TF")});
}

}  // namespace
