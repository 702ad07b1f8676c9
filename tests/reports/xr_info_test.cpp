// The report template and its stored form: a template with every part written and read back
// (directly and through the store's text form), the edge cases of the stored layout, the
// identifiers, the header tree operations and the messages of the report generator.

#include "config/config_base.h"
#include "config/dat_path.h"
#include "reports/report_error.h"
#include "reports/xr_info.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"

#include <QFile>

#include <gtest/gtest.h>

#include <set>

namespace {

// Everything stored of a template, one line per field, for comparing two templates.
QStringList Describe(TXRInfo& t)
{
    // Strings are appended in a fixed order, so a failed comparison of two descriptions points at
    // the field that differs. A field left out here goes unnoticed in the round-trip tests: a new
    // stored field needs an entry here and a value in Fill.
    QStringList d;
    d << t.Alias << t.Caption << t.TfAlias << QString::number(t.Kind) << QString::number(t.SourceKind) << t.RecordFilter
      << t.JoinCondition << t.TableAlias << t.SortFields << t.QueryAlias << t.QueryDatPath << t.TitleQueryAlias
      << t.TitleQueryDatPath << t.TitleText.join('|') << t.PageHeaderText.join('|') << t.PageFooterText.join('|')
      << t.FooterText.join('|') << t.VersionFrom << t.VersionTo << t.History << t.Author << t.SavedAt << t.ChartCaption
      << t.ChartBottom << t.ChartLeft << t.ChartRight << t.ChartXColumn << QString::number(t.ChartXIndex)
      << t.ChartYColumn << QString::number(t.ChartYIndex) << t.ChartSeries.join('|');
    // Every number gets its own comma, so {2, 5} gives "2,5," and cannot be confused with {25},
    // which gives "25,".
    QString cols;
    for (qint32 c : t.ChartSeriesColumns) cols += QString::number(c) + ',';
    d << cols;
    const quint8 flags[] = {t.HasTitle, t.HasFooter, t.HasPageHeader, t.HasPageFooter, t.PageFooterAfterText,
                            t.NoPageFooterOnLastPage, t.FooterSeparatePage, t.TitleSeparated, t.NoPageHeaderBeforeTitle,
                            t.PageHeaderFirstFragmentOnly, t.PageFooterFirstFragmentOnly};
    QString f;
    for (quint8 x : flags) f += QString::number(x);
    d << f << QString(t.FormulaOpen) + t.FormulaClose;
    // The walk is a std::function because it calls itself by name. Depth becomes leading spaces,
    // so an item that comes back under another parent gives a different line even when its own
    // fields are equal.
    std::function<void(TXRHeaderItem*, int)> walk = [&](TXRHeaderItem* i, int depth) {
        if (!i->IsRoot()) {
            QString line = QString(depth, ' ') + QStringList{i->Id, i->Description, i->CaptionText, i->CaptionFormula,
                                                            i->CrossQueryAlias, i->CrossDatPath, i->CrossKeyField}
                                                     .join('/');
            line += QStringLiteral(" %1%2%3%4%5%6%7").arg(i->CaptionAlign).arg(i->Vertical).arg(i->NoDelete)
                        .arg(i->Reserved).arg(i->Hidden).arg(i->AutoWrap).arg(i->Fixed);
            // ColumnIfAny is used because Column() makes a column for an item that has none, and
            // describing a template must not change it. Two pairs of values share one number:
            // Italic 1 with Underline 1 reads 11, Italic 0 with Underline 1 reads 1.
            if (TXRColumn* c = i->ColumnIfAny())
                line += QStringLiteral(" col %1/%2/%3/%4/%5/%6/%7/%8/%9").arg(c->Alias, c->FieldName, c->Expression,
                            c->LookupFields, c->LookupTable, c->LookupKeyFields, c->LookupResultField, c->Format, c->FormatZero)
                        + QStringLiteral(" %1 %2 %3 %4 %5 %6 %7 %8%9%10 %11 %12%13").arg(c->FormatNegative).arg(c->ValueType)
                              .arg(c->ValueSource).arg(c->Alignment).arg(c->Width).arg(c->Decimals).arg(c->Round)
                              .arg(c->TotalAtEnd).arg(c->SumKind).arg(c->Bold).arg(c->Italic * 10 + c->Underline)
                              .arg(c->LineNumbers).arg(c->LineNumbersPerTable * 10 + c->Repeats);
            d << line;
        }
        // SubLevel can be null, so it is tested before the loop. The root prints nothing itself,
        // and its children start at depth 1.
        if (i->SubLevel)
            for (int k = 0; k < i->SubLevel->Count(); ++k) walk(i->SubLevel->Items(k), depth + 1);
    };
    walk(t.Header, 0);
    // Used for the lines of a group and for those of the report, which have the same type. The
    // items of a line follow it directly, so the order of the strings shows which line they belong
    // to.
    auto lines = [&](const std::vector<std::unique_ptr<TXRTotalLine>>& ls) {
        for (const auto& l : ls) {
            d << QStringLiteral("line %1/%2 %3%4%5%6%7%8%9%10%11%12").arg(l->Id, l->Name).arg(l->NoSeparators)
                     .arg(l->NoFrame).arg(l->AllRecords).arg(l->TopLine).arg(l->BottomLine).arg(l->OneRowTotals)
                     .arg(l->EmptyTotals).arg(l->EndTotals).arg(l->ZeroTotals).arg(l->LineKind);
            for (const auto& i : l->Items)
                d << QStringLiteral(" item %1/%2/%3/%4/%5/%6/%7/%8 %9").arg(i->Id, i->Name, i->FirstColumnId, i->LastColumnId,
                         i->Expression, i->Format, i->FormatZero, i->FormatNegative)
                         .arg(QStringLiteral("%1%2%3%4%5%6%7%8%9").arg(i->DataSource).arg(i->CalcKind).arg(i->Round)
                                  .arg(i->Decimals).arg(i->Alignment).arg(i->Bold).arg(i->Italic).arg(i->Underline).arg(i->ValueType));
        }
    };
    for (int g = 0; g < t.Groups->Count(); ++g) {
        TXRGroup* gr = t.Groups->Items(g);
        d << QStringLiteral("group %1/%2/%3/%4 %5%6%7%8").arg(gr->Id, gr->Name, gr->Expression, gr->TotalsCondition)
                 .arg(gr->NoDelete).arg(gr->SeparateTable).arg(gr->NewPage).arg(gr->OneRowTotalsFont);
        lines(gr->Lines);
    }
    // This marker parts the lines of the last group from those of the report. Without it, a line
    // that moved from one to the other would leave the description unchanged.
    d << "report lines";
    lines(t.TotalLines);
    for (int p = 0; p < t.Params->Count(); ++p) {
        TXRParam* x = t.Params->Items(p);
        d << QStringLiteral("param %1/%2/%3 %4%5").arg(x->Name, x->Value, x->Description).arg(x->Type).arg(x->Visible);
    }
    // Of the print settings just these two values are compared; a change in how another one is
    // stored does not show here.
    d << QString::number(t.PrtInfo->LeftMargin) << t.PrtInfo->PrinterName;
    return d;
}

// Expects a newly made template, since it appends items, groups, lines and parameters to what is
// there. Kind is left at 1, its value in a new template; the composite test changes it afterwards.
// The values matter less than their being different from what a reader would leave when it skips a
// field.
void Fill(TXRInfo& t)
{
    t.Alias = "OC_AMORT";
    t.Caption = "Ведомость амортизации";
    t.TfAlias = "OC_CARDS";
    // A new template has 2 here, so a 0 that was not stored or not read shows up as a difference.
    t.SourceKind = 0;
    t.RecordFilter = "SUMMA>0";
    t.JoinCondition = "INV=INV";
    t.TableAlias = "OC_KART";
    t.SortFields = "INV;DATA";
    t.QueryAlias = "Q1";
    t.QueryDatPath = "QUERIES.DAT";
    t.TitleQueryAlias = "TQ";
    t.TitleQueryDatPath = "Q2.DAT";
    t.TitleText = {"Ведомость", "за «ПЕРИОД»"};
    t.PageFooterText = {"Подвал"};
    // The empty middle line must survive: Describe joins the three with '|', and a dropped line
    // would leave one '|' where two are expected.
    t.FooterText = {"Главный бухгалтер", "", "Исполнитель"};
    t.VersionFrom = "1.0";
    t.VersionTo = "9.9";
    t.History = "Создан";
    t.Author = "ivanov";
    t.SavedAt = "01.02.2026 10:00";
    t.ChartCaption = "График";
    t.ChartBottom = "низ";
    t.ChartLeft = "лево";
    t.ChartRight = "право";
    t.ChartXColumn = "Инв. номер";
    t.ChartXIndex = 1;
    t.ChartYColumn = "Сумма";
    t.ChartYIndex = 3;
    t.ChartSeries = {"Сумма", "Износ"};
    t.ChartSeriesColumns = {2, 5};
    t.HasTitle = 1;
    t.HasFooter = 1;
    t.TitleSeparated = 1;
    t.FooterSeparatePage = 1;
    // Three levels: a title over two groups of columns, one of them split again.
    TXRHeaderItem* title = t.Header->AddChild();
    // Identifiers are given by hand because total items refer to columns through them: the
    // round-trip test looks for "ITEM4" in the report line.
    title->Id = "ITEM1";
    title->Description = "Шапка";
    title->CaptionText = "Основные средства";
    title->Fixed = 1;
    TXRHeaderItem* inv = title->AddChild();
    inv->Id = "ITEM2";
    inv->CaptionText = "Инв.;номер";
    inv->CaptionAlign = 0;
    // Column() creates the column on first use. It is called for the three leaves and not for the
    // title or ITEM3, hence the count of 3 expected after reading.
    TXRColumn* c = inv->Column();
    c->Alias = "INV";
    c->FieldName = "INV_NOM";
    c->ValueType = 1;
    c->Width = 12;
    c->Repeats = 2;
    TXRHeaderItem* sums = title->AddChild();
    sums->Id = "ITEM3";
    sums->CaptionText = "Суммы";
    sums->AutoWrap = 1;
    TXRHeaderItem* sum = sums->AddChild();
    sum->Id = "ITEM4";
    sum->CaptionText = "Сумма";
    TXRColumn* cs = sum->Column();
    cs->Alias = "SUMMA";
    cs->ValueSource = 1;
    cs->Expression = "A+B";
    cs->ValueType = 0;
    cs->Format = "# ##0.00";
    cs->FormatZero = "-";
    cs->FormatNegative = "(#)";
    cs->Decimals = 2;
    cs->Round = 1;
    cs->TotalAtEnd = 1;
    cs->SumKind = 0;
    cs->Bold = 1;
    cs->Alignment = 2;
    TXRHeaderItem* wear = sums->AddChild();
    wear->Id = "ITEM5";
    wear->CaptionText = "Износ";
    wear->Vertical = 1;
    wear->Hidden = 1;
    wear->CrossQueryAlias = "CQ";
    wear->CrossDatPath = "C.DAT";
    wear->CrossKeyField = "KOD";
    wear->CaptionFormula = "KOD";
    TXRColumn* cw = wear->Column();
    cw->Alias = "IZNOS";
    cw->ValueSource = 2;
    cw->LookupFields = "KOD";
    cw->LookupTable = "SPR";
    cw->LookupKeyFields = "COD";
    cw->LookupResultField = "NAIM";
    cw->LineNumbers = 1;
    cw->LineNumbersPerTable = 1;
    cw->Italic = 1;
    cw->Underline = 1;
    // Both groups get lines named TLINE1 and TLINE2, and the report has a TLINE1 too, so a line's
    // identifier is unique within its owner and not across the template.
    for (const QString& id : {"GROUP1", "GROUP2"}) {
        TXRGroup* g = t.Groups->Add();
        g->Id = id;
        g->Name = "Группа " + id;
        g->Expression = "SHIFR";
        g->TotalsCondition = "TRUE";
        // The one switch that differs between the groups: 0 for GROUP1, 1 for GROUP2.
        g->NewPage = id == "GROUP2";
        g->SeparateTable = 1;
        TXRTotalLine* head = g->AddLine();
        head->Id = "TLINE1";
        head->Name = "Заголовок";
        head->LineKind = 0;
        TXRTotalLine* foot = g->AddLine();
        foot->Id = "TLINE2";
        foot->LineKind = 1;
        foot->ZeroTotals = 0;
        foot->BottomLine = 1;
        // This item is given two columns while the report line's item further down gets one, so
        // both forms pass through the store.
        TXRTotalItem* item = foot->AddItem(cs, cw);
        item->Name = "Итого";
        item->CalcKind = 3;
        item->Expression = "SUM(A)";
        item->Decimals = 2;
        item->Underline = 1;
    }
    TXRTotalLine* report = t.AddTotalLine();
    report->Id = "TLINE1";
    report->Name = "Всего";
    report->AllRecords = 1;
    TXRTotalItem* all = report->AddItem(cs);
    all->DataSource = 1;
    all->Format = "0.00";
    // Replaces the identifier given by AddItem, which is that of the column's header item. With
    // the two different, the stored identifier and the link to the column each have to be read
    // back by themselves.
    all->Id = "TITEM7";
    TXRParam* p = t.Params->Add();
    // Mixed case on purpose of the check on names: the store's collection is called PERIOD, while
    // the parameter must come back as "Period".
    p->Name = "Period";
    p->Type = 2;
    p->Value = "01.01.2026";
    p->Description = "Период";
    TXRParam* h = t.Params->Add();
    h->Name = "Skrytyj";
    h->Visible = 0;
    // Differs from 5, the margin that a template stored without print settings gets when read, so
    // a lost value cannot pass for a kept one.
    t.PrtInfo->LeftMargin = 17;
    t.PrtInfo->PrinterName = "Laser";
}

// Gives each test an empty store in a temporary folder of its own. The list of DAT paths lives
// outside the fixture, so it is cleared before and after a test to keep one test's paths from
// reaching the next.
class XRInfoStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetStartDirectory(dir.Path());
        ClearDatPathList();
        // A fatal failure in SetUp keeps the test body from running, so the tests can take the
        // store as open.
        ASSERT_TRUE(store.Create(dir.File("REPMAN.DAT")));
    }
    void TearDown() override
    {
        store.Close();
        ClearDatPathList();
    }
    // Lists the names directly inside a part, in the order the store returns them; callers compare
    // that order too. The search record carries the position from FindFirst to FindNext, so the
    // same one must be passed throughout.
    QStringList Children(int part)
    {
        QStringList names;
        QString name;
        TConfigBaseFindRec rec;
        for (bool more = store.FindFirst(part, name, rec); more; more = store.FindNext(part, name, rec)) names << name;
        return names;
    }

    // Declared before the store and therefore destroyed after it: the folder outlives the file
    // opened in it.
    TempFolder dir;
    ScriptedPrompts prompts;
    TConfigBase store;
};

