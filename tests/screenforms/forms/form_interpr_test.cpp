// Stored screen forms interpreted into dialogs over an array of a described table: the
// controls of every kind made from streams written by the stream writer, their properties,
// the tab order, the modal run with OK, Esc and F8, test and view modes, the first
// activation, the initialisation actions and the errors of damaged forms.

#include "screenforms/forms/form_interpr.h"

#include "platform/db/field.h"
#include "tableforms/field_actions.h"
#include "screenforms/forms/mas_grid.h"
#include "screenforms/forms/mas_image.h"
#include "tableforms/mesto.h"
#include "tableforms/places_fixture.h"
#include "support/scripted_prompts.h"
#include "tables/xtable.h"
#include "tables/xtable_fixture.h"
#include "tableforms/forms/tf_store_fixture.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QtEndian>
#include <gtest/gtest.h>

#include <functional>

namespace {

QString Q(const char16_t* t) { return QString::fromUtf16(t); }

// A property is known by one code made of its number and its type. The three helpers below fix the
// type, so the forms in the tests list numbers and values.
TPropValue P(int number, int type, const QVariant& value) { return TPropValue(MakePropCode(number, type), value); }
TPropValue Text(int number, const QString& text) { return P(number, ptText, text); }
TPropValue Int(int number, int value) { return P(number, ptInteger, value); }
TPropValue Bool(int number, bool value) { return P(number, ptLogical, value); }

// The header stores edges, so the size is added to the position: eNaim at 110 with width 200 ends
// at 310. The parent is the index of a sheet in the enclosing pages element; -1 means that the
// element lies on no sheet.
TFWElement El(const char* cls, const char* name, int left, int top, int width, int height,
              std::vector<TPropValue> props = {}, int parent = -1)
{
    TFWElement e;
    e.Header.ClassName = QString::fromLatin1(cls);
    e.Header.Name = QString::fromLatin1(name);
    e.Header.Left = left;
    e.Header.Top = top;
    e.Header.Right = left + width;
    e.Header.Bottom = top + height;
    e.Props = std::move(props);
    e.ParentIndex = parent;
    return e;
}

// The caption travels in the header's Name. The form starts at 40,30, so one of 404 by 286 gets
// the right edge 444 and the bottom edge 316.
TFWForm MakeForm(const QString& caption, int width, int height, std::vector<TFWElement> children = {},
                 bool centred = false)
{
    TFWForm form;
    form.Form.Header.Name = caption;
    form.Form.Header.Left = 40;
    form.Form.Header.Top = 30;
    form.Form.Header.Right = 40 + width;
    form.Form.Header.Bottom = 30 + height;
    form.Form.Props = {Bool(1, centred)};
    form.Form.Children = std::move(children);
    return form;
}

// A BMP file image of a small two-coloured picture.
QByteArray BmpBytes(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    // The painter is a temporary that ends with this statement, so the image is no longer being
    // painted on when it is saved.
    QPainter(&image).fillRect(2, 2, width - 4, height - 4, Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// Sets up a table DOCS with one record, an array of places over its fields and scripted answers
// for the messages. A test builds a stored form with Build, acts on it inside Run and then reads
// the record back with Cell.
class InterpForms : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        // A failed ASSERT in the base class leaves only the function it stands in, so the failure
        // has to be checked here before going on.
        if (HasFailure()) return;
        UseNewTfStore(dir.File(QStringLiteral("TFMAN.DAT")), access);
        if (HasFailure()) return;
        TTblInfo docs;
        Describe(docs, QStringLiteral("DOCS"));
        AddField(docs, "ID", 0, 0, 0, {}, 11)->ElementName = "DOC@ID";
        AddField(docs, "KOL", 0, 12, 2)->ElementName = "SUM@KOL";
        AddField(docs, "CENA", 0, 12, 2)->ElementName = "SUM@CENA";
        AddField(docs, "STOIM", 0, 12, 2)->ElementName = "SUM@STOIM";
        AddField(docs, "NAIM", 1, 30)->ElementName = "DOC@NAIM";
        AddField(docs, "VID", 1, 5)->ElementName = "DOC@VID";
        AddField(docs, "DATA", 2)->ElementName = "DOC@DATA_D";
        TTblField* naim = docs.FindFieldByName("NAIM");
        // This caption comes back later as the tool tip of the edit bound to the field.
        naim->Caption = Q(u"Наименование");
        TTblIndex* pk = docs.Indexes.Add();
        pk->Name = "DOCS_PK";
        pk->Key = "ID";
        pk->Primary = pk->Unique = true;
        // The record that later expectations start from: quantity 2, price 10, cost 20, name
        // Станок and kind B.
        MakeTable(docs, {{1, 2.0, 10.0, 20.0, Q(u"Станок"), "B", QDate(2024, 3, 1)}});
        table.SetTblAlias("DOCS");
        table.Open();
        array.SetDataSet(&table);
        array.AddMesto(MakePlace("DOC", "ID", TMValue(0.0), "ID"));
        array.AddMesto(MakePlace("SUM", "KOL", TMValue(0.0), "KOL", "KOL"));
        array.AddMesto(MakePlace("SUM", "CENA", TMValue(0.0), "CENA", "CENA"));
        array.AddMesto(MakePlace("SUM", "STOIM", TMValue(0.0), "STOIM", "STOIM"));
        array.AddMesto(MakePlace("DOC", "NAIM", TMValue(QString()), "NAIM"));
        array.AddMesto(MakePlace("DOC", "VID", TMValue(QString()), "VID"));
        array.AddMesto(MakePlace("DOC", "DATA_D", TMValue(TMDate()), "DATA"));
        // Fills the places added so far from the record. FLAG, PIC and TOV are added after it, so
        // the values they are given here stay.
        array.LoadFromDataSet(&table);
        array.AddMesto(MakePlace("DOC", "FLAG", TMValue(false)));
        array.AddMesto(MakePlace("DOC", "PIC", TMValue().ChangeType(vtBlob)));
        array.AddMesto(MakePlace("GRIDS", "TOV", TMValue().ChangeType(vtSpecial1), "NO_SUCH_TF"));
        // Without a hint of its own, the look-up lets the date edit show the standard one, which
        // the first test checks.
        dateLookup.Hint.clear();
        Place("DOC@DATA_D").Spr = &dateLookup;
    }

    void TearDown() override
    {
        SetTfMenuAccessProvider({});
        // The table form manager is shared by the whole program. Its list, loaded flag and store
        // name are put back so that the next test does not see forms from this test's directory.
        GetTfMan()->GetList().Clear();
        GetTfMan()->ListLoaded = false;
        GetTfMan()->StoreName = QStringLiteral("TFMAN.DAT");
        SetCurrentUserKindProvider({});
        XTableTest::TearDown();
    }

    TMesto& Place(const char* name) { return array.GetMesto(QString::fromLatin1(name)); }
    QString Cell(const char* field)
    {
        // Refreshing first makes the result come from the database and not from a row buffered
        // earlier.
        table.Refresh();
        table.First();
        return table.FieldByName(QString::fromLatin1(field)).AsString();
    }

    // Builds the form of the stream; the stream's own errors pass.
    void Build(TFormInterpr& interp, const TFWForm& form) { ASSERT_TRUE(interp.ReadForm(WriteFWForm(form))); }

    // Runs the form modally; `step` acts on it once it shows and must close it. A form left
    // open is cancelled so that the test goes on.
    int Run(TFormInterpr& interp, const std::function<void(TInterpForm&)>& step, bool keepModified = false)
    {
        // The form must already be built. Show returns only when the form closes, so the step is
        // queued first and runs inside the form's event loop. The result is that of the form, or
        // 99 when the step left it open.
        TInterpForm* form = interp.GetForm();
        bool ran = false;
        QTimer::singleShot(0, form, [&] {
            QApplication::setActiveWindow(form);
            (void)QTest::qWaitForWindowExposed(form);
            QApplication::processEvents();
            ran = true;
            step(*form);
            // Closing is queued rather than done at once, so that the step and the events it
            // caused can finish first.
            if (form->isVisible()) QTimer::singleShot(0, form, [form] { form->done(99); });
        });
        const int result = interp.Show(keepModified);
        // The checks live in the step, so a step that never ran must fail the test instead of
        // passing unnoticed.
        EXPECT_TRUE(ran);
        return result;
    }

    template <class T>
    T* Find(TInterpForm& form, const char* name)
    {
        // A missing control is reported under its name and comes back as null.
        T* found = form.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    QStringList Texts() const
    {
        QStringList texts;
        for (const auto& s : prompts.shown()) texts << s.text;
        return texts;
    }

    void SavePng(QWidget& w, const QString& name)
    {
        // Pictures go to the temporary directory for looking at; no check reads them.
        const QString dirPath = QDir::temp().filePath(QStringLiteral("tramin_form_interpr"));
        QDir().mkpath(dirPath);
        w.grab().save(QDir(dirPath).filePath(name));
    }

    // Every kind of element: an edit with a mask, a date edit, a formula edit, buttons, a
    // label bound to the edit, pages with two sheets, a group, a shape, a check box, a radio
    // group, a combo box, an image and a grid.
    TFWForm EveryKind()
    {
        // Property numbers as the tests read them back: 26 is the place, followed by a mask or a
        // list of items; 27 the caption; 6 the tab position; 7 the control a label belongs to; 32
        // the font; 34 the formula; 43 the table form; 8 and 9 the default and cancel flags; 10
        // the button kind; 47 and 48 its picture and the number of images in it; 51 its hint.
        std::vector<TFWElement> top;
        top.push_back(El("TWizCtlLabel", "lNaim", 12, 14, 90, 16, {Text(7, "eNaim"), Text(27, Q(u"&Наименование"))}));
        top.push_back(El("TWizCtlEdit", "eNaim", 110, 10, 200, 22,
                         {Text(26, "DOC@NAIM"), Bool(29, false), Bool(50, false), Int(55, 1), Int(6, 5), Text(27, "x")}));
        // Stored after eNaim but with tab position 2 against 5, so the tab order test can tell the
        // property from the order of storage.
        top.push_back(El("TWizCtlEdit", "eVid", 320, 10, 60, 22, {Text(26, "DOC@VID;>LL;0;_"), Int(6, 2)}));
        TFWElement pages = El("TWizCtlPages", "pgMain", 8, 44, 384, 170, {Int(6, 7), Text(27, "pages")});
        // The two sheets. The last argument of El for the children below is 0 for the first sheet
        // and 1 for the second.
        pages.Parents.Add({"tsSum", Q(u"Суммы")});
        pages.Parents.Add({"tsMore", Q(u"Прочее")});
        pages.Children.push_back(El("TWizCtlEdit", "eKol", 90, 10, 80, 22, {Text(26, "SUM@KOL"), Int(6, 0)}, 0));
        pages.Children.push_back(El("TWizCtlEdit", "eCena", 90, 40, 80, 22, {Text(26, "SUM@CENA"), Int(6, 1)}, 0));
        // The formula writes the places with a dot, SUM.KOL, where the binding uses SUM@KOL.
        pages.Children.push_back(El("TWizCtlEdit", "eStoim", 90, 70, 100, 22,
                                    {Text(26, "SUM@STOIM"), Text(34, "SUM.KOL*SUM.CENA"), Int(6, 2)}, 0));
        pages.Children.push_back(El("TWizCtlLabel", "lKol", 10, 14, 70, 16,
                                    {Text(7, "eKol"), Text(32, "255;9;1;0;0;0;204;;;;;Arial"), Text(27, Q(u"Количество"))}, 0));
        pages.Children.push_back(El("TWizCtlEdit", "eData", 90, 100, 100, 22, {Text(26, "DOC@DATA_D"), Int(6, 3)}, 0));
        // The group lies on the second sheet. Its own children are nested in it and need no sheet
        // index, so they keep -1.
        TFWElement group = El("TWizCtlGroup", "gbFlags", 10, 8, 240, 120, {Int(6, 0), Text(27, Q(u"Признаки"))}, 1);
        group.Children.push_back(El("TWizCtlCheckBox", "cbFlag", 10, 20, 120, 20,
                                    {Text(26, "DOC@FLAG"), Int(49, 0), Int(57, 0), Int(6, 0), Text(27, "cb")}));
        // After the place come pairs of value and caption: A is shown as Первый, B as Второй.
        group.Children.push_back(El("TWizCtlRadioGroup", "rgVid", 10, 44, 220, 66,
                                    {Text(26, Q(u"DOC@VID;A;Первый;B;Второй")), Int(31, 2), Int(57, 1), Int(6, 1)}));
        // Moved into the pages only after its children were added; anything added to group later
        // would not reach the form. The same holds for pages and top below.
        pages.Children.push_back(std::move(group));
        pages.Children.push_back(El("TWizCtlImage", "imPic", 260, 8, 100, 80, {Text(26, "DOC@PIC"), Int(6, 1)}, 1));
        top.push_back(std::move(pages));
        top.push_back(El("TWizCtlComboBox", "cbVid", 8, 222, 140, 22,
                         {Text(26, Q(u"DOC@VID;A;Первый;B;Второй")), Text(33, "0;"), Int(57, 0), Int(6, 8)}));
        top.push_back(El("TWizCtlShape", "shFrame", 4, 218, 392, 30, {Text(27, "")}));
        // The element names no table form, and the place was created with NO_SUCH_TF, so no table
        // form can be found for this grid.
        top.push_back(El("TWizCtlGrid", "grTov", 160, 222, 60, 22,
                         {Text(43, ""), Text(26, "GRIDS@TOV"), Bool(50, false), Bool(56, true), Int(6, 9)}));
        top.push_back(El("TWizCtlButton", "bOk", 230, 252, 80, 26,
                         {Bool(8, true), Bool(9, false), Int(10, 1), P(47, ptBytes, BmpBytes(16, 16)), Int(48, 1),
                          Text(51, Q(u"Сохранить")), Int(6, 10), Text(27, "OK")}));
        top.push_back(El("TWizCtlButton", "bCancel", 316, 252, 80, 26,
                         {Bool(8, false), Bool(9, true), Int(10, 2), Int(6, 11), Text(27, Q(u"Отмена"))}));
        return MakeForm(Q(u"Накладная"), 404, 286, std::move(top));
    }

    int access = 0;
    TXTable table;
    TMasOb array;
    ScriptedPrompts prompts;
    StepProcedures procs;
    TMSpr dateLookup{QStringLiteral("DateSpr"), QStringLiteral("<BP.DAT>")};
};

// --- building ------------------------------------------------------------------------------

TEST_P(InterpForms, EveryKindIsBuiltFromItsStoredElement)
{
    // Builds the large form once and compares each kind of control with its stored element. The
    // form is run at the end just to take the pictures.
    TFormInterpr interp(&array, false);
    Build(interp, EveryKind());
    TInterpForm& form = *interp.GetForm();
    EXPECT_EQ(form.windowTitle(), Q(u"Накладная"));
    EXPECT_EQ(form.size(), QSize(404, 286));

    auto* naim = Find<TMasEdit>(form, "eNaim");
    EXPECT_EQ(naim->geometry(), QRect(110, 10, 200, 22));
    EXPECT_EQ(naim->Place(), &Place("DOC@NAIM"));
    EXPECT_EQ(naim->GetText(), Q(u"Станок"));
    // The field's caption is the hint, its size the length; the place validates through the
    // standard action.
    EXPECT_EQ(naim->toolTip(), Q(u"Наименование"));
    // 30 is the size of the field NAIM in the table description.
    EXPECT_EQ(naim->maxLength(), 30);
    // An ASSERT, because the next line goes through the pointer.
    ASSERT_NE(Place("DOC@NAIM").Valid, nullptr);
    EXPECT_EQ(Place("DOC@NAIM").Valid->Proc, QStringLiteral("MasEditValid"));
    EXPECT_EQ(Find<QLabel>(form, "lNaim")->buddy(), naim);
    EXPECT_EQ(Find<QLabel>(form, "lNaim")->pos(), QPoint(12, 14));
    // The label may become wider than its stored 90 but not narrower; a separate test below covers
    // the exact width.
    EXPECT_GE(Find<QLabel>(form, "lNaim")->width(), 90);

    // The mask after the first semicolon, the rest of the text included.
    EXPECT_EQ(Find<TMasEdit>(form, "eVid")->EditMask(), QStringLiteral(">LL;0;_"));

    auto* pages = Find<QTabWidget>(form, "pgMain");
    ASSERT_EQ(pages->count(), 2);
    EXPECT_EQ(pages->tabText(0), Q(u"Суммы"));
    EXPECT_EQ(pages->tabText(1), Q(u"Прочее"));
    // A child with sheet index 0 has the first sheet as its parent, not the page control.
    EXPECT_EQ(Find<TMasEdit>(form, "eKol")->parentWidget(), pages->widget(0));
    EXPECT_EQ(Find<QGroupBox>(form, "gbFlags")->parentWidget(), pages->widget(1));
    EXPECT_EQ(Find<QGroupBox>(form, "gbFlags")->title(), Q(u"Признаки"));
    EXPECT_EQ(Find<TMasCheckBox>(form, "cbFlag")->parentWidget(), Find<QGroupBox>(form, "gbFlags"));
    EXPECT_EQ(Find<TMasImage>(form, "imPic")->Place(), &Place("DOC@PIC"));

    // The stored font: bold 9 points, red (a Windows colour value).
    auto* kolLabel = Find<QLabel>(form, "lKol");
    EXPECT_TRUE(kolLabel->font().bold());
    EXPECT_EQ(kolLabel->font().pointSize(), 9);
    EXPECT_EQ(kolLabel->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(kolLabel->buddy(), Find<TMasEdit>(form, "eKol"));

    // A date place whose look-up has no hint offers the calendar.
    EXPECT_EQ(Find<TMasEdit>(form, "eData")->HintF7(), Q(u"Выбор даты"));

    auto* radio = Find<TMasRadioGroup>(form, "rgVid");
    EXPECT_EQ(radio->Items(), (QStringList{Q(u"Первый"), Q(u"Второй")}));
    // The record holds B, the second value of the list, so the index is 1.
    EXPECT_EQ(radio->GetItemIndex(), 1);
    // 913 on a place with a field and no action of its own: the standard check.
    EXPECT_EQ(Place("DOC@VID").Valid->Proc, QStringLiteral("MasOtherValid"));
    auto* combo = Find<TMasComboBox>(form, "cbVid");
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->currentText(), Q(u"Второй"));
    EXPECT_EQ(combo->geometry(), QRect(8, 222, 140, 22));

    auto* ok = Find<TMasButton>(form, "bOk");
    // The kind comes from property 10.
    EXPECT_EQ(ok->Kind(), 1);
    EXPECT_TRUE(ok->AutoClose);
    EXPECT_TRUE(ok->isDefault());
    EXPECT_FALSE(ok->icon().isNull());
    EXPECT_EQ(ok->toolTip(), Q(u"Сохранить"));
    EXPECT_TRUE(Find<TMasButton>(form, "bCancel")->Cancel);

    // The grid's table form is unknown: its panel is hidden and it is none of the form's grids.
    EXPECT_NE(Find<TMasGrid>(form, "grTov"), nullptr);
    EXPECT_TRUE(interp.GridPlaces.empty());
    EXPECT_TRUE(prompts.shown().empty()) << Texts().join(u'|').toStdString();

    Run(interp, [&](TInterpForm& f) {
        SavePng(f, QStringLiteral("every_kind.png"));
        // The image and the group lie on the second sheet, which has to be current to appear in
        // the second picture.
        pages->setCurrentIndex(1);
        QApplication::processEvents();
        SavePng(f, QStringLiteral("every_kind_page2.png"));
        f.done(2);
    });
}

TEST_P(InterpForms, TabOrderFollowsTheStoredOrderInEachContainer)
{
    TFormInterpr interp(&array, false);
    Build(interp, EveryKind());
    TInterpForm& form = *interp.GetForm();
    // eVid (2) before eNaim (5) before the pages (7); on the first sheet eKol, eCena, eStoim, eData.
    EXPECT_EQ(Find<QWidget>(form, "eVid")->nextInFocusChain(), Find<QWidget>(form, "eNaim"));
    // Starts from eKol and notes four named controls. Widgets without an object name are passed
    // over, since the controls may contain inner widgets that also stand in the focus chain.
    QWidget* w = Find<QWidget>(form, "eKol");
    QStringList order;
    for (int i = 0; i < 4 && w; ++i) {
        order << w->objectName();
        do {
            w = w->nextInFocusChain();
        } while (w && w->objectName().isEmpty());
    }
    EXPECT_EQ(order, (QStringList{"eKol", "eCena", "eStoim", "eData"}));
}

TEST_P(InterpForms, DamagedOrUnsupportedFormsAreRefusedWithTheirMessage)
{
    // Each case supplies its stream through a function, called inside the try block. An empty
    // message means that any exception derived from std::exception will do.
    struct Case {
        const char* what;
        std::function<QByteArray()> bytes;
        QString message;
    };
    // A valid form whose last 20 bytes are cut off in the final case.
    const QByteArray good = WriteFWForm(MakeForm("F", 100, 80, {El("TWizCtlEdit", "e1", 1, 1, 50, 20)}));
    const Case cases[] = {
        {"unknown class", [] { return WriteFWForm(MakeForm("F", 100, 80, {El("TWizCtlFoo", "x", 1, 1, 5, 5)})); },
         Q(u"Неверный тип элемента: 'TWizCtlFoo'")},
        {"printed line", [] { return WriteFWForm(MakeForm("F", 100, 80, {El("TWizCtlLinePrt", "x", 1, 1, 5, 5)})); },
         Q(u"Элемент TWizCtlLinePrt не поддерживается в данном мастере форм")},
        {"no form group", [] { return QByteArray(); }, Q(u"Ошибка открытия группы")},
        {"cut short", [&] { return good.left(good.size() - 20); }, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TFormInterpr interp(&array, false);
        try {
            interp.ReadForm(c.bytes());
            // Reached only when ReadForm did not throw.
            ADD_FAILURE() << "built";
        } catch (const std::exception& e) {
            if (!c.message.isEmpty()) {
                EXPECT_EQ(QString::fromUtf8(e.what()), c.message);
            }
        }
        // Nothing half built is left to show.
        EXPECT_EQ(interp.GetForm(), nullptr);
    }
    // A printed grid in a screen form is a place grid.
    TFormInterpr interp(&array, false);
    Build(interp, MakeForm("F", 100, 80, {El("TWizCtlGridPrt", "g", 1, 1, 50, 40, {Text(26, "GRIDS@TOV")})}));
    EXPECT_NE(interp.GetForm()->findChild<TMasGrid*>("g"), nullptr);
}

// A one-line label whose text is wider than its stored rectangle takes the width its text asks
// for; the measure kept from an earlier form is taken only for the same text in the same font.
TEST_P(InterpForms, ALabelWiderThanItsRectangleIsNotCut)
{
    const QString wide = Q(u"Очень длинная подпись поля");
    struct Case {
        const char* font;  // the stored font; empty: the form's
        QString text;
    };
    // The cases run in this order for a reason. The third repeats the text and font of the second,
    // so a kept measure may serve it. The fourth changes the font and the fifth the text, and in
    // both a measure kept from before would give the wrong width.
    const std::vector<Case> cases = {{"", "Ok"},
                                     {"", wide},
                                     {"", wide},
                                     {"0;14;1;0;0;0;204;;;;;Arial", wide},
                                     {"", wide + Q(u" и ещё длиннее")}};
    std::vector<int> widths;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " " + c.font);
        std::vector<TPropValue> props;
        // Without property 32 the label has the font of the form.
        if (*c.font) props.push_back(Text(32, c.font));
        props.push_back(Text(27, c.text));
        TFormInterpr interp(&array, false);
        Build(interp, MakeForm("F", 300, 80, {El("TWizCtlLabel", "l", 10, 10, 40, 16, props)}));
        auto* label = Find<QLabel>(*interp.GetForm(), "l");
        // A new label with the same font and text is measured independently and gives the expected
        // width.
        QLabel fresh;
        fresh.setFont(label->font());
        fresh.setTextFormat(Qt::PlainText);
        fresh.setText(c.text);
        // The stored width of 40 is the minimum, so Ok keeps 40 while the long texts take their
        // own width. Position and height stay as stored.
        EXPECT_EQ(label->geometry(), QRect(10, 10, std::max(40, fresh.sizeHint().width()), 16));
        widths.push_back(label->width());
    }
    EXPECT_EQ(widths[0], 40);
    EXPECT_EQ(widths[1], widths[2]);
    EXPECT_GT(widths[3], widths[2]);
    EXPECT_GT(widths[4], widths[2]);
}

TEST_P(InterpForms, AFailingPropertyIsShownAndTheNextOneApplies)
{
    // The answers are prepared in the order of the elements in the form: combo box, edit, button.
    // Each failure is shown once and building goes on.
    prompts.Answer(mrOk, Q(u"Неверный стиль списка"));
    prompts.Answer(mrOk, Q(u"Маска ввода не поддерживается"));
    prompts.Answer(mrOk, Q(u"Изображение кнопки не читается"));
    TFormInterpr interp(&array, false);
    Build(interp, MakeForm("F", 300, 120,
                           {El("TWizCtlComboBox", "cb", 10, 10, 120, 22,
                               {Text(26, Q(u"DOC@VID;A;Первый;B;Второй")), Text(33, "x;"), Int(57, 1)}),
                            El("TWizCtlEdit", "e", 10, 40, 120, 22, {Text(26, "DOC@NAIM;!"), Bool(50, true)}),
                            El("TWizCtlLabel", "l", 10, 70, 120, 16, {Text(7, "l2"), Text(27, "A")}),
                            El("TWizCtlLabel", "l2", 10, 90, 120, 16, {Text(27, "B")}),
                            El("TWizCtlLabel", "l3", 10, 100, 120, 16, {Text(7, "nowhere"), Text(27, "C")}),
                            El("TWizCtlButton", "b", 150, 10, 80, 24, {P(47, ptBytes, QByteArray("not a bitmap"))}),
                            El("TWizCtlButton", "b2", 150, 40, 80, 24, {P(47, ptBytes, QByteArray("BM broken"))})}));
    // Three messages for four questionable elements: button b2, whose data starts with BM but is
    // no readable picture, is not reported.
    EXPECT_EQ(Texts(), (QStringList{Q(u"Неверный стиль списка: x;"), Q(u"Маска ввода не поддерживается: !"),
                                    Q(u"Изображение кнопки не читается: b")}));
    TInterpForm& form = *interp.GetForm();
    // The list style failed, yet property 57 after it was still applied and gave the place its
    // standard check.
    EXPECT_EQ(Place("DOC@VID").Valid->Proc, QStringLiteral("MasOtherValid"));
    auto* edit = Find<TMasEdit>(form, "e");
    // The failed mask is left out, while the read-only flag that follows it takes effect.
    EXPECT_TRUE(edit->EditMask().isEmpty());
    EXPECT_TRUE(edit->IsReadOnly());
    // A label linked to a label, or to no element, has no focus control.
    EXPECT_EQ(Find<QLabel>(form, "l")->buddy(), nullptr);
    EXPECT_EQ(Find<QLabel>(form, "l3")->buddy(), nullptr);
    // An unreadable bitmap simply leaves the button without a picture.
    EXPECT_TRUE(Find<TMasButton>(form, "b2")->icon().isNull());
}

TEST_P(InterpForms, ElementsOfOneNameEachGetTheirOwnProperties)
{
    TFormInterpr interp(&array, false);
    Build(interp, MakeForm("F", 300, 80,
                           {El("TWizCtlEdit", "e", 10, 10, 120, 22, {Text(26, "DOC@NAIM")}),
                            El("TWizCtlEdit", "e", 10, 40, 120, 22, {Text(26, "DOC@VID")})}));
    // A search by name finds both edits, so looking a control up by its name cannot decide which
    // element's properties it gets. The places show that each edit received its own.
    const QList<TMasEdit*> edits = interp.GetForm()->findChildren<TMasEdit*>("e");
    ASSERT_EQ(edits.size(), 2);
    EXPECT_EQ(edits[0]->Place(), &Place("DOC@NAIM"));
    EXPECT_EQ(edits[1]->Place(), &Place("DOC@VID"));
    EXPECT_TRUE(edits[0]->isVisibleTo(interp.GetForm()));
    EXPECT_TRUE(edits[1]->isVisibleTo(interp.GetForm()));
}

TEST_P(InterpForms, ListStyleOneKeepsTheListOpenInTheStoredSize)
{
    TFormInterpr interp(&array, false);
    Build(interp, MakeForm("F", 200, 140,
                           {El("TWizCtlComboBox", "cb", 10, 10, 150, 100,
                               {Text(26, Q(u"DOC@VID;A;Первый;B;Второй")), Text(33, "1;")})}));
    TInterpForm& form = *interp.GetForm();
    auto* list = Find<QListView>(form, "cb_list");
    auto* combo = Find<TMasComboBox>(form, "cb");
    // The combo box and its open list are separate widgets, and together they cover exactly the
    // stored 150 by 100 rectangle.
    EXPECT_EQ(combo->geometry().united(list->geometry()), QRect(10, 10, 150, 100));
    EXPECT_EQ(combo->currentText(), Q(u"Второй"));
}

TEST_P(InterpForms, ButtonTextsAndGlyphs)
{
    // The text before the bracket is kept as RunIt without the space. A text of several lines is
    // kept whole, line break included. A single line without brackets gives an empty text.
    struct Case {
        const char16_t* text;
        QString kept;
    };
    const Case cases[] = {
        {u"RunIt [Пересчитать документ]", QStringLiteral("RunIt")},
        {u"Line1\r\nLine2", QStringLiteral("Line1\r\nLine2")},
        {u"NoBrackets", QString()},
    };
    for (const Case& c : cases) {
        TFormInterpr interp(&array, false);
        QByteArray glyph = BmpBytes(32, 16);
        // Here the picture is preceded by its length as four little-endian bytes. EveryKind stores
        // the bitmap without such a prefix, and both forms are accepted.
        QByteArray withLength(4, '\0');
        qToLittleEndian<qint32>(glyph.size(), withLength.data());
        withLength += glyph;
        Build(interp, MakeForm("F", 200, 60,
                               {El("TWizCtlButton", "b", 10, 10, 120, 30,
                                   {Int(10, 110), Text(26, Q(c.text)), P(47, ptBytes, withLength), Int(48, 2)})}));
        auto* button = interp.GetForm()->findChild<TMasButton*>("b");
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->Text(), c.kept);
        // The picture is 32 by 16 and holds two images side by side, so one icon is 16 by 16.
        EXPECT_EQ(button->iconSize(), QSize(16, 16));
    }
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_P(InterpForms, GridsOpenAtOnceOrWhenTheirPageFirstShows)
{
    // Creates a table of two rows and stores a table form ROWS_TF over it, so that two of the
    // three grids below can find their form by its alias.
    TTblInfo rows;
    Describe(rows, QStringLiteral("ROWS"));
    AddField(rows, "ID", 0, 0, 0, {}, 11);
    AddField(rows, "NAIM", 1, 20);
    TTblIndex* pk = rows.Indexes.Add();
    pk->Name = "ROWS_PK";
    pk->Key = "ID";
    pk->Primary = pk->Unique = true;
    MakeTable(rows, {{1, Q(u"Болт")}, {2, Q(u"Гайка")}});
    TTfInfo info;
    info.Item = GetTfMan()->GetList().Add();
    info.TfAlias = QStringLiteral("ROWS_TF");
    info.TblAlias = QStringLiteral("ROWS");
    info.Title = Q(u"Строки");
    TTfColumn& column = *info.Columns.Add();
    column.FieldAlias = QStringLiteral("NAIM");
    column.ColTitle = Q(u"Наименование");
    // Has to be stored before the form is built, as the grids look for ROWS_TF then.
    GetTfMan()->SaveInfo(info, true);
    for (const char* name : {"NOW", "LATER", "NEVER"})
        array.AddMesto(MakePlace("GRIDS", QString::fromLatin1(name), TMValue().ChangeType(vtSpecial1)));

    TFWElement pages = El("TWizCtlPages", "pg", 4, 4, 392, 200, {});
    pages.Parents.Add({"ts1", Q(u"Первая")});
    pages.Parents.Add({"ts2", Q(u"Вторая")});
    pages.Children.push_back(El("TWizCtlGrid", "gNow", 4, 4, 370, 70, {Text(43, "ROWS_TF"), Text(26, "GRIDS@NOW")}, 0));
    pages.Children.push_back(El("TWizCtlGrid", "gNever", 4, 80, 370, 70, {Text(43, "NO_SUCH_TF"), Text(26, "GRIDS@NEVER")}, 0));
    pages.Children.push_back(
        El("TWizCtlGridPrt", "gLater", 4, 4, 370, 140, {Text(43, "ROWS_TF"), Text(26, "GRIDS@LATER"), Bool(56, true)}, 1));
    TFormInterpr interp(&array, false);
    std::vector<TFWElement> top;
    top.push_back(std::move(pages));
    Build(interp, MakeForm("F", 400, 210, std::move(top)));
    TInterpForm& form = *interp.GetForm();
    auto* now = Find<TMasGrid>(form, "gNow");
    auto* later = Find<TMasGrid>(form, "gLater");
    // The grid whose table form is unknown is hidden and none of the form's grids.
    EXPECT_EQ(interp.GridPlaces, (std::vector<TMesto*>{&Place("GRIDS@NOW"), &Place("GRIDS@LATER")}));
    EXPECT_FALSE(Find<TMasGrid>(form, "gNever")->isVisibleTo(&form));
    // The grid on the visible sheet is open as soon as the form is built, before it is shown; the
    // one on the second sheet is not.
    EXPECT_TRUE(now->Active());
    EXPECT_FALSE(later->Active());
    int pageChanges = 0;
    // Set after building, so the counter starts with the run of the form.
    interp.OnPageChange = [&](QTabWidget*) { ++pageChanges; };
    Run(interp, [&](TInterpForm& f) {
        QApplication::processEvents();
        // Showing the form does not open the grid of the hidden sheet either.
        EXPECT_FALSE(later->Active());
        auto* tabs = Find<QTabWidget>(f, "pg");
        // A click on the tab itself, so the page changes the way it does for a user: the grid
        // opens and the handler is called once.
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
        EXPECT_EQ(tabs->currentIndex(), 1);
        EXPECT_TRUE(later->Active());
        EXPECT_TRUE(later->isVisible());
        EXPECT_EQ(pageChanges, 1);
        SavePng(f, QStringLiteral("grids.png"));
        f.done(2);
    });
    EXPECT_TRUE(prompts.shown().empty()) << Texts().join(u'|').toStdString();
}

// --- the modal run ---------------------------------------------------------------------------

TEST_P(InterpForms, OkStoresTheChangedRecord)
{
    TFormInterpr interp(&array, false);
    Build(interp, EveryKind());
    const int result = Run(interp, [&](TInterpForm& f) {
        auto* edit = Find<TMasEdit>(f, "eNaim");
        edit->setFocus();
        // Enter comes before the typing and again after it. Ctrl+A in between makes the new text
        // replace Станок instead of being added to it, and after the second Enter the form counts
        // as changed.
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, "Lathe 16K20");
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_TRUE(f.IsModified());
        QTest::mouseClick(Find<TMasButton>(f, "bOk"), Qt::LeftButton);
    });
    // OK is of kind 1, which becomes the result of the run.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Cell("NAIM"), QStringLiteral("Lathe 16K20"));
}

