// The questions of a new document on bases and of an opened document, answered by keys in the
// program's own dialogs: the settlements choice, the closing-date and the posted-document
// questions.

#include "documents/osn_fixture.h"

#include "common/app_exception.h"
#include "common/command_services.h"
#include "common/forms/qt_prompts.h"
#include "common/wait_window.h"
#include "configdb/config_dialog_params.h"
#include "documents/doc_edit_permission.h"
#include "fixedassets/forms/on_modal.h"
#include "tableforms/tf_info.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>

namespace {
using namespace osn_test;

// Runs the document questions through real Qt dialogs, which block their caller until answered.
// Each case therefore registers a handler with OnModal first, then calls the check; the handler
// copies the dialog's texts into locals, presses the keys that close it, and the comparisons
// follow once the check has returned. Cases are rows of a table, so a new answer needs only a new
// row. The scope object below puts Qt prompts in place of the installed ones for the length of a
// test and restores them afterwards.
struct QtPromptsScope {
    QtPromptsScope() : old(SetPrompts(&prompts)) {}
    ~QtPromptsScope() { SetPrompts(old); }
    // Has to stay declared before "old": members are initialised in declaration order, and the
    // initialiser of "old" already hands out the address of this one.
    TQtPrompts prompts;
    Prompts* old;
};

void Picture(QWidget* w, const char* name)
{
    w->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(name)));
}

using OsnForms = OsnTest;

TEST_P(OsnForms, TheSettlementsChoiceIsAnsweredByKeys)
{
    // "stop" is the result expected from the check, and "coefficient" tells whether the base is
    // expected to carry a settlement object afterwards.
    struct Case {
        const char* name;
        Qt::Key move;  // a key on the first item before the answer, or 0
        Qt::Key answer;
        bool stop;
        bool coefficient;
    };
    const Case cases[] = {
        {"Enter: the remaining sum", Qt::Key(0), Qt::Key_Return, false, true},
        {"down, Enter: the whole sum", Qt::Key_Down, Qt::Key_Return, false, false},
        {"Esc: no document", Qt::Key(0), Qt::Key_Escape, true, false},
    };
    // The base document of 100 already has 40 settled, which is what brings the question up; the
    // remainder would be 60.
    MakeOplata({{.idD = 1, .tipD = 5, .sumD = 100, .sumF = 40}});
    QtPromptsScope scope;
    // One picture is enough, as the dialog looks the same in all the cases.
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString caption, prompt, group;
        QStringList items;
        // Everything is captured by reference, which works because the dialog opens and closes
        // inside the check below, while these locals are alive.
        OnModal([&](QWidget* w) {
            caption = w->windowTitle();
            if (auto* label = w->findChild<QLabel*>(QStringLiteral("AskLabel"))) prompt = label->text();
            if (auto* box = w->findChild<QGroupBox*>(QStringLiteral("AskGroup"))) group = box->title();
            for (auto* radio : w->findChildren<QRadioButton*>()) items << radio->text();
            if (first) Picture(w, "osn_settlements_choice.png");
            first = false;
            if (c.move) {
                // The dialog starts on the first item; the arrow goes from it.
                QApplication::setActiveWindow(w);
                EXPECT_TRUE(QTest::qWaitForWindowActive(w));
                QWidget* focus = QApplication::focusWidget();
                if (!focus) {
                    ADD_FAILURE() << "no focus in the dialog";
                    // Closes the dialog even after the failure; otherwise the check would go on
                    // waiting for an answer and the test would hang.
                    QTest::keyClick(w, Qt::Key_Escape);
                    return;
                }
                EXPECT_EQ(focus->objectName(), QStringLiteral("AskItem0"));
                // The arrow goes to the focused radio button, whereas the answering key below goes
                // to the dialog itself.
                QTest::keyClick(focus, c.move);
            }
            QTest::keyClick(w, c.answer);
        });
        TOsnParams params;
        ListBases(params, {QStringLiteral("1")});
        EXPECT_EQ(CheckOsnSettlements(params, 2, 1), c.stop);
        EXPECT_EQ(caption, QStringLiteral("Контроль взаиморасчетов"));
        EXPECT_EQ(prompt, QStringLiteral("Для документа-основания уже имеется оплата"));
        EXPECT_EQ(items, (QStringList{QStringLiteral("Формировать документ на остаток суммы"),
                                      QStringLiteral("Формировать документ на всю сумму")}));
        // An object is attached only when the remaining sum is chosen. For the whole sum and for
        // Esc it stays null, so this must be a stopping check before the next line dereferences
        // it.
        ASSERT_EQ(params.Ids.Object(0) != nullptr, c.coefficient);
        // The object carries the part already settled, 40 of 100, and not the remainder.
        if (c.coefficient) EXPECT_EQ(params.Ids.Object(0)->SettledSum, 40);
        // No wait window may be left on the screen after the answer, Esc included.
        EXPECT_FALSE(IsWaitWindowVisible());
    }
}

