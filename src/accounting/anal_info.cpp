/*
 * Keeps the description of one analytic kind at a time and builds on it the column titles, key
 * fields and code choices other units ask for. TAnalInfo::Get reads the KOD_ANCD row, then the
 * form it names, then that form's table, and records in flags how far it came. The form and table
 * stay held when the next kind names the same form. Callers work on the one shared instance, so
 * what they take from it holds only until Get reads another kind. The replaceable services for the
 * built-in kinds are kept here too.
 */
#include "accounting/anal_info.h"

#include "accounting/analytics_messages.h"
#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "common/text_utils.h"
#include "platform/base/exception.h"
#include "platform/base/sysutils.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_errors.h"
#include "tables/tbl_man.h"
#include "tables/tbl_messages.h"
#include "tables/xtable.h"
#include <iterator>

namespace {

TAnalRefServices defaultServices;
// Never null: without installed services it points to the defaults, so AnalRefServices can
// dereference it unchecked.
TAnalRefServices* installedServices = &defaultServices;

void Inform(const QString& text) { InfoBox(ApplicationTitle(), text); }

// The error object is built only for its message text and is not thrown.
QString NoFormText(const QString& alias) { return ETfError(12011, alias).Message(); }

// The description of the form's table; a missing one is the caller's to report.
bool ReadTableQuietly(const QString& alias, TTblInfo& info)
{
    if (!GetTblMan()->FindItem(alias)) return false;
    return GetTblMan()->GetTblInfo(alias, info);
}

}  // namespace

TAnalCheck TAnalRefServices::Check(const QString&, QString&, bool, QString&) { return TAnalCheck::NotChecked; }
bool TAnalRefServices::Choose(const QString&, QString&, bool) { return false; }

TAnalRefServices& AnalRefServices() { return *installedServices; }

// The services are not owned, so the installer must keep them alive while they are installed. Null
// is returned when the defaults were in use, and passing the returned value back restores the
// earlier state in either case.
TAnalRefServices* SetAnalRefServices(TAnalRefServices* services)
{
    TAnalRefServices* previous = installedServices == &defaultServices ? nullptr : installedServices;
    installedServices = services ? services : &defaultServices;
    return previous;
}

TAnalInfo::TAnalInfo() = default;
TAnalInfo::~TAnalInfo() = default;

TAnalInfo& GetAnalInfo()
{
    static TAnalInfo info;
    return info;
}

// An empty Ancd makes the next Get miss the cache. The held form and table aliases stay, so that
// Get may still reuse both descriptions.
void TAnalInfo::Reset()
{
    Ancd.clear();
    AnFlags = 0;
}

void TAnalInfo::ForgetAll()
{
    Reset();
    haveKodAncd_ = false;
    heldFormAlias_.clear();
    heldTableAlias_.clear();
}

// Called only when a form is named but its table is not loaded; FormLoaded then tells whether the
// table or the form itself is the missing part.
void TAnalInfo::ShowHeldProblem() const
{
    if (AnFlags & FormLoaded) {
        Inform(Form.TblAlias.isEmpty() ? TblString(TblMsg::NoTableAlias) : FormatTblString(TblMsg::NoTableInfo, {Form.TblAlias}));
    } else {
        Inform(NoFormText(FormAlias));
    }
}

void TAnalInfo::ReadKodAncdInfo()
{
    if (haveKodAncd_) return;
    GetTblMan()->ReadTblInfo(QStringLiteral("KOD_ANCD"), kodAncd_);
    // SHORTNAME and FULLNAME are optional columns: a blank field name here keeps them out of the
    // SELECT and makes their texts empty.
    const TTblField* s = kodAncd_.FindField(QStringLiteral("SHORTNAME"));
    const TTblField* f = kodAncd_.FindField(QStringLiteral("FULLNAME"));
    fShort_ = s ? s->FieldName : QString();
    fFull_ = f ? f->FieldName : QString();
    fAncd_ = kodAncd_.FieldNameByAlias(QStringLiteral("ANCD"));
    fName_ = kodAncd_.FieldNameByAlias(QStringLiteral("ANCDNAME"));
    fForm_ = kodAncd_.FieldNameByAlias(QStringLiteral("ANCDFORM"));
    // Set last, so a description that could not be read is tried again at the next call.
    haveKodAncd_ = true;
}

