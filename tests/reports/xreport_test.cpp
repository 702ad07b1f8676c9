// The report engine: filling and reading the row store across blocks, the widths it records
// per font, the life of a report and its browse copies, applying a template, and the header's
// layout and drawing.

#include "platform/base/prompts.h"
#include "reports/prt_info.h"
#include "reports/rcanvas.h"
#include "reports/report_rows.h"
#include "reports/xreport.h"
#include "support/scripted_prompts.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// A report with one leaf per caption under the root.
std::unique_ptr<TXReport> MakeReport(const QStringList& captions)
{
    // Asking a new leaf for its Column() is what puts a column into Columns, so the call matters
    // although its result is dropped. Columns come in caption order: {"A", "B"} gives Items(0) for
    // A and Items(1) for B. An empty list gives a report with no column at all.
    auto report = std::make_unique<TXReport>();
    for (const QString& caption : captions) {
        TXRHeaderItem* item = report->Header->Root->AddChild();
        item->Id = caption;
        item->CaptionText = caption;
        item->Column();
    }
    return report;
}

// Fills just the first column, so the report needs at least one. AddRow empties the cells once a
// row is stored, so nothing carries over from the row before; the flags are assigned on every call
// for the same certainty.
void AddTextRow(TXReport& r, const QString& text, quint16 flags = 0)
{
    r.Columns->Items(0)->Cell.Text = text;
    r.RowFlags = flags;
    r.AddRow();
}

// The number stands in front of the padding, so rows of equal length still differ and a read-back
// shows which row was hit: RowText(7, 5) is "7xxxx". All characters are ASCII, so the length is
// also the size in UTF-8 bytes.
QString RowText(int i, int length) { return QString::number(i).leftJustified(length, u'x'); }

class RowStore : public ::testing::Test {
protected:
    // Collects the messages the report raises, so a test can also claim that none came up.
    ScriptedPrompts prompts;
};