TEST_F(XRInfoStore, ATemplateWithEveryPartComesBackWhole)
{
    TXRInfo t;
    Fill(t);
    // Made in memory, it is local until it has a part of the store.
    t.Local = 1;
    // The -1 stands for the top level of the store, where the template's alias names its part.
    // Writing must also clear IsNew and Local, as the next two checks demand.
    t.Write(store, -1);
    EXPECT_EQ(t.IsNew, 0);
    EXPECT_EQ(t.Local, 0);
    TXRInfo back;
    // Set so that the check after Read proves that reading clears it.
    back.Local = 1;
    ASSERT_TRUE(back.Read(store, -1, "OC_AMORT"));
    EXPECT_EQ(back.IsNew, 0);
    EXPECT_EQ(back.Local, 0);
    EXPECT_EQ(Describe(back), Describe(t));
    EXPECT_EQ(back.Columns->Count(), 3);
    // The report line's item stands over the column of ITEM4.
    EXPECT_EQ(back.TotalLines[0]->Items[0]->FirstColumnId, "ITEM4");
    // The parameter Period is the collection PERIOD.
    const int part = store.OpenPart(-1, "OC_AMORT", false);
    // The last argument is false to open what exists; the tests pass true where they make a new
    // part or collection.
    const int params = store.OpenPart(part, "REP_PARAMS", false);
    EXPECT_EQ(Children(params), (QStringList{"PERIOD", "SKRYTYJ"}));
    EXPECT_EQ(back.Params->Find("period")->Name, "Period");
    store.ClosePart(params);
    store.ClosePart(part);

    // Through the store's text form.
    const QString text = dir.File("repman.txt");
    store.ExportText(text);
    TConfigBase copy;
    ASSERT_TRUE(copy.Create(dir.File("COPY.DAT")));
    // The text goes into a second, empty store, so what is read from there can have come through
    // the text alone.
    copy.ImportText(text);
    TXRInfo again;
    ASSERT_TRUE(again.Read(copy, -1, "OC_AMORT"));
    EXPECT_EQ(Describe(again), Describe(t));
    copy.Close();

    // A copy made by Assign writes the same template.
    TXRInfo assigned;
    assigned.Assign(t);
    EXPECT_EQ(Describe(assigned), Describe(t));
}

