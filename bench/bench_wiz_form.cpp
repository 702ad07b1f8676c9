// A stored screen form of 1,000 controls (every kind, three pages) read into the screen-form
// designer and written back, against the screen-form interpreter building the same form over
// the same places (target: within 3 times, medians of the rounds). The bytes the designer
// writes must be those it read: any difference fails the run.

#include "bench_checks.h"
#include "bench_database.h"
#include "bench_dictionary.h"
#include "platform/ui/application.h"
#include "screenforms/forms/form_interpr.h"
#include "screenforms/forms/wiz_form.h"
#include "screenforms/forms/wiz_panel.h"
#include "screenforms/fw_stream.h"
#include "screenforms/wiz_params.h"
#include "tableforms/mas_ob.h"

#include <QApplication>
#include <QBuffer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kPages = 3;
constexpr int kPerPage = 333;  // with the pages control: 1,000
// The 3 × 333 page controls plus the pages control itself make 1,000.
constexpr int kRounds = 7;

// Takes a copy, so sorting leaves the caller's rounds in their order. The vector must not be
// empty; with 7 rounds the result is element 3 of the sorted values.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The property code joins the number with the value's type, so the helper chosen must match the
// type of the value stored.
TPropValue Text(int number, const QString& text) { return TPropValue(MakePropCode(number, ptText), text); }
TPropValue Int(int number, int value) { return TPropValue(MakePropCode(number, ptInteger), value); }

// The header holds edges, not sizes: left 8 and width 90 give a right edge of 98. The parent is an
// index into the Parents of the enclosing element, and -1 means that no page is named.
TFWElement El(const QString& cls, const QString& name, int left, int top, int width, int height,
              std::vector<TPropValue> props, int parent = -1)
{
    TFWElement e;
    e.Header = {cls, name, left, top, left + width, top + height};
    e.Props = std::move(props);
    e.ParentIndex = parent;
    return e;
}

// The i-th control of a page: the kinds in turn, each with the codes a stored form gives it.
TFWElement ControlOf(int page, int i)
{
    // The modulus below must equal the length of this list. The edit kind stands in it twice, so
    // two of every 11 controls are edits.
    static const char* const kinds[] = {"TWizCtlEdit",     "TWizCtlLabel",      "TWizCtlButton",   "TWizCtlCheckBox",
                                        "TWizCtlRadioGroup", "TWizCtlComboBox", "TWizCtlGroup",    "TWizCtlShape",
                                        "TWizCtlImage",    "TWizCtlEdit",       "TWizCtlGrid"};
    const QString kind = QString::fromLatin1(kinds[i % 11]);
    const QString name = QStringLiteral("c%1_%2").arg(page).arg(i);
    // Eight columns 96 apart, in rows only 10 apart, so neighbouring rows overlap. The last
    // control, i = 332, lands at x = 392, y = 418 and, being a 24-high button, ends at 442, inside
    // the 470 of the pages control.
    const int x = 8 + (i % 8) * 96, y = 8 + (i / 8) * 10;
    const QString caption = QStringLiteral("Элемент %1").arg(i);
    // The codes given to each kind have to be the ones the designer writes back for it, since main
    // compares the two byte arrays whole.
    if (kind == QLatin1String("TWizCtlLabel")) return El(kind, name, x, y, 90, 16, {Text(27, caption)}, page);
    if (kind == QLatin1String("TWizCtlShape")) return El(kind, name, x, y, 90, 16, {Text(27, QString())}, page);
    if (kind == QLatin1String("TWizCtlButton"))
        return El(kind, name, x, y, 90, 24, {Int(10, 1), Int(6, i), Text(27, caption)}, page);
    if (kind == QLatin1String("TWizCtlRadioGroup") || kind == QLatin1String("TWizCtlComboBox"))
        return El(kind, name, x, y, 90, 24, {Text(26, QString()), Int(6, i), Text(27, caption)}, page);
    return El(kind, name, x, y, 90, 22, {Int(6, i), Text(27, caption)}, page);
}

