// The department book of the default installation in its window, opened from the menu
// "Справочники": the selection mode chosen in "Режим отбора подразделений" by its button, the
// title and the rows that follow it, and the deletion protocol of a department that a movement
// row names. Pictures are saved beside the test.

#include "fixedassets/forms/oc_report_window_fixture.h"

#include "common/forms/choice_forms.h"
#include "common/forms/protocol_forms.h"
#include "common/forms/qt_prompts.h"
#include "platform/base/date_time.h"
#include "platform/db/query.h"
#include "refbooks/otdel_rules.h"
#include "tableforms/forms/tf_wnd_form.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_toolbar.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Base of the department book tests. Each test installs the member prompts object with SetPrompts,
// so that questions appear as Qt windows the test can click, and puts the previous one back at its
// end, because this object dies with the fixture.
class OtdelForms : public OCReportWindowFixture {
protected:
    // Triggers the menu entry, then polls up to 100 times with 20 ms waits, about two seconds,
    // until the OTDEL item has its window. On failure it records an error and returns null, so
    // callers must check the result before using it.
    TTfWndForm* OpenBook()
    {
        QAction* action = MenuEntry(form.get(), S("Подразделения"));
        EXPECT_NE(action, nullptr);
        if (!action) return nullptr;
        action->trigger();
        TTfWndForm* window = nullptr;
        for (int i = 0; i < 100 && !window; ++i) {
            QTest::qWait(20);
            TTfItem* item = GetTfMan()->FindItem(QStringLiteral("OTDEL"));
            window = item ? dynamic_cast<TTfWndForm*>(item->Window) : nullptr;
        }
        EXPECT_NE(window, nullptr);
        if (window) {
            QApplication::setActiveWindow(window->window());
            QTest::qWait(50);
        }
        return window;
    }
    static QToolButton* ModeButton(TTfWndForm& book)
    {
        TTfToolItem* item = book.Info() ? book.Info()->ToolBar.FindItem(QStringLiteral("SET_REGIM")) : nullptr;
        EXPECT_NE(item, nullptr);
        return item ? static_cast<QToolButton*>(item->Button) : nullptr;
    }
    // Presses the mode button and picks the item in the dialog that comes up.
    bool ChooseMode(TTfWndForm& book, int item, QStringList* offered = nullptr, const char* picture = nullptr)
    {
        QToolButton* button = ModeButton(book);
        EXPECT_NE(button, nullptr);
        if (!button) return false;
        bool asked = false;
        // The handler is set up before the button is clicked, because a modal dialog holds the
        // click until it closes. Another kind of widget is closed at once and leaves "asked"
        // false, which the caller sees as a failure.
        const auto choice = OnModalOver(book.window(), "TFAskChoice", [&](QWidget* w) {
            auto* dialog = qobject_cast<TFAskChoice*>(w);
            if (!dialog) {
                w->close();
                return;
            }
            asked = true;
            EXPECT_EQ(dialog->windowTitle(), S("Режим отбора подразделений"));
            auto* group = dialog->findChild<QGroupBox*>(QStringLiteral("AskGroup"));
            EXPECT_TRUE(group && group->title() == S(" Какие подразделения будем показывать? "));
            if (offered)
                for (QRadioButton* r : dialog->findChildren<QRadioButton*>()) *offered << r->text();
            auto* radio = dialog->findChild<QRadioButton*>(QStringLiteral("AskItem%1").arg(item));
            EXPECT_NE(radio, nullptr);
            // The click lands 8 pixels from the left edge at mid-height, on the indicator: a radio
            // button ignores clicks outside its indicator and label, and the centre of a wide one
            // may be empty.
            if (radio) QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(8, radio->height() / 2));
            if (picture) Save(dialog, picture);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("OkButton")), Qt::LeftButton);
            // A dialog still open after the click on OK is ended here, otherwise its modal loop
            // would keep the test waiting.
            if (dialog->isVisible()) dialog->done(mrOk);
        });
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::qWait(50);
        return asked;
    }
    // Counts by walking the book's own table, so the result follows the mode in force. The cursor
    // ends on the first row, wherever it stood before.
    int Rows(TTfWndForm& book)
    {
        int n = 0;
        TXTable* t = book.LinkCom()->Table;
        for (t->First(); !t->Eof(); t->Next()) ++n;
        t->First();
        return n;
    }
    void Run(const QString& sql)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << sql;
        q.ExecSQL();
    }
    TQtPrompts windows;
};

