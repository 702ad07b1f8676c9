/*
 * Loads rows of the document-type table into TReeInfo and finds the type a caller needs by code,
 * by register form or by the user's choice. The searches open their rows through OpenRows, and
 * these searches and the look-up window alike pass the dataset to TReeInfo::Load, which copies the
 * current record by the column lists below. Failure comes back as false, mostly after a message to
 * the user. Two things outlive a call: the installed choice window held by SelecTipRunner and the
 * last type per register kept in the configuration database.
 */
#include "accounting/doc_types.h"

#include "common/app_exception.h"
#include "common/field_access.h"
#include "common/prompts.h"
#include "configdb/config_db.h"
#include "platform/base/date_time.h"
#include "platform/base/exception.h"
#include "platform/base/sysutils.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_errors.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/tbl_messages.h"
#include "tables/xtable.h"

#include <memory>
#include <utility>

namespace {

constexpr char16_t kSprDok[] = u"SPR_DOK";
constexpr char16_t kBadType[] = u"Неверный тип документа: ";
constexpr char16_t kNoRegister[] = u" в реестрах не хранится";
constexpr char16_t kFormNotUsed[] = u"Табличная форма с псевдонимом %1\nне используется в справочнике типов документов";
constexpr char16_t kLastTypeCaption[] = u"Последний тип документа";
constexpr char16_t kSkladStart[] = u"Начало периода";
constexpr char16_t kSkladStartCaption[] = u"Начало отчетного периода по складу";
constexpr char16_t kSkladHint[] = u".\nВозможно, этот складской документ уже в архиве";

QString Text(const char16_t* text) { return QString::fromUtf16(text); }

// The columns of SPR_DOK and the members they fill, each listed once.
struct TIntColumn {
    // The name is compared with the dataset's field name; the pointer to member lets one loop
    // clear or fill any TReeInfo.
    const char* name;
    qint32 TReeInfo::*member;
};
struct TTextColumn {
    const char* name;
    QString TReeInfo::*member;
};
struct TDateColumn {
    const char* name;
    TMDate TReeInfo::*member;
};

// Clear and Load both walk these lists, so a member added to TReeInfo but not listed is neither
// reset nor loaded.
const TIntColumn kIntColumns[] = {
    {"TIP", &TReeInfo::TIP},         {"SROK_XR", &TReeInfo::SROK_XR},   {"N_POS", &TReeInfo::N_POS},
    {"COPIES", &TReeInfo::COPIES},   {"WHERE_OPL", &TReeInfo::WHERE_OPL}, {"WHERE_BOOK", &TReeInfo::WHERE_BOOK},
    {"SKL_OTN", &TReeInfo::SKL_OTN}, {"USA_OTN", &TReeInfo::USA_OTN},   {"VOZM_GUR", &TReeInfo::VOZM_GUR},
    {"TYP_OSN", &TReeInfo::TYP_OSN}, {"S_VKURS", &TReeInfo::S_VKURS},
};

// DocTypeTable and DocTypeDatabase are absent because they are not columns of the row; Clear and
// Load treat them separately.
const TTextColumn kTextColumns[] = {
    {"NAME_D", &TReeInfo::NAME_D},         {"NAME_R", &TReeInfo::NAME_R},         {"NAME_SD", &TReeInfo::NAME_SD},
    {"N_START", &TReeInfo::N_START},       {"D_LEVEL", &TReeInfo::D_LEVEL},       {"AUTO_OPL", &TReeInfo::AUTO_OPL},
    {"AUTO_BOOK", &TReeInfo::AUTO_BOOK},   {"N_GRUP", &TReeInfo::N_GRUP},         {"N_TIME", &TReeInfo::N_TIME},
    {"PRINUD", &TReeInfo::PRINUD},         {"ISTEXT", &TReeInfo::ISTEXT},         {"FORMAT", &TReeInfo::FORMAT},
    {"AUTO_G_X", &TReeInfo::AUTO_G_X},     {"WHERE_KAS", &TReeInfo::WHERE_KAS},   {"WHERE_CH71", &TReeInfo::WHERE_CH71},
    {"NAME_T", &TReeInfo::NAME_T},         {"NAME_F", &TReeInfo::NAME_F},         {"N_XOZ", &TReeInfo::N_XOZ},
    {"CONTROL", &TReeInfo::CONTROL},       {"TFPERIOD", &TReeInfo::TFPERIOD},     {"NAME_REP", &TReeInfo::NAME_REP},
    {"TFCHILDS", &TReeInfo::TFCHILDS},     {"SUMMESTO", &TReeInfo::SUMMESTO},     {"OTDMESTO", &TReeInfo::OTDMESTO},
    {"TABMESTO", &TReeInfo::TABMESTO},     {"NEWDATE", &TReeInfo::NEWDATE},       {"AUTO_PRINT", &TReeInfo::AUTO_PRINT},
    {"TFORMS", &TReeInfo::TFORMS},         {"REETABLES", &TReeInfo::REETABLES},   {"EDITREG", &TReeInfo::EDITREG},
    {"VIEWREG", &TReeInfo::VIEWREG},       {"REEPERIOD", &TReeInfo::REEPERIOD},   {"EMAILTEXT", &TReeInfo::EMAILTEXT},
    {"RECIPIENT", &TReeInfo::RECIPIENT},   {"CHECKSEND", &TReeInfo::CHECKSEND},   {"MAILSEND", &TReeInfo::MAILSEND},
    {"AUTOSAVEPF", &TReeInfo::AUTOSAVEPF}, {"CTHREAD", &TReeInfo::CTHREAD},       {"AUTO_G_X_B", &TReeInfo::AUTO_G_X_B},
    {"SUMMESTO_B", &TReeInfo::SUMMESTO_B}, {"NO_OPLATA", &TReeInfo::NO_OPLATA},   {"BOOK_DATA_P", &TReeInfo::BOOK_DATA_P},
};

const TDateColumn kDateColumns[] = {{"N_DATE", &TReeInfo::N_DATE}, {"BANEDITDATE", &TReeInfo::BANEDITDATE}};

TSelecTipRunner& SelecTipRunner()
{
    // A function-local static is built on the first call, so the runner can be installed even
    // while other static objects are still being constructed.
    static TSelecTipRunner runner;
    return runner;
}

// A value that does not read as its kind gives the kind's empty value, never an error.
qint32 IntOf(TField& field)
{
    try {
        return FieldIntValue(field);
    } catch (const std::exception&) {
        // One unreadable column costs only its own value; the rest of the row still loads.
        return 0;
    }
}

TMDate DateOf(TField& field)
{
    try {
        return FieldDateValue(field);
    } catch (const std::exception&) {
        return TMDate();
    }
}

void Warn(const QString& text) { GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(), text, mbOK, mrOk); }

