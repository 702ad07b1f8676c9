// The dialog "Создание документа" driven by keys and clicks: the proposed type and its name,
// the option enabled and ticked once for a type other than the basis and the user's choice
// kept, its captions for advance reports, the payment-direction question asked once per type,
// the refusals on OK (no type, a type kept in no register, a warehouse type, an offset act
// without its save event, a personnel order), the link kind chosen, and the dialog without a
// basis with the option hidden.

#include "accounting/doc_types_fixture.h"

#include "common/app_exception.h"
#include "common/forms/get_controls.h"
#include "common/forms/get_edit.h"
#include "configdb/config_lookups.h"
#include "documents/doc_edit_permission.h"
#include "documents/forms/ask_typ_form.h"
#include "support/scripted_prompts.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QTest>

namespace {

// Drives a real TAskTypForm with key and mouse events and reads back its labels, its option box
// and its result fields. SetUp builds a type table of eleven rows and keeps two application hooks,
// which TearDown puts back so that a replaced lambda does not reach the next test. A test queues
// the answers to message boxes in a ScriptedPrompts, makes the dialog, shows it with Open, enters
// numbers with Type and clicks a button. Queuing comes first because the box is answered while the
// key or click is still being handled. The recorded texts then show which questions were asked and
// how often.
QString S(const char* text) { return QString::fromUtf8(text); }
// Pictures go beside the test program, so their place does not depend on the directory the tests
// are started from.
QString Png(const char* name) { return QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(name)); }

