#include "accounting/post_doc.h"

#include "accounting/buh_period.h"
#include "accounting/doc_requisites.h"
#include "accounting/doc_types.h"
#include "accounting/gx_class.h"
#include "accounting/gx_journal.h"
#include "accounting/journal_params.h"
#include "accounting/lock_oper.h"
#include "accounting/prov_form.h"
#include "accounting/typical_oper.h"
#include "common/app_exception.h"
#include "common/field_access.h"
#include "common/message_boxes.h"
#include "common/prompts.h"
#include "common/wait_window.h"
#include "configdb/config_db.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/base/variant.h"
#include "commondb/table_state.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "screenforms/doc_sums.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

#include <optional>
#include <utility>

namespace {

namespace Txt {
const char16_t NoScrForm[] = u"Не задана экранная форма в описании табличной формы ";
const char16_t Describe1[] = u" может быть осуществлена\nс использованием одной из типовых операций,\nописанных в справочнике ";
const char16_t Batch[] = u"Проводка документов...";
const char16_t OneDoc[] = u"Проводка документа:\n";
const char16_t NumberSign[] = u" № ";
const char16_t Marking[] = u"Отметка в документе";
const char16_t MarkMayBeLost[] = u"Отметка о проводке может быть утеряна";
const char16_t PostedMeanwhile[] = u"Документ уже проведен другим оператором";
const char16_t NoIdPlace[] = u"В описании таблицы документа нет места DOC@ID";
const char16_t OperCaption[] = u"Номер типовой операции для массовой проводки";
const char16_t FormCaption[] = u"Массовая проводка - c выводом экранной формы";
const char16_t ValsCaption[] = u"Массовая проводка - в валютном варианте";
}  // namespace Txt

TChooseOperRunner& ChooseRunner()
{
    static TChooseOperRunner runner;
    return runner;
}

TProvDoksRunner& DoksRunner()
{
    static TProvDoksRunner runner;
    return runner;
}

QString PlaceText(TMasOb& places, const char* name)
{
    return places.GetValue(QLatin1String(name), TMValue(QString())).AsString();
}

bool WritesDirectly(const QString& autoGx)
{
    const QString t = autoGx.trimmed();
    return !t.isEmpty() && QStringLiteral("бв").contains(t);
}

// The journal's table form of the currency or plain journal; its screen form, or empty after
// the message.
QString JournalFormName(bool currency)
{
    TTfInfo info;
    GetTfMan()->LoadInfo(currency ? QStringLiteral("G_X_V") : QStringLiteral("G_X"), info, false);
    const QString name = info.ScrForm.trimmed();
    if (name.isEmpty()) ErrorBox(T(PostDocText::Caption), T(Txt::NoScrForm) + info.TfAlias);
    return name;
}

// The place of the array bound to the field of the alias in the table's description.
TMesto* PlaceOfAlias(TMasOb& places, const TTblInfo& info, const QString& alias)
{
    const TTblField* f = info.FindField(alias);
    if (!f) return nullptr;
    places.First(QString());
    while (TMesto* m = places.Next(QString()))
        if (!m->FieldName.isEmpty() && m->FieldName.compare(f->FieldName, Qt::CaseInsensitive) == 0) return m;
    return nullptr;
}

// The value of a posting place as the current line holds it (the place's own value when the
// line has no such field).
TMValue PostingValue(TMasOb& oper, const char* name)
{
    TMesto* m = oper.FindMesto(QLatin1String(name));
    if (!m) return TMValue(QString());
    if (oper.DataSet && !m->FieldName.isEmpty())
        if (TField* f = oper.DataSet->FindField(m->FieldName)) return TMValue(f);
    return m->Value;
}

// A per-type setting of the batch: the name completed with the type number, read afresh.
TDescript& TypeParam(int which, qint32 type)
{
    static TDescript oper(QStringLiteral("cfg_oper"), T(Txt::OperCaption), ckString, true, QString());
    static TDescript form(QStringLiteral("cfg_form"), T(Txt::FormCaption), ckInteger, true, QStringLiteral("1"));
    static TDescript vals(QStringLiteral("cfg_vals"), T(Txt::ValsCaption), ckInteger, true, QStringLiteral("0"));
    static const char* const names[] = {"cfg_oper", "cfg_form", "cfg_vals"};
    TDescript& d = which == 0 ? oper : which == 1 ? form : vals;
    d.Name = QLatin1String(names[which]) + QString::number(type);
    d.Stamp = 0;
    return d;
}

QString ReadTypeText(int which, qint32 type, const QString& fallback)
{
    QString value = fallback;
    if (TConfigDB* db = GetConfigDB()) {
        try {
            if (!db->ReadStr(TypeParam(which, type), value)) value = fallback;
        } catch (const std::exception&) {
            value = fallback;
        }
    }
    return value;
}

int ReadTypeInt(int which, qint32 type, int fallback)
{
    bool ok = false;
    const int v = ReadTypeText(which, type, QString::number(fallback)).trimmed().toInt(&ok);
    return ok ? v : fallback;
}

// The posting's places over the lines table of the operation.
void BindPostingPlaces(TMasOb& oper, TXTable& lines)
{
    if (!oper.HasPlaces()) oper.BuildAndLoad(lines.TblInfo(), &lines);
    oper.SetDataSet(&lines);
}

// The settlements journal of a posted document: the control reads the operation's line as the
// journal now holds it. The posting form writes the lines of its own grid, so the lines table
// here keeps neither the numbers the write gave nor the slots the user filled in the form (the
// basis a payment names); only where the line is not found is that table's line taken.
void IncludePostedInSettlements(TGX_Class& op, TMasOb& oper, TXTable& lines, TWaitBox* wait)
{
    const auto& include = GxJournalServices().IncludeDocsInOplata;
    if (!include) return;
    if (oper.DataSet != &lines) StorePlacesToLine(oper, lines, op);
    if (op.NomProv >= 1) {
        TXTable written;
        written.SetTblAlias(op.GxTblInfo.Alias);
        written.Open();
        if (written.Locate(written.FieldByAlias(QStringLiteral("NOM_PROV")).FieldName(), Variant(int(op.NomProv))) &&
            written.FieldByAlias(QStringLiteral("NOM")).AsInteger() == op.Nom) {
            include(written, true, 1, wait);
            return;
        }
    }
    include(lines, true, 1, wait);
}

bool AskYesNo(const QString& text)
{
    const bool visible = IsWaitWindowVisible();
    if (visible) HideWaitWindow();
    const int answer = GetPrompts().Message(TMsgKind::Confirmation, ApplicationTitle(), text, mbYes | mbNo, mrYes);
    if (visible) ShowWaitWindow(true);
    return answer == mrYes;
}

}  // namespace

