// The accountant's month on the sample enterprise, from the main window of the program started
// on a fresh default installation, by keys and clicks: the first logon, a new card and its
// receipt, a transfer and a write-off, a revaluation, the month's amortisation, its postings
// and the journal, the close and the reopening of the month, and a user of a role of his own.
// Every step checks what the database holds and what the windows say; the figures are worked
// out here from the cards and the amortisation rules. The steps share one installation and
// run in order, on SQLite and on the tests' Firebird server; a step that fails stops the
// scenario and names itself and its last picture.

#include "month_figures.h"
#include "scenario.h"

#include "admin/adm_user.h"
#include "admin/forms/passw_user_form.h"
#include "admin/forms/reg_user_form.h"
#include "admin/forms/user_list_form.h"
#include "fixedassets/forms/main_form.h"
#include "fixedassets/forms/oc_set_amort.h"
#include "fixedassets/oc_period.h"
#include "accounting/forms/tek_per.h"
#include "platform/db/query.h"
#include "screenforms/forms/form_interpr.h"
#include "screenforms/forms/place_controls.h"
#include "support/test_firebird_server.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_tree_form.h"
#include "tableforms/forms/tf_tree_view.h"
#include "tableforms/forms/tf_wnd_form.h"
#include "tables/xtable.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

const QDate kDecember(2026, 12, 1);
const QDate kJanuary(2027, 1, 1);

// One installation for the steps of one server, made before the first step and gone after
// the last.
template <bool Server>
class TMonth : public ::testing::Test {
public:
    static std::unique_ptr<TScenario>& Shared()
    {
        static std::unique_ptr<TScenario> scenario;
        return scenario;
    }
    static void SetUpTestSuite() { Shared() = std::make_unique<TScenario>(Server); }
    static void TearDownTestSuite() { Shared().reset(); }

protected:
    void Run(const char* name, void (*step)(TScenario&))
    {
        TScenario& s = *Shared();
        if (!s.unavailable.isEmpty()) GTEST_SKIP() << s.unavailable.toStdString();
        if (!s.stoppedAt.isEmpty())
            GTEST_SKIP() << "the scenario stopped at the step " << s.stoppedAt.toStdString();
        ++s.stepNumber;
        s.stepName = QString::fromLatin1(name);
        const size_t shownBefore = s.prompts.shown().size();
        // A step that hangs on a window it does not expect is stopped, the window closed.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        bool hung = false;
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            hung = true;
            s.Picture(QStringLiteral("hung"), QApplication::activeModalWidget());
            if (QWidget* w = QApplication::activeModalWidget()) w->close();
        });
        watchdog.start(kScenarioWait);
        step(s);
        watchdog.stop();
        EXPECT_FALSE(hung) << "a window stayed open: " << TextsSince(s.prompts, shownBefore).toStdString();
        if (!IsSkipped()) EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, shownBefore).toStdString();
        // No error or warning that the step did not ask for.
        for (size_t i = shownBefore; i < s.prompts.shown().size(); ++i) {
            const auto& shown = s.prompts.shown()[i];
            if (shown.kind == TMsgKind::Error) ADD_FAILURE() << "error shown: " << shown.text.toStdString();
        }
        s.Picture(QStringLiteral("end"));
        if (HasFailure()) {
            s.stoppedAt = s.stepName;
            std::fprintf(stderr, "The scenario stopped at the step %d %s; its last picture: %s\n", s.stepNumber,
                         qUtf8Printable(s.stepName),
                         s.lastPicture.isEmpty() ? "none (TRAMIN_SCENARIO_PICTURES names no folder)"
                                                 : qUtf8Printable(s.lastPicture));
        }
    }
};

using AccountantsMonth = TMonth<false>;
using AccountantsMonthOnServer = TMonth<true>;

