#pragma once
// What the inventory lists of the report window share beside their print steps
// (forms/oc_inventory_steps.h): the template parameters of the inventory register (OC_INW)
// and of the unified inventory forms INV-1, INV-1a and INV-8 (OC_INW_1, OC_INW_1a,
// OC_DR_INV8A), the forms' names, and the drawing of the forms' title and footers
// (TInwOborReport::StartPrinting, DrawBand and RecordPrinted) with its canvas routines.

#include <QRectF>
#include <QString>

class TRCanvas;
class TXRInfo;

// The texts of the template parameters of both prints.
struct TOCInventoryTexts {
    QString Company;
    QString Otdel;      // always ends in "   на дату " and the period's last day
    QString Group;      // empty: the template's stored text stays
    QString Mol;        // empty: the template's stored text stays
    QString BeginDate;
};
// COMPANY, OTDEL, GROUP, MOL and BEGINDATE by name in upper case; every parameter's ask flag
// cleared; the other parameters keep their values.
void ApplyInventoryTexts(TXRInfo& info, const TOCInventoryTexts& texts);

// The form chosen in `rgFilterGroupOC`: its template, filling query and working table; null
// texts for an item outside 0..2.
struct TOCUnifiedForm {
    const char* Template = nullptr;
    const char* InsertQuery = nullptr;
    const char* WorkTable = nullptr;
};
TOCUnifiedForm OCUnifiedForm(int item);

// Canvas routines of the forms' drawing. The text word-wrapped and right-aligned in the
// rectangle, moved right so that it ends at `right` when it ends left of it.
void DrawTextRight(TRCanvas& canvas, const QRectF& rect, double right, const QString& text);
// The outline of the rectangle with these corners, as four lines.
void DrawBox(TRCanvas& canvas, double x1, double y1, double x2, double y2);
// A line of the canvas's rule width.
void DrawLine(TRCanvas& canvas, double x1, double y1, double x2, double y2);
// A count in words; digits where the words cannot say it.
QString OCCountInWords(int count);
