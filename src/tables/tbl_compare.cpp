/*
 * Compares two table descriptions and carries the result on to an import. The comparer walks the
 * table's properties, then its fields, then its indexes, and writes the differences to a protocol
 * under the labels of the editor's own controls. The protocol window is then shown with an import
 * offer, whose details are the creation script and the expressions of the right-hand description.
 * Accepting an import is a separate step: it checks the user's right and the names first, and only
 * then saves the description under the alias of the current table.
 */
#include "tables/tbl_compare.h"

#include "common/compare_protocol.h"
#include "config/store_environment.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/base/sysutils.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_edit_captions.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"

#include <QSet>

namespace {

QString Txt(const char16_t* text) { return QString::fromUtf16(text); }

// Writes the lines of one comparison: the labels from the editor's captions, the sections in
// their order.
class TTblComparer {
public:
    // Both arguments are kept by reference and must outlive the comparer.
    TTblComparer(const TTblEditCaptions& captions, TCompareProtocol& protocol) : c_(captions), p_(protocol) {}

    void Run(const TTblInfo& left, const TTblInfo& right, const QString& leftFile, const QString& rightFile)
    {
        p_.WriteHeader(Txt(TblCompareText::OneObject), Txt(TblCompareText::TwoObjects),
                       {left.Alias, left.Caption, leftFile}, {right.Alias, right.Caption, rightFile});
        p_.BeginSection(1, c_.Caption(QStringLiteral("TblSheet")));
        Table(left, right);
        p_.BeginSection(2, c_.Caption(QStringLiteral("FieldsSheet")));
        Fields(left, right);
        p_.BeginSection(3, c_.Caption(QStringLiteral("IndexesSheet")));
        Indexes(left, right);
        p_.EndSection();
    }

private:
    QString L(const char* name) const { return FormatCompareLabel(c_.Caption(QLatin1String(name))); }
    // Some controls are captioned differently for each look-up source, so the source code is
    // passed along to pick the wording.
    QString L(const char* name, int source) const { return FormatCompareLabel(c_.Caption(QLatin1String(name), source)); }
    QString C(const char* name) const { return c_.Caption(QLatin1String(name)); }

    // Same test as Value, but written as a block; used for the history and for messages, while
    // Value puts short values on a difference line.
    void Block(const QString& label, const QString& left, const QString& right)
    {
        if (CompareTextsDiffer(left, right)) p_.AddBlock(label, CompareValueText(left), CompareValueText(right));
    }
    void Value(const QString& label, const QString& left, const QString& right)
    {
        if (CompareTextsDiffer(left, right)) p_.AddDifference(label, CompareValueText(left), CompareValueText(right));
    }

    void Table(const TTblInfo& l, const TTblInfo& r)
    {
        p_.CompareTexts(L("TblDescLabel"), l.Caption, r.Caption);
        p_.CompareTexts(L("TblTypeLabel"), l.TableType, r.TableType);
        p_.CompareTexts(L("Label1"), l.Database, r.Database);
        p_.CompareTexts(L("Label2"), l.PhysicalName, r.PhysicalName);
        // Only the lowest bit of Flags is compared; a difference in the other bits leaves no line
        // here.
        p_.CompareFlags(L("TblSQL"), (l.Flags & 1) != 0, (r.Flags & 1) != 0);
        p_.CompareFlags(L("cbCreateTable"), l.AutoCreate, r.AutoCreate);
        p_.CompareFlags(L("cbTableFull"), l.Prefilled, r.Prefilled);
        Value(L("Label9"), l.VersionFrom, r.VersionFrom);
        Value(L("Label10"), l.VersionTo, r.VersionTo);
        Block(L("Label11"), l.History, r.History);
    }

    // The alias decides first and the physical name is the fallback, so a field whose alias was
    // changed is still paired. Left QTY on column AMOUNT meets right SUM on column AMOUNT, and the
    // protocol shows one alias difference instead of one field missing on either side.
    static TTblField* Match(const TTblInfo& in, const TTblField& field)
    {
        if (TTblField* f = in.FindField(field.Alias)) return f;
        return in.FindFieldByName(field.FieldName);
    }

    void FieldHeader(const TTblField& f)
    {
        p_.SetItemHeader(Txt(TblCompareText::FieldHeader).arg(f.Alias, f.Caption));
    }