// Holds one document dated 01.03.2024 and asks for permission to edit it; the closing date passed
// to Check decides which of the two questions appears.
class PermissionForms : public OsnTest {
protected:
    void SetUp() override
    {
        OsnTest::SetUp();
        RegisterConfigParams();
        DocRow posted;
        posted.id = 1;
        posted.date = QDate(2024, 3, 1);
        posted.nom = 12;
        MakeDocTable(QStringLiteral("DOKS"), {posted});
        info.TfAlias = QStringLiteral("DOKS_TF");
        info.Title = QStringLiteral("Документы");
    }
    void TearDown() override
    {
        SetTfMenuAccessProvider({});
        OsnTest::TearDown();
    }
    // The check over the posted document of 01.03.2024; its answer and the read-only flag.
    std::pair<int, bool> Check(const TMDate& closed)
    {
        TXTable table;
        table.LoadTblAlias(QStringLiteral("DOKS"));
        table.Open();
        // The array is loaded from the table's row, and the state further down only points at
        // these locals, so all of them have to live until the check returns.
        TMasOb array;
        array.LoadSmart(&table, 0);
        TReeInfo type;
        // An empty date means that the type has no closing date, and the check then comes to the
        // question about posting.
        type.BANEDITDATE = closed;
        TWaitBox wait(QStringLiteral("Открытие экранной формы..."));
        TDocEditPermission state;
        state.Info = &info;
        state.Table = &table;
        state.Array = &array;
        state.Type = &type;
        state.Wait = &wait;
        const int result = CheckDocEditPermission(state);
        return {result, state.ReadOnly};
    }
    // Presses the button of that text by key.
    static void Press(QWidget* box, const QString& text)
    {
        // The button is found by its exact text, and Space presses it without moving through the
        // others. The method returns at once after the press, since the box may be closing by
        // then.
        for (auto* b : box->findChildren<QPushButton*>())
            if (b->text() == text) {
                QTest::keyClick(b, Qt::Key_Space);
                return;
            }
        ADD_FAILURE() << "no button " << text.toStdString();
    }

    TTfInfo info;
    FreshConfigParams fresh;
};

TEST_P(PermissionForms, TheClosingDateAndThePostingAreAskedAndAnsweredByKeys)
{
    QtPromptsScope scope;
    // The closing date 31.03.2024 is later than the document's 01.03.2024, so changing the
    // document is barred.
    const TMDate closed(TDateTime(EncodeDate(2024, 3, 31)), false);
    struct Case {
        const char* name;
        bool closedType;
        std::function<void(QWidget*)> answer;
        // Esc gives 2 and leaves the read-only flag unset. Going on gives kDocEditGoOn, and the
        // flag then tells viewing from editing.
        int result;
        bool readOnly;
        const char* picture;
    };
    const Case cases[] = {
        {"closed date, Enter: viewed", true, [](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }, kDocEditGoOn, true,
         "doc_edit_closed_date.png"},
        {"closed date, Esc: not opened", true, [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }, 2, false, nullptr},
        {"posted, Enter: edited", false, [](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }, kDocEditGoOn, false,
         "doc_edit_posted.png"},
        {"posted, No by its key: viewed", false, [](QWidget* w) { Press(w, QStringLiteral("Нет")); }, kDocEditGoOn, true,
         nullptr},
        {"posted, Esc: not opened", false, [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }, 2, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString title, text;
        QStringList buttons;
        int questions = 0;
        std::function<void(QWidget*)> act = [&](QWidget* w) {
            ++questions;
            title = w->windowTitle();
            // For a dialog of another class the text stays empty, and the comparison after the
            // call fails.
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                text = box->text();
                EXPECT_EQ(box->icon(), QMessageBox::Warning);
            }
            // Cleared on each call, so that a second dialog would show up in the question count
            // and not as a doubled list of buttons.
            buttons.clear();
            for (auto* b : w->findChildren<QPushButton*>()) buttons << b->text();
            if (c.picture) Picture(w, c.picture);
            c.answer(w);
        };
        OnModal(act);
        const auto [result, readOnly] = Check(c.closedType ? closed : TMDate());
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(readOnly, c.readOnly);
        // The same posted document is used in every case, so one question under a closing date
        // also proves that the posting question does not follow it.
        EXPECT_EQ(questions, 1);
        EXPECT_EQ(title, ApplicationTitle());
        if (c.closedType) {
            EXPECT_EQ(text, QStringLiteral("Изменять документ этого типа с датой 01.03.2024 не допускается.\n"
                                           "Открыть экранную форму документа на просмотр?"));
            EXPECT_EQ(buttons, (QStringList{QStringLiteral("OK"), QStringLiteral("Отмена")}));
        } else {
            EXPECT_EQ(text, QStringLiteral("Документ проведен в журнале хозяйственных операций.\n"
                                           "Вы уверены, что можно вносить корректировки?"));
            EXPECT_EQ(buttons, (QStringList{QStringLiteral("Да"), QStringLiteral("Нет"), QStringLiteral("Отмена")}));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, OsnForms, ::testing::Values(TestDriver::Sqlite), ConfigDBDriverName);
INSTANTIATE_TEST_SUITE_P(Drivers, PermissionForms, ::testing::Values(TestDriver::Sqlite), ConfigDBDriverName);

}  // namespace
