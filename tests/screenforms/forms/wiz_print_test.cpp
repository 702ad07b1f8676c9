// "Мастер печатных форм" on the offscreen platform over a document table of each server: a new
// form bound to its type's data function, one control of each kind and each table kind placed,
// written, read again and test-printed into the preview; a type without tables, a function that
// is missing, and the administrator's right.

#include "screenforms/forms/wiz_print.h"

#include "addins/print_data_function.h"
#include "common/dll_functions.h"
#include "platform/os/export_table.h"
#include "platform/print/display_list.h"
#include "platform/print/rtf_codec.h"
#include "screenforms/forms/masob_sel.h"
#include "screenforms/forms/prt_pages.h"
#include "screenforms/forms/wfml_dialog.h"
#include "screenforms/forms/wiz_dialogs.h"
#include "screenforms/page_proc.h"
#include "support/modal_window.h"
#include "support/scripted_prompts.h"
#include "support/user_kind_scope.h"
#include "tableforms/places_fixture.h"
#include "tableforms/tt_man.h"
#include "formula/evaluate.h"
#include "tables/tbl_info.h"
#include "tables/xtable_fixture.h"

#include <QAction>
#include <QBuffer>
#include <QButtonGroup>
#include <QDir>
#include <QFontComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QTextCursor>
#include <QTreeWidget>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

QString Q(const char16_t* t) { return QString::fromUtf16(t); }

// The print data function that the document type WPR_T names. It adds nothing of its own and hands
// the request to ServePrintData, which takes the environment before the request number's array and
// argument as here.
qintptr WprPrintData(const TFieldActionEnv* env, int request, TMasOb* array, void* argument)
{
    return ServePrintData(env, request, array, argument);
}
// Registered while the program's statics are built, before a test runs. The name has to match the
// text that SetUp gives to the document type, since the designer finds the function by that text.
const TExportRegistration regWpr("WprPrintData", &WprPrintData);

// Makes the RTF of a one-paragraph field out of two runs: ordinary text, then a data item marked
// as protected. With "Документ: " and "«:_FIELDS.NAIM:»" the second run is the one item that
// FindItems counts in the formatting test.
QByteArray FieldText(const QString& before, const QString& item)
{
    TRichText text;
    TRichParagraph p;
    TRichFormat plain;
    TRichFormat locked = plain;
    locked.Protected = true;
    p.Runs = {{plain, before}, {locked, item}};
    text.Paragraphs.push_back(p);
    return WriteRtf(text);
}

