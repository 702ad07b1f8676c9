/*
 * Checks or picks a partner code or a bank account, copies the matching row into the document's
 * places, and hooks these checks into three service interfaces. CheckCod1 finds the partner's row,
 * works out which groups it fills and copies field by field; in mode 3 it first calls
 * CheckCod1Account, so that the account's values already stand when the partner's are copied. In
 * both, a table chosen by the user is owned locally, a shared one is held by TSharedLookup until
 * return, and a standard exception is shown and turned into false. The service classes at the end
 * translate arguments, and InstallPartnerChecks puts them in force.
 */
#include "documents/partner_check.h"

#include "documents/service_chains.h"

#include "accounting/gx_class.h"
#include "accounting/kadry_info.h"
#include "accounting/set_mesto_field.h"
#include "common/app_exception.h"
#include "configdb/config_db.h"
#include "formula/descript.h"
#include "platform/base/currency.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/db/field.h"
#include "platform/os/export_table.h"
#include "tableforms/field_actions.h"
#include "tableforms/mesto.h"
#include "tableforms/doc_services.h"
#include "screenforms/doc_sums.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/restrict_info.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <memory>
#include <vector>

namespace {

QString Str(const char16_t* text) { return QString::fromUtf16(text); }

// The shared look-up table of a reference book, given back when the holder goes.
struct TSharedLookup {
    // Null means nothing was borrowed, and the destructor then releases nothing. The early returns
    // of the checks rely on this holder to give the table back.
    TXTable* Table = nullptr;
    TSharedLookup() = default;
    // Copying is off because two holders of one pointer would release the same table twice.
    TSharedLookup(const TSharedLookup&) = delete;
    TSharedLookup& operator=(const TSharedLookup&) = delete;
    ~TSharedLookup()
    {
        if (Table) GetTblMan()->ReleaseLookupTable(Table);
    }
};

QString FieldText(TXTable& table, const char* alias)
{
    // A missing alias and a description without a field object both give an empty string, so a
    // caller cannot tell them from a blank value.
    const TTblField* desc = table.TblInfo().FindField(QLatin1String(alias));
    return desc && desc->Field ? desc->Field->AsString() : QString();
}

// cfg_AutoGP_GO, read through the parameter database's own record when it has one.
int AutoSecondGroup()
{
    // Static because its address is handed to the parameter database below when no descriptor of
    // that name is found there, and the same object serves later calls.
    static TDescript own(Str(PartnerCheckText::AutoSecondGroup), Str(PartnerCheckText::AutoSecondCaption), ckInteger,
                         true, QStringLiteral("0"));
    TConfigDB* cfg = GetConfigDB();
    if (!cfg) return 0;
    int value = 0;
    try {
        TDescript* d = cfg->FindDescript(own.Name, 1);
        if (!d) {
            cfg->RegisterDescripts(&own, 1);
            d = &own;
        }
        if (!cfg->ReadInt(*d, value)) return 0;
    } catch (const std::exception&) {
        // A parameter database that cannot be read fills no second group.
        return 0;
    }
    return value;
}

// The empty value of the place's own type, filled.
void ResetPlace(TMesto& place)
{
    TMValue empty = place.Value;
    place.SetValue(empty.ChangeType(empty.Type()));
}

// One group to be filled from the partner's row. With Address set, the group's ADRES place takes
// the shipping address ADR_GR instead of ADRES, provided ADR_GR is not blank.
struct TPass {
    QString Group;
    bool Address = false;
};

// Where a detail that the group has no place for goes instead, when the value counts.
TMesto* OutsidePlace(TMasOb& places, const QString& name, TField& field)
{
    // A null result tells the caller to leave the detail out: the name has no substitute place,
    // the value does not count, or the document lacks that place.
    if (name == u"AGENT") {
        if (field.AsString().trimmed().isEmpty()) return nullptr;
        return places.FindMesto(QStringLiteral("AGENT@TAB_N"));
    }
    // Both names keep their own name under OTHER, so PRCSH goes to OTHER@PRCSH. A negative number
    // is below the limit too and is left out.
    if (name == u"PRCSH" || name == u"RUBSH") {
        // Percentages and sums of a partner are money: 0.004 is nothing, 0.005 counts.
        if (Currency::FromDouble(field.AsFloat()) < Currency::FromDouble(0.005)) return nullptr;
        return places.FindMesto(QStringLiteral("OTHER@") + name);
    }
    if (name == u"OTDEL") {
        if (field.AsString().trimmed().isEmpty()) return nullptr;
        return places.FindMesto(QStringLiteral("OTHER@OTD"));
    }
    return nullptr;
}

bool Locate(TXTable& table, qint32 code)
{
    // Locate wants the physical field name, hence the way through the alias. The row found becomes
    // the table's current row, and that is the row the callers then read their fields from.
    return table.Locate(table.FieldByAlias(QStringLiteral("COD1")).FieldName(), Variant(int(code)));
}

}  // namespace

