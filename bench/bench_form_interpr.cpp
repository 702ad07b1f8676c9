// A stored screen form of 200 controls (every kind, three pages) interpreted and shown over
// the array of a record of OC_NOM, against the same 200 place-bound widgets built and shown
// by hand (target: within 2 times); and the same with OC_NOM holding 100,000 cards against
// 1,000 (target: within 1.2 times: the form reads the record it is given, no other row). An
// error shown while a form is built or a control that shows another value than the hand-made
// one fails the run.

#include "bench_checks.h"
#include "bench_database.h"
#include "bench_dictionary.h"
#include "platform/db/field.h"
#include "platform/ui/application.h"
#include "screenforms/forms/form_interpr.h"
#include "screenforms/forms/mas_grid.h"
#include "screenforms/forms/mas_image.h"
#include "tableforms/mesto.h"
#include "tables/xtable.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

// One form is described twice: StoredForm writes it as bytes for the interpreter, and ByHand
// builds the same widgets directly, both taking the kinds from KindOf. Cards supplies the table,
// the current record and the array of places that either side binds to. Each timed run builds the
// form, shows it modally, notes the first edit's text and closes it from a zero timer. Main
// alternates the two sides over a small and a large table, then checks the texts, the ratio
// between the sides and the growth with the table's size.
constexpr int kPages = 3;
constexpr int kPerPage = 66;  // with the pages control and the two buttons: 200
constexpr int kRounds = 11;

// The vector is taken by value, so sorting leaves the caller's rounds in order. It must not be
// empty; with kRounds at 11 the result is element 5, the true middle.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The property's number and its value type are packed into one code, so the type named here has to
// fit the value passed beside it.
TPropValue Text(int number, const QString& text) { return TPropValue(MakePropCode(number, ptText), text); }
TPropValue Int(int number, int value) { return TPropValue(MakePropCode(number, ptInteger), value); }

// Takes a size but stores edges: the edit in slot 11 is at 658, 38 and measures 120 by 22, so its
// header ends at 778, 60. A parent of -1 is for elements that lie on the form itself; controls on
// a page pass the page's index.
TFWElement El(const QString& cls, const QString& name, int left, int top, int width, int height,
              std::vector<TPropValue> props, int parent = -1)
{
    TFWElement e;
    e.Header = {cls, name, left, top, left + width, top + height};
    e.Props = std::move(props);
    e.ParentIndex = parent;
    return e;
}

// Slot i binds to entry i % 5. Each name must be a place that Cards adds, as ByHand reads the
// found place's value without a test.
const char* const kEditPlaces[] = {"_FIELDS@NAME", "_FIELDS@INV_N", "_FIELDS@SUMMA", "_FIELDS@DATE_IN", "_FIELDS@COD"};

// The kind of the i-th control of a page, in turn: edits, labels, check boxes, radio groups,
// combo boxes, buttons, images, shapes, groups and grids.
QString KindOf(int i)
{
    // Sixty-six slots make six turns of these eleven kinds. Slot 65 would be an edit (65 % 11 is
    // 10) but becomes the page's one grid. Slot 0 has to stay an edit, because both sides read
    // their text from it.
    static const char* const kinds[] = {"TWizCtlEdit", "TWizCtlLabel", "TWizCtlEdit",  "TWizCtlCheckBox",
                                        "TWizCtlRadioGroup", "TWizCtlComboBox", "TWizCtlButton", "TWizCtlImage",
                                        "TWizCtlShape", "TWizCtlGroup", "TWizCtlEdit"};
    if (i == kPerPage - 1) return QStringLiteral("TWizCtlGrid");
    return QString::fromLatin1(kinds[i % 11]);
}

