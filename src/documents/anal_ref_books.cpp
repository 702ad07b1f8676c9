/*
 * Checks, names and chooses the codes of the analytic kinds by passing each kind to the lookup of
 * its own book. Partners, employees and contracts have a branch each, the three code books share
 * one driven by a table, and document kinds go to the document register. Check and Choose work on
 * local copies and write to the caller's variables only after the lookup has succeeded, so a
 * refused or cancelled lookup leaves them as they were. InstallAnalRefBooks has to run before the
 * analytics can reach any of this.
 */
#include "documents/anal_ref_books.h"

#include "accounting/analytics_messages.h"
#include "accounting/anal_info.h"
#include "accounting/gx_class.h"
#include "accounting/kadry_info.h"
#include "documents/partner_check.h"
#include "platform/db/param.h"
#include "tableforms/mas_ob.h"
#include "tableforms/ref_code_checks.h"
#include "tables/tbl_man.h"

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

// The books of departments, cost items and cost codes: their table, the check and the field
// that names a row.
struct TCodeBook {
    const char16_t* Kind;
    const char16_t* Table;
    const char16_t* NameField;
    bool (*Check)(QString& code, bool check, bool silent, TParams* params);
};

// This and the next two functions give the three checks one signature, so that TCodeBook can hold
// any of them. The cost checks take a number where the department check takes a bool, hence the 1
// and 0.
bool Departments(QString& code, bool check, bool silent, TParams* params)
{
    return CheckDepartmentCode(code, check, silent, params);
}
bool CostItems(QString& code, bool check, bool silent, TParams* params)
{
    return CheckCostItemCode(code, check ? 1 : 0, silent, params);
}
bool CostCodes(QString& code, bool check, bool silent, TParams* params)
{
    return CheckCostCode(code, check ? 1 : 0, silent, params);
}

// Another book of this sort needs only a row here and a function of the same signature; Check and
// Choose find it through CodeBookOf.
const TCodeBook kCodeBooks[] = {
    {AnalKind::Department, u"OTDEL", u"D_NAME", &Departments},
    {AnalKind::CostItem, u"KOD_S_S", u"NAZ_S_S", &CostItems},
    {AnalKind::CostCode, u"KOD_SHPZ", u"SOD_RD", &CostCodes},
};

const TCodeBook* CodeBookOf(const QString& kind)
{
    for (const TCodeBook& book : kCodeBooks)
        if (kind == T(book.Kind)) return &book;
    return nullptr;
}

// A book the installation does not describe checks nothing and offers no choice.
bool Described(const TCodeBook& book) { return GetTblMan()->FindItem(T(book.Table)) != nullptr; }

// The book's field that names the row, asked for only where the table has it.
bool HasField(const TCodeBook& book, const QString& alias)
{
    // A failure to read the table's description counts as a missing field, so the code is still
    // checked and merely stays without a name.
    TTblInfo info;
    try {
        return GetTblMan()->GetTblInfo(T(book.Table), info, 0) && info.FindField(alias) != nullptr;
    } catch (const std::exception&) {
        return false;
    }
}

class TAnalRefBooks final : public TAnalRefServices {
public:
    TAnalCheck Check(const QString& kind, QString& code, bool quiet, QString& name) override
    {
        // The partner and employee lookups take this number; the code books take the bool itself,
        // and the document search has its own pair, 4 and 0.
        const qint16 mode = quiet ? 2 : 1;
        if (kind == T(AnalKind::Partner)) {
            // Text that is not a number becomes 0 and is looked up as such. The caller's code is
            // not rewritten here, unlike for an employee or a contract.
            qint32 number = code.trimmed().toInt();
            TCod1Info info;
            if (!CheckCod1(number, false, nullptr, QString(), mode, &info)) return TAnalCheck::Invalid;
            if (TParam* p = info.FindParam(QStringLiteral("PYR3"))) name = p->AsString().trimmed();
            return TAnalCheck::Valid;
        }
        if (kind == T(AnalKind::Employee)) {
            QString number = code.trimmed();
            TKadryInfo person;
            if (!SelectKadryPerson(number, false, nullptr, QString(), mode, &person)) return TAnalCheck::Invalid;
            // The lookup takes the number by reference, so the caller gets it as the lookup left
            // it and without outer spaces.
            code = number;
            if (TKIParam* p = person.FindParam(QStringLiteral("FAMALIO"))) name = p->Value.AsString().trimmed();
            return TAnalCheck::Valid;
        }
        if (kind == T(AnalKind::Contract)) {
            QString number = code.trimmed();
            TMasOb places;
            if (!GxLineServices().LookupContract(number, false, false, places, nullptr)) return TAnalCheck::Invalid;
            code = number;
            return TAnalCheck::Valid;
        }
        if (const TCodeBook* book = CodeBookOf(kind)) {
            // Not the same as Invalid: a book this installation lacks must not cause a code to be
            // refused.
            if (!Described(*book)) return TAnalCheck::NotChecked;
            QString checked = code.trimmed();
            TParams params;
            // The parameter names the field the check should bring back. Without that field the
            // list stays empty, and the name below is left as the caller had it.
            if (HasField(*book, T(book->NameField))) params.CreateParam(ftString, T(book->NameField), ptInput);
            if (!book->Check(checked, true, quiet, &params)) return TAnalCheck::Invalid;
            code = checked;
            if (params.Count() > 0) name = params.Items(0).AsString().trimmed();
            return TAnalCheck::Valid;
        }
        // The kind of a document is its type number written as text, hence toInt() below.
        if (IsDocumentKind(kind)) {
            TMasOb places;
            if (!GxLineServices().FindDocInRee(kind.toInt(), code.trimmed(), places, quiet ? 4 : 0)) return TAnalCheck::Invalid;
            return TAnalCheck::Valid;
        }
        return TAnalCheck::NotChecked;
    }

    bool Choose(const QString& kind, QString& code, bool currency) override
    {
        if (kind == T(AnalKind::Partner)) {
            // Starting from 0 and passing true asks the same function that checks a partner to
            // offer the choice, and the chosen number comes back in the variable.
            qint32 number = 0;
            if (!CheckCod1(number, true, nullptr, QString(), 1, nullptr)) return false;
            code = QString::number(number);
            return true;
        }
        if (kind == T(AnalKind::Employee)) {
            QString number;
            if (!SelectKadryPerson(number, true, nullptr, QString(), 1, nullptr)) return false;
            code = number;
            return true;
        }
        if (kind == T(AnalKind::Contract)) {
            QString number;
            TMasOb places;
            if (!GxLineServices().LookupContract(number, true, currency, places, nullptr)) return false;
            code = number;
            return true;
        }
        if (const TCodeBook* book = CodeBookOf(kind)) {
            // Without the book there is nothing to choose from, which the caller sees as a
            // cancelled choice.
            if (!Described(*book)) return false;
            QString chosen;
            // The second argument, false, turns the check into a choice; the fourth is null
            // because no name is asked for here.
            if (!book->Check(chosen, false, false, nullptr)) return false;
            code = chosen.trimmed();
            return true;
        }
        if (IsDocumentKind(kind)) {
            QString number;
            TMasOb places;
            if (!GxLineServices().FindLineDocument(kind.toInt(), number, 16, places)) return false;
            code = number;
            return true;
        }
        return false;
    }
};

}  // namespace

void InstallAnalRefBooks()
{
    // Static because the analytics are given its address, so the object has to outlive this call.
    static TAnalRefBooks books;
    SetAnalRefServices(&books);
}
