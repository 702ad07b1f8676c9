#pragma once
// The reference-book links of fields and columns as the table description editor and the
// table-form designer show them: the link-type lists (kept in the captions file beside the
// source-dependent captions, read once) and the result type each link expression must give by
// source.

#include <QString>

#include <vector>

// The link-type lists: every type, those of a register whose link field is not "DOC@NOM_D",
// and those of a looked-up column.
enum class TLinkTypeList { Full, Register, Lookup };
struct TLinkTypeRow {
    int Code = 0;
    QString Caption;
};
std::vector<TLinkTypeRow> LinkTypeRows(TLinkTypeList list);
// The caption of a link type's code (empty for a code no list has).
QString LinkTypeCaption(int code);

// The link sources.
enum : int { lsTableForm = 0, lsRegister = 1, lsQueryForm = 2 };
// The register link field that allows every link type.
inline constexpr char16_t kDocNumberPlace[] = u"DOC@NOM_D";

// The result a link's restriction or filter expression must give: the formula engine's kind
// (0 number, 1 string, 3 logical) and the word the message names it by.
struct TLinkExprType {
    int Kind = 0;
    QString Word;
};
TLinkExprType RestrictExprType(int source);
TLinkExprType FilterExprType(int source);
// "Формула должна возвращать " + word + " тип!"
QString WrongExprTypeText(const QString& word);