TEST_F(XRInfoStore, NewAndOldTemplatesAndTheirBrackets)
{
    TXRInfo fresh;
    EXPECT_EQ(fresh.IsNew, 1);
    EXPECT_EQ(fresh.PageHeaderText, QStringList{"«НАЗВАНИЕ_ОТЧЕТА»,   страница «НОМЕР_СТР»/«НОМЕР_ФРАГМ»"});
    EXPECT_EQ(fresh.FormulaOpen, u'«');
    EXPECT_EQ(fresh.FormulaClose, u'»');
    EXPECT_EQ(fresh.HasPageHeader, 1);
    EXPECT_EQ(fresh.Kind, 1);
    EXPECT_EQ(fresh.SourceKind, 2);

    // An old template: no brackets, a short switch text, a series text without its last ";".
    const int part = store.OpenPart(-1, "OLD", true);
    const int coll = store.OpenCollection(part, "PROPERTIES", true);
    store.WriteString(coll, 1, "Старый");
    store.WriteWord(coll, 7, 1);
    // From this text HasTitle and HasPageFooter must come out as 1 and HasPageHeader as 0,
    // although a new template has its page header on. The three switches summed below must be 0.
    store.WriteString(coll, 8, "10100000");
    // The line break at the end closes the line and does not begin another: one line is expected
    // back, not two.
    store.WriteString(coll, 11, "Подвал\r\n");
    store.WriteString(coll, 113, "a\r\nb\r\n");
    // A number counts once its ";" follows, so "2;5" yields just 2. The two series names are still
    // read, and the two lists then differ in length.
    store.WriteString(coll, 114, "2;5");
    store.CloseCollection(coll);
    store.ClosePart(part);
    TXRInfo old;
    // A value that is neither the stored nor the expected one: with no print settings in the part,
    // Read must put 5 here and not leave the 1.
    old.PrtInfo->LeftMargin = 1;
    ASSERT_TRUE(old.Read(store, -1, "OLD"));  // no REP_TOTALLINES: read all the same
    EXPECT_EQ(old.FormulaOpen, u'<');
    EXPECT_EQ(old.FormulaClose, u'>');
    // No page header text was stored, so the default one is used, and its formulas must carry the
    // old brackets or they would not be recognised in this template.
    EXPECT_EQ(old.PageHeaderText.first(), "<НАЗВАНИЕ_ОТЧЕТА>,   страница <НОМЕР_СТР>/<НОМЕР_ФРАГМ>");
    EXPECT_EQ(old.PageFooterText, QStringList{"Подвал"});
    EXPECT_EQ(old.HasTitle, 1);
    EXPECT_EQ(old.HasPageHeader, 0);
    EXPECT_EQ(old.HasPageFooter, 1);
    EXPECT_EQ(old.PageFooterAfterText + old.NoPageFooterOnLastPage + old.FooterSeparatePage, 0);
    EXPECT_EQ(old.ChartSeries, (QStringList{"a", "b"}));
    EXPECT_EQ(old.ChartSeriesColumns, std::vector<qint32>{2});
    EXPECT_TRUE(old.TotalLines.empty());
    EXPECT_EQ(old.PrtInfo->LeftMargin, 5);

    // Missing parts: false, the template left as it was but for its alias.
    TXRInfo missing;
    missing.Caption = "kept";
    EXPECT_FALSE(missing.Read(store, -1, "NONE"));
    EXPECT_EQ(missing.Alias, "NONE");
    EXPECT_EQ(missing.Caption, "kept");
    // The part exists but has no properties, which Read must report just like a part that is not
    // there.
    store.ClosePart(store.OpenPart(-1, "EMPTY", true));
    EXPECT_FALSE(missing.Read(store, -1, "EMPTY"));
}

