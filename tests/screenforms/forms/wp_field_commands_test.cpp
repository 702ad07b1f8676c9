// A printed form's field edited in the designer: its context menu by the section it lies in,
// places inserted from the document's array or from its table's, "Формула..." over the item at
// the caret, the items kept in the designer's form-wide list while the field is not edited
// (labels unique across fields and across pasted copies), and stored bytes that do not read.

#include "screenforms/forms/prt_host_fixture.h"

#include "platform/print/forms/qt_rich_text.h"
#include "platform/print/rtf_codec.h"
#include "screenforms/forms/masob_sel.h"
#include "screenforms/forms/wfml_dialog.h"
#include "screenforms/forms/wp_rich_edit.h"
#include "support/modal_window.h"
#include "support/scripted_prompts.h"
#include "tableforms/places_fixture.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace prttest;

namespace {

QString Q(const char16_t* t) { return QString::fromUtf16(t); }

// Goes through the form's own RTF writer, so the editor opens what a saved field would hold. The
// plain text and the item become two runs of one paragraph, and only the item's run is marked
// Protected. An empty item adds no run at all.
QByteArray Rtf(const QString& plain, const QString& item = QString())
{
    TRichText text;
    TRichParagraph p;
    TRichFormat locked;
    locked.Protected = true;
    p.Runs = {{TRichFormat(), plain}};
    if (!item.isEmpty()) p.Runs.push_back({locked, item});
    text.Paragraphs.push_back(p);
    return WriteRtf(text);
}

// Separators come out as "-", so a single list comparison checks the entries, their order and
// their grouping.
QStringList MenuTexts(QMenu* menu)
{
    QStringList texts;
    for (QAction* a : menu->actions()) texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

// Chooses the place (GROUP@NAME) in the next place chooser; cancels it when there is none.
std::shared_ptr<bool> ChooseInTree(const QString& fullName)
{
    // Must be called before the command that opens the chooser, because a modal command returns
    // only after its window has closed. The flag handed back lets the caller check that the
    // chooser did appear; without that check, a command that never opened it could pass for a
    // cancelled one.
    return WhenModalWindow([](QWidget* w) { return qobject_cast<TMasobSel*>(w) != nullptr; },
                           [fullName](QWidget* w) {
                               auto* chooser = static_cast<TMasobSel*>(w);
                               bool found = false;
                               // The test for an empty name matters: some tree nodes have no full
                               // name, and an empty request would match them, pressing OK where
                               // the caller asked for Cancel.
                               for (QTreeWidgetItemIterator it(chooser->tvMO); *it; ++it)
                                   if (!fullName.isEmpty() && TMasobSel::FullNameOf(*it) == fullName) {
                                       chooser->tvMO->setCurrentItem(*it);
                                       found = true;
                                   }
                               (found ? chooser->bOk : chooser->bCancel)->click();
                           });
}

// Sets up a designer host with two sources of data: the document's array (group DOC) and one
// table's array (group ROWS), with a grid bound to the latter. Tests open fields on the page or in
// the grid's sections and compare what the editor offers and inserts. Each array has a text place,
// NAIM, and a numeric one, SUMMA or KOL, since both the totals section and the naming rules treat
// the two differently.
class FieldCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        places.AddGroup(new TMGroup(QStringLiteral("DOC"), Q(u"Документ")));
        // NAIM is made without the last argument that SUMMA and KOL get. In the reference cases
        // below NAIM comes out in brackets, [DOC@NAIM], and SUMMA as a dotted name, DOC.SUMMA.
        places.AddMesto(MakePlace(QStringLiteral("DOC"), QStringLiteral("NAIM"), TMValue(QString()), QStringLiteral("NAIM")));
        places.AddMesto(MakePlace(QStringLiteral("DOC"), QStringLiteral("SUMMA"), TMValue(0.0), QStringLiteral("SUMMA"),
                                  QStringLiteral("SUMMA")));
        host.places = &places;

        // The two aliases differ on purpose, so that a reference shows which one it was built
        // from: ROWS@NAIM through the first, _DDF_LINES@NAIM through the second.
        rows.PrtAlias = QStringLiteral("ROWS");
        rows.TableAlias = QStringLiteral("DDF_LINES");
        rows.TableInfo.Alias = QStringLiteral("DDF_LINES");
        rows.AddGroup(new TMGroup(QStringLiteral("ROWS"), Q(u"Строки")));
        rows.AddMesto(MakePlace(QStringLiteral("ROWS"), QStringLiteral("NAIM"), TMValue(QString()), QStringLiteral("NAIM")));
        rows.AddMesto(MakePlace(QStringLiteral("ROWS"), QStringLiteral("KOL"), TMValue(0.0), QStringLiteral("KOL"),
                                QStringLiteral("KOL")));
        host.arrays.Add(&rows);

        window = host.panel->window();
        window->show();
        // A fatal failure in SetUp keeps the test body from running, so the tests use window and
        // grid without checking them again.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        grid = host.PlaceKind<TWizCtlGridPrt>(QStringLiteral("TWizCtlGridPrt"), 20, 200, 400, 90);
        ASSERT_NE(grid, nullptr);
        grid->PrtProps().SetProp(TPropValue(419, QStringLiteral("ROWS")));
    }
    // The host's list was given the address of rows, which is declared after host and therefore
    // destroyed before it. The list is emptied while rows still exists.
    void TearDown() override { host.arrays.Clear(); }