TChooseOperRunner SetChooseOperRunner(TChooseOperRunner runner)
{
    TChooseOperRunner previous = std::move(ChooseRunner());
    ChooseRunner() = std::move(runner);
    return previous;
}

TProvDoksRunner SetProvDoksRunner(TProvDoksRunner runner)
{
    TProvDoksRunner previous = std::move(DoksRunner());
    DoksRunner() = std::move(runner);
    return previous;
}

QString ChooseOperDescription(const QString& title)
{
    return title + T(Txt::Describe1) + u'"' + QStringLiteral("Операции и проводки") + u'"';
}

int ChooseOperForDoc(const QString& title, QString* code, TWaitBox* wait)
{
    if (!code) return 7;
    try {
        const bool visible = IsWaitWindowVisible();
        if (visible) HideWaitWindow();
        QString chosen = *code;
        const bool ok = !ChooseRunner() || ChooseRunner()(title, ChooseOperDescription(title), chosen);
        if (!ok) {
            if (visible) ShowWaitWindow(true);
            return 2;
        }
        if (wait) ShowWaitWindow(true);
        else GetPrompts().ProcessMessages();
        *code = chosen;
        return 1;
    } catch (const EAbort&) {
        return 2;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return 2;
    }
}

void ShowWrittenRow(TXTable& table, const std::vector<std::pair<QString, TMValue>>& written)
{
    if (!table.FUseTempCargo) {
        table.RefreshRecord();
        return;
    }
    // The copy's write-back would find the row changed since it was read, and the register's
    // checks of an edited row have nothing to check: both stay out of this post.
    struct TCopyOnly {
        TXTable& t;
        TDataSetNotify checked = std::exchange(t.FOnRecordChecked, {});
        TDataSetNotify before = std::exchange(t.XBeforePost, {});
        ~TCopyOnly()
        {
            t.FOnRecordChecked = std::move(checked);
            t.XBeforePost = std::move(before);
        }
    } copyOnly{table};
    if (table.State() != dsEdit && table.State() != dsInsert) table.Edit();
    try {
        for (const auto& [field, value] : written)
            if (TField* f = table.FindField(field)) SetFieldValue(*f, value, true);
        table.Post();
    } catch (...) {
        if (table.State() == dsEdit) table.Cancel();
        throw;
    }
}

