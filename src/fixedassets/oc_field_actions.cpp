#include "fixedassets/oc_field_actions.h"

#include "platform/base/exception.h"
#include "platform/os/export_table.h"
#include "screenforms/field_actions.h"
#include "screenforms/screenforms_messages.h"

namespace {

// Buttons and validations take the validation record, look-ups the F7 record.
enum class TActionKind { Valid, Lookup };
struct TPendingAction {
    const char* name;
    TActionKind kind;
};
constexpr TPendingAction kPending[] = {
    {"TOCNextAction", TActionKind::Valid},        {"TOCPrevAction", TActionKind::Valid},
    {"TOCSubject", TActionKind::Valid},           {"TOCComplect", TActionKind::Valid},
    {"TOC_CmplGrid", TActionKind::Valid},         {"TOC_AmortVed", TActionKind::Valid},
    {"TOC_Clear", TActionKind::Valid},            {"TOC_Cart", TActionKind::Valid},
    {"TOC_CheckBox", TActionKind::Valid},         {"TOC_ComboBox", TActionKind::Valid},
    {"TOC_PrintCardOC", TActionKind::Valid},      {"TOC_PrintCardNA", TActionKind::Valid},
    {"TOC_PrintFormOC", TActionKind::Valid},      {"TOsnOCNumValidaction", TActionKind::Valid},
    {"TOCN_osnAltaction", TActionKind::Lookup},   {"TOCOsnNumSpraction", TActionKind::Lookup},
    {"TOCSubcodValidaction", TActionKind::Valid}, {"TOc_helpValidaction", TActionKind::Valid},
};

[[noreturn]] void NotProvided() { throw Exception(QString::fromUtf16(PlaceText::NoOperation)); }
void PendingValid(const TFieldActionEnv&, TValidInfo*, TMesto*, TMasOb*) { NotProvided(); }
void PendingLookup(const TFieldActionEnv&, TF7Info*, TMesto*, TMasOb*) { NotProvided(); }

const bool kRegistered = [] {
    for (const TPendingAction& a : kPending)
        RegisterExport(QLatin1String(a.name), a.kind == TActionKind::Valid ? reinterpret_cast<TExportProc>(&PendingValid)
                                                                           : reinterpret_cast<TExportProc>(&PendingLookup));
    return true;
}();

}  // namespace

const QStringList& PendingOCFieldActions()
{
    static const QStringList names = [] {
        QStringList out;
        for (const TPendingAction& a : kPending) out << QLatin1String(a.name);
        return out;
    }();
    (void)kRegistered;
    return names;
}
