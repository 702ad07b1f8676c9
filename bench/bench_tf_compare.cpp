// The comparison of two table-form descriptions of 500 columns, 200 totals and 100 buttons,
// the right side shuffled, against a plain loop that looks every item up in a hash of the
// other side's keys and compares its texts: within 3 times of it, and every difference the
// plain loop finds is in the protocol.

#include "bench_checks.h"

#include "common/compare_protocol.h"
#include "tableforms/tf_compare.h"
#include "tableforms/tf_info.h"
#include "tables/tbl_edit_captions.h"

#include <QHash>
#include <QSet>

#include <random>

namespace {

// Fill builds two descriptions with the same keys, the right one in another order and with one
// text changed in every tenth item. BM_TfCompare times BuildTfCompareProtocol against
// PlainDifferences on that pair, then takes the plain loop's lines as the expected result: their
// number must equal the number of planted changes, and each must stand in the protocol exactly.
// Extra protocol lines don't fail the run. A change to Fill therefore has to agree with the keys,
// the line texts and the expected count further down.
constexpr int kColumns = 500;
constexpr int kTotals = 200;
constexpr int kButtons = 100;
// Each side runs this many times in one measured stretch: one run is well under a millisecond.
constexpr int kRounds = 20;

// An item's texts come from its number i, not from its position, so the shuffle moves items
// without changing what belongs to a key. On the right side numbers divisible by 10 get one
// altered text: column 10 is titled "Новый 10" instead of "Заголовок 10", while column 11 is the
// same on both sides.
void Fill(TTfInfo& info, bool right)
{
    info.TfAlias = QStringLiteral("TF_BIG");
    info.Title = QStringLiteral("Большая форма");
    std::vector<int> order(kColumns);
    for (int i = 0; i < kColumns; ++i) order[size_t(i)] = i;
    // The fixed seed gives the same order on every run with the same library. One generator serves
    // the three shuffles in turn, so another kColumns also reorders the totals and buttons.
    std::mt19937 random(7);
    if (right) std::shuffle(order.begin(), order.end(), random);
    for (int i : order) {
        TTfColumn* c = info.Columns.Add();
        c->FieldAlias = QStringLiteral("F%1").arg(i);
        c->ColName = QStringLiteral("Колонка %1").arg(i);
        c->ColTitle = right && i % 10 == 0 ? QStringLiteral("Новый %1").arg(i) : QStringLiteral("Заголовок %1").arg(i);
        c->Width = 12;
    }
    std::vector<int> totals(kTotals);
    for (int i = 0; i < kTotals; ++i) totals[size_t(i)] = i;
    if (right) std::shuffle(totals.begin(), totals.end(), random);
    for (int i : totals) {
        TTotal* t = info.Totals.Add();
        t->Name = QStringLiteral("Итог %1").arg(i);
        t->Expr = QStringLiteral("SUM(F%1)").arg(i);
        // The format is altered and not Expr, because Expr is the key by which totals are paired;
        // a changed one would make the total absent on the other side.
        t->Format = right && i % 10 == 0 ? QStringLiteral("0.0#%1").arg(i) : QStringLiteral("0.00");
    }
    std::vector<int> buttons(kButtons);
    for (int i = 0; i < kButtons; ++i) buttons[size_t(i)] = i;
    if (right) std::shuffle(buttons.begin(), buttons.end(), random);
    for (int i : buttons) {
        TTfToolItem* b = info.ToolBar.Add();
        b->ButtonID = QStringLiteral("B%1").arg(i);
        b->Hint = QStringLiteral("Кнопка %1").arg(i);
        b->Action = right && i % 10 == 0 ? QStringLiteral("BP_%1_NEW").arg(i) : QStringLiteral("BP_%1").arg(i);
    }
}

// Spaces around a text don't count as a difference: " 0.00" equals "0.00".
bool Differ(const QString& a, const QString& b) { return a.trimmed() != b.trimmed(); }

// Whether any other text or value of a pair that the comparison looks at differs.
bool OtherColumnTextsDiffer(const TTfColumn& a, const TTfColumn& b)
{
    // ColTitle is left out, as the caller compares it and needs both texts for its line. The chain
    // stops at the first difference; Fill's pairs have none here, so each pair pays for the whole
    // chain.
    return Differ(a.ColName, b.ColName) || a.LookupVisible != b.LookupVisible || a.Hidden != b.Hidden ||
           a.ReadOnly != b.ReadOnly || a.Uniq != b.Uniq || Differ(a.UniqErrorMsg, b.UniqErrorMsg) ||
           a.TitleAlign != b.TitleAlign || a.Align != b.Align || a.Width != b.Width || Differ(a.EditFormat, b.EditFormat) ||
           Differ(a.Format, b.Format) || Differ(a.FormatForNull, b.FormatForNull) || Differ(a.FormatForNeg, b.FormatForNeg) ||
           a.RangeCheck != b.RangeCheck || Differ(a.RangeBegin, b.RangeBegin) || Differ(a.RangeEnd, b.RangeEnd) ||
           Differ(a.RangeErrorMsg, b.RangeErrorMsg) || a.VerifyCheck != b.VerifyCheck || Differ(a.VerifyExpr, b.VerifyExpr) ||
           Differ(a.VerifyErrMsg, b.VerifyErrMsg) || a.LinkType != b.LinkType || a.CallLookupHandled != b.CallLookupHandled ||
           a.FieldChangeHandled != b.FieldChangeHandled || a.FieldValidateHandled != b.FieldValidateHandled ||
           a.CalcHandled != b.CalcHandled || Differ(a.CalcFieldName, b.CalcFieldName);
}

// The items of `right` without a counterpart in `left` by the key.
template <class Collection, class Key>
int RightOnly(const Collection& left, const Collection& right, Key key)
{
    // Equal keys in `left` collapse into one entry, but an item of `right` is counted each time it
    // appears without a match. An empty `left` makes every item of `right` count.
    QHash<QString, int> keys;
    for (int i = 0; i < left.Count(); ++i) keys.insert(key(*left.GetItem(i)), i);
    int count = 0;
    for (int i = 0; i < right.Count(); ++i) count += keys.contains(key(*right.GetItem(i))) ? 0 : 1;
    return count;
}

// The difference lines a plain loop finds that looks every item of each side up in a hash of
// the other side's keys and compares every text of a pair.
QStringList PlainDifferences(const TTfInfo& l, const TTfInfo& r)
{
    QStringList found;
    const auto absent = [&](int count) {
        for (int i = 0; i < count; ++i) found << QStringLiteral("<absent>");
    };
    // The keys used here must be the ones used for the hashes below, including the trimming of
    // Expr, or an item could be both absent and paired.
    absent(RightOnly(l.Columns, r.Columns, [](const TTfColumn& c) { return c.FieldAlias; }));
    absent(RightOnly(l.Totals, r.Totals, [](const TTotal& t) { return t.Expr.trimmed(); }));
    absent(RightOnly(l.ToolBar, r.ToolBar, [](const TTfToolItem& b) { return b.ButtonID; }));
    QHash<QString, const TTfColumn*> columns;
    // The hash holds pointers to the items of `r`, which stays unchanged during the call. With a
    // repeated alias the last column replaces the earlier ones.
    for (int i = 0; i < r.Columns.Count(); ++i) columns.insert(r.Columns.GetItem(i)->FieldAlias, r.Columns.GetItem(i));
    for (int i = 0; i < l.Columns.Count(); ++i) {
        const TTfColumn* a = l.Columns.GetItem(i);
        // Gives null for an alias that `r` lacks, hence the test of `b` before each use.
        const TTfColumn* b = columns.value(a->FieldAlias);
        // A marker rather than a protocol line: one such entry would push the result past the
        // expected count and fail the check after the timing.
        if (b && OtherColumnTextsDiffer(*a, *b)) found << QStringLiteral("<other>");
        if (b && a->ColTitle.trimmed() != b->ColTitle.trimmed())
            found << QStringLiteral("Заголовок колонки: ") + a->ColTitle + QStringLiteral(" <---> ") + b->ColTitle;
    }
    QHash<QString, const TTotal*> totals;
    for (int i = 0; i < r.Totals.Count(); ++i) totals.insert(r.Totals.GetItem(i)->Expr.trimmed(), r.Totals.GetItem(i));
    for (int i = 0; i < l.Totals.Count(); ++i) {
        const TTotal* a = l.Totals.GetItem(i);
        const TTotal* b = totals.value(a->Expr.trimmed());
        if (b && (Differ(a->Name, b->Name) || Differ(a->FormatForNull, b->FormatForNull) ||
                  Differ(a->FormatForNeg, b->FormatForNeg)))
            found << QStringLiteral("<other>");
        if (b && a->Format.trimmed() != b->Format.trimmed())
            found << QStringLiteral("Шаблоны для вывода итога/Основной: ") + a->Format + QStringLiteral(" <---> ") + b->Format;
    }
    QHash<QString, const TTfToolItem*> buttons;
    for (int i = 0; i < r.ToolBar.Count(); ++i) buttons.insert(r.ToolBar.GetItem(i)->ButtonID, r.ToolBar.GetItem(i));
    for (int i = 0; i < l.ToolBar.Count(); ++i) {
        const TTfToolItem* a = l.ToolBar.GetItem(i);
        const TTfToolItem* b = buttons.value(a->ButtonID);
        if (b && (Differ(a->Hint, b->Hint) || a->NoShow != b->NoShow || a->InMenu != b->InMenu))
            found << QStringLiteral("<other>");
        if (b && a->Action.trimmed() != b->Action.trimmed())
            found << QStringLiteral("Действие: ") + a->Action + QStringLiteral(" <---> ") + b->Action;
    }
    return found;
}

void BM_TfCompare(benchmark::State& state)
{
    TTfInfo left, right;
    Fill(left, false);
    Fill(right, true);
    const TTblEditCaptions& captions = TTblEditCaptions::Shipped();
    QStringList protocolLines, plainLines;
    for (auto _ : state) {
        BenchCompareBest(
            "the comparison", [&] {
                for (int i = 0; i < kRounds; ++i) {
                    // A new protocol for each round, so that lines of earlier rounds don't add up;
                    // the last round's lines are the ones checked.
                    TCompareProtocol protocol;
                    BuildTfCompareProtocol(left, right, QStringLiteral("A.DAT"), QStringLiteral("B.DAT"), captions,
                                           protocol);
                    protocolLines = protocol.Lines();
                }
            },
            "the plain loop",
            [&] {
                for (int i = 0; i < kRounds; ++i) plainLines = PlainDifferences(left, right);
            },
            3, [](const char*) {});
    }
    // 500 / 10 + 200 / 10 + 100 / 10 = 80 planted differences. The division is exact only for
    // counts that are multiples of 10: 505 columns would carry 51 changes, not 50.
    BenchCheck(plainLines.size() == kColumns / 10 + kTotals / 10 + kButtons / 10,
               QStringLiteral("the plain loop found %1 differences").arg(plainLines.size()));
    // Order is ignored, since the protocol may list differences in another sequence than the plain
    // loop.
    const QSet<QString> written(protocolLines.begin(), protocolLines.end());
    for (const QString& line : plainLines)
        BenchCheck(written.contains(line), QStringLiteral("the protocol misses \"%1\"").arg(line));
}

}  // namespace

// One iteration is enough, because the body already repeats both sides kRounds times.
BENCHMARK(BM_TfCompare)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCH_MAIN()
