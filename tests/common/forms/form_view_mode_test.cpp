// View mode of a screen form over a small form double, the look-up edits' F7 variants by
// field name, the active MDI child and the about box.

#include "common/forms/about_form.h"
#include "common/forms/active_mdi_child.h"
#include "common/forms/form_view_mode.h"
#include "common/forms/get_edit.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Answers the view-mode code from plain members that a test fills and reads back directly. The
// pointers in places and unbound are borrowed, so the widgets have to live as long as the form is
// being walked.
class FormDouble final : public TViewModeForm {
public:
    bool ViewMode() const override { return viewMode; }
    void SetViewMode(bool on) override { viewMode = on; }
    QString Caption() const override { return caption; }
    void SetCaption(const QString& c) override { caption = c; }
    void ForEachPlace(const std::function<void(const TViewModePlace&)>& visit) override
    {
        for (const TViewModePlace& p : places) visit(p);
    }
    void ForEachUnboundControl(const std::function<void(QWidget*)>& visit) override
    {
        for (QWidget* w : unbound) visit(w);
    }
    bool viewMode = false;
    QString caption;
    std::vector<TViewModePlace> places;
    std::vector<QWidget*> unbound;
};

// Gives an edit everything that view mode is expected to take away: both handlers, the four F7
// variants and a hint of its own. Without this start the later checks for false would pass on an
// untouched edit.
void EnableAllVariants(TGetEdit& e)
{
    e.SetOnF7([](TGetEdit*, TF7Info&) {});
    e.OnValid = [](TGetEdit*, TValidInfo&) {};
    for (TF7EventDesc* d : {&e.F7Keys.Only, &e.F7Keys.Shift, &e.F7Keys.Alt, &e.F7Keys.Ctrl}) d->SetEnabled(true);
    e.SetHintF7(QStringLiteral("Выбор"));
}

}  // namespace

// Each row gives a caption, a suffix and the expected title. An empty suffix stands for "
// (просмотр)", and a caption that already holds the word, as in "Документ (только просмотр)",
// comes back unchanged.
TEST(FormViewMode, TheCaptionGetsTheSuffixOnce)
{
    struct Case {
        const char* caption;
        const char* suffix;
        const char* result;
    } cases[] = {
        {"Документ", "", "Документ (просмотр)"},
        {"Документ", " Просмотр", "Документ Просмотр"},
        {"Документ Просмотр", " Просмотр", "Документ Просмотр"},
        // A suffix without its own blank does not run into the caption's last word.
        {"Карточка основного средства", "Просмотр", "Карточка основного средства - Просмотр"},
        {"Документ (только просмотр)", " Просмотр", "Документ (только просмотр)"},
        // Case counts: "ПРОСМОТР" is not "просмотр".
        {"ПРОСМОТР", "", "ПРОСМОТР (просмотр)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ViewModeCaption(QString::fromUtf8(c.caption), QString::fromUtf8(c.suffix)), QString::fromUtf8(c.result))
            << c.caption;
}

// One form holds edits that differ in field name and buttons that differ in place data, so a
// single switch to view mode shows how each kind is treated.
TEST(FormViewMode, PlacesAndLookupEditsByFieldName)
{
    QWidget host;
    struct Case {
        const char* field;
        bool alt, ctrl;
    } cases[] = {
        {"COD1_PARTNER", true, true}, {"N_OSN", true, true}, {"DOC_NOM", true, true},
        {"N_DOG_M", false, true},     {"SUMMA", false, false},
    };
    FormDouble form;
    form.caption = QStringLiteral("Счет");
    std::vector<std::unique_ptr<TGetEdit>> edits;
    // The expected alt and ctrl stay in cases at the same index as the edit, which lets the check
    // loop below pair them up.
    for (const Case& c : cases) {
        edits.push_back(std::make_unique<TGetEdit>(&host));
        EnableAllVariants(*edits.back());
        form.places.push_back({edits.back().get(), 1, QString::fromUtf8(c.field), QString::fromUtf8(c.field), false});
    }
    QPushButton help(&host), flagged(&host), command(&host), grid(&host), free(&host);
    // HELP and SAVE carry the same number and flag and differ in name alone, yet HELP stays
    // enabled and SAVE does not. PRINT stays enabled too, with its last member set to true.
    form.places.push_back({&help, 0x8002, QStringLiteral("HELP"), {}, false});
    form.places.push_back({&flagged, 0x8002, QStringLiteral("PRINT"), {}, true});
    form.places.push_back({&command, 0x8002, QStringLiteral("SAVE"), {}, false});
    form.places.push_back({&grid, 0x8001, QStringLiteral("ROWS"), {}, false});
    // A place may have no control at all; the walk has to pass over it without touching the null
    // pointer.
    form.places.push_back({nullptr, 1, QStringLiteral("EMPTY"), {}, false});
    form.unbound.push_back(&free);

    // Both entry points run one after the other on the same form, and the caption must still get
    // the suffix a single time.
    SetFormInterprViewMode(&form, QStringLiteral(" Просмотр"));
    SetScreenFormViewMode(form, QStringLiteral(" Просмотр"));
    EXPECT_EQ(form.caption, QStringLiteral("Счет Просмотр"));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].field);
        TGetEdit& e = *edits[i];
        // A bound edit becomes read-only but is not disabled, unlike the SAVE button and the
        // unbound one.
        EXPECT_TRUE(e.IsReadOnly());
        EXPECT_TRUE(e.isEnabled());
        EXPECT_FALSE(e.OnF7());
        EXPECT_FALSE(e.OnValid);
        EXPECT_FALSE(e.F7Keys.Only.Enabled());
        EXPECT_FALSE(e.F7Keys.Shift.Enabled());
        // The field name decides which variants survive: COD1_PARTNER keeps Alt and Ctrl, N_DOG_M
        // keeps Ctrl alone, SUMMA keeps neither.
        EXPECT_EQ(e.F7Keys.Alt.Enabled(), cases[i].alt);
        EXPECT_EQ(e.F7Keys.Ctrl.Enabled(), cases[i].ctrl);
        // The field's own hint is gone (the edit shows its stock one).
        EXPECT_NE(e.HintF7(), QStringLiteral("Выбор"));
    }
    EXPECT_TRUE(help.isEnabled());
    EXPECT_TRUE(flagged.isEnabled());
    EXPECT_FALSE(command.isEnabled());
    EXPECT_TRUE(grid.isEnabled());
    EXPECT_FALSE(free.isEnabled());

    // A second call changes nothing.
    free.setEnabled(true);
    SetScreenFormViewMode(form, QString());
    // The button was enabled by hand after the first switch, so finding it still enabled shows
    // that the controls were not gone over again.
    EXPECT_TRUE(free.isEnabled());
    EXPECT_EQ(form.caption, QStringLiteral("Счет Просмотр"));
    // A null form is accepted; the check is that the call returns.
    SetFormInterprViewMode(nullptr, QString());
}