TCod1Info::TCod1Info()
{
    TTblInfo info;
    try {
        // A failed read leaves the object without parameters, and the copying loop in CheckCod1
        // then has nothing to go through.
        if (!GetTblMan()->GetTblInfo(Str(PartnerCheckText::Partners), info, 0)) return;
    } catch (const Exception&) {
        return;
    }
    // Every parameter starts as a string; CheckCod1 sets the real data type when it fills a
    // caller's record from the found row.
    for (const auto& f : info.Fields) CreateParam(ftString, f->Alias, ptInput);
}

TMValue TCod1Info::FieldValue(const QString& alias) const
{
    TMValue value;
    value.FromParam(&ParamByName(alias));
    return value;
}

bool CheckCod1(qint32& code, bool lookup, TMasOb* places, QString group, qint16 mode, TCod1Info* info)
{
    bool result = true;
    // The group is put into one form here, since the comparisons below and the place names built
    // from it expect trimmed upper case: " plat " becomes "PLAT".
    if (group.trimmed().isEmpty()) group = QStringLiteral("PLAT");
    group = group.trimmed().toUpper();
    std::vector<TPass> passes{{group, group == u"GROTPR" || group == u"GRPOL"}};
    std::unique_ptr<TXTable> chosen;
    TSharedLookup shared;
    TXTable* source = nullptr;
    try {
        // Payer and consignee, or supplier and shipper, can be filled together. POL brings in
        // GROTPR and PLAT brings in GRPOL; the other groups stand alone.
        if (places && (group == u"POL" || group == u"PLAT")) {
            const QString second = group == u"POL" ? QStringLiteral("GROTPR") : QStringLiteral("GRPOL");
            if (AutoSecondGroup() != 0) {
                const TMesto* secondCode = places->FindMesto(second + QStringLiteral("@COD1"));
                const TMesto* ownCode = places->FindMesto(group + QStringLiteral("@COD1"));
                const qint32 held = secondCode ? secondCode->Value.AsInteger() : 0;
                // The second group follows while it has no code or the same code as the first.
                // With PLAT@COD1 = 5, a GRPOL@COD1 of 0 or 5 is filled along, and one of 7 is left
                // as it is. The test must come before the look-up, which overwrites the first
                // group's code.
                if (held == 0 || (ownCode && held == ownCode->Value.AsInteger())) passes.push_back({second, true});
            }
        }
        if (lookup) {
            if (mode >= 4) return false;
            chosen = std::make_unique<TXTable>();
            qint32 value = 0;
            if (GetTfMan()->Lookup(nullptr, *chosen, nullptr, nullptr, Str(PartnerCheckText::Partners)))
                value = chosen->FieldByAlias(QStringLiteral("COD1")).AsInteger();
            // Closing the look-up without a choice ends here, before the caller's code or any
            // place has been touched.
            if (value == 0) return false;
            code = value;
            source = chosen.get();
            if (places)
                if (TMesto* own = places->FindMesto(group + QStringLiteral("@COD1"))) own->SetValue(TMValue(int(code)));
        } else if (code != 0) {
            // A code of 0 checked enters neither branch: source stays null, no table is searched,
            // and the loop below empties places instead of copying.
            shared.Table = GetTblMan()->GetLookupTable(Str(PartnerCheckText::Partners));
            if (!shared.Table) return false;
            bool found = Locate(*shared.Table, code);
            if (!found) {
                const QString caption = Str(PartnerCheckText::CodeCaption);
                const QString text =
                    Str(PartnerCheckText::NoPartner1) + QString::number(code) + Str(PartnerCheckText::NoPartner2);
                if (mode == 0) {
                    if (GetPrompts().Message(TMsgKind::Confirmation, caption, text + Str(PartnerCheckText::AskEditBook),
                                             mbYes | mbNo, mrYes) == mrYes) {
                        TTfInfo form;
                        GetTfMan()->LoadInfo(Str(PartnerCheckText::Partners), form);
                        // The form runs modal, so a partner added there is in the table when it closes.
                        GetTfManWindows().ShowFormOf(nullptr, form.TfAlias, true);
                        // The shared table is read again before the second search, as the row
                        // added in the form may not be among those it already holds. A code still
                        // absent after that fails like any other.
                        shared.Table->Refresh();
                        found = Locate(*shared.Table, code);
                    }
                } else if (mode == 1 || mode == -1) {
                    // The modes not named here refuse a missing code without a message.
                    GetPrompts().Message(TMsgKind::Warning, caption, text, mbOK, mrOk);
                }
                if (!found) return false;
            }
            source = shared.Table;
        }
        // With neither places nor a record to fill this is a pure check, which is how the posting
        // lines use it.
        if (!places && !info) return result;

        if (places && mode < 0)
            if (TMesto* own = places->FindMesto(group + QStringLiteral("@COD1")))
                SetMestoField(places, own, code != 0 ? source : nullptr, TMValue(int(code)));
        // An account that differs from the partner's main RS1 is looked up first. Mode 3 writes
        // empty places only, so the bank details of that account, once in place, are not replaced
        // by those of the main one in the loop below.
        if (places && mode == 3 && code != 0 && source) {
            if (TMesto* rs1 = places->FindMesto(group + QStringLiteral("@RS1"))) {
                QString account = rs1->Value.AsString();
                if (!account.trimmed().isEmpty() && account != FieldText(*source, "RS1"))
                    CheckCod1Account(code, account, false, places, group, 3);
            }
        }
        // Without a caller's record a temporary one is built, as its parameter names drive the
        // loop over the partner's fields.
        std::unique_ptr<TCod1Info> own;
        TCod1Info* record = info;
        if (!record) {
            own = std::make_unique<TCod1Info>();
            record = own.get();
        }
        const TTblField* adrGr = source ? source->TblInfo().FindField(QStringLiteral("ADR_GR")) : nullptr;
        const QString shippingAddress = adrGr && adrGr->Field ? adrGr->Field->AsString() : QString();
        for (int i = 0; i < record->Count(); ++i) {
            TParam& p = record->Items(i);
            // The field is null when the code is 0; the loop then still runs over all names so
            // that the matching places can be emptied.
            TField* field = code != 0 && source ? &source->FieldByAlias(p.Name) : nullptr;
            // The type is set before the value, so that the parameter holds the field's own type
            // and not the string type it was created with.
            if (info && field) {
                p.DataType = field->DataType();
                p.SetValue(field->Value());
            }
            if (!places || (!field && code != 0)) continue;
            const QString name = p.Name.toUpper();
            for (size_t pass = 0; pass < passes.size(); ++pass) {
                TMesto* m = places->FindMesto(passes[pass].Group + u'@' + name);
                // Substitute places are tried for the first group alone, otherwise a second group
                // would write the same agent or discount again. A null field has no value to judge
                // and is left out.
                if (!m && pass == 0 && field && !field->IsNull()) m = OutsidePlace(*places, name, *field);
                if (!m) continue;
                // Modes -1 to 2 overwrite what is there, the rest fill empty places. Mode -2 makes
                // one exception for the first group's code: with PLAT@COD1 = 5 and a new code 8,
                // the code becomes 8 while a filled name stays.
                const bool write = (mode >= -1 && mode <= 2) || !m->Value.Filled() ||
                                   (mode == -2 && pass == 0 && name == u"COD1");
                if (!write) continue;
                if (code == 0) {
                    ResetPlace(*m);
                } else if (passes[pass].Address && name == u"ADRES" && !shippingAddress.trimmed().isEmpty()) {
                    // Example: with ADR_GR filled, PLAT@ADRES still takes the partner's ADRES
                    // while GRPOL@ADRES takes ADR_GR.
                    m->SetValue(TMValue(shippingAddress));
                } else {
                    m->SetValue(TMValue(field));
                }
            }
        }
    } catch (const std::exception& e) {
        // Places written before the exception keep their new values; nothing here puts them back.
        ShowAppException(e);
        result = false;
    }
    return result;
}

