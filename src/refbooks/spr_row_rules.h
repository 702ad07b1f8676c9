#pragma once
// The rules of single rows of reference books: the code of a new row, the key field of a
// cached table, and the rows of other tables that refuse a deletion or go with the row.

#include "commondb/field_ids.h"
#include "platform/db/dataset.h"

#include <QString>

#include <vector>

class TTblField;
class TTfCom;
class TTfSPR;
class TXTable;

// One child-table rule of a deletion. Its field text is a child field alias (the
// child field holds the row's code), two aliases joined by "/" (either holds it), or a child
// field alias, "=" and a field alias of the book (the child field holds that field's value).
// A check rule refuses with its text when a child row exists; a delete rule removes the
// child rows with the row, its text shown while it runs.
struct TfChilds {
    QString ChildTable;
    QString FieldSpec;
    QString Text;
    bool Delete = false;
};

// The rules of one book: its code field, the head of its refusal (the code stands between
// its two parts), and the rules in order.
struct TSprDeleteRules {
    QString TblAlias;
    QString CodeField;
    QString RefusalHead;
    QString RefusalVerb;
    std::vector<TfChilds> Rules;
};
// The rules of PL_TR, SPR_GROUPS and SPR_NOM, made by InitSprHandlers and freed by
// FreeSprHandlers; null for another table or outside them.
const TSprDeleteRules* SprDeleteRules(const QString& tblAlias);
void MakeSprDeleteRules();
void FreeSprDeleteRules();

// The key field of a book: the first field of its description.
TTblField* SprKeyField(const TXTable& table);
// Whether that field is a code the program gives: a number or a text, not numbered by the
// server (an auto-increment field or subtype 15).
bool IsSprCodeField(const TXTable& table, const TTblField& field);
// The pad character of text codes: "0" for SPR_COD and KADRY, a blank for the others.
QChar SprPadChar(const QString& tblAlias);

// Refuses a change of the key field of a table on a local copy outside a new row; with a grid
// (a table-form grid widget) the field is its selected column's and its editor is hidden.
// Returns the field description.
TTblField* CheckKeyFieldEdit(TTfSPR& spr, TXTable& table, TTblField* field, void* grid);

// The post-error handler of reference books: a new row whose code another user took
// meanwhile takes the next free code and is posted again (at most 50 times); any other error
// is left to the table.
void SprPostError(TDataSet& table, EDatabaseError& error, TDataAction& action);
// Forgets the retries counted for the table's posts (a new post begins).
void ForgetSprPostRetries(const TDataSet& table);

// Checks (check) or edits a nomenclature formula; false with `formula` replaced by the reason.
bool EditNomFormula(QString& formula, bool check);

// Records of a position and of a personnel category, for the personnel work.
class TDolgnInfo : public TRecData {
public:
    TDolgnInfo();
    ~TDolgnInfo() override;
};
class TKategInfo : public TRecData {
public:
    explicit TKategInfo(const QString& tableAlias = QStringLiteral("SPRKATEG"));
    ~TKategInfo() override;
};