TEST(FormViewMode, TheActiveMdiChild)
{
    QMdiArea area;
    // An area without sub windows gives null, and so does the call without an area.
    EXPECT_EQ(ActiveMdiChild(&area), nullptr);
    EXPECT_EQ(ActiveMdiChild(), nullptr);
    auto* first = new QLabel(QStringLiteral("первое"));
    auto* second = new QLabel(QStringLiteral("второе"));
    area.addSubWindow(first);
    QMdiSubWindow* sub = area.addSubWindow(second);
    area.show();
    first->show();
    second->show();
    area.setActiveSubWindow(sub);
    // The result is the widget that was put into the area, not the QMdiSubWindow wrapped around
    // it.
    EXPECT_EQ(ActiveMdiChild(&area), second);
}

TEST(FormViewMode, TheAboutBox)
{
    TFormAbout about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("КИС ТРАМИН"));
    EXPECT_EQ(about.lModule->text(), QStringLiteral("ТРАМИН"));
    EXPECT_EQ(about.lVersion->text(), QStringLiteral("<1.00>"));
    about.SetTexts(QStringLiteral("О программе"), QStringLiteral("Основные средства"), QStringLiteral("10.85"));
    EXPECT_EQ(about.windowTitle(), QStringLiteral("О программе"));
    EXPECT_EQ(about.lModule->text(), QStringLiteral("Основные средства"));
    EXPECT_EQ(about.lVersion->text(), QStringLiteral("10.85"));
    // exec() blocks until the box closes, so the picture and the key press are queued beforehand
    // and run inside its event loop. Return then has to close the box as accepted.
    QTimer::singleShot(0, [&] {
        about.grab().save(QDir::current().filePath(QStringLiteral("about_form.png")));
        QTest::keyClick(&about, Qt::Key_Return);
    });
    EXPECT_EQ(about.exec(), int(QDialog::Accepted));
}
