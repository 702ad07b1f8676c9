// A document looked at by number opens in its stored screen form in view mode: the caption
// says " (просмотр)" and its edits take no input; from a journal row that mentions two
// documents the second is picked in the choice dialog by keys and shown.

#include "documents/doc_view_fixture.h"

#include "accounting/gx_journal.h"
#include "common/forms/qt_prompts.h"
#include "config/dat_path.h"
#include "documents/doc_print.h"
#include "documents/forms/doc_view_form.h"
#include "screenforms/dat_file_list.h"
#include "screenforms/form_storage.h"
#include "screenforms/forms/form_interpr.h"
#include "screenforms/forms/place_controls.h"
#include "screenforms/fw_stream.h"
#include "tables/xtable.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

QString Q(const char16_t* t) { return QString::fromUtf16(t); }
// Screenshots land beside the test executable, wherever the test is started from. The directory is
// known once the application object exists, so this is not for static initialisation.
QString Png(const QString& name) { return QDir(QCoreApplication::applicationDirPath()).filePath(name); }

// Callers give a size, but the header holds the right and bottom edges. An edit with left 120, top
// 10, width 140 and height 22 is stored as 120, 10, 260, 32.
TFWElement El(const char* cls, const char* name, int left, int top, int width, int height, std::vector<TPropValue> props = {})
{
    TFWElement e;
    e.Header = {QString::fromLatin1(cls), QString::fromLatin1(name), left, top, left + width, top + height};
    e.Props = std::move(props);
    return e;
}
// The place, such as "DOC@NOM_D", is what ties the edit to its data. It travels as a text
// property, and the name is what LookAtForm later searches for.
TFWElement Edit(const char* name, int top, const char* place)
{
    return El("TWizCtlEdit", name, 120, top, 140, 22,
              {TPropValue(MakePropCode(26, ptText), QLatin1String(place)), TPropValue(MakePropCode(6, ptInteger), 0)});
}
// Takes the same top as the edit beside it. For top 10 the label spans 13 to 31, inside the edit's
// 10 to 32.
TFWElement Label(const char* name, int top, const char16_t* text)
{
    return El("TWizCtlLabel", name, 10, top + 3, 105, 18, {TPropValue(MakePropCode(27, ptText), Q(text))});
}

// Runs `act` on the modal window once it is shown; a window `act` leaves open fails the test
// and is closed, so the test never hangs.
void WhenShown(std::function<void(QWidget&)> act)
{
    // The function is held by a shared pointer because the timers call it after WhenShown has
    // returned.
    auto attempt = std::make_shared<std::function<void(int)>>();
    *attempt = [act, attempt](int left) {
        QWidget* window = QApplication::activeModalWidget();
        if (!window || !window->isVisible()) {
            // Up to 200 more tries, 20 ms apart, so a window has about four seconds to appear
            // before the test fails.
            if (left > 0) QTimer::singleShot(20, [attempt, left] { (*attempt)(left - 1); });
            else ADD_FAILURE() << "no window";
            return;
        }
        // Key events and focus need an active window. Pending events are handled first so that
        // `act` finds the focus settled.
        QApplication::setActiveWindow(window);
        QApplication::processEvents();
        act(*window);
        // `act` normally closes the window, which may also destroy it. The guarded pointer then
        // turns null and the late check below does nothing.
        QPointer<QWidget> same(window);
        QTimer::singleShot(300, [same] {
            if (same && same->isVisible()) {
                ADD_FAILURE() << "the window stayed open";
                if (auto* d = qobject_cast<QDialog*>(same.data())) d->reject();
            }
        });
    };
    // The first try is queued, not run here, so this must be called before the blocking call that
    // opens the window. The tries then run inside that window's own event loop.
    QTimer::singleShot(0, [attempt] { (*attempt)(200); });
}