// Slots fill six columns of 130 by rows of 30, so slot 65 lands at 658, 308. The kinds are tested
// in turn and the last return takes what remains, which is the grid; a kind added to KindOf needs
// its own branch here and in ByHand.
TFWElement ControlOf(int page, int i)
{
    const QString name = QStringLiteral("c%1_%2").arg(page).arg(i);
    const QString kind = KindOf(i);
    const int x = 8 + (i % 6) * 130, y = 8 + (i / 6) * 30;
    const QString place = QString::fromLatin1(kEditPlaces[i % 5]);
    if (kind == QLatin1String("TWizCtlEdit"))
        return El(kind, name, x, y, 120, 22, {Text(26, place), Int(6, i)}, page);
    // Property 7 carries the name of the next slot: label c0_1 names c0_2, which is an edit, since
    // an edit follows the label in the cycle.
    if (kind == QLatin1String("TWizCtlLabel"))
        return El(kind, name, x, y + 4, 120, 16,
                  {Text(7, QStringLiteral("c%1_%2").arg(page).arg(i + 1)), Text(27, QStringLiteral("Метка %1").arg(i))}, page);
    if (kind == QLatin1String("TWizCtlCheckBox")) return El(kind, name, x, y, 120, 20, {Text(26, "OC@FLAG"), Int(6, i)}, page);
    // The text starts with the place, followed by pairs of code and caption. A and B are the codes
    // that Cards writes into KOD, and ByHand passes the same text to SetItemsFromText.
    if (kind == QLatin1String("TWizCtlRadioGroup"))
        return El(kind, name, x, y, 120, 28, {Text(26, QStringLiteral("_FIELDS@KOD;A;Первый;B;Второй")), Int(31, 2), Int(6, i)}, page);
    if (kind == QLatin1String("TWizCtlComboBox"))
        return El(kind, name, x, y, 120, 22, {Text(26, QStringLiteral("_FIELDS@KOD;A;Первый;B;Второй")), Text(33, "0;"), Int(6, i)}, page);
    if (kind == QLatin1String("TWizCtlButton"))
        return El(kind, name, x, y, 120, 24, {Int(10, 108), Text(26, "OC@CMD"), Int(6, i), Text(27, QStringLiteral("Кнопка"))}, page);
    if (kind == QLatin1String("TWizCtlImage")) return El(kind, name, x, y, 120, 24, {Text(26, "OC@PIC"), Int(6, i)}, page);
    if (kind == QLatin1String("TWizCtlShape")) return El(kind, name, x, y, 120, 24, {Text(27, QString())}, page);
    if (kind == QLatin1String("TWizCtlGroup"))
        return El(kind, name, x, y, 120, 26, {Int(6, i), Text(27, QStringLiteral("Группа"))}, page);
    return El(kind, name, x, y, 120, 26, {Text(26, "GRIDS@ROWS"), Int(56, 1), Int(6, i)}, page);
}

QByteArray StoredForm()
{
    TFWForm form;
    form.Form.Header = {QString(), QStringLiteral("Карточка основного средства"), 0, 0, 800, 480};
    TFWElement pages = El(QStringLiteral("TWizCtlPages"), QStringLiteral("pages"), 4, 4, 792, 430, {Int(6, 0)});
    for (int p = 0; p < kPages; ++p) {
        // The controls of all pages go into one flat list and find their page by ParentIndex, so
        // pages must be added in the order of p.
        pages.Parents.Add({QStringLiteral("ts%1").arg(p), QStringLiteral("Страница %1").arg(p + 1)});
        for (int i = 0; i < kPerPage; ++i) pages.Children.push_back(ControlOf(p, i));
    }
    // The element is moved to spare a copy of its 198 children; pages must not be used after this.
    form.Form.Children.push_back(std::move(pages));
    form.Form.Children.push_back(El(QStringLiteral("TWizCtlButton"), QStringLiteral("ok"), 620, 444, 80, 26,
                                    {Int(10, 1), Int(6, 1), Text(27, QStringLiteral("OK"))}));
    form.Form.Children.push_back(El(QStringLiteral("TWizCtlButton"), QStringLiteral("cancel"), 706, 444, 80, 26,
                                    {Int(10, 2), Int(6, 2), Text(27, QStringLiteral("Отмена"))}));
    return WriteFWForm(form);
}

