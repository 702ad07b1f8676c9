/*
 * Describes a table's fields and indexes as rows of two work tables, and turns the field rows into
 * lines for a text file. The rows carry an owner key. FillStructRows and CheckIndexNames gather
 * rows in memory, and ReplaceRows then puts them in place of that owner's earlier ones.
 * StructTextLines reads the field rows back, so FillStructRows must have run with the same key.
 * CheckIndexNames writes to the same index work table as FillStructRows, so for one owner the
 * later call replaces the other's rows.
 */
#include "tableforms/tbl_struct.h"

#include "common/number_text.h"
#include "common/text_utils.h"
#include "platform/base/cp1251.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "platform/os/os_messages.h"
#include "tableforms/tbl_struct_messages.h"
#include "tableforms/tf_columns.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_errors.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/tbl_messages.h"
#include "tables/xtransaction.h"

#include <QSaveFile>
#include <QUuid>

#include <memory>
#include <vector>

namespace S = TblStructText;

namespace {

QString Yes(bool on) { return on ? T(S::Yes) : T(S::No); }

// The description of a work table, or null when it cannot be read.
std::unique_ptr<TTblInfo> WorkInfo(const QString& alias)
{
    // A false answer and a standard exception both end as null. ClearStructRows turns that into
    // false, while NeedWorkInfo turns it into an exception that names the alias.
    auto info = std::make_unique<TTblInfo>();
    try {
        if (GetTblMan()->GetTblInfo(alias, *info)) return info;
    } catch (const std::exception&) {
    }
    return nullptr;
}

std::unique_ptr<TTblInfo> NeedWorkInfo(const QString& alias)
{
    auto info = WorkInfo(alias);
    if (!info) throw Exception(T(S::NoDescription) + alias);
    return info;
}

// The physical column of a field alias of a work table; 10022 when it is not described.
QString Column(const TTblInfo& info, const QString& alias)
{
    const TTblField* f = info.FindField(alias);
    if (!f)
        throw Exception(AddTableToMessage(info.Alias, FormatTblString(TblMsg::NoFieldAlias, {alias})));
    return SqlIdentifier(f->FieldName, info.EffectiveServerKind());
}

QString TableName(const TTblInfo& info) { return SqlIdentifier(info.PhysicalName, info.EffectiveServerKind(), true); }

void DeleteOwnRows(const TTblInfo& info, const QString& owner)
{
    TQuery del;
    del.DatabaseName = info.Database;
    del.SQL = QStringList{QStringLiteral("DELETE FROM ") + TableName(info) + QStringLiteral(" WHERE ") +
                          Column(info, T(S::OwnerField)) + QStringLiteral("=:OWNER")};
    del.ParamByName(QStringLiteral("OWNER")).SetValue(owner);
    del.ExecSQL();
}

// One row of a work table: field alias and value.
using TRow = std::vector<std::pair<const char16_t*, QVariant>>;

// A text cut to its column's size, as the column can hold it.
QVariant Fit(const TTblField* f, const QVariant& value)
{
    // Changes texts bound for a Kind 1 field with a positive length and passes everything else
    // through. With length 4, "ABCDEF" becomes "ABCD", and an empty text becomes an empty
    // QVariant.
    if (!f || f->Kind != 1 || f->Length <= 0 || value.typeId() != QMetaType::QString) return value;
    const QString text = value.toString();
    if (text.isEmpty()) return QVariant();
    return text.left(f->Length);
}

void InsertRows(const TTblInfo& info, const QString& owner, const std::vector<TRow>& rows)
{
    // The field list below is taken from the first row, so there has to be one.
    if (rows.empty()) return;
    QStringList names{Column(info, T(S::OwnerField))};
    QStringList marks{QStringLiteral(":OWNER")};
    // Every row has the first one's fields in its order: each field's parameter and
    // description are found once.
    QStringList params;
    std::vector<const TTblField*> fits;
    for (const auto& [alias, value] : rows.front()) {
        names << Column(info, T(alias));
        marks << u':' + T(alias);
        params << T(alias);
        // Not null here, because Column has already thrown for an alias the work table does not
        // describe. The pointer belongs to info, which must outlive the loop.
        fits.push_back(info.FindField(params.back()));
    }
    TQuery ins;
    ins.DatabaseName = info.Database;
    ins.SQL = QStringList{QStringLiteral("INSERT INTO ") + TableName(info) + QStringLiteral(" (") + names.join(u',') +
                          QStringLiteral(") VALUES (") + marks.join(u',') + u')'};
    for (const TRow& row : rows) {
        ins.ParamByName(QStringLiteral("OWNER")).SetValue(owner);
        // Values are bound by position and the row's own aliases are not looked at. A row built in
        // another order would put its values into the wrong columns.
        for (size_t i = 0; i < row.size(); ++i)
            ins.ParamByName(params[qsizetype(i)]).SetValue(Fit(fits[i], row[i].second));
        ins.ExecSQL();
    }
}

// The owner's rows of the work table replaced in one transaction.
void ReplaceRows(const TTblInfo& info, const QString& owner, const std::vector<TRow>& rows)
{
    TXTransaction tx(info.Database);
    tx.Start();
    // The delete runs even when there are no new rows, so an empty result clears the owner's old
    // ones. An exception in either step skips the commit.
    DeleteOwnRows(info, owner);
    InsertRows(info, owner, rows);
    tx.Commit();
}

// The meaning of nom depends on the caller: FillStructRows passes the index's position from 1,
// CheckIndexNames a number from 0 shared by all rows of one repeated name.
TRow IndexRow(int nom, const QString& description, const TTblIndex& index)
{
    return {{u"NOM", nom},
            {u"DESCRIPTION", description},
            {u"INDEXNAME", index.Name},
            {u"INDEXKEY", index.Key},
            {u"ISPRIMARY", Yes(index.Primary)},
            {u"ISUNIQUE", Yes(index.Unique)},
            {u"ISCASEINS", Yes(index.CaseInsensitive)},
            {u"UNIQVIOLMSG", index.UniqueMessage}};
}

// The alias of the reference book's table when its form is listed, else the form's alias in
// parentheses.
QString LinkTable(const QString& tfAlias)
{
    if (TTfItem* item = GetTfMan()->FindItem(tfAlias)) return item->TblAlias;
    return u'(' + tfAlias + u')';
}

// A column of the text file.
struct TSSInfo {
    const char16_t* Header;
    const char16_t* Field;
    // In characters; 0 writes the cell at its own length, neither padded nor cut.
    int Width;
    // Spaces added after the cell in the fixed-width layout; the tabbed layout ignores them.
    int Blanks;
    bool TabsToBars;
    bool Numeric = false;
    bool Selected = true;
};

// The text padded on the left and cut to the width, keeping its rightmost characters.
QString PadLeft(const QString& text, int width) { return text.rightJustified(width, u' ').right(width); }

}  // namespace

