// The designers' clipboard on the offscreen platform: copy, cut and paste of the selected
// controls as a property stream under the designers' own type, the paste count, and pastes of
// foreign, damaged, empty, oversized, unknown or printed-form bytes refused with their message
// before any control is made, the form unchanged.

#include "screenforms/forms/wiz_designer_fixture.h"
#include "screenforms/fw_stream.h"
#include "support/scripted_prompts.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <gtest/gtest.h>

using namespace wiztest;

namespace {

const QString kMime = QStringLiteral("application/x-form-wizard-controls");

TFWElement Element(const QString& kind, const QString& name, int left, int top)
{
    TFWElement e;
    e.Header.ClassName = kind;
    e.Header.Name = name;
    e.Header.Left = left;
    e.Header.Top = top;
    e.Header.Right = left + 60;
    e.Header.Bottom = top + 20;
    return e;
}

// A designer whose stream holds each control's kind, name and rectangle; a pasted control whose
// name the form has is moved one grid step right and down for each paste since the copy.
class ClipDesigner final : public Designer {
public:
    void SaveToStream(QIODevice& stream, bool selectionOnly) override
    {
        TFWElement group;
        for (int i = 0; i < ctls->Count(); ++i) {
            TWizCtl* c = ctls->Item(i);
            if (selectionOnly && !c->IsSelected()) continue;
            const TPropHeader r = c->Props().GetRect();
            group.Children.push_back(Element(c->ClassName(), c->Props().GetName(), r.Left, r.Top));
        }
        WriteFWControls(stream, group);
    }
    bool LoadFromStream(int mode, QIODevice& stream, TWizCtl* target, bool pasting, std::vector<TWizCtl*>* read) override
    {
        ++loads;
        EXPECT_EQ(mode, 0);
        EXPECT_TRUE(pasting);
        targets.push_back(target);
        for (const TFWElement& e : ReadFWControls(stream).Children) {
            TPropHeader r = e.Header;
            const bool clash = ctls->FindByName(r.Name) != nullptr;
            const int shift = clash ? 8 * PasteCount : 0;
            r.Left += shift;
            r.Top += shift;
            r.Right += shift;
            r.Bottom += shift;
            TWizCtl* made = ctls->AddNew(nullptr, r.ClassName, r, false, false, clash ? QString() : r.Name, true);
            read->push_back(made);
        }
        return true;
    }
    int loads = 0;
    std::vector<TWizCtl*> targets;
};

class WizClipboard : public ::testing::Test {
protected:
    WizClipboard()
    {
        d = new ClipDesigner;
        d->show();
        QApplication::clipboard()->clear();
    }
    ~WizClipboard() override { delete d; }

    Ctl& Add(const char* name, int left, int top, bool selected)
    {
        Ctl& c = d->ctls->AddLabel(QLatin1String(name), QRect(left, top, 60, 20));
        c.Select(selected, selected);
        return c;
    }
    QStringList Names() const
    {
        QStringList out;
        for (int i = 0; i < d->ctls->Count(); ++i)
            out << d->ctls->Item(i)->Props().GetName() + (d->ctls->Item(i)->IsSelected() ? QStringLiteral("*") : QString());
        return out;
    }
    void PutOnClipboard(const QByteArray& bytes)
    {
        auto* data = new QMimeData;
        data->setData(kMime, bytes);
        QApplication::clipboard()->setMimeData(data);
    }

    ScriptedPrompts prompts;
    ClipDesigner* d;
};

}  // namespace

TEST_F(WizClipboard, CopyPutsTheSelectedControlsUnderTheDesignersOwnType)
{
    Add("Label1", 10, 10, true);
    Add("Label2", 10, 40, false);
    Add("Edit1", 80, 10, true);
    EXPECT_FALSE(ClipboardHoldsWizControls());
    d->PasteCount = 3;
    d->CopySelection();
    ASSERT_TRUE(ClipboardHoldsWizControls());
    const QMimeData* data = QApplication::clipboard()->mimeData();
    EXPECT_EQ(data->formats(), QStringList{kMime});
    TFWElement expected;
    expected.Children = {Element(QStringLiteral("TWizCtlLabel"), QStringLiteral("Label1"), 10, 10),
                         Element(QStringLiteral("TWizCtlLabel"), QStringLiteral("Edit1"), 80, 10)};
    EXPECT_EQ(data->data(kMime), WriteFWControls(expected));
    EXPECT_EQ(d->PasteCount, 0);
    EXPECT_FALSE(d->IsModified());

    // Another program's text on the clipboard offers no paste.
    QApplication::clipboard()->setText(QStringLiteral("Label1"));
    EXPECT_FALSE(ClipboardHoldsWizControls());
    d->PasteControls();
    EXPECT_EQ(d->loads, 0);
    EXPECT_EQ(d->ctls->Count(), 3);
}

