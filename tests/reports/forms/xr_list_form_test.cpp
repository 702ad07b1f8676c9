// "Мастер отчетов": the list of a store's templates (an empty one too), sorting that keeps the
// current row, deleting with the question, new templates (one closed unsaved leaves no row,
// one made from the current), the import from a second store (the own store and a foreign
// file refused, a taken alias sent to the editor), the multiple choice and the view-only list.

#include "config/config_base.h"
#include "config/dat_path.h"
#include "reports/forms/template_dialogs.h"
#include "reports/forms/xr_edit_form.h"
#include "reports/forms/xr_list_form.h"
#include "reports/report_man.h"
#include "reports/xr_info.h"
#include "support/modal_window.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"
#include "support/user_kind_scope.h"
#include "tables/tbl_services.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Arranges for act to run on a modal window of the given class, and returns a flag that tells
// whether it did. It must be called before the click or key that opens the window, because that
// call does not return until the window closes. For the same reason act has to close the window
// itself.
template <class Window>
std::shared_ptr<bool> OnModal(std::function<void(Window*)> act)
{
    return WhenModalWindow([](QWidget* w) { return qobject_cast<Window*>(w) != nullptr; },
                           [act](QWidget* w) { act(qobject_cast<Window*>(w)); });
}

// Writes a store file with one template for each alias and caption pair. The kind goes into the
// store's sign, so "TB" makes a readable store that the report import must refuse. A failed ASSERT
// leaves just this helper.
void WriteStore(const QString& path, const std::vector<std::pair<QString, QString>>& templates,
                const QString& kind = QStringLiteral("RE"))
{
    TConfigBase store;
    ASSERT_TRUE(store.Create(path));
    store.SetSign(1, kind);
    for (const auto& [alias, caption] : templates) {
        TXRInfo t;
        t.Alias = alias;
        t.Caption = caption;
        t.SourceKind = 2;
        t.Write(store, -1);
    }
    // Closed here so that the report manager can open the same file by its path.
    store.Close();
}

// Each test works on a store in its own temporary folder. SetUp only names the file; Open writes
// it, loads the manager and shows the list. The window is checked by Rows and the file by Stored,
// so a change made in just one of the two is noticed.
class XRListFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetStartDirectory(dir.Path());
        ClearDatPathList();
        // The callback collects the audit texts through this, so it must not outlive the fixture;
        // TearDown replaces it.
        SetTblAdminAnswers({{}, [this](const QString& text) { audit << text; }});
        InstallReportEditor();
        man.StoreName = dir.File("REPMAN.DAT");
        man.MultiStore = false;
    }
    // These settings are global and not part of the fixture, so they are put back for the tests
    // that run next in the same process.
    void TearDown() override
    {
        SetTblAdminAnswers({});
        ClearDatPathList();
        ReportManServices().EditReport = nullptr;
    }
    std::unique_ptr<TXRListForm> Open(const std::vector<std::pair<QString, QString>>& templates, bool choice = false,
                                      bool multiple = false)
    {
        WriteStore(man.StoreName, templates);
        // The manager may still hold the templates of an earlier Open in the same test, so the
        // flag is cleared to have Load read the file just written.
        man.Loaded = false;
        man.Load();
        auto form = std::make_unique<TXRListForm>(nullptr, &man, choice, false, multiple, false);
        form->show();
        QApplication::processEvents();
        return form;
    }
    static QStringList Rows(const TXRListForm& form)
    {
        QStringList out;
        for (int i = 0; i < form.RepList->topLevelItemCount(); ++i) out << form.RepList->topLevelItem(i)->text(0);
        return out;
    }
    // Reads the file through a second manager, so the result is what was really saved and not what
    // man holds in memory. The aliases are sorted to make the comparison independent of the order
    // in the store.
    QStringList Stored()
    {
        TReportMan fresh;
        fresh.StoreName = man.StoreName;
        fresh.MultiStore = false;
        fresh.Load();
        QStringList out;
        for (const auto& item : fresh.GetItems()) out << item->Alias;
        out.sort();
        return out;
    }

    // Declared first and so destroyed last: the folder outlasts the manager whose store lies in
    // it.
    TempFolder dir;
    ScriptedPrompts prompts;
    UserKindScope user{ukAdministrator};
    TReportMan man;
    QStringList audit;
};