TEST_F(RowStore, AnEmptyRowKeepsItsFlagsAndTheRowsReadBackInOrder)
{
    // The first row leaves column A without text, the second leaves both columns so. The pair
    // covers an empty cell beside a filled one and a row that has nothing but its flags.
    auto r = MakeReport({"A", "B"});
    ASSERT_TRUE(r->AddStart());
    EXPECT_EQ(r->State, 1);
    r->Columns->Items(1)->Cell.Text = "второй";
    r->Columns->Items(1)->Cell.Data = QByteArray("\x01\x02", 2);
    r->AddRow();
    // The rf names are bit numbers, not masks, hence the shifts.
    r->RowFlags = (1u << rfBold) | (1u << rfNewPage);
    r->AddRow();  // no cell has text or data
    r->AddEnd();
    EXPECT_EQ(r->State, 2);
    ASSERT_EQ(r->RowCount, 2);

    // Positioning and reading are separate steps: RewindRows or MoveRows chooses the row, and
    // LoadRow then replaces the contents of the cells, the flags and the total-line index with
    // what that row holds.
    r->RewindRows();
    r->LoadRow();
    EXPECT_TRUE(r->Columns->Items(0)->Cell.Empty);
    EXPECT_EQ(r->Columns->Items(1)->Cell.Text, "второй");
    EXPECT_EQ(r->Columns->Items(1)->Cell.Data, QByteArray("\x01\x02", 2));
    EXPECT_EQ(r->Columns->Items(1)->Cell.Style, 0);  // a string column aligns left
    EXPECT_EQ(r->RowFlags, 0);
    // An ordinary row belongs to no total line, which reads back as -1.
    EXPECT_EQ(r->CurrentTotalLineIndex, -1);
    EXPECT_EQ(r->MoveRows(1), 1);
    r->LoadRow();
    EXPECT_TRUE(r->Columns->Items(1)->Cell.Empty);
    EXPECT_EQ(r->RowFlags, (1u << rfBold) | (1u << rfNewPage));
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(RowStore, ARowThatExactlyFillsItsBlockStaysOneByteMoreStartsANewBlock)
{
    // Row data of a one-cell row: 16 bytes of header, the text and its zero.
    const int first = 100;
    // With 100 characters this is 16 + 100 + 1 = 117 bytes.
    const int firstLength = 16 + first + 1;
    // The largest text the second row can have and still share the first block. The closing 17 is
    // that row's own 16 bytes of header plus its zero. If the row layout or the block's
    // bookkeeping changes size, this sum has to change with it.
    const int exact = int(TXReport::kBlockSize) - 20 * 1 - firstLength - 48 - 17;
    struct Case {
        int second;
        quint32 blocks;
    } cases[] = {{exact, 1}, {exact + 1, 2}};
    // One character is one byte here, so exact + 1 overshoots the block by a single byte and must
    // double the block count. An error of one in the fit check shows up in one of the two cases.
    for (const Case& c : cases) {
        auto r = MakeReport({"A"});
        r->AddStart();
        AddTextRow(*r, RowText(1, first));
        AddTextRow(*r, RowText(2, c.second));
        r->AddEnd();
        EXPECT_EQ(r->BlockCount, c.blocks) << c.second;
        // In the second case the last row sits in the second block, so winding has to cross over;
        // its index still counts from the start of the report and is 1 both times.
        r->WindToLastRow();
        r->LoadRow();
        EXPECT_EQ(r->Columns->Items(0)->Cell.Text, RowText(2, c.second));
        EXPECT_EQ(r->CurrentRowIndex(), 1);
    }
}

TEST_F(RowStore, ARowLargerThanABlockGetsABlockOfItsOwnAndReadsBackWhole)
{
    auto r = MakeReport({"A", "B"});
    // Has to come before AddStart, since the size is fixed while rows are being added.
    r->SetRecUserDataSize(8);
    r->AddStart();
    AddTextRow(*r, "перед");
    const QString huge = QString(100000, u'ж');  // 200,000 bytes in UTF-8
    AddTextRow(*r, huge);
    AddTextRow(*r, "после");
    r->AddEnd();
    EXPECT_EQ(r->RowCount, 3);
    // The small row after the huge one opens a third block: it goes neither into the huge row's
    // block nor back into the first, which keeps the rows in order.
    EXPECT_EQ(r->BlockCount, 3u);
    // Two blocks of ordinary size plus one of thirteen times that size: an oversized block is
    // allocated in whole multiples of kBlockSize.
    EXPECT_EQ(r->StoreBytes(), qint64(TXReport::kBlockSize) * (2 + 13));

    const QString expected[] = {"перед", huge, "после"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(r->SeekRow(i));
        r->LoadRow();
        EXPECT_EQ(r->Columns->Items(0)->Cell.Text, expected[i]) << i;
    }
    // The recorded length is the text's characters plus one, counted in characters and not in
    // UTF-8 bytes: 100,000 + 1.
    EXPECT_EQ(r->Columns->Items(0)->MaxTextLength, 100001);
    // An entry packs the font number into the low byte and the width into the high byte. The width
    // has eight bits, so 100,001 is held at 255 instead of spilling over.
    EXPECT_EQ(r->Columns->Items(0)->FontWidths[0], quint16((255 << 8) | 0));
}

TEST_F(RowStore, MovingStopsAtTheEndsAndCrossesBlocks)
{
    auto r = MakeReport({"A"});
    r->AddStart();
    const int rows = 40;  // about 15 rows of 1,000 characters per block
    for (int i = 0; i < rows; ++i) AddTextRow(*r, RowText(i, 1000));
    r->AddEnd();
    ASSERT_GE(r->BlockCount, 3u);

    // Moving does not refresh the cells, so each look at the current text loads the row first.
    auto current = [&] {
        r->LoadRow();
        return r->Columns->Items(0)->Cell.Text;
    };
    r->WindToLastRow();
    // MoveRows returns the distance really covered. One row back from the last leaves a single row
    // ahead, so asking for 5 gives 1 and stops on the last row.
    EXPECT_EQ(r->MoveRows(-1), 1);
    EXPECT_EQ(r->MoveRows(5), 1);
    EXPECT_EQ(r->CurrentRowIndex(), rows - 1);
    EXPECT_EQ(current(), RowText(rows - 1, 1000));

    // From the first row of the second block three rows back, into the first block.
    r->RewindRows();
    // CurrentRow counts within its block and is 0 on the very first row too. Without this first
    // step the loop below would end at once, still in the first block.
    r->MoveRows(1);
    while (r->CurrentRow != 0) r->MoveRows(1);
    const int firstOfSecond = r->CurrentRowIndex();
    // Three rows back from here must land inside the first block without running into the start of
    // the report, or the expected return of 3 would not hold.
    ASSERT_GT(firstOfSecond, 3);
    TXRPosition second;
    // GetPosition fills its argument and also returns the row's index in the whole report.
    EXPECT_EQ(r->GetPosition(second), firstOfSecond);
    EXPECT_EQ(r->MoveRows(-3), 3);
    EXPECT_EQ(r->CurrentRowIndex(), firstOfSecond - 3);
    EXPECT_EQ(current(), RowText(firstOfSecond - 3, 1000));
    EXPECT_FALSE(r->IsAtPosition(second));
    // A saved position brings the report back directly, without counting rows, even after a move
    // into another block.
    r->SetPosition(second);
    EXPECT_TRUE(r->IsAtPosition(second));
    EXPECT_EQ(current(), RowText(firstOfSecond, 1000));

    r->RewindRows();
    EXPECT_EQ(r->MoveRows(-2), 0);
    // From row 0 of 40 there are 39 rows ahead, so a request for 50 is cut to 39.
    EXPECT_EQ(r->MoveRows(rows + 10), rows - 1);
    // Both ends of the report and both sides of the first block boundary, where an index is most
    // easily off by one.
    for (int i : {0, firstOfSecond - 1, firstOfSecond, rows - 1}) {
        ASSERT_TRUE(r->SeekRow(i));
        EXPECT_EQ(current(), RowText(i, 1000)) << i;
    }
    // Valid indexes run from 0 to RowCount - 1; SeekRow refuses others with false.
    EXPECT_FALSE(r->SeekRow(rows));
    EXPECT_FALSE(r->SeekRow(-1));
}

TEST_F(RowStore, AnEmptyReportHasNoRowsToMoveOver)
{
    auto r = MakeReport({"A"});
    r->AddStart();
    r->AddEnd();
    EXPECT_EQ(r->BlockCount, 0u);
    EXPECT_TRUE(r->HasNoRows());
    EXPECT_EQ(r->MoveRows(3), 0);
    // With no block in the store no position can name a row, yet setting one and loading from it
    // must pass quietly.
    r->SetPosition(TXRPosition{1, 0});
    r->LoadRow();
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(RowStore, WidthsAreRecordedPerFontType)
{
    auto r = MakeReport({"A", "B"});
    // TotalLines owns the line, while AllTotalLines below holds plain pointers. Applying a
    // template fills both lists; here it is done by hand, before AddStart.
    TXRTotalLine* line = r->TotalLines.emplace_back(std::make_unique<TXRTotalLine>()).get();
    TXRColumn* a = r->Columns->Items(0);
    TXRColumn* b = r->Columns->Items(1);
    // A total item spanning columns A to B, so its text belongs to neither column alone.
    TXRTotalItem* wide = line->AddItem(a, b);
    r->AllTotalLines = {line};
    r->AddStart();
    // Totals font (6), then bold totals (8); the data font's entry 0 stays empty.
    r->TotalsFont = true;
    AddTextRow(*r, "abcd");
    // Has to be set again for each row, because it lasts for one row: the 300-character row
    // further down sets nothing and is recorded under the data font.
    r->TotalsFont = true;
    AddTextRow(*r, "ab", 1u << rfBold);
    // From here until AddRow the text goes into the line's items instead of the column cells.
    r->BeginTotalLine(line);
    wide->Cell.Text = "над двумя колонками";
    r->AddRow();
    r->TotalsFont = true;
    AddTextRow(*r, "abcdefgh");
    AddTextRow(*r, QString(300, u'a'));
    r->AddEnd();

    // Each font keeps its longest text plus one. Font 0 saw 300 characters, capped at 255; font 6
    // saw 4 and then 8, giving 9; font 8 saw 2, giving 3. Fonts take the entries after the first
    // in order of appearance, and an unused entry stays 0.
    EXPECT_EQ(a->FontWidths[0], quint16(255 << 8));
    EXPECT_EQ(a->FontWidths[1], quint16(6 | (9 << 8)));
    EXPECT_EQ(a->FontWidths[2], quint16(8 | (3 << 8)));
    EXPECT_EQ(a->FontWidths[3], 0);
    // The spanning text widens neither column; its 19 characters plus one are kept in the item
    // itself.
    EXPECT_EQ(b->FontWidths, TXRFontWidths{});
    EXPECT_EQ(wide->MaxTextLength, 20);

    // The total-line row reads back into its items.
    ASSERT_TRUE(r->SeekRow(2));
    r->LoadRow();
    EXPECT_EQ(r->CurrentTotalLine, line);
    EXPECT_EQ(wide->Cell.Text, "над двумя колонками");
    // The row was added without setting this flag, so it comes from being a total-line row.
    EXPECT_TRUE(r->RowFlags & (1u << rfNoSeparators));
}

TEST(RowStoreRules, TheWidthRuleMatchesTheCanvasRule)
{
    // The same width rule exists in three routines: one for the report, one for the canvas, and
    // one that measures while it encodes. They have to agree, or columns would be sized for other
    // widths than the canvas counts. The samples mix digits, signs, separators, Latin and Cyrillic
    // letters, and empty text.
    for (const QString& text : {QString(), QString("ab;ABC"), QString("Итог\nсумма"), QString("12;"),
                                QString("x;yyyy;zz"), QString("Ёж;ÄÖ ü"), QString("-1234.50"), QString("+12:;AB"),
                                QString("1,5Ж;XYZ"), QString("0.5\nQQQQ"), QString("9/,-.Z")}) {
        int widest = 0, lines = 0;
        EXPECT_EQ(ReportTextCharExtent(text), TextCharExtent(text, widest, lines)) << text.toStdString();
        // The encoder is given no buffer size, so the caller must provide enough room; the longest
        // sample needs far less than 64 bytes.
        std::uint8_t buf[64];
        // Starts at a value that is no width, so an extent left unwritten would not pass for a
        // measured one.
        int extent = -1;
        const int n = EncodeUtf8Measured(text, buf, extent);
        EXPECT_EQ(extent, TextCharExtent(text, widest, lines)) << text.toStdString();
        EXPECT_EQ(QByteArray(reinterpret_cast<char*>(buf), n), text.toUtf8());
    }
    // One character each of one, two, three and four UTF-8 bytes, ten in all. The last is a
    // surrogate pair in QString, which has to become one four-byte sequence and not two of three
    // bytes.
    const QString mixed = QString::fromUtf8("aж€") + QString::fromUcs4(U"\U0001F600", 1);
    std::uint8_t buf[64];
    const int n = EncodeUtf8(mixed, buf);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(buf), n), mixed.toUtf8());
}