// Adds two documents to the base data and stores a screen form for them, DOC_VIEW over REE_V. A
// test arms WhenShown with LookAtForm and then calls the function that shows the document. That
// call blocks while the handler reads and closes the form, so the expectations on Seen come after
// it returns.
class DocViewForms : public DocViewTest {
protected:
    void SetUp() override
    {
        DocViewTest::SetUp();
        // A fatal failure or a skip in the base method returns from that method alone, so it has
        // to be tested here.
        if (HasFatalFailure() || IsSkipped()) return;
        // Both documents carry the number 12 and differ in type, 5 against 6. A search by number
        // must therefore use the type to reach ID 3 and not ID 2.
        AddViewDoc(2, 5, QStringLiteral("12"));
        AddViewDoc(3, 6, QStringLiteral("12"));
        InstallDocViewForms();
        TConfigBase menu;
        ASSERT_TRUE(menu.Create(dir.File(QStringLiteral("ADMIN.DAT"))));
        menu.SetSign(1, QStringLiteral("ME"));
        menu.Close();
        SetMenuFileNameProvider([] { return QStringLiteral("ADMIN.DAT"); });
        ResetMenuFileWarning();
        TConfigBase store;
        ASSERT_TRUE(store.Create(dir.File(QStringLiteral("FORMS.DAT"))));
        store.SetSign(1, QStringLiteral("SC"));
        store.Close();
        TFWForm form;
        form.Form.Header.Name = Q(u"Документ");
        form.Form.Header.Right = 290;
        form.Form.Header.Bottom = 170;
        // The rows are 28 apart, and the button ends at 270 by 156, inside the form's 290 by 170.
        // The edit names here are the ones LookAtForm expects.
        form.Form.Children = {
            Label("lNom", 10, u"Номер"),        Edit("eNom", 10, "DOC@NOM_D"),
            Label("lData", 38, u"Дата"),        Edit("eData", 38, "DOC@DATA_D"),
            Label("lPlat", 66, u"Плательщик"),  Edit("ePlat", 66, "PLAT@COD1"),
            Label("lNote", 94, u"Примечание"),  Edit("eNote", 94, "_FIELDS@NOTE"),
            El("TWizCtlButton", "bClose", 180, 130, 90, 26,
               {TPropValue(MakePropCode(9, ptLogical), true), TPropValue(MakePropCode(10, ptInteger), 2),
                TPropValue(MakePropCode(27, ptText), Q(u"Закрыть"))}),
        };
        TWMan::TItem item;
        item.Alias = QStringLiteral("DOC_VIEW");
        item.Caption = Q(u"Документ");
        item.TableAlias = QStringLiteral("REE_V");
        // The form is stored as serialised bytes, so showing it also covers reading it back.
        item.Controls.SetBytes(WriteFWForm(form));
        item.DatFile = dir.File(QStringLiteral("FORMS.DAT"));
        GetFWMan().SaveItem(1, item, item.Alias);
    }
    void TearDown() override
    {
        // The provider and the warning state outlive the test object, so they are reset before the
        // base data goes.
        SetMenuFileNameProvider({});
        ResetMenuFileWarning();
        DocViewTest::TearDown();
    }

    // What the shown form holds, then closed by its button.
    struct Seen {
        QString caption;
        QStringList texts;
        // Starts true and can only be cleared, so it means nothing until `shown` is checked as
        // well.
        bool allReadOnly = true;
        bool shown = false;
    };
    // The returned handler writes to `seen` by reference, so `seen` must live until the modal call
    // is over. `more` runs after the edits are checked and before the form is closed.
    std::function<void(QWidget&)> LookAtForm(Seen& seen, const char* png, std::function<void(QWidget&)> more = {})
    {
        return [&seen, png, more](QWidget& window) {
            seen.shown = true;
            seen.caption = window.windowTitle();
            window.grab().save(Png(QLatin1String(png)));
            for (const char* name : {"eNom", "eData", "ePlat", "eNote"}) {
                auto* edit = window.findChild<TMasEdit*>(QLatin1String(name));
                if (!edit) {
                    ADD_FAILURE() << "no " << name;
                    continue;
                }
                seen.texts << edit->text().trimmed();
                // A disabled edit counts as taking no input, even if its read-only flag is off.
                if (edit->isEnabled() && !edit->IsReadOnly()) seen.allReadOnly = false;
                // A key typed into it changes nothing.
                edit->setFocus();
                QTest::keyClicks(edit, QStringLiteral("9"));
                if (edit->text().trimmed() != seen.texts.last()) seen.allReadOnly = false;
            }
            if (more) more(window);
            auto* close = window.findChild<QWidget*>(QStringLiteral("bClose"));
            ASSERT_NE(close, nullptr);
            close->setFocus();
            // If the button is missing, the assertion above leaves the form open, and WhenShown's
            // late check reports and rejects it.
            QTest::keyClick(close, Qt::Key_Space);
        };
    }
};

