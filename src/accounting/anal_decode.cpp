/*
 * Turns an analytic code into its stored form and a readable name, behind one entry point that
 * branches on the kind. Partners, the four kinds of a small table, contracts and document types
 * are tested through AnalRefServices. Other kinds are looked up in the table of the form KOD_ANCD
 * names, with a query built from the description GetAnalInfo holds. Code and name are in/out: a
 * branch that finds nothing may leave them as the caller passed them.
 */
#include "accounting/anal_decode.h"

#include "accounting/analytics_messages.h"
#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "common/text_utils.h"
#include "platform/base/exception.h"
#include "platform/base/sysutils.h"
#include "platform/base/utf16_text.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_codes.h"

#include <optional>

namespace {

// Kinds that share one path through the services and differ only in their texts and in which name
// a found code gets.
struct TBuiltInKind {
    const char16_t* kind;
    const char16_t* emptyName;
    const char16_t* prefix;  // of the name shown without a found name
    bool nameOnDisplay;      // the book's name with display, the prefix and code otherwise
};

const TBuiltInKind kBuiltIn[] = {
    {AnalKind::Employee, AnalText::OtherEmployees, AnalText::Employee, true},
    {AnalKind::CostItem, AnalText::OtherCostItems, AnalText::CostItem, false},
    {AnalKind::Department, AnalText::OtherDepartments, AnalText::Department, false},
    {AnalKind::CostCode, AnalText::OtherCostCodes, AnalText::CostCode, false},
};

// Anything but a non-zero number stands for "other partners": "", "000" and "A5" all clear the
// code and count as Valid without asking the book.
TAnalCheck DecodePartner(QString& code, bool quiet, QString& name, bool display)
{
    const QString t = code.trimmed();
    if (!IsDigitsOnly(t) || t.toLongLong() == 0) {
        code.clear();
        name = T(AnalText::OtherPartners);
        return TAnalCheck::Valid;
    }
    // The book is asked with the padded form, so "42" goes out as ten blanks and "42". The
    // caller's code keeps this form even when the check fails.
    code = PaddedAnalCode(t);
    QString found;
    const TAnalCheck r = AnalRefServices().Check(T(AnalKind::Partner), code, quiet, found);
    if (r == TAnalCheck::Valid)
        name = found;
    else if (display)
        name = T(AnalText::Partner) + code.trimmed();
    return r;
}

// Tests the code with a direct query on the kind's own table: the form's first column gives the
// key, ShortName or the second column the name. With display the result is Valid or NotChecked,
// and a name is made up where none was read.
TAnalCheck DecodeDescribed(QString& code, const QString& kind, bool quiet, QString& name, bool display)
{
    if (code.trimmed().isEmpty()) return TAnalCheck::NotChecked;
    TAnalInfo& info = GetAnalInfo();
    // With display the reading is quiet, because the problem text is returned as the name instead
    // of a message box.
    const int flags = info.Get(kind, quiet || display);
    if (flags == 0) {
        const QString text = T(AnalText::UnknownKind) + kind;
        if (display)
            name = text;
        else if (!quiet)
            InfoBox(ApplicationTitle(), text);
        return TAnalCheck::NotChecked;
    }
    if (flags & TAnalInfo::Failed) return TAnalCheck::NotChecked;

    TAnalCheck result = TAnalCheck::NotChecked;
    bool named = false;
    const TTblField* key = AnalKeyField(info);
    // Without a loaded table or key field there is nothing to query. For display, a form of one
    // column and no ShortName has no name to offer, so the query is saved.
    const bool skip = !(flags & TAnalInfo::TableLoaded) || !key ||
                      (display && info.Form.Columns.Count() <= 1 && info.ShortName.isEmpty());
    if (skip) {
        // A form or table that failed to load is for Get to report; a blank form alias raises no
        // message there, so it is told here.
        if (!quiet && info.FormAlias.isEmpty()) InfoBox(ApplicationTitle(), T(AnalText::NoKindForm) + kind);
    } else {
        const TTblField* nameField = nullptr;
        if (!info.ShortName.isEmpty())
            nameField = info.FormTable.FindFieldByName(info.ShortName);
        else if (info.Form.Columns.Count() > 1 && info.Form.Columns.GetItem(1)->Kind == 0)
            nameField = info.FormTable.FindField(info.Form.Columns.GetItem(1)->FieldAlias);
        const bool textKey = key->Kind == TblKind::Character;
        // Stays empty when a numeric key gets a code such as "12A". No query is then run and the
        // code counts as not found.
        std::optional<double> number;
        if (!textKey) {
            bool ok = false;
            const double v = code.trimmed().toDouble(&ok);
            if (ok) number = v;
        }
        try {
            bool found = false;
            QString keyText, nameText;
            // A code that is no number names no row of a numeric key.
            if (textKey || number) {
                const int sk = info.FormTable.EffectiveServerKind();
                TQuery q;
                q.DatabaseName = info.FormTable.Database;
                QString select = QStringLiteral("SELECT ") + SqlIdentifier(key->FieldName, sk);
                if (nameField) select += u',' + SqlIdentifier(nameField->FieldName, sk);
                q.SQL << select << QStringLiteral("FROM ") + SqlIdentifier(info.FormTable.PhysicalName, sk, true)
                      << QStringLiteral("WHERE ") + SqlIdentifier(key->FieldName, sk) + QStringLiteral("=:CODE");
                // A text key is compared with its leading blanks kept and only trailing ones cut;
                // a numeric key is bound as a number, so "007" and "7" find the same row.
                if (textKey)
                    q.ParamByName(QStringLiteral("CODE")).SetAsString(TrimRight(code));
                else
                    q.ParamByName(QStringLiteral("CODE")).SetAsFloat(*number);
                q.Open();
                found = !q.Eof();
                if (found) {
                    keyText = q.FieldByName(key->FieldName).AsString();
                    if (nameField) nameText = q.FieldByName(nameField->FieldName).AsString();
                }
                q.Close();
            }
            if (found) {
                result = TAnalCheck::Valid;
                // The code is taken back from the row, not from the input: "007" on a numeric key
                // becomes "7" behind eleven blanks.
                code = textKey ? TrimRight(keyText) : PaddedAnalCode(keyText);
                if (display && !nameText.trimmed().isEmpty()) {
                    name = TrimRight(nameText);
                    named = true;
                }
            } else if (!display) {
                // Only a lookup that ran to its end without display may call the code wrong.
                result = TAnalCheck::Invalid;
                if (!quiet) InfoBox(ApplicationTitle(), T(AnalText::CodeNotFound) + code);
            }
        } catch (const EAbort&) {
        } catch (const std::exception& e) {
            // The result is still NotChecked here, so a book that could not be read does not make
            // DecodeAnalCode refuse the code. An EAbort ends the same way, without a message.
            if (!quiet) ShowAppException(e);
        }
    }
    // Reached as well when the query was skipped, failed or found no row: the name becomes the
    // kind's name, a blank and the trimmed code.
    if (display && !named) name = info.Name + u' ' + code.trimmed();
    return result;
}

}  // namespace