class Engine : public ::testing::Test {
protected:
    ScriptedPrompts prompts;
};

TEST_F(Engine, MisuseIsToldAndChangesNothing)
{
    // One answer for each of the four messages expected below. A negative user data size is not
    // among them: it is quietly taken as 0.
    for (int i = 0; i < 4; ++i) prompts.Answer(mrOk);
    auto r = MakeReport({"A"});
    r->SetRecUserDataSize(-5);
    EXPECT_EQ(r->RecUserDataSize(), 0);
    r->SetRecUserDataSize(4);
    const char bytes[] = "abcd";
    r->SetRecUserData(bytes, 4);  // not filling yet
    ASSERT_TRUE(r->AddStart());
    r->SetRecUserDataSize(8);  // filling
    EXPECT_EQ(r->RecUserDataSize(), 4);
    r->SetRecUserData(bytes, 2);
    AddTextRow(*r, "1");
    // The second call is reported but still succeeds and starts afresh, so the row "1" is gone and
    // "2" becomes row 0.
    ASSERT_TRUE(r->AddStart());  // again: the old rows go
    EXPECT_EQ(r->RowCount, 0);
    // A negative length stands for the whole record size, 4 here, as the "abcd" read back at the
    // end shows.
    r->SetRecUserData(bytes, -1);
    AddTextRow(*r, "2");
    // This line is in none of the report's lists, so it is refused, and CurrentTotalLine stays
    // null.
    TXRTotalLine stranger;
    r->BeginTotalLine(&stranger);
    EXPECT_EQ(r->CurrentTotalLine, nullptr);
    r->AddEnd();

    // Messages appear in the order of the misuses: user data before filling, size during filling,
    // second AddStart, unknown total line.
    ASSERT_EQ(prompts.shown().size(), 4u);
    EXPECT_EQ(prompts.shown()[0].caption, "TXReport Error");
    EXPECT_EQ(prompts.shown()[0].text,
              "Блок пользовательских данных записи отчета может быть\nзадан только во время наполнения отчета!");
    EXPECT_EQ(prompts.shown()[1].text,
              "Свойство 'RecUserDataSize' может быть установлено\nтолько перед вызовом 'AddStart'!");
    EXPECT_EQ(prompts.shown()[2].caption, "User program error");
    EXPECT_EQ(prompts.shown()[2].text, "TXReport::AddStart()\nПовторный вызов !");
    EXPECT_EQ(prompts.shown()[3].caption, "Internal error");
    EXPECT_TRUE(prompts.shown()[3].text.contains("Line : 5010"));

    ASSERT_EQ(r->RowCount, 1);
    r->RewindRows();
    r->LoadRow();
    char back[16] = {};
    // The return value is the size of the stored record, not of the buffer offered, which is
    // larger.
    EXPECT_EQ(r->GetRecUserData(back, sizeof back), 4);
    EXPECT_EQ(QByteArray(back, 4), "abcd");
    EXPECT_EQ(r->Columns->Items(0)->Cell.Text, "2");
}