// OC_NOM of `rows` cards and the record in the middle, its array with the places the form uses.
struct Cards {
    // The order matters: the table is filled and described in the dictionary before it is opened
    // by alias, and it stands on its card before the array loads from it. The suffix keeps the two
    // tables apart in one database.
    Cards(BenchDatabase& b, const QString& suffix, int rows)
    {
        const QString name = QStringLiteral("OC_NOM") + suffix;
        b.db.Execute(QStringLiteral("CREATE TABLE %1 (COD INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(60), "
                                    "INV_N VARCHAR(20), SUMMA REAL, DATE_IN DATE, KOD VARCHAR(5))")
                         .arg(name));
        b.db.StartTransaction();
        QSqlQuery q(b.db.Handle());
        q.prepare(QStringLiteral("INSERT INTO %1 (COD, NAME, INV_N, SUMMA, DATE_IN, KOD) VALUES (?, ?, ?, ?, ?, ?)").arg(name));
        for (int i = 1; i <= rows; ++i) {
            q.bindValue(0, i);
            q.bindValue(1, QStringLiteral("Основное средство %1").arg(i));
            // Padded with zeros to eight digits: card 500 gets 00000500.
            q.bindValue(2, QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')));
            q.bindValue(3, i * 10.5);
            q.bindValue(4, QDate(2020, 1, 1).addDays(i % 1500));
            q.bindValue(5, i % 2 ? QStringLiteral("A") : QStringLiteral("B"));
            if (!q.exec()) BenchFail(QStringLiteral("insert into ") + name);
        }
        b.db.Commit();
        DescribeBenchTable(name, {{"COD", 0, 0, 11}, {"NAME", 1, 60, 0}, {"INV_N", 1, 20, 0}, {"SUMMA", 0, 0, 2},
                                  {"DATE_IN", 2, 0, 0}, {"KOD", 1, 5, 0}});
        table.SetTblAlias(name);
        table.Open();
        // The middle card is 500 of 1,000 or 50000 of 100,000. Both numbers are even, so both
        // records have KOD B and the two forms show the same choice.
        if (!table.Locate(QStringLiteral("COD"), Variant(rows / 2))) BenchFail(QStringLiteral("no card ") + QString::number(rows / 2));
        array.SetDataSet(&table);
        // A place with a field goes into the group _FIELDS, one with an empty field name into OC.
        // This yields the names the form asks for, such as _FIELDS@NAME and OC@FLAG. The field is
        // tested by its first character, so pass an empty string, not null.
        auto add = [&](const char* placeName, const char* field, TMValue value) {
            const QString group = *field ? QStringLiteral("_FIELDS") : QStringLiteral("OC");
            auto* place = new TMesto(TMName(QString(), QString::fromLatin1(placeName), QString::fromLatin1(field),
                                            QString::fromLatin1(placeName), group, QString(), QString()),
                                     0, 0);
            place->Value = value;
            array.AddMesto(place);
        };
        add("COD", "COD", TMValue(0.0));
        add("NAME", "NAME", TMValue(QString()));
        add("INV_N", "INV_N", TMValue(QString()));
        add("SUMMA", "SUMMA", TMValue(0.0));
        add("DATE_IN", "DATE_IN", TMValue(TMDate()));
        add("KOD", "KOD", TMValue(QString()));
        // Loaded here, between the two sets of places: those above have a column in the table,
        // those below have none and keep the values given to them.
        array.LoadFromDataSet(&table);
        add("FLAG", "", TMValue(false));
        add("PIC", "", TMValue().ChangeType(vtBlob));
        add("CMD", "", TMValue().ChangeType(vtSpecial2));
        // Built without the helper, which cannot give the group GRIDS.
        auto* grid = new TMesto(TMName(QString(), QStringLiteral("ROWS"), QString(), QStringLiteral("ROWS"),
                                       QStringLiteral("GRIDS"), QString(), QString()),
                                0, 0);
        grid->Value = TMValue().ChangeType(vtSpecial1);
        array.AddMesto(grid);
    }
    // Declared before the array, so it is destroyed after the array that was given its address.
    TXTable table;
    TMasOb array;
};

// The form interpreted and shown modally until its first activation is over.
double Interpreted(Cards& cards, const QByteArray& stored, QString& shown)
{
    // Reading the bytes, building, showing and destroying the form all fall inside the measured
    // time.
    return BenchSeconds([&] {
        TFormInterpr interp(&cards.array, false);
        // The return leaves just the lambda: the time so far is still measured and the shown text
        // keeps its former value.
        if (!interp.ReadForm(stored)) {
            BenchFail(QStringLiteral("the form was not built"));
            return;
        }
        // Set before Show, which does not return until the form is closed.
        interp.OnActivated = [&](TFormInterpr& i) {
            TInterpForm* form = i.GetForm();
            if (auto* edit = form->findChild<TMasEdit*>(QStringLiteral("c0_0"))) shown = edit->GetText();
            // The zero timer puts off closing until control is back in the event loop, after this
            // handler has returned. With the form as its context, the call is dropped if the form
            // is gone first.
            QTimer::singleShot(0, form, [form] { form->done(2); });
        };
        interp.Show(false);
    });
}

// The same widgets, bound to the same places, made and shown by hand.
double ByHand(Cards& cards, QString& shown)
{
    return BenchSeconds([&] {
        // A separate array, so that Form is set on this one and not on the record's. It is
        // declared before the form, so the widgets that hold its address are destroyed first.
        TMasOb array(cards.array);
        TPlaceForm form;
        array.Form = &form;
        form.setWindowTitle(QStringLiteral("Карточка основного средства"));
        form.setFixedSize(800, 480);
        auto* pages = new QTabWidget(&form);
        pages->setGeometry(4, 4, 792, 430);
        for (int p = 0; p < kPages; ++p) {
            // Made without a parent, since addTab hands the page over to the tab widget.
            auto* page = new QWidget;
            pages->addTab(page, QStringLiteral("Страница %1").arg(p + 1));
            // Reset for each page, so a tab order is chained within one page.
            QWidget* previous = nullptr;
            for (int i = 0; i < kPerPage; ++i) {
                const QString kind = KindOf(i);
                // The position repeats the formula in ControlOf; change the two together.
                const QRect r(8 + (i % 6) * 130, 8 + (i / 6) * 30, 120, 22);
                QWidget* w = nullptr;
                TMesto* place = array.FindMesto(QString::fromLatin1(kEditPlaces[i % 5]));
                if (kind == QLatin1String("TWizCtlEdit")) {
                    auto* e = new TMasEdit(page, place, &array);
                    e->SetValue(place->Value);
                    w = e;
                } else if (kind == QLatin1String("TWizCtlLabel")) {
                    auto* l = new QLabel(QStringLiteral("Метка %1").arg(i), page);
                    w = l;
                } else if (kind == QLatin1String("TWizCtlCheckBox")) {
                    auto* c = new TMasCheckBox(page, array.FindMesto(QStringLiteral("OC@FLAG")), &array);
                    c->ShowValue(TMValue(false));
                    w = c;
                } else if (kind == QLatin1String("TWizCtlRadioGroup")) {
                    TMesto* kod = array.FindMesto(QStringLiteral("_FIELDS@KOD"));
                    auto* g = new TMasRadioGroup(page, kod, &array);
                    g->SetItemsFromText(QStringLiteral("_FIELDS@KOD;A;Первый;B;Второй"));
                    g->SetColumns(2);
                    g->ShowValue(kod->Value);
                    w = g;
                } else if (kind == QLatin1String("TWizCtlComboBox")) {
                    TMesto* kod = array.FindMesto(QStringLiteral("_FIELDS@KOD"));
                    auto* c = new TMasComboBox(page, kod, &array);
                    c->SetItemsFromText(QStringLiteral("_FIELDS@KOD;A;Первый;B;Второй"));
                    c->ShowValue(kod->Value);
                    w = c;
                } else if (kind == QLatin1String("TWizCtlButton")) {
                    auto* b = new TMasButton(page, &array, array.FindMesto(QStringLiteral("OC@CMD")), 108, QString());
                    b->setText(QStringLiteral("Кнопка"));
                    w = b;
                } else if (kind == QLatin1String("TWizCtlImage")) {
                    auto* m = new TMasImage(page, array.FindMesto(QStringLiteral("OC@PIC")), &array);
                    m->LoadFromValue();
                    w = m;
                } else if (kind == QLatin1String("TWizCtlShape")) {
                    w = new QWidget(page);
                } else if (kind == QLatin1String("TWizCtlGroup")) {
                    w = new QGroupBox(QStringLiteral("Группа"), page);
                } else {
                    auto* g = new TMasGrid(page, &array);
                    g->SetPlaceName(QStringLiteral("GRIDS@ROWS"));
                    g->SetDeferredInit(true);
                    g->TablePanel()->hide();
                    w = g;
                }
                w->setGeometry(r);
                // Widgets that do not take focus by Tab are passed over: the link runs from the
                // last one that does to the next. The & binds tighter than the &&, so the policy
                // is masked first.
                if (previous && w->focusPolicy() & Qt::TabFocus) QWidget::setTabOrder(previous, w);
                if (w->focusPolicy() & Qt::TabFocus) previous = w;
                // The cast holds because KindOf(0) is an edit. Each page overwrites the text, but
                // slot 0 is bound to NAME on all three, so the result is the same.
                if (i == 0) shown = static_cast<TMasEdit*>(w)->GetText();
            }
        }
        for (const char* name : {"OK", "Отмена"}) {
            auto* b = new TMasButton(&form, &array, nullptr, 1, QString());
            b->setText(QString::fromUtf8(name));
        }
        // The dialog's own start, as the interpreted form has it: the controls hear it once.
        // Shown: the pending events (the first paint among them) are handled before it closes.
        QTimer::singleShot(0, &form, [&form] {
            QApplication::processEvents();
            form.done(2);
        });
        form.ShowModal();
        // The array outlives the form, so the pointer is cleared before the form is destroyed.
        array.Form = nullptr;
    });
}

}  // namespace