QString StructOwnerKey()
{
    // Made on the first call and kept for the life of the process. Another run gets a different
    // key, so this one does not match rows left by an earlier run.
    static const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    return key;
}

bool ClearStructRows(const QString& workAlias, const QString& owner)
{
    auto info = WorkInfo(workAlias);
    if (!info) return false;
    DeleteOwnRows(*info, owner);
    return true;
}

QString FieldDefaultText(const TTblField& f)
{
    // Keeps a default that exists but shows nothing apart from no default: an empty one and one
    // made of blanks each get their own wording. Without HasDefault the text goes out as it is.
    if (f.HasDefault && f.DefaultValue.trimmed().isEmpty())
        return f.DefaultValue.isEmpty() ? T(S::EmptyDefault) : T(S::BlankDefault);
    QString text = f.DefaultValue;
    if (f.SubType == 136) text.replace(T(S::DateWord), T(S::GuidWord));
    return text;
}

void FillStructRows(const TTblInfo& info, const QString& owner)
{
    // Both descriptions are obtained before anything is written, so if either is missing the
    // function throws with both work tables unchanged.
    const auto fieldsInfo = NeedWorkInfo(T(S::FieldsAlias));
    const auto indexesInfo = NeedWorkInfo(T(S::IndexesAlias));
    // The table's own form: the form of its alias that shows the same table.
    std::unique_ptr<TTfInfo> form;
    // A form may carry this alias and still show another table, and its columns would then
    // describe the wrong links; hence the second comparison.
    if (TTfItem* item = GetTfMan()->FindItem(info.Alias); item && item->TblAlias == info.Alias) {
        form = std::make_unique<TTfInfo>();
        GetTfMan()->LoadInfo(item->TfAlias, *form, false, false);
    }
    std::vector<TRow> fields;
    for (int i = 0; i < info.Fields.Count(); ++i) {
        const TTblField& f = *info.Fields.GetItem(i);
        QString stype, salias, sfield, sgroup;
        const TTfColumn* column = form ? form->FindColumn(f.Alias) : nullptr;
        // A link set on the form's column wins over the look-up of the table field. The star in
        // the group marks that source: group 3 gives "*3" and group 0 a bare "*", whereas a
        // field's own look-up gives "3" or nothing.
        if (column && column->LinkType != 0) {
            stype = LinkKindText(column->LinkType, true);
            salias = LinkTable(column->LinkTf);
            sfield = column->LinkField;
            sgroup = u'*' + (column->LookupGroupNo != 0 ? QString::number(column->LookupGroupNo) : QString());
        } else if (f.LookupType != 0) {
            stype = LinkKindText(f.LookupType, true);
            salias = LinkTable(f.LookupForm);
            sfield = f.LinkField;
            if (f.GroupNumber != 0) sgroup = QString::number(f.GroupNumber);
        }
        // NOM counts from 1 and is what StructTextLines sorts by. Every row must list the same
        // fields in the same order, as InsertRows relies on it.
        fields.push_back({{u"NOM", i + 1},
                          {u"FNAME", f.FieldName},
                          {u"FALIAS", f.Alias},
                          {u"FDESC", f.Caption},
                          {u"FTYPE", FieldKindText(f.Kind)},
                          {u"FSUBTYPE", FieldSubtypeText(f.SubType)},
                          {u"FLEN", QString::number(f.Length)},
                          {u"FDEC", f.Decimals != 0 ? QString::number(f.Decimals) : QString()},
                          {u"FNULL", f.NotNull ? T(S::No) : T(S::Yes)},
                          {u"FDEF", FieldDefaultText(f)},
                          {u"MESTO", f.ElementName},
                          {u"STYPE", stype},
                          {u"SALIAS", salias},
                          {u"SFIELD", sfield},
                          {u"SGROUP", sgroup}});
    }
    std::vector<TRow> indexes;
    for (int i = 0; i < info.Indexes.Count(); ++i) {
        const TTblIndex& x = *info.Indexes.GetItem(i);
        indexes.push_back(IndexRow(i + 1, x.Caption, x));
    }
    // Each work table is replaced in a transaction of its own, the fields first.
    ReplaceRows(*fieldsInfo, owner, fields);
    ReplaceRows(*indexesInfo, owner, indexes);
}