TEST_F(Engine, VisibleNumbersSkipHiddenColumnsAndNoColumnAtAllStillTakesRows)
{
    auto r = MakeReport({"A", "B", "C"});
    TXRHeaderItem* group = r->Header->Root->AddChild();
    group->Hidden = 1;
    // The leaf is not marked hidden itself; it inherits that from its group and so gets number 0.
    // Visible columns are numbered from 1.
    group->AddChild()->Column();
    r->AddStart();
    std::vector<int> numbers;
    for (int i = 0; i < r->Columns->Count(); ++i) numbers.push_back(r->Columns->Items(i)->VisibleNumber);
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 0}));
    EXPECT_EQ(r->Columns->VisibleCount, 3);

    auto none = MakeReport({});
    ASSERT_TRUE(none->AddStart());
    EXPECT_EQ(none->Columns->VisibleCount, 0);
    none->AddRow();
    none->AddEnd();
    // A row counts even when there is no column to take its data from.
    EXPECT_EQ(none->RowCount, 1);
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(Engine, RowsLiveUntilTheLastHolderReleasesThem)
{
    auto r = MakeReport({"A"});
    int freed = 0;
    r->OnFreeMemory = [&](TXReport*) { ++freed; };
    r->AddStart();
    AddTextRow(*r, "строка");
    r->AddEnd();
    auto first = std::make_unique<TXReport>(*r);
    auto second = std::make_unique<TXReport>(*r);
    // The report holds its own rows once and each copy once more: 1 + 2. Copies share the rows and
    // the print settings but have their own cells and position.
    EXPECT_EQ(r->RefCount, 3);
    EXPECT_FALSE(first->OwnsRows);
    EXPECT_EQ(first->GetPrtInfo(), r->GetPrtInfo());
    // Show gives up the report's own hold, leaving the two copies, so the rows must survive it.
    EXPECT_EQ(r->Show(), 0);  // no print dialog installed; Show releases
    EXPECT_EQ(r->RefCount, 2);
    EXPECT_EQ(freed, 0);

    first->RewindRows();
    first->LoadRow();
    EXPECT_EQ(first->Columns->Items(0)->Cell.Text, "строка");
    EXPECT_EQ(r->Columns->Items(0)->Cell.Text, "");  // each has its own cells
    first.reset();
    EXPECT_EQ(freed, 0);
    second->RewindRows();
    second->LoadRow();
    EXPECT_EQ(second->Columns->Items(0)->Cell.Text, "строка");
    // The last hold goes here: OnFreeMemory fires once, the blocks are released, and the source
    // returns to state 0 with a count of 1, its own hold restored.
    second.reset();
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(r->State, 0);
    EXPECT_EQ(r->RefCount, 1);
    EXPECT_EQ(r->BlockCount, 0u);
}