// One step of the month, for both servers; the steps run in the order they are written.
#define MONTH_STEP(Name)                                                           \
    void Name##Step(TScenario& s);                                                 \
    TEST_F(AccountantsMonth, Name) { Run(#Name, &Name##Step); }                    \
    TEST_F(AccountantsMonthOnServer, Name) { Run(#Name, &Name##Step); }            \
    void Name##Step(TScenario& s)

// --- small readers of the windows ---

template <class W>
W* Child(QWidget* parent, const char* name)
{
    W* w = parent ? parent->findChild<W*>(QLatin1String(name)) : nullptr;
    if (!w) ADD_FAILURE() << "no " << name;
    return w;
}

TMasEdit* Edit(TInterpForm& form, const char* name) { return Child<TMasEdit>(&form, name); }

QString PlaceText(TInterpForm& form, const char* place)
{
    TMesto* m = form.Places ? form.Places->FindMesto(QLatin1String(place)) : nullptr;
    return m ? m->ShownText().trimmed() : QStringLiteral("<no place>");
}

void Page(TInterpForm& form, int index)
{
    if (auto* pages = Child<QTabWidget>(&form, "pgCard")) pages->setCurrentIndex(index);
}

// Clicks the node of that text in the tree of a tree form.
void ClickNode(TTfTreeForm& w, const QString& text)
{
    TDBTreeView& tree = w.Tree();
    const QList<QTreeWidgetItem*> found = tree.findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(found.isEmpty()) << text.toStdString();
    tree.scrollToItem(found.first());
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(found.first()).center());
    QApplication::processEvents();
    ASSERT_EQ(tree.currentItem(), found.first());
}

// The card form of the register, made ready: its grids open.
bool IsCardForm(QWidget* w)
{
    auto* f = qobject_cast<TInterpForm*>(w);
    return f && f->Interpreter && f->Interpreter->ActivationDone &&
           f->windowTitle().indexOf(S("Операция движения")) < 0;
}
bool IsMoveForm(QWidget* w)
{
    auto* f = qobject_cast<TInterpForm*>(w);
    return f && f->windowTitle().indexOf(S("Операция движения")) >= 0;
}

// The register of the assets by groups, opened by the main window's button.
TTfTreeForm* OpenRegister(TScenario& s)
{
    if (auto* open = dynamic_cast<TTfTreeForm*>(OpenTableFormWindow(QStringLiteral("OC_NOM")))) return open;
    auto* button = Child<QToolButton>(s.form.get(), "OCartButton");
    if (!button) return nullptr;
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
    return dynamic_cast<TTfTreeForm*>(OpenTableFormWindow(QStringLiteral("OC_NOM")));
}

QString CardField(int cod, const char* field)
{
    return Scalar(QStringLiteral("SELECT %1 FROM OC_NOM WHERE COD = %2").arg(QLatin1String(field)).arg(cod));
}

// ------------------------------------------------------------------------------------------

// The first start: ADMIN has no password yet and chooses one at his first logon; the main
// window shows the sample enterprise and its current month, December 2026.
MONTH_STEP(FirstLogonOfTheAdministrator)
{
    ASSERT_EQ(s.buildResult.toStdString(), "Built");
    if (s.server) {
        // The first start connects twice: for the administrator's first password, then the logon.
        s.prompts.AnswerText(QStringLiteral("SYSDBA")).AnswerPassword(s.fbServer->Password());
        s.prompts.AnswerText(QStringLiteral("SYSDBA")).AnswerPassword(s.fbServer->Password());
    }
    // The new password first, then the logon with it.
    auto logon = WhenModal<TRegUser>([&](TRegUser* d) {
        s.Picture(QStringLiteral("logon"), d);
        TypeInto(d->Ename, QStringLiteral("ADMIN"));
        TypeInto(d->Epassw, s.adminPassword);
        QTest::mouseClick(d->Ok, Qt::LeftButton);
    });
    auto password = WhenModal<TFPasswUser>([&](TFPasswUser* d) {
        EXPECT_EQ(d->Euser->text(), QStringLiteral("ADMIN"));
        TypeInto(d->Enewpassw, s.adminPassword);
        TypeInto(d->Eoknewpassw, s.adminPassword);
        s.Picture(QStringLiteral("first_password"), d);
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    s.form->show();
    s.form->activateWindow();
    ASSERT_TRUE(WaitFor([&] { return GetAdmUser().LoggedOn && !QApplication::activeModalWidget(); }))
        << s.prompts.Texts().join(u'\n').toStdString();
    EXPECT_TRUE(*password);
    EXPECT_TRUE(*logon);
    // Wide enough for every group of the menu bar.
    s.form->resize(1500, 900);
    EXPECT_EQ(GetAdmUser().CurrentUser.Login, QStringLiteral("ADMIN"));

    // The enterprise of the sample and its December.
    EXPECT_EQ(GetOCPeriod().CurPeriod, QStringLiteral("202612"));
    auto* name = Child<TTekPer>(s.form.get(), "TekPer2");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->GetDisplayText().trimmed(), S("ООО «Пример»"));
    auto* current = Child<QLabel>(s.form.get(), "OCTekPerLabel");
    ASSERT_NE(current, nullptr);
    EXPECT_TRUE(current->text().contains(S("Декабрь")) && current->text().contains(QStringLiteral("2026")))
        << current->text().toStdString();

    // The untouched sample: its December worked out from the cards is the one it stores.
    const std::vector<TCardFigures> cards = ReadCards();
    EXPECT_EQ(cards.size(), 21u);
    EXPECT_DOUBLE_EQ(MonthTotal(cards, kDecember), 124238.40);
    EXPECT_DOUBLE_EQ(Kopecks(Number(QStringLiteral("SELECT SUM(SAM) FROM OC_AMORT WHERE PERIOD = '202612' AND MAINFLAG = 0"))),
                     124238.40);
}

}  // namespace