TEST_F(OtdelForms, TheModeButtonChoosesWhichDepartmentsTheBookShows)
{
    // Runs before the book is opened. The end date is already past, so department 04 counts among
    // all 6 rows but not among the 5 in force today.
    Run(QStringLiteral("UPDATE OTDEL SET DATE_END = '2024-06-30' WHERE COD = '04'"));
    Prompts* previous = SetPrompts(&windows);
    TTfWndForm* book = OpenBook();
    ASSERT_NE(book, nullptr);
    const QString title = book->Caption();
    const int all = Rows(*book);
    EXPECT_EQ(all, 6);
    QStringList offered;
    ASSERT_TRUE(ChooseMode(*book, 5, &offered, "refbooks_otdel_mode.png"));
    EXPECT_EQ(offered.size(), 6);
    // Items are numbered from zero, so item 5 is the last of six. For a shorter list value() gives
    // an empty string, and the check fails without an index error.
    EXPECT_EQ(offered.value(5), S("только действующие на текущую дату"));
    const QString suffix = S(": подразделения, действовавшие на ") + TMDate(Date(), false).AsText();
    EXPECT_TRUE(book->Caption().endsWith(suffix)) << book->Caption().toStdString();
    // The transport section, abolished in 2024, is not shown today.
    EXPECT_EQ(Rows(*book), all - 1);
    QTest::qWait(100);
    Save(book->window(), "refbooks_otdel_today.png");
    // The mode is the operator's: the next question proposes it.
    ASSERT_TRUE(ChooseMode(*book, 0));
    // Item 0 removes the date suffix, so the title must equal the one saved before the first
    // choice.
    EXPECT_EQ(book->Caption(), title);
    EXPECT_EQ(Rows(*book), all);
    SetPrompts(previous);
    book->Close();
}

TEST_F(OtdelForms, ADepartmentThatAMovementNamesIsNotDeletedAndTheProtocolOffersOnlyCancel)
{
    Run(QStringLiteral("INSERT INTO MOVIES (DOK_ID, TYP_D, N_PP, SKL1) VALUES (9001, 2, 1, '03')"));
    Prompts* previous = SetPrompts(&windows);
    TXTable table;
    table.LoadTblAlias(QStringLiteral("OTDEL"));
    table.Open();
    // The cursor has to rest on department 03, the one named by the inserted movement, when the
    // table is passed to the check. Codes are trimmed so that padding does not spoil the
    // comparison.
    table.First();
    while (!table.Eof() && table.FieldByName(QStringLiteral("COD")).AsString().trimmed() != QLatin1String("03")) table.Next();
    ASSERT_FALSE(table.Eof());
    bool shown = false;
    const auto protocol = OnModalOver(form.get(), "TProtocolWindow", [&](QWidget* w) {
        shown = true;
        EXPECT_EQ(w->windowTitle(), S("Протокол удаления отдела"));
        auto* ok = w->findChild<QPushButton*>(QStringLiteral("PrintBtn"));
        auto* cancel = w->findChild<QPushButton*>(QStringLiteral("CancelBtn"));
        // A failed ASSERT here returns from the lambda only, not from the test.
        ASSERT_TRUE(ok && cancel);
        EXPECT_FALSE(ok->isVisible());
        EXPECT_TRUE(cancel->isVisible());
        EXPECT_EQ(cancel->text(), S("Отмена"));
        auto* date = w->findChild<QLabel*>(QStringLiteral("Date"));
        EXPECT_TRUE(!date || !date->isVisible());
        Save(w, "refbooks_otdel_protocol.png");
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    EXPECT_EQ(CheckOtdelReferences(table, 1), 1);
    // Without this check a protocol that never appeared would pass unnoticed, since the
    // expectations in the handler would not run.
    EXPECT_TRUE(shown);
    table.Close();
    SetPrompts(previous);
}

}  // namespace