TEST_F(Engine, AnAutoDeletingReportGoesWithItsLastHolder)
{
    // Taken out of the unique_ptr because this report deletes itself; a second owner would delete
    // it twice.
    auto* r = MakeReport({"A"}).release();
    int freed = 0;
    r->OnFreeMemory = [&](TXReport*) { ++freed; };
    r->Options.Set(xoAutoDelete);
    r->AddStart();
    AddTextRow(*r, "x");
    r->AddEnd();
    auto copy = std::make_unique<TXReport>(*r);
    r->Show();
    EXPECT_EQ(freed, 0);
    // After this r is dangling and must not be touched. The counter lives in the test's own frame,
    // so it can still be read.
    copy.reset();  // destroys the source too (AddressSanitizer watches)
    EXPECT_EQ(freed, 1);
}

// Deleting a report while a copy still names it is a fault of the program: it is told, and the
// copy outlives its source (its rows and print settings stay; AddressSanitizer watches).
TEST_F(Engine, AReportDeletedUnderItsCopyIsToldAndTheCopyOutlivesIt)
{
    auto r = MakeReport({"A"});
    r->AddStart();
    AddTextRow(*r, "строка");
    r->AddEnd();
    r->GetPrtInfo()->PrinterName = "PDF";
    auto copy = std::make_unique<TXReport>(*r);
    // Kept to prove further down that the copy holds the very same settings object, not an equal
    // one.
    TPrtInfo* settings = copy->GetPrtInfo();
    EXPECT_TRUE(prompts.shown().empty());
    // Must be queued before the reset, because the message comes up while the report is being
    // destroyed.
    prompts.Answer(mrOk, "5020");
    r.reset();
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].caption, "Internal error");
    EXPECT_EQ(prompts.shown()[0].text, "Module: ..\\reports\\XReport \n Line : 5020");
    // The copy's link to its source is cleared, so its own later destruction does not reach for
    // the deleted report and raises no further message.
    EXPECT_EQ(copy->Source, nullptr);
    EXPECT_EQ(copy->GetPrtInfo(), settings);
    EXPECT_EQ(copy->GetPrtInfo()->PrinterName, "PDF");
    copy->RewindRows();
    copy->LoadRow();
    EXPECT_EQ(copy->Columns->Items(0)->Cell.Text, "строка");
    copy.reset();
    EXPECT_EQ(prompts.shown().size(), 1u);
}