// Builds two document types by hand, one with a print data function and one without, and puts its
// own query list and preview in place of the global ones, so that the designer can be driven
// without a real preview window.
class WizPrint : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        if (HasFailure()) return;
        // The type manager is shared by the whole program. It is marked as loaded before its items
        // are asked for, here and in TearDown, and the list is then filled by Document alone.
        GetTTypeMan()->Loaded = true;
        GetTTypeMan()->GetItems().Clear();
        TTblInfo lines;
        Describe(lines, QStringLiteral("DDF_LINES"));
        AddField(lines, "ID", 0, 0, 0, {}, 11);
        AddField(lines, "NAIM", 1, 20);
        MakeTable(lines, {{1, "гвозди"}, {2, "шурупы"}});
        // WPR_T comes first and so is item 0 of the type list, which the test of the missing
        // function relies on.
        Document(QStringLiteral("WPR_T"), QStringLiteral("WprPrintData"), QStringLiteral("WPR_DOCS"));
        Document(QStringLiteral("WPR_NONE"), QString(), QStringLiteral("WPR_PLAIN"));
        // The query list and the preview are global hooks; the former ones are kept so that
        // TearDown can put them back and later tests do not call into a destroyed fixture.
        previousQueries = TPrtPGGrid::QueryList();
        // A single query is offered. The part in brackets is for the reader of the list: the table
        // placed from it has the source "TableSQL¦Запросы.Остатки".
        TPrtPGGrid::QueryList() = [] { return QStringList{Q(u"Запросы.Остатки [Остатки]")}; };
        previousPreview = PageProcWindows().Preview;
        // Stands for the preview window by asking the page source twice: page 0 with no place for
        // a list, then page 1 with one. The page variable is set again before the second call. If
        // no list comes back, the texts stay as they were while the call is still counted.
        PageProcWindows().Preview = [this](const TPageProc& source, void* owner, TWizPrinter& settings) {
            int page = 0;
            source(owner, settings, page, nullptr);
            page = 1;
            const TDisplayList* list = nullptr;
            source(owner, settings, page, &list);
            if (list) previewTexts = list->Texts();
            ++previews;
        };
    }
    // The hooks go back first. The type list is emptied while still marked as loaded, and the mark
    // is taken off last, so that this test's types do not stay for the next one.
    void TearDown() override
    {
        TPrtPGGrid::QueryList() = previousQueries;
        PageProcWindows().Preview = previousPreview;
        GetTTypeMan()->Loaded = true;
        GetTTypeMan()->GetItems().Clear();
        GetTTypeMan()->Loaded = false;
        XTableTest::TearDown();
    }
    // Adds a document type and a table of that type with one row. The type's name and the table's
    // TableType must be the same text, as this is what ties the table to the data function. The
    // NAIM of the row, "Накладная 7", is what the test print looks for.
    void Document(const QString& type, const QString& function, const QString& alias)
    {
        TTTypeItem* item = GetTTypeMan()->GetItems().Add();
        item->Info.Name = type;
        item->Info.Function = function;
        TTblInfo docs;
        Describe(docs, alias);
        docs.TableType = type;
        AddField(docs, "ID", 0, 0, 0, {}, 11);
        AddField(docs, "NAIM", 1, 30);
        MakeTable(docs, {{1, "Накладная 7"}});
    }
    static TWizIO::TFormPath Path(const QString& table)
    {
        TWizIO::TFormPath path;
        path.Alias = QStringLiteral("WPR_FORM");
        path.Caption = Q(u"Накладная");
        path.TableAlias = table;
        return path;
    }
    // Takes a size and turns it into the right and bottom edges that AddNew wants: 10, 60, 300, 65
    // becomes the rectangle 10, 60, 310, 125. The null first argument means no parent section. The
    // result is null when the designer refuses the control or the user cancels its chooser.
    TWizCtl* Place(TWizPrint& d, const char* cls, int left, int top, int width, int height)
    {
        return d.PrtCtls()->AddNew(nullptr, QLatin1String(cls), {{}, {}, left, top, left + width, top + height}, false, false,
                                   {}, true);
    }
    // The form as the designer writes it, for comparing or for reading into another designer. The
    // buffer writes straight into the returned array.
    QByteArray Saved(TWizPrint& d)
    {
        QByteArray bytes;
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        d.SaveToStream(out, false);
        return bytes;
    }

    ScriptedPrompts prompts;
    // Tests run with the administrator's right unless they lower the kind themselves.
    UserKindScope admin{ukAdministrator};
    std::function<QStringList()> previousQueries;
    std::function<void(const TPageProc&, void*, TWizPrinter&)> previousPreview;
    QStringList previewTexts;
    int previews = 0;
};

}  // namespace