TEST_P(InterpForms, CalculatedEditFollowsThePlacesItsFormulaUses)
{
    TFormInterpr interp(&array, false);
    Build(interp, EveryKind());
    Run(interp, [&](TInterpForm& f) {
        // eKol lies on the first sheet, which must be current for the edit to take the focus.
        Find<QTabWidget>(f, "pgMain")->setCurrentIndex(0);
        auto* kol = Find<TMasEdit>(f, "eKol");
        // The names come in alphabetical order, CENA before KOL, although the formula uses KOL
        // first.
        EXPECT_EQ(Find<TMasEdit>(f, "eStoim")->DependencyNames(), (QStringList{"SUM.CENA", "SUM.KOL"}));
        kol->setFocus();
        QTest::keyClick(kol, Qt::Key_Return);
        QTest::keyClick(kol, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(kol, "3");
        QTest::keyClick(kol, Qt::Key_Return);
        // The new quantity 3 times the price 10 gives 30 in place of the stored 20, before OK is
        // pressed.
        EXPECT_DOUBLE_EQ(Place("SUM@STOIM").Value.AsDouble(), 30.0);
        QTest::mouseClick(Find<TMasButton>(f, "bOk"), Qt::LeftButton);
    });
    // The calculated value reaches the record, not just the edit.
    EXPECT_EQ(Cell("STOIM").toDouble(), 30.0);
}

TEST_P(InterpForms, EscOnAChangedFormAsksWhetherToSave)
{
    // Yes and No both close the form with 2, the kind of its cancel button, and differ in whether
    // the record changes. Cancel keeps the form open, so Run closes it with 99.
    struct Case {
        const char* what;
        int answer;
        int result;
        bool stored;
    };
    const Case cases[] = {
        {"yes stores", mrYes, 2, true},
        {"no drops", mrNo, 2, false},
        {"cancel stays", mrCancel, 99, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The record is put back to Станок and loaded into the places again, because the first
        // case stores Пресс.
        table.Edit();
        table.FieldByName(QStringLiteral("NAIM")).SetValue(Q(u"Станок"));
        table.Post();
        array.LoadFromDataSet(&table);
        TFormInterpr interp(&array, false);
        Build(interp, EveryKind());
        prompts.Answer(c.answer, Q(u"Сохранить измененные данные?"));
        const int result = Run(interp, [&](TInterpForm& f) {
            // The value is set through the array and not typed, so the form is marked as changed
            // by hand.
            f.Places->SetValueShow(QStringLiteral("DOC@NAIM"), TMValue(Q(u"Пресс")));
            f.SetModified(true);
            // The key goes to the OK button; Esc must reach the cancel button from whichever
            // control has the focus.
            QTest::keyClick(Find<TMasButton>(f, "bOk"), Qt::Key_Escape);
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(Cell("NAIM"), c.stored ? Q(u"Пресс") : Q(u"Станок"));
        // A run that stored nothing may leave the record in editing; cancelling lets the next case
        // start from browsing.
        if (table.State() != dsBrowse) table.Cancel();
        EXPECT_EQ(prompts.shown().back().caption, Q(u"Накладная"));
    }
}

TEST_P(InterpForms, TestModeStoresNothingAndRefusesToPrint)
{
    // The second argument switches on test mode, which also puts Тест before the title.
    TFormInterpr interp(&array, true);
    Build(interp, EveryKind());
    EXPECT_EQ(interp.GetForm()->windowTitle(), Q(u"Тест - Накладная"));
    prompts.Answer(mrOk, Q(u"Печать в режиме тестирования не предусмотрена"));
    const int result = Run(interp, [&](TInterpForm& f) {
        f.Places->SetValueShow(QStringLiteral("DOC@NAIM"), TMValue(Q(u"Пресс")));
        f.SetModified(true);
        // The form is changed at this point, yet the refusal is the only message: the question
        // about saving is not asked.
        QTest::keyClick(Find<TMasEdit>(f, "eNaim"), Qt::Key_F8);
        QTest::mouseClick(Find<TMasButton>(f, "bOk"), Qt::LeftButton);
    });
    // OK still closes the form with its usual result, while the record stays as it was.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Texts(), QStringList{Q(u"Печать в режиме тестирования не предусмотрена")});
    EXPECT_EQ(Cell("NAIM"), Q(u"Станок"));
}

TEST_P(InterpForms, F8AsksToSaveFirstAndPrintsThroughTheHandler)
{
    TFormInterpr interp(&array, false);
    int printed = 0;
    interp.OnPrint = [&](TFormInterpr&) { ++printed; };
    Build(interp, EveryKind());
    // F8 is pressed twice. The first answer, No, stops the printing; the second, Yes, saves the
    // record, clears the changed mark and calls the handler.
    prompts.Answer(mrNo, Q(u"Перед печатью документ необходимо сохранить!"));
    prompts.Answer(mrYes, Q(u"Перед печатью документ необходимо сохранить!"));
    Run(interp, [&](TInterpForm& f) {
        f.Places->SetValueShow(QStringLiteral("DOC@NAIM"), TMValue(Q(u"Пресс")));
        f.SetModified(true);
        QTest::keyClick(Find<TMasEdit>(f, "eNaim"), Qt::Key_F8);
        EXPECT_EQ(printed, 0);
        QTest::keyClick(Find<TMasEdit>(f, "eNaim"), Qt::Key_F8);
        EXPECT_EQ(printed, 1);
        EXPECT_FALSE(f.IsModified());
        f.done(2);
    });
    // The form was closed with 2 and not through OK, so the new name can have been stored only by
    // the saving before printing.
    EXPECT_EQ(Cell("NAIM"), Q(u"Пресс"));
}

TEST_P(InterpForms, DefaultPrintWithoutATableFormSaysSo)
{
    // No print handler is set here, and the form is unchanged, so no question about saving comes
    // before the message.
    TFormInterpr interp(&array, false);
    Build(interp, EveryKind());
    prompts.Answer(mrOk, Q(u"Здесь печать не предусмотрена"));
    Run(interp, [&](TInterpForm& f) {
        QTest::keyClick(Find<TMasEdit>(f, "eNaim"), Qt::Key_F8);
        f.done(2);
    });
    EXPECT_EQ(Texts(), QStringList{Q(u"Здесь печать не предусмотрена")});
}

TEST_P(InterpForms, InitActionsRunOnShowAndTheirChangesAreStored)
{
    // One place gets an action that changes the name, another an action that throws. The failure
    // is shown as a message and must prevent neither the other action nor the form from going on.
    TMInit init{QStringLiteral("InitNaim"), QStringLiteral("<BP.DAT>")};
    TMInit failing{QStringLiteral("InitFail"), QStringLiteral("<BP.DAT>")};
    procs.Add("InitNaim", "InitNaim", [&](TValidInfo*, TF7Info*) {
        array.SetValueShow(QStringLiteral("DOC@NAIM"), TMValue(Q(u"Из инициализации")));
        // Marks the array as changed, which the form takes over as its own changed state; the step
        // checks this below.
        array.Changed = 1;
        return QString();
    });
    procs.Add("InitFail", "InitFail", [](TValidInfo*, TF7Info*) -> QString { throw Exception(Q(u"Сбой инициализации")); });
    Place("DOC@NAIM").Init = &init;
    Place("SUM@CENA").Init = &failing;
    prompts.Answer(mrOk, Q(u"Сбой инициализации"));
    TFormInterpr interp(&array, false);
    Build(interp, EveryKind());
    const int result = Run(interp, [&](TInterpForm& f) {
        // The actions have run by the time the step starts, and the edit already shows their
        // value.
        EXPECT_EQ(Find<TMasEdit>(f, "eNaim")->GetText(), Q(u"Из инициализации"));
        EXPECT_TRUE(f.IsModified());
        QTest::mouseClick(Find<TMasButton>(f, "bOk"), Qt::LeftButton);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Cell("NAIM"), Q(u"Из инициализации"));
    EXPECT_EQ(Texts(), QStringList{Q(u"Сбой инициализации")});
    // init and failing are locals of this test while the array belongs to the fixture, so the
    // pointers are cleared before they go out of scope.
    Place("DOC@NAIM").Init = nullptr;
    Place("SUM@CENA").Init = nullptr;
}

TEST_P(InterpForms, ViewOnlyTableGivesAViewModeForm)
{
    // Set before the form is built, since the title and the state of the controls are checked
    // without running the form.
    table.FViewOnly = true;
    std::vector<TFWElement> top;
    top.push_back(El("TWizCtlEdit", "eNaim", 10, 10, 200, 22, {Text(26, "DOC@NAIM")}));
    top.push_back(El("TWizCtlCheckBox", "cbFlag", 10, 40, 120, 20, {Text(26, "DOC@FLAG")}));
    top.push_back(El("TWizCtlButton", "bRun", 10, 70, 80, 24, {Int(10, 110), Text(26, "Run"), Bool(50, true)}));
    top.push_back(El("TWizCtlButton", "bOk", 100, 70, 80, 24, {Int(10, 1)}));
    TFormInterpr interp(&array, false);
    Build(interp, MakeForm(Q(u"Карточка"), 220, 100, std::move(top)));
    TInterpForm& form = *interp.GetForm();
    EXPECT_EQ(form.windowTitle(), Q(u"Карточка (просмотр)"));
    EXPECT_TRUE(form.ViewMode());
    // In view mode the edit becomes read-only but not disabled. The check box and the button of
    // kind 110 are disabled, and the OK button stays usable so that the form can be closed.
    EXPECT_TRUE(Find<TMasEdit>(form, "eNaim")->IsReadOnly());
    EXPECT_FALSE(Find<QWidget>(form, "cbFlag")->isEnabled());
    EXPECT_FALSE(Find<QWidget>(form, "bRun")->isEnabled());
    EXPECT_TRUE(Find<QWidget>(form, "bOk")->isEnabled());
    table.FViewOnly = false;
}

TEST_P(InterpForms, FirstActivationAppendsARecordForAnEmptyKeyPlace)
{
    // A number without a value makes the key place empty, which is what leads to a new record.
    Place("DOC@ID").Value = TMValue().ChangeType(vtNumber);
    TFormInterpr interp(&array, false);
    int activated = 0;
    interp.OnActivated = [&](TFormInterpr&) { ++activated; };
    Build(interp, MakeForm("F", 200, 60, {El("TWizCtlEdit", "e", 10, 10, 120, 22, {Text(26, "DOC@NAIM")})}));
    Run(interp, [&](TInterpForm& f) {
        QApplication::processEvents();
        // The step runs after the activation; further events are processed first, so a second call
        // of the handler would be counted too.
        EXPECT_EQ(activated, 1);
        EXPECT_EQ(table.State(), dsInsert);
        f.done(2);
    });
    // Leaves the appended record without storing it.
    if (table.State() != dsBrowse) table.Cancel();
}

TEST_P(InterpForms, AnEmptyFormIsADialogOfTheStoredSizeMovedOntoTheScreen)
{
    TFormInterpr interp(&array, false);
    // A caption set on the interpreter before building takes the place of the stored one, F.
    interp.Caption = Q(u"Своя надпись");
    TFWForm stored = MakeForm("F", 240, 120);
    // Both edges are moved far off the screen by the same distance, so the width stays 240 and
    // just the position has to be corrected.
    stored.Form.Header.Left = 100000;
    stored.Form.Header.Right = 100240;
    Build(interp, stored);
    TInterpForm& form = *interp.GetForm();
    EXPECT_EQ(form.windowTitle(), Q(u"Своя надпись"));
    EXPECT_EQ(form.size(), QSize(240, 120));
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(QRect(form.pos(), form.size()))) << form.pos().x();
}

// The suite is run over SQLite, with the driver's name in the test names.
INSTANTIATE_TEST_SUITE_P(Sqlite, InterpForms, ::testing::Values(TestDriver::Sqlite), XTableDriverName);

}  // namespace