    void Fields(const TTblInfo& left, const TTblInfo& right)
    {
        const QString aliasLabel = L("FldAliasLabel");
        const QString absent = Txt(CmpText::Absent);
        for (const auto& lf : left.Fields) {
            FieldHeader(*lf);
            if (const TTblField* rf = Match(right, *lf))
                FieldPair(*lf, *rf);
            else
                p_.AddDifference(aliasLabel, lf->Alias, absent);
        }
        // The first pass has already reported the pairs and the fields found only on the left, so
        // this one adds just the right-hand fields that have no partner.
        for (const auto& rf : right.Fields) {
            if (Match(left, *rf)) continue;
            FieldHeader(*rf);
            p_.AddDifference(aliasLabel, absent, rf->Alias);
        }
    }

    void FieldPair(const TTblField& l, const TTblField& r)
    {
        p_.CompareTexts(L("FldAliasLabel"), l.Alias, r.Alias);
        p_.CompareTexts(L("FieldNameLabel"), l.FieldName, r.FieldName);
        p_.CompareTexts(L("FldDescLabel"), l.Caption, r.Caption);
        p_.CompareTexts(L("lbGroup"), l.AccountGroup, r.AccountGroup);
        Value(Txt(TblCompareText::ElementLabel), l.ElementName, r.ElementName);
        // The codes are compared, not their texts: kinds 5 and 6 both read as empty, yet their
        // difference still gets a line.
        if (l.Kind != r.Kind) p_.AddDifference(L("FldTypeLabel"), FieldKindText(l.Kind), FieldKindText(r.Kind));
        if (l.SubType != r.SubType)
            p_.AddDifference(L("FldSubTypeLabel"), FieldSubtypeText(l.SubType), FieldSubtypeText(r.SubType));
        p_.CompareNumbers(L("FldLenLabel"), l.Length, r.Length);
        p_.CompareNumbers(L("FldDecLabel"), l.Decimals, r.Decimals);
        p_.CompareFlags(L("cbMemoField"), IsMemoField(l), IsMemoField(r));
        if (l.NotNull != r.NotNull) p_.AddDifference(L("FldNullLabel"), NullAllowedText(l.NotNull), NullAllowedText(r.NotNull));

        // The list and the default count to the last blank.
        if ((l.HasValueList || r.HasValueList) && (l.HasValueList != r.HasValueList || l.ValueList != r.ValueList))
            p_.AddBlock(L("FldValListGrBox"), CompareValueText(l.ValueList, !l.HasValueList),
                        CompareValueText(r.ValueList, !r.HasValueList));
        // A default text counts only while its flag is set, so two fields with the flag off are
        // equal whatever DefaultValue holds. The stored values are compared, but the line shows
        // them through DefaultValueText, with markers replaced by captions.
        if ((l.HasDefault || r.HasDefault) && (l.HasDefault != r.HasDefault || l.DefaultValue != r.DefaultValue))
            p_.AddDifference(L("FldDefaultValGrBox"), CompareValueText(DefaultValueText(l, c_), !l.HasDefault),
                             CompareValueText(DefaultValueText(r, c_), !r.HasDefault));
        // With a default on one side only, the line above has already told the difference, and
        // this switch would have nothing to be compared with.
        if (l.HasDefault && r.HasDefault)
            p_.CompareFlags(FormatCompareLabel(C("FldDefaultValGrBox") + C("cbChangedVal")), l.DefaultOnChange,
                            r.DefaultOnChange);

        // The captions stand in the order of the codes 0, 1 and 2: none, strict, warning. The
        // message is compared only when both sides use the same control; otherwise the changed
        // control alone is reported.
        const QStringList uniques{C("FldUniqNoneRbtn"), C("FldUniqYesRbtn"), C("FldUniqWarnRbtn")};
        if (l.UniqueControl != r.UniqueControl)
            p_.AddDifference(L("FldUniqGrBox"), UniqueCheckText(l.UniqueControl, uniques),
                             UniqueCheckText(r.UniqueControl, uniques));
        else
            Block(FormatCompareLabel(C("FldUniqGrBox") + QStringLiteral(" - ") + C("UniqErrorMsgLabel")), l.UniqueMessage,
                  r.UniqueMessage);

        const QString range = C("FldRangeGrBox");
        // Differing switches give one line and the bounds are left out. With both on, the bounds
        // and the message are compared; with both off, nothing is written, unlike the check
        // expression below, which is compared even then.
        if (l.RangeCheck != r.RangeCheck) {
            p_.CompareFlags(L("FldRangeGrBox"), l.RangeCheck, r.RangeCheck);
        } else if (l.RangeCheck) {
            Value(FormatCompareLabel(range + QStringLiteral(" - ") + C("FldRangeBeginLabel")), l.RangeFrom, r.RangeFrom);
            Value(FormatCompareLabel(range + QStringLiteral(" - ") + C("FldRangeEndLabel")), l.RangeTo, r.RangeTo);
            Block(FormatCompareLabel(range + QStringLiteral(" - ") + C("RangeCheckErrorMsgLabel")), l.RangeMessage, r.RangeMessage);
        }

        if (l.CheckOn != r.CheckOn) {
            p_.CompareFlags(L("FldVerifyExprGrBox"), l.CheckOn, r.CheckOn);
        } else {
            // Both clear still keep what was typed: it comes back when the check is set again.
            Value(L("FldVerifyExprGrBox"), l.CheckExpr, r.CheckExpr);
            Block(FormatCompareLabel(C("FldVerifyExprGrBox") + QStringLiteral("/") + C("FldVerifyErrMsgLabel")), l.CheckMessage,
                  r.CheckMessage);
        }

        if (l.LookupType != r.LookupType)
            p_.AddDifference(L("FldLookupTypeLabel"), LinkKindText(l.LookupType, false), LinkKindText(r.LookupType, false));
        // Details need a look-up on both sides: types 0 and 3 give only the type line, while 1 and
        // 3 give the type line and then the details.
        if (l.LookupType != 0 && r.LookupType != 0) Lookup(l, r);
    }

