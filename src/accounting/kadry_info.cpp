/*
 * Settles a personnel number, by a choice in a form or by a search in KADRY, and spreads the row
 * found over a document's places and a person record. SelectKadryPerson drives this: it first
 * fixes the number and the source table, then walks the parameters of a TKadryInfo, the caller's
 * or a temporary one, and resolves each of them against that table. The TKadryInfo constructor
 * decides the list and its order. Where a name parameter has no filled column, its text is put
 * together from FAMALY and IMY_OT.
 */
#include "accounting/kadry_info.h"

#include "accounting/set_mesto_field.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/restrict_info.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

namespace {

QString Str(const char16_t* text) { return QString::fromUtf16(text); }

// A parameter's logical name and the place within a group that takes it; they differ where
// documents use another word, so TELEFON goes to the place TELEF.
struct TFixedParam {
    const char16_t* name;
    const char16_t* place;
};
constexpr TFixedParam kFixedParams[] = {
    {u"FULLNAME", u"FULLNAME"}, {u"PYR3", u"PYR3"},     {u"FAMALIO", u"FIO"},
    {u"TELEFON", u"TELEF"},     {u"ADR_IND", u"INDEKS"}, {u"DOLGN", u"DOLG"},
};

bool IsNameParam(const QString& name)
{
    return name == u"FAMALIO" || name == u"FULLNAME" || name == u"PYR3";
}

// Tries the text as an alias of the table's description first and as a plain column name after
// that. A null table or a missing field gives an empty string, so NameText can call it without a
// check.
QString FieldText(TXTable* table, const char16_t* alias)
{
    if (!table) return QString();
    const TTblField* desc = table->TblInfo().FindField(Str(alias));
    TField* f = table->FindField(desc ? desc->FieldName : Str(alias));
    return f ? f->AsString() : QString();
}

// The text that stands for a name parameter without a usable field of its own.
QString NameText(TXTable* table, const QString& name)
{
    const QString surname = FieldText(table, u"FAMALY");
    const QString names = FieldText(table, u"IMY_OT");
    if (name == u"FAMALIO") return FioInitials(surname, names);
    return surname + u' ' + names;
}

bool LocateNumber(TXTable& table, const QString& fieldName, const QString& number)
{
    return table.Locate(fieldName, Variant(number));
}

}  // namespace

TKadryInfo::TKadryInfo()
{
    // The fixed parameters go in first, so FindParam meets them before any column of the
    // description.
    for (const TFixedParam& p : kFixedParams) params_.push_back({Str(p.name), TMValue(), Str(p.place)});
    TTblInfo info;
    try {
        // Without a readable description the object stays usable with the fixed parameters alone;
        // the constructor does not raise.
        if (!GetTblMan()->GetTblInfo(Str(KadryText::Alias), info, 0)) return;
    } catch (const Exception&) {
        return;
    }
    for (const auto& f : info.Fields) {
        const QString& name = f->FieldName;
        // These four already stand in the list with places of their own; a second entry would also
        // write the place named by the column's alias.
        if (name == u"FAMALIO" || name == u"TELEFON" || name == u"ADR_IND" || name == u"DOLGN") continue;
        // The name kept is the physical column name, while the place is the alias.
        // SelectKadryPerson therefore has to look a parameter up in both ways.
        params_.push_back({name, TMValue(), f->Alias});
    }
}

TKIParam* TKadryInfo::FindParam(const QString& name)
{
    for (TKIParam& p : params_)
        if (p.Name == name) return &p;
    return nullptr;
}

TMValue TKadryInfo::Value(const QString& name)
{
    TKIParam* p = FindParam(name);
    if (!p) throw Exception(Str(KadryText::NoElement) + name + u'\'');
    return p->Value;
}

QString FioInitials(const QString& surname, const QString& names)
{
    QString result = surname.trimmed();
    const QString n = names.trimmed();
    if (n.isEmpty()) return result;
    result += u' ';
    result += n[0];
    result += u'.';
    // The second initial is the character after the first blank: in "Петр Ильич" the blank is at
    // 4, so n[5] gives "И". A single name such as "Петр" has no blank and yields one initial.
    // Blank names return the surname alone.
    const qsizetype blank = n.indexOf(u' ', 1);
    if (blank > 0 && blank + 1 < n.size()) {
        result += n[blank + 1];
        result += u'.';
    }
    return result;
}

