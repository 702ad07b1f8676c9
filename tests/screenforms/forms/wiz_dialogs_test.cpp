// The designers' dialogs over the selected controls, driven by clicks and keys: "Выравнивание"
// on the rectangles as they were (a set that would leave its container moved back inside),
// "Размер" never negative and refusing a typed text that is no number, and "Порядок перехода
// по Tab" numbering the controls in the order shown. Cancel changes nothing in each.

#include "screenforms/forms/wiz_dialogs.h"

#include "screenforms/forms/wiz_designer_fixture.h"
#include "screenforms/forms/wiz_form.h"
#include "tableforms/mas_ob.h"
#include "screenforms/wiz_params.h"
#include "support/scripted_prompts.h"

#include <QButtonGroup>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QHeaderView>

#include <gtest/gtest.h>

using namespace wiztest;

namespace {

struct Bounds {
    int left, top, width, height;
    bool operator==(const Bounds&) const = default;
};

void PrintTo(const Bounds& b, std::ostream* os) { *os << "{" << b.left << ", " << b.top << ", " << b.width << ", " << b.height << "}"; }

Bounds BoxOf(const TWizCtl& c)
{
    const TPropHeader r = c.Props().GetRect();
    return {r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top};
}

class WizDialogs : public ::testing::Test {
protected:
    WizDialogs()
    {
        saved = WizParams();
        WizParams() = TWizParams::Defaults();
        WizParams().AlignToGrid = false;
        d = new Designer;
        d->resize(560, 360);
        d->show();
    }
    ~WizDialogs() override
    {
        delete d;
        WizParams() = saved;
    }
    // Labels of the boxes, all selected.
    std::vector<TWizCtl*> Labels(const std::vector<Bounds>& boxes)
    {
        std::vector<TWizCtl*> out;
        for (size_t i = 0; i < boxes.size(); ++i) {
            const Bounds& b = boxes[i];
            TWizCtl& c = d->ctls->AddLabel(QStringLiteral("Label%1").arg(i + 1), QRect(b.left, b.top, b.width, b.height));
            TPropHeader r = c.Props().GetRect();
            r.Left = b.left;
            r.Top = b.top;
            r.Right = b.left + b.width;
            r.Bottom = b.top + b.height;
            c.Props().SetRect(r);
            c.Select(true, false);
            out.push_back(&c);
        }
        return out;
    }
    std::vector<Bounds> Boxes(const std::vector<TWizCtl*>& controls) const
    {
        std::vector<Bounds> out;
        for (const TWizCtl* c : controls) out.push_back(BoxOf(*c));
        return out;
    }

    ScriptedPrompts prompts;
    TWizParams saved;
    Designer* d;
};

}  // namespace