void BuildDocPlaces(TMasOb& places, TXTable& table)
{
    places.Build(table.TblInfo(), TMasOb::mbDataPlaces | TMasOb::mbNoRegister);
    // A place of no field of the table starts empty, whatever its copy held.
    places.ClearValues();
    places.LoadFromTable(&table.TblInfo(), &table);
}

qint32 PostDocByOper(const TTblInfo& journal, TWaitBox* wait, QString* code, quint8 flags, TMasOb* doc,
                     const QString& title, const TDocMarkStep& mark)
{
    // 1. The journal: the currency one when asked or for a document in another currency.
    ReadJournalParams();
    const QString rubli = JournalText(TJournalParam::Rubli).trimmed();
    const QString docCurrency = doc ? PlaceText(*doc, "VAL@VALCOD").trimmed() : QString();
    const bool currency = (flags & pdCurrency) || (!docCurrency.isEmpty() && docCurrency != rubli);
    // 2. Its screen form.
    const QString formName = JournalFormName(currency);
    if (formName.isEmpty()) return 0;
    QString typical = code ? *code : QString();
    // 3. The typical operation asked first.
    if (flags & pdChooseOper) {
        if (ChooseOperForDoc(title, code ? &typical : nullptr, wait) == 2) return 0;
    }
    // 4. The document's place that takes the posting's line number.
    TDataSet* docSet = doc ? doc->DataSet : nullptr;
    auto* docTable = dynamic_cast<TXTable*>(docSet);
    TMesto* nomProvPlace = docTable ? PlaceOfAlias(*doc, docTable->TblInfo(), QStringLiteral("NOM_PROV")) : nullptr;
    // The caller's marks go into the journal's transaction: the register must live beside it.
    if (mark && docTable && docTable->TblInfo().Database.compare(journal.Database, Qt::CaseInsensitive) != 0) {
        ErrorBox(T(PostDocText::Caption), T(PostDocText::OtherDatabase));
        return 0;
    }
    // 5. The operation.
    TMasOb oper;
    TGX_Class op(journal, docTable);
    if (doc) {
        const TMValue date = doc->GetValue(QStringLiteral("DOC@DATA_D"), TMValue());
        op.Date = date.Type() == vtDate ? TMDate(date) : TMDate();
    }
    if (op.Start(true) == 3) return 0;
    if (mark) op.OnWritten = [&op, &mark](qint32 nom, qint32 nomProv) { mark(op, nom, nomProv); };
    // 6. The lines table.
    op.IsCurrency = currency;
    TXTable& lines = op.GetTable(false);
    if (!lines.Active()) lines.Open();
    BindPostingPlaces(oper, lines);
    // 7. The filling.
    bool direct = flags & pdWriteDirectly;
    qint32 result = 0;
    int formed = avNotHandled;
    bool viaAvot = false;
    if (!(flags & pdChooseOper) && doc && typical.trimmed().isEmpty()) {
        viaAvot = true;
        formed = FillProvFromDoc(*doc, op, formName, -1, typical, direct, wait, oper);
        if (formed == avCancelled) return 0;
        if (formed == avOneOperationWritten) result = op.Nom;
    }
    if (!viaAvot || formed == avNotHandled) {
        op.AddLine(false);
        oper.SetDataSet(&lines);
        if (!doc) {
            op.SetDefaultCurrency();
            lines.Post();
            oper.LoadFromDataSet(&lines);
        } else if (FillProvRequisites(op, *doc, oper, true) == 3) {
            return 0;
        }
    }
    // 8. The form, or the write.
    if (!viaAvot || formed != avOneOperationWritten) {
        oper.SetDataSet(&lines);
        result = OpenProvForm(op, wait, typical, 0, true, direct, formName, oper, title);
    }
    if (code) *code = typical;
    if (result == 0) return 0;
    // 9. The accounts the document lacks.
    if (doc) {
        for (const char* place : {"DOC@V_DBT", "DOC@C_KRT"}) {
            if (!doc->FindMesto(QLatin1String(place))) continue;
            if (!PlaceText(*doc, place).trimmed().isEmpty()) continue;
            doc->SetValue(QLatin1String(place), PostingValue(oper, place));
        }
    }
    // 10. The posting's line number.
    if (nomProvPlace) {
        nomProvPlace->SetValue(TMValue(int(op.NomProv)));
        nomProvPlace->ShowValue();
    }
    // 11. The settlements journal.
    if (op.ReeInfo.WHERE_OPL > 0 && op.ReeInfo.AUTO_OPL.trimmed() == u"п") IncludePostedInSettlements(op, oper, lines, nullptr);
    return result;
}

