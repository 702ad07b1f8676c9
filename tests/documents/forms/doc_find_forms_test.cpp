// The windows of finding a document: the choice among several documents of one number in the
// register's look-up window, and the question "Принять ввод?" for a number the register lacks,
// both answered by keys.

#include "documents/doc_numbering_fixture.h"

#include "common/forms/qt_prompts.h"
#include "documents/doc_find.h"
#include "fixedassets/default_forms.h"
#include "tableforms/m_bases.h"
#include "tableforms/standard_register.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_lookup_form.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Checks FindDocInRee through the windows it opens. The call does not return until its window is
// closed, so each test first queues its keys with WhenShown and only then makes the call. SetUp
// puts its own TMBases in place of the current one and stores two documents of one type and
// number; TearDown puts the previous one back. The second test also swaps the scripted prompts for
// real message boxes while it runs.
QString Png(const QString& name) { return QDir(QCoreApplication::applicationDirPath()).filePath(name); }

// Runs `act` on the modal window once it is shown; a window `act` leaves open fails the test
// and is closed, so the test never hangs.
void WhenShown(std::function<void(QWidget&)> act)
{
    auto attempt = std::make_shared<std::function<void(int)>>();
    *attempt = [act, attempt](int left) {
        // Looks up to 201 times with pauses of 20 ms, about four seconds in all, before it reports
        // that no window came.
        QWidget* window = QApplication::activeModalWidget();
        if (!window || !window->isVisible()) {
            if (left > 0) QTimer::singleShot(20, [attempt, left] { (*attempt)(left - 1); });
            else ADD_FAILURE() << "no window";
            return;
        }
        act(*window);
        // The window may be destroyed before the check below runs; the QPointer then turns null,
        // where a plain pointer would dangle.
        QPointer<QWidget> same(window);
        QTimer::singleShot(300, [same] {
            if (same && same->isVisible()) {
                ADD_FAILURE() << "the window stayed open";
                if (auto* d = qobject_cast<QDialog*>(same.data())) d->reject();
            }
        });
    };
    // A timer of 0 fires only when an event loop runs, here the one of the modal window. WhenShown
    // must therefore be called before the call that opens the window.
    QTimer::singleShot(0, [attempt] { (*attempt)(200); });
}

class DocFindForms : public ServerSkipping<DocNumberingTest> {
protected:
    void SetUp() override
    {
        ServerSkipping<DocNumberingTest>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        // The file has to exist before TMBases is built on it in the next line.
        WriteDefaultPlaces(dir.File(QStringLiteral("MASOB.DAT")), {});
        bases_ = std::make_unique<TMBases>(dir.File(QStringLiteral("MASOB.DAT")));
        previousBases_ = SetMBases(bases_.get());
        DropStandardRegister();
        InstallTfLookupWindow();
        AddType(5, QStringLiteral("АБ-0015/99"));
        // Both documents have type 5 and number 12, and partner 100 appears in each, first in one
        // and second in the other. A search by number and partner therefore finds two and has to
        // ask.
        AddDoc(1, 5, QStringLiteral("12"), QDate(1999, 1, 6), 100, 300);
        AddDoc(2, 5, QStringLiteral("12"), QDate(1999, 1, 7), 400, 100);
    }
    void TearDown() override
    {
        // An empty bases_ means that SetUp left early and replaced nothing, so there is nothing to
        // put back. The previous pointer must return here, before the member destroys the object
        // that is still installed.
        if (bases_) {
            SetMBases(previousBases_);
            DropStandardRegister();
        }
        ServerSkipping<DocNumberingTest>::TearDown();
    }

private:
    std::unique_ptr<TMBases> bases_;
    TMBases* previousBases_ = nullptr;
};

TEST_P(DocFindForms, TwoDocumentsOfOneNumberAreChosenFromTheShortList)
{
    TMasOb array;
    QString number = QStringLiteral("12");
    qint32 id = 0;
    QString caption;
    // Starts as true so that a missing EditBtn fails the test as well as a visible one.
    bool editShown = true;
    int rows = 0;
    WhenShown([&](QWidget& window) {
        caption = window.windowTitle();
        if (auto* edit = window.findChild<QPushButton*>(QStringLiteral("EditBtn"))) editShown = edit->isVisible();
        auto* form = qobject_cast<TLookupForm*>(&window);
        if (form && form->Table()) rows = form->Table()->RecordCount();
        window.grab().save(Png(QStringLiteral("doc_find_choice.png")));
        // The list stands on the last row; up to the first and Enter takes it.
        QWidget* grid = form ? static_cast<QWidget*>(&form->Grid()) : &window;
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(grid, Qt::Key_Return);
    });
    qint32 type = 5;
    QString alias;
    ASSERT_TRUE(FindDocInRee(type, number, 8, &array, nullptr, alias, 100, &id));
    EXPECT_EQ(caption, QStringLiteral("Счета с номером 12 и партнером 100"));
    EXPECT_FALSE(editShown);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(number, QStringLiteral("12"));
    EXPECT_EQ(id, 1);
    // Proves that the first document was taken: its second partner is 300, while document 2 would
    // give 100.
    EXPECT_EQ(array.GetValue(QStringLiteral("POL@COD1")).AsInteger(), 300);
}

TEST_P(DocFindForms, ANumberTheRegisterLacksIsAcceptedOnlyByYes)
{
    TQtPrompts boxes;
    // Real boxes are needed because the keys must reach a window. They are local to the test, so
    // the scripted prompts go back before it ends.
    Prompts* scripted = SetPrompts(&boxes);
    struct Answer {
        bool yes;
        bool result;
    };
    QStringList texts;
    for (const Answer a : {Answer{false, false}, Answer{true, true}}) {
        SCOPED_TRACE(a.yes);
        WhenShown([&](QWidget& window) {
            if (auto* label = window.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) texts << label->text();
            window.grab().save(Png(QStringLiteral("doc_find_accept.png")));
            if (!a.yes) {
                // No is the default button: Enter answers it.
                QTest::keyClick(&window, Qt::Key_Return);
                return;
            }
            for (QPushButton* b : window.findChildren<QPushButton*>())
                if (b->text().remove(u'&') == QStringLiteral("Да")) {
                    b->setFocus();
                    QTest::keyClick(b, Qt::Key_Space);
                }
        });
        qint32 type = 5;
        QString number = QStringLiteral("77"), alias;
        EXPECT_EQ(FindDocInRee(type, number, 16, nullptr, nullptr, alias, 0, nullptr), a.result);
        EXPECT_EQ(number, QStringLiteral("77"));
    }
    SetPrompts(scripted);
    // One text for each pass, and both the same: the answer changes the result, not the question
    // or the number.
    EXPECT_EQ(texts, QStringList(2, QStringLiteral("Счет с номером 77\nотсутствует в реестре!\nПринять ввод?")));
}

INSTANTIATE_TEST_SUITE_P(Servers, DocFindForms, ::testing::Values(TestDriver::Sqlite),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