QStringList StructTextLines(const QString& caption, bool tabs, const QString& owner)
{
    const auto info = NeedWorkInfo(T(S::FieldsAlias));
    const TTblField* stypeField = info->FindField(QStringLiteral("STYPE"));
    std::vector<TSSInfo> columns = {
        {u"  N", u"NOM", 3, 1, false},          {u"Имя поля", u"FNAME", 12, 0, false},
        {u"Тип поля", u"FTYPE", 12, 0, false},  {u"Подтип", u"FSUBTYPE", 16, 0, false},
        {u"Длина", u"FLEN", 4, 1, false},       {u"Дес", u"FDEC", 4, 1, false},
        {u"Псевдоним", u"FALIAS", 12, 0, false}, {u"Описание", u"FDESC", 35, 1, false},
        {u"Пусто", u"FNULL", 5, 1, false},      {u"Умолчание", u"FDEF", 10, 0, true},
        {u"МОМ", u"MESTO", 16, 0, false},       {u"Справочник", u"SALIAS", 12, 0, false},
        {u"Поле связи", u"SFIELD", 12, 0, false}, {u"Тип связи", u"STYPE", stypeField ? int(stypeField->Length) : 0, 0, false},
        {u"Группа", u"SGROUP", 0, 0, false},
    };
    // The columns the table form shows in look-up mode, when it marks any.
    std::unique_ptr<TTfInfo> form;
    if (GetTfMan()->FindItem(T(S::FieldsAlias))) {
        form = std::make_unique<TTfInfo>();
        GetTfMan()->LoadInfo(T(S::FieldsAlias), *form, false, false);
    }
    bool anySelected = false;
    for (TSSInfo& c : columns) {
        const TTblField* f = info->FindField(T(c.Field));
        // Numeric columns are the ones whose work field has Kind 0; they are formatted as whole
        // numbers and their headers are aligned to the right.
        c.Numeric = f && f->Kind == 0;
        const TTfColumn* column = form ? form->FindColumn(T(c.Field)) : nullptr;
        c.Selected = column && column->LookupVisible;
        anySelected = anySelected || c.Selected;
    }
    // Without the anySelected test, a missing form or one that marks no column would erase every
    // column; as it is, the full set remains.
    std::erase_if(columns, [&](const TSSInfo& c) { return anySelected && !c.Selected; });

    QStringList lines{T(S::TextTitle) + caption, QString()};
    QString header;
    for (size_t i = 0; i < columns.size(); ++i) {
        const TSSInfo& c = columns[i];
        const QString text = T(c.Header);
        if (tabs) {
            if (i > 0) header += u'\t';
            header += text;
        } else if (c.Width == 0 && c.Blanks == 0) {
            header += text;
        } else if (c.Numeric && text.size() <= c.Width) {
            header += PadLeft(text, c.Width) + QString(c.Blanks, u' ');
        } else {
            header += PadStr(text, c.Width + c.Blanks);
        }
    }
    lines << header;
    if (!tabs) lines << QString(header.size(), u'-');

    QStringList names;
    // The query selects the columns in the order of the remaining list, which is why field i of a
    // record belongs to columns[i] below.
    for (const TSSInfo& c : columns) names << Column(*info, T(c.Field));
    TQuery q;
    q.DatabaseName = info->Database;
    q.SQL = QStringList{QStringLiteral("SELECT ") + names.join(u',') + QStringLiteral(" FROM ") + TableName(*info) +
                        QStringLiteral(" WHERE ") + Column(*info, T(S::OwnerField)) + QStringLiteral("=:OWNER ORDER BY ") +
                        Column(*info, QStringLiteral("NOM"))};
    q.ParamByName(QStringLiteral("OWNER")).SetValue(owner);
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        QString line;
        for (size_t i = 0; i < columns.size(); ++i) {
            const TSSInfo& c = columns[i];
            TField& field = q.Fields()[int(i)];
            // A null number is shown as 0, a null text as an empty cell.
            QString cell = c.Numeric ? FormatFloatDigits(field.IsNull() ? 0 : field.AsInteger(), c.Width, 0)
                                     : (field.IsNull() ? QString() : field.AsString());
            // Set for the default value alone: a tab inside it would otherwise look like a column
            // break in the tabbed layout.
            if (c.TabsToBars) cell.replace(u'\t', u'|');
            if (tabs) {
                // Every column after the first gets its tab, so that an empty first cell
                // never shifts the columns of its line.
                if (i > 0) line += u'\t';
                line += cell;
            } else {
                // The cell is padded to its width and the blanks follow, giving the same total as
                // the header: 35 + 1 = 36 for the description.
                line += (c.Width != 0 ? PadStr(cell, c.Width) : cell) + QString(c.Blanks, u' ');
            }
        }
        lines << line;
    }
    q.Close();
    return lines;
}