// Each item of both groups on the rectangles as they were; the sizes kept; a set that would
// start left of or above the container moved inside by the overshoot; both groups "Не менять"
// still mark the form modified; Cancel leaves everything.
TEST_F(WizDialogs, AlignMovesTheSelectedControlsByTheChosenItems)
{
    d->surface->resize(301, 201);
    struct Case {
        const char* name;
        std::vector<Bounds> before;
        int hor, vert;
        std::vector<Bounds> after;
    };
    const Case cases[] = {
        {"lefts", {{10, 5, 20, 10}, {30, 40, 30, 10}, {50, 80, 10, 10}}, 1, 0,
         {{10, 5, 20, 10}, {10, 40, 30, 10}, {10, 80, 10, 10}}},
        {"centres, the wider set moved back inside", {{0, 0, 20, 10}, {100, 30, 40, 10}}, 2, 0,
         {{10, 0, 20, 10}, {0, 30, 40, 10}}},
        {"rights and bottoms", {{10, 10, 20, 10}, {40, 50, 30, 20}}, 3, 3, {{50, 60, 20, 10}, {40, 50, 30, 20}}},
        {"equal gaps, the largest kept", {{0, 0, 10, 5}, {15, 0, 10, 5}, {40, 0, 10, 5}, {47, 0, 10, 5}}, 4, 0,
         {{0, 0, 10, 5}, {25, 0, 10, 5}, {50, 0, 10, 5}, {75, 0, 10, 5}}},
        {"wider gaps in left order", {{50, 0, 10, 5}, {10, 0, 10, 5}, {30, 0, 10, 5}}, 5, 0,
         {{60, 0, 10, 5}, {10, 0, 10, 5}, {35, 0, 10, 5}}},
        {"narrower gaps in left order", {{50, 0, 10, 5}, {10, 0, 10, 5}, {30, 0, 10, 5}}, 6, 0,
         {{40, 0, 10, 5}, {10, 0, 10, 5}, {25, 0, 10, 5}}},
        {"narrower gaps past the edge moved back inside", {{0, 0, 10, 5}, {3, 0, 10, 5}}, 6, 0,
         {{2, 0, 10, 5}, {0, 0, 10, 5}}},
        {"centre of the window", {{10, 10, 40, 20}, {70, 30, 40, 20}}, 7, 7, {{100, 80, 40, 20}, {160, 100, 40, 20}}},
        {"chain upward", {{0, 60, 10, 5}, {0, 10, 10, 20}}, 0, 8, {{0, 30, 10, 5}, {0, 10, 10, 20}}},
        {"vertical centres", {{0, 40, 10, 10}, {20, 10, 10, 30}}, 0, 2, {{0, 20, 10, 10}, {20, 10, 10, 30}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        d->ctls->SetSelection(true, nullptr, false);
        d->ctls->DeleteControls(true);
        const std::vector<TWizCtl*> controls = Labels(c.before);
        d->SetModified(false);
        TWizAlign dialog(*d, d);
        dialog.show();
        if (c.hor == 1) dialog.grab().save(QDir::temp().filePath(QStringLiteral("wiz_align.png")));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Выравнивание"));
        QTest::mouseClick(dialog.rgHor->button(c.hor), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseClick(dialog.rgVert->button(c.vert), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseClick(dialog.bOk, Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(Boxes(controls), c.after);
        EXPECT_TRUE(d->IsModified());
    }

    const std::vector<Bounds> before = Boxes(Labels({{200, 100, 20, 10}}));
    d->SetModified(false);
    {
        TWizAlign dialog(*d, d);
        dialog.SetItems(0, 0);
        QTest::mouseClick(dialog.bOk, Qt::LeftButton);
    }
    EXPECT_TRUE(d->IsModified()) << "OK marks the form modified even when nothing moves";
    d->SetModified(false);
    {
        TWizAlign dialog(*d, d);
        dialog.SetItems(1, 1);
        QTest::mouseClick(dialog.bCancel, Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_FALSE(d->IsModified());
}

// To the smallest and largest, by 5 either way (never below 0), to a typed number (a negative
// one taken as 0); a text that is no number shows its message and keeps the dialog open with
// nothing changed; both groups "Не менять" leave the form unmodified.
TEST_F(WizDialogs, SizeSetsWidthsAndHeightsNeverNegative)
{
    struct Case {
        const char* name;
        int width, height;
        const char* widthText;
        const char* heightText;
        std::vector<Bounds> after;
    };
    const std::vector<Bounds> before = {{10, 10, 3, 20}, {50, 10, 40, 8}};
    const Case cases[] = {
        {"to the smallest and the largest", 1, 2, "", "", {{10, 10, 3, 20}, {50, 10, 3, 20}}},
        {"larger by 5, smaller by 5", 3, 4, "", "", {{10, 10, 8, 15}, {50, 10, 45, 3}}},
        {"smaller by 5 stops at 0", 4, 0, "", "", {{10, 10, 0, 20}, {50, 10, 35, 8}}},
        {"typed numbers, a negative one taken as 0", 5, 5, "-20", "12", {{10, 10, 0, 12}, {50, 10, 0, 12}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        d->ctls->SetSelection(true, nullptr, false);
        d->ctls->DeleteControls(true);
        const std::vector<TWizCtl*> controls = Labels(before);
        d->SetModified(false);
        TWizSize dialog(*d, d);
        dialog.show();
        QTest::mouseClick(dialog.rgWidth->button(c.width), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseClick(dialog.rgHeight->button(c.height), Qt::LeftButton, {}, QPoint(5, 5));
        if (*c.widthText) QTest::keyClicks(dialog.eWidth, QLatin1String(c.widthText));
        if (*c.heightText) QTest::keyClicks(dialog.eHeight, QLatin1String(c.heightText));
        QTest::mouseClick(dialog.bOk, Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(Boxes(controls), c.after);
        EXPECT_TRUE(d->IsModified());
    }

    d->ctls->SetSelection(true, nullptr, false);
    d->ctls->DeleteControls(true);
    const std::vector<TWizCtl*> controls = Labels(before);
    d->SetModified(false);
    TWizSize dialog(*d, d);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    // Entering the edit chooses its item.
    dialog.eHeight->setFocus();
    dialog.grab().save(QDir::temp().filePath(QStringLiteral("wiz_size.png")));
    EXPECT_EQ(dialog.rgHeight->checkedId(), 5);
    QTest::keyClicks(dialog.eHeight, QStringLiteral("1x"));
    prompts.Answer(mrOk, QStringLiteral("\"1x\" не является целым числом"));
    QTest::mouseClick(dialog.bOk, Qt::LeftButton);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
    EXPECT_EQ(QApplication::focusWidget(), dialog.eHeight);
    EXPECT_EQ(Boxes(controls), before);
    EXPECT_FALSE(d->IsModified());
    dialog.rgHeight->button(0)->click();
    QTest::mouseClick(dialog.bOk, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(d->IsModified()) << "nothing to size";
}

// The windowed controls listed by their numbers, text or name beside the kind's picture; the
// arrows move the chosen one and are enabled where it can go; OK numbers them 0, 1, 2 in the
// order shown, whatever they had; Cancel keeps the numbers.
TEST_F(WizDialogs, TabOrderNumbersTheControlsInTheOrderShown)
{
    std::vector<TWizCtl*> boxes;
    for (int i = 0; i < 3; ++i)
        boxes.push_back(d->ctls->AddNew(nullptr, QStringLiteral("TWizCtlEdit"), {{}, {}, 20 + 130 * i, 20, 140 + 130 * i, 50},
                                        false, false, QStringLiteral("Edit%1").arg(i + 1), true));
    boxes[1]->Control()->setProperty("text", QString());  // the tests' box keeps a text once it has one
    boxes[1]->Props().SetProp(TPropValue(uint16_t(TWCtlProp::kText), QStringLiteral("Сумма")));
    boxes[2]->Props().SetProp(TPropValue(uint16_t(TWCtlProp::kTabOrder), 0));  // Edit3, Edit1, Edit2
    const auto order = [&] {
        std::vector<int> out;
        for (TWizCtl* b : boxes) out.push_back(b->Props().GetPropByCode(TWCtlProp::kTabOrder).Value.toInt());
        return out;
    };
    ASSERT_EQ(order(), (std::vector<int>{1, 2, 0}));

    std::vector<TWizCtl*> list = boxes;
    TWizTabOrder dialog(*d, list, d);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Порядок перехода по Tab"));
    ASSERT_EQ(dialog.lbWCtls->count(), 3);
    EXPECT_EQ(dialog.lbWCtls->item(0)->text(), QStringLiteral("Edit3"));
    EXPECT_EQ(dialog.lbWCtls->item(2)->text(), QStringLiteral("Сумма"));
    EXPECT_FALSE(dialog.lbWCtls->item(0)->icon().isNull());
    EXPECT_EQ(dialog.lbWCtls->currentRow(), 0);
    EXPECT_FALSE(dialog.sbUp->isEnabled());
    EXPECT_TRUE(dialog.sbDown->isEnabled());
    QTest::mouseClick(dialog.lbWCtls->viewport(), Qt::LeftButton, {},
                      dialog.lbWCtls->visualItemRect(dialog.lbWCtls->item(2)).center());
    EXPECT_TRUE(dialog.sbUp->isEnabled());
    EXPECT_FALSE(dialog.sbDown->isEnabled());
    QTest::mouseClick(dialog.sbUp, Qt::LeftButton);  // Edit3, Сумма, Edit1
    QTest::mouseClick(dialog.sbUp, Qt::LeftButton);  // Сумма, Edit3, Edit1
    EXPECT_EQ(dialog.lbWCtls->currentRow(), 0);
    EXPECT_EQ(dialog.lbWCtls->item(0)->text(), QStringLiteral("Сумма"));
    dialog.grab().save(QDir::temp().filePath(QStringLiteral("wiz_tab_order.png")));
    EXPECT_EQ(order(), (std::vector<int>{1, 2, 0})) << "nothing changes before OK";
    d->SetModified(false);
    QTest::mouseClick(dialog.bOk, Qt::LeftButton);
    EXPECT_EQ(order(), (std::vector<int>{2, 0, 1}));
    EXPECT_TRUE(d->IsModified());

    std::vector<TWizCtl*> again = boxes;
    TWizTabOrder cancelled(*d, again, d);
    QTest::mouseClick(cancelled.sbDown, Qt::LeftButton);
    QTest::mouseClick(cancelled.bCancel, Qt::LeftButton);
    EXPECT_EQ(order(), (std::vector<int>{2, 0, 1}));
}

namespace {

// A pages control of three pages, the second active.
struct ThreePages {
    ThreePages()
    {
        for (const char* caption : {"Первая", "Вторая", "Третья"}) pages.addTab(new QWidget, QString::fromUtf8(caption));
        pages.setCurrentIndex(1);
    }
    QStringList Captions() const
    {
        QStringList out;
        for (int i = 0; i < pages.count(); ++i) out << pages.tabText(i);
        return out;
    }
    QTabWidget pages;
};

QLineEdit* CaptionEditor(TWizPGSel& dialog) { return dialog.lvPages->Editor(); }

// Opens the in-place edit of the page at row by F2 and types a new caption over the old one.
void Retype(TWizPGSel& dialog, int row, const QString& text)
{
    dialog.lvPages->setCurrentRow(row);
    QTest::keyClick(dialog.lvPages, Qt::Key_F2);
    QLineEdit* editor = CaptionEditor(dialog);
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    editor->insert(text);  // the test library types only Latin letters
}

// Ends the edit by Enter; the view closes its edit once the events are processed.
void Enter(TWizPGSel& dialog)
{
    QTest::keyClick(CaptionEditor(dialog), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialog.lvPages->Editing());
}

}  // namespace

// The pages listed in order with the active one chosen; OK makes the chosen page active and
// gives the renamed pages their captions; OK or Cancel while a caption is edited only ends the
// edit (Cancel putting the old caption back) and the dialog stays; an emptied caption is put
// back; with nothing chosen OK is disabled; Cancel changes nothing.
TEST_F(WizDialogs, PageChoiceActivatesAndRenamesPagesOnlyOnOk)
{
    {
        ThreePages f;
        TWizPGSel dialog(f.pages, d);
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Выбрать страницу"));
        ASSERT_EQ(dialog.lvPages->count(), 3);
        EXPECT_EQ(dialog.lvPages->item(2)->text(), QStringLiteral("Третья"));
        EXPECT_EQ(dialog.lvPages->currentRow(), 1);
        EXPECT_TRUE(dialog.lvPages->item(1)->isSelected());
        EXPECT_TRUE(dialog.bOk->isEnabled());

        Retype(dialog, 0, QStringLiteral("Основное"));
        dialog.grab().save(QDir::temp().filePath(QStringLiteral("wiz_page_sel.png")));
        QTest::mouseClick(dialog.bCancel, Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible()) << "Cancel while editing only ends the edit";
        EXPECT_FALSE(dialog.lvPages->Editing());
        EXPECT_EQ(dialog.lvPages->item(0)->text(), QStringLiteral("Первая"));
        EXPECT_FALSE(dialog.Edited());

        Retype(dialog, 2, QStringLiteral("Итоги"));
        QTest::mouseClick(dialog.bOk, Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible()) << "OK while editing only ends the edit";
        EXPECT_EQ(dialog.lvPages->item(2)->text(), QStringLiteral("Итоги"));
        EXPECT_TRUE(dialog.Edited());
        EXPECT_EQ(f.Captions(), (QStringList{"Первая", "Вторая", "Третья"})) << "nothing changes before OK";

        Retype(dialog, 1, QStringLiteral("  "));
        Enter(dialog);
        EXPECT_EQ(dialog.lvPages->item(1)->text(), QStringLiteral("Вторая")) << "an emptied caption is put back";

        QTest::mouseClick(dialog.lvPages->viewport(), Qt::LeftButton, {},
                          dialog.lvPages->visualItemRect(dialog.lvPages->item(2)).center());
        QTest::mouseClick(dialog.bOk, Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(f.Captions(), (QStringList{"Первая", "Вторая", "Итоги"}));
        EXPECT_EQ(f.pages.currentIndex(), 2);
    }
    {
        ThreePages f;
        TWizPGSel dialog(f.pages, d);
        dialog.show();
        dialog.lvPages->clearSelection();
        EXPECT_FALSE(dialog.bOk->isEnabled()) << "nothing chosen";
        Retype(dialog, 0, QStringLiteral("Основное"));
        Enter(dialog);
        const QPoint third = dialog.lvPages->visualItemRect(dialog.lvPages->item(2)).center();
        QTest::mouseClick(dialog.lvPages->viewport(), Qt::LeftButton, {}, third);
        QTest::mouseDClick(dialog.lvPages->viewport(), Qt::LeftButton, {}, third);
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << "a double click closes with OK";
        EXPECT_EQ(f.pages.currentIndex(), 2);
        EXPECT_EQ(f.Captions(), (QStringList{"Основное", "Вторая", "Третья"}));
    }
    {
        ThreePages f;
        TWizPGSel dialog(f.pages, d);
        dialog.show();
        Retype(dialog, 0, QStringLiteral("Основное"));
        Enter(dialog);
        dialog.lvPages->setCurrentRow(2);
        QTest::mouseClick(dialog.bCancel, Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(f.pages.currentIndex(), 1);
        EXPECT_EQ(f.Captions(), (QStringList{"Первая", "Вторая", "Третья"}));
    }
}

// "Список элементов" over a screen form: a row per control with its place cut at ";" and its
// text trimmed, the form's selection shown, sorting by a header click in character codes,
// "+ Все" and "- Все", "Удалить..." asked under "Мастер форм" and enabled only with a row
// chosen, "Выбрать" giving the form the list's selection; an empty form offers nothing to delete.
TEST(WizControlList, ListsSortsSelectsAndDeletesTheFormsControls)
{
    ScriptedPrompts prompts;
    const TWizParams saved = WizParams();
    WizParams() = TWizParams::Defaults();
    {
        TWizForm f;
        f.resize(560, 360);
        f.show();
        {
            TFCtlControl empty(f, &f);
            EXPECT_EQ(empty.windowTitle(), QStringLiteral("Список элементов"));
            EXPECT_EQ(empty.lvCtls->topLevelItemCount(), 0);
            EXPECT_FALSE(empty.lvCtls->currentIndex().isValid());
            QTest::mouseClick(empty.bSelAll, Qt::LeftButton);
            EXPECT_FALSE(empty.bDel->isEnabled());
        }
        struct Made {
            const char* kind;
            const char16_t* name;
            const char16_t* place;
            const char16_t* text;
        };
        const Made made[] = {{"TWizCtlEdit", u"b_edit", u"ДОК@СУММА;0.00", u"  Сумма  "},
                             {"TWizCtlLabel", u"Zeta", u"", u"Итого"},
                             {"TWizCtlEdit", u"a_edit", u"ДОК@ДАТА;", u"Дата"},
                             {"TWizCtlLabel", u"Alpha", u"", u"абв"}};
        std::vector<TWizCtl*> controls;
        int top = 8;
        for (const Made& m : made) {
            TWizCtl* c = f.Ctls->AddNew(nullptr, QString::fromLatin1(m.kind), {{}, {}, 8, top, 8, top}, false, false,
                                        QString::fromUtf16(m.name), true);
            top += 30;
            ASSERT_NE(c, nullptr);
            c->Props().SetName(QString::fromUtf16(m.name));
            if (*m.place) c->Props().SetProp(TPropValue(uint16_t(419), QString::fromUtf16(m.place)));
            c->Props().SetProp(TPropValue(uint16_t(TWCtlProp::kText), QString::fromUtf16(m.text)));
            controls.push_back(c);
        }
        f.Ctls->SetSelection(false, nullptr, false);
        controls[1]->Select(true, true);
        const auto rows = [](const TFCtlControl& l) {
            QStringList out;
            for (int i = 0; i < l.lvCtls->topLevelItemCount(); ++i) {
                const QTreeWidgetItem* it = l.lvCtls->topLevelItem(i);
                out << it->text(0) + u'|' + it->text(1) + u'|' + it->text(2) + (it->isSelected() ? QStringLiteral("*") : QString());
            }
            return out;
        };
        {
            TFCtlControl list(f, &f);
            list.show();
            EXPECT_EQ(rows(list), (QStringList{"Alpha||абв", "Zeta||Итого*", "a_edit|ДОК@ДАТА|Дата", "b_edit|ДОК@СУММА|Сумма"}))
                << "by the names in character codes: capitals first";
            EXPECT_TRUE(list.bDel->isEnabled());
            EXPECT_EQ(list.lvCtls->currentItem(), list.lvCtls->topLevelItem(0));
            list.grab().save(QDir::temp().filePath(QStringLiteral("wiz_control_list.png")));
            list.lvCtls->header()->sectionClicked(2);
            EXPECT_EQ(rows(list).first(), QStringLiteral("a_edit|ДОК@ДАТА|Дата"));
            EXPECT_EQ(rows(list).last(), QStringLiteral("Alpha||абв")) << "Cyrillic after Latin";
            EXPECT_EQ(list.SortColumn(), 2);
            QTest::mouseClick(list.nUnSelAll, Qt::LeftButton);
            EXPECT_FALSE(list.bDel->isEnabled());
            // Cancel: the form's selection stays.
            QTest::mouseClick(list.bClose, Qt::LeftButton);
            EXPECT_TRUE(controls[1]->IsSelected());
        }
        {
            TFCtlControl list(f, &f);
            list.show();
            QTest::mouseClick(list.bSelAll, Qt::LeftButton);
            list.lvCtls->topLevelItem(1)->setSelected(false);  // Zeta
            QTest::mouseClick(list.bSelect, Qt::LeftButton);
            EXPECT_EQ(list.result(), QDialog::Accepted);
            EXPECT_FALSE(controls[1]->IsSelected());
            EXPECT_TRUE(controls[0]->IsSelected() && controls[2]->IsSelected() && controls[3]->IsSelected());
        }
        {
            TFCtlControl list(f, &f);
            list.show();
            f.SetModified(false);
            list.lvCtls->clearSelection();
            list.lvCtls->topLevelItem(0)->setSelected(true);  // Alpha
            list.lvCtls->topLevelItem(3)->setSelected(true);  // b_edit
            prompts.Answer(mrNo, QStringLiteral("Удалить выбранные элементы?"));
            QTest::mouseClick(list.bDel, Qt::LeftButton);
            EXPECT_EQ(f.Ctls->Count(), 4);
            EXPECT_FALSE(f.IsModified());
            prompts.Answer(mrYes, QStringLiteral("Удалить выбранные элементы?"));
            list.lvCtls->clearSelection();
            list.lvCtls->topLevelItem(0)->setSelected(true);
            list.lvCtls->topLevelItem(3)->setSelected(true);
            QTest::mouseClick(list.bDel, Qt::LeftButton);
            EXPECT_EQ(f.Ctls->Count(), 2);
            EXPECT_TRUE(f.IsModified());
            EXPECT_EQ(rows(list), (QStringList{"Zeta||Итого", "a_edit|ДОК@ДАТА|Дата"})) << "the deleted were the selected";
            EXPECT_EQ(list.lvCtls->currentItem(), list.lvCtls->topLevelItem(0));
            QTest::mouseClick(list.bClose, Qt::LeftButton);
        }
        const QStringList captions = prompts.Captions();
        EXPECT_EQ(captions.count(QStringLiteral("Мастер форм")), 2) << captions.join(u'|').toStdString();
    }
    WizParams() = saved;
}
