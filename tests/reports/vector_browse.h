#pragma once
// A browse whose row source is a vector of rows: each row has its cell texts, a height, and
// the marks the engine asks about (a total band, a page break, a group end, visibility).
// Cells are drawn as their text into the display list; every hook call that reads a row is
// counted.

#include "reports/browse_engine.h"
#include "reports/rcanvas.h"

#include <QString>
#include <QStringList>

#include <cstring>
#include <vector>

struct TVecRow {
    QStringList Cells;
    double Height = 10;
    bool Total = false;
    bool PageBreak = false;
    bool GroupEnd = false;
    bool Visible = true;
};

class TVecBrowse : public TBrowsew {
public:
    TVecBrowse(TDrawContext* dc, std::vector<TVecRow> rows, int columnDataSize = int(sizeof(void*)))
        : TBrowsew(dc, columnDataSize, int(sizeof(double))), Rows(std::move(rows))
    {
        TLogFont f;
        f.Height = -10;
        f.SetFace("Arial");
        SetFont(f);
    }

    std::vector<TVecRow> Rows;
    std::vector<double> Widths;  // of the main columns
    TLineLayout* TotalLayout = nullptr;
    double Numbers = 0;
    int Pos = 0;
    int Saved = 0;
    int Mark = -1;
    int TextReads = 0;
    bool SkipFails = false;
    bool Endless = false;  // Skip answers true even past the last row (staying there)
    bool AllowAllGroupEnds = false;  // FollowsGroupEnd answers no everywhere when false and no row says so

    // Main columns of a capacity, each with its width; `fixed` user data for the fixed ones.
    void Columns(int count, double width, int capacity = 16, const std::vector<const void*>& data = {})
    {
        for (int i = 0; i < count; ++i) {
            const void* d = i < int(data.size()) ? data[size_t(i)] : nullptr;
            AddColumn(nullptr, capacity, 0, 0, d);
            Widths.push_back(width);
        }
    }

    const TVecRow& Row() const { return Rows[size_t(Pos)]; }

    QByteArrayView GetCellText(TBrowseCellInfo& cell) override
    {
        ++TextReads;
        const TVecRow& r = Row();
        int index = cell.FirstColumn;
        if (cell.Layout) {
            index = 0;
            for (const auto& c : cell.Layout->Columns) {
                if (c->First == cell.FirstColumn) break;
                ++index;
            }
        }
        text_ = index < r.Cells.size() ? r.Cells[index].toUtf8() : QByteArray();
        return QByteArrayView(text_.constData(), text_.size() + 1);
    }
    double NumbersHeight() override { return Numbers; }
    double ColumnWidth(TBrowseCellInfo& cell) override
    {
        return cell.FirstColumn < int(Widths.size()) ? Widths[size_t(cell.FirstColumn)] : 0;
    }
    double LineHeight(TBrowseCellInfo& cell) override
    {
        double h;
        std::memcpy(&h, cell.RowData, sizeof h);
        return h;
    }
    void DrawNumberCell(TBrowseCellInfo& cell) override
    {
        if (Numbers > 0) Canvas().DrawText(cell.Rect, rtCenter, 0, QStringLiteral("#%1").arg(cell.FirstColumn + 1));
    }
    void DrawCell(TBrowseCellInfo& cell, quint8, quint8) override
    {
        const QString text = QString::fromUtf8(cell.Text, qsizetype(strnlen(cell.Text, size_t(cell.Capacity))));
        if (!text.isEmpty()) Canvas().DrawText(cell.Rect, 0, 1, (cell.Selected ? QStringLiteral("*") : QString()) + text);
    }
    TLineLayout* GetLayout(quint8& noInnerRules, quint8& noFrame, quint8& rowKind, quint8& headerBefore) override
    {
        noInnerRules = 0;
        noFrame = 0;
        rowKind = Row().Total ? 1 : 0;
        headerBefore = 0;
        return Row().Total ? TotalLayout : nullptr;
    }
    const char* GetRowData() override { return reinterpret_cast<const char*>(&Rows[size_t(Pos)].Height); }
    bool Skip(int n) override
    {
        if (SkipFails) return false;
        const int to = Pos + n;
        if (to < 0) return false;
        if (to >= int(Rows.size())) return Endless;
        Pos = to;
        return true;
    }
    void SetMark() override { Mark = Pos; }
    void GotoMark() override { Pos = Mark; }
    bool AtMark() override { return Pos == Mark; }
    bool IsEmpty() override { return Rows.empty(); }
    void SavePos() override { Saved = Pos; }
    void RestorePos() override { Pos = Saved; }
    bool RowVisible() override { return Row().Visible; }
    void GoTop() override { Pos = 0; }
    void GoBottom() override { Pos = int(Rows.size()) - 1; }
    bool IsPageBreak() override { return Row().PageBreak; }
    bool FollowsGroupEnd() override { return AllowAllGroupEnds || Row().GroupEnd; }
    qint64 RowCount() override { return qint64(Rows.size()); }

    // The first cell texts of the lines held, top down.
    QStringList LineTexts()
    {
        QStringList texts;
        TBrowseEngine& e = Engine();
        for (int i = 0; i < e.LineCount; ++i) {
            const TBrowseLine& l = e.Line(i);
            const TBrowseColumn& c = *l.Layout->Columns.front();
            const char* t = e.Pool.Data() + l.Slot + c.TextOffset;
            texts << QString::fromUtf8(t, qsizetype(strnlen(t, size_t(c.Capacity))));
        }
        return texts;
    }

private:
    QByteArray text_;
};

// Rows "r<i>c<j>" with `columns` cells each.
inline std::vector<TVecRow> NumberedRows(int count, int columns, double height = 10)
{
    std::vector<TVecRow> rows;
    for (int i = 0; i < count; ++i) {
        TVecRow r;
        for (int j = 0; j < columns; ++j) r.Cells << QStringLiteral("r%1c%2").arg(i).arg(j);
        r.Height = height;
        rows.push_back(r);
    }
    return rows;
}
