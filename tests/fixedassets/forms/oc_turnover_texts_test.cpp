// The texts the turnover statement hands to its templates: the period, the parameters with
// their ask flags cleared, the titles by choice, and the two captions dated with the day after
// the period.

#include "fixedassets/forms/oc_turnover.h"
#include "reports/xr_info.h"

#include <gtest/gtest.h>

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

TEST(TurnoverTexts, ThePeriodIsYearAndMonthPadded)
{
    const struct {
        int year, month;
        const char* text;
    } cases[] = {{2026, 11, "202612"}, {2026, 0, "202601"}, {987, 8, "098709"}};
    for (const auto& c : cases) EXPECT_EQ(OCTurnoverPeriod(c.year, c.month), S(c.text));
}

TEST(TurnoverTexts, TheTitleFollowsTheTemplateAndTheChoice)
{
    EXPECT_EQ(OCTurnoverTitle(S("OC_OBOR2"), 1), S("по всем объектам ОС,находящимся на балансе предприятия"));
    EXPECT_EQ(OCTurnoverTitle(S("OC_OBOR"), 0),
              S("по объектам ОС, на которые начисляется амортизация (в т.ч. полностью самортизированные)"));
    EXPECT_EQ(OCTurnoverTitle(S("OC_OBOR"), 2), S("по объектам ОС, на которые начисляется амортизация (без учета "
                                                  "полностью самортизированных до расчетного периода) "));
    EXPECT_EQ(OCTurnoverTitle(S("OC_OBOR"), 3), S("по объектам ОС, полностью самортизированным до расчетного периода "));
}

// Every parameter gets its text (names in any case), GROUP and MOL keep theirs without a
// selection, one not listed keeps its value; none is asked; the captions are dated.
TEST(TurnoverTexts, TheParametersAndCaptionsOfTheTemplate)
{
    auto make = [](bool withItems) {
        auto info = std::make_unique<TXRInfo>();
        info->Params = std::make_unique<TXRParams>();
        for (const char* n : {"Company", "PERIOD", "zperiod", "OTDEL", "GROUP", "MOL", "BEGINDATE", "ENDDATE", "REP_TITLE",
                              "OTHER"}) {
            TXRParam* p = info->Params->Add();
            p->Name = S(n);
            p->Value = S("stored");
            p->Visible = 1;
        }
        info->HeaderLevel = std::make_unique<TXRHeaderLevel>(nullptr, nullptr);
        info->Header = info->HeaderLevel->Add();
        TXRHeaderItem* top = info->Header->AddChild();
        top->Id = S("TOP");
        for (const char* id : {"CTOIM", "E_IZNOC", "OSTCTOIM"}) {
            TXRHeaderItem* item = top->AddChild();
            item->Id = withItems ? S(id) : S(id) + S("_X");
            item->CaptionText = S("на ");
        }
        return info;
    };
    TOCTurnoverTexts t;
    t.Company = S("ООО Ромашка");
    t.Period = S("202612");
    t.PeriodText = S("Декабрь 2026");
    t.Otdel = S("по всему предприятию");
    t.BeginDate = S("01.12.2026");
    t.EndDate = S("31.12.2026");
    t.NextDay = S("01.01.2027");
    t.Title = S("title");
    auto info = make(true);
    ApplyTurnoverTexts(*info, t);
    QStringList values;
    for (int i = 0; i < info->Params->Count(); ++i) {
        values << info->Params->Items(i)->Value;
        EXPECT_EQ(info->Params->Items(i)->Visible, 0) << info->Params->Items(i)->Name.toStdString();
    }
    EXPECT_EQ(values, (QStringList{S("ООО Ромашка"), S("Декабрь 2026"), S("202612"), S("по всему предприятию"), S("stored"),
                                   S("stored"), S("01.12.2026"), S("31.12.2026"), S("title"), S("stored")}));
    EXPECT_EQ(info->FindItem(S("E_IZNOC"))->CaptionText, S("на 01.01.2027"));
    EXPECT_EQ(info->FindItem(S("OSTCTOIM"))->CaptionText, S("на 01.01.2027"));
    EXPECT_EQ(info->FindItem(S("CTOIM"))->CaptionText, S("на "));

    t.Group = S("для группы Станки и всех подгрупп");
    t.Mol = S("по МОЛ Иванов");
    auto other = make(false);
    ApplyTurnoverTexts(*other, t);
    EXPECT_EQ(other->Params->Find(S("GROUP"))->Value, t.Group);
    EXPECT_EQ(other->Params->Find(S("MOL"))->Value, t.Mol);
    // A template without those items is printed unchanged.
    EXPECT_EQ(other->FindItem(S("E_IZNOC_X"))->CaptionText, S("на "));
}

}  // namespace
