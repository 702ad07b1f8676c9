// The screen-form designer reading and writing its property stream: the order of siblings,
// pages and tab orders kept, each element's stored list written back with changed values in
// place, a damaged stream leaving the form as it was, and a paste taking every group.

#include "screenforms/forms/wiz_form.h"
#include "screenforms/forms/wiz_kinds.h"
#include "screenforms/forms/wiz_panel.h"
#include "screenforms/wiz_messages.h"
#include "support/scripted_prompts.h"

#include <QBuffer>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

TFWElement Element(const char* kind, const char* name, int left, int top, int width, int height,
                   std::vector<TPropValue> props = {}, int parentIndex = -1)
{
    TFWElement e;
    e.Header = {QString::fromUtf8(kind), QString::fromUtf8(name), left, top, left + width, top + height};
    e.Props = std::move(props);
    e.ParentIndex = parentIndex;
    return e;
}

TPropValue Text(const char* text) { return TPropValue(uint16_t(TWCtlProp::kText), QString::fromUtf8(text)); }
TPropValue Tab(int order) { return TPropValue(uint16_t(TWCtlProp::kTabOrder), order); }

// A form of the table alias "" with a label, a pages control holding an edit on its second
// page and a group holding a check box; a code no kind knows rides on the label.
TFWForm SampleForm()
{
    TFWForm form;
    form.Form.Header = {QString(), QStringLiteral("Карточка"), 0, 0, 420, 300};
    form.Form.Props = {TPropValue(uint16_t(TWPanelProp::kCentre), true),
                       TPropValue(uint16_t(TWPanelProp::kTableAlias), QString())};
    TFWElement label = Element("TWizCtlLabel", "lName", 8, 8, 80, 16, {Text("Имя"), TPropValue(uint16_t(4000 * 16 + 3), QStringLiteral("чужое"))});
    TFWElement pages = Element("TWizCtlPages", "pg", 8, 40, 300, 150, {Tab(1)});
    pages.Parents.Add({QStringLiteral("p1"), QStringLiteral("Первая")});
    pages.Parents.Add({QStringLiteral("p2"), QStringLiteral("Вторая")});
    pages.Children.push_back(Element("TWizCtlEdit", "eName", 10, 10, 120, 21, {Tab(0)}, 1));
    TFWElement group = Element("TWizCtlGroup", "grp", 8, 200, 200, 80, {Tab(0), Text("Группа")});
    group.Children.push_back(Element("TWizCtlCheckBox", "cb", 10, 20, 100, 17, {Tab(0), Text("Флаг")}));
    form.Form.Children = {label, pages, group};
    return form;
}

QByteArray Save(TWizForm& d, bool selectionOnly = false)
{
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    d.SaveToStream(out, selectionOnly);
    return bytes;
}

bool Load(TWizForm& d, int mode, QByteArray bytes, bool pasting = false, std::vector<TWizCtl*>* read = nullptr)
{
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    return d.LoadFromStream(mode, in, nullptr, pasting, read);
}

class WizForm : public ::testing::Test {
protected:
    WizForm()
    {
        saved = WizParams();
        WizParams() = TWizParams::Defaults();
    }
    ~WizForm() override { WizParams() = saved; }
    void ExpectNoTable() { prompts.Answer(mrOk, QString::fromUtf16(WizText::FormWithoutTable)); }

    ScriptedPrompts prompts;
    TWizParams saved;
};

}  // namespace

// Read unchanged and written back, the form gives the bytes it was read from: siblings in the
// order read, pages with their places, the code no kind knows and the tab orders as stored.
TEST_F(WizForm, AFormReadAndWrittenUnchangedKeepsItsBytes)
{
    const QByteArray stored = WriteFWForm(SampleForm());
    TWizForm d;
    ExpectNoTable();
    ASSERT_TRUE(Load(d, 0, stored));
    EXPECT_TRUE(prompts.AllAnswered());
    ASSERT_EQ(d.Ctls->Count(), 5);
    auto* tabs = static_cast<QTabWidget*>(d.Ctls->FindByName(QStringLiteral("pg"))->Control());
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(d.Ctls->FindByName(QStringLiteral("eName"))->Control()->parentWidget(), tabs->widget(1));
    EXPECT_TRUE(d.Surface()->Props().GetCentre());
    EXPECT_EQ(Save(d), stored);
}

// A changed value goes out in its place; the rest of the element's stored list stays.
TEST_F(WizForm, AChangedValueIsWrittenInItsPlace)
{
    TWizForm d;
    ExpectNoTable();
    ASSERT_TRUE(Load(d, 0, WriteFWForm(SampleForm())));
    d.Ctls->FindByName(QStringLiteral("lName"))->Props().SetProp(Text("Фамилия"));
    TFWForm expected = SampleForm();
    expected.Form.Children[0].Props[0] = Text("Фамилия");
    const TFWForm written = ReadFWForm(Save(d));
    EXPECT_EQ(written.Form.Props, expected.Form.Props);
    ASSERT_EQ(written.Form.Children.size(), 3u);
    EXPECT_EQ(written.Form.Children[0].Props, expected.Form.Children[0].Props);
    for (size_t i = 1; i < 3; ++i) EXPECT_EQ(written.Form.Children[i], expected.Form.Children[i]);
}