TEST_F(XRInfoStore, ATemplateWithoutReportLinesKeepsItsPrintSettingsOnTheNextSave)
{
    TXRInfo t;
    Fill(t);
    t.Write(store, -1);
    const int part = store.OpenPart(-1, "OC_AMORT", false);
    // With this part gone, Read must still go on to the print settings. If it stopped here, the
    // margin would not be 17 in memory, and the following Write would store the wrong one over it.
    store.DeletePart(part, "REP_TOTALLINES");
    store.ClosePart(part);
    TXRInfo back;
    ASSERT_TRUE(back.Read(store, -1, "OC_AMORT"));
    EXPECT_EQ(back.PrtInfo->LeftMargin, 17);
    EXPECT_EQ(back.Groups->Count(), 2);
    back.Write(store, -1);
    TXRInfo again;
    ASSERT_TRUE(again.Read(store, -1, "OC_AMORT"));
    EXPECT_EQ(again.PrtInfo->LeftMargin, 17);
    EXPECT_EQ(again.PrtInfo->PrinterName, "Laser");
}

TEST_F(XRInfoStore, ACompositeTemplateKeepsOnlyTheCommonParts)
{
    TXRInfo t;
    Fill(t);
    // Set after Fill, so the title, header and groups are present in memory and it is Write that
    // has to leave them out.
    t.Kind = 2;
    t.Write(store, -1);
    const int part = store.OpenPart(-1, "OC_AMORT", false);
    EXPECT_EQ(Children(part), (QStringList{"PROPERTIES", "REP_PARAMS", "PRINTINFO"}));
    store.ClosePart(part);
    TXRInfo back;
    ASSERT_TRUE(back.Read(store, -1, "OC_AMORT"));
    EXPECT_EQ(back.Kind, 2);
    EXPECT_EQ(back.Params->Count(), 2);
    EXPECT_TRUE(back.TitleText.isEmpty());
    EXPECT_EQ(back.Header->SubLevel->Count(), 0);
}

