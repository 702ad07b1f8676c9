/*
 * Deletes register documents, either one at the current row or a run over marked or filtered rows,
 * together with the rows that belong to them in other tables. One object carries a deletion
 * through three stages: Prepare checks, locks and builds a list of DELETE statements, Apply
 * executes it inside a transaction, and AfterCommit unlocks, refreshes forms and handles text
 * files. The row itself goes through the table's own Delete, which the direct path calls with the
 * BeforeDelete event detached, while the event path runs the same stages and leaves the row to its
 * caller. Refusals travel as exceptions and cancels as aborts. Optional steps are replaceable
 * handlers, tested before each call.
 */
#include "tables/tbl_messages.h"
#include "documents/ree_delete.h"

#include "accounting/doc_types.h"
#include "accounting/gx_entry_services.h"
#include "accounting/lock_oper.h"
#include "accounting/prov_dok_action.h"
#include "commondb/commondb_seams.h"
#include "commondb/table_state.h"
#include "common/app_exception.h"
#include "common/choice.h"
#include "common/protocol_view.h"
#include "common/extended_tables.h"
#include "common/prompts.h"
#include "common/wait_window.h"
#include "configdb/config_db.h"
#include "documents/doc_numbering.h"
#include "documents/doc_subtables.h"
#include "documents/doc_texts.h"
#include "documents/mirrors_lord.h"
#include "documents/ree_guards.h"
#include "documents/ree_handlers.h"
#include "documents/ree_places.h"
#include "formula/descript.h"
#include "platform/base/exception.h"
#include "platform/db/database.h"
#include "platform/db/db_transaction.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/db/sql_dialect.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xfilters.h"
#include "tables/xtable.h"

#include <QVariantList>