// ---- the batch ----------------------------------------------------------------------------

namespace {

// The document row's marks in the register table, written inside the operation's transaction.
class TBatchMarks {
public:
    TBatchMarks(TXTable& docs, TMasOb& docPlaces) : docs_(docs), places_(docPlaces)
    {
        const TTblInfo& info = docs.TblInfo();
        kind_ = info.EffectiveServerKind();
        table_ = SqlIdentifier(info.PhysicalName, kind_, true);
        database_ = info.Database;
        if (const TTblField* f = info.FindField(QStringLiteral("NOM"))) nom_ = f->FieldName;
        if (const TTblField* f = info.FindField(QStringLiteral("NOM_PROV"))) nomProv_ = f->FieldName;
        if (TMesto* id = places_.FindMesto(QStringLiteral("DOC@ID"))) id_ = id->FieldName;
        for (const char* place : {"DOC@V_DBT", "DOC@C_KRT"}) {
            TMesto* m = places_.FindMesto(QLatin1String(place));
            accounts_.push_back(m && !m->FieldName.isEmpty() ? m->FieldName : QString());
        }
    }

    bool HasKey() const { return !id_.isEmpty() && !nom_.isEmpty(); }
    // A new document: no mark of this batch stands on it yet.
    void NextDocument() { nom_written_ = prov_written_ = 0; }
    const QString& IdField() const { return id_; }
    // The operation number the register's record shows.
    qint32 RecordNom() { return docs_.FieldByName(nom_).AsInteger(); }
    qint32 Id() { return places_.GetValue(QStringLiteral("DOC@ID"), TMValue(0)).AsInteger(); }

    // The operation number the register table holds for the document now (-1: the row is gone).
    qint32 StoredNom()
    {
        TQuery q;
        q.DatabaseName = database_;
        q.SQL = QStringList{QStringLiteral("SELECT ") + SqlIdentifier(nom_, kind_) + QStringLiteral(" FROM ") + table_,
                            QStringLiteral("WHERE ") + SqlIdentifier(id_, kind_) + QStringLiteral("=:id")};
        q.ParamByName(QStringLiteral("id")).SetAsInteger(Id());
        q.Open();
        const qint32 nom = q.IsEmpty() ? -1 : q.Fields()[0].AsInteger();
        q.Close();
        return nom;
    }