TEST_F(XRInfoStore, AnItemWhoseChildrenWentIsWrittenAsALeaf)
{
    TXRInfo t;
    TXRHeaderItem* top = t.Header->AddChild();
    top->Id = "ITEM1";
    TXRHeaderItem* child = top->AddChild();
    child->Id = "ITEM2";
    child->Column();
    // Deleting the child destroys its column too, so Write meets an item with neither children nor
    // a column. Reading must give it a column again, which makes the count go from 0 to 1.
    top->SubLevel->Delete(child);
    EXPECT_EQ(t.Columns->Count(), 0);
    t.Alias = "LEAF";
    t.Write(store, -1);
    TXRInfo back;
    ASSERT_TRUE(back.Read(store, -1, "LEAF"));
    TXRHeaderItem* item = back.FindItem("ITEM1");
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->HasChildren());
    ASSERT_TRUE(item->ColumnIfAny());
    EXPECT_EQ(back.Columns->Count(), 1);
}

// The shipped templates read and written are written the same the next time: every
// property read back as it was written, with the same stored width, in the same order.
TEST_F(XRInfoStore, TheShippedTemplatesWrittenAgainAreStoredTheSame)
{
    const auto aliases = [](TConfigBase& from) {
        QStringList names;
        QString name;
        TConfigBaseFindRec rec;
        for (bool more = from.FindFirst(-1, name, rec); more; more = from.FindNext(-1, name, rec)) names << name;
        return names;
    };
    // Reads each template into a new object, so nothing carries over from the one before, and
    // returns the exported text of the new store. An unreadable file gives an empty array, which
    // the check on the first copy catches; two empty texts would otherwise compare equal.
    const auto copy = [&](TConfigBase& from, TConfigBase& to, const QString& file) {
        EXPECT_TRUE(to.Create(dir.File(file + ".DAT")));
        for (const QString& alias : aliases(from)) {
            TXRInfo t;
            EXPECT_TRUE(t.Read(from, -1, alias)) << alias.toStdString();
            t.Write(to, -1);
        }
        to.ExportText(dir.File(file + ".TXT"));
        QFile text(dir.File(file + ".TXT"));
        return text.open(QIODevice::ReadOnly) ? text.readAll() : QByteArray();
    };
    TConfigBase shipped;
    ASSERT_TRUE(shipped.Create(dir.File("SHIPPED.DAT")));
    shipped.ImportText(QStringLiteral(TRAMIN_SOURCE_DIR "/data/default/REPMAN.TXT"));
    // Guards against an import that brought in little or nothing: the comparisons below would pass
    // on empty stores.
    ASSERT_GT(aliases(shipped).size(), 10);
    TConfigBase onceStore, twiceStore;
    const QByteArray once = copy(shipped, onceStore, "ONCE");
    ASSERT_FALSE(once.isEmpty());
    const QByteArray twice = copy(onceStore, twiceStore, "TWICE");
    EXPECT_TRUE(once == twice);
    // Every property of the shipped text stands in the written one, in its collection, with
    // its value and its kind (a flag stays a flag, a number a number); the writer adds the
    // properties the shipped text leaves out.
    const auto properties = [](const QByteArray& text) {
        std::set<std::pair<QByteArray, QByteArray>> out;
        QByteArrayList path;
        QByteArray collection;
        for (const QByteArray& line : text.split('\n')) {
            const QByteArray l = line.trimmed();
            if (l.startsWith("PART=")) path << l.mid(5);
            else if (l == "ENDPART" && !path.isEmpty()) path.removeLast();
            else if (l.startsWith("COLLECT=")) collection = path.join('/') + '/' + l.mid(8);
            else if (l == "ENDCOL") collection.clear();
            else if (!collection.isEmpty() && !l.isEmpty()) out.insert({collection, l});
        }
        return out;
    };
    // Exported from the store again instead of taking the source file, so both sides of the
    // comparison come from the same text writer.
    shipped.ExportText(dir.File("SHIPPED.TXT"));
    QFile shippedText(dir.File("SHIPPED.TXT"));
    ASSERT_TRUE(shippedText.open(QIODevice::ReadOnly));
    const auto written = properties(once);
    int lost = 0;
    // Checked in one direction, since the written text may hold more. Each missing property is
    // counted, but the first five alone are printed.
    for (const auto& property : properties(shippedText.readAll()))
        if (!written.count(property) && ++lost <= 5)
            ADD_FAILURE() << property.first.toStdString() << ": " << property.second.toStdString();
    EXPECT_EQ(lost, 0);
    shipped.Close();
    onceStore.Close();
    twiceStore.Close();
}