void SaveStructText(const QString& path, const QStringList& lines)
{
    QByteArray bytes;
    // Every line ends with CR and LF, the last one too.
    for (const QString& line : lines) bytes += ToCp1251(line) + "\r\n";
    // QSaveFile writes to a temporary file and replaces the target on commit. A failed open, a
    // short write or a failed commit therefore leaves an existing file at the path as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Exception(::T(OsText::CannotWriteFile).arg(path) + QStringLiteral(": ") + file.errorString());
}

// Finds index names that occur more than once among the tables of one database and returns the
// number of rows written. If tables A, B and C all have index I1, B adds its own row and A's, and
// C adds just its own: three rows with the same NOM.
int CheckIndexNames(const QString& databaseAlias, const QString& owner, const std::function<bool()>& goOn)
{
    const auto work = NeedWorkInfo(T(S::IndexesAlias));
    // The names met so far, each with the alias of the first table that used it until that
    // table's row has been written.
    struct TMet {
        QString Name;
        QString FirstTable;
    };
    std::vector<TMet> met;
    std::vector<TRow> rows;
    std::vector<TTblItem*> items;
    // The pointers are gathered first, so no iterator into the manager's list is held while goOn
    // and ReadTblInfo run. The items themselves must stay alive until the loop ends.
    for (const auto& item : GetTblMan()->GetItems()) items.push_back(item.get());
    for (TTblItem* item : items) {
        // Stopping early still writes the rows found so far and returns their count; an empty goOn
        // lets the check run through.
        if (goOn && !goOn()) break;
        if (item->Info.Database.compare(databaseAlias, Qt::CaseInsensitive) != 0) continue;
        if (item->Alias().compare(T(S::CheckSkipped), Qt::CaseInsensitive) == 0) continue;
        TTblInfo info;
        GetTblMan()->ReadTblInfo(item->Alias(), info);
        for (int i = 0; i < info.Indexes.Count(); ++i) {
            const TTblIndex& x = *info.Indexes.GetItem(i);
            int p = -1;
            // Names are compared without case, so IDX_A and idx_a count as one. The position found
            // becomes NOM; names used once take positions too, so the numbers written can have
            // gaps.
            for (int j = 0; j < int(met.size()) && p < 0; ++j)
                if (met[size_t(j)].Name.compare(x.Name, Qt::CaseInsensitive) == 0) p = j;
            if (p < 0) {
                met.push_back({x.Name, item->Alias()});
                continue;
            }
            rows.push_back(IndexRow(p, T(S::CheckTable) + info.Alias, x));
            TMet& first = met[size_t(p)];
            // An empty FirstTable means the first user's row is already in the list, and adding it
            // again would double it.
            if (first.FirstTable.isEmpty()) continue;
            TTblInfo firstInfo;
            // Only the alias was remembered, so the first table's description is read again to
            // fill its row. If the index is not found there, that row is left out.
            GetTblMan()->ReadTblInfo(first.FirstTable, firstInfo);
            if (const TTblIndex* fx = firstInfo.Indexes.FindByName(first.Name))
                rows.push_back(IndexRow(p, T(S::CheckTable) + firstInfo.Alias, *fx));
            first.FirstTable.clear();
        }
    }
    // Runs even when no name repeats, which removes the owner's rows from an earlier check and
    // returns 0.
    ReplaceRows(*work, owner, rows);
    return int(rows.size());
}