    // The mark: the number, the line and the accounts of the posting, on a row not yet posted.
    void Write(qint32 nom, qint32 nomProv, TMasOb& oper)
    {
        QStringList sets{SqlIdentifier(nom_, kind_) + QStringLiteral("=:nom")};
        if (!nomProv_.isEmpty()) sets << SqlIdentifier(nomProv_, kind_) + QStringLiteral("=:prov");
        values_.clear();
        const char* const names[] = {"DOC@V_DBT", "DOC@C_KRT"};
        for (int i = 0; i < 2; ++i) {
            if (accounts_[size_t(i)].isEmpty()) continue;
            const QString v = PostingValue(oper, names[i]).AsString().trimmed();
            values_.push_back({accounts_[size_t(i)], v});
            sets << SqlIdentifier(accounts_[size_t(i)], kind_) + QStringLiteral("=:acc") + QString::number(i);
        }
        const QString fNom = SqlIdentifier(nom_, kind_);
        TQuery q;
        q.DatabaseName = database_;
        q.SQL = QStringList{QStringLiteral("UPDATE ") + table_ + QStringLiteral(" SET ") + sets.join(u','),
                            QStringLiteral("WHERE ") + SqlIdentifier(id_, kind_) + QStringLiteral("=:id AND (") + fNom +
                                QStringLiteral(" IS NULL OR ") + fNom + QStringLiteral("=0 OR ") + fNom + QStringLiteral("=:own)")};
        q.ParamByName(QStringLiteral("nom")).SetAsInteger(nom);
        if (!nomProv_.isEmpty()) q.ParamByName(QStringLiteral("prov")).SetAsInteger(nomProv);
        int k = 0;
        for (int i = 0; i < 2; ++i) {
            if (accounts_[size_t(i)].isEmpty()) continue;
            q.ParamByName(QStringLiteral("acc") + QString::number(i)).SetAsString(values_[size_t(k++)].second);
        }
        q.ParamByName(QStringLiteral("id")).SetAsInteger(Id());
        // An advance report posted one operation per line: each later operation of the same
        // document takes the mark over from the one before.
        q.ParamByName(QStringLiteral("own")).SetAsInteger(nom_written_ > 0 ? nom_written_ : -1);
        q.ExecSQL();
        if (q.RowsAffected() < 1) throw Exception(T(Txt::PostedMeanwhile));
        nom_written_ = nom;
        prov_written_ = nomProv;
    }

    // After the commit: the register's record shows what the table now holds.
    void ShowInRecord()
    {
        std::vector<std::pair<QString, TMValue>> written{{nom_, TMValue(int(nom_written_))}};
        if (!nomProv_.isEmpty()) written.push_back({nomProv_, TMValue(int(prov_written_))});
        for (const auto& [field, value] : values_) written.push_back({field, TMValue(value)});
        ShowWrittenRow(docs_, written);
    }

private:
    TXTable& docs_;
    TMasOb& places_;
    int kind_ = 0;
    QString table_, database_, nom_, nomProv_, id_;
    std::vector<QString> accounts_;
    std::vector<std::pair<QString, QString>> values_;
    qint32 nom_written_ = 0, prov_written_ = 0;
};

}  // namespace