TEST(XRInfoIds, NewIdentifiersFollowTheLargestNumber)
{
    struct Case {
        QStringList ids;
        QString next;
    } const cases[] = {
        {{"ITEM3", "ITEM12", "COL7"}, "ITEM13"},
        {{}, "ITEM1"},
        {{"item40", "ITEMx", "ITEM+2z"}, "ITEM3"},
        {{"ITEM-5"}, "ITEM1"},
    };
    // The prefix is matched with its case, so "item40" and "COL7" do not count. The number may
    // have a sign and trailing characters: "ITEM+2z" counts as 2 and gives ITEM3. A negative
    // number does not lower the start, so "ITEM-5" gives ITEM1.
    for (const Case& c : cases) EXPECT_EQ(NextPrefixedId("ITEM", c.ids), c.next) << c.next.toStdString();
    TXRInfo t;
    EXPECT_EQ(t.NewItemId(), "ITEM1");
    t.Header->AddChild()->Id = "ITEM3";
    // Placed one level down, so the next identifier is 13 only if the search covers the whole tree
    // and not just the top items.
    t.Header->FirstChild()->AddChild()->Id = "ITEM12";
    EXPECT_EQ(t.NewItemId(), "ITEM13");
    t.Groups->Add()->Id = "GROUP4";
    EXPECT_EQ(t.NewGroupId(), "GROUP5");
    EXPECT_EQ(t.Groups->Items(0)->NewLineId(), "TLINE1");
    // Groups are found without regard to case; items, as the last check shows, must match exactly.
    EXPECT_EQ(t.FindGroup("group4"), t.Groups->Items(0));
    EXPECT_EQ(t.FindItem("ITEM12"), t.Header->FirstChild()->FirstChild());
    EXPECT_EQ(t.FindItem("item12"), nullptr);
}