// The description of SPR_DOK; without one the table layer's box, shown whatever the flags.
bool SprDokDescription(TTblInfo& info)
{
    const QString alias = Text(kSprDok);
    if (!GetTblMan()->FindItem(alias)) {
        GetPrompts().Message(TMsgKind::Error, ApplicationTitle(),
                             AddTableToMessage(alias, FormatTblString(TblMsg::NoTableAlias)), mbOK, mrOk);
        return false;
    }
    GetTblMan()->ReadTblInfo(alias, info);
    return true;
}

QString ColumnSql(const TTblInfo& info, const QString& name)
{
    // The description turns the column's alias into its physical name; a column it does not know
    // is tried under the name given.
    const TTblField* field = info.FindFieldByName(name);
    return SqlIdentifier(field ? field->FieldName : name, info.EffectiveServerKind());
}

// All columns of SPR_DOK for the rows whose column equals the bound value.
void OpenRows(TQuery& q, const TTblInfo& info, const QString& column, const QVariant& value)
{
    q.DatabaseName = info.Database;
    q.SQL << QStringLiteral("SELECT * FROM ") + SqlIdentifier(info.PhysicalName, info.EffectiveServerKind(), true) +
                 QStringLiteral(" WHERE ") + ColumnSql(info, column) + QStringLiteral(" = :V");
    // The value travels as a parameter, never as SQL text, so a quote inside a form alias cannot
    // break the statement.
    q.ParamByName(QStringLiteral("V")).SetValue(value);
    q.Open();
}

}  // namespace