// One form is followed through its whole life: bound to its data, filled, written, read by a
// second designer, and printed from that second one.
TEST_P(WizPrint, ANewFormBindsItsDataPlacesEveryKindAndPrintsIntoThePreview)
{
    TWizPrint d(Path(QStringLiteral("WPR_DOCS")), true);
    ASSERT_TRUE(d.Ready);
    d.show();
    QApplication::setActiveWindow(&d);
    EXPECT_EQ(d.windowTitle(), Q(u"Накладная"));
    EXPECT_EQ(d.AliasNames, 1);
    ASSERT_EQ(d.PrintArrays()->Count(), 1);
    // One menu item for the one array that the data function serves; its presence also enables the
    // button for a document table.
    ASSERT_EQ(d.ArrayMenuItems.size(), 1);
    EXPECT_EQ(d.ArrayMenuItems[0]->text(), Q(u"Таблица1"));
    EXPECT_TRUE(d.sbNewGrid->isEnabled());
    // The surface is the printable width of the page: A4 less 25 mm each side at 96 dpi.
    EXPECT_EQ(d.Surface()->width(), d.Printer.PageWidth(true));

    auto* field = dynamic_cast<TWizCtlEditPrt*>(Place(d, "TWizCtlEditPrt", 10, 10, 200, 20));
    ASSERT_NE(field, nullptr);
    field->Props().SetProp(TPropValue(566, FieldText(Q(u"Документ: "), Q(u"«:_FIELDS.NAIM:»"))));
    ASSERT_NE(Place(d, "TWizCtlShapePrt", 5, 5, 300, 100), nullptr);
    ASSERT_NE(Place(d, "TWizCtlLinePrt", 10, 40, 300, 3), nullptr);

    // A document table: its array chosen in "Выбор таблицы".
    d.NewTableKind = 0;
    // The answer to a modal dialog has to be armed before the control is placed, because Place
    // does not return until the dialog closes. The returned flag tells whether the expected window
    // really came up.
    auto chosen = WhenModalWindow([](QWidget* w) { return qobject_cast<TListTovs*>(w) != nullptr; },
                                  [](QWidget* w) {
                                      auto* list = static_cast<TListTovs*>(w);
                                      EXPECT_EQ(list->windowTitle(), Q(u"Выбор таблицы"));
                                      list->lbTbls->setCurrentRow(0);
                                      list->bOk->click();
                                  });
    auto* rows = dynamic_cast<TWizCtlGridPrt*>(Place(d, "TWizCtlGridPrt", 10, 60, 300, 65));
    EXPECT_TRUE(*chosen);
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->Source, QStringLiteral("TOVS"));
    // A query: chosen in "Выбор SQL запроса"; a cancelled choice places nothing.
    d.NewTableKind = 2;
    auto cancelled = WhenModalWindow([](QWidget* w) { return qobject_cast<TListTovs*>(w) != nullptr; },
                                     [](QWidget* w) { static_cast<TListTovs*>(w)->bCancel->click(); });
    // Null here comes from the cancelled chooser, and the count of children further down confirms
    // that nothing was left on the form.
    EXPECT_EQ(Place(d, "TWizCtlGridPrt", 10, 200, 300, 65), nullptr);
    EXPECT_TRUE(*cancelled);
    auto query = WhenModalWindow([](QWidget* w) { return qobject_cast<TListTovs*>(w) != nullptr; },
                                 [](QWidget* w) {
                                     auto* list = static_cast<TListTovs*>(w);
                                     EXPECT_EQ(list->windowTitle(), Q(u"Выбор SQL запроса"));
                                     list->lbTbls->setCurrentRow(0);
                                     list->bOk->click();
                                 });
    auto* sql = dynamic_cast<TWizCtlGridPrt*>(Place(d, "TWizCtlGridPrt", 10, 200, 300, 65));
    ASSERT_NE(sql, nullptr);
    EXPECT_EQ(sql->Source, Q(u"TableSQL¦Запросы.Остатки"));
    // Placing a table leaves the chosen kind as it was.
    EXPECT_EQ(d.NewTableKind, 2);
    // A table put into a table is refused.
    prompts.Answer(mrOk, Q(u"Нельзя вставить таблицу внутрь другой таблицы!"));
    // The parent is the details section of the table placed above. No chooser is armed for this
    // call, as the refusal is expected to come without one.
    EXPECT_EQ(d.PrtCtls()->AddNew(rows->Details, QStringLiteral("TWizCtlGridPrt"), {{}, {}, 1, 1, 50, 60}, false, false, {}, true),
              nullptr);

    // Written and read into another designer, the form comes back whole.
    const QByteArray bytes = Saved(d);
    const TFWForm written = ReadFWForm(bytes);
    ASSERT_FALSE(written.Form.Props.empty());
    EXPECT_EQ(written.Form.Props[0].Code, 598);
    // Five are the field, the frame, the line, the document table and the query table. The
    // cancelled table and the one put inside a table are not among them.
    EXPECT_EQ(written.Form.Children.size(), 5u);
    TWizPrint again(Path(QStringLiteral("WPR_DOCS")), true);
    QByteArray copy = bytes;
    QBuffer in(&copy);
    in.open(QIODevice::ReadOnly);
    ASSERT_TRUE(again.LoadFromStream(0, in, nullptr, false, nullptr));
    EXPECT_EQ(again.PrtCtls()->Count(), 5);
    // Writing the form that was just read gives an equal form, so a property lost or altered on
    // the way in or out would show here.
    EXPECT_EQ(ReadFWForm(Saved(again)), written);

    // The test print lays the form out over the document's row (the query's table left out:
    // the tests' library holds no query).
    again.Ctls->Delete(again.Ctls->FindByName(sql->Props().GetName()));
    // The print runs in the designer that read the form, so the bound field has been through the
    // stream. The text looked for is nowhere in the form itself: it can come only from the
    // document's row, through _FIELDS.NAIM.
    again.TestPrint();
    EXPECT_EQ(previews, 1);
    EXPECT_TRUE(previewTexts.join(QString()).contains(Q(u"Накладная 7"))) << previewTexts.join(u'|').toStdString();
    EXPECT_TRUE(prompts.AllAnswered());
    d.grab().save(QDir::temp().filePath(QStringLiteral("wiz_print.png")));
}