    void Lookup(const TTblField& l, const TTblField& r)
    {
        // What the remaining properties mean and how they are labelled depends on the source, so
        // with different sources only the source itself is reported.
        if (l.LookupSource != r.LookupSource) {
            const QStringList sources{C("TFormRBtn"), C("ReeRBtn"), C("QFormRBtn")};
            p_.AddDifference(L("LookupSourceGroupBox"), LookupSourceText(l.LookupSource, sources),
                             LookupSourceText(r.LookupSource, sources));
            return;
        }
        const int s = l.LookupSource;
        // From here both sides share one source. Source 1 has no form to compare, the prefix and
        // validation switches belong to source 0, and for source 2 the two expressions take the
        // labels of its parameter buttons and the caption expression is skipped.
        if (s != 1) p_.CompareTexts(L("FldLookupTfLabel", s), l.LookupForm, r.LookupForm);
        p_.CompareTexts(L("FldLookupFieldLabel", s), l.LinkField, r.LinkField);
        p_.CompareNumbers(Txt(TblCompareText::GroupLabel), l.GroupNumber, r.GroupNumber);
        p_.CompareFlags(L("FldLookupAutoAddChkBx"), l.AutoAdd, r.AutoAdd);
        p_.CompareTexts(s == 2 ? L("QParamsEditBitBtn") : L("TabSheet3", s), l.RestrictExpr, r.RestrictExpr);
        if (s == 0) {
            p_.CompareFlags(L("FldLookupRestrictPrefixChkBx"), l.PrefixCheck, r.PrefixCheck);
            p_.CompareFlags(L("FldLookupRestrictValidateChkBx"), l.ValidateRestrict, r.ValidateRestrict);
        }
        const QString filter = s == 2 ? L("MacroParamsBitBtn") : L("TabSheet4", s);
        p_.CompareTexts(filter, l.FilterExpr, r.FilterExpr);
        // The message has no label of its own and goes under the filter's, so one field can show
        // two lines with that label.
        if (CompareTextsDiffer(l.NotMatchMessage, r.NotMatchMessage))
            p_.AddDifference(filter, CompareValueText(l.NotMatchMessage.trimmed()),
                             CompareValueText(r.NotMatchMessage.trimmed()));
        if (s == 0) p_.CompareFlags(L("FldLookupFilterValidateChkBx"), l.ValidateFilter, r.ValidateFilter);
        if (s != 2) p_.CompareTexts(L("TabSheet1"), l.CaptionExpr, r.CaptionExpr);
    }