namespace {

namespace Txt {
constexpr char16_t LockName[] = u"Удаление документа";
constexpr char16_t NotFound[] = u"Документ не найден в базе данных";
constexpr char16_t UnknownType[] = u"Неизвестный тип документа";                                 // 5013
constexpr char16_t WarehouseOnly[] = u"Документы этого типа можно удалять\nтолько в задаче \"Склад\" пакета \"Трамин+SQL\"";  // 5014
constexpr char16_t PostedNoDelete[] = u"Документ проведен в журнале хоз.операций.\nУдаление документа запрещено конфигурацией";
constexpr char16_t OrderHead[] = u"Приказ ";
constexpr char16_t OrderFull[] = u"полностью";
constexpr char16_t OrderPart[] = u"частично";
constexpr char16_t OrderTail[] = u" исполнен.\nУдаление запрещено конфигурацией";
constexpr char16_t InBookHead[] = u"Документ включен в книгу продаж или покупок.\nВ задаче \"";
constexpr char16_t InBookTail[] = u"\" его удалять нельзя.";
constexpr char16_t WaitProv[] = u"Удаление проводки";
constexpr char16_t WaitMovies[] = u"Удаление товарного раздела";
constexpr char16_t WaitCust[] = u"Удаление пошлин";
constexpr char16_t WaitUd[] = u"Удаление наценок";
constexpr char16_t WaitTempM[] = u"Чистка товарного раздела";
constexpr char16_t WaitEt[] = u"Удаление этапов договора";
constexpr char16_t WaitAvot[] = u"Чистка таблицы в документе";
constexpr char16_t WaitPrikaz[] = u"Чистка перечня работников";
constexpr char16_t WaitAkt[] = u"Чистка таблиц дебиторов и кредиторов";
constexpr char16_t WaitOne[] = u"Удаление документа...";
constexpr char16_t NoTableForm[] = u"Нет описания табличной формы\nс псевдонимом '%1'";  // 12011
constexpr char16_t GoodsRefShort[] = u"Ссылка на товарный раздел документа неполна";
constexpr char16_t OtherDatabase[] = u"Таблица %1 лежит в другой базе данных";
constexpr char16_t NoIntField[] = u"В таблице '%1' нет поля '%2' целого типа";
constexpr char16_t HasDependants[] =
    u"Документ является основанием для других документов:\n%1\n\nУдаление документа невозможно.\nСначала удалите эти документы или смените в них основание.";
constexpr char16_t AskDelete[] = u"Удалить документ?";
constexpr char16_t Attention[] = u"Внимание!";
constexpr char16_t RunCaption[] = u"Удаление документов";
constexpr char16_t ChoiceOne[] = u"Удалить один документ из текущей строки";
constexpr char16_t ChoiceAllHead[] = u"Удалить все ";
constexpr char16_t ChoiceMarked[] = u"отмеченные";
constexpr char16_t ChoiceFiltered[] = u"отфильтрованные";
constexpr char16_t ChoiceAllTail[] = u" документы";
constexpr char16_t StopQuestion[] = u"Вы действительно хотите прервать удаление?\n(текущий документ будет удален польностью)";
constexpr char16_t DocHead[] = u"Документ с номером ";
constexpr char16_t DocTypeMid[] = u" и типом ";
constexpr char16_t TypeNotFound[] = u"тип документа не найден в справочнике";
constexpr char16_t WithNumber[] = u" с номером ";
constexpr char16_t MarkedOutside[] = u"документ отмечен, но не попал в фильтр";
constexpr char16_t Cancelled[] = u"удаление отменено";
constexpr char16_t Total[] = u"Всего удалено документов: ";
constexpr char16_t ProtocolCaption[] = u"Ошибки при удалении документов";
constexpr char16_t ProtocolFile[] = u"protokol.txt";
}  // namespace Txt

QString T(const char16_t* s) { return QString::fromUtf16(s); }

// Only the first argument is trimmed, so the literal must come without spaces: " kassa " matches
// "KASSA".
bool Same(const QString& a, const char* b) { return a.trimmed().compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// The description is built at first use and lives until the program ends, so the returned
// reference stays valid. Its default "0" lets posted documents be deleted.
TDescript& NoDeletePostedParam()
{
    static TDescript own(QStringLiteral("kfg_NoDeletePD"), QString(), ckInteger, true, QStringLiteral("0"));
    return own;
}

// The default is returned when there is no configuration database, when the setting cannot be read
// and when its text is not a whole number: " 1 " gives 1, while an empty text or "1.5" gives the
// default.
int ReadInt(TDescript& d, int defaultValue)
{
    TConfigDB* db = GetConfigDB();
    if (!db) return defaultValue;
    // A description the database already knows under this name takes precedence over the one
    // passed in.
    TDescript* known = db->FindDescript(d.Name, 1);
    QString text;
    if (!db->ReadStr(known ? *known : d, text)) return defaultValue;
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

// The refusal of an executed order; empty when the order may go.
QString ExecutedOrderRefusal(TXTable& table)
{
    if (!Same(table.TblAlias(), "PRIKAZ")) return {};
    // The physical field is found through its alias. A register without the field, like a null or
    // zero value in it, gives no refusal.
    const TTblField* desc = table.TblInfo().FindField(QStringLiteral("EXECUTED"));
    TField* field = desc ? table.FindField(desc->FieldName) : nullptr;
    if (!field || field->IsNull() || field->AsInteger() == 0) return {};
    // A nonzero setting lifts the refusal altogether. Otherwise the value 1 is reported as fully
    // executed and any other nonzero value as partly executed.
    if (ReadInt(ReeParam(TReeParam::EditExecut), 0) != 0) return {};
    return T(Txt::OrderHead) + (field->AsInteger() == 1 ? T(Txt::OrderFull) : T(Txt::OrderPart)) + T(Txt::OrderTail);
}

// The hook only learns the text before the prompt is shown; the answer always comes from the
// prompt.
int Ask(const QString& caption, const QString& text)
{
    if (auto& hook = RegisterDeleteQuestionHook()) hook(text);
    return GetPrompts().Message(TMsgKind::Confirmation, caption, text, mbYes | mbNo, mrYes);
}

}  // namespace

TBookDelInfo::TBookDelInfo() : BookTable(std::make_unique<TTblInfo>()) {}
TBookDelInfo::~TBookDelInfo()
{
    // Rows still open are closed with this object, so it has to live until Apply has passed them
    // to DeleteBook.
    if (BookRows) BookRows->Close();
}

// One shared set for the whole program; the deletion reads it at the moment of each call, so a
// handler replaced later takes effect at once.
TBookDeleteHandlers& BookDeleteHandlers()
{
    static TBookDeleteHandlers handlers;
    return handlers;
}

TRegisterDeleteSeams& RegisterDeleteSeams()
{
    static TRegisterDeleteSeams seams;
    return seams;
}

std::function<void(const QString&)>& RegisterDeleteQuestionHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

// One document's deletion in its three stages: everything decided and resolved before the
// transaction, the writes inside it, the files and refreshes after its commit.
class TRegisterDeletion {
public:
    // The caller's settings are used and may be overwritten by Prepare, which lets a run reuse
    // them for the next document of the same type.
    TRegisterDeletion(TXTable& table, TReeInfo& info, TWaitBox* wait) : table_(table), info_(info), wait_(wait) {}
    TRegisterDeletion(TXTable& table, TWaitBox* wait) : table_(table), info_(own_), wait_(wait) {}
    ~TRegisterDeletion()
    {
        // Covers every way out that never reached AfterCommit, such as a refusal, a failure or a
        // rollback. The lock is released with 0 here and with 1 after a commit.
        if (lock_ && lock_->Held()) lock_->Unlock(0, QString());
    }

    void Prepare();
    void Apply();
    void AfterCommit();
    // The deletion may outlive the wait window, which stands on the caller's stack, so the pointer
    // must be cleared before that window goes.
    void DropWait() { wait_ = nullptr; }

private:
    void Say(const QString& text)
    {
        if (wait_) wait_->SetText(text);
    }
    void PlanTables();
    void PlanTable(const QString& alias, const QString& condition, const QVariantList& values, const QString& wait,
                   bool refresh, const TTblInfo& info);
    const TTblInfo& Describe(const QString& alias);

    TXTable& table_;
    TReeInfo own_;
    TReeInfo& info_;
    TWaitBox* wait_;
    // Filled from the row in Prepare and still read in AfterCommit, when the row no longer exists.
    // The lock and the book data keep pointers to it; they are declared later and so are destroyed
    // first.
    std::unique_ptr<TMasOb> places_;
    std::unique_ptr<TLockOper> lock_;
    std::unique_ptr<TBookDelInfo> book_;
    std::unique_ptr<TDelProv> prov_;
    TTblInfo gx_;
    bool deleteProv_ = false;
    bool bookHandlers_ = false;
    qint32 id_ = 0;
    qint32 type_ = 0;
    QString number_;
    // Executed in the order of insertion, so whatever is planned first is deleted first.
    std::vector<TClearStatement> plan_;
    // Held by pointer so that growth of the vector does not move a description: references
    // returned by Describe stay valid as long as the deletion.
    std::vector<std::unique_ptr<TTblInfo>> described_;
};

const TTblInfo& TRegisterDeletion::Describe(const QString& alias)
{
    auto info = std::make_unique<TTblInfo>();
    GetTblMan()->ReadTblInfo(alias, *info);  // 10011 when there is none
    const QString own = table_.TblInfo().Database.trimmed();
    // A table of another database would fall outside the transaction that covers the register, so
    // it is refused while nothing has been written yet. Names are compared without case or outer
    // spaces.
    if (info->Database.trimmed().compare(own, Qt::CaseInsensitive) != 0)
        throw Exception(T(Txt::OtherDatabase).arg(alias.trimmed()));
    described_.push_back(std::move(info));
    return *described_.back();
}

// Only names enter the statement's text, and the values travel as parameters. For document 15 of
// type 3 the condition "id = :ID AND tip = :TIP" comes with the values {15, 3}, in the order in
// which the condition names them.
void TRegisterDeletion::PlanTable(const QString&, const QString& condition, const QVariantList& values,
                                  const QString& wait, bool refresh, const TTblInfo& info)
{
    const int kind = info.EffectiveServerKind();
    TClearStatement s;
    s.Database = info.Database;
    s.Sql = QStringLiteral("DELETE FROM ") + SqlIdentifier(info.PhysicalName.trimmed(), kind, true) +
            QStringLiteral(" WHERE ") + condition;
    s.Values = values;
    s.Wait = wait;
    // A statement with an empty Refresh is executed like the others, but AfterCommit redraws no
    // forms for it.
    if (refresh) s.Refresh = info.Alias;
    plan_.push_back(std::move(s));
}

// The format selects at most one of the branches; an unlisted format plans nothing there, and the
// subordinate tables of REETABLES are still taken. Every alias is resolved here, so a missing
// table or field stops the deletion before the first write.
void TRegisterDeletion::PlanTables()
{
    auto fieldOf = [](const TTblInfo& info, const QString& alias) {
        const TTblField* f = info.FindField(alias);
        if (!f) RaiseNoFieldAlias(info.Alias, alias);
        return SqlIdentifier(f->FieldName.trimmed(), info.EffectiveServerKind());
    };
    // A document is identified by its ID and type together, since the tables hold rows of several
    // types. ID comes first, to agree with the order of the values in `ids`.
    auto own = [&](const TTblInfo& info, const QString& idAlias, const QString& tipAlias) {
        return fieldOf(info, idAlias) + QStringLiteral(" = :ID AND ") + fieldOf(info, tipAlias) + QStringLiteral(" = :TIP");
    };
    const QVariantList ids{id_, type_};
    const QString format = info_.FORMAT;
    if (format == u"MOVIES") {
        static constexpr struct {
            const char* table;
            const char* id;
            const char16_t* wait;
        } kGoods[] = {{"MOVIES", "DOK_ID", Txt::WaitMovies}, {"DOC_CUST", "DOC_ID", Txt::WaitCust}, {"DOC_UD", "DOC_ID", Txt::WaitUd}};
        // All three tables hold the type under TYP_D, but the document's ID is DOK_ID in MOVIES
        // and DOC_ID in the other two.
        for (const auto& g : kGoods) {
            const TTblInfo& info = Describe(QLatin1String(g.table));
            PlanTable(info.Alias, own(info, QLatin1String(g.id), QStringLiteral("TYP_D")), ids, T(g.wait), false, info);
        }
    } else if (format == u"TEMP_M") {
        TMesto* ref = FindMestoChecked(*places_, QStringLiteral("TOV@NAME_D"), 2);
        // The first six characters name the table and the next six are the key: "GOODS1000123"
        // gives table GOODS1 and key 000123. A shorter alias has to be padded to six, or the key
        // would start in the wrong place. The key is bound without trimming.
        const QString text = ref->Value.AsString();
        const QString alias = text.left(6);
        const QString key = text.mid(6, 6);
        // A reference without its key would take every goods section of the table.
        if (alias.trimmed().isEmpty() || key.trimmed().isEmpty()) throw Exception(T(Txt::GoodsRefShort));
        const TTblInfo& info = Describe(alias);
        PlanTable(info.Alias, fieldOf(info, QStringLiteral("NAME_D")) + QStringLiteral(" = :KEY"), {key}, T(Txt::WaitTempM),
                  false, info);
    } else if (format == u"ET" || format == u"AVOT_M") {
        const bool et = format == u"ET";
        const TTblInfo& info = Describe(format);
        // Only the document's own rows: rows of no document may belong to another one.
        const QString cond = fieldOf(info, et ? QStringLiteral("N_DOG_M") : QStringLiteral("NAME_D")) +
                             QStringLiteral(" = :KEY AND ") + own(info, QStringLiteral("ID_D"), QStringLiteral("TIP_D"));
        // Three values for three parameters, in the order :KEY, :ID, :TIP. The key is the
        // document's trimmed number, sought in N_DOG_M for ET and in NAME_D for AVOT_M.
        PlanTable(info.Alias, cond, {number_, id_, type_}, T(et ? Txt::WaitEt : Txt::WaitAvot), true, info);
    } else if (format == u"PRIKAZ_M") {
        QString alias = QStringLiteral("PRIKAZ_M");
        // A table form named in the type's settings decides which table is cleaned. Without one it
        // is PRIKAZ_M itself, and a form with an empty table alias leaves nothing to clean.
        if (!info_.TFORMS.trimmed().isEmpty()) {
            TTfItem* item = GetTfMan()->FindItem(info_.TFORMS.trimmed());
            if (!item) throw Exception(T(Txt::NoTableForm).arg(info_.TFORMS));
            TTfInfo tf;
            GetTfMan()->LoadItemInfo(*item, tf, false, false);
            alias = tf.TblAlias;
        }
        if (!alias.trimmed().isEmpty()) {
            const TTblInfo& info = Describe(alias);
            const QString cond = own(info, QStringLiteral("ID_D"), QStringLiteral("TIP_D"));
            // The handler is called before the statement below is planned, so any statement it
            // adds to the plan runs ahead of it. A false result cancels the whole deletion.
            if (auto& check = RegisterDeleteSeams().DeleteNaradDocument;
                check && !check(table_, info, cond, ids, wait_, plan_))
                Abort();
            PlanTable(info.Alias, cond, ids, T(Txt::WaitPrikaz), true, info);
        }
    } else if (format == u"AKT_VZM") {
        const TTblInfo& info = Describe(QStringLiteral("AKT_VZM"));
        PlanTable(info.Alias, own(info, QStringLiteral("ID_D"), QStringLiteral("TIP_D")), ids, T(Txt::WaitAkt), false, info);
    }

    if (info_.REETABLES.trimmed().isEmpty()) return;
    TReeTables tables;
    tables.Parse(info_.REETABLES);
    for (int i = 0; i < tables.Count(); ++i) {
        TReeTable* t = tables.Table(i);
        // Subordinate tables without the delete flag keep their rows.
        if (!t || !(t->Flags & kReeTableDelete)) continue;
        const QString alias = tables.Name(i);
        const TTblInfo& info = Describe(alias);
        // The names of the setting are resolved in the table's description: stored whole
        // numbers only, so that nothing of the setting's text reaches the statement.
        auto resolve = [&](const QString& name) {
            const TTblField* f = info.FindFieldByName(name.trimmed());
            if (!f || f->Kind != 0 || f->SubType != 11) throw Exception(T(Txt::NoIntField).arg(alias, name));
            return SqlIdentifier(f->FieldName.trimmed(), info.EffectiveServerKind());
        };
        const QString cond = resolve(t->IdsField) + QStringLiteral(" = :ID AND ") + resolve(t->TipField) + QStringLiteral(" = :TIP");
        PlanTable(info.Alias, cond, ids, info.Caption, true, info);
    }
}

// The order is fixed: the lock needs the loaded places, the checks need the type and its settings,
// and the plan needs the ID, type and number read here. Nothing of the document is to be written
// at this stage, so a caller can let an exception pass without cancelling a transaction.
void TRegisterDeletion::Prepare()
{
    // The row as the database holds it now: one another user changed meanwhile (posted it,
    // say) is read again and deleted as it now stands, so that what hangs on it goes too; one
    // that is gone is refused.
    if (ReReadDocument(table_) != 0) {
        TField* idField = table_.FieldByArrayElement(QStringLiteral("DOC@ID"), TXTable::erSilent);
        // The ID is taken before the refresh and compared after it. If the refresh leaves the
        // table on a neighbouring row, the IDs differ and the deletion is refused instead of
        // taking the wrong document.
        const QVariant id = idField ? idField->Value() : QVariant();
        table_.RefreshRecord();
        if (!idField || table_.IsEmpty() || idField->Value() != id) throw Exception(T(Txt::NotFound));
    }
    places_ = std::make_unique<TMasOb>();
    places_->LoadSmart(&table_, 0);
    lock_ = std::make_unique<TLockOper>(QStringLiteral("DEL_DOK"), T(Txt::LockName), places_.get());
    book_ = std::make_unique<TBookDelInfo>();
    book_->DocPlaces = places_.get();
    book_->TypeSettings = &info_;
    // A lock that was not obtained ends the deletion as a silent cancel, without an error text of
    // its own.
    if (!lock_->Lock(places_.get())) Abort();

    type_ = FindMestoChecked(*places_, QStringLiteral("DOC@TYP_D"), 2)->AsInteger();
    number_ = FindMestoChecked(*places_, QStringLiteral("DOC@NOM_D"), 2)->Value.AsString().trimmed();
    id_ = FindMestoChecked(*places_, QStringLiteral("DOC@ID"), 2)->AsInteger();
    if (type_ == 0) throw Exception(TblTextOf(TblText::NoDocType));
    // Settings are read only when the caller's are for another type; a run has normally loaded the
    // right ones already.
    if (info_.TIP != type_) {
        qint32 code = type_;
        if (!GetReeInfo(code, riQuiet, info_)) throw Exception(T(Txt::UnknownType));
    }
    const TMesto* skl = places_->FindMesto(QStringLiteral("FLAGS@SKLOTN"));
    // A missing flag counts as -1 and so does not refuse; a value of 1 or more does.
    if ((skl ? skl->AsInteger() : -1) >= 1) throw Exception(T(Txt::WarehouseOnly));
    const TMesto* nomPlace = places_->FindMesto(QStringLiteral("DOC@NOM"));
    const int nom = nomPlace ? nomPlace->AsInteger() : 0;
    // Both conditions are needed: a document with NOM 12 whose type has a blank AUTO_G_X does not
    // count as posted, and the journal stage is skipped for it.
    const bool posted = !info_.AUTO_G_X.trimmed().isEmpty() && nom != 0;
    if (posted && ReadInt(NoDeletePostedParam(), 0) != 0) throw Exception(T(Txt::PostedNoDelete));
    // The check is made on the freshly read row and also serves runs and the event path, which do
    // not pass through the check in RegisterMinusRecord.
    if (const QString refusal = ExecutedOrderRefusal(table_); !refusal.isEmpty()) throw Exception(refusal);
    if (auto& dependants = RegisterDeleteSeams().Dependants)
        if (const QStringList names = dependants(id_, type_); !names.isEmpty())
            throw Exception(T(Txt::HasDependants).arg(names.join(u'\n')));

    TBookDeleteHandlers& books = BookDeleteHandlers();
    // One check handler is enough to hand the book over to the handlers, and the same flag lets
    // Apply call their delete counterparts.
    bookHandlers_ = info_.WHERE_BOOK != 0 && (books.CheckBook || books.CheckBookById);
    if (info_.WHERE_BOOK != 0) {
        // Either handler cancels by returning 2. With no check handler the book cannot be put in
        // order, so a document with a book sum above 0.005 is refused: 0.01 refuses, while a
        // rounding remainder of 0.004 passes.
        if (bookHandlers_) {
            if (books.CheckBook && books.CheckBook(table_, wait_, *book_) == 2) Abort();
            if (books.CheckBookById && books.CheckBookById(id_, info_) == 2) Abort();
        } else if (const TMesto* sum = places_->FindMesto(QStringLiteral("SUM@SUM_BK")); sum && sum->AsFloat() > 0.005) {
            throw Exception(T(Txt::InBookHead) + ApplicationTitle() + T(Txt::InBookTail));
        }
    }
    if (info_.WHERE_OPL != 0)
        if (auto& control = RegisterDeleteSeams().OplataControl; control && !control(*places_, wait_)) Abort();

    // The journal's decision, with its questions and locks, before anything is written.
    if (posted) {
        Say(T(Txt::WaitProv));
        prov_ = std::make_unique<TDelProv>();
        // Set before the call below, so that the locks taken there carry the identity of the lock
        // already held.
        prov_->Locks.SharedGuid = lock_->Guid;
        // An answer of 2 cancels the deletion and 6 has Apply delete the entries. Any other answer
        // goes on with the document and leaves the entries alone.
        const int answer = ProvDokAction(*prov_, pdDelete, gx_, &table_, wait_, true);
        if (answer == 2) Abort();
        deleteProv_ = answer == 6;
    }
    // The number check is made only for a numbering level above 2 and a number that is not empty.
    if (DocNumberLevel(info_.D_LEVEL, 0) > 2 && !number_.isEmpty())
        if (auto& check = RegisterDeleteSeams().CheckDocNumberForm; check && !check(number_, *places_, info_)) Abort();

    // For the two cash tables the handler receives the plan before PlanTables adds to it, so
    // statements placed there run first.
    if (Same(table_.TblAlias(), "KASSA") || Same(table_.TblAlias(), "KASSA_P"))
        if (auto& clear = RegisterDeleteSeams().ClearPaymentMarks; clear && !clear(table_, wait_, plan_)) Abort();
    PlanTables();
}

// Needs a finished Prepare and a started transaction. Journal entries go first, then book rows,
// links and the planned statements; an exception or abort at any point is left to the caller,
// which cancels everything written so far.
void TRegisterDeletion::Apply()
{
    if (deleteProv_) {
        Say(T(Txt::WaitProv));
        DeleteProv(gx_, *prov_);
    }
    TBookDeleteHandlers& books = BookDeleteHandlers();
    if (bookHandlers_) {
        // DeleteBook is called only while the book rows are open, whereas DeleteBookById needs no
        // open rows. A result of 2 from either one undoes the journal deletion above as well.
        if (books.DeleteBook && book_->BookRows && book_->BookRows->Active() && books.DeleteBook(table_, wait_, *book_) == 2)
            Abort();
        if (books.DeleteBookById && books.DeleteBookById(id_, info_) == 2) Abort();
    }
    if (auto& links = RegisterDeleteSeams().DeleteDocLinks) links(QString::number(id_), QString::number(type_));
    for (const TClearStatement& s : plan_) {
        Say(s.Wait);
        TQuery q;
        q.DatabaseName = s.Database;
        q.SQL << s.Sql;
        // Values are matched to parameters by position, not by name, so each condition and its
        // value list must keep the same order and length.
        for (qsizetype i = 0; i < s.Values.size(); ++i) q.Params()[int(i)].SetValue(s.Values[i]);
        q.ExecSQL();
    }
}

// Must not run before the commit: a rollback cannot bring back deleted files.
void TRegisterDeletion::AfterCommit()
{
    // The lock goes first, so other users do not wait for the refreshes or for an answer about the
    // files.
    if (lock_ && lock_->Held()) lock_->Unlock(1, QString());
    QStringList refreshed;
    for (const TClearStatement& s : plan_)
        if (!s.Refresh.isEmpty() && !refreshed.contains(s.Refresh, Qt::CaseInsensitive)) {
            refreshed << s.Refresh;
            RefreshTableForms(s.Refresh);
        }
    if (!places_) return;
    // Only a document that names text files is asked about them.
    bool texts = false;
    // The search moves the current position of the places, so it is remembered and put back.
    const int saved = places_->GetPos();
    places_->First(QString());
    while (TMesto* place = places_->Next(QString()))
        if (place->FieldName.compare(QLatin1String("NAME_D"), Qt::CaseInsensitive) == 0 && !place->Value.IsBlank()) texts = true;
    places_->SetPos(saved);
    if (texts) DeleteDocTextsOfMasOb(*places_, true);
}

namespace {

// The table's BeforeDelete event kept off while the routine deletes the row itself.
class TDetachedBeforeDelete {
public:
    // Without this, deleting the row would fire the event and start a second full deletion of the
    // same document. The destructor puts the handler back even when the deletion throws.
    explicit TDetachedBeforeDelete(TXTable& table) : table_(table), saved_(std::move(table.XBeforeDelete))
    {
        // A handler that was moved from is not guaranteed to be empty, so it is cleared
        // explicitly.
        table.XBeforeDelete = nullptr;
    }
    ~TDetachedBeforeDelete() { table_.XBeforeDelete = std::move(saved_); }

private:
    TXTable& table_;
    TDataSetNotify saved_;
};

}  // namespace

// Handles one document in one transaction: related rows first, the row last. A failure in Prepare
// needs no cancel, because the transaction object does not exist yet.
void DeleteRegisterDocument(TTfREE*, TXTable& table, TReeInfo& info, TWaitBox* wait)
{
    TRegisterDeletion deletion(table, info, wait);
    deletion.Prepare();
    auto* lord = new TMirrorsLord(&table, QStringLiteral("BD"), false, true);
    try {
        lord->Start();
        deletion.Apply();
        TDetachedBeforeDelete detached(table);
        table.Delete();
    } catch (...) {
        lord->Cancel();
        throw;
    }
    // Stands outside the try block. If it throws, AfterCommit is not reached, so the files stay
    // and the destructor releases the lock.
    lord->Finish();
    deletion.AfterCommit();
}

namespace {

// A blank line separates paragraphs, none precedes the first.
void AddParagraph(QStringList& protocol, const QString& label, const QStringList& lines)
{
    if (!protocol.isEmpty()) protocol << QString();
    protocol << label + u':';
    for (const QString& line : lines) {
        // Text after the first blank line is dropped: a message "A\n\nB" leaves only A, so blank
        // lines in the protocol mark paragraphs and nothing else.
        if (line.trimmed().isEmpty()) break;
        protocol << line;
    }
}

// Tests the conditions on the current row directly, so it works while the table's own filtering is
// switched off. The row is accepted unless the filter says otherwise.
bool MeetsFilter(TXTable& table)
{
    TCondGroupFilter filter(&table.Conds.Filter);
    filter.SetDataSet(&table);
    bool accept = true;
    filter.Accept(accept);
    return accept;
}

}  // namespace

namespace {

// One document deleted at the current row: the table's state is kept, the row is deleted with
// the condition filter off, and the table then stands on the row that took its place, or on
// its first row with the filter on again when it is left without rows or the new row is out
// of the filter's view. After a failure the table goes back to the row that stayed.
void DeleteCurrentDocument(TTfREE* ree, TXTable& table, TWaitBox& wait)
{
    TSaveArea area(table);
    const bool applyFilter = table.FApplyTableFilter;
    const bool filtered = table.Conds.Filter.HasConditions();
    table.FApplyTableFilter = false;
    TReeInfo info;
    try {
        DeleteRegisterDocument(ree, table, info, &wait);
    } catch (...) {
        // The filter flag goes back before the position is restored, so the table returns to the
        // row under the same view the user had.
        table.FApplyTableFilter = applyFilter;
        area.Restore();
        throw;
    }
    table.FApplyTableFilter = applyFilter;
    try {
        if (table.IsEmpty() || (filtered && !MeetsFilter(table))) {
            table.FApplyTableFilter = true;
            table.First();
        }
        // The saved row no longer exists, so the flags are changed to keep the table on the row
        // chosen above.
        area.Flags = saCurrentRecord;
        area.Restore();
    } catch (const Exception& e) {
        // The document is already deleted and committed at this point. A failure to reposition is
        // therefore shown and not thrown on as a failed deletion.
        ShowAppException(e);
    }
}

}  // namespace

// Returns the number of deleted documents and adds the failures to the protocol. Every document
// has its own transaction, so a stop or an error does not bring back those already deleted. Keys
// of deleted documents are removed from the marks; failed ones stay marked.
int DeleteRegisterDocuments(TTfREE* ree, TXTable& table, QStringList* marks, const QString& keyName, bool filtered,
                            TWaitBox& wait,
                            QStringList& protocol)
{
    TWaitClick& stop = WaitClick();
    // The stop flag is shared between runs; one left from an earlier run would end this one before
    // its first document.
    stop.FStopped = false;
    stop.FQuestion = T(Txt::StopQuestion);
    // Both fields are required, and a missing one raises before the filter is touched. They follow
    // the table's current row, so they are looked up once for the whole run.
    TField* typeField = table.FieldByArrayElement(QStringLiteral("DOC@TYP_D"), TXTable::erRaise);
    TField* nomField = table.FieldByArrayElement(QStringLiteral("DOC@NOM_D"), TXTable::erRaise);
    const bool marked = marks && !marks->isEmpty();
    TReeInfo info;
    int count = 0;
    // The table's state goes back after the run; the rows are walked with the condition filter
    // off (the run checks the conditions itself), and the run's start row is remembered by the
    // key in the table's first field.
    TSaveArea area(table);
    const bool applyFilter = table.FApplyTableFilter;
    table.FApplyTableFilter = false;
    // Zero stands for "no row", which is why startKey and failedKey use zero for "none".
    const auto rowKey = [&table]() -> qint32 {
        return table.Active() && !table.IsEmpty() && table.Fields().Count() > 0 ? table.Fields()[0].AsInteger() : 0;
    };
    qint32 startKey = rowKey();
    qint32 failedKey = 0;
    if (!marked) table.First();
    // One document at the current row: true when it was deleted.
    auto one = [&]() {
        const QString number = nomField->AsString().trimmed();
        const qint32 type = typeField->AsInteger();
        if (type != info.TIP || type == 0) {
            qint32 code = type;
            if (type == 0 || !GetReeInfo(code, riQuiet, info)) {
                // Settings that may be half filled are discarded, so the next document cannot
                // match them by type and skip its own reading.
                info = TReeInfo();
                AddParagraph(protocol, T(Txt::DocHead) + number + T(Txt::DocTypeMid) + QString::number(type),
                             {T(Txt::TypeNotFound)});
                return false;
            }
        }
        const QString label = info.NAME_D.trimmed() + T(Txt::WithNumber) + number;
        // Marks can point to rows outside the filter, and these are reported. An unmarked run
        // tests the filter in its own loop and passes over such rows silently.
        if (marked && filtered && !MeetsFilter(table)) {
            AddParagraph(protocol, label, {T(Txt::MarkedOutside)});
            return false;
        }
        wait.SetText(T(Txt::RunCaption) + u'\n' + label);
        // Read before the deletion, because afterwards the table stands on another row.
        const qint32 key = rowKey();
        try {
            DeleteRegisterDocument(ree, table, info, &wait);
            ++count;
            if (key == startKey) startKey = 0;
            return true;
        } catch (const EAbort&) {
            // A cancel is caught separately to get a fixed line; the other failures bring their
            // own message, split into lines.
            AddParagraph(protocol, label, {T(Txt::Cancelled)});
        } catch (const Exception& e) {
            AddParagraph(protocol, label, e.Message().split(u'\n'));
        }
        // While the start row exists, each failure replaces the last one; once it is deleted, a
        // failure already recorded is kept. With start row 7, failures at 3 and 5, then 7 deleted
        // and a failure at 9, the table returns to 5.
        if (startKey != 0 || failedKey == 0) failedKey = key;
        return false;
    };
    try {
        if (marked) {
            for (int i = 0; i < marks->size() && !stop.FStopped; ++i) {
                // A mark whose row cannot be found is passed over without a protocol line and
                // stays in the list.
                if (!table.Locate(keyName, Variant(marks->at(i)))) continue;
                if (one()) {
                    marks->removeAt(i);
                    // Removal shifts the next mark into this place. With marks A, B, C and i = 0,
                    // B moves to 0 once A is gone, and the step back lets the loop visit it.
                    --i;
                }
            }
        } else {
            while (!table.Eof() && !stop.FStopped) {
                if (filtered && !MeetsFilter(table)) {
                    table.Next();
                    continue;
                }
                // After a deletion the table already stands on the following row, so moving on
                // would skip a document. Only a failed one has to be stepped over.
                if (!one()) table.Next();
            }
        }
    } catch (const Exception& e) {
        // An error outside a single deletion, in moving or locating for example, ends the run, but
        // the count and protocol gathered so far still reach the caller.
        ShowAppException(e);
    }
    table.FApplyTableFilter = applyFilter;
    try {
        if (startKey == 0) {
            // The start row went: to the row that failed, else to the first row when the
            // current one is gone from the filter's view, else where the run ended.
            const QString firstField = table.Fields().Count() > 0 ? table.Fields()[0].FieldName() : QString();
            const bool onFailed = failedKey != 0 && !firstField.isEmpty() && table.Locate(firstField, Variant(failedKey));
            if (!onFailed && (table.IsEmpty() || (filtered && !MeetsFilter(table)))) {
                table.FApplyTableFilter = true;
                table.First();
            }
            // The saved start row is gone, so the restore must keep the row selected here. When
            // the start row survived, the flags stay unchanged and the restore brings the table
            // back to it.
            area.Flags = saCurrentRecord;
        }
        area.Restore();
    } catch (const Exception& e) {
        ShowAppException(e);
    }
    return count;
}

// The event path, for a row deleted through the table itself. An exception from here passes to the
// table's Delete and carries the refusal or cancel with it.
void RegisterBeforeDelete(TTfREE&, TDataSet& dataSet)
{
    auto* table = dynamic_cast<TXTable*>(&dataSet);
    if (!table) return;
    TWaitBox wait(T(Txt::WaitOne));
    // Shared because the callback registered for the commit keeps the deletion, with its lock and
    // places, alive after this function returns.
    auto deletion = std::make_shared<TRegisterDeletion>(*table, &wait);
    deletion->Prepare();
    auto* lord = new TMirrorsLord(table, QStringLiteral("BD"), true, true);
    try {
        lord->Start();
        deletion->Apply();
        // The wait window is destroyed on return, before the commit callback runs.
        deletion->DropWait();
        // The files and refreshes wait for the commit of the row's deletion; a rollback drops
        // them, and the lock goes with the last holder of the deletion.
        if (TDatabase* db = FindSessionDatabaseByName(table->TblInfo().Database))
            db->RunAfterCommit([deletion] { deletion->AfterCommit(); });
    } catch (...) {
        lord->Cancel();
        throw;
    }
}

// Marked rows or a filter lead to a choice between the current document and a run; a plain table
// leads to a yes or no question about the current one.
void RegisterMinusRecord(TTfREE& ree, TTfCom& com)
{
    TXTable* table = com.Table;
    if (!table) return;
    table->CheckBrowseMode();
    // A pending edit is dealt with first, and deletion starts only if the table is then really in
    // browse state.
    if (table->State() != dsBrowse) return;
    QString keyName;
    // The list stays the property of the handler's side and is changed by the run, which removes
    // the keys of deleted documents. The handler also supplies the name of the key field.
    QStringList* marks = RegisterDeleteSeams().Marks ? RegisterDeleteSeams().Marks(com, keyName) : nullptr;
    const bool marked = marks && !marks->isEmpty();
    const bool filtered = table->Conds.Filter.HasConditions();
    if (marked || filtered) {
        if (auto& hook = RegisterDeleteQuestionHook()) hook(T(Txt::RunCaption));
        // When there are both marks and a filter, the choice speaks of the marked documents; the
        // run still rejects those that do not meet the filter.
        const QString items = T(Txt::ChoiceOne) + u'\n' + T(Txt::ChoiceAllHead) +
                              T(marked ? Txt::ChoiceMarked : Txt::ChoiceFiltered) + T(Txt::ChoiceAllTail);
        // A negative result is a cancel, 0 is the current row, and anything else starts the run.
        // The choice itself serves as the confirmation, so no further question follows.
        const int choice = AskChoice(T(Txt::RunCaption), QString(), items, 0, 108);
        if (choice < 0) return;
        if (choice == 0) {
            TWaitBox wait(T(Txt::WaitOne));
            DeleteCurrentDocument(&ree, *table, wait);
            return;
        }
        QStringList protocol;
        int count = 0;
        {
            // The inner block closes the wait window before the result is shown. Clicks on the
            // window reach the same stop object that the run polls between documents, so the
            // current document is finished first.
            TWaitBox wait(T(Txt::RunCaption), WaitClick().Handler());
            count = DeleteRegisterDocuments(&ree, *table, marks, keyName, filtered, wait, protocol);
        }
        const QString total = T(Txt::Total) + QString::number(count);
        // With failures the total becomes the last line of the protocol; without them a short
        // message is enough.
        if (!protocol.isEmpty()) {
            protocol << QString() << total;
            TProtocolView view(protocol, T(Txt::ProtocolCaption));
            view.FileName = T(Txt::ProtocolFile);
            view.Execute(0, 0);
        } else {
            GetPrompts().Message(TMsgKind::Information, T(Txt::RunCaption), total, mbOK, mrOk);
        }
        return;
    }
    // Checked before the question, so the user is not asked to confirm a deletion that will be
    // refused.
    if (const QString refusal = ExecutedOrderRefusal(*table); !refusal.isEmpty()) {
        GetPrompts().Message(TMsgKind::Information, ApplicationTitle(), refusal, mbOK, mrOk);
        return;
    }
    if (Ask(T(Txt::Attention), T(Txt::AskDelete)) != mrYes) return;
    TWaitBox wait(T(Txt::WaitOne));
    DeleteCurrentDocument(&ree, *table, wait);
}

// Must be called once before registers are used, since the event and the command reach this code
// only through these steps.
void InstallRegisterDeletion()
{
    ReeHandlerSteps().BeforeDelete = [](TTfREE& ree, TDataSet& table) { RegisterBeforeDelete(ree, table); };
    ReeHandlerSteps().MinusRecord = [](TTfREE& ree, TTfCom& com, TMRMode& result) {
        // Set before the deletion starts, so the caller has this result even when the deletion
        // throws.
        result = mrmKeep;
        RegisterMinusRecord(ree, com);
    };
}