// WPR_PLAIN belongs to the type with an empty function name, so the designer opens but has no
// print arrays to offer.
TEST_P(WizPrint, ADocumentWithoutTablesOffersNoDocumentTable)
{
    TWizPrint d(Path(QStringLiteral("WPR_PLAIN")), true);
    ASSERT_TRUE(d.Ready);
    EXPECT_TRUE(d.ArrayMenuItems.isEmpty());
    EXPECT_FALSE(d.sbNewGrid->isEnabled());
    EXPECT_FALSE(d.miNewGrid->isEnabled());
    EXPECT_EQ(d.sbNewGrid->toolTip(), Q(u"Таблица документа|Недоступно, так как документ не содержит таблиц"));
    d.NewTableKind = 0;
    prompts.Answer(mrOk, Q(u"Нельзя создать таблицу, т.к. данный документ таблиц не содержит!"));
    // With the kind set by hand the disabled button is bypassed, and the placing itself still has
    // to refuse with its message.
    EXPECT_EQ(Place(d, "TWizCtlGridPrt", 10, 60, 300, 65), nullptr);
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(WizPrint, AMissingDataFunctionOrTableAliasKeepsTheDesignerClosed)
{
    // Item 0 is WPR_T, the type of WPR_DOCS. Its function is renamed before the designer is built,
    // because the constructor is where the function is looked up.
    GetTTypeMan()->GetItems().GetItem(0)->Info.Function = QStringLiteral("WprNoSuchData");
    prompts.Answer(mrOk, Q(u"WprNoSuchData"));
    TWizPrint d(Path(QStringLiteral("WPR_DOCS")), true);
    // The constructor reports the failure through Ready, so a caller must look at it before using
    // the designer.
    EXPECT_FALSE(d.Ready);

    // A stored form without a table alias is not read.
    TFWForm form;
    form.Form.Header = {QString(), QStringLiteral("F"), 0, 0, 500, 500};
    QByteArray bytes = WriteFWForm(form);
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    // The path has no table alias either, so neither the caller nor the stored form supplies one.
    // The message is queued after this line because it belongs to the reading, not to the
    // constructor.
    TWizPrint other(Path(QString()), true);
    prompts.Answer(mrOk, Q(u"Не задано имя таблицы в описании формы!"));
    EXPECT_FALSE(other.LoadFromStream(0, in, nullptr, false, nullptr));
    EXPECT_TRUE(prompts.AllAnswered());
}

// The right is asked for at three separate entries: opening by command, opening by name, and
// saving.
TEST_P(WizPrint, OnlyTheAdministratorOpensOrStoresAPrintedForm)
{
    admin.kind = ukOrdinary;
    prompts.Answer(mrOk, Q(u"Команда доступна только администратору"));
    EXPECT_EQ(OpenPrintDesigner(3, Path(QStringLiteral("WPR_DOCS"))), nullptr);
    // The menu's entry by name checks the same right.
    prompts.Answer(mrOk, Q(u"Команда доступна только администратору"));
    // True comes back although the command was refused, so this result does not tell whether a
    // designer was opened.
    EXPECT_TRUE(CallPrintWizardDll(0, nullptr));
    // The designer object itself can be built by an ordinary user; it is Save that stops the form
    // from reaching the store.
    TWizPrint d(Path(QStringLiteral("WPR_PLAIN")), true);
    prompts.Answer(mrOk, Q(u"Команда доступна только администратору"));
    EXPECT_FALSE(d.Save());
    EXPECT_TRUE(prompts.AllAnswered());
}

// The instantiation covers the tests of this suite that are defined below it as well; each runs
// once on SQLite and once on Firebird.
INSTANTIATE_TEST_SUITE_P(Drivers, WizPrint, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

// The bar has no text of its own: it works on whichever field is open, and its changes reach the
// field's property when the editing ends. The second half follows the place windows through the
// "Данные" menu.
TEST_P(WizPrint, TheFormattingBarActsOnTheEditedFieldAndThePlaceTreesShowEachArray)
{
    TWizPrint d(Path(QStringLiteral("WPR_DOCS")), true);
    ASSERT_TRUE(d.Ready);
    d.resize(900, 600);
    d.show();
    QApplication::setActiveWindow(&d);
    // Opening and leaving a field depend on the keyboard focus, so the window has to be on screen
    // first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    auto* field = dynamic_cast<TWizCtlEditPrt*>(Place(d, "TWizCtlEditPrt", 10, 10, 300, 24));
    ASSERT_NE(field, nullptr);
    field->Props().SetProp(TPropValue(566, FieldText(Q(u"Документ: "), Q(u"«:_FIELDS.NAIM:»"))));

    // Off while no field is edited.
    EXPECT_FALSE(d.BoldButton->isEnabled());
    EXPECT_FALSE(d.FontName->isEnabled());
    EXPECT_TRUE(d.FontSize->text().isEmpty());
    field->OpenField();
    TWPRichEdit* edit = field->View()->Editor();
    ASSERT_EQ(d.EditedField(), edit);
    EXPECT_TRUE(d.BoldButton->isEnabled());
    EXPECT_EQ(d.FontSize->text(), QStringLiteral("10"));
    QTextCursor word = edit->textCursor();
    word.setPosition(0);
    // Positions 0 to 8 cover the word "Документ" and leave out the colon and the space, which is
    // why the first stored run is expected to hold that word alone.
    word.setPosition(8, QTextCursor::KeepAnchor);
    edit->setTextCursor(word);

    d.BoldButton->click();
    d.CenterAlign->click();
    d.BulletsButton->click();
    EXPECT_TRUE(edit->textCursor().charFormat().font().bold());
    // Clicking the bar must not end the editing, or the next button would have no field to act on.
    EXPECT_TRUE(field->View()->Editing());
    // The platform may offer a single font or none; then there is nothing to switch to and the
    // step is passed over.
    if (d.FontName->count() > 1) {
        d.FontName->setCurrentIndex(1);
        EXPECT_EQ(edit->SelFont().family(), d.FontName->currentFont().family());
    }

    // The size: 0 and no number are passed over, 1..1638 taken, beyond it the nearest bound.
    struct Size {
        // What is typed, what the box shows after Enter, the point size the selected text then
        // has, and whether the message about the range appears.
        const char* typed;
        const char* shown;
        double size;
        bool told;
    };
    // The rows build on one another. After "14" the entries "0" and "abc" stay in the box while
    // the text keeps 14 points. "1639" is brought back to 1638 and "-3" up to 1, both with the
    // message; "1638" is itself still allowed.
    const Size sizes[] = {{"14", "14", 14, false},   {"0", "0", 14, false},       {"abc", "abc", 14, false},
                          {"1638", "1638", 1638, false}, {"1639", "1638", 1638, true}, {"-3", "1", 1, true}};
    for (const Size& s : sizes) {
        SCOPED_TRACE(s.typed);
        if (s.told) prompts.Answer(mrOk, Q(u"Число должно быть между 1 и 1638."));
        d.FontSize->setText(QLatin1String(s.typed));
        QTest::keyClick(d.FontSize, Qt::Key_Return);
        EXPECT_EQ(d.FontSize->text(), QLatin1String(s.shown));
        EXPECT_DOUBLE_EQ(edit->textCursor().charFormat().fontPointSize(), s.size);
    }
    EXPECT_TRUE(prompts.AllAnswered());
    // A size in the middle of the range is left for the stored text: 12 points, read back below as
    // 24 half-points.
    d.FontSize->setText(QStringLiteral("12"));
    QTest::keyClick(d.FontSize, Qt::Key_Return);
    d.grab().save(QDir::temp().filePath(QStringLiteral("wiz_print_bar.png")));

    // Leaving the field stores its formats and turns the bar off.
    d.Surface()->setFocus();
    // The change of focus has to be worked through before the field is seen as closed.
    QApplication::processEvents();
    EXPECT_FALSE(field->View()->Editing());
    EXPECT_EQ(d.EditedField(), nullptr);
    EXPECT_FALSE(d.BoldButton->isEnabled());
    TRichText text;
    // Read from the control's property and not from the editor, so this proves that the formats
    // were stored on leaving the field.
    ASSERT_TRUE(ReadRtf(field->Props().GetPropByCode(566).Value.toByteArray(), text));
    ASSERT_EQ(text.Paragraphs.size(), 1u);
    const TRichParagraph& p = text.Paragraphs[0];
    EXPECT_EQ(p.Align, TRichAlign::Center);
    EXPECT_TRUE(p.Bullet);
    ASSERT_FALSE(p.Runs.empty());
    EXPECT_TRUE(p.Runs[0].Format.Bold);
    EXPECT_EQ(p.Runs[0].Format.HalfPoints, 24);
    EXPECT_EQ(p.Runs[0].Text, Q(u"Документ"));
    // The protected item has survived the formatting next to it.
    EXPECT_EQ(FindItems(text).size(), 1u);
    EXPECT_TRUE(d.IsModified());

    // "Данные": the document's places and each print data array's, shown and hidden by their items.
    const QList<QAction*> items = d.DataMenu->actions();
    // The first item is for the document's own places, the second for the single print array.
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[1]->text(), Q(u"Таблица1"));
    // An array without places (its table exists only while a document prints) shows none.
    TPrtMasob* array = d.PrintArrays()->Items(0);
    ASSERT_FALSE(array->HasPlaces());
    prompts.Answer(mrOk, Q(u"Нет ни одного элемента подходящего типа!"));
    // With no places there is a message in place of a window, and the item must not stay checked
    // with nothing shown.
    items[1]->trigger();
    EXPECT_EQ(d.PlaceWindow(0), nullptr);
    EXPECT_FALSE(items[1]->isChecked());
    // The places are added by hand, the group before the place that belongs to it, so that the
    // same menu item now has something to show.
    array->AddGroup(new TMGroup(QStringLiteral("TOVS"), Q(u"Товары")));
    array->AddMesto(MakePlace(QStringLiteral("TOVS"), QStringLiteral("NAIM"), TMValue(QString()), QStringLiteral("NAIM")));
    items[1]->trigger();
    TMasobSel* tree = d.PlaceWindow(0);
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(tree->isVisible());
    EXPECT_TRUE(items[1]->isChecked());
    EXPECT_GT(tree->tvMO->topLevelItemCount(), 0);
    // Closing the window from its own side has to clear the check mark too, as the item serves as
    // the switch.
    tree->close();
    EXPECT_FALSE(items[1]->isChecked());
    items[1]->trigger();
    // The same pointer comes back: a closed place window is kept and shown again, not built anew.
    EXPECT_EQ(d.PlaceWindow(0), tree);
    EXPECT_TRUE(tree->isVisible());
    items[1]->trigger();
    EXPECT_FALSE(tree->isVisible());
}

// The menu's dialogs change the controls on screen, while a printed control also keeps a rectangle
// in millimetres. Both are checked, since a move that reached the screen alone would be lost in
// print.
TEST_P(WizPrint, AlignmentAndSizeOfTheMenuMoveThePrintedControlsInMillimetres)
{
    TWizPrint d(Path(QStringLiteral("WPR_DOCS")), true);
    ASSERT_TRUE(d.Ready);
    d.show();
    auto* a = dynamic_cast<TWizCtlEditPrt*>(Place(d, "TWizCtlEditPrt", 10, 10, 100, 20));
    auto* b = dynamic_cast<TWizCtlEditPrt*>(Place(d, "TWizCtlEditPrt", 60, 50, 200, 30));
    ASSERT_TRUE(a && b);
    // The rectangle kept for printing. The cast is unchecked, so this is for printed controls
    // only.
    const auto mm = [](TWizCtl* c) { return static_cast<TPrtCtl*>(c)->PrtProps().Rect(); };
    // The steps that the menu calls are global; they are kept here and put back once both dialogs
    // have been used.
    const TWizEngineSteps saved = WizEngineSteps();
    InstallWizDialogs();
    // Looks an item up by its visible text in the menu asked for anew on each call; null when
    // there is none, which the callers assert against.
    const auto menuItem = [&d](const QString& text) -> QAction* {
        for (QAction* item : d.ContextMenu(QPoint(1, 1))->actions())
            if (item->text() == text) return item;
        return nullptr;
    };
    // Placing a control may leave it selected, so the selection is cleared before the two are
    // chosen together.
    d.Ctls->SetSelection(false, nullptr, false);
    a->Select(true, true);
    b->Select(true, true);

    // "Выравнивание...": by the left sides.
    auto aligned = WhenModalWindow([](QWidget* w) { return dynamic_cast<TWizAlign*>(w) != nullptr; },
                                   [](QWidget* w) {
                                       auto* dialog = static_cast<TWizAlign*>(w);
                                       // Left sides across, nothing down: the tops, placed at 10
                                       // and 50, must still differ afterwards.
                                       dialog->SetItems(1, 0);
                                       dialog->bOk->click();
                                   });
    QAction* align = menuItem(Q(u"Выравнивание..."));
    ASSERT_NE(align, nullptr);
    align->trigger();
    EXPECT_TRUE(*aligned);
    EXPECT_EQ(a->Control()->x(), b->Control()->x());
    EXPECT_EQ(mm(a).Left, mm(b).Left);
    EXPECT_NE(mm(a).Top, mm(b).Top);

    // "Размер...": both widths to the larger one.
    auto sized = WhenModalWindow([](QWidget* w) { return dynamic_cast<TWizSize*>(w) != nullptr; },
                                 [](QWidget* w) {
                                     auto* dialog = static_cast<TWizSize*>(w);
                                     // The larger width wins: with 100 and 200 both become 200.
                                     // The height is not asked for, so the first control keeps its
                                     // 20.
                                     dialog->rgWidth->button(2)->setChecked(true);
                                     dialog->bOk->click();
                                 });
    QAction* size = menuItem(Q(u"Размер..."));
    ASSERT_NE(size, nullptr);
    size->trigger();
    EXPECT_TRUE(*sized);
    WizEngineSteps() = saved;
    EXPECT_EQ(a->Control()->width(), 200);
    EXPECT_EQ(mm(a).Right - mm(a).Left, mm(b).Right - mm(b).Left);
    EXPECT_EQ(a->Control()->height(), 20);
    EXPECT_TRUE(d.IsModified());
}

// The names offered in a formula depend on the section that holds the field, so the same steps are
// run in three sections of one table.
TEST_P(WizPrint, AFieldsFormulaInATableIsOfferedThatTablesNames)
{
    TWizPrint d(Path(QStringLiteral("WPR_DOCS")), true);
    ASSERT_TRUE(d.Ready);
    d.show();
    d.NewTableKind = 0;
    auto chosen = WhenModalWindow([](QWidget* w) { return qobject_cast<TListTovs*>(w) != nullptr; },
                                  [](QWidget* w) {
                                      auto* list = static_cast<TListTovs*>(w);
                                      list->lbTbls->setCurrentRow(0);
                                      list->bOk->click();
                                  });
    auto* grid = dynamic_cast<TWizCtlGridPrt*>(Place(d, "TWizCtlGridPrt", 10, 60, 300, 90));
    ASSERT_TRUE(*chosen);
    ASSERT_NE(grid, nullptr);
    // Ties the table to DDF_LINES, made in SetUp, so that its columns can be offered as names such
    // as DDF_LINES.NAIM.
    grid->PrtProps().SetProp(TPropValue(419, Q(u"TableReg¦DDF_LINES¦")));
    struct Case {
        const char* name;
        QFrame* section;
        bool tableNames;  // DDF_LINES.NAIM offered
        bool columnSum;   // СУМ_КОЛОН offered
    };
    // The details get the table's names without the column sum, the totals get both, and the
    // header gets neither.
    const Case cases[] = {{"details", grid->Details, true, false},
                          {"totals", grid->Totals, true, true},
                          {"header", grid->Header, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* field = dynamic_cast<TWizCtlEditPrt*>(
            d.PrtCtls()->AddNew(c.section, QStringLiteral("TWizCtlEditPrt"), {{}, {}, 2, 2, 100, 16}, false, false, {}, true));
        ASSERT_NE(field, nullptr);
        field->OpenField();
        TWPRichEdit* edit = field->View()->Editor();
        bool names = false, sum = false, ran = false;
        // Takes the place of the formula constructor: it notes which names the evaluator knows and
        // returns the formula "1". The flag ran keeps the header's two expected "not offered"
        // results from passing when the constructor was never called.
        SetExprBuilder([&](TEvaluate& ev, int, const QString&) {
            ran = true;
            names = ev.FindId(QStringLiteral("DDF_LINES.NAIM")) != nullptr;
            sum = ev.FindId(Q(u"СУМ_КОЛОН")) != nullptr;
            ev.SetText(QStringLiteral("1"));
            return true;
        });
        // The formula dialog is modal too, so its OK is armed before EditFormula is called.
        auto ok = WhenModalWindow([](QWidget* w) { return qobject_cast<TWFmlDialog*>(w) != nullptr; },
                                  [](QWidget* w) { w->findChild<QPushButton*>(QStringLiteral("OkButton"))->click(); });
        EXPECT_TRUE(edit->EditFormula());
        // The builder holds references to variables of this loop pass, so it is taken out before
        // they go.
        SetExprBuilder(nullptr);
        EXPECT_TRUE(*ok);
        EXPECT_TRUE(ran);
        EXPECT_EQ(names, c.tableNames);
        EXPECT_EQ(sum, c.columnSum);
        // The field was empty, so the whole text is the new item: the formula "1" between its item
        // marks.
        EXPECT_EQ(edit->toPlainText(), Q(u"«:1:»"));
        // The field is closed before the next pass opens one in another section.
        field->View()->EndEdit();
    }
}