// Each paste counts; the pasted controls end selected alone, names that clash moved a grid
// step per paste since the copy, into the first selected windowed control or the form.
TEST_F(WizClipboard, PastingTwiceAfterOneCopyMovesTheSecondCopiesTwoSteps)
{
    Add("Label1", 16, 16, true);
    Add("Label2", 16, 48, false);
    d->CopySelection();
    d->PasteControls();
    d->PasteControls();
    EXPECT_EQ(d->loads, 2);
    EXPECT_EQ(d->PasteCount, 2);
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("Label1"), QStringLiteral("Label2"), QStringLiteral("Label3"),
                                    QStringLiteral("Label4*")}));
    EXPECT_EQ(d->ctls->At(2)->Control()->geometry().topLeft(), QPoint(24, 24));
    EXPECT_EQ(d->ctls->At(3)->Control()->geometry().topLeft(), QPoint(32, 32));
    EXPECT_TRUE(d->ctls->At(3)->HandlesShown());
    EXPECT_TRUE(d->IsModified());
    // A selected label, graphic, takes no pasted controls; a windowed control does.
    ASSERT_EQ(d->targets.size(), 2U);
    EXPECT_EQ(d->targets[0], nullptr);
    d->ctls->At(0)->graphic = false;
    d->ctls->SetSelection(false, d->ctls->Item(0), true);
    d->PasteControls();
    EXPECT_EQ(d->targets.back(), d->ctls->Item(0));
}

TEST_F(WizClipboard, CutCopiesThenDeletesTheSelection)
{
    Add("Label1", 10, 10, true);
    Add("Label2", 10, 40, false);
    d->CutSelection();
    EXPECT_EQ(Names(), QStringList{QStringLiteral("Label2")});
    EXPECT_TRUE(d->IsModified());
    TFWElement expected;
    expected.Children = {Element(QStringLiteral("TWizCtlLabel"), QStringLiteral("Label1"), 10, 10)};
    EXPECT_EQ(QApplication::clipboard()->mimeData()->data(kMime), WriteFWControls(expected));
    d->PasteControls();
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("Label2"), QStringLiteral("Label1*")}));
}

// Whatever another program left under the type is read whole and checked before anything is
// made; a refused paste shows its message once and leaves the form as it was.
TEST_F(WizClipboard, ForeignDamagedAndOversizedBytesAreRefusedBeforeAnyControlIsMade)
{
    TFWElement good;
    good.Children = {Element(QStringLiteral("TWizCtlLabel"), QStringLiteral("Label9"), 10, 10)};
    const QByteArray valid = WriteFWControls(good);
    TFWElement rocket;
    rocket.Children = {Element(QStringLiteral("TWizCtlLabel"), QStringLiteral("Label9"), 10, 10),
                       Element(QStringLiteral("TWizCtlRocket"), QStringLiteral("Rocket1"), 10, 40)};
    TFWElement printed;
    printed.Children = {Element(QStringLiteral("TWizCtlEditPrt"), QStringLiteral("EditPrt1"), 10, 10)};
    TFWElement nested = good;
    nested.Children[0].Children = {Element(QStringLiteral("TWizCtlLineP"), QStringLiteral("X"), 0, 0)};
    struct Case {
        const char* what;
        QByteArray bytes;
        QString message;  // a part of the message shown
    };
    const Case cases[] = {
        {"foreign text", QByteArrayLiteral("Это не элементы формы"), {}},
        {"empty", QByteArray(), QStringLiteral("Ошибка открытия группы")},
        {"damaged: cut short", valid.left(valid.size() - 5), {}},
        {"damaged: a length past the end", [&] {
             // The class name's length (the third item's) made huge.
             QByteArray b = valid;
             b[23] = char(0x7F);
             return b;
         }(), {}},
        {"oversized", QByteArray(int(kFWStreamMaxSize) + 1, '\0'), {}},
        {"a class no designer knows", WriteFWControls(rocket), QStringLiteral("Неверный тип элемента: 'TWizCtlRocket'")},
        {"a class inside a control", WriteFWControls(nested), QStringLiteral("Неверный тип элемента: 'TWizCtlLineP'")},
        {"a printed-form kind",
         WriteFWControls(printed), QStringLiteral("Элемент TWizCtlEditPrt не поддерживается в данном мастере форм")},
    };
    Add("Label1", 10, 10, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PutOnClipboard(c.bytes);
        prompts.Answer(mrOk, c.message);
        d->PasteControls();
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(d->loads, 0);
        EXPECT_EQ(d->PasteCount, 0);
        EXPECT_EQ(Names(), QStringList{QStringLiteral("Label1*")});
        EXPECT_FALSE(d->IsModified());
    }
    // The same designer pastes a sound block.
    PutOnClipboard(valid);
    d->PasteControls();
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("Label1"), QStringLiteral("Label9*")}));
}

// Without the stream writer a copy says so; a cut then deletes nothing.
TEST_F(WizClipboard, ACopyThatCannotBeWrittenLeavesTheClipboardAndTheForm)
{
    Designer plain;
    Ctl& c = plain.ctls->AddLabel(QStringLiteral("Label1"), QRect(10, 10, 60, 20));
    c.Select(true, true);
    QApplication::clipboard()->setText(QStringLiteral("прежний текст"));
    prompts.Answer(mrOk, QStringLiteral("Команда пока недоступна: запись формы"));
    plain.CopySelection();
    prompts.Answer(mrOk, QStringLiteral("Команда пока недоступна: запись формы"));
    plain.CutSelection();
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("прежний текст"));
    EXPECT_EQ(plain.ctls->Count(), 1);
    EXPECT_FALSE(plain.IsModified());
}