    // A field in the section (none: on the page) with the stored text, opened for editing.
    TWPRichEdit* OpenField(QWidget* section, const QByteArray& rtf, TWizCtlEditPrt** made = nullptr)
    {
        auto* field = host.PlaceKind<TWizCtlEditPrt>(QStringLiteral("TWizCtlEditPrt"), 5, section ? 2 : 20, 150, 16,
                                                     section);
        // EXPECT with an early return stands here because gtest's ASSERT macros need a function
        // returning void. Callers therefore check the returned pointer themselves before using it.
        EXPECT_NE(field, nullptr);
        if (!field) return nullptr;
        field->PrtProps().SetProp(TPropValue(566, rtf));
        field->OpenField();
        if (made) *made = field;
        EXPECT_TRUE(field->View()->Editing());
        return field->View()->Editor();
    }
    void CaretAt(TWPRichEdit* edit, int position)
    {
        // textCursor() returns a copy, so moving it has no effect on the editor until
        // setTextCursor() puts it back.
        QTextCursor c = edit->textCursor();
        c.setPosition(position);
        edit->setTextCursor(c);
    }

    PrintersScope printers;
    ScriptedPrompts prompts;
    Host host;
    TMasOb places;
    TPrtMasob rows;
    QWidget* window = nullptr;
    TWizCtlGridPrt* grid = nullptr;
};