TEST_F(Engine, ApplyingATemplateDropsReservedItemsAndUnboundTotals)
{
    TXRInfo info;
    info.Alias = "SALES";
    info.Caption = "Продажи";
    // Item and column get the same name, the one the total items below refer to.
    auto leaf = [&](const QString& id, quint8 reserved) {
        TXRHeaderItem* item = info.Header->AddChild();
        item->Id = id;
        item->CaptionText = id;
        item->Reserved = reserved;
        item->Column()->Alias = id;
        return item;
    };
    leaf("ITEM1", 0);
    leaf("ITEM2", 1);
    leaf("ITEM3", 0);
    TXRGroup* group = info.Groups->Add();
    group->Id = "GROUP1";
    TXRTotalLine* line = group->AddLine();
    struct Bound {
        // In order: both ends kept, last end on a reserved item, a name that does not exist, and a
        // single column. Losing either end drops the whole item, so the first and the fourth
        // remain.
        QString first, last;
    } items[] = {{"ITEM1", "ITEM3"}, {"ITEM1", "ITEM2"}, {"ITEM9", "ITEM9"}, {"ITEM3", "ITEM3"}};
    for (const Bound& b : items) {
        TXRTotalItem* item = line->AddItem();
        item->FirstColumnId = b.first;
        item->LastColumnId = b.last;
    }
    // Its one item names the reserved column. The item is dropped while the line itself stays,
    // empty.
    info.AddTotalLine()->AddItem()->FirstColumnId = "ITEM2";

    TXReport r;
    r.SetRepAlias("");  // keeps what there is
    r.SetInfo(info);
    EXPECT_EQ(r.RepAlias(), "SALES");
    EXPECT_EQ(r.Caption, "Продажи");
    EXPECT_EQ(r.Header->FindItem("ITEM2"), nullptr);
    ASSERT_EQ(r.Columns->Count(), 2);
    ASSERT_EQ(r.Groups->Count(), 1);
    const TXRTotalLine* bound = r.Groups->Items(0)->Lines[0].get();
    ASSERT_EQ(bound->Count(), 2);
    EXPECT_EQ(bound->Items[0]->FirstColumn->Alias, "ITEM1");
    EXPECT_EQ(bound->Items[0]->LastColumn->Alias, "ITEM3");
    EXPECT_EQ(bound->Items[1]->FirstColumn->Alias, "ITEM3");
    ASSERT_EQ(r.TotalLines.size(), 1u);
    EXPECT_EQ(r.TotalLines[0]->Count(), 0);
    // Lines of groups come first and the report's own lines after them, so index 0 is the group's
    // line and index 1 the empty one.
    EXPECT_EQ(r.AllTotalLines.size(), 2u);
    EXPECT_EQ(r.AllTotalLines[1], r.TotalLines[0].get());
    // The template keeps its own items.
    EXPECT_EQ(line->Count(), 4);
    // Of the two items left, just the one from ITEM1 to ITEM3 touches the first column.
    EXPECT_EQ(r.Columns->Items(0)->LinkedTotals.size(), 1u);

    r.SetRepAlias("");
    EXPECT_EQ(r.RepAlias(), "SALES");

    // A line bound to the report takes its rows.
    r.AddStart();
    r.BeginTotalLine(r.AllTotalLines[0]);
    EXPECT_EQ(r.CurrentTotalLineIndex, 0);
    r.AddRow();
    EXPECT_EQ(r.RowCount, 1);
}

// --- the header ---

TLogFont HeaderFont(int weight = 400)
{
    TLogFont f;
    f.Height = -10;
    f.Weight = weight;
    f.CharSet = 204;
    f.SetFace("Arial");
    return f;
}

class Header : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Regular weight at number 0, bold at 1 and 6. These are set before each test, since
        // measuring depends on the fonts.
        TRFontList fonts;
        fonts.Add(0, HeaderFont());
        fonts.Add(1, HeaderFont(700));
        fonts.Add(6, HeaderFont(700));
        canvas.SetFonts(fonts);
    }
    // Texts in the order they were drawn, so comparing the vectors checks order as well as
    // content.
    std::vector<QString> Texts() const
    {
        std::vector<QString> texts;
        for (const TDisplayItem& item : list.Items())
            if (item.Kind == TDisplayItemKind::Text) texts.push_back(item.Text);
        return texts;
    }
    int Rules() const
    {
        int n = 0;
        for (const TDisplayItem& item : list.Items()) n += item.Kind == TDisplayItemKind::Rule;
        return n;
    }

    // The order of these three members matters: the context takes the list's address and the
    // canvas the context's, so each must be built before, and destroyed after, the one that uses
    // it.
    TDisplayList list;
    TDrawContext dc{&list, QRectF(0, 0, 2000, 1000)};
    TRCanvas canvas{&dc};
    ScriptedPrompts prompts;
};

TEST_F(Header, CaptionRowsStretchInProportionToTheAvailableHeight)
{
    TXReport r;
    TXRHeaderItem* top = r.Header->Root->AddChild();
    top->CaptionText = "Сумма";
    TXRHeaderItem* debit = top->AddChild();
    debit->CaptionText = "Дебет";
    TXRHeaderItem* credit = top->AddChild();
    credit->CaptionText = "Кредит;в рублях";
    TXRHeaderItem* name = r.Header->Root->AddChild();
    name->CaptionText = "Наименование";
    name->Column()->Width = 30;

    const qint32 size = r.Header->Measure(&canvas);
    // Measure packs its result into one number, width in the low 16 bits and height in the high
    // 16.
    const int width = size & 0xFFFF, height = size >> 16;
    const auto* lt = r.Header->LayoutOf(top);
    const auto* lc = r.Header->LayoutOf(credit);
    const auto* ln = r.Header->LayoutOf(name);
    ASSERT_TRUE(lt && lc && ln);
    // The tallest branch sets the height: the group's caption plus its two-line leaf. Widths of
    // top-level items simply add up.
    EXPECT_EQ(height, lt->CaptionHeight + lc->CaptionHeight);
    EXPECT_EQ(width, lt->FinalWidth + ln->FinalWidth);
    // The fixed-width column: thirty characters of the data font and a rule.
    canvas.SelectFont(0);
    // A fixed width gives way to a wider caption, so the heading is never cut by its own column.
    EXPECT_EQ(ln->Width, std::max(int(std::lround(canvas.CharWidth() * 30)) + 1, ln->CaptionWidth));
    // The shorter leaf fills the height of its neighbour's two lines.
    EXPECT_EQ(r.Header->LayoutOf(debit)->FinalHeight, lc->FinalHeight);

    r.Header->Layout(2 * height);
    EXPECT_EQ(r.Header->LayoutOf(r.Header->Root)->FinalHeight, 2 * height);
    // Each caption row grows by its share: caption + caption * (final - own) / own.
    EXPECT_EQ(lt->FinalCaptionHeight, lt->CaptionHeight + lt->CaptionHeight * height / height);
    // The lower row takes what the upper one leaves. With an upper caption of 15 in a height of
    // 45, doubling gives 15 + 15 * 45 / 45 = 30, and the leaf gets 90 - 30 = 60.
    EXPECT_EQ(lc->FinalHeight, 2 * height - lt->FinalCaptionHeight);
    // A leaf directly under the root has no second row to share with and spans the full height.
    EXPECT_EQ(ln->FinalCaptionHeight, 2 * height);
}