int main(int argc, char** argv)
{
    UseBenchPrompts();
    // Must come before the application object, because Qt chooses its platform plugin while that
    // is constructed. The offscreen plugin needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    // Without a buffer, lines already printed are not lost if the run ends abnormally.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    BenchDatabase b;
    UseBenchDictionary(b.dir.path());
    // The bytes name places and no table, so one form serves both sizes; the array passed in
    // decides which table's record is shown.
    const QByteArray stored = StoredForm();
    const int sizes[2] = {1000, 100000};
    Cards small(b, QStringLiteral("_0"), sizes[0]);
    Cards large(b, QStringLiteral("_1"), sizes[1]);
    Cards* cards[2] = {&small, &large};
    QString viaForm[2], viaHand[2];
    for (int s = 0; s < 2; ++s) {  // warms both sides
        Interpreted(*cards[s], stored, viaForm[s]);
        ByHand(*cards[s], viaHand[s]);
    }
    // The two sizes take turns, so that neither gets the machine's better moments.
    std::vector<double> interpreted[2], hand[2], ratios[2];
    for (int r = 0; r < kRounds; ++r)
        for (int s = 0; s < 2; ++s) {
            interpreted[s].push_back(Interpreted(*cards[s], stored, viaForm[s]));
            hand[s].push_back(ByHand(*cards[s], viaHand[s]));
            // Each ratio pairs two runs made one after the other, so a slow spell tends to weigh
            // on both. The target is checked against the median of these ratios, not the ratio of
            // the medians.
            ratios[s].push_back(interpreted[s].back() / hand[s].back());
        }
    double ours[2] = {0, 0};
    for (int s = 0; s < 2; ++s) {
        BenchSame(viaForm[s], viaHand[s], QStringLiteral("the first edit's text"));
        // Two empty texts would also be equal, so the comparison above needs this check beside it.
        BenchCheck(!viaForm[s].isEmpty(), QStringLiteral("the first edit shows the card's name"));
        // The machine is shared: the best round of each side counts for the growth.
        ours[s] = *std::min_element(interpreted[s].begin(), interpreted[s].end());
        std::printf("form of 200 controls over OC_NOM of %d cards: interpreted %.1f ms, by hand %.1f ms (medians), "
                    "ratio %.2f (target 2)\n",
                    sizes[s], Median(interpreted[s]) * 1000, Median(hand[s]) * 1000, Median(ratios[s]));
        BenchTarget(QStringLiteral("interpreted form over %1 cards / by hand").arg(sizes[s]), Median(ratios[s]), 2);
    }
    std::printf("interpreted form, best of each, 100000 cards / 1000 cards: %.2f (target 1.2)\n", ours[1] / ours[0]);
    // With best rounds of 50 ms and 60 ms the growth would be 1.2, right at the target.
    BenchTarget(QStringLiteral("interpreted form, 100000 cards / 1000 cards"), ours[1] / ours[0], 1.2);
    return BenchExit();
}