// The menu depends on three things: the section, the grid's source and the caret. The page and the
// header offer document data only; details add the table's data and totals add the totals. A
// source that is a dictionary table or a query drops the table entry even in details. With the
// caret on an item the data entries vanish and only the common tail is left.
TEST_F(FieldCommands, TheContextMenuOffersTheDataOfTheSectionTheFieldLiesIn)
{
    const QStringList tail = {Q(u"Формула..."), QStringLiteral("-"), Q(u"Шрифт..."), Q(u"Цвет...")};
    struct Case {
        const char* name;
        QWidget* section;
        QString source;
        bool onItem;
        QStringList expected;
    };
    const Case cases[] = {
        {"page", nullptr, QStringLiteral("ROWS"), false, QStringList{Q(u"Данные...")} + tail},
        {"header", grid->Header, QStringLiteral("ROWS"), false, QStringList{Q(u"Данные...")} + tail},
        {"details", grid->Details, QStringLiteral("ROWS"), false,
         QStringList{Q(u"Данные..."), Q(u"Данные таблицы...")} + tail},
        {"totals", grid->Totals, QStringLiteral("ROWS"), false,
         QStringList{Q(u"Данные..."), Q(u"Данные итоговые...")} + tail},
        {"table of the dictionary", grid->Details, Q(u"TableReg¦DDF_LINES¦"), false, QStringList{Q(u"Данные...")} + tail},
        {"query", grid->Details, Q(u"TableSQL¦Запросы.Остатки"), false, QStringList{Q(u"Данные...")} + tail},
        {"caret on an item", grid->Details, QStringLiteral("ROWS"), true, tail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for each case, because all of them share one grid and a query source would
        // otherwise carry over into the next case.
        grid->Source = c.source;
        TWPRichEdit* edit = OpenField(c.section, Rtf(QStringLiteral("x "), Q(u"«:1:»")));
        ASSERT_NE(edit, nullptr);
        // The text is "x «:1:»". Position 1 lies in the plain text after "x"; the opening mark
        // takes offset 2, so position 3 is already inside the item.
        CaretAt(edit, c.onItem ? 3 : 1);
        EXPECT_EQ(MenuTexts(edit->ContextMenu()), c.expected);
        edit->EndEdit();
    }
}

// Each case picks a place in the chooser and compares the reference inserted between the two
// letters of "ab". The same place can give different references: ROWS@NAIM goes in as [ROWS@NAIM]
// while goods is false and as [_DDF_LINES@NAIM] while it is true. The document's place DOC@NAIM
// keeps its group name even with goods set.
TEST_F(FieldCommands, APlaceGoesInAsAReferenceByTheNamingRules)
{
    struct Case {
        const char* name;
        QWidget* section;
        TWPRichEdit::TPlaceCommand command;
        bool goods;
        QString chosen;
        QString reference;  // empty: nothing goes in
    };
    const Case cases[] = {
        // A name with "@" inside is no identifier of formulas: it goes in brackets.
        {"document place", nullptr, TWPRichEdit::pcData, true, QStringLiteral("DOC@NAIM"), QStringLiteral("[DOC@NAIM]")},
        {"a formula name", nullptr, TWPRichEdit::pcData, false, QStringLiteral("DOC@SUMMA"), QStringLiteral("DOC.SUMMA")},
        {"the table's place", grid->Details, TWPRichEdit::pcTableData, false, QStringLiteral("ROWS@NAIM"),
         QStringLiteral("[ROWS@NAIM]")},
        {"through the table's alias", grid->Details, TWPRichEdit::pcTableData, true, QStringLiteral("ROWS@NAIM"),
         QStringLiteral("[_DDF_LINES@NAIM]")},
        {"a formula name through the alias", grid->Totals, TWPRichEdit::pcTotalData, true, QStringLiteral("ROWS@KOL"),
         QStringLiteral("_DDF_LINES.KOL")},
        {"cancelled", grid->Details, TWPRichEdit::pcTableData, true, QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.goods = c.goods;
        TWPRichEdit* edit = OpenField(c.section, Rtf(QStringLiteral("ab")));
        ASSERT_NE(edit, nullptr);
        CaretAt(edit, 1);
        // Armed before InsertPlace, which does not return until the chooser has been closed.
        const auto ran = ChooseInTree(c.chosen);
        EXPECT_EQ(edit->InsertPlace(c.command), !c.reference.isEmpty());
        EXPECT_TRUE(*ran);
        // The chooser takes the focus away while it is open, and the field must still be in
        // editing afterwards, whether a place was chosen or not.
        EXPECT_TRUE(edit->Editing());
        // The new item has an empty label and empty options, hence the colons right beside the
        // marks: with the caret at 1, "ab" becomes "a«:[DOC@NAIM]:»b".
        EXPECT_EQ(edit->toPlainText(), c.reference.isEmpty() ? QStringLiteral("ab") : Q(u"a«:") + c.reference + Q(u":»b"));
        edit->EndEdit();
    }
    // A totals section offers the table's numbers only: its text place is not there.
    TWPRichEdit* edit = OpenField(grid->Totals, Rtf(QString()));
    ASSERT_NE(edit, nullptr);
    QStringList offered;
    // Collects the names instead of choosing one. Nodes without a full name are skipped, so the
    // list holds places only, and Cancel then makes InsertPlace return false.
    const auto ran = WhenModalWindow([](QWidget* w) { return qobject_cast<TMasobSel*>(w) != nullptr; },
                                     [&offered](QWidget* w) {
                                         auto* chooser = static_cast<TMasobSel*>(w);
                                         for (QTreeWidgetItemIterator it(chooser->tvMO); *it; ++it)
                                             if (!TMasobSel::FullNameOf(*it).isEmpty())
                                                 offered << TMasobSel::FullNameOf(*it);
                                         chooser->bCancel->click();
                                     });
    EXPECT_FALSE(edit->InsertPlace(TWPRichEdit::pcTotalData));
    EXPECT_TRUE(*ran);
    EXPECT_EQ(offered, QStringList{QStringLiteral("ROWS@KOL")});
}

// An item reads «label:formula:options». Editing replaces the middle part alone, and cancelling
// must leave both the text and the editing state as they were.
TEST_F(FieldCommands, TheFormulaCommandEditsTheItemAtTheCaretInPlaceOrPutsANewOne)
{
    TWPRichEdit* edit = OpenField(nullptr, Rtf(QStringLiteral("x "), Q(u"«S:1+1:P;X»")));
    ASSERT_NE(edit, nullptr);
    // Finds the dialog's edit line and button by object name, so renaming either of them in the
    // dialog breaks this helper.
    const auto retype = [](const QString& formula) {
        return WhenModalWindow([](QWidget* w) { return qobject_cast<TWFmlDialog*>(w) != nullptr; },
                               [formula](QWidget* w) {
                                   w->findChild<QLineEdit*>(QStringLiteral("FormulaEdit"))->setText(formula);
                                   w->findChild<QPushButton*>(QStringLiteral("OkButton"))->click();
                               });
    };
    // In "x «S:1+1:P;X»" offset 5 is just before the first digit of the formula, well inside the
    // item.
    CaretAt(edit, 5);
    auto ran = retype(QStringLiteral("2*3"));
    EXPECT_TRUE(edit->EditFormula());
    EXPECT_TRUE(*ran);
    // The label and the options stay; the caret stands before the closing mark.
    EXPECT_EQ(edit->toPlainText(), Q(u"x «S:2*3:P;X»"));
    // The text is 13 characters long after the change, so the caret is expected at 12, before the
    // closing mark.
    EXPECT_EQ(edit->textCursor().position(), edit->toPlainText().size() - 1);
    // Still a single item: the formula was replaced in place, not inserted as a second item beside
    // the old one.
    ASSERT_EQ(edit->Items().size(), 1u);

    // Cancel changes nothing.
    CaretAt(edit, 4);
    ran = WhenModalWindow([](QWidget* w) { return qobject_cast<TWFmlDialog*>(w) != nullptr; },
                          [](QWidget* w) { w->findChild<QPushButton*>(QStringLiteral("CancelButton"))->click(); });
    EXPECT_FALSE(edit->EditFormula());
    EXPECT_TRUE(*ran);
    EXPECT_EQ(edit->toPlainText(), Q(u"x «S:2*3:P;X»"));
    EXPECT_TRUE(edit->Editing());
    edit->EndEdit();
}

// Offset 7 of "alpha beta" falls between "b" and "e", so both commands must act on "beta" and
// leave "alpha " alone. The result is read from the stored RTF, not from the editor, which also
// covers the way the formats are written.
TEST_F(FieldCommands, FontAndColourGoToTheSelectionOrTheWordAtTheCaret)
{
    TWPRichEdit* edit = OpenField(nullptr, Rtf(QStringLiteral("alpha beta")));
    ASSERT_NE(edit, nullptr);
    // Nothing selected: the word at the caret takes the font.
    CaretAt(edit, 7);
    // Starting from the editor's present font means that only the size and the weight are changed.
    QFont chosen = edit->SelFont();
    chosen.setPointSize(16);
    chosen.setBold(true);
    // The dialog offers the styles the machine's face has: what it took is what must go in.
    QFont picked;
    // picked is filled by reference while FontCommand is running and is read only after it has
    // returned.
    auto ran = WhenModalWindow([](QWidget* w) { return qobject_cast<QFontDialog*>(w) != nullptr; },
                               [chosen, &picked](QWidget* w) {
                                   auto* dialog = static_cast<QFontDialog*>(w);
                                   dialog->setCurrentFont(chosen);
                                   picked = dialog->currentFont();
                                   dialog->accept();
                               });
    edit->FontCommand();
    EXPECT_TRUE(*ran);
    ran = WhenModalWindow([](QWidget* w) { return qobject_cast<QColorDialog*>(w) != nullptr; },
                          [](QWidget* w) {
                              auto* dialog = static_cast<QColorDialog*>(w);
                              dialog->setCurrentColor(QColor(200, 0, 0));
                              dialog->accept();
                          });
    // The caret has not been moved since the font command, so the colour must land on the same
    // word. Had it covered any other range, the paragraph would split into more than the two runs
    // expected below.
    edit->ColourCommand();
    EXPECT_TRUE(*ran);
    EXPECT_TRUE(edit->Editing());
    const QByteArray rtf = edit->EndEdit();
    TRichText text;
    ASSERT_TRUE(ReadRtf(rtf, text));
    ASSERT_EQ(text.Paragraphs.size(), 1u);
    const std::vector<TRichRun>& runs = text.Paragraphs[0].Runs;
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].Text, QStringLiteral("alpha "));
    EXPECT_FALSE(runs[0].Format.Bold);
    EXPECT_EQ(runs[1].Text, QStringLiteral("beta"));
    EXPECT_EQ(runs[1].Format.Bold, picked.bold());
    EXPECT_EQ(runs[1].Format.Face, picked.family());
    EXPECT_EQ(picked.pointSize(), 16);
    // RTF stores font sizes in half points, so 16 points read back as 32.
    EXPECT_EQ(runs[1].Format.HalfPoints, 32);
    EXPECT_EQ(ColorOfStored(runs[1].Format.Color), QColor(200, 0, 0));
}