// A control placed in the designer writes its kind's list.
TEST_F(WizForm, ANewControlWritesItsKindsList)
{
    TWizForm d;
    TWizCtl* c = d.Ctls->AddNew(nullptr, QStringLiteral("TWizCtlButton"), {{}, {}, 10, 10, 90, 35}, false, false, {}, true);
    ASSERT_NE(c, nullptr);
    const TFWForm written = ReadFWForm(Save(d));
    ASSERT_EQ(written.Form.Children.size(), 1u);
    std::vector<uint16_t> codes;
    for (const TPropValue& v : written.Form.Children[0].Props) codes.push_back(v.Code);
    std::vector<uint16_t> kind;
    for (int i = 0; c->Props().CodeAt(i) != ptEnd; ++i) kind.push_back(uint16_t(c->Props().CodeAt(i)));
    EXPECT_EQ(codes, kind);
    // A form without controls is its form group alone.
    d.Ctls->Delete(c);
    const QByteArray empty = Save(d);
    QBuffer in(const_cast<QByteArray*>(&empty));
    in.open(QIODevice::ReadOnly);
    TFWStreamR reader(in);
    reader.OpenGroup(true);
    reader.ReadElement();
    reader.ObjectReader()->SkipProps();
    reader.CloseGroup();
    EXPECT_EQ(reader.Remaining(), 0);
}

// Three siblings stored with the tab orders 2, 0, 1 come back with exactly those.
TEST_F(WizForm, TabOrdersComeBackAsStored)
{
    TFWElement group;
    group.Children = {Element("TWizCtlEdit", "a", 0, 0, 80, 21, {Tab(2)}), Element("TWizCtlEdit", "b", 0, 30, 80, 21, {Tab(0)}),
                      Element("TWizCtlEdit", "c", 0, 60, 80, 21, {Tab(1)})};
    TWizForm d;
    ASSERT_TRUE(Load(d, 2, WriteFWControls(group)));
    const char* names[] = {"a", "b", "c"};
    const int orders[] = {2, 0, 1};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(d.Ctls->FindByName(QString::fromUtf8(names[i]))->Props().GetPropByCode(TWCtlProp::kTabOrder).Value.toInt(), orders[i]);
}

// A stream cut anywhere, or naming a kind no designer makes, raises and leaves the form with
// the controls it had: nothing half read stays behind to be stored truncated.
TEST_F(WizForm, ADamagedStreamLeavesTheFormAsItWas)
{
    TFWElement group;
    group.Children = SampleForm().Form.Children;
    const QByteArray whole = WriteFWControls(group);
    TFWElement foreign;
    foreign.Children = {Element("TWizCtlEdit", "x", 0, 0, 80, 21), Element("TNoSuchKind", "y", 0, 0, 8, 8)};
    std::vector<QByteArray> damaged;
    for (qsizetype cut : {qsizetype(8), whole.size() / 3, whole.size() / 2, whole.size() - 8}) damaged.push_back(whole.left(cut));
    damaged.push_back(WriteFWControls(foreign));
    // A control inside a label, and one on a page past the pages' entries.
    TFWElement inLabel;
    inLabel.Children = {Element("TWizCtlLabel", "l", 0, 0, 80, 16)};
    inLabel.Children[0].Children = {Element("TWizCtlEdit", "e", 0, 0, 80, 21)};
    damaged.push_back(WriteFWControls(inLabel));
    TFWElement pastPages;
    pastPages.Children = {SampleForm().Form.Children[1]};
    pastPages.Children[0].Children[0].ParentIndex = 5;
    damaged.push_back(WriteFWControls(pastPages));
    for (const QByteArray& bytes : damaged) {
        SCOPED_TRACE(bytes.size());
        TWizForm d;
        d.Ctls->AddNew(nullptr, QStringLiteral("TWizCtlLabel"), {{}, {}, 1, 1, 60, 16}, false, false, QStringLiteral("kept"), true);
        EXPECT_ANY_THROW(Load(d, 2, bytes));
        ASSERT_EQ(d.Ctls->Count(), 1);
        EXPECT_EQ(d.Ctls->Item(0)->Props().GetName(), u"kept");
    }
}

// A paste takes every controls group of the stream in turn: a selected control inside an
// unselected container is copied as a group of its own.
TEST_F(WizForm, APasteReadsEveryGroupOfTheCopy)
{
    TWizForm source;
    ExpectNoTable();
    ASSERT_TRUE(Load(source, 0, WriteFWForm(SampleForm())));
    source.Ctls->FindByName(QStringLiteral("lName"))->Select(true, false);
    source.Ctls->FindByName(QStringLiteral("cb"))->Select(true, false);
    const QByteArray copy = Save(source, true);

    TWizForm target;
    std::vector<TWizCtl*> pasted;
    ASSERT_TRUE(Load(target, 0, copy, true, &pasted));
    QStringList names;
    for (TWizCtl* c : pasted) names << c->Props().GetName();
    EXPECT_EQ(names, (QStringList{QStringLiteral("lName"), QStringLiteral("cb")}));
    EXPECT_EQ(target.Ctls->Count(), 2);
}