bool SelectKadryPerson(QString& number, bool choose, TMasOb* places, QString group, qint16 mode,
                       TKadryInfo* person)
{
    // The group is a copy, so the default never reaches the caller's string.
    if (group.trimmed().isEmpty()) group = Str(KadryText::DefaultGroup);
    const QString numberPlace = group + u'@' + Str(KadryText::NumberField);
    std::unique_ptr<TXTable> chosenTable;
    TXTable* lookup = nullptr;
    // Holds a reference to the pointer, not its value, so the guard can stand before the table is
    // fetched. Every return below gives the look-up table back, and a pointer still null releases
    // nothing.
    struct TRelease {
        TXTable*& table;
        ~TRelease()
        {
            if (table) GetTblMan()->ReleaseLookupTable(table);
        }
    } release{lookup};
    TXTable* source = nullptr;
    TMesto* numberMesto = nullptr;

    if (choose) {
        if (mode > 3) return false;
        chosenTable = std::make_unique<TXTable>();
        TRestrictParam restriction;
        QString alias = Str(KadryText::Alias);
        // The agents' group chooses from its own form, but only where that form is registered;
        // otherwise the general KADRY form serves.
        if (group == Str(KadryText::AgentGroup) && GetTfMan()->FindItem(Str(KadryText::AgentAlias))) {
            alias = Str(KadryText::AgentAlias);
            restriction.Caption = Str(KadryText::AgentCaption);
        }
        QString chosen;
        if (GetTfMan()->Lookup(nullptr, *chosenTable, nullptr, &restriction, alias))
            chosen = chosenTable->FieldByAlias(Str(KadryText::NumberField)).AsString();
        // A cancelled choice ends here, before the caller's number or a place has been touched.
        if (chosen.trimmed().isEmpty()) return false;
        number = chosen;
        source = chosenTable.get();
        if (places) {
            numberMesto = places->FindMesto(numberPlace);
            if (numberMesto) numberMesto->SetValue(TMValue(number));
        }
    } else if (!number.trimmed().isEmpty()) {
        lookup = GetTblMan()->GetLookupTable(Str(KadryText::Alias));
        if (!lookup) return false;
        TField& tabN = lookup->FieldByAlias(Str(KadryText::NumberField));
        const TTblField& desc = lookup->GetTblField(tabN);
        const int width = desc.Length > 0 ? desc.Length : int(number.trimmed().size());
        // The number is brought to the column's width before the search: with a length of 5, "42"
        // becomes "00042" and "1234567" keeps its last five digits, "34567". A description without
        // a length leaves the trimmed text as it is. The caller gets the adjusted number back even
        // when nobody is found.
        QString padded = number.trimmed();
        if (padded.size() < width) padded = QString(width - padded.size(), u'0') + padded;
        number = padded.right(width);
        bool found = LocateNumber(*lookup, tabN.FieldName(), number);
        if (!found) {
            const QString message = Str(KadryText::NoPerson1) + number + Str(KadryText::NoPerson2);
            const QString caption = Str(KadryText::CheckCaption);
            if (mode == 0) {
                if (GetPrompts().Message(TMsgKind::Confirmation, caption, message + Str(KadryText::AskNew),
                                         mbYes | mbNo, mrYes) == mrYes) {
                    TTfInfo info;
                    GetTfMan()->LoadInfo(Str(KadryText::Alias), info);
                    // The form runs modal, so the new person is in the table when it closes.
                    GetTfManWindows().ShowFormOf(nullptr, info.TfAlias, true);
                    lookup->Refresh();
                    // The same number is sought again, so a person entered in the form under
                    // another number still counts as not found.
                    found = LocateNumber(*lookup, tabN.FieldName(), number);
                }
            } else if (mode == 1 || mode == -1) {
                GetPrompts().Message(TMsgKind::Warning, caption, message, mbOK, mrOk);
            }
            if (!found) return false;
        }
        source = lookup;
    }

    // With nothing to fill, the call is a plain check or choice of the number.
    if (!places && !person) return true;
    if (places && mode < 0) {
        if (!numberMesto) numberMesto = places->FindMesto(numberPlace);
        if (numberMesto) SetMestoField(places, numberMesto, source, TMValue(number));
    }
    std::unique_ptr<TKadryInfo> own;
    TKadryInfo* record = person;
    // Without a caller's record a temporary one supplies only the names and places to walk; its
    // values stay unset.
    if (!record) {
        own = std::make_unique<TKadryInfo>();
        record = own.get();
    }
    // A blank number that was not chosen arrives here with no source table and is not an error:
    // the loop empties the group's places and the call returns true.
    const bool blank = number.trimmed().isEmpty();
    for (int i = 0; i < record->Count(); ++i) {
        TKIParam& p = record->Param(i);
        TField* f = nullptr;
        if (!blank && source) {
            // The record's own parameters are named by column; the six fixed ones by logical name.
            const TTblInfo& info = source->TblInfo();
            const TTblField* d = info.FindField(p.Name);
            if (!d) d = info.FindFieldByName(p.Name);
            if (d) f = source->FindField(d->FieldName);
        }
        // A column that exists but is blank does not count as usable, which sends the name
        // parameters to NameText.
        const bool usable = f && !f->AsString().trimmed().isEmpty();
        if (person) {
            if (IsNameParam(p.Name) && !usable)
                p.Value = TMValue(NameText(source, p.Name));
            else if (f)
                p.Value = TMValue(f);
        }
        // A parameter without a column leaves its place alone, unless the number is blank or the
        // text can be composed from the name.
        if (places && (f || blank || IsNameParam(p.Name))) {
            TMesto* m = places->FindMesto(group + u'@' + p.PlaceName);
            // Mode 3 also protects a filled place from being emptied by a blank number.
            if (!m || (mode == 3 && m->Value.Filled())) continue;
            if (blank) {
                TMValue empty = m->Value;
                empty.ChangeType(empty.Type());
                m->SetValue(empty);
            } else if (IsNameParam(p.Name) && !usable) {
                m->SetValue(TMValue(NameText(source, p.Name)));
            } else if (f) {
                m->SetValue(TMValue(f));
            }
        }
    }
    return true;
}