QByteArray StoredForm()
{
    TFWForm form;
    form.Form.Header = {QString(), QStringLiteral("Карточка"), 0, 0, 800, 480};
    form.Form.Props = {TPropValue(MakePropCode(1, ptLogical), true), Text(28, QStringLiteral("CARDS"))};
    TFWElement pages = El(QStringLiteral("TWizCtlPages"), QStringLiteral("pages"), 4, 4, 792, 470, {Int(6, 0)});
    for (int p = 0; p < kPages; ++p) {
        // Page p is added before its controls, so its position in Parents is the index those
        // controls carry.
        pages.Parents.Add({QStringLiteral("ts%1").arg(p), QStringLiteral("Страница %1").arg(p + 1)});
        for (int i = 0; i < kPerPage; ++i) pages.Children.push_back(ControlOf(p, i));
    }
    // The pages element is moved from here, so it has to be complete by now.
    form.Form.Children.push_back(std::move(pages));
    return WriteFWForm(form);
}

// Counts the descendants and leaves out the element itself: for the form that is 1 pages control
// and its 999 children.
int Count(const TFWElement& e)
{
    int n = int(e.Children.size());
    for (const TFWElement& c : e.Children) n += Count(c);
    return n;
}

// The designer reads the form and writes it back; the bytes written are kept.
double Designed(const QByteArray& stored, QByteArray& written, int& controls)
{
    // The designer lives inside the timed function, so its construction and destruction are part
    // of the measured time.
    return BenchSeconds([&] {
        TWizForm designer;
        // QBuffer needs a non-const array, and this copy shares its data with the stored bytes
        // until one of them changes.
        QByteArray in = stored;
        QBuffer from(&in);
        from.open(QIODevice::ReadOnly);
        if (!designer.LoadFromStream(0, from, nullptr, false, nullptr)) BenchFail(QStringLiteral("the designer read nothing"));
        controls = designer.Ctls->Count();
        // The array is reused from round to round; emptying it makes the later comparison see this
        // round's bytes alone.
        written.clear();
        QBuffer to(&written);
        to.open(QIODevice::WriteOnly);
        designer.SaveToStream(to, false);
    });
}

// The interpreter builds the form's widgets over the places of the same table.
double Interpreted(TMasOb& places, const QByteArray& stored)
{
    // The places are built once by the caller and shared by the rounds, while the interpreter is
    // created and destroyed within the time.
    return BenchSeconds([&] {
        TFormInterpr interp(&places, false);
        if (!interp.ReadForm(stored)) BenchFail(QStringLiteral("the interpreter built nothing"));
    });
}

}  // namespace

int main(int argc, char** argv)
{
    UseBenchPrompts();
    // Qt picks its platform plugin when the application object is constructed, so this has to come
    // first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    BenchDatabase b;
    if (!MakeBenchCards(b.db, false, 10, b.dir.path())) BenchFail(QStringLiteral("the cards"));
    WizParams() = TWizParams::Defaults();
    const QByteArray stored = StoredForm();
    // Counted from the bytes parsed back, so the expected number is what the stored form really
    // holds.
    const int stored_controls = Count(ReadFWForm(stored).Form);
    TMasOb places;
    // The same table name that the form carries in its own properties.
    places.BuildSmart(QStringLiteral("CARDS"), 0);

    QByteArray written;
    int controls = 0;
    Designed(stored, written, controls);  // warms both sides
    Interpreted(places, stored);
    std::vector<double> designed, interpreted, ratios;
    for (int r = 0; r < kRounds; ++r) {
        designed.push_back(Designed(stored, written, controls));
        interpreted.push_back(Interpreted(places, stored));
        // Each ratio pairs two runs of the same round, so the median ratio printed may differ from
        // the quotient of the two medians.
        ratios.push_back(designed.back() / interpreted.back());
        // Compared after both runs, outside the timed stretches, and in each round.
        if (written != stored) BenchFail(QStringLiteral("the designer wrote other bytes than it read"));
    }
    // Holds the count from the last round.
    BenchSame(double(controls), double(stored_controls), QStringLiteral("the controls read into the designer"));
    std::printf("form of %d controls on %d pages: designer read and write %.1f ms, interpreter build %.1f ms (medians), "
                "ratio %.2f (target 3)\n",
                stored_controls, kPages, Median(designed) * 1000, Median(interpreted) * 1000, Median(ratios));
    BenchTarget(QStringLiteral("designer read and write / interpreter build"), Median(ratios), 3);
    return BenchExit();
}