TEST(XRInfoTree, MovesOrderingAndVisibility)
{
    TXRInfo t;
    TXRHeaderItem* a = t.Header->AddChild();
    TXRHeaderItem* b = t.Header->AddChild();
    TXRHeaderItem* a1 = a->AddChild();
    a1->Column()->Alias = "A1";
    b->Column()->Alias = "B";
    // Makes a sibling directly after A1, under the same parent, which the next checks confirm from
    // both sides.
    TXRHeaderItem* a2 = a1->InsertAfter();
    a2->Column()->Alias = "A2";
    EXPECT_EQ(a1->NextSibling(), a2);
    EXPECT_EQ(a2->PrevSibling(), a1);
    EXPECT_EQ(a1->Parent(), a);
    EXPECT_TRUE(a->Contains(a2));
    EXPECT_FALSE(b->Contains(a2));

    EXPECT_FALSE(a->MoveInto(a1));        // into its own child
    EXPECT_FALSE(a->MoveInto(a));         // into itself
    EXPECT_FALSE(a1->MoveInto(a));        // into its current parent
    EXPECT_EQ(a->SubLevel->Count(), 2);
    // B moves under A1, which gives up its column.
    EXPECT_TRUE(b->MoveInto(a1));
    EXPECT_EQ(a1->ColumnIfAny(), nullptr);
    EXPECT_EQ(t.Header->SubLevel->Count(), 1);
    // Puts the columns in the order of the tree. The walk meets A, A1, B, A2, and A and A1 have no
    // column, which leaves B and then A2.
    t.NumberColumns();
    QStringList order;
    for (int i = 0; i < t.Columns->Count(); ++i) order << t.Columns->Items(i)->Alias;
    EXPECT_EQ(order, (QStringList{"B", "A2"}));
    EXPECT_EQ(t.FindColumn(" A2 "), t.Columns->Items(1));
    EXPECT_EQ(t.FindColumn(""), nullptr);

    a2->Hidden = 1;
    EXPECT_TRUE(a2->ColumnIfAny()->IsHidden());
    // A2 is the one column after B and it is now hidden, so there is no next visible one.
    EXPECT_EQ(b->ColumnIfAny()->NextVisible(), nullptr);
    b->Hidden = 1;
    // The parent was not hidden itself; it counts as invisible because both columns below it are
    // hidden.
    EXPECT_FALSE(a->IsVisible());
    a->Fixed = 1;
    // Being fixed is inherited: the flag stands on A, two levels above B.
    EXPECT_TRUE(b->IsFixed());

    // Destroying a column takes its total items with it.
    TXRTotalLine* line = t.AddTotalLine();
    line->AddItem(a2->ColumnIfAny());
    line->AddItem(b->ColumnIfAny());
    EXPECT_EQ(line->Items[0]->Id, a2->Id);
    a2->DropColumn();
    // A fatal check, because the next line takes the first item of the list.
    ASSERT_EQ(line->Count(), 1);
    EXPECT_EQ(line->Items[0]->FirstColumn, b->ColumnIfAny());
}

