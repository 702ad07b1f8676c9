// The Word-template interpreter's run on the document model: the template copied into the
// run's private folder, the document data function bound, the document formulas, every form
// field filled, and each table item's table expanded row by row over its source.

#include "screenforms/word_run.h"

#include "common/app_exception.h"
#include "common/field_access.h"
#include "common/message_boxes.h"
#include "commondb/field_ids.h"
#include "commondb/lookup_tables.h"
#include "commondb/template_texts.h"
#include "configdb/config_db.h"
#include "formula/ev_id_const.h"
#include "formula/added_ids.h"
#include "formula/evaluate.h"
#include "platform/base/exception.h"
#include "platform/db/filter_expr.h"
#include "platform/db/query.h"
#include "platform/office/docx_document.h"
#include "platform/office/office_convert.h"
#include "queries/query_runners.h"
#include "screenforms/doc_formula_texts.h"
#include "screenforms/doc_formulas.h"
#include "tableforms/mas_ob_ev_ids.h"
#include "tableforms/mesto.h"
#include "screenforms/prt_itog.h"
#include "screenforms/word_run_messages.h"
#include "screenforms/zsql_items.h"
#include "tables/ev_ids_db.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <set>

namespace {

// The text must end with a zero, since no length is passed and fromUtf16 reads up to that zero.
QString W(const char16_t* text) { return QString::fromUtf16(text); }

// The first two are matched as prefixes, because a selection may follow TableReg in the same text.
// Table must equal the whole source: as a prefix it would take the other two as well.
const QString kTableReg = QStringLiteral("TableReg");
const QString kTableSql = QStringLiteral("TableSQL");
const QString kTable = QStringLiteral("Table");

// The leading digits of a text as a number; none: 0.
int LeadingNumber(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype n = 0;
    while (n < t.size() && t[n].isDigit()) ++n;
    // At most nine digits are converted, so the value fits an int: "12abc" gives 12, "abc" gives 0
    // and "12345678901" gives 123456789.
    return n == 0 ? 0 : t.left(std::min<qsizetype>(n, 9)).toInt();
}

// The text of a failed table formula, as a failed formula field shows it.
QString FormulaErrorText(const std::exception& e)
{
    // The evaluator's own exception knows the position in the formula, so it is tested first and
    // its message is quoted after that position; other exceptions give their text alone.
    if (const auto* ev = dynamic_cast<const EEvExcept*>(&e))
        return W(DocFmlText::FormulaError) + QString::number(ev->Position) + u' ' + u'"' + ev->Message() + u'"' +
               W(DocFmlText::ErrorEnd);
    return W(DocFmlText::OtherError) + ExceptionText(e) + W(DocFmlText::ErrorEnd);
}

// The numeric constants of a set, in its order.
std::vector<TEvIdConst*> Constants(TEvIdsBF* set)
{
    // Identifiers of other types are passed over. The set still owns what the list points to, so
    // the list is good only while the set lives.
    std::vector<TEvIdConst*> found;
    if (!set) return found;
    for (TEvId* id = set->First(); id; id = set->Next())
        if (auto* c = dynamic_cast<TEvIdConst*>(id)) found.push_back(c);
    return found;
}

// A plain text test, so both paths must be canonical already. The added slash keeps /t/forms2 from
// passing as inside /t/forms, and the size test refuses the bare folder. An empty path is never
// inside.
bool IsInside(const QString& path, const QString& folder)
{
    const QString f = QDir::cleanPath(folder);
    return path.startsWith(f + u'/') && path.size() > f.size() + 1;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The table being filled

struct TWIntrpThread::TTable {
    // Tells which member holds the data: Array and RegForm work through `detail`, RegQuery and Sql
    // through `query`. None stays when Open does not know the source, and such a table has no
    // records.
    enum TKind { None, Array, RegQuery, RegForm, Sql };

    TWIntrpThread& run;
    WordCtl::TWordTableItem item;
    TKind kind = None;
    std::unique_ptr<TQuery> query;
    std::unique_ptr<TPrtMasob> owned;  // the detail array a table form's source makes
    TPrtMasob* detail = nullptr;       // the detail array of the source, owned or not
    TTblInfo description;

    TTable(TWIntrpThread& r, WordCtl::TWordTableItem i) : run(r), item(std::move(i)) {}
    ~TTable() { Close(); }
    TTable(const TTable&) = delete;
    TTable& operator=(const TTable&) = delete;

    // `detail` may point into `owned`, so both are dropped together. An array that belongs to the
    // run is merely forgotten here, not closed.
    void Close()
    {
        query.reset();
        if (owned) owned->CloseTable();
        owned.reset();
        detail = nullptr;
    }

    // Opens the data by the source; the totals set (numeric fields or places), or null.
    std::unique_ptr<TEvIdsBF> Open()
    {
        TEvaluate& ev = *run.in_.Evaluator;
        const QString& source = item.Source;
        if (source == kTable) {
            kind = Array;
            detail = FindPrtMasob(run.detailArrays_, item.ArrayName);
            if (!detail) throw Exception(W(WordRunText::NoPrintArray) + item.ArrayName);
            detail->FormAlias = item.FormAlias;
            // The data function is asked to open the detail data only when it is not active yet;
            // data that is already open is used as it stands.
            TDataSet* data = detail->GetDataSet();
            if ((!data || !data->Active()) && run.dataFunction_ && run.dataFunction_->Bound())
                run.dataFunction_->Request(ddrOpen, run.in_.Array, detail);
            return PrtMasObToEvIds(*detail, {vtNumber, vtInteger}, true, run.in_.AliasNames, false);
        }
        if (source.startsWith(kTableReg) && !item.FormAlias.trimmed().isEmpty()) {
            kind = RegForm;
            owned = std::make_unique<TPrtMasob>();
            owned->FormAlias = item.FormAlias;
            owned->OpenTable(true);
            owned->TableAlias = owned->Table()->TblAlias();
            owned->LoadSmart(nullptr, TMasOb::mbNoLoad);
            // The range is applied before First, so the walk starts at the first record of the
            // selected part and not of the whole table.
            item.ApplyRange(*owned->Table(), ev);
            owned->Table()->First();
            detail = owned.get();
            return MakeXTableFieldIds(*owned->Table(), true, 0);
        }
        if (source.startsWith(kTableReg)) {
            kind = RegQuery;
            TCheckTable check(item.TableName.trimmed(), true);
            check.Check();
            // The description is kept in a member because RecordIds needs it again for every
            // record, long after this method has returned.
            description.Assign(check.Description);
            // The condition's values go to the server as parameters, never as text.
            const TFilterSql sql = BuildSelectSql(source.mid(kTableReg.size()), description, ev);
            query = std::make_unique<TQuery>();
            query->DatabaseName = description.Database;
            query->SQL = QStringList{sql.condition};
            const TServerKind server = TServerKind(description.EffectiveServerKind());
            for (const auto& [name, value] : sql.params) query->ParamByName(name).SetValue(FilterBoundValue(value, server));
            query->Open();
            return MakeFieldIds(*query, &description, true);
        }
        if (source.startsWith(kTableSql)) {
            kind = Sql;
            const QString name = item.TableName.trimmed();
            query = CreateQueryComByAlias(item.QueryStore(), name, {}, QString(), name);
            item.ApplyParams(query->Params(), ev);
            query->Open();
            return MakeFieldIds(*query, nullptr, true);
        }
        // Any other source has no data: its table gets no rows.
        return nullptr;
    }

    // The identifiers of the current record.
    std::unique_ptr<TEvIdsBF> RecordIds()
    {
        // The set is built anew for each record, by the kind that Open chose. A table without data
        // gives null, and the record step in ExpandTable allows for that.
        switch (kind) {
        case Array: return MasObToEvIds(*detail, true, 0, false, run.in_.AliasNames, false);
        case RegQuery: return MakeFieldIds(*query, &description, false);
        case RegForm: return MakeXTableFieldIds(*owned->Table(), false, 0);
        case Sql: return MakeFieldIds(*query, nullptr, false);
        default: return nullptr;
        }
    }

    // The data set whose fields formulas read by name.
    std::unique_ptr<TEvIds> DataSetIds()
    {
        // A detail array whose data set is not a TXTable gives null; formulas then have just the
        // identifiers from RecordIds for the current record.
        if (kind == Array || kind == RegForm) {
            TXTable* table = detail ? dynamic_cast<TXTable*>(detail->GetDataSet()) : nullptr;
            return table ? std::make_unique<TEvIdsDB>(table, QString()) : nullptr;
        }
        if (query) return std::make_unique<TEvIdsDB>(query.get(), TEvSId(item.TableName.trimmed()), QString());
        return nullptr;
    }

    // The picture data of a detail row's picture item.
    Blob Picture(const WordCtl::TWordImageItem& image)
    {
        const QString name = image.SourceName.trimmed();
        // An item not marked FromTable takes its picture from the form's main array even inside a
        // detail row, so each row gets the same one.
        if (!image.FromTable) return MValueToBlob(run.in_.Array->GetMesto(name).Value);
        switch (kind) {
        case Array: return MValueToBlob(detail->GetMesto(name).Value);
        case RegQuery:
        case Sql: return FieldBlob(*query, name);
        case RegForm: return AliasBlob(*owned->Table(), name);
        default: return MValueToBlob(run.in_.Array->GetMesto(name).Value);
        }
    }
};

// ---------------------------------------------------------------------------------------------
// The outcome

QString TWordIntrpOutcome::NotPrintedText() const
{
    return NotPrinted.isEmpty() ? QString() : W(WordRunText::NotPrinted) + NotPrinted.join(u'\n');
}

// ---------------------------------------------------------------------------------------------
// The run

TWIntrpThread::TWIntrpThread(TWordIntrpInputs& inputs, TWordIntrpOutcome& outcome) : in_(inputs), out_(outcome) {}

// The destructor stands here because `table_` holds a TTable, which is a complete type only in
// this file; its owner could not delete it from the header.
TWIntrpThread::~TWIntrpThread() = default;

void TWIntrpThread::Status(const QString& text)
{
    if (in_.OnStatus) in_.OnStatus(text);
}

// Gives the caller a turn between long steps and between the fields of a table; without the
// callback the run simply goes on.
void TWIntrpThread::LetEventsRun()
{
    if (in_.ProcessEvents) in_.ProcessEvents();
}

// Turns the stop flag into an exception, so a stop noticed deep in a row leaves FillRow and
// ExpandTable at once. DocumentFormulas tests the flag in its loop instead, and FillDocument tests
// it again before saving.
void TWIntrpThread::CheckStop()
{
    if (stop_) throw EAbort();
}

// Reports its failure itself instead of throwing: the message is shown, the outcome marked as
// failed and the stop flag set. The CheckStop that follows the call in FillDocument then ends the
// document.
void TWIntrpThread::StartWord()
{
    Status(W(WordRunText::Preparing));
    LetEventsRun();
    try {
        if (!in_.Evaluator) throw Exception(QStringLiteral("Не задан вычислитель формул"));
        if (!out_.Folder) {
            out_.Folder = std::make_unique<QTemporaryDir>();
            if (!out_.Folder->isValid()) throw Exception(W(WordRunText::CopyFailed));
        }
    } catch (const std::exception& e) {
        ShowAppException(e);
        out_.Failed = true;
        stop_ = 1;
    }
}

// The one way ExpandTable moves through records, whatever the source. For ddrEof any answer but 0
// means the end, so a source without records answers 1 at once and the walking loops do not start.
qintptr TWIntrpThread::StepDetail(int code, TMasOb* array, void* extra)
{
    TTable* t = table_.get();
    // A source without data has no records, and never reaches the data function.
    if (t && t->kind == TTable::None) return code == ddrEof ? 1 : 0;
    // Only a table form's source sets `owned`, and its table is walked directly. An Array source
    // has neither `owned` nor `query`, so it falls through both branches to the data function.
    if (t && t->owned) {
        TXTable* table = t->owned->Table();
        switch (code) {
        case ddrFirst: table->First(); return 1;
        case ddrNext: table->Next(); return 1;
        case ddrEof: return table->Eof() ? 1 : 0;
        case ddrLoad: t->owned->LoadSmart(nullptr, 0); return 1;
        default: return 0;
        }
    }
    if (t && t->query) {
        switch (code) {
        case ddrFirst: t->query->First(); return 1;
        case ddrNext: t->query->Next(); return 1;
        case ddrEof: return t->query->Eof() ? 1 : 0;
        // A query has nothing to load: RecordIds reads its fields straight from the record on
        // which the query stands.
        case ddrLoad: return 0;
        default: return 0;
        }
    }
    // A table without data, or a detail array whose function is gone, has no records.
    if (!dataFunction_ || !dataFunction_->Bound()) return code == ddrEof ? 1 : 0;
    return dataFunction_->Request(code, array, extra);
}

// The name under which an unprinted document is listed: the marked key in a series by marks, the
// template's file for a single document, otherwise the record number. Without a data set the
// number is the index plus one.
QString TWIntrpThread::DocumentName(int index) const
{
    if (byMarks_ && index >= 0 && index < in_.MarkedRows->size()) return in_.MarkedRows->at(index);
    if (!in_.PrintAll) return in_.TemplateFile;
    TDataSet* data = in_.Array ? in_.Array->GetDataSet() : nullptr;
    return W(WordRunText::RecordNumber) + QString::number(data ? data->RecNo() : index + 1);
}

// Puts the array's data on the next document of the series and returns false when there is none.
// It also renews the place identifiers, so formulas read the row just chosen and not the one
// before.
bool TWIntrpThread::ChooseDocument(int& index, bool& first)
{
    TDataSet* data = in_.Array ? in_.Array->GetDataSet() : nullptr;
    if (!data) return false;
    if (byMarks_) {
        for (;;) {
            if (index >= in_.MarkedRows->size()) return false;
            // A key that is not found is passed over and stays in the list. With marks 5, 7 and 9
            // and no record 7, document 5 is printed and removed, 7 is stepped over at index 0,
            // and 9 is taken at index 1.
            if (data->Locate(in_.MarkedKeyField, Variant(in_.MarkedRows->at(index)))) break;
            ++index;
        }
    } else {
        // Without marks the whole data set is walked from its first row, wherever it stood before
        // the run; `first` keeps Next from skipping that row.
        if (first) data->First();
        else data->Next();
        if (data->Eof()) return false;
    }
    first = false;
    // The caller's hook runs before the identifiers are made, so the changes it makes to the array
    // are what the formulas see.
    if (in_.OnDocument) in_.OnDocument(*in_.Array);
    RenewPlaceIds();
    return true;
}

void TWIntrpThread::RenewPlaceIds()
{
    TEvaluate& ev = *in_.Evaluator;
    // The old set leaves the evaluator before the new one enters; otherwise a place's name would
    // stand there twice, once with the previous document's value.
    if (in_.PlaceIds) ev.RemoveIds(in_.PlaceIds, true);
    std::unique_ptr<TEvIdsBF> fresh = MasObToEvIds(*in_.Array, true, 0, false, false, false);
    // The plain pointer must be taken before release, which empties `fresh`. It is kept so that
    // the next call can find this set and remove it.
    in_.PlaceIds = fresh ? fresh.get() : nullptr;
    if (fresh) ev.AddIds(fresh.release(), true, true);
}

// The folder comes from the inputs, else from the configuration, else it is the current directory.
// The name is checked before the folder is looked for, and the finished path once more after links
// are resolved.
QString TWIntrpThread::TemplatePath() const
{
    const QString name = in_.TemplateFile.trimmed();
    // Templates come only from the templates folder: a name is a bare file name there.
    const auto refuse = [&] { throw Exception(W(WordRunText::TemplateOutside) + in_.TemplateFile); };
    // The colon is refused along with both slashes, since on Windows it can name another drive:
    // "pay.docx" passes, while "sub/pay.docx" and "C:pay.docx" do not.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.contains(u':') || name == u"." ||
        name == u"..")
        refuse();
    QString folder;
    bool configured = false;
    if (in_.TemplatesFolder) {
        folder = *in_.TemplatesFolder;
        configured = !folder.isEmpty();
    } else if (TConfigDB* cfg = GetConfigDB()) {
        // A parameter left blank counts as none.
        configured = cfg->GetStr(QStringLiteral("cfg_p_st"), folder, 0) && !folder.trimmed().isEmpty();
    }
    // An empty folder in the inputs leads to the current directory without the configuration being
    // asked, while one made of blanks counts as configured and is refused here.
    if (configured) {
        const QString full = QFileInfo(folder.trimmed()).absoluteFilePath();
        if (folder.trimmed().isEmpty() || !QFileInfo(full).isDir())
            throw Exception(W(WordRunText::BadTemplatesFolder) + folder);
        folder = full;
    } else {
        folder = QDir::currentPath();
    }
    const QString path = QDir(folder).filePath(name);
    // Existence is tested first because canonicalFilePath returns an empty text for a missing
    // file, and the test below would then report it as lying outside the folder.
    if (!QFileInfo::exists(path)) throw Exception(W(WordRunText::NoTemplate) + path);
    // A link inside the folder that points elsewhere is refused as well.
    if (!IsInside(QFileInfo(path).canonicalFilePath(), QFileInfo(folder).canonicalFilePath())) refuse();
    return path;
}

// Returns the file the run may change: the output file when one is named, otherwise a copy in the
// private folder. That folder must exist before the call.
QString TWIntrpThread::MakeWorkingCopy(const QString& source)
{
    const QString suffix = QFileInfo(source).suffix().toLower();
    const bool old = suffix == u"doc" || suffix == u"dot" || suffix == u"rtf";
    QString target = in_.OutputFile.trimmed();
    if (target.isEmpty()) target = QDir(out_.Folder->path()).filePath(W(WordRunText::WorkingCopy));
    if (old) {
        // An old template is converted to a .docx inside the private folder first.
        const QString copy = QDir(out_.Folder->path()).filePath(QStringLiteral("template.") + suffix);
        // QFile::copy does not overwrite, and in a series the private folder still holds the
        // previous document's copy under this same name.
        QFile::remove(copy);
        if (!QFile::copy(source, copy)) throw Exception(W(WordRunText::CopyFailed));
        const QString converted = TOfficeConverter().ToDocx(copy);
        QFile::remove(target);
        // Copying is the second try when the rename does not succeed; the document fails only if
        // both do.
        if (!QFile::rename(converted, target) && !QFile::copy(converted, target)) throw Exception(W(WordRunText::CopyFailed));
        return target;
    }
    // The comparison matters because an existing target is removed before the copy: if both names
    // meant one file, that removal would delete the template itself.
    if (QFileInfo(target).absoluteFilePath() != QFileInfo(source).absoluteFilePath()) {
        QFile::remove(target);
        if (!QFile::copy(source, target)) throw Exception(W(WordRunText::CopyFailed));
        // The copy takes over the source's permissions, so a read-only template would give a
        // working file that cannot be saved.
        QFile(target).setPermissions(QFile(target).permissions() | QFileDevice::WriteOwner);
    }
    return target;
}

// Runs for each document, since CleanUpDocument drops the function after every one. The list is
// emptied before Bind; TTable::Open later looks up its detail array there by name.
void TWIntrpThread::BindDataFunction()
{
    if (functionDeclined_ || !in_.Array) return;
    dataFunction_ = std::make_unique<TDocDataFunction>();
    detailArrays_.Clear();
    if (!dataFunction_->Bind(*in_.Array, detailArrays_)) {
        // A function that declines is not asked again in this run.
        dataFunction_.reset();
        functionDeclined_ = true;
    }
}

void TWIntrpThread::DocumentFormulas(TDocxDocument& doc)
{
    // The number of formulas is itself a document variable, and the formulas count from 1. A text
    // with no leading digits gives 0, and the document goes on without them.
    const int count = LeadingNumber(doc.Variable(W(WordRunText::FmlCount)));
    if (count <= 0) return;
    Status(W(WordRunText::Formulas));
    LetEventsRun();
    TEvaluate& ev = *in_.Evaluator;
    for (int i = 1; i <= count && !stop_; ++i) {
        const QString stem = W(WordRunText::Fml) + QString::number(i);
        const QString descr = doc.Variable(stem + QStringLiteral("Descr"));
        const QString name = doc.Variable(stem + QStringLiteral("Name"));
        const QString formula = doc.Variable(stem + QStringLiteral("Fml"));
        const WordCtl::TWordFmlItem item(formula, name, QString(), descr);
        bool ok = true;
        const QString result = CalcFmlText(ev, in_.OwnIds, item, ok, in_.Array, nullptr);
        if (!ok) {
            ++out_.Errors;
            // On failure `result` holds the error's text. Answer 2 stops the whole run: the loop
            // ends on the flag and FillDocument leaves without saving. Any other answer goes on
            // with the next formula.
            if (ShowMsgBox(result, W(WordRunText::DocFormulaCaption) + name, QStringLiteral("OC")) == 2) stop_ = 1;
        }
        // The variables are emptied after use, for a failed formula too, so the saved document no
        // longer carries its name, description or text.
        for (const char* part : {"Name", "Descr", "Fml"}) doc.SetVariable(stem + QLatin1String(part), QString());
    }
}

// The fields of the document in order; a table item's table is expanded at the field after it.
void TWIntrpThread::Fields(TDocxDocument& doc)
{
    Status(W(WordRunText::Forming));
    LetEventsRun();
    TEvaluate& ev = *in_.Evaluator;
    QStringList pairs;  // the table formulas of the pending table, "name=formula"
    std::optional<WordCtl::TWordTableItem> pending;
    size_t kept = 0;  // fields left in the document before the walk's place
    // The fields are read anew on each pass, because every handled field leaves the document and
    // the next one moves to its index. With a formula, a plain field and a formula, the first goes
    // at index 0, the plain one is then at 0 and raises `kept` to 1, and the last is found at 1.
    for (;;) {
        std::vector<TDocxFormField> fields = doc.FormFields();
        if (kept >= fields.size()) break;
        TDocxFormField field = fields[kept];
        // This field is not read as an item here: its place tells ExpandTable which table and row
        // are meant. ExpandTable may fill it with the rest of the table, and returns how many
        // fields it left standing.
        if (pending) {
            WordCtl::TWordTableItem item = std::move(*pending);
            pending.reset();
            kept += ExpandTable(doc, field, item, pairs);
            continue;
        }
        const QString text = field.Default();
        WordCtl::TWordFmlItem fml;
        WordCtl::TWordTableItem table;
        WordCtl::TWordImageItem image;
        if (WordCtl::ReadItem(text, fml)) {
            bool ok = true;
            const QString result = CalcFmlText(ev, in_.OwnIds, fml, ok, in_.Array, nullptr);
            if (!ok) ++out_.Errors;
            if (result.isEmpty()) field.Remove();
            else field.ReplaceWithText(result);
        } else if (WordCtl::ReadItem(text, table)) {
            // The table formulas on the lines right after the item, then the item's own line,
            // leave the document; the table is expanded at the next field.
            std::vector<pugi::xml_node> lines{field.Paragraph().Node()};
            for (size_t next = kept + 1; next < fields.size(); ++next) {
                WordCtl::TWordFmlTableItem formula;
                if (!WordCtl::ReadItem(fields[next].Default(), formula)) break;
                pairs << formula.Name + u'=' + formula.Formula;
                lines.push_back(fields[next].Paragraph().Node());
            }
            // Several items may share a paragraph, so the set lets each one be removed once; a
            // second removal would act on a node already gone. The lines are gathered before any
            // removal because `fields` still refers to the document.
            std::set<pugi::xml_node> gone;
            for (const pugi::xml_node& line : lines)
                if (gone.insert(line).second) doc.RemoveParagraph(TDocxParagraph(line));
            pending = std::move(table);
        } else if (WordCtl::ReadItem(text, image)) {
            InsertPicture(field, MValueToBlob(in_.Array->GetMesto(image.SourceName.trimmed()).Value));
        } else {
            // A field that holds none of the three items stays as it is. Counting it is what moves
            // the walk on; without that the same field would be met forever.
            ++kept;
        }
    }
}

void TWIntrpThread::InsertPicture(TDocxFormField& field, const Blob& data)
{
    // With no picture data the field itself is removed, so its item text does not show in the
    // finished document.
    if (data.Size() == 0) field.Remove();
    else field.InsertPicture(data.Bytes());
}

void TWIntrpThread::SetRow(int row)
{
    // The constant may be missing, as Run makes none for a ready document.
    if (in_.RowConst) in_.RowConst->SetValue(Number_Value(double(row)));
}

// Fills the fields of one detail row and returns how many were no items. Those remain in the
// document, so the caller must pass their number on to the walk in Fields.
size_t TWIntrpThread::FillRow(std::vector<TDocxFormField>& fields, TPrtItogList& columns)
{
    TEvaluate& ev = *in_.Evaluator;
    size_t left = 0;
    for (TDocxFormField& field : fields) {
        CheckStop();
        LetEventsRun();
        const int column = field.Column();
        // Sums are found by column number, so every copy of the detail row feeds the same one. The
        // entry is made at the first field met in the column, whatever that field holds.
        TPrtItog* sum = columns.FindByNumber(column);
        if (!sum) {
            sum = new TPrtItog(QString(), column);
            columns.Add(sum);
        }
        const QString text = field.Default();
        WordCtl::TWordFmlItem fml;
        WordCtl::TWordImageItem image;
        if (WordCtl::ReadItem(text, fml)) {
            bool ok = true;
            // The column's total is handed over here alone; the other calls pass null, so formulas
            // outside the detail rows leave it unchanged.
            const QString result = CalcFmlText(ev, in_.OwnIds, fml, ok, in_.Array, &sum->Total);
            if (!ok) ++out_.Errors;
            if (result.isEmpty()) field.Remove();
            else field.ReplaceWithText(result);
        } else if (WordCtl::ReadItem(text, image)) {
            InsertPicture(field, table_->Picture(image));
        } else {
            ++left;
        }
    }
    return left;
}

// Opens the source, walks its records once and then fills the rows below with the sums. The
// returned count is added to `kept` in Fields: too small and the walk would meet a passed field
// again, too large and it would skip one.
size_t TWIntrpThread::ExpandTable(TDocxDocument& doc, TDocxFormField& first, const WordCtl::TWordTableItem& item,
                                  QStringList& pairs)
{
    TEvaluate& ev = *in_.Evaluator;
    SetRow(0);
    const TDocxPlace place = first.Place();
    // A table item not followed by a table does nothing; the field stays as it is.
    if (!place.InTable()) return 1;
    const std::vector<TDocxTable> tables = doc.Tables();
    // Tables are numbered from 1, so table 3 is tables[2]. A number beyond the list is treated
    // like a field outside a table, which stays and counts as one.
    if (place.Table > int(tables.size())) return 1;
    const TDocxTable table = tables[size_t(place.Table - 1)];

    // The old source is closed first; assignment alone would build the new table before destroying
    // the old one.
    table_.reset();
    table_ = std::make_unique<TTable>(*this, item);
    std::unique_ptr<TEvIdsBF> totals = table_->Open();
    // Even a source without data needs a set, since the column sum is added to it below.
    if (!totals) totals = std::make_unique<TEvIdsBF>(QString(), QString());
    // Totals start at zero and every record is added once.
    const std::vector<TEvIdConst*> sums = Constants(totals.get());
    // The running sums are kept as Currency and only copied out as doubles, so the error of binary
    // addition does not build up: 0.1 added ten times gives 1.
    std::vector<Currency> sumValues(sums.size());
    for (TEvIdConst* c : sums) c->SetValue(Number_Value(0.0));
    std::unique_ptr<TEvIds> dataIds = table_->DataSetIds();
    // Held by pointer so that it can end in the middle of the function, before the totals come in.
    // `dataIds` is declared first and so outlives it.
    auto dataScope = std::make_unique<TAddedIds>(ev, dataIds.get());
    TPrtItogList columns;
    auto* columnSum = static_cast<TEvIdConst*>(totals->AddId(std::make_unique<TEvIdConst>(
        W(WordRunText::ColumnSum), W(WordRunText::ColumnSum), Number_Value(0.0), W(WordRunText::ColumnSumCaption),
        TEvGroup(TEvGroup::Other))));

    // The table formulas: one per name, the first pair's formula; each sum is a constant of
    // the own set, where the formulas after the table find it.
    struct TFormula {
        TEvIdConst* constant = nullptr;
        bool failed = false;
        QString formula;
        Currency sum;
    };
    std::vector<TFormula> formulas;
    QStringList names;
    for (const QString& pair : pairs) {
        // The first sign divides the pair, so a formula may contain more of them: "Sum=a=b" gives
        // the name Sum and the formula a=b. Without a sign the formula is empty.
        const qsizetype eq = pair.indexOf(u'=');
        const QString name = eq < 0 ? pair : pair.left(eq);
        if (names.contains(name)) continue;
        names << name;
        TFormula f;
        f.formula = eq < 0 ? QString() : pair.mid(eq + 1);
        // A constant of this name may be left from an earlier table or from the previous document
        // of a series. It is reused, and set to zero below so that the old sum does not carry
        // over.
        f.constant = dynamic_cast<TEvIdConst*>(in_.OwnIds->Find(TEvSId(name)));
        if (!f.constant)
            f.constant = static_cast<TEvIdConst*>(in_.OwnIds->AddId(
                std::make_unique<TEvIdConst>(name, name, Number_Value(0.0), QString(), TEvGroup())));
        f.constant->SetValue(Number_Value(0.0));
        formulas.push_back(std::move(f));
    }
    // Emptied so that the next table of the document does not inherit these formulas.
    pairs.clear();

    TMasOb* detail = table_->detail;
    int records = 0;
    // One record: its identifiers, the totals and the table formulas; `fill` forms its row.
    auto record = [&](const std::function<void()>& fill) {
        // Raised before use, so the first record is row 1. The constant keeps the last number
        // after the walk: with three records, formulas in the rows below read 3, and with none
        // they read 0.
        SetRow(++records);
        // The order matters: the record is loaded, its identifiers are made, the sums and formulas
        // take it in, and then the row is filled. A cell can thus show a table formula's running
        // sum with this record included. Moving on comes last.
        StepDetail(ddrLoad, detail, nullptr);
        std::unique_ptr<TEvIdsBF> ids = table_->RecordIds();
        // Declared after `ids`, so it is destroyed first and the record's identifiers leave the
        // evaluator before they are freed.
        TAddedIds scope(ev, ids.get());
        for (size_t k = 0; k < sums.size() && ids; ++k) {
            const QString name = sums[k]->DisplayName();
            if (name.trimmed().isEmpty()) continue;
            if (auto* c = dynamic_cast<TEvIdConst*>(ids->Lookup(TEvSId(name)))) {
                sumValues[k] = sumValues[k] + Currency::FromDouble(c->Value().AsDouble());
                sums[k]->SetValue(Number_Value(sumValues[k].ToDouble()));
            }
        }
        for (TFormula& f : formulas) {
            // After its first error a formula is left out for the remaining records, so its
            // warning appears once and not for each record. Its constant keeps the sum reached by
            // then.
            if (f.failed) continue;
            try {
                ev.SetText(f.formula);
                ev.Calc();
                f.sum = f.sum + Currency::FromDouble(ev.Result.AsDouble());
                f.constant->SetValue(Number_Value(f.sum.ToDouble()));
            } catch (const EAbort&) {
                // A stop is no formula error: the general handler below would count it, show a
                // warning and let the walk go on.
                throw;
            } catch (const std::exception& e) {
                ++out_.Errors;
                f.failed = true;
                ShowWarning(W(WordRunText::TableFunction) + FormulaErrorText(e));
            }
        }
        if (fill) fill();
        StepDetail(ddrNext, detail, nullptr);
    };

    size_t left = 0;
    int below = 1;  // the first row the totals fill
    bool gone = false;
    StepDetail(ddrFirst, detail, nullptr);
    // The row of the first field tells the two uses apart: with DetailRow 2, a field in row 2
    // makes the table grow, while one in row 1 or 3 leaves its rows alone and just sums the
    // records.
    if (place.Row != item.DetailRow) {
        // A totals table: the records are summed, no row is produced.
        while (StepDetail(ddrEof, detail, nullptr) == 0) record({});
    } else {
        // The detail row is copied for each record: the copy below becomes the next one's row,
        // its fields found as it is copied (filling a row leaves the rows below as they are).
        int row = item.DetailRow;
        std::vector<TDocxFormField> fields, next;
        bool found = false;
        while (StepDetail(ddrEof, detail, nullptr) == 0) {
            record([&] {
                if (!found) fields = doc.FormFields(table, row);
                // Cloned before filling, while the row still holds its items; a copy taken
                // afterwards would repeat this record's finished texts. `fields` is searched for
                // only on the first record, and later comes from the copy through the swap.
                doc.CloneRow(table, row, &next);
                left += FillRow(fields, columns);
                fields.swap(next);
                found = true;
                ++row;
            });
        }
        // Asked before the deletion, because the row to be deleted may be the table's last one.
        // That happens when a table of one row gets no records, and then there are no rows below
        // to fill.
        gone = table.RowCount() == 1;
        // `row` now stands on the unfilled copy. With DetailRow 2 and three records, rows 2 to 4
        // are filled, row 5 is deleted, and the rows below start at 5. With no records the detail
        // row itself goes.
        doc.DeleteRow(table, row);
        below = row;
    }

    // The rows below the detail row (or the whole totals table) see the totals.
    dataScope.reset();
    if (records == 0)
        for (TEvIdConst* c : Constants(totals.get())) c->SetValue(Number_Value(0.0));
    TAddedIds totalsScope(ev, totals.get());
    if (!gone) {
        for (int r = below; r <= table.RowCount(); ++r) {
            for (TDocxFormField& field : doc.FormFields(table, r)) {
                CheckStop();
                LetEventsRun();
                const TPrtItog* sum = columns.FindByNumber(field.Column());
                // One constant serves all columns: it is set before each field to the total of the
                // column where that field stands, or to 0 if the detail rows had no field there.
                columnSum->SetValue(Number_Value(sum ? sum->Total.ToDouble() : 0.0));
                const QString text = field.Default();
                WordCtl::TWordFmlItem fml;
                WordCtl::TWordImageItem image;
                if (WordCtl::ReadItem(text, fml)) {
                    bool ok = true;
                    const QString result = CalcFmlText(ev, in_.OwnIds, fml, ok, in_.Array, nullptr);
                    if (!ok) ++out_.Errors;
                    if (result.isEmpty()) field.Remove();
                    else field.ReplaceWithText(result);
                } else if (WordCtl::ReadItem(text, image)) {
                    InsertPicture(field, MValueToBlob(in_.Array->GetMesto(image.SourceName.trimmed()).Value));
                } else {
                    ++left;
                }
            }
        }
    }
    table_.reset();
    return left;
}

// Takes one document from its source file to the saved result. A template is copied, its data
// function bound, its formulas calculated and its fields filled; a ready document goes through
// opening only. Errors leave as exceptions for Run to report.
void TWIntrpThread::FillDocument()
{
    QString source;
    if (!in_.DocumentFile) {
        Status(W(WordRunText::Copying));
        LetEventsRun();
        source = TemplatePath();
    } else {
        source = in_.TemplateFile.trimmed();
        if (!QFileInfo::exists(source)) throw Exception(W(WordRunText::NoDocument) + source);
    }
    // MakeWorkingCopy writes into this folder, so it must exist by then. In a series the first
    // document's folder also serves the later ones.
    if (!out_.Folder) {
        out_.Folder = std::make_unique<QTemporaryDir>();
        if (!out_.Folder->isValid()) throw Exception(W(WordRunText::CopyFailed));
    }
    out_.WorkingCopy = in_.DocumentFile ? source : MakeWorkingCopy(source);
    CheckStop();
    LetEventsRun();
    if (!in_.DocumentFile) {
        Status(W(WordRunText::Tables));
        LetEventsRun();
        BindDataFunction();
        CheckStop();
        LetEventsRun();
    }
    if (!notFirst_) {
        StartWord();
        CheckStop();
    }
    Status(W(WordRunText::Opening) + W(in_.DocumentFile ? WordRunText::OpeningDocument : WordRunText::OpeningTemplate));
    LetEventsRun();
    TDocxDocument doc;
    doc.Open(out_.WorkingCopy);
    out_.WindowName = QFileInfo(out_.WorkingCopy).fileName();
    CheckStop();
    LetEventsRun();
    // A ready document is neither filled nor saved, so it goes to printing just as it was given.
    if (in_.DocumentFile) return;
    DocumentFormulas(doc);
    if (!stop_) Fields(doc);
    // A stop during the formulas arrives here as a flag, not as an exception. Leaving before Save
    // keeps a half-filled document from being written, and the mark keeps Run from printing it.
    if (stop_) {
        documentFailed_ = true;
        out_.Failed = true;
        return;
    }
    doc.Save();
}

void TWIntrpThread::CleanUpDocument()
{
    // ExpandTable normally closes its table itself, but after an exception it is still open. It
    // must go first, as it may point into the detail arrays released below.
    table_.reset();
    if (dataFunction_) {
        try {
            // An error in finishing is shown and goes no further, so the function and its arrays
            // are released in any case.
            dataFunction_->Finish();
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
        dataFunction_.reset();
    }
    detailArrays_.Clear();
}

// A failure in printing is reported here and returned as false, so a series goes on with its next
// document and Run lists this one as not printed.
bool TWIntrpThread::PrintDocument()
{
    Status(W(WordRunText::Printing));
    LetEventsRun();
    try {
        if (in_.PrintSink) in_.PrintSink(out_.WorkingCopy, in_.Copies);
    } catch (const std::exception& e) {
        ShowAppException(e);
        out_.Failed = true;
        return false;
    }
    ++out_.PrintedCount;
    Status(W(WordRunText::Printed));
    LetEventsRun();
    // Only the run's own temporary copy is deleted. A named output file or a ready document stays
    // on disk after printing.
    if (in_.OutputFile.trimmed().isEmpty() && !in_.DocumentFile) QFile::remove(out_.WorkingCopy);
    out_.WindowName.clear();
    return true;
}

// Prepares the evaluator's sets, then makes one pass for a single document or one per row for a
// series: choose, fill, clean up, print. An error in one document is shown and the series
// continues; it ends when the rows run out or the stop flag is set.
void TWIntrpThread::Run()
{
    if (!in_.Evaluator) throw Exception(QStringLiteral("Не задан вычислитель формул"));
    TEvaluate& ev = *in_.Evaluator;
    // The set is made once and remembered in the inputs, so every document of a series shares it,
    // along with the constants that its tables add.
    if (!in_.OwnIds) {
        auto own = std::make_unique<TEvIdsBF>(QString(), QString());
        in_.OwnIds = own.get();
        ev.AddIds(own.release(), true, true);
    }
    if (!in_.RowConst && !in_.DocumentFile) {
        in_.RowConst = dynamic_cast<TEvIdConst*>(in_.OwnIds->Find(TEvSId(W(WordRunText::Row))));
        if (!in_.RowConst)
            in_.RowConst = static_cast<TEvIdConst*>(in_.OwnIds->AddId(std::make_unique<TEvIdConst>(
                W(WordRunText::Row), W(WordRunText::Rows), Number_Value(0.0), QString(), TEvGroup())));
    }
    // A caller without the places' set gets one made from the array.
    if (!in_.PlaceIds && in_.Array && !in_.PrintAll) RenewPlaceIds();
    const bool printing = in_.PrintAll || in_.PrintNow;
    // The series is the marked rows when there are any at the start, even once all are printed.
    byMarks_ = in_.PrintAll && in_.MarkedRows && !in_.MarkedRows->isEmpty();
    int index = 0;
    bool first = true;
    for (;;) {
        if (in_.PrintAll) {
            if (stop_ || !ChooseDocument(index, first)) return;
        }
        documentFailed_ = false;
        try {
            FillDocument();
        } catch (const std::exception& e) {
            documentFailed_ = true;
            out_.Failed = true;
            ShowAppException(e);
        }
        // Runs after a failure too, and before printing, so the document's sources are closed by
        // the time the file goes to the printer.
        CleanUpDocument();
        if (!printing) return;
        if (in_.PrintAll) notFirst_ = true;
        // A document that failed or was stopped is not printed; its row stays marked.
        const bool printed = !documentFailed_ && !stop_ && PrintDocument();
        if (!printed) out_.NotPrinted << DocumentName(index);
        if (!in_.PrintAll) return;
        // Removing a printed row brings the next key to the same index; an unprinted row is
        // stepped over. With marks A, B and C and B failing, A goes, B stays at 0, C is taken at 1
        // and goes, and B alone remains marked.
        if (byMarks_) {
            if (printed) in_.MarkedRows->removeAt(index);
            else ++index;
        }
    }
}

// The outermost barrier: an error raised outside a document's own handling, such as a missing
// evaluator or a failure in choosing the row, is shown here and does not reach the caller.
void RunWordInterpretation(TWIntrpThread& run)
{
    try {
        run.Run();
    } catch (const std::exception& e) {
        run.Outcome().Failed = true;
        ShowAppException(e);
    }
    if (run.Inputs().PrintAll || run.Inputs().PrintNow) run.Outcome().Failed = true;
}