int TAnalInfo::Get(const QString& kind, bool quiet)
{
    // The empty test keeps a blank kind from matching the state after Reset. A hit costs no query,
    // but a caller that is not quiet is still told what was missing.
    if (!Ancd.isEmpty() && kind == Ancd) {
        if (!quiet && !FormAlias.isEmpty() && !(AnFlags & TableLoaded)) ShowHeldProblem();
        return AnFlags;
    }
    // Errors of KOD_ANCD's own description reach the caller.
    ReadKodAncdInfo();

    // A kind longer than the key column names no row (and a server may refuse to bind it).
    if (const TTblField* key = kodAncd_.FindField(QStringLiteral("ANCD"));
        key && key->Kind == TblKind::Character && key->Length > 0 && kind.size() > key->Length)
        return 0;

    int flags = Failed;
    try {
        const int sk = kodAncd_.EffectiveServerKind();
        QString select = QStringLiteral("SELECT ") + SqlIdentifier(fName_, sk) + u',' + SqlIdentifier(fForm_, sk);
        if (!fShort_.isEmpty()) select += u',' + SqlIdentifier(fShort_, sk);
        if (!fFull_.isEmpty()) select += u',' + SqlIdentifier(fFull_, sk);
        TQuery q;
        q.DatabaseName = kodAncd_.Database;
        // The kind is bound: a kind text never becomes part of the statement.
        q.SQL << select << QStringLiteral("FROM ") + SqlIdentifier(kodAncd_.PhysicalName, sk, true)
              << QStringLiteral("WHERE ") + SqlIdentifier(fAncd_, sk) + QStringLiteral("=:ANCD");
        q.ParamByName(QStringLiteral("ANCD")).SetAsString(kind);
        // Counted before Open, so reads that fail or find no row count too.
        ++Queries;
        q.Open();
        if (q.Eof()) {
            q.Close();
            // The kind held before stays in place with its flags and form, so after a 0 the
            // members do not describe the kind asked for.
            return 0;
        }
        flags = Found;
        Ancd = kind;
        AnFlags = 0;
        // Gives an empty text for a column that KOD_ANCD's description lacks instead of asking the
        // query for it.
        auto text = [&](const QString& field) { return field.isEmpty() ? QString() : TrimRight(q.FieldByName(field).AsString()); };
        Name = text(fName_);
        FormAlias = text(fForm_).trimmed();
        ShortName = text(fShort_).trimmed();
        FullName = text(fFull_).trimmed();
        q.Close();

        if (!FormAlias.isEmpty()) {
            // Kinds that share a form read it once; only a change of alias loads it again.
            if (FormAlias != heldFormAlias_) {
                // Form is about to be overwritten. With both aliases cleared first, a load that
                // breaks off cannot pass for a held form later.
                heldFormAlias_.clear();
                heldTableAlias_.clear();
                TTfMan& tf = *GetTfMan();
                if (TTfItem* item = tf.FindItem(FormAlias)) {
                    try {
                        tf.LoadItemInfo(*item, Form, false, false);
                        // A form description without a table alias takes the one from the form's
                        // list entry.
                        if (Form.TblAlias.isEmpty()) Form.TblAlias = item->TblAlias;
                        heldFormAlias_ = FormAlias;
                        flags |= FormLoaded;
                    } catch (const std::exception& e) {
                        // A form that fails to load does not fail the kind: its name and texts
                        // remain usable, only without FormLoaded.
                        if (!quiet) ShowAppException(e);
                    }
                } else if (!quiet) {
                    Inform(NoFormText(FormAlias));
                }
            } else {
                flags |= FormLoaded;
            }
        }
        if (flags & FormLoaded) {
            const QString table = Form.TblAlias;
            // The held table is reused only along with the held form, because a new form has
            // cleared heldTableAlias_ above.
            if (!table.isEmpty() && (table == heldTableAlias_ || ReadTableQuietly(table, FormTable))) {
                heldTableAlias_ = table;
                flags |= TableLoaded;
            } else {
                heldTableAlias_.clear();
                if (!quiet) Inform(table.isEmpty() ? TblString(TblMsg::NoTableAlias) : FormatTblString(TblMsg::NoTableInfo, {table}));
            }
        }
    } catch (const EAbort&) {
        Reset();
        return flags;
    } catch (const std::exception& e) {
        // Nothing half-read is kept: the next request reads the kind again.
        Reset();
        if (!quiet) ShowAppException(e);
        return flags;
    }
    // Stored only after the whole reading went through. A kind whose form or table is missing is
    // kept as well, so its row is not read again for every request.
    AnFlags = flags;
    return flags;
}

QString AnalCodeField(int n)
{
    // The names of the usual levels are made once: every line of an operation asks for them.
    static const QString kept[] = {QStringLiteral("ANAL_CODE"),  QStringLiteral("ANAL_CODE2"), QStringLiteral("ANAL_CODE3"),
                                   QStringLiteral("ANAL_CODE4"), QStringLiteral("ANAL_CODE5"), QStringLiteral("ANAL_CODE6"),
                                   QStringLiteral("ANAL_CODE7"), QStringLiteral("ANAL_CODE8"), QStringLiteral("ANAL_CODE9")};
    if (n >= 1 && n <= int(std::size(kept))) return kept[n - 1];
    return QStringLiteral("ANAL_CODE") + QString::number(n);
}

// "ANAL_CODE" has nine characters, so the character at index 9 is the first after the stem:
// "ANAL_CODE3" gives 3.
int IsAnalCodeField(const QString& name)
{
    if (name == u"ANAL_CODE") return 1;
    if (name.size() >= 10 && IsDigitChar(name.at(9))) return name.at(9).digitValue();
    return 0;
}