TEST(XRInfoTexts, FormulasAreFoundByTheirBrackets)
{
    TXRInfo t;
    struct Case {
        int caret;
        int start;
        int length;
    } const cases[] = {{2, 2, 3}, {3, 2, 3}, {4, 4, 0}, {5, 5, 0}, {1, 1, 0}, {0, 0, 0}};
    // In "ab«X»cd" the opening bracket is at index 2 and the closing one at 4. A caret at 2 or 3
    // selects the three characters from 2; at 4, before the closing bracket, nothing is found and
    // the caret stays where it was.
    for (const Case& c : cases) {
        int caret = c.caret;
        EXPECT_EQ(t.FindFormulaAt("ab«X»cd", caret), c.length) << c.caret;
        EXPECT_EQ(caret, c.start) << c.caret;
    }
    int caret = 0;
    EXPECT_EQ(t.FindFormulaAt("", caret), 0);
    caret = 1;
    EXPECT_EQ(t.FindFormulaAt("a«b«c»", caret), 0);  // an opening bracket met first on the right
    // With false the line is added to the one the new template already has, making two; with true
    // the text is replaced.
    t.SetText(2, {"x"}, false);
    EXPECT_EQ(t.GetText(2).size(), 2);
    t.SetText(2, {"y"}, true);
    EXPECT_EQ(t.GetText(2), QStringList{"y"});
}

TEST(XReportErrors, MessagesWithTheirArguments)
{
    // Arguments come as a single string, as a list filled in by position, or not at all. The text
    // is chosen by the number, and line breaks in it belong to the message.
    EXPECT_EQ(EXReportError(13011, "OC_AMORT").Message(), "Нет шаблона отчета\nс псевдонимом 'OC_AMORT'");
    EXPECT_EQ(EXReportError(13017, QStringList{"SPR", "NAIM"}).Message(), "В справочной таблице 'SPR' нет поля 'NAIM'");
    EXPECT_EQ(EXReportError(13022).Message(), "Не задан псевдоним справочной таблицы!");
    EXPECT_EQ(EXReportError(13027, QStringList{"SPR", "нет связи"}).Message(),
              "Ошибка вычисления по справочной таблице 'SPR':\nнет связи");
    EXPECT_EQ(EXReportError(15033, "KOD").Number(), 15033);
}

}  // namespace