// Three ways lead to the common copying step: an account chosen, a blank one, or a typed one that
// is searched for. Each leaves a row to copy from, a bare description for emptying, or nothing to
// write.
bool CheckCod1Account(qint32 code, QString& account, bool lookup, TMasOb* places, QString group, qint16 mode)
{
    bool result = true;
    bool write = places != nullptr;
    std::unique_ptr<TXTable> chosen;
    TSharedLookup shared;
    TXTable* source = nullptr;
    TTblInfo ownInfo;
    const TTblInfo* info = nullptr;
    try {
        if (lookup) {
            if (mode >= 4) return false;
            chosen = std::make_unique<TXTable>();
            TRestrictParam restriction;
            // The choice is narrowed to this partner by one restriction value, the code as text.
            restriction.Values[0] = QString::number(code);
            restriction.Count = 1;
            QString text;
            if (GetTfMan()->Lookup(nullptr, *chosen, nullptr, &restriction, Str(PartnerCheckText::Accounts)))
                text = chosen->FieldByAlias(QStringLiteral("RS1")).AsString();
            // The caller's account is replaced only once a non-blank one has been chosen.
            if (text.trimmed().isEmpty()) return false;
            account = text;
            source = chosen.get();
            info = &chosen->TblInfo();
        } else if (account.trimmed().isEmpty()) {
            // A blank account is accepted in every mode, and outside mode 0 nothing is written. In
            // mode 0, No keeps the other details and returns true, while Cancel returns false.
            write = false;
            if (mode == 0) {
                const int answer = GetPrompts().Message(TMsgKind::Confirmation, Str(PartnerCheckText::AccountCaption),
                                                        Str(PartnerCheckText::AskClearBank), mbYes | mbNo | mbCancel, mrYes);
                if (answer == mrCancel) return false;
                // No row is needed for emptying; the description alone says which places of the
                // group belong to the account's table.
                if (answer == mrYes && GetTblMan()->GetTblInfo(Str(PartnerCheckText::Accounts), ownInfo, 0)) {
                    info = &ownInfo;
                    write = places != nullptr;
                }
            }
        } else {
            shared.Table = GetTblMan()->GetLookupTable(Str(PartnerCheckText::Accounts));
            if (!shared.Table) return false;
            TXTable& t = *shared.Table;
            const QString keys = t.FieldByAlias(QStringLiteral("COD1")).FieldName() + u';' +
                                 t.FieldByAlias(QStringLiteral("RS1")).FieldName();
            // Both keys must match, so an account that belongs to another partner counts as not
            // found.
            if (!t.Locate(keys, {Variant(int(code)), Variant(account)})) {
                const QString caption = Str(PartnerCheckText::AccountCaption);
                const QString text = Str(PartnerCheckText::NoAccount1) + QString::number(code) +
                                     Str(PartnerCheckText::NoAccount2) + account;
                if (mode == 0) {
                    // Yes accepts an account the table does not hold, but there is no row to copy,
                    // so the other bank places keep what they have.
                    result = GetPrompts().Message(TMsgKind::Confirmation, caption, text + Str(PartnerCheckText::AskAccount),
                                                  mbYes | mbNo, mrYes) == mrYes;
                } else {
                    if (mode == 1) GetPrompts().Message(TMsgKind::Warning, caption, text, mbOK, mrOk);
                    result = false;
                }
                write = false;
            } else {
                source = &t;
                info = &t.TblInfo();
            }
        }
        if (result && write && info) {
            if (group.trimmed().isEmpty()) group = QStringLiteral("PLAT");
            const bool blank = account.trimmed().isEmpty();
            // The group's places are gathered first and the array's position is put back before
            // any value is set, so the caller's own walk through the array is not disturbed.
            const int kept = places->GetPos();
            places->First(group);
            std::vector<TMesto*> groupPlaces;
            while (TMesto* m = places->Next(group)) groupPlaces.push_back(m);
            places->SetPos(kept);
            for (TMesto* m : groupPlaces) {
                const QString name = m->Name.toUpper();
                // The two key places are left to the caller: a chosen account comes back through
                // the reference argument and is not written into the group here.
                if (name == u"COD1" || name == u"RS1") continue;
                const TTblField* desc = info->FindField(name);
                // A place is passed over when the table has no field of its name, when there is a
                // value to copy but no field object to read it from, or when it is filled and the
                // mode is 3 or higher.
                if (!desc || (!blank && !desc->Field) || (mode >= 3 && m->Value.Filled())) continue;
                if (blank || !source)
                    ResetPlace(*m);
                else
                    m->SetValue(TMValue(desc->Field));
            }
        }
    } catch (const std::exception& e) {
        ShowAppException(e);
        result = false;
    }
    return result;
}

