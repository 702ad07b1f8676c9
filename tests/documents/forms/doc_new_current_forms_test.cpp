// A new document from the current register row asks its type in the dialog "Создание
// документа" driven by keys: the type whose basis is the current one proposed with its name and
// the option ticked, taken by Enter on "Выполнить" and tied to the basis; another type typed in
// and the option cleared by Space; the dialog cancelled by Escape opens nothing.

#include "documents/doc_new_current_fixture.h"

#include "common/forms/get_controls.h"
#include "common/forms/get_edit.h"
#include "documents/forms/ask_typ_form.h"
#include "documents/forms/doc_new_current_form.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

using namespace new_doc_fixture;

QString Png(const char* name) { return QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(name)); }

// Runs `act` on the type dialog once it is shown; a dialog `act` leaves open fails the test.
void WhenAsked(std::function<void(TAskTypForm&)> act)
{
    auto attempt = std::make_shared<std::function<void(int)>>();
    *attempt = [act, attempt](int left) {
        auto* dialog = qobject_cast<TAskTypForm*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            if (left > 0) QTimer::singleShot(20, [attempt, left] { (*attempt)(left - 1); });
            else ADD_FAILURE() << "no dialog";
            return;
        }
        QApplication::setActiveWindow(dialog);
        QApplication::processEvents();
        act(*dialog);
        QPointer<QWidget> same(dialog);
        QTimer::singleShot(300, [same] {
            if (same && same->isVisible()) {
                ADD_FAILURE() << "the dialog stayed open";
                qobject_cast<QDialog*>(same.data())->reject();
            }
        });
    };
    QTimer::singleShot(0, [attempt] { (*attempt)(200); });
}

class NewDocForms : public NewDoc {
protected:
    void SetUp() override
    {
        NewDoc::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        NewDocTypeSteps() = {};
        InstallNewDocForms();
    }
    // The register of invoices on the row of the id; the new document made from it.
    int FromRow(int id)
    {
        TTfInfo description;
        GetTfMan()->LoadInfo(QStringLiteral("REE_W"), description);
        TReeInfo type;
        qint32 code = 21;
        GetReeInfo(code, riQuiet, type);
        TScreenFormREE context(std::make_unique<TXTable>(), nullptr);
        context.SetTfInfo(description, type);
        EXPECT_TRUE(LocateDocInRee(context.Table(), QStringLiteral("ID"), id));
        opened.clear();
        return NewDocByCurrent(context.Table(), &description, TTfREE::Cargo(context.Component()), QString(), QString(),
                               nullptr, false);
    }
};

TEST_P(NewDocForms, TheTypeIsAskedByKeysAndTheBasisRemembered)
{
    ScriptedPrompts prompts;
    QString caption, name, prompt, option;
    bool ticked = false;
    WhenAsked([&](TAskTypForm& d) {
        caption = d.windowTitle();
        name = d.lTip->text();
        prompt = d.Label2->text();
        option = d.cbOsn->text();
        ticked = d.cbOsn->isChecked();
        d.grab().save(Png("new_doc_type_dialog.png"));
        QTest::keyClick(&d, Qt::Key_Return);
        if (d.isVisible()) d.btOK->click();
    });
    FromRow(31);
    EXPECT_EQ(caption, QStringLiteral("Создание документа"));
    EXPECT_EQ(name, QStringLiteral("Накладная на отпуск"));
    EXPECT_EQ(prompt, QStringLiteral("Для создания нового документа на основании текущего укажите тип нового документа:"));
    EXPECT_EQ(option, QStringLiteral("Запомнить текущий документ как основание нового"));
    EXPECT_TRUE(ticked);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].type, 22);
    EXPECT_EQ(opened[0].values.join(u'|').toStdString(),
              std::string("OSN@T_OSN=21|OSN@N_OSN=СФ-1|OSN@ID=31|COMM@COMM3=Счет-фактура № СФ-1.|PLAT@COD1=100"));

    // Another type typed in, the option cleared: no basis.
    WhenAsked([&](TAskTypForm& d) {
        d.geTip->setFocus();
        d.geTip->selectAll();
        QTest::keyClicks(d.geTip, QStringLiteral("23"));
        QTest::keyClick(d.geTip, Qt::Key_Tab);
        name = d.lTip->text();
        d.cbOsn->setFocus();
        QTest::keyClick(d.cbOsn, Qt::Key_Space);
        d.grab().save(Png("new_doc_type_typed.png"));
        d.btOK->setFocus();
        QTest::keyClick(d.btOK, Qt::Key_Space);
    });
    FromRow(31);
    EXPECT_EQ(name, QStringLiteral("Акт сверки"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].type, 23);
    EXPECT_EQ(opened[0].values.join(u'|').toStdString(), std::string("OSN@T_OSN=0|OSN@N_OSN=|OSN@ID=0|COMM@COMM3=|PLAT@COD1=100"));

    // Escape: nothing.
    WhenAsked([](TAskTypForm& d) { QTest::keyClick(&d, Qt::Key_Escape); });
    EXPECT_EQ(FromRow(31), 0);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(prompts.AllAnswered());
}

INSTANTIATE_TEST_SUITE_P(Drivers, NewDocForms, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