void PostDocsBatch(const TTblInfo& journal, TDataSet& docs, QStringList* marks, const QString& keyName)
{
    auto* docTable = dynamic_cast<TXTable*>(&docs);
    if (!docTable) return;
    try {
        // 1. The operation, the type and its settings.
        TGX_Class op(journal, docTable);
        const qint32 type = docTable->FieldByAlias(QStringLiteral("TYP_D")).AsInteger();
        if (type == 0) return;
        TReeInfo info;
        qint32 typeCode = type;
        if (!GetReeInfo(typeCode, 0, info)) return;
        op.ReeInfo = info;
        if (docTable->TblInfo().Database.compare(journal.Database, Qt::CaseInsensitive) != 0) {
            ErrorBox(T(PostDocText::Caption), T(PostDocText::OtherDatabase));
            return;
        }
        {
            TMDate first, last;
            PeriodBounds(first, last, TMDate());
            op.Date = first;
        }
        if (op.Start(true) == 3) return;
        // 2.-3. The dialog's values.
        TProvDoksChoice choice;
        choice.DocType = type;
        choice.CodeFixed = !info.N_XOZ.trimmed().isEmpty();
        choice.Code = choice.CodeFixed ? info.N_XOZ : ReadTypeText(0, type, QString());
        choice.FormFixed = WritesDirectly(info.AUTO_G_X);
        choice.ShowForm = !choice.FormFixed && ReadTypeInt(1, type, 1) == 1;
        choice.Currency = ReadTypeInt(2, type, 0) == 1;
        const QString warn = JournalText(TJournalParam::DatesWarn);
        const int dateFill = JournalInt(TJournalParam::DateFill);
        for (int side = 0; side < 2; ++side) {
            const QChar c = warn.size() > side ? warn.at(side) : QChar(u'1');
            bool& disabled = side == 0 ? choice.BeforeKeepDisabled : choice.AfterKeepDisabled;
            int& rule = side == 0 ? choice.BeforeRule : choice.AfterRule;
            if (c == u'2') disabled = true;
            else if (c == u'0' || dateFill == 1) rule = 2;
        }
        choice.AdvanceReport = info.FORMAT.trimmed().compare(QStringLiteral("AVOT_M"), Qt::CaseInsensitive) == 0;
        if (choice.AdvanceReport) choice.AvotMode = ReadAvotModeSetting(type);
        // 4. The dialog.
        if (DoksRunner() && !DoksRunner()(choice)) return;
        GetPrompts().ProcessMessages();
        if (choice.BeforeKeepDisabled && choice.BeforeRule == 2) choice.BeforeRule = 1;
        if (choice.AfterKeepDisabled && choice.AfterRule == 2) choice.AfterRule = 1;
        QString code = choice.Code;
        const bool quiet = !choice.ShowForm;
        const bool currency = choice.Currency;
        // 5. The answers remembered, valid for all dates.
        if (TConfigDB* db = GetConfigDB()) {
            if (!choice.CodeFixed) db->WriteStr(TypeParam(0, type), code);
            if (!choice.FormFixed) db->WriteInt(TypeParam(1, type), choice.ShowForm ? 1 : 0);
            db->WriteInt(TypeParam(2, type), currency ? 1 : 0);
        }
        // 6. The journal's screen form.
        const QString formName = JournalFormName(currency);
        if (formName.isEmpty()) return;
        // 7. The wait window, the register's fields and the lines table.
        bool stopped = false;
        TNotifyEvent onStop;
        if (quiet) {
            onStop = [&stopped] {
                if (GetPrompts().Message(TMsgKind::Confirmation, ApplicationTitle(), T(PostDocText::StopAsk), mbYes | mbNo,
                                         mrNo) == mrYes)
                    stopped = true;
            };
        }
        TWaitBox wait(T(Txt::Batch), onStop);
        TSaveArea saved(*docTable);
        TMasOb docPlaces;
        BuildDocPlaces(docPlaces, *docTable);
        TBatchMarks marker(*docTable, docPlaces);
        if (!marker.HasKey()) throw Exception(T(Txt::NoIdPlace));
        op.IsCurrency = currency;
        TXTable& lines = op.GetTable(false);
        if (!lines.Active()) lines.Open();
        TMasOb oper;
        BindPostingPlaces(oper, lines);
        const bool byMarks = marks && !marks->isEmpty();
        // The filtered documents by their identifiers, as the dataset shows them now: a record
        // posted on the way may leave the filter without moving the batch past another.
        QStringList filtered;
        const QString idField = marker.IdField();
        if (!byMarks)
            for (docTable->First(); !docTable->Eof(); docTable->Next())
                filtered << docTable->FieldByName(idField).AsString();
        QStringList& keys = byMarks ? *marks : filtered;
        const QString& keyField = byMarks ? keyName : idField;
        // 8. The advance-report mode.
        int avotMode = choice.AvotMode;
        if (choice.AdvanceReport)
            if (TConfigDB* db = GetConfigDB()) db->WriteInt(AvotModeParam(type), avotMode);
        // 9. Document by document.
        bool first = true;
        bool previousFailed = false;
        int markIndex = 0;
        for (;;) {
            if (quiet && stopped) break;
            // 9.1 The next document; a key no longer found is passed over.
            if (markIndex >= keys.size()) break;
            if (!docTable->Locate(keyField, Variant(keys.at(markIndex)))) {
                ++markIndex;
                continue;
            }
            // 9.2 After a document left unposted.
            if (previousFailed) {
                if (!AskYesNo(T(PostDocText::GoOn))) break;
                previousFailed = false;
                stopped = false;
            }
            // 9.3 The document, its date.
            docPlaces.LoadFromDataSet(docTable);
            const auto next = [&] { ++markIndex; };
            if (marker.RecordNom() != 0) {
                next();
                continue;
            }
            const TMValue dateValue = docPlaces.GetValue(QStringLiteral("DOC@DATA_D"), TMValue());
            TMDate date = dateValue.Type() == vtDate ? TMDate(dateValue) : TMDate();
            if (date < op.PeriodBeg) {
                if (choice.BeforeRule == 0) {
                    next();
                    continue;
                }
                if (choice.BeforeRule == 1) date = op.PeriodBeg;
            } else if (date > op.PeriodEnd) {
                if (choice.AfterRule == 0) {
                    next();
                    continue;
                }
                if (choice.AfterRule == 1) date = op.PeriodEnd;
            }
            // 9.4 The lock; the row as it stands now.
            wait.SetText(T(Txt::OneDoc) + info.NAME_D.trimmed() + T(Txt::NumberSign) +
                         PlaceText(docPlaces, "DOC@NOM_D").trimmed());
            TLockOper lock(QStringLiteral("PROV_DOK"), T(PostDocText::Caption), &docPlaces);
            if (!lock.Lock(&docPlaces)) {
                next();
                continue;
            }
            if (marker.StoredNom() != 0) {
                // Posted meanwhile by another operator (or gone): left as it is.
                lock.Unlock(1, QString());
                next();
                continue;
            }
            // 9.5 The operation.
            marker.NextDocument();
            CompleteDocSums(docPlaces);
            if (!first) avotMode |= amNewOperation;
            op.Date = date;
            QString typical = code;
            bool direct = quiet;
            int formed = avNotHandled;
            qint32 written = 0;
            bool ended = false;
            QString markError;
            op.OnWritten = [&](qint32 nom, qint32 nomProv) {
                markError.clear();
                try {
                    marker.Write(nom, nomProv, oper);
                } catch (const std::exception& e) {
                    markError = ExceptionText(e);
                    RefuseFormAfterDirectWrite(op);
                    // Not a database error: the write gives up at once, without retrying.
                    throw Exception(markError);
                }
            };
            if (choice.AdvanceReport) {
                formed = FillProvFromDoc(docPlaces, op, formName, avotMode, typical, direct, &wait, oper);
                if (formed == avCancelled) break;
                if (formed == avOneOperationWritten) written = op.Nom;
            }
            if (formed == avNotHandled) {
                op.AddLine(!first);
                oper.SetDataSet(&lines);
                if (FillProvRequisites(op, docPlaces, oper, true) == 3) break;
                op.LinesChanged = true;
            }
            if (formed != avOneOperationWritten) {
                if (quiet && stopped) break;
                oper.SetDataSet(&lines);
                written = OpenProvForm(op, &wait, typical, 0, first, direct, formName, oper, T(PostDocText::Caption));
            }
            op.OnWritten = {};
            first = false;
            if (!markError.isEmpty() && written == 0 && marker.StoredNom() != 0) {
                // Another operator posted it while this operation was written: the write went
                // back, and the document stays as the other left it.
                lock.Unlock(1, QString());
                try {
                    if (!docTable->FUseTempCargo) docTable->RefreshRecord();
                } catch (const std::exception&) {
                }
                next();
            } else if (!markError.isEmpty() && written == 0) {
                wait.PopAll();
                WarningBox(T(PostDocText::Caption), T(PostDocText::MarkFailed) + markError);
                lock.Unlock(0, QString());
                ended = true;
            } else if (written != 0) {
                // 9.6 The mark stands in the table with the operation: the register shows it.
                if (!IsWaitWindowVisible()) wait.Push(T(Txt::Batch));
                wait.SetText(T(Txt::Marking));
                try {
                    marker.ShowInRecord();
                } catch (const std::exception&) {
                    if (docTable->State() == dsEdit) docTable->Cancel();
                }
                // A posted mark goes; the next one moves into its place.
                if (byMarks) marks->removeAt(markIndex);
                else ++markIndex;
                if (info.WHERE_OPL > 0 && info.AUTO_OPL.trimmed() == u"п") IncludePostedInSettlements(op, oper, lines, &wait);
                lock.Unlock(1, T(Txt::MarkMayBeLost));
                wait.SetText(T(Txt::Batch));
            } else {
                previousFailed = true;
                next();
            }
            if (ended) break;
        }
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}