TEST_F(Header, TheDrawnHeaderShowsItsCaptionsAndRules)
{
    TXReport r;
    r.GetPrtInfo()->HeaderLines = 1;
    TXRHeaderItem* top = r.Header->Root->AddChild();
    top->CaptionText = "Сумма";
    top->AddChild()->CaptionText = "Дебет";
    top->AddChild()->CaptionText = "Кредит";
    TXRHeaderItem* hidden = r.Header->Root->AddChild();
    hidden->CaptionText = "Скрыта";
    hidden->Hidden = 1;
    r.Header->Root->AddChild();  // no caption: ten blanks wide, nothing drawn

    r.Header->Measure(&canvas);
    r.Header->Draw(&canvas, 0, 0, 0, 0);
    EXPECT_EQ(Texts(), (std::vector<QString>{"Сумма", "Дебет", "Кредит"}));
    // Three captioned cells with two dark edges each; the hidden item and the one without a
    // caption add none.
    EXPECT_EQ(Rules(), 2 * 3);  // the raised edges' dark sides

    // On a printer sheet: the header's left and top rules, then two per drawn cell.
    list.Clear();
    TPrtInfo settings;
    // Attaching print settings turns the canvas into a printer sheet, which is why the header is
    // measured again before it is drawn.
    canvas.SetDC(&dc, &settings);
    canvas.SetClipRect(QRectF(0, 0, 2000, 1000));
    r.Header->Measure(&canvas);
    r.Header->Draw(&canvas, 10, 10, 0, 0);
    EXPECT_EQ(Texts(), (std::vector<QString>{"Сумма", "Дебет", "Кредит"}));
    EXPECT_EQ(Rules(), 2 + 2 * 3);

    // Cut on the left: a rule at the clip's edge, nothing of the cut-off header's own rules.
    list.Clear();
    // The header starts at 10, so a clip from 50 cuts off its first 40 units.
    canvas.SetClipRect(QRectF(50, 0, 2000, 1000));
    r.Header->Draw(&canvas, 10, 10, 0, 0);
    ASSERT_FALSE(list.Items().empty());
    const TDisplayItem& edge = list.Items()[1];
    EXPECT_EQ(edge.Kind, TDisplayItemKind::Rule);
    EXPECT_EQ(edge.Rect.left(), 50);

    // With a fixed first column, its heading stands right of the edge rule and the rest of the
    // header is clipped to the right of it.
    list.Clear();
    // Inserted in front so that the fixed column is the first one.
    TXRHeaderItem* code = r.Header->Root->SubLevel->Insert(0);
    code->CaptionText = "Код";
    code->Fixed = 1;
    code->Column();
    // AddStart numbers the visible columns, now including the new one, and the Measure after it
    // gives the new item a layout.
    r.AddStart();
    r.Header->Measure(&canvas);
    r.Header->FixedColumnWidth = [](const TXRColumn&) { return 40; };
    canvas.SetClipRect(QRectF(200, 0, 2000, 1000));
    r.Header->Draw(&canvas, 10, 10, 1, 0);
    std::vector<const TDisplayItem*> texts;
    for (const TDisplayItem& item : list.Items())
        if (item.Kind == TDisplayItemKind::Text) texts.push_back(&item);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0]->Text, "Код");
    // The edge rule takes 200 to 201 and the column is 40 wide, so the heading has to start within
    // 201 to 240.
    EXPECT_GE(texts[0]->Origin.x(), 201);
    EXPECT_LT(texts[0]->Origin.x(), 241);
    bool clipped = false;
    // Left edge of the scrolling part: clip at 200, edge rule 1, fixed column 40, and 1 more for
    // the rule after it, 242 in all.
    for (const TDisplayItem& item : list.Items())
        if (item.Kind == TDisplayItemKind::PushClip && item.Rect.left() == 200 + 1 + 40 + 1) clipped = true;
    EXPECT_TRUE(clipped);
    r.AddEnd();

    // A header item with children has no column of its own.
    prompts.Answer(mrOk);
    EXPECT_EQ(top->Column(), nullptr);
    ASSERT_FALSE(prompts.shown().empty());
    EXPECT_TRUE(prompts.shown().back().text.contains("Line : 459"));
    // Removing the items takes their columns along.
    r.Header->ClearSubLevel();
    EXPECT_EQ(r.Columns->Count(), 0);
}

}  // namespace

