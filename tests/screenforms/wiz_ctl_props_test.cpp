// The wizard controls' factory by stored class name, its refusals, the lookup by name, and the
// launchers that pick stored forms through the list dialogs' seams.

#include "screenforms/choose_forms.h"
#include "screenforms/wiz_ctl_props.h"
#include "support/error_text.h"

#include <gtest/gtest.h>

namespace {

// A control that records what was done to it: kind is the label of the Make method that built it,
// and visible is the last value passed to SetVisible. The factory test casts every created control
// back to this type to read both.
class RecordingCtl final : public TCreateCtl {
public:
    void SetVisible(bool v) override { visible = v; }
    // Starts true, so the test's check for a hidden control can pass only if SetVisible(false) was
    // called during creation.
    bool visible = true;
    QString kind;
};

// A printed-form factory: edits, labels, grids and shapes of its own; the rest refused.
class PrintFactory final : public TCreateCtls {
public:
    // All the overrides funnel into this method and differ only in the label, so kind tells which
    // of them was called. Only kind and Name are set here; the ClassName, Owner and hidden state
    // that the test checks have to be filled in on the path that called the override.
    std::unique_ptr<TCreateCtl> Make(const char* kind, const QString& name)
    {
        auto ctl = std::make_unique<RecordingCtl>();
        ctl->kind = QString::fromUtf8(kind);
        ctl->Name = name;
        return ctl;
    }
    std::unique_ptr<TCreateCtl> MakeEdit(const QString& n) override { return Make("edit", n); }
    std::unique_ptr<TCreateCtl> MakeButton(const QString& n) override { return Make("button", n); }
    std::unique_ptr<TCreateCtl> MakeLabel(const QString& n) override { return Make("label", n); }
    std::unique_ptr<TCreateCtl> MakePages(const QString& n) override { return Make("pages", n); }
    std::unique_ptr<TCreateCtl> MakeGroup(const QString& n) override { return Make("group", n); }
    std::unique_ptr<TCreateCtl> MakeShape(const QString& n) override { return Make("shape", n); }
    std::unique_ptr<TCreateCtl> MakeGrid(const QString& n) override { return Make("grid", n); }
    std::unique_ptr<TCreateCtl> MakeCheckBox(const QString& n) override { return Make("check box", n); }
    std::unique_ptr<TCreateCtl> MakeRadioGroup(const QString& n) override { return Make("radio group", n); }
    std::unique_ptr<TCreateCtl> MakeComboBox(const QString& n) override { return Make("combo box", n); }
    std::unique_ptr<TCreateCtl> MakeImage(const QString& n) override { return Make("image", n); }
    std::unique_ptr<TCreateCtl> MakeEditPrt(const QString& n) override { return Make("printed edit", n); }
    std::unique_ptr<TCreateCtl> MakeLinePrt(const QString& n) override { return Make("printed line", n); }
};

TEST(WizCtlFactory, EveryStoredClassNameReachesItsKind)
{
    // Fifteen stored names lead to thirteen kinds: TWizCtlGridPrt shares MakeGrid with
    // TWizCtlGrid, and TWizCtlShapePrt shares MakeShape with TWizCtlShape, while the printed edit
    // and the printed line have methods of their own.
    const std::pair<const char*, const char*> cases[] = {
        {"TWizCtlEdit", "edit"},          {"TWizCtlButton", "button"},        {"TWizCtlLabel", "label"},
        {"TWizCtlPages", "pages"},        {"TWizCtlGroup", "group"},          {"TWizCtlShape", "shape"},
        {"TWizCtlGrid", "grid"},          {"TWizCtlCheckBox", "check box"},   {"TWizCtlRadioGroup", "radio group"},
        {"TWizCtlComboBox", "combo box"}, {"TWizCtlImage", "image"},          {"TWizCtlEditPrt", "printed edit"},
        {"TWizCtlGridPrt", "grid"},       {"TWizCtlShapePrt", "shape"},       {"TWizCtlLinePrt", "printed line"},
    };
    // One factory serves every row, so its count grows by one each time and the lookups after the
    // loop have all the controls to search.
    PrintFactory factory;
    int n = 0;
    for (const auto& [className, kind] : cases) {
        // The increment comes first, so n is also the count expected after this creation, and the
        // new control sits at index n - 1. The third row, for example, makes C3 at index 2.
        const QString name = QStringLiteral("C%1").arg(++n);
        // The downcast holds because PrintFactory builds nothing but RecordingCtl. The result is a
        // plain pointer to a control that the factory keeps, as the Item check below confirms.
        auto* ctl = static_cast<RecordingCtl*>(CreateWizCtlByClass(factory, className, name));
        ASSERT_NE(ctl, nullptr) << className;
        EXPECT_EQ(ctl->kind, kind) << className;
        EXPECT_EQ(ctl->ClassName, className);
        EXPECT_EQ(ctl->Owner, &factory);
        EXPECT_FALSE(ctl->visible);
        EXPECT_EQ(factory.Count(), n);
        EXPECT_EQ(factory.Item(n - 1), ctl);
    }
    EXPECT_EQ(TCreateCtls::FindByName(factory, QStringLiteral("C3")), factory.Item(2));
    // The lookup by name is case-sensitive and answers null, not an error, when nothing matches.
    EXPECT_EQ(TCreateCtls::FindByName(factory, QStringLiteral("c3")), nullptr);
    // A name that differs only in case, or none at all, is no class.
    for (const char* bad : {"twizctledit", "TWizCtlEDIT", "", "TWizCtlMemo"}) {
        // The refused name is quoted in the message exactly as given, so even the empty one yields
        // a complete text with a pair of quotes.
        EXPECT_EQ(ErrorOf([&] { CreateWizCtlByClass(factory, QString::fromUtf8(bad), QStringLiteral("X")); }),
                  QStringLiteral("Неверный тип элемента: '") + bad + u'\'');
    }
    // The four refused names left nothing behind: the count is still that of the fifteen table
    // rows.
    EXPECT_EQ(factory.Count(), 15);
}

TEST(WizCtlFactory, TheBaseRefusesEveryKindByItsOwnName)
{
    // The second column is the name that the refusal shows, which need not be the stored class
    // name. TWizCtlGridPrt is reported as TWizCtlGrid because both go through the same method, and
    // TWizCtlImage is reported as NewWinCtlImage.
    const std::pair<const char*, const char*> cases[] = {
        {"TWizCtlEdit", "TWizCtlEdit"},       {"TWizCtlImage", "NewWinCtlImage"},
        {"TWizCtlEditPrt", "TWizCtlEditPrt"},  {"TWizCtlGridPrt", "TWizCtlGrid"},
        {"TWizCtlLinePrt", "TWizCtlLinePrt"}, {"TWizCtlComboBox", "TWizCtlComboBox"},
    };
    TCreateCtls factory;
    for (const auto& [className, kind] : cases)
        EXPECT_EQ(ErrorOf([&] { CreateWizCtlByClass(factory, className, QStringLiteral("X")); }),
                  QStringLiteral("Элемент ") + kind + QStringLiteral(" не поддерживается в данном мастере форм"));
    // A refusal happens before anything is added, so the base factory stays empty.
    EXPECT_EQ(factory.Count(), 0);
}

TEST(ChooseForms, WithoutTheListDialogsNothingIsChosen)
{
    // The dialogs are installed process-wide, so both are emptied here and the result does not
    // depend on which test ran before.
    SetListFormsDialog({});
    SetListPFormsDialog({});
    QString alias = QStringLiteral("F1");
    EXPECT_FALSE(ChooseForms(alias, nullptr));
    EXPECT_EQ(alias, "F1");
    QString list = QStringLiteral("P1;P2");
    EXPECT_FALSE(ChoosePrintForms(list, nullptr, QStringLiteral("Список шаблонов для формы 11")));
    EXPECT_EQ(list, "P1;P2");
}

TEST(ChooseForms, TheDialogsAnswerThroughTheirSeams)
{
    std::vector<TListFormsArgs> forms;
    // Captured by reference, so changing it later changes the dialog's answer without installing
    // the dialog again.
    bool ok = false;
    SetListFormsDialog([&](TListFormsArgs& args) {
        // The copy is taken before Alias is overwritten, so forms holds what ChooseForms passed in
        // and not what the dialog answered.
        forms.push_back(args);
        args.Alias = QStringLiteral("CHOSEN");
        return ok;
    });
    QString alias;
    EXPECT_FALSE(ChooseForms(alias, nullptr));
    // The dialog wrote CHOSEN but returned false, so the caller's alias must stay as it was.
    EXPECT_EQ(alias, QString());
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_FALSE(forms[0].AllowClear);  // nothing to clear
    EXPECT_TRUE(forms[0].TableRestriction.isEmpty());
    ok = true;
    alias = QStringLiteral("OLD");
    EXPECT_TRUE(ChooseForms(alias, nullptr));
    EXPECT_EQ(forms[1].Alias, "OLD");
    // Clearing is offered only because an alias was already set; the first call, with none, did
    // not offer it.
    EXPECT_TRUE(forms[1].AllowClear);
    EXPECT_EQ(alias, "CHOSEN");

    std::vector<QString> captions;
    SetListPFormsDialog([&](TListPFormsArgs& args) {
        captions.push_back(args.Caption);
        args.ListText += QStringLiteral(";P3");
        return true;
    });
    QString list = QStringLiteral("P1");
    // A caption of blanks alone is replaced by the default one, which is the first entry expected
    // in captions.
    EXPECT_TRUE(ChoosePrintForms(list, nullptr, QStringLiteral("  ")));
    EXPECT_TRUE(ChoosePrintForms(list, nullptr, QStringLiteral("Список шаблонов для формы 11")));
    // Each accepted call hands back the lengthened list: P1 becomes P1;P3, and the second call
    // makes it P1;P3;P3.
    EXPECT_EQ(list, "P1;P3;P3");
    EXPECT_EQ(captions, (std::vector<QString>{"Печатные формы", "Список шаблонов для формы 11"}));
    // Both lambdas refer to locals of this test, so they are removed before those locals go out of
    // scope.
    SetListFormsDialog({});
    SetListPFormsDialog({});
}

}  // namespace