void TReeInfo::Clear(bool all)
{
    // The constructor passes false, which is enough for a new object: its texts and dates are
    // already empty. Reusing an object needs true, or the old texts stay.
    for (const TIntColumn& c : kIntColumns) this->*c.member = 0;
    if (!all) return;
    for (const TTextColumn& c : kTextColumns) (this->*c.member).clear();
    DocTypeTable.clear();
    DocTypeDatabase.clear();
    for (const TDateColumn& c : kDateColumns) this->*c.member = TMDate();
}

void TReeInfo::Load(TDataSet& dataSet, TReeInfo* target, const TTblInfo& info)
{
    if (!target) return;
    // Clearing first gives columns missing from the dataset their defaults instead of values left
    // from a type loaded earlier.
    target->Clear(true);
    TFields& fields = dataSet.Fields();
    for (int i = 0; i < fields.Count(); ++i) {
        TField& field = fields[i];
        const QString name = field.FieldName();
        // Set by the first match, so a field fills at most one member.
        bool done = false;
        for (const TIntColumn& c : kIntColumns)
            if (!done && name == QLatin1String(c.name)) {
                target->*c.member = IntOf(field);
                done = true;
            }
        for (const TTextColumn& c : kTextColumns)
            if (!done && name == QLatin1String(c.name)) {
                target->*c.member = FieldValueText(field, false);
                done = true;
            }
        for (const TDateColumn& c : kDateColumns)
            if (!done && name == QLatin1String(c.name)) {
                target->*c.member = DateOf(field);
                done = true;
            }
    }
    // Set after the clearing above, which empties both.
    target->DocTypeTable = info.PhysicalName;
    target->DocTypeDatabase = info.Database;
}

TMDate TReeInfo::DefaultDate() const
{
    // With NEWDATE "1" but a null N_DATE the test fails and today is returned, so a new document
    // gets a date either way.
    if (NEWDATE == u"1" && !N_DATE.IsNull()) return N_DATE;
    return TodayDateValue();
}

TMDate TodayDateValue() { return TMDate(Date(), false); }