// For example " 345 " becomes nine blanks and "345", while a text of 12 or more characters is only
// trimmed, never cut. Numeric keys are compared as texts in this form, so each writer of a code
// has to use it.
QString PaddedAnalCode(const QString& code)
{
    const QString t = code.trimmed();
    return t.size() >= 12 ? t : QString(12 - t.size(), u' ') + t;
}

// Judges by the flags held in info, so call it right after Get. The field belongs to
// info.FormTable and must not be kept across a Get for another kind.
const TTblField* AnalKeyField(const TAnalInfo& info)
{
    if (!(info.AnFlags & TAnalInfo::TableLoaded) || info.Form.Columns.Count() == 0) return nullptr;
    return info.FormTable.FindField(info.Form.Columns.GetItem(0)->FieldAlias);
}

// Blanks at either end rule a kind out: "12" is a document type, " 12" is not.
bool IsDocumentKind(const QString& kind) { return !kind.isEmpty() && IsDigitsOnly(kind) && kind.trimmed() == kind; }

// Writes the outputs only on success. Without needTable a described kind is enough, even if its
// form is missing; with it the form's table must have been loaded.
bool GetAccountAnalDesc(const QString& kind, QString& title, QString& formAlias, bool& numericKey,
                        QString& name, bool needTable)
{
    TAnalInfo& info = GetAnalInfo();
    const int flags = info.Get(kind, false);
    if (!(flags & TAnalInfo::Found) || (flags & TAnalInfo::Failed)) return false;
    // The kind's own name gives the title until the form's first column offers a better one.
    QString t = ParseKeyMask(info.Name, 12, true);
    bool result = !needTable;
    bool numeric = false;
    if (flags & TAnalInfo::FormLoaded) {
        if (info.Form.Columns.Count() > 0) t = info.Form.Columns.GetItem(0)->ColTitle;
        if (flags & TAnalInfo::TableLoaded) {
            const TTblField* key = AnalKeyField(info);
            numeric = key && key->Kind == TblKind::Number;
            result = true;
        }
    }
    if (result) {
        formAlias = info.FormAlias;
        title = t;
        name = info.Name;
        numericKey = numeric;
    }
    return result;
}

bool FillAccountAnalDesc(const QString& kind, TAncdInfo& info, bool needTable)
{
    QString title, formAlias, name;
    bool numericKey = false;
    if (!GetAccountAnalDesc(kind, title, formAlias, numericKey, name, needTable)) return false;
    info.Code = kind;
    info.Name = name;
    info.Caption = title;
    info.Table = formAlias;
    info.Alignment = numericKey ? 1 : 0;
    return true;
}

// Built-in kinds and document types are chosen through the services, all others in the lookup of
// the kind's form. The code changes only when a choice was made.
bool ChooseAnalCode(QString& code, const QString& kind, bool currency, QObject* owner)
{
    static const char16_t* const builtIn[] = {AnalKind::Partner,  AnalKind::Employee,   AnalKind::Contract,
                                              AnalKind::CostItem, AnalKind::Department, AnalKind::CostCode};
    for (const char16_t* k : builtIn) {
        if (kind != QString::fromUtf16(k)) continue;
        QString chosen = code;
        if (!AnalRefServices().Choose(kind, chosen, currency)) return false;
        // Only the partner's code is padded here; the other built-in kinds keep the form the
        // services return.
        code = kind == QString::fromUtf16(AnalKind::Partner) ? PaddedAnalCode(chosen) : chosen;
        return true;
    }
    if (IsDocumentKind(kind)) {
        QString chosen = code;
        if (!AnalRefServices().Choose(kind, chosen, currency)) return false;
        code = chosen;
        return true;
    }
    TAnalInfo& info = GetAnalInfo();
    const int flags = info.Get(kind, false);
    if (flags == 0) {
        Inform(QString::fromUtf16(AnalText::UnknownKind) + kind);
        return false;
    }
    if (flags & TAnalInfo::Failed) return false;
    if (!(flags & TAnalInfo::TableLoaded)) {
        if (info.FormAlias.isEmpty()) Inform(QString::fromUtf16(AnalText::NoKindForm) + kind);
        return false;
    }
    const TTblField* key = AnalKeyField(info);
    if (!key) return false;
    // The name and alias are copied out because key and info belong to the shared instance, which
    // a Get for another kind during the lookup would overwrite.
    const QString keyName = key->FieldName;
    const bool text = key->Kind == TblKind::Character;
    const QString formAlias = info.FormAlias;
    TXTable table;
    if (!GetTfMan()->Lookup(owner, table, nullptr, nullptr, formAlias)) return false;
    // After a successful lookup the table's current record is the chosen one, and its key becomes
    // the code.
    TField* field = table.FindField(keyName);
    if (!field) return false;
    const QString value = field->AsString();
    code = text ? TrimRight(value) : PaddedAnalCode(value);
    return true;
}