TEST_P(DocViewForms, ADocumentByNumberOpensInViewMode)
{
    Seen seen;
    // F8 prints the document shown through its register's description, the current one only.
    const TDocPrintSteps before = DocPrintSteps();
    QStringList printed;
    DocPrintSteps().PrintForms = [&](const TTfInfo& info, TDataSet* dataSet, int, int mode) {
        printed << info.TfAlias + u'|' + dataSet->FieldByName(QStringLiteral("NOM_D")).AsString().trimmed() + u'|' +
                       QString::number(mode);
        return true;
    };
    // F8 goes to the number edit while the form is still open, because LookAtForm calls this step
    // before it presses the close button.
    WhenShown(LookAtForm(seen, "doc_view_by_number.png", [](QWidget& window) {
        auto* number = window.findChild<QWidget*>(QStringLiteral("eNom"));
        ASSERT_NE(number, nullptr);
        QTest::keyClick(number, Qt::Key_F8);
    }));
    // Returns once the handler has closed the form. Type 6 selects ID 3 of the two documents
    // numbered 12.
    ShowDocByNumber(0, 6, QStringLiteral("12"));
    DocPrintSteps() = before;
    // A single entry shows that one document was printed, once: description REE_V, number 12, mode
    // 1.
    EXPECT_EQ(printed, QStringList{QStringLiteral("REE_V|12|1")});
    ASSERT_TRUE(seen.shown);
    EXPECT_TRUE(seen.caption.endsWith(QStringLiteral(" (просмотр)"))) << seen.caption.toStdString();
    ASSERT_EQ(seen.texts.size(), 4);
    EXPECT_EQ(seen.texts[0], QStringLiteral("12"));
    EXPECT_EQ(seen.texts[1], QStringLiteral("05.01.1999"));
    EXPECT_EQ(seen.texts[2], QStringLiteral("103"));
    EXPECT_EQ(seen.texts[3], QStringLiteral("note 3"));
    EXPECT_TRUE(seen.allReadOnly);
    // Nothing was written back.
    EXPECT_EQ(Rows(QStringLiteral("SELECT NOM_D, PLAT FROM REE_V WHERE ID = 3")), QStringList{QStringLiteral("12|103")});
    // The form must leave no wait state behind after it closes.
    EXPECT_EQ(WaitStackDepth(), 0);
}

TEST_P(DocViewForms, OneOfTwoDocumentsOfAJournalRowIsPickedByKeys)
{
    // An earlier description under this alias is dropped so that the one built below is used.
    if (TTblItem* old = GetTblMan()->FindItem(QStringLiteral("JRN_V"))) GetTblMan()->DeleteTblInfo(old);
    TTblInfo info;
    info.Alias = info.PhysicalName = QStringLiteral("JRN_V");
    info.Database = QStringLiteral("TRAMIN");
    info.ServerKind = static_cast<quint8>(ServerKind());
    for (const char* f : {"ID_D", "TIP_D", "ID_O", "TIP_O"}) AddField(info, f, 0, 0, 0, {}, 11);
    AddField(info, "NOM_D", 1, 20);
    AddField(info, "NOM_O", 1, 20);
    // Values follow the order of the fields: document 2 of type 5, document 3 of type 6, then both
    // numbers, each 12.
    MakeTable(info, {{2, 5, 3, 6, QStringLiteral("12"), QStringLiteral("12")}});
    TXTable journal;
    journal.SetTblAlias(QStringLiteral("JRN_V"));
    journal.Open();

    TQtPrompts boxes;
    // The scripted prompts would answer without a window. The Qt ones show the real choice dialog,
    // and the scripted ones are put back afterwards.
    Prompts* scripted = SetPrompts(&boxes);
    QString choiceCaption;
    QStringList items;
    Seen seen;
    WhenShown([&](QWidget& dialog) {
        choiceCaption = dialog.windowTitle();
        for (QRadioButton* r : dialog.findChildren<QRadioButton*>()) items << r->text();
        dialog.grab().save(Png(QStringLiteral("doc_view_choice.png")));
        // The first is preselected: Down to the second and Enter takes it.
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, Qt::Key_Down);
        // Focus is asked for again because Down moves it to the second radio button.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Armed only now, since an earlier watcher would have caught the choice dialog instead of
        // the document form.
        WhenShown(LookAtForm(seen, "doc_view_from_row.png"));
    });
    // The fields come in threes, identifier, type and number, one group for each document the row
    // mentions.
    ViewDocFromRow(journal, {QStringLiteral("ID_D"), QStringLiteral("TIP_D"), QStringLiteral("NOM_D"), QStringLiteral("ID_O"),
                             QStringLiteral("TIP_O"), QStringLiteral("NOM_O")},
                   QStringLiteral("журнала"));
    SetPrompts(scripted);
    EXPECT_EQ(choiceCaption, QStringLiteral("Просмотр документа"));
    EXPECT_EQ(items, (QStringList{QStringLiteral("Счет с номером 12"), QStringLiteral("Накладная с номером 12")}));
    ASSERT_TRUE(seen.shown);
    ASSERT_EQ(seen.texts.size(), 4);
    // 103 is the payer of ID 3, as in the test by number, so the second document was the one
    // opened.
    EXPECT_EQ(seen.texts[2], QStringLiteral("103"));
    EXPECT_TRUE(seen.allReadOnly);
}

INSTANTIATE_TEST_SUITE_P(Servers, DocViewForms, ::testing::Values(TestDriver::Sqlite),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