// Follows the form-wide list through the whole cycle: an open field keeps its items to itself,
// ending the edit hands them to the list, and new or pasted labels are then chosen against the
// list.
TEST_F(FieldCommands, LabelsAreUniqueAcrossTheFormsFieldsAndTheirPastedCopies)
{
    TWizCtlEditPrt* first = nullptr;
    TWPRichEdit* a = OpenField(nullptr, Rtf(QStringLiteral("a "), Q(u"«SUM:1:»")), &first);
    ASSERT_NE(a, nullptr);
    // While edited the field's items are its own; the form's list has none of them.
    EXPECT_EQ(host.fml.FindControl(first), nullptr);
    first->View()->EndEdit();
    ASSERT_NE(host.fml.FindControl(first), nullptr);
    // The label was stored as "SUM" and is looked up as "sum": case does not count in comparing
    // labels.
    EXPECT_NE(host.fml.FindLabel(QStringLiteral("sum")), nullptr);

    TWizCtlEditPrt* second = nullptr;
    TWPRichEdit* b = OpenField(nullptr, Rtf(QStringLiteral("b")), &second);
    ASSERT_NE(b, nullptr);
    b->moveCursor(QTextCursor::End);
    // The constructor takes the formula first and the label second, so this is formula 2 with the
    // label SUM. InsertItem writes the label it settled on back into the item, here SUM1, because
    // the first field already holds SUM.
    TPrtItem item(QStringLiteral("2"), QStringLiteral("SUM"), {}, {});
    ASSERT_TRUE(b->InsertItem(item));
    EXPECT_EQ(item.Label, QStringLiteral("SUM1"));
    second->View()->EndEdit();
    EXPECT_EQ(host.fml.ItemCount(), 2);

    // A copy of the form pasted: its labels take free ones, its own counted.
    std::vector<TWizCtl*> copies;
    // Reads the form just written back into the same designer, so both copied fields arrive with
    // labels already in use. The copies get SUM2 and SUM3, which also shows that the second copy
    // takes account of the first one's new label.
    ReadPrintControls(*host.ctls, host.Written().Form, nullptr, true, &copies);
    EXPECT_FALSE(copies.empty());
    QStringList labels;
    for (int i = 0; i < host.fml.ItemCount(); ++i) labels << host.fml.ItemAt(i)->Label;
    // Sorted because the test is about which labels exist, not about the order in which the list
    // holds them.
    labels.sort();
    EXPECT_EQ(labels, (QStringList{"SUM", "SUM1", "SUM2", "SUM3"})) << labels.join(u',').toStdString();
}