    void Indexes(const TTblInfo& left, const TTblInfo& right)
    {
        // One stored mode holds two switches of the editor; IndexCreateFlag takes them apart, so a
        // single changed mode can give one line or two.
        p_.CompareFlags(L("cbCreateIndexes"), IndexCreateFlag(left.IndexCreateMode, true),
                        IndexCreateFlag(right.IndexCreateMode, true));
        p_.CompareFlags(L("cbCreateIndexes1"), IndexCreateFlag(left.IndexCreateMode, false),
                        IndexCreateFlag(right.IndexCreateMode, false));
        const QString nameLabel = L("IndexNameLabel");
        const QString absent = Txt(CmpText::Absent);
        for (const auto& li : left.Indexes) {
            p_.SetItemHeader(Txt(TblCompareText::IndexHeader).arg(li->Name, li->Caption));
            // Indexes are paired by name alone. A renamed index therefore appears twice, as absent
            // on the right here and as absent on the left in the loop below.
            const TTblIndex* ri = right.Indexes.FindByName(li->Name);
            if (!ri) {
                p_.AddDifference(nameLabel, li->Name, absent);
                continue;
            }
            p_.CompareTexts(L("IndexDescLabel"), li->Caption, ri->Caption);
            p_.CompareTexts(L("IndexKeyLabel"), li->Key, ri->Key);
            p_.CompareFlags(L("IndexPrimary"), li->Primary, ri->Primary);
            p_.CompareFlags(L("IndexUniq"), li->Unique, ri->Unique);
            // If only one side is unique, the flag line above says so and the message is not
            // compared.
            if (li->Unique && ri->Unique) p_.CompareTexts(L("UniqViolMsgLabel"), li->UniqueMessage, ri->UniqueMessage);
            p_.CompareFlags(L("IndexCaseInsensitive"), li->CaseInsensitive, ri->CaseInsensitive);
            p_.CompareFlags(L("Label5"), li->NoOpenWithoutIndex, ri->NoOpenWithoutIndex);
        }
        for (const auto& ri : right.Indexes) {
            if (left.Indexes.FindByName(ri->Name)) continue;
            p_.SetItemHeader(Txt(TblCompareText::IndexHeader).arg(ri->Name, ri->Caption));
            p_.AddDifference(nameLabel, absent, ri->Name);
        }
    }

    const TTblEditCaptions& c_;
    TCompareProtocol& p_;
};

// Surrounding blanks are ignored by the test, but the error quotes the name as it was given,
// together with the table's alias.
void CheckName(const QString& name, bool allowOwner, const QString& alias)
{
    if (!IsSqlIdentifier(name.trimmed(), allowOwner))
        throw Exception(Txt(TblCompareText::BadName).arg(name, alias));
}

}  // namespace

QString NullAllowedText(bool notNull) { return Txt(notNull ? TblCompareText::NullForbidden : TblCompareText::NullAllowed); }

// The current date and the current user are stored as marker texts, which are shown by the
// captions of their radio buttons. A GUID field uses the same marker as a date, so the word for
// the date is exchanged in its caption. An empty default gets a text of its own, which keeps it
// apart from a default that is not set.
QString DefaultValueText(const TTblField& field, const TTblEditCaptions& captions)
{
    if (field.DefaultValue == Txt(TblCompareText::DateMarker)) {
        QString text = captions.Caption(QStringLiteral("FldIsDefDateRbtn"));
        if (field.SubType == TblSubtype::Guid) text.replace(Txt(TblCompareText::DateWord), Txt(TblCompareText::GuidWord));
        return text;
    }
    if (field.DefaultValue == Txt(TblCompareText::UserMarker)) return captions.Caption(QStringLiteral("FldIsDefUserRbtn"));
    if (field.DefaultValue.isEmpty()) return Txt(TblCompareText::EmptyDefault);
    return field.DefaultValue;
}

// Mode 0 sets neither switch, 1 both, 2 only the second and 3 only the one at opening; from 4 on
// the pattern repeats. For mode 6 the first test gives 6 % 2 = 0, false, and the second 6 % 4 = 2,
// true. A negative mode gives false for both, as its remainders are never positive.
bool IndexCreateFlag(int mode, bool atOpening)
{
    if (atOpening) return mode % 2 == 1;
    const int rest = mode % 4;
    return rest == 1 || rest == 2;
}

void BuildTblCompareProtocol(const TTblInfo& left, const TTblInfo& right, const QString& leftFile,
                             const QString& rightFile, const TTblEditCaptions& captions, TCompareProtocol& protocol)
{
    TTblComparer(captions, protocol).Run(left, right, leftFile, rightFile);
}

void CompareTblDescriptions(const TTblInfo& left, const TTblInfo& right, const QString& leftFile,
                            const QString& rightFile, int& runMode)
{
    Prompts& prompts = GetPrompts();
    prompts.SetScreenCursor(crHourGlass);
    TCompareProtocol protocol;
    try {
        BuildTblCompareProtocol(left, right, leftFile, rightFile, TTblEditCaptions::Shipped(), protocol);
    } catch (...) {
        // Without this the hourglass would stay on after a failed comparison, since the exception
        // skips the reset below.
        prompts.SetScreenCursor(crArrow);
        throw;
    }
    prompts.SetScreenCursor(crArrow);
    // Only an administrator is offered "Импорт".
    TCompareImport import;
    import.Right = [] { RequireAdministratorRight(); };
    import.Details = TblImportDetails(right).join(u'\n');
    // The import offer is passed by address and lives on this stack frame. Its details were made
    // from the right-hand description, so that is the side an import would bring in.
    ShowCompareProtocol(protocol, Txt(TblCompareText::ProtocolFile), runMode, &import);
}