bool GetReeInfo(qint32& code, int flags, TReeInfo& info)
{
    bool result = false;
    try {
        // Zero stands for "not known yet", and ChooseDocType puts the chosen type into the
        // caller's variable through the reference.
        if (code == 0) {
            result = ChooseDocType(nullptr, code, info);
        } else {
            TTblInfo desc;
            if (!SprDokDescription(desc)) return false;
            TQuery q;
            OpenRows(q, desc, QStringLiteral("TIP"), QVariant(code));
            if (q.IsEmpty()) {
                if (!IsFlagSet(flags, riQuiet)) Warn(Text(kBadType) + QString::number(code));
                return false;
            }
            // Load takes the record the query stands on after opening, so if several rows share
            // the code, the first one returned is used.
            TReeInfo::Load(q, &info, desc);
            result = true;
        }
        // Checked for a chosen type as well as a found one. By now info is already filled, so
        // callers must go by the result and not by whether info holds a type.
        if (result && IsFlagSet(flags, riNeedRegister) && info.NAME_R.trimmed().isEmpty()) {
            if (!IsFlagSet(flags, riQuiet)) Warn(info.NAME_D.trimmed() + Text(kNoRegister));
            return false;
        }
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
    return result;
}

bool ChooseDocType(QObject* owner, qint32& code, TReeInfo& info)
{
    auto table = std::make_unique<TXTable>();
    // A cancelled look-up returns before code and info are touched.
    if (!GetTfMan()->Lookup(owner, *table, nullptr, nullptr, Text(kSprDok))) return false;
    code = FieldInt(*table, QStringLiteral("TIP"));
    TReeInfo::Load(*table, &info, table->TblInfo());
    return true;
}

bool GetReeInfoByTf(const QString& tfAlias, TReeInfo& info, int mode)
{
    try {
        TTblInfo desc;
        if (!SprDokDescription(desc)) return false;
        TQuery q;
        OpenRows(q, desc, QStringLiteral("NAME_R"), QVariant(tfAlias));
        if (q.IsEmpty()) {
            // Bit 1 is tested here, but the choice below asks for mode exactly 2. Mode 3 is
            // therefore quiet and takes the first row without asking.
            if (!IsFlagSet(mode, 1)) Warn(Text(kFormNotUsed).arg(tfAlias));
            return false;
        }
        // The key carries the form's alias, so each register remembers its own last type: alias
        // REE gives "typ_REE".
        TDescript last(QStringLiteral("typ_") + tfAlias, Text(kLastTypeCaption), ckInteger, true, QStringLiteral("0"));
        if (mode == 2) {
            int rows = 0;
            // Only "one or several" matters, so counting stops at two: five rows leave the loop
            // with rows = 2. The cursor then returns to the first row, which is the one loaded
            // when there is no choice to make.
            for (q.First(); !q.Eof() && rows < 2; q.Next()) ++rows;
            q.First();
            if (rows > 1) {
                const TTblField* tip = desc.FindFieldByName(QStringLiteral("TIP"));
                const TTblField* name = desc.FindFieldByName(QStringLiteral("NAME_D"));
                // Locate and the choice window address the dataset's fields, which bear physical
                // names, so the aliases are translated first.
                const QString tipField = tip ? tip->FieldName : QStringLiteral("TIP");
                const QString nameField = name ? name->FieldName : QStringLiteral("NAME_D");
                int remembered = 0;
                GetConfigDB()->ReadInt(last, remembered);
                // Puts the cursor on the last used type so that the window opens with it selected;
                // 0 means none is remembered.
                if (remembered != 0) q.Locate(tipField, Variant(remembered));
                const TSelecTipRunner& runner = SelecTipRunner();
                // An empty runner must not be called, as std::function would throw; the test makes
                // it count as a cancelled choice.
                const bool chosen = runner && runner(q, tipField, nameField);
                GetPrompts().ProcessMessages();
                // Leaving here skips the write below, so a cancelled choice keeps the type
                // remembered before.
                if (!chosen) return false;
            }
        }
        // The runner leaves the dataset on the chosen row, so the current record is the right one
        // in both cases.
        TReeInfo::Load(q, &info, desc);
        if (mode == 2) GetConfigDB()->WriteInt(last, info.TIP);
        return true;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
}

QString CheckSkladPeriod(const TReeInfo& info, const TMDate& docDate)
{
    // Types with SKL_OTN 0 get an empty hint. For the others the hint is dropped only when the
    // date is known to lie within the period; a null date, a blank or unreadable start, or a
    // failed read all return it.
    if (info.SKL_OTN == 0) return QString();
    const QString hint = Text(kSkladHint);
    if (docDate.IsNull()) return hint;
    try {
        TDescript start(Text(kSkladStart), Text(kSkladStartCaption), ckString, true, QString());
        QString text;
        GetConfigDB()->ReadStr(start, text);
        if (text.trimmed().isEmpty()) return hint;
        bool ok = false;
        const TMDate from = TMDate::Parse(text.trimmed(), ok);
        if (!ok || from.IsNull()) return hint;
        // The start day itself belongs to the period: with a start on 1 March, a document of 1
        // March gets no hint and one of 28 February does.
        return docDate >= from ? QString() : hint;
    } catch (const std::exception&) {
        return hint;
    }
}

// Returns the previous runner, so a caller can put it back later; passing an empty function
// removes the installed one.
TSelecTipRunner SetSelecTipRunner(TSelecTipRunner runner) { return std::exchange(SelecTipRunner(), std::move(runner)); }