TEST_F(FieldCommands, StoredBytesThatDoNotReadAreKeptAndNotEdited)
{
    // Groups nested deeper than any text the editor writes.
    const QByteArray damaged = QByteArray("{\\rtf1\\ansi ") + QByteArray(TRtfLimits::MaxDepth + 2, '{') + "x";
    // Placed by hand instead of through OpenField, because that helper expects editing to begin.
    auto* field = host.PlaceKind<TWizCtlEditPrt>(QStringLiteral("TWizCtlEditPrt"), 5, 20, 150, 16);
    ASSERT_NE(field, nullptr);
    field->PrtProps().SetProp(TPropValue(566, damaged));
    // The answer has to be queued before the field is opened, since the message comes up during
    // OpenField.
    prompts.Answer(mrOk, Q(u"поврежден"));
    field->OpenField();
    EXPECT_FALSE(field->View()->Editing());
    ASSERT_FALSE(prompts.shown().empty());
    EXPECT_EQ(prompts.shown().back().text, Q(u"Текст RTF поврежден"));
    // Refusing to edit must not cost the user the data: the property still holds the very bytes
    // that failed to read, and the field adds no entry to the form's item list.
    EXPECT_EQ(field->PrtProps().GetPropByCode(566).Value.toByteArray(), damaged);
    EXPECT_EQ(host.fml.FindControl(field), nullptr);
}

}  // namespace