class AskTypForms : public DocTypesTest {
protected:
    void SetUp() override
    {
        DocTypesTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // tested here before the table is built on top of it.
        if (HasFatalFailure()) return;
        TTblInfo info;
        info.Alias = info.PhysicalName = QStringLiteral("SPR_DOK");
        info.Database = QStringLiteral("TRAMIN");
        info.ServerKind = static_cast<quint8>(ServerKind());
        AddField(info, "TIP", 0, 0, 0, {}, 11);
        AddField(info, "NAME_D", 1, 60);
        AddField(info, "NAME_R", 1, 20);
        AddField(info, "FORMAT", 1, 10);
        // Two types with opposite signs here bring up the direction question: 10 has "+" and 14
        // has "-". With 13, also "+", or 12, which is blank, nothing is asked.
        AddField(info, "CONTROL", 1, 1);
        // Together with the basis this picks the caption and the link kind. Basis 10 has "р": a
        // new type with "о" (15) gives LinkKind 2, one with "р" (16) gives 3, and a blank one (13)
        // gives 1.
        AddField(info, "WHERE_CH71", 1, 1);
        AddField(info, "SKL_OTN", 0, 0, 0, {}, 11);
        AddField(info, "TFORMS", 1, 20);
        const QVariant none;
        const QString r = S("REE_A");
        // The values follow the order of the AddField calls above. Types 17 to 20 each differ in
        // one way that the refusal test needs: 17 has 1 in SKL_OTN, 18 has AKT_VZM in FORMAT, 19
        // has PRIKAZ in TFORMS, and 20 alone does not name the register REE_A.
        MakeTable(info, {{10, S("Расходный кассовый ордер"), r, none, S("+"), S("р"), 0, none},
                         {11, S("Платежное поручение"), r, none, S("+"), none, 0, none},
                         {12, S("Счет-фактура"), r, none, none, none, 0, none},
                         {13, S("Накладная"), r, none, S("+"), none, 0, none},
                         {14, S("Приходный кассовый ордер"), r, none, S("-"), none, 0, none},
                         {15, S("Авансовый отчет"), r, S("AVOT_M"), none, S("о"), 0, none},
                         {16, S("Авансовый отчет (расшифровка)"), r, S("AVOT_M"), none, S("р"), 0, none},
                         {17, S("Приходная накладная склада"), r, none, none, none, 1, none},
                         {18, S("Акт взаимозачета"), r, S("AKT_VZM"), none, none, 0, none},
                         {19, S("Приказ"), r, none, none, none, 0, S("PRIKAZ")},
                         {20, S("Справка"), S(""), none, none, none, 0, none}});
        // This hook is only read here; the refusal test replaces it later, and TearDown restores
        // it from this copy.
        lookups_ = ConfigLookups().HasSaveEvent;
        narad_ = DocEditPermissionSteps().IsNaradRegister;
        // Answers yes for PRIKAZ only when no TTfCom is passed, so the refusal of type 19 also
        // checks that the dialog asks with a null one.
        DocEditPermissionSteps().IsNaradRegister = [](const QString& tForms, const QString&, TTfCom* com) {
            return com == nullptr && tForms == u"PRIKAZ";
        };
        // The refusals expected for types 18 and 19 end with this title.
        SetApplicationTitle(S("Трамин+SQL"));
    }
    void TearDown() override
    {
        ConfigLookups().HasSaveEvent = lookups_;
        DocEditPermissionSteps().IsNaradRegister = narad_;
        DocTypesTest::TearDown();
    }
    // The ASSERT needs a void function and leaves only Open when it fails; the calling test goes
    // on. The window is activated because the later setFocus and key events need an active window.
    static void Open(TAskTypForm& dialog)
    {
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
    // Types the type into the edit and leaves it with Enter.
    static void Type(TGetEdit* field, const QString& text)
    {
        field->setFocus();
        // The old number has to go before the new one is typed, or the digits would join up. A
        // field in editing gets its whole text selected for the Backspace below; one that is not
        // gets Delete first.
        if (field->Editing()) QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        else QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClick(field, Qt::Key_Backspace);
        if (!text.isEmpty()) QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
        // Lets events queued by Enter run, so that the caller reads the labels and the option
        // after the new type has been dealt with.
        QApplication::processEvents();
    }

private:
    std::function<bool(const QString&)> lookups_;
    std::function<bool(const QString&, const QString&, TTfCom*)> narad_;
};

// The option is ticked when it goes from disabled to enabled, not at each change of type. From 11
// to 12 it stays enabled, so the user's cleared tick is kept; 10 equals the basis and disables it,
// and 13 then enables and ticks it again.
TEST_P(AskTypForms, TheTypeAndTheBasisOption)
{
    ScriptedPrompts prompts;
    TAskTypForm dialog(nullptr, 10, 11);
    // The init pass has run: both settings read, before the dialog shows.
    EXPECT_EQ(dialog.NewInfo.TIP, 11);
    // The second constructor argument is the type of the basis and the third the proposed new
    // type; the tests pass 0 for "none" in either place.
    EXPECT_EQ(dialog.BasisInfo.TIP, 10);
    Open(dialog);
    EXPECT_EQ(dialog.windowTitle(), S("Создание документа"));
    EXPECT_EQ(dialog.Label1->text(), S("Тип"));
    EXPECT_EQ(dialog.Label2->text(), S("Для создания нового документа на основании текущего укажите тип нового документа:"));
    EXPECT_EQ(dialog.lTip->text(), S("Платежное поручение"));
    EXPECT_EQ(dialog.geTip->Value().AsInteger(), 11);
    EXPECT_TRUE(dialog.cbOsn->isEnabled());
    EXPECT_TRUE(dialog.cbOsn->isChecked());
    EXPECT_EQ(dialog.cbOsn->text(), S("Запомнить текущий документ как основание нового"));
    EXPECT_EQ(dialog.btOK->text(), S("Выполнить"));
    EXPECT_EQ(dialog.btCancel->text(), S("Отменить"));
    EXPECT_EQ(dialog.btHelp->text(), S("Справка"));
    dialog.grab().save(Png("ask_typ_basis.png"));

    // The user clears the option; another type keeps it cleared.
    QTest::mouseClick(dialog.cbOsn, Qt::LeftButton);
    EXPECT_FALSE(dialog.cbOsn->isChecked());
    Type(dialog.geTip, QStringLiteral("12"));
    EXPECT_EQ(dialog.lTip->text(), S("Счет-фактура"));
    EXPECT_TRUE(dialog.cbOsn->isEnabled());
    EXPECT_FALSE(dialog.cbOsn->isChecked());
    // The basis's own type: the option disabled and cleared; another one ticks it again.
    Type(dialog.geTip, QStringLiteral("10"));
    EXPECT_FALSE(dialog.cbOsn->isEnabled());
    EXPECT_FALSE(dialog.cbOsn->isChecked());
    Type(dialog.geTip, QStringLiteral("13"));
    EXPECT_TRUE(dialog.cbOsn->isChecked());
    // An unknown type is refused with the type's message; the name stays.
    prompts.Answer(mrOk, S("Неверный тип"));
    Type(dialog.geTip, QStringLiteral("99"));
    // The name still belongs to 13, the last accepted type, although 99 was typed. That is why 13
    // is entered once more before OK.
    EXPECT_EQ(dialog.lTip->text(), S("Накладная"));
    EXPECT_TRUE(prompts.Texts().join(u'|').contains(S("Неверный тип документа: 99")));
    Type(dialog.geTip, QStringLiteral("13"));
    QTest::mouseClick(dialog.btOK, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.NewType, 13);
    EXPECT_TRUE(dialog.BasisTicked());
    // Type 13 has no WHERE_CH71 mark, so the link is the plain one, 1, and not 2 or 3 as for the
    // advance reports.
    EXPECT_EQ(dialog.LinkKind, 1);
}

// Only Yes is remembered. The first 14 is answered No and the second 14 asks again; after Yes,
// going to 12 and back to 14 adds no question, so the count stays at two.
TEST_P(AskTypForms, ThePaymentDirectionIsAskedOncePerType)
{
    ScriptedPrompts prompts;
    TAskTypForm dialog(nullptr, 10, 0);
    Open(dialog);
    EXPECT_EQ(dialog.geTip->Value().AsInteger(), 0);
    EXPECT_FALSE(dialog.cbOsn->isEnabled());
    const QString question = S("Расходный кассовый ордер и Приходный кассовый ордер\nимеют противоположные направления платежа.\n"
                               "Вы уверены, что тип основания задан верно?");
    prompts.Answer(mrNo, S("противоположные"));
    Type(dialog.geTip, QStringLiteral("14"));
    EXPECT_EQ(prompts.Texts(), QStringList{question});
    // The dialog began with type 0, so after No there is no earlier name to fall back on and the
    // label is empty.
    EXPECT_EQ(dialog.lTip->text(), QString());
    prompts.Answer(mrYes, S("противоположные"));
    Type(dialog.geTip, QStringLiteral("14"));
    EXPECT_EQ(dialog.lTip->text(), S("Приходный кассовый ордер"));
    // Yes counts for this type: back and forth, no second question; blank CONTROL asks none.
    Type(dialog.geTip, QStringLiteral("12"));
    Type(dialog.geTip, QStringLiteral("14"));
    EXPECT_EQ(prompts.Texts().size(), 2);
    QTest::mouseClick(dialog.btOK, Qt::LeftButton);
    EXPECT_EQ(dialog.NewType, 14);
    // OK checks the type without repeating the question already answered with Yes.
    EXPECT_EQ(prompts.Texts().size(), 2);

    // The caller may switch the question off.
    ScriptedPrompts quiet;
    TAskTypForm settled(nullptr, 10, 0);
    // Set before any type is entered, since the question comes up while the field is being left.
    settled.NoDirectionQuestion = true;
    Open(settled);
    Type(settled.geTip, QStringLiteral("14"));
    EXPECT_EQ(settled.lTip->text(), S("Приходный кассовый ордер"));
    EXPECT_EQ(quiet.Texts(), QStringList());
    QTest::keyClick(&settled, Qt::Key_Escape);
    EXPECT_FALSE(settled.isVisible());
    // Type 14 was accepted in the field, yet NewType is still 0: OK fills it, Escape does not.
    EXPECT_EQ(settled.NewType, 0);
}

TEST_P(AskTypForms, RefusalsKeepTheDialogOpen)
{
    struct Case {
        const char* name;
        const char* typed;
        const char* told;
    };
    const Case cases[] = {
        {"no type", "0", "Какой-то тип указать надо!"},
        {"a type kept in no register", "20", "Справка в реестрах не хранится"},
        {"a warehouse type", "17", "Документы этого типа можно создавать\nтолько в задаче \"Склад\" пакета \"Трамин+SQL\""},
        {"an offset act without its save event", "18", "Документы этого типа не допускается\nсоздавать в задаче Трамин+SQL"},
        {"a personnel order", "19", "Документы этого типа не допускается\nсоздавать в задаче Трамин+SQL"},
    };
    // Each case gets its own prompts and its own dialog, so a text or a type from one refusal
    // cannot satisfy the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompts prompts;
        // Twelve characters are enough to match the box: "Какой-то тип" for the first case. The
        // last three cases all begin with "Документы эт", so it is the full comparison below that
        // tells them apart.
        prompts.Answer(mrOk, S(c.told).left(12));
        TAskTypForm dialog(nullptr, 10, 0);
        Open(dialog);
        Type(dialog.geTip, QLatin1String(c.typed));
        QTest::mouseClick(dialog.btOK, Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(prompts.Texts().join(u'|').contains(S(c.told))) << prompts.Texts().join(u'|').toStdString();
        // Wrapped in QByteArray because comparing two char pointers with == would compare
        // addresses, not text.
        if (QByteArray(c.typed) == "17") dialog.grab().save(Png("ask_typ_refused.png"));
        QTest::mouseClick(dialog.btCancel, Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.NewType, 0);
    }
    // With the save event of AKT_VZM the offset act is allowed.
    ConfigLookups().HasSaveEvent = [](const QString& alias) { return alias == u"AKT_VZM"; };
    // The lookup replaced just above now answers yes for the FORMAT value of type 18. It stays in
    // place until TearDown.
    ScriptedPrompts prompts;
    TAskTypForm dialog(nullptr, 10, 18);
    Open(dialog);
    QTest::mouseClick(dialog.btOK, Qt::LeftButton);
    EXPECT_EQ(dialog.NewType, 18);
}

TEST_P(AskTypForms, AdvanceReportsAndTheDialogWithoutBasis)
{
    ScriptedPrompts prompts;
    {
        // A cash payment ("р") for an advance report ("о"): the advance.
        TAskTypForm dialog(nullptr, 10, 15);
        Open(dialog);
        EXPECT_EQ(dialog.cbOsn->text(), S("Учесть текущий документ как аванс"));
        dialog.grab().save(Png("ask_typ_advance.png"));
        Type(dialog.geTip, QStringLiteral("16"));
        EXPECT_EQ(dialog.cbOsn->text(), S("Включить текущий документ в расшифровку"));
        QTest::mouseClick(dialog.btOK, Qt::LeftButton);
        EXPECT_EQ(dialog.NewType, 16);
        EXPECT_EQ(dialog.LinkKind, 3);
    }
    {
        TAskTypForm dialog(nullptr, 10, 15);
        Open(dialog);
        QTest::mouseClick(dialog.btOK, Qt::LeftButton);
        EXPECT_EQ(dialog.LinkKind, 2);
    }
    {
        // No basis: the prompt, the option disabled, and hidden by the caller.
        TAskTypForm dialog(nullptr, 0, 12);
        // Measured before the option is hidden, because hiding it shrinks the dialog by exactly
        // the height of the box.
        const int high = dialog.height();
        dialog.HideBasisOption();
        Open(dialog);
        EXPECT_EQ(dialog.Label2->text(), S("Для формирования нового документа выберите его тип"));
        EXPECT_FALSE(dialog.cbOsn->isEnabled());
        // Checked after Open: a child of a window not yet shown reports itself invisible in any
        // case.
        EXPECT_FALSE(dialog.cbOsn->isVisible());
        EXPECT_EQ(dialog.height(), high - dialog.cbOsn->height());
        EXPECT_EQ(dialog.lTip->text(), S("Счет-фактура"));
        dialog.grab().save(Png("ask_typ_no_basis.png"));
        QTest::keyClick(dialog.geTip, Qt::Key_Return);
        QTest::mouseClick(dialog.btOK, Qt::LeftButton);
        EXPECT_EQ(dialog.NewType, 12);
        EXPECT_FALSE(dialog.BasisTicked());
    }
    // None of the types used here, 15, 16 and 12, has a CONTROL sign, so not even basis 10 leads
    // to a direction question.
    EXPECT_EQ(prompts.Texts(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Drivers, AskTypForms, ::testing::Values(TestDriver::Sqlite),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
