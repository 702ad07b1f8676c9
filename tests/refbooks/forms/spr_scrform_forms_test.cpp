// The reference books' rows in their windows, on the default installation with its sample
// enterprise: a partner in its screen form with its accounts (an account the grid lacks asked
// about, F7 choosing among the partner's accounts), the partner card opened for a new partner
// and for a missing code, and a document type's register form chosen by F7. Pictures are saved
// beside the test.

#include "fixedassets/forms/oc_report_window_fixture.h"

#include "platform/db/query.h"
#include "queries/forms/page_help.h"
#include "refbooks/forms/spr_scrform_form.h"
#include "refbooks/partner_card.h"
#include "refbooks/spr_handlers.h"
#include "screenforms/forms/mas_grid.h"
#include "screenforms/forms/place_controls.h"
#include "tableforms/forms/sel_entry_forms.h"
#include "tableforms/forms/db_grid.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_lookup_form.h"
#include "tableforms/forms/tf_wnd_form.h"
#include "tableforms/tf_info.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QPushButton>

namespace {

// Finds a control at any depth by its object name and its type together, so a name found on
// another class counts as missing. A null parent gives null as well, which lets a test report an
// absent window or control through ASSERT_NE before it uses the pointer.
template <class W>
W* Child(QWidget* parent, const char* name)
{
    return parent ? parent->findChild<W*>(QLatin1String(name)) : nullptr;
}

// Replaces the text of a control the way a user would: Ctrl+A selects what is there and the first
// typed character overwrites it. An empty text therefore only selects and clears nothing. A null
// control is passed over, so the failure shows in the checks that follow.
void TypeInto(QWidget* edit, const QString& text)
{
    if (!edit) return;
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    // The characters go as key events that carry their text with Qt::Key_unknown, because QTest's
    // ordinary character clicks cover only Latin-1 and the tests type Cyrillic.
    for (const QChar c : text) QTest::sendKeyEvent(QTest::KeyAction::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

class SprScrForms : public OCReportWindowFixture {
protected:
    // Triggers the menu entry and waits until the table-form manager has a window for the alias.
    // It polls at most 100 times by 20 ms, about two seconds, and stops as soon as the window is
    // there. Failures are EXPECTs with a null result, since ASSERT needs a void function; each
    // caller asserts the returned pointer itself.
    TTfWndForm* OpenBook(const char* entry, const char* alias)
    {
        QAction* action = MenuEntry(form.get(), S(entry));
        EXPECT_NE(action, nullptr) << entry;
        if (!action) return nullptr;
        action->trigger();
        TTfWndForm* window = nullptr;
        for (int i = 0; i < 100 && !window; ++i) {
            QTest::qWait(20);
            TTfItem* item = GetTfMan()->FindItem(QLatin1String(alias));
            // An item can be listed before its window exists; the null from either case keeps the
            // loop polling.
            window = item ? dynamic_cast<TTfWndForm*>(item->Window) : nullptr;
        }
        EXPECT_NE(window, nullptr) << alias;
        if (window) {
            // Key clicks and focus handling depend on an active window, so the book is activated,
            // its grid takes the focus, and the short wait lets those events run before the test
            // goes on.
            QApplication::setActiveWindow(window->window());
            window->Grid().setFocus();
            QTest::qWait(50);
        }
        return window;
    }
    // The texts of the prompts joined in one line for the failure messages, so that a window which
    // never opened shows which question came up instead.
    QString Said() const { return prompts.Texts().join(QStringLiteral(" | ")); }
    // Answers are queued here before the action that asks; the second argument, where given, is
    // the text the prompt is expected to show.
    ScriptedPrompts prompts;
};

TEST_F(SprScrForms, APartnersAccountIsCheckedAgainstAndChosenFromTheAccountsOnItsForm)
{
    TTfWndForm* book = OpenBook("Партнеры", "PL_TR");
    ASSERT_NE(book, nullptr);
    QToolButton* scr = book->Button(QStringLiteral("ScrFormBtn"));
    ASSERT_NE(scr, nullptr);
    EXPECT_TRUE(scr->isEnabled());
    TXTable& rows = *book->Table();
    // The partner with two accounts.
    for (rows.First(); !rows.Eof() && rows.FieldByName(QStringLiteral("COD1")).AsInteger() != 2;) rows.Next();
    ASSERT_FALSE(rows.Eof());
    // The partner's other account, not the one stored at the start: the look-up must pick it, and
    // it is checked both in the open row and in the database.
    const QString second = QStringLiteral("40702810900000000020");
    // Set only inside the inner handler. An ASSERT in a lambda leaves just that lambda, so this
    // flag shows at the end that the steps up to the look-up were really reached.
    bool lookedUp = false;
    // The handler is set up before the button is clicked, because the card is modal and its steps
    // have to run while the click is still being served. The captured locals live until the end of
    // the test, and the result is read only after the click returns.
    auto opened = WhenModalWindow(IsReadyForm, [&](QWidget* w) {
        auto& card = *qobject_cast<TInterpForm*>(w);
        EXPECT_EQ(card.windowTitle(), S("Партнер"));
        auto* grid = Child<TMasGrid>(&card, "gAccounts");
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->Table().RecordCount(), 2);
        auto* rs1 = Child<TMasEdit>(&card, "eRS1");
        ASSERT_NE(rs1, nullptr);
        Save(&card, "refbooks_partner_form.png");
        // An account the partner's grid lacks: asked, and No keeps the stored one.
        prompts.Answer(mrNo, S("Значение 40702 отсутствует в таблице \"Расчетные счета партнеров\". Принять ввод?"));
        TypeInto(rs1, QStringLiteral("40702"));
        QTest::keyClick(rs1, Qt::Key_Return);
        EXPECT_TRUE(prompts.AllAnswered()) << Said().toStdString();
        // The card edits the book's own row, so the field can be read through the book's table
        // while the card is still open.
        EXPECT_EQ(rows.FieldByName(QStringLiteral("RS1")).AsString().trimmed(), S("40702810200000000002"));
        // F7: the partner's accounts in a look-up of their own, without the edit button.
        auto chosen = WhenModalWindow([](QWidget* l) { return qobject_cast<TLookupForm*>(l) != nullptr; }, [&](QWidget* l) {
            auto* lookup = qobject_cast<TLookupForm*>(l);
            auto* edit = Child<QPushButton>(lookup, "EditBtn");
            EXPECT_TRUE(edit == nullptr || !edit->isVisible());
            EXPECT_EQ(lookup->Table()->RecordCount(), 2);
            // Only moves the look-up's current row; the Return below is what takes that row into
            // the partner's field.
            lookup->Table()->Locate(QStringLiteral("RS1"), Variant(second));
            Save(lookup, "refbooks_partner_accounts_lookup.png");
            lookedUp = true;
            QTest::keyClick(&lookup->Grid(), Qt::Key_Return);
        });
        rs1->setFocus();
        QTest::keyClick(rs1, Qt::Key_F7);
        // Read inside the card's handler: the look-up is modal over the card and has closed by the
        // time the F7 click returns.
        EXPECT_TRUE(*chosen);
        // The account's bank comes with it.
        EXPECT_EQ(rows.FieldByName(QStringLiteral("RS1")).AsString().trimmed(), second);
        EXPECT_EQ(rows.FieldByName(QStringLiteral("BIK")).AsString().trimmed(), QStringLiteral("044525002"));
        Save(&card, "refbooks_partner_form_account_chosen.png");
        QTest::mouseClick(Child<QPushButton>(&card, "bOk"), Qt::LeftButton);
    });
    QTest::mouseClick(scr, Qt::LeftButton);
    EXPECT_TRUE(*opened) << Said().toStdString();
    EXPECT_TRUE(lookedUp);
    // Read back by a query and not from the book's table, so it proves that OK stored the row and
    // did not just change the edited one.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT RS1 FROM PL_TR WHERE COD1 = 2")), second);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT BANK FROM PL_TR WHERE COD1 = 2")), S("АО «Региональный банк»"));
    // Opened again, the form is the one kept by the window.
    TInterpForm* first = nullptr;
    // This opening only remembers the form's address, and the next one compares with it; the
    // pointer is never used to reach the form after it closes. Both leave by Cancel, so the saved
    // partner stays as checked above.
    auto again = WhenModalWindow(IsReadyForm, [&](QWidget* w) {
        first = qobject_cast<TInterpForm*>(w);
        QTest::mouseClick(Child<QPushButton>(w, "bCancel"), Qt::LeftButton);
    });
    QTest::mouseClick(scr, Qt::LeftButton);
    EXPECT_TRUE(*again);
    auto third = WhenModalWindow(IsReadyForm, [&](QWidget* w) {
        EXPECT_EQ(qobject_cast<TInterpForm*>(w), first);
        QTest::mouseClick(Child<QPushButton>(w, "bCancel"), Qt::LeftButton);
    });
    QTest::mouseClick(scr, Qt::LeftButton);
    EXPECT_TRUE(*third);
    book->Close();
}

TEST_F(SprScrForms, ThePartnerCardAddsANewPartnerAndAsksAboutAMissingCode)
{
    // Taken before the card opens, since saving the new partner raises the maximum itself.
    const int next = Scalar(QStringLiteral("SELECT MAX(COD1) FROM PL_TR")).toInt() + 1;
    auto shown = WhenModalWindow(IsReadyForm, [&](QWidget* w) {
        auto* cod = Child<TMasEdit>(w, "eCOD1");
        ASSERT_NE(cod, nullptr);
        EXPECT_EQ(cod->text().trimmed(), QString::number(next));
        TypeInto(Child<TMasEdit>(w, "ePYR3"), S("ООО «Новый партнер»"));
        QTest::keyClick(Child<TMasEdit>(w, "ePYR3"), Qt::Key_Tab);
        Save(w, "refbooks_partner_card_new.png");
        QTest::mouseClick(Child<QPushButton>(w, "bOk"), Qt::LeftButton);
    });
    // Zero asks for a new partner. The code is passed by reference and comes back as the number
    // given to the saved row, which is the same number the card showed in eCOD1.
    qint32 code = 0;
    EXPECT_TRUE(OpenPartnerCard(code));
    EXPECT_TRUE(*shown) << Said().toStdString();
    EXPECT_EQ(code, next);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT PYR3 FROM PL_TR WHERE COD1 = %1").arg(next)), S("ООО «Новый партнер»"));
    // A code the book lacks, answered No: nothing is added.
    const QString partners = Scalar(QStringLiteral("SELECT COUNT(*) FROM PL_TR"));
    // Only the question is scripted here and no handler waits for a card: the answer No has to end
    // the call with false before any card opens.
    code = 777;
    prompts.Answer(mrNo, S("Партнер с кодом 777 не найден в справочнике.\nБудем добавлять?"));
    EXPECT_FALSE(OpenPartnerCard(code));
    EXPECT_TRUE(prompts.AllAnswered()) << Said().toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM PL_TR")), partners);
}

TEST_F(SprScrForms, ADocumentTypesRegisterFormIsChosenByF7)
{
    TTfWndForm* book = OpenBook("Типы документов", "SPR_DOK");
    ASSERT_NE(book, nullptr);
    TXTable& rows = *book->Table();
    for (rows.First(); !rows.Eof() && rows.FieldByName(QStringLiteral("TIP")).AsInteger() != 4;) rows.Next();
    ASSERT_FALSE(rows.Eof());
    // The register-form column.
    TXDBGrid& grid = book->Grid();
    TField& nameR = rows.FieldByName(QStringLiteral("NAME_R"));
    // Walks right at most six columns and stops on the wanted one. The fields are compared by
    // address, as the grid and the table hand out the same field object; a column out of reach
    // fails the ASSERT below instead of looping on.
    for (int i = 0; i < 6 && grid.SelectedField() != &nameR; ++i) QTest::keyClick(&grid, Qt::Key_Right);
    ASSERT_EQ(grid.SelectedField(), &nameR);
    // The column is entered once the grid has moved to it.
    QTest::qWait(50);
    EXPECT_TRUE(rows.HasLookup(nameR));
    QString chosenAlias;
    auto chooser = WhenModalWindow([](QWidget* w) { return qobject_cast<TSelTfForm*>(w) != nullptr; }, [&](QWidget* w) {
        auto* sel = qobject_cast<TSelTfForm*>(w);
        EXPECT_EQ(sel->windowTitle(), S("Выбор табличной формы для реестра"));
        // The current form is selected; the register of contracts is taken.
        for (int i = 0; i < sel->ListBox->count(); ++i)
            if (sel->RowTexts(i).value(0) == QStringLiteral("G_DOG")) sel->ListBox->setCurrentRow(i);
        // Copied out of the dialog while it is open. If G_DOG were not in the list, the selection
        // would stay on the current form and the comparison after the handler would fail.
        chosenAlias = sel->RowTexts(sel->ListBox->currentRow()).value(0);
        Save(sel, "refbooks_register_form_choice.png");
        QTest::keyClick(sel->ListBox, Qt::Key_Return);
    });
    QTest::keyClick(&grid, Qt::Key_F7);
    EXPECT_TRUE(*chooser) << Said().toStdString();
    EXPECT_EQ(chosenAlias, QStringLiteral("G_DOG"));
    EXPECT_EQ(nameR.AsString().trimmed(), QStringLiteral("G_DOG"));
    // The choice fills NAME_T as well as the column where F7 was pressed.
    EXPECT_EQ(rows.FieldByName(QStringLiteral("NAME_T")).AsString().trimmed(), QStringLiteral("G_DOG"));
    // Until the row is posted the choice is only in the table's edited row, and the query below
    // would still read the old value.
    rows.Post();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT NAME_R FROM SPR_DOK WHERE TIP = 4")), QStringLiteral("G_DOG"));
    Save(book->window(), "refbooks_document_types.png");
    book->Close();
}

// A book whose description names no screen form: its command is off, and its handler says why.
TEST_F(SprScrForms, ABookWithoutAScreenFormSaysSo)
{
    TTfWndForm* book = OpenBook("Виды налогов", "VID_NAL");
    ASSERT_NE(book, nullptr);
    QToolButton* scr = book->Button(QStringLiteral("ScrFormBtn"));
    ASSERT_NE(scr, nullptr);
    EXPECT_FALSE(scr->isEnabled());
    const int rows = book->Table()->RecordCount();
    prompts.Answer(mrOk, S("Не задана экранная форма в описании табличной формы VID_NAL"));
    // Called directly because a disabled button ignores clicks. The checks after it show that the
    // refusal neither started an edit nor added a row.
    GetTfSPR()->DoCallScrForm(*book->LinkCom());
    EXPECT_TRUE(prompts.AllAnswered()) << Said().toStdString();
    EXPECT_EQ(book->Table()->State(), dsBrowse);
    EXPECT_EQ(book->Table()->RecordCount(), rows);
    book->Close();
}

// The document-type form's help topics: the form's own, and a page's by its caption around the
// control; another form name registers nothing.
TEST_F(SprScrForms, TheDocumentTypeFormsPagesHaveTheirOwnHelpTopics)
{
    TTfSPR* spr = GetTfSPR();
    ASSERT_NE(spr, nullptr);
    ASSERT_NE(spr->HelpTopics(), nullptr);
    // The register belongs to the shared reference-book handler, so the test compares its size
    // before and after the two calls and assumes no fixed number of topics.
    const int entries = spr->HelpTopics()->Count();
    RegisterSprDokHelp(QStringLiteral("OTHER"));
    RegisterSprDokHelp(QString());
    EXPECT_EQ(spr->HelpTopics()->Count(), entries);
    EXPECT_EQ(spr->HelpTopics()->FindContext(QStringLiteral("SPR_DOK")), 150);
    // A bare window with three pages stands for the screen form; the hooks need only the widgets
    // and the cargo's form name. The pages are created without a parent, and the tab widget takes
    // them over in addTab, so they go with the window.
    QWidget window;
    auto* pages = new QTabWidget(&window);
    auto* first = new QWidget;
    auto* numbering = new QWidget;
    auto* tables = new QWidget;
    pages->addTab(first, S("Общие"));
    pages->addTab(numbering, S("Нумерация"));
    pages->addTab(tables, S("Таблицы документа"));
    auto* edit = new QLineEdit(numbering);
    auto* cell = new QLineEdit(tables);
    TSprCargo cargo;
    cargo.ScrFormName = QStringLiteral("SPR_DOK");
    spr->FormHelpHook(cargo, &window);
    EXPECT_EQ(WindowHelpContext(&window), 150);
    // The page is brought to the front before the hook runs for a control on it. Each call
    // replaces the window's number: 150 from the form, then 152 for the numbering page and 154 for
    // the document's tables.
    pages->setCurrentIndex(1);
    spr->ControlHelpHook(cargo, edit);
    EXPECT_EQ(WindowHelpContext(&window), 152);
    pages->setCurrentIndex(2);
    spr->ControlHelpHook(cargo, cell);
    EXPECT_EQ(WindowHelpContext(&window), 154);
}

}  // namespace
