#pragma once
// What the grid command buttons of document screen forms do to the rows of a grid's table,
// apart from the grid itself: the document (or the partner) whose settlements an OPL_
// command opens, and the recomputation of the goods section row by row through the change
// handlers of its fields, all rows in one transaction.

#include <QString>
#include <QtGlobal>

class TXTable;

namespace GridCommandText {
inline constexpr char16_t OpenGridTab[] = u"Откройте закладку с таблицей";
inline constexpr char16_t NoGrid[] = u"Экранная форма не содержит таблицы";
inline constexpr char16_t StandardReport[] = u"Стандартный отчет по табличной форме";
inline constexpr char16_t NoMemoFields[] = u"В этой таблице нет полей с многострочным текстом";
inline constexpr char16_t NoScreenForm[] = u"Для этой таблицы экранная форма не вызывается";
inline constexpr char16_t TableWord[] = u"таблицы";
inline constexpr char16_t NoGoods[] = u"Экранная форма не содержит товарного раздела";
inline constexpr char16_t NoDepositors[] = u"Экранная форма не содержит таблицы депонентов";
inline constexpr char16_t NoTabN[] = u"Сначала укажите табельный номер работника";
inline constexpr char16_t PaymentTitle[] = u"Документ оплаты";
}  // namespace GridCommandText

// The document the current row of an OPL_<group> command names: DOC by DOC@TYP_D, DOC@NOM_D,
// DOC@ID; OSN by OSN@T_OSN, OSN@N_OSN, OSN@ID; any other group G by G@DOC_TYPE, G@DOC_NOM,
// G@DOC_ID. A missing field raises the table layer's message. Partner is the row's COD1
// (0 without the field).
struct TOplRowTarget {
    qint32 Type = 0;
    qint32 Id = 0;
    QString Number;
    qint32 Partner = 0;
    // The row names no document but a partner: the partner's settlements are shown.
    bool PartnerOnly() const { return (Type == 0 || (Id == 0 && Number.trimmed().isEmpty())) && Partner != 0; }
};
TOplRowTarget OplRowTarget(TXTable& table, const QString& group);
// The settlements of what the current row names (the settlements work's views, or the message
// that they are not there yet).
void ShowRowSettlements(TXTable& table, const QString& group);

// The field a goods row is recomputed by: the field its INI_FIELD names, else KOL2.
QString GoodsRecalcField(TXTable& table);
// Recomputes every goods row from the first: a row whose recompute field has a change handler
// is put in edit, the handler is called for the field and the row is posted. The rows are
// written in one transaction: an error rolls every row back, the table re-reads what is stored
// and the error passes on. A pending edit is posted first; the table's controls are suspended
// meanwhile. The number of rows recomputed.
int RecalcGoodsRows(TXTable& table);