QStringList TblImportDetails(const TTblInfo& info)
{
    QStringList lines{Txt(TblCompareText::ImportIntro).arg(info.Alias), QString()};
    // The script is generated from a copy, as the source is const. If that fails, the reason takes
    // the script's place, any lines already collected are dropped with the local list, and the
    // expressions below are still shown.
    try {
        TTblInfo copy;
        copy.Assign(info);
        QStringList script;
        copy.GetCreateScript(script);
        lines << Txt(TblCompareText::DetailScript) << script;
    } catch (const std::exception& e) {
        lines << Txt(TblCompareText::DetailScriptFailed).arg(ExceptionText(e));
    }
    // Blank expressions leave no heading behind; the others get an empty line, a heading with the
    // field's alias and their text line by line.
    const auto add = [&](const char16_t* where, const TTblField& f, const QString& text) {
        if (text.trimmed().isEmpty()) return;
        lines << QString() << Txt(where).arg(f.Alias) << text.trimmed().split(u'\n');
    };
    for (const auto& f : info.Fields) {
        add(TblCompareText::DetailCheck, *f, f->CheckExpr);
        add(TblCompareText::DetailRestrict, *f, f->RestrictExpr);
        add(TblCompareText::DetailFilter, *f, f->FilterExpr);
        add(TblCompareText::DetailCaption, *f, f->CaptionExpr);
    }
    return lines;
}

bool ConfirmTblImport(const std::vector<const TTblInfo*>& infos)
{
    // With nothing to import there is nothing to ask, and the answer counts as yes.
    if (infos.empty()) return true;
    QStringList lines{Txt(TblCompareText::ImportAsk)};
    // All tables are put into one text and answered for together; a single one cannot be refused.
    for (const TTblInfo* info : infos) lines << QString() << TblImportDetails(*info);
    TProtocolShowArgs args;
    args.Lines = lines;
    args.Caption = Txt(TblCompareText::ImportCaption);
    args.FileName = Txt(TblCompareText::ImportFile);
    // Fixed pitch, so that the script reads as written.
    args.Flags = 0x10;
    return GetPrompts().ShowProtocolView(args);
}

// Throws at the first name that does not pass, so a normal return means the whole description was
// gone through. Nothing is changed here.
void CheckComparedTblNames(const TTblInfo& info)
{
    const QString alias = info.Alias;
    CheckName(info.PhysicalName, true, alias);
    QSet<QString> aliases;
    for (const auto& f : info.Fields) {
        // Aliases are compared trimmed and in upper case: " qty" and "QTY" count as repeated.
        const QString key = f->Alias.trimmed().toUpper();
        if (aliases.contains(key)) throw Exception(Txt(TblCompareText::RepeatedAlias).arg(f->Alias, alias));
        aliases.insert(key);
        // The identifier rule is applied to physical fields with ColumnKind 0, and a column name
        // may not carry an owner prefix, unlike the table's and the index's names.
        if (f->Physical && f->ColumnKind == 0) CheckName(f->FieldName, false, alias);
    }
    for (const auto& i : info.Indexes) {
        CheckName(i->Name, true, alias);
        // A key given as an expression is not a list of columns, so splitting it at semicolons
        // would reject valid text. An ordinary key such as "CODE; NAME;" is checked as CODE and
        // NAME, with empty parts passed over.
        if (i->KeyIsExpression) continue;
        for (const QString& part : i->Key.split(u';', Qt::SkipEmptyParts))
            if (!part.trimmed().isEmpty()) CheckName(part, false, alias);
    }
}

void AcceptComparedTblInfo(TTblMan& man, const TTblInfo& compared, const QString& currentAlias)
{
    // The right and the names are checked before anything is looked up or saved, so a refusal
    // leaves the dictionary as it was.
    RequireAdministratorRight();
    CheckComparedTblNames(compared);
    TTblInfo info;
    info.Assign(compared);
    // These three must follow Assign, which fills the description from the compared one. A
    // description with alias ORDERS2 accepted for ORDERS is saved as ORDERS, in the spelling of
    // the item found. When the manager has no such item, the given alias is used and the
    // description is marked as not yet saved.
    info.OwnerItem = man.FindItem(currentAlias);
    info.Alias = info.OwnerItem ? info.OwnerItem->Alias() : currentAlias;
    info.Unsaved = info.OwnerItem ? 0 : 1;
    man.SaveTblInfo(info, true);
}