void ShowPartnerName(TMesto& place, TMasOb& array)
{
    const TMesto* codePlace = array.FindMesto(place.Group + QStringLiteral("@COD1"));
    const qint32 code = codePlace ? codePlace->AsInteger() : 0;
    QString name;
    // The presence of the table is asked before it is borrowed, so a program without the partners'
    // table shows an empty name.
    if (code != 0 && GetTblMan()->FindItem(Str(PartnerCheckText::Partners))) {
        TSharedLookup shared;
        shared.Table = GetTblMan()->GetLookupTable(Str(PartnerCheckText::Partners));
        // The place's own name serves as the field alias, so one routine can show any partner
        // field whose alias matches the place.
        if (shared.Table && Locate(*shared.Table, code)) name = FieldText(*shared.Table, place.Name.toUpper().toLatin1().constData()).trimmed();
    }
    // Shown, not noticed: the name is no change of the document.
    const uint8_t changed = array.Changed;
    // The value is assigned directly and then shown; the changed mark saved above is put back
    // last, so that a mark set by showing is undone as well.
    place.Value = TMValue(name);
    place.ShowValue();
    array.Changed = changed;
}

namespace {

void TPartnerNameInitaction(const TFieldActionEnv&, void*, TMesto* place, TMasOb* array)
{
    if (place && array) ShowPartnerName(*place, *array);
}
// The action is registered under this text, so the string has to stay the same even if the
// function is renamed.
const TExportRegistration regPartnerNameInit("TPartnerNameInitaction", &TPartnerNameInitaction);

// The partner checks wrap the services installed before them: what they do not check passes on.
class TPartnerDocServices final : public TDocServicesChain {
public:
    using TDocServicesChain::TDocServicesChain;
    int CheckCod1(int mode, int& code, TMasOb& array, const QString& group, int kind) override
    {
        // The value works on a copy so that a refused code leaves the caller's untouched. The
        // leading :: is needed because the method hides the free function of the same name.
        qint32 value = code;
        const bool ok = ::CheckCod1(value, mode == 1, &array, group, qint16(kind), nullptr);
        if (ok) code = value;
        return ok ? 1 : 0;
    }
    int SelectKadryPerson(int mode, TMasOb& array, const QString& group, int kind) override
    {
        QString number;
        // In mode 1 the person is chosen, so no number is read. Otherwise it comes from the
        // group's TAB_N, with POL as the default group here and not PLAT.
        if (mode != 1)
            if (const TMesto* place = array.FindMesto((group.trimmed().isEmpty() ? QStringLiteral("POL") : group) +
                                                      QStringLiteral("@TAB_N")))
                number = place->Value.AsString();
        return ::SelectKadryPerson(number, mode == 1, &array, group, qint16(kind), nullptr) ? 1 : 0;
    }
};

class TPartnerDocSumServices final : public TDocSumServices {
public:
    void CheckCod1(int code, int mode, TMasOb& array, const QString& group) override
    {
        // Here mode is the check mode itself and nothing is ever chosen. The result is dropped, so
        // a refused code just leaves the sums' places unfilled.
        qint32 value = code;
        ::CheckCod1(value, false, &array, group, qint16(mode), nullptr);
    }
    void SelectKadryPerson(const QString& tabNumber, int mode, TMasOb& array, const QString& group) override
    {
        QString number = tabNumber;
        ::SelectKadryPerson(number, false, &array, group, qint16(mode), nullptr);
    }
};

class TPartnerLineServices final : public TGxLineServicesChain {
public:
    using TGxLineServicesChain::TGxLineServicesChain;
    // Mode 1 makes an unknown code give a warning; with no places and no record nothing is copied.
    bool CheckCod1(qint32& code, bool choose) override { return ::CheckCod1(code, choose, nullptr, QString(), 1, nullptr); }
};

}  // namespace

void InstallPartnerChecks()
{
    // Once per program: a second call would wrap the checks in themselves.
    static TPartnerDocServices docs(&GetDocServices());
    // The statics around this one take the services installed at the time of the first call as
    // their base, so a service meant to be wrapped must be installed before that.
    static TPartnerDocSumServices sums;
    static TPartnerLineServices lines(&GxLineServices());
    if (&GetDocServices() != &docs) SetDocServices(&docs);
    SetDocSumServices(&sums);
    if (&GxLineServices() != &lines) SetGxLineServices(&lines);
}