TAnalCheck DecodeAnalCodeCheck(QString& code, const QString& kind, bool quiet, QString& name, bool display)
{
    if (kind == T(AnalKind::Partner)) return DecodePartner(code, quiet, name, display);

    for (const TBuiltInKind& b : kBuiltIn) {
        if (kind != T(b.kind)) continue;
        // A blank code is a valid choice with a name of its own, and the book is not asked.
        if (code.trimmed().isEmpty()) {
            name = T(b.emptyName);
            return TAnalCheck::Valid;
        }
        // The check may rewrite its argument, so it works on a copy and the caller's code changes
        // only when the result is Valid.
        QString checked = code, found;
        const TAnalCheck r = AnalRefServices().Check(kind, checked, quiet, found);
        if (r == TAnalCheck::Valid) {
            code = checked;
            // A found employee is always named from the book. The other three kinds get the book's
            // name only with display, and otherwise their prefix and the stored code.
            name = (b.nameOnDisplay || display) ? found : T(b.prefix) + code;
        } else if (display) {
            name = T(b.prefix) + code.trimmed();
        }
        return r;
    }

    const bool contract = kind == T(AnalKind::Contract);
    if (contract || IsDocumentKind(kind)) {
        if (code.trimmed().isEmpty()) {
            name = T(contract ? AnalText::OtherContracts : AnalText::OtherDocuments);
            return TAnalCheck::Valid;
        }
        // For display the text is built from the code alone; the book is not asked, hence
        // NotChecked.
        if (display) {
            name = T(contract ? AnalText::Contract : AnalText::Document) + code.trimmed();
            return TAnalCheck::NotChecked;
        }
        QString checked = code, found;
        const TAnalCheck r = AnalRefServices().Check(kind, checked, quiet, found);
        if (r == TAnalCheck::Valid) {
            code = checked;
            if (contract) name = T(AnalText::Contract) + code;
        }
        return r;
    }
    return DecodeDescribed(code, kind, quiet, name, display);
}