TEST_F(XRListFormTest, AnEmptyStoreOpensWithNothingToEditDeleteRunOrChoose)
{
    // The same empty store is opened as a plain list and as a choice; only the visible one of the
    // OK and Exit buttons differs.
    for (bool choice : {false, true}) {
        auto form = Open({}, choice);
        EXPECT_EQ(form->RepList->topLevelItemCount(), 0);
        for (QPushButton* b : {form->ChngBtn, form->DelBtn, form->ExecBtn, form->OkBtn}) EXPECT_FALSE(b->isEnabled());
        EXPECT_TRUE(form->NewBtn->isEnabled());
        EXPECT_EQ(form->NumItemsLabel->text(), "0 шаблон(а,ов)");
        EXPECT_EQ(form->windowTitle(), "Шаблоны отчетов  (Файл: " + man.StoreName + ")");
        EXPECT_EQ(form->OkBtn->isVisible(), choice);
        EXPECT_EQ(form->ExitBtn->isVisible(), !choice);
    }
}

TEST_F(XRListFormTest, SortingByTheDescriptionKeepsTheCurrentRowAndDeletingAsksFirst)
{
    auto form = Open({{"B_REP", "Альфа"}, {"A_REP", "Бета"}, {"C_REP", "Гамма"}});
    // Written as B, A, C and listed by alias.
    EXPECT_EQ(Rows(*form), (QStringList{"A_REP", "B_REP", "C_REP"}));
    EXPECT_EQ(form->NumItemsLabel->text(), "3 шаблон(а,ов)");
    form->RepList->setCurrentItem(form->RepList->topLevelItem(0));
    // A header takes its clicks on its viewport. The point lies 10 pixels inside the second
    // section, the description, clear of the border where a press would start resizing.
    QTest::mouseClick(form->RepList->header()->viewport(), Qt::LeftButton, {},
                      QPoint(form->RepList->header()->sectionPosition(1) + 10, 5));
    EXPECT_EQ(form->Mode(), 1);
    // By description the order is Альфа, Бета, Гамма, which puts B_REP before A_REP. A_REP was
    // current in row 0 and must still be current in row 1.
    EXPECT_EQ(Rows(*form), (QStringList{"B_REP", "A_REP", "C_REP"}));
    EXPECT_EQ(form->CurrentEntry()->Alias, "A_REP");
    QTest::mouseClick(form->RepList->header()->viewport(), Qt::LeftButton, {}, QPoint(10, 5));
    EXPECT_EQ(Rows(*form), (QStringList{"A_REP", "B_REP", "C_REP"}));
    EXPECT_EQ(form->CurrentEntry()->Alias, "A_REP");

    // No stops the deletion; Yes deletes and the row at the same place is selected.
    form->RepList->setCurrentItem(form->RepList->topLevelItem(2));
    prompts.Answer(mrNo, "Удалить шаблон?");
    QTest::keyClick(form.get(), Qt::Key_Delete);
    EXPECT_EQ(Stored(), (QStringList{"A_REP", "B_REP", "C_REP"}));
    // The last row is deleted each time, so the selection moves to the new last one: C_REP goes
    // and B_REP is current, then A_REP. After the third deletion there is no row left to check.
    for (int left = 2; left >= 0; --left) {
        prompts.Answer(mrYes, "Удалить шаблон?");
        QTest::mouseClick(form->DelBtn, Qt::LeftButton);
        EXPECT_EQ(form->RepList->topLevelItemCount(), left);
        if (left > 0) EXPECT_EQ(form->CurrentEntry()->Alias, Rows(*form).back());
    }
    EXPECT_TRUE(Stored().isEmpty());
    for (QPushButton* b : {form->ChngBtn, form->DelBtn, form->ExecBtn}) EXPECT_FALSE(b->isEnabled());
    EXPECT_EQ(form->NumItemsLabel->text(), "0 шаблон(а,ов)");
    // One audit text for each real deletion; the one answered No leaves none.
    EXPECT_EQ(audit.size(), 3);
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_F(XRListFormTest, NewTemplatesUnsavedLeaveNoRowAndACopyOfTheCurrentIsSavedUnderItsNewAlias)
{
    auto form = Open({{"SALES", "Продажи"}});
    // A simple template closed without saving.
    auto created = OnModal<TXRCreatForm>([](TXRCreatForm* d) { QTest::mouseClick(d->bnOk, Qt::LeftButton); });
    auto closed = OnModal<TXREditForm>([](TXREditForm* e) {
        EXPECT_TRUE(e->RepAliasEdit->text().isEmpty());
        e->done(QDialog::Rejected);
    });
    // One key press opens two windows in turn, the choice of the kind of template and then the
    // editor, so both handlers are set beforehand.
    QTest::keyClick(form.get(), Qt::Key_Insert);
    EXPECT_TRUE(*created);
    EXPECT_TRUE(*closed);
    EXPECT_EQ(Rows(*form), QStringList{"SALES"});
    // The manager must have dropped the unsaved template as well, not just the list its row.
    EXPECT_EQ(man.GetItems().size(), 1u);

    // "новый отчет на основе текущего": the editor holds the current template under its alias.
    auto copied = OnModal<TXRCreatForm>([](TXRCreatForm* d) {
        EXPECT_TRUE(d->rbCurrent->isEnabled());
        d->rbCurrent->setChecked(true);
        QTest::mouseClick(d->bnOk, Qt::LeftButton);
    });
    auto renamed = OnModal<TXREditForm>([](TXREditForm* e) {
        EXPECT_EQ(e->RepCaptionEdit->text(), "Продажи");
        // The copy needs an alias of its own, as SALES is taken by the template it was made from.
        e->RepAliasEdit->setText("SALES2");
        QTest::mouseClick(e->OkBtn, Qt::LeftButton);
    });
    QTest::mouseClick(form->NewBtn, Qt::LeftButton);
    EXPECT_TRUE(*copied);
    EXPECT_TRUE(*renamed);
    EXPECT_EQ(Rows(*form), (QStringList{"SALES", "SALES2"}));
    EXPECT_EQ(form->CurrentEntry()->Alias, "SALES2");
    EXPECT_EQ(Stored(), (QStringList{"SALES", "SALES2"}));
    EXPECT_EQ(form->NumItemsLabel->text(), "2 шаблон(а,ов)");
}

TEST_F(XRListFormTest, ImportRefusesTheOwnStoreAndForeignFilesAndSendsATakenAliasToTheEditor)
{
    auto form = Open({{"SALES", "Продажи"}});
    const QString second = dir.File("OTHER.DAT");
    // "sales" differs from the existing SALES only in letter case, which is enough for an alias to
    // count as taken.
    WriteStore(second, {{"STOCK", "Остатки"}, {"sales", "Продажи из филиала"}});
    const QString foreign = dir.File("TBLMAN.DAT");
    WriteStore(foreign, {}, "TB");
    const QString garbage = dir.File("BROKEN.DAT");
    {
        // The inner block closes the file, and so writes its text out, before the import reads it.
        QFile f(garbage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a store at all");
    }

    // A file to refuse and a part of the message expected. A null fragment means that the wording
    // is not fixed; that message is only checked to be non-empty after the loop, which is why the
    // damaged file comes last.
    struct Refusal {
        QString file;
        const char* fragment;
    };
    for (const Refusal& r : {Refusal{man.StoreName, "уже используется"},
                             Refusal{foreign, "Файл не содержит описания отчетов."},
                             Refusal{garbage, nullptr}}) {
        SCOPED_TRACE(r.file.toStdString());
        prompts.AnswerFile(r.file);
        prompts.Answer(mrOk, r.fragment ? QString::fromUtf8(r.fragment) : QString());
        QTest::mouseClick(form->ImportBtn, Qt::LeftButton);
        EXPECT_EQ(Rows(*form), QStringList{"SALES"});
    }
    // The damaged file is refused with the store's own reason.
    EXPECT_FALSE(prompts.shown().back().text.isEmpty());

    // Both templates chosen: STOCK is saved at once, "sales" is taken (in other letters) and
    // goes to the editor after the message; leaving the editor unsaved imports nothing of it.
    prompts.AnswerFile(second);
    auto chosen = OnModal<TXRListForm>([&](TXRListForm* pick) {
        // The fixed part of the title, "Импорт шаблона отчета ", is 22 characters long with its
        // closing space. The window is of the same class as the list under test, opened here to
        // choose from the second store.
        EXPECT_EQ(pick->windowTitle().left(22), "Импорт шаблона отчета ");
        EXPECT_FALSE(pick->NewBtn->isEnabled());
        EXPECT_FALSE(pick->OkBtn->isEnabled());
        pick->RepList->selectAll();
        EXPECT_TRUE(pick->NumItemsLabel->text().endsWith("     Выделено: 2"));
        EXPECT_TRUE(pick->OkBtn->isEnabled());
        QTest::mouseClick(pick->OkBtn, Qt::LeftButton);
    });
    prompts.Answer(mrOk, "Псевдоним 'sales' уже используется.");
    auto edited = OnModal<TXREditForm>([](TXREditForm* e) {
        EXPECT_EQ(e->RepCaptionEdit->text(), "Продажи из филиала");
        e->done(QDialog::Rejected);
    });
    QTest::mouseClick(form->ImportBtn, Qt::LeftButton);
    EXPECT_TRUE(*chosen);
    EXPECT_TRUE(*edited);
    // STOCK arrived although the editor for "sales" was left unsaved: one template given up does
    // not undo the others.
    EXPECT_EQ(Rows(*form), (QStringList{"SALES", "STOCK"}));
    EXPECT_EQ(Stored(), (QStringList{"SALES", "STOCK"}));
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_F(XRListFormTest, TheChoiceGivesTheChosenAliasesAndOthersThanTheAdministratorOnlyLook)
{
    auto form = Open({{"A_REP", "Один"}, {"B_REP", "Два"}}, true, true);
    form->RepList->clearSelection();
    EXPECT_FALSE(form->OkBtn->isEnabled());
    EXPECT_TRUE(form->NumItemsLabel->text().endsWith("     Выделено: 0"));
    form->RepList->selectAll();
    QTest::mouseClick(form->OkBtn, Qt::LeftButton);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    // Sorted because the test does not fix the order in which the chosen aliases are returned.
    QStringList chosen = form->ChosenAliases;
    chosen.sort();
    EXPECT_EQ(chosen, (QStringList{"A_REP", "B_REP"}));

    // The kind of user is changed before the second list is created, since its buttons are set up
    // for the user of that moment. The edit button stays enabled but offers viewing, while adding,
    // deleting, importing and running are closed.
    user.kind = ukOrdinary;
    TXRListForm look(nullptr, &man, false, false, false, false);
    look.show();
    EXPECT_EQ(look.ChngBtn->text(), "Просмотр...");
    EXPECT_TRUE(look.ChngBtn->isEnabled());
    for (QPushButton* b : {look.NewBtn, look.DelBtn, look.ImportBtn, look.ExecBtn}) EXPECT_FALSE(b->isEnabled());
}

}  // namespace