namespace {

// A sheet that records what the report wrote into it.
class RecordingSheet : public TReportSheet {
public:
    // Returning true lets AddStart go on; the flag proves that the sheet was asked.
    bool Start(TXReport&) override { return started = true; }
    void LayoutHeader(TXReport&) override {}
    bool WritesColumnHeads() const override { return true; }
    void PutColumnHeads(TXReport&) override { calls << "heads"; }
    void PutColumnCell(TXReport& r, TXRColumn& c, int col) override
    {
        // Written as row:column=text, so a single list checks both the order of the calls and
        // their places.
        calls << QStringLiteral("%1:%2=%3").arg(r.SheetRow).arg(col).arg(c.Cell.Text);
    }
    void PutTotalCell(TXReport& r, TXRTotalItem& item, int first, int last) override
    {
        calls << QStringLiteral("%1:%2-%3=%4").arg(r.SheetRow).arg(first).arg(last).arg(item.Cell.Text);
    }
    void PutEmptyRange(TXReport& r, int first, int last) override
    {
        calls << QStringLiteral("%1:%2-%3 empty").arg(r.SheetRow).arg(first).arg(last);
    }
    void SetColumnWidth(int col, int chars) override { widths << QStringLiteral("%1:%2").arg(col).arg(chars); }
    void FinishTable(int top, int left, int bottom, int right) override
    {
        calls << QStringLiteral("table %1,%2-%3,%4").arg(top).arg(left).arg(bottom).arg(right);
    }
    QString ShowAndTakeWorkbook() override { return workbook; }
    // Notes the path and then reports failure, which drives Show into its fallback, the sheet
    // window.
    bool WriteWorkbook(const QString& path) override
    {
        written = path;
        return false;
    }
    bool ShowModal(int, int) override
    {
        ++modal;
        return false;
    }

    bool started = false;
    QStringList calls, widths;
    QString workbook, written;
    int modal = 0;
};

TEST(SheetOutput, RowsGoToTheSheetAndWidthsInCharactersAtMost255)
{
    ScriptedPrompts prompts;
    auto r = MakeReport({"A", "B", "C"});
    r->Columns->Items(0)->Width = 300;
    // Hidden columns leave no gap in the sheet. With SheetFirstColumn 1, A as visible number 1
    // lands in column 2 and C as number 2 in column 3.
    r->Header->Root->SubLevel->Items(1)->Hidden = 1;
    TXRTotalLine* line = r->TotalLines.emplace_back(std::make_unique<TXRTotalLine>()).get();
    // The line has an item under C alone, so the sheet is told of an empty range under A.
    line->AddItem(r->Columns->Items(2));
    r->AllTotalLines = {line};
    auto sheet = std::make_shared<RecordingSheet>();
    r->OutputKind = 1;
    r->Sheet = sheet;
    r->SheetFirstColumn = 1;
    ASSERT_TRUE(r->AddStart());
    EXPECT_TRUE(sheet->started);
    r->Columns->Items(0)->Cell.Text = "первая";
    r->Columns->Items(2)->Cell.Text = "третья колонка";
    r->AddRow();
    r->BeginTotalLine(line);
    line->Items[0]->Cell.Text = "итог";
    r->AddRow();
    r->AddEnd();
    EXPECT_EQ(r->BlockCount, 0u);  // nothing went to the row store
    // Rows 1 and 2 were written. The table's bottom, 3, is the row after the last one, whereas its
    // right edge, also 3, is the last column itself.
    EXPECT_EQ(sheet->calls, (QStringList{"heads", "1:2=первая", "1:3=третья колонка", "2:2-2 empty", "2:3-3=итог",
                                         "table 1,2-3,3"}));
    // The fixed width of 300 is capped at 255. Column C takes its longest text, 14 characters,
    // plus one.
    EXPECT_EQ(sheet->widths, (QStringList{"2:255", "3:15"}));

    // No workbook: the question; "Нет" shows nothing, "Да" the sheet window.
    prompts.Answer(mrNo, "предпросмотра");
    EXPECT_EQ(r->Show(), 0);
    EXPECT_EQ(sheet->modal, 0);
    prompts.Answer(mrYes, "предпросмотра");
    EXPECT_EQ(r->Show(), 2);
    EXPECT_EQ(sheet->modal, 1);
    // A relative workbook name is made absolute; when it cannot be written the sheet shows.
    sheet->workbook = "out/report.xls";
    EXPECT_EQ(r->Show(), 2);
    EXPECT_TRUE(QFileInfo(sheet->written).isAbsolute());
    EXPECT_TRUE(sheet->written.endsWith("/out/report.xls"));
    EXPECT_EQ(sheet->modal, 2);
}

}  // namespace
