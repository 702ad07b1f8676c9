#include "fixedassets/oc_card_dop_tables.h"
#include "fixedassets/oc_card_form.h"

#include "common/app_exception.h"
#include "common/field_access.h"
#include "common/mvalue.h"
#include "fixedassets/movements/move_model.h"
#include "fixedassets/movements/move_operations.h"
#include "fixedassets/movements/move_opers.h"
#include "fixedassets/oc_ask_choice.h"
#include "fixedassets/oc_card_events.h"
#include "fixedassets/oc_groups.h"
#include "fixedassets/oc_register.h"
#include "fixedassets/oc_settings.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/base/utf16_text.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"
#include "tables/xtransaction.h"

#include <QCoreApplication>
#include <QDebug>

#include <cmath>
#include <set>

const char* const kCompAmountFields[kCompAmountCount] = {"SUMMA", "SUMMAV", "S_IZNOC", "S_IZNOV"};
const char* const kCompCardFields[kCompAmountCount] = {"CTOIM", "CTOIV", "S_IZNOC", "S_IZNOV"};
const char* const kCompMoveFields[kCompAmountCount] = {"E_CTOIM", "E_CTOIV", "E_IZNOC", "E_IZNOV"};

namespace {

QString L(const char* text) { return QString::fromLatin1(text); }
bool Is(const QString& name, const char* text) { return name.compare(QLatin1String(text), Qt::CaseInsensitive) == 0; }
bool Editing(const TDataSet& dataSet) { return dataSet.State() == dsEdit || dataSet.State() == dsInsert; }

const char16_t kCompCaption[] = u"Комплектующие и агрегаты";
const char16_t kCompAsk[] = u"Отразить изменения в карточке основных средств ?";
const char16_t kMoveCaption[] = u"Отображение изменений в таблице движения";
const char16_t kMovePrompt[] = u"Выберите вариант отображения информации";
const char16_t kMoveItems[] = u"Воспринимать изменения как правку существующих данных.\n"
                              u"Воспринимать изменения как операцию в таблице движения.\n";
const char16_t kMoveGroup[] = u"Что будем делать ?";
const char16_t kCannotOpen[] = u"Не могу открыть экранную форму...";

TXTable* XTable(TDataSet* dataSet) { return dynamic_cast<TXTable*>(dataSet); }

// The field of the data set by its name in the table's description, else by its own name.
TField* FieldOf(TDataSet& dataSet, const QString& alias)
{
    if (TXTable* t = XTable(&dataSet))
        if (const TTblField* f = t->TblInfo().FindField(alias)) return dataSet.FindField(f->FieldName);
    return dataSet.FindField(alias);
}
TField* FieldOf(TDataSet& dataSet, const char* alias) { return FieldOf(dataSet, L(alias)); }

// A field's value as a finite number (empty: 0); NaN or infinity is refused.
double Number(const TField* field)
{
    if (!field || field->IsNull()) return 0.0;
    const double v = field->AsFloat();
    if (!std::isfinite(v)) throw Exception(QStringLiteral("Недопустимое значение поля ") + field->FieldName());
    return v;
}

void Write(TDataSet& dataSet, const char* alias, double value)
{
    if (!std::isfinite(value)) throw Exception(QStringLiteral("Недопустимое значение поля ") + L(alias));
    if (TField* f = FieldOf(dataSet, alias)) SetFieldValue(*f, TMValue(value));
}

QString LogicalName(TField& field)
{
    if (TXTable* table = XTable(field.DataSet()))
        for (const auto& d : table->TblInfo().Fields)
            if (d->FieldName.compare(field.FieldName(), Qt::CaseInsensitive) == 0) return d->Alias;
    return field.FieldName();
}

int Setting(const char16_t* key, int fallback)
{
    const TDescript* d = GetOCSettings().Find(3, QString::fromUtf16(key));
    return d ? d->Value.AsInteger() : fallback;
}

bool IsCompTable(TDataSet& dataSet)
{
    TXTable* t = XTable(&dataSet);
    return !t || Is(t->TblInfo().Alias, "OC_COMP") || Is(t->TblAlias(), "OC_COMP");
}

QString PhysicalField(const TTblInfo& info, const char* alias)
{
    const TTblField* f = info.FindField(L(alias));
    return f ? f->FieldName : QString();
}

}  // namespace

TOCCardGridContext& CardGridContext()
{
    static TOCCardGridContext context;
    return context;
}

QString CompGroupFilter(const TOCCardFormState& state)
{
    try {
        TMesto* place = state.Places ? state.Places->FindMesto(QStringLiteral("_FIELDS@SUBCOD")) : nullptr;
        if (!place) return {};
        const QString groups = GetOCGroupInfo(place->AsInteger(), 1);
        if (groups.trimmed().isEmpty()) return {};
        TTblInfo info;
        if (!GetTblMan()->GetTblInfo(QStringLiteral("OC_GRPCOMPS"), info)) return {};
        const QString colCod = PhysicalField(info, "COD"), colSub = PhysicalField(info, "SUBCOD");
        if (colCod.isEmpty() || colSub.isEmpty()) return {};
        // The codes are the user's text: only whole numbers go into the statement, as bound
        // values.
        std::vector<qint64> level;
        const QStringList pieces = groups.split(u';');
        if (pieces.isEmpty() || pieces.first().trimmed().isEmpty()) return {};
        for (const QString& piece : pieces) {
            bool ok = false;
            const qint64 code = piece.trimmed().toLongLong(&ok);
            if (ok) level.push_back(code);
            else if (!piece.trimmed().isEmpty()) qWarning() << "component group code skipped:" << piece;
        }
        std::vector<qint64> result;
        std::set<qint64> seen;
        bool first = true;
        while (!level.empty()) {
            TQuery q;
            q.DatabaseName = info.Database;
            QStringList terms;
            for (size_t i = 0; i < level.size(); ++i) terms << (first ? colCod : colSub) + QStringLiteral(" = :c%1").arg(i);
            q.SQL << QStringLiteral("SELECT ") + colCod + QStringLiteral(", ") + colSub + QStringLiteral(" FROM ") +
                         info.PhysicalName
                  << QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" OR "))
                  << QStringLiteral(" ORDER BY ") + colCod;
            for (size_t i = 0; i < level.size(); ++i)
                q.ParamByName(QStringLiteral("c%1").arg(i)).SetAsInteger(int(level[i]));
            q.Open();
            std::vector<qint64> next;
            for (; !q.Eof(); q.Next()) {
                if (first && q.Fields()[1].AsInteger() != 0) continue;
                const qint64 code = q.Fields()[0].AsInteger();
                // A group among its own subgroups is walked once.
                if (!seen.insert(code).second) continue;
                next.push_back(code);
                result.push_back(code);
            }
            q.Close();
            level = std::move(next);
            first = false;
        }
        QStringList terms;
        for (qint64 code : result) terms << QStringLiteral("COD=%1").arg(code);
        return terms.join(QStringLiteral(" OR "));
    } catch (const std::exception&) {
        return {};
    }
}

void OCDopTableLookup(TOCCardGridContext& ctx, TOCCardFormState& state, TXTable& gridTable, TField& field)
{
    TOC_DopTables& dop = ctx.DopTables;
    TXTable chosen;
    bool found = false;
    const QString alias = gridTable.TblInfo().Alias.isEmpty() ? gridTable.TblAlias() : gridTable.TblInfo().Alias;
    try {
        const QString book = Is(alias, "OC_COMP") ? L("OC_COMPS") : Is(alias, "OC_DRAG") ? L("OC_DRAGS") : QString();
        if (Is(alias, "OC_COMP")) dop.CompFilter = CompGroupFilter(state);
        if (!book.isEmpty()) found = GetTfMan()->Lookup(nullptr, chosen, nullptr, nullptr, book);
        QCoreApplication::processEvents();
    } catch (const std::exception&) {
        found = false;
    }
    dop.CompFilter.clear();
    if (!found || !chosen.Active()) return;
    try {
        TField* cod = FieldOf(chosen, "COD");
        const QString text = cod && !cod->IsNull() ? cod->AsString().trimmed() : QString();
        bool number = false;
        const int code = text.toInt(&number);
        // A code kept as a text ("001") goes into a text field as it stands.
        const bool asText = field.DataType() == ftString;
        if (text.isEmpty() || (number && code == 0) || (!number && !asText)) return;
        gridTable.SkipFieldEvent = 1;
        struct TLower {
            TXTable& t;
            ~TLower() { t.SkipFieldEvent = 0; }
        } lower{gridTable};
        if (!Editing(gridTable)) gridTable.Edit();
        SetFieldValue(field, asText ? TMValue(text) : TMValue(code));
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// --- component rows ---

void OCCompFieldChange(TField& field)
{
    TDataSet* ds = field.DataSet();
    // What this step writes is no change of the user's: a price written from an amount does
    // not write the amount again.
    static bool busy = false;
    if (!ds || busy) return;
    busy = true;
    struct TDone {
        ~TDone() { busy = false; }
    } done;
    try {
        TDataSet& row = *ds;
        const QString name = LogicalName(field);
        const double kolvo = Number(FieldOf(row, "KOLVO"));
        if (Is(name, "SUMMA")) {
            if (kolvo > 0) Write(row, "CENA", Number(FieldOf(row, "SUMMA")) / kolvo);
        } else if (Is(name, "SUMMAV")) {
            if (kolvo > 0) Write(row, "CENAV", Number(FieldOf(row, "SUMMAV")) / kolvo);
        } else if (Is(name, "KOLVO")) {
            Write(row, "SUMMA", kolvo * Number(FieldOf(row, "CENA")));
            Write(row, "SUMMAV", kolvo * Number(FieldOf(row, "CENAV")));
        } else if (Is(name, "CENA")) {
            Write(row, "SUMMA", Number(FieldOf(row, "CENA")) * kolvo);
        } else if (Is(name, "CENAV")) {
            if (kolvo > 0) Write(row, "SUMMAV", Number(FieldOf(row, "CENAV")) * kolvo);
        }
    } catch (const std::exception& e) {
        // A value that is not a number leaves the row's other values as they were.
        qWarning() << "component amounts:" << e.what();
    }
}

void RememberCompValues(TOC_DopTables& dop, TDataSet& comp)
{
    for (int i = 0; i < kCompAmountCount; ++i) {
        const TField* f = FieldOf(comp, kCompAmountFields[i]);
        const double v = f && !f->IsNull() ? f->AsFloat() : 0.0;
        dop.CompOldValues[size_t(i)] = std::isfinite(v) ? v : 0.0;
    }
}

void OCCompBeforeDelete(TOC_DopTables& dop, TDataSet& comp)
{
    RememberCompValues(dop, comp);
    if (!IsCompTable(comp)) return;
    const TField* u = FieldOf(comp, "UNICOD");
    dop.RowUnicod = u && !u->IsNull() ? u->AsInteger() : 0;
    dop.Deleting = true;
}

void OCCompAfterDelete(TOCCardGridContext& ctx, TOCCardFormState& state, TDataSet& comp)
{
    if (IsCompTable(comp)) OCCompAfterPost(ctx, state, comp);
}

void OCCompNewRecord(TOC_DopTables& dop, TDataSet& comp)
{
    if (!IsCompTable(comp)) return;
    ++dop.LastUnicod;
    if (TField* u = FieldOf(comp, "UNICOD")) SetFieldValue(*u, TMValue(int(dop.LastUnicod)));
}

qint32 HighestUnicod(TDataSet& comp)
{
    qint32 highest = 0;
    if (!comp.Active()) return 0;
    TField* u = FieldOf(comp, "UNICOD");
    if (!u) return 0;
    comp.DisableControls();
    try {
        for (comp.First(); !comp.Eof(); comp.Next())
            if (!u->IsNull()) highest = std::max(highest, qint32(u->AsInteger()));
    } catch (...) {
        comp.EnableControls();
        throw;
    }
    comp.EnableControls();
    return highest;
}

void ReleaseCompChange(TOC_DopTables& dop)
{
    dop.ChangeActive = false;
    dop.CompOldValues.fill(0.0);
}

namespace {

// The card's movements follow the change (the card itself already took it).
void CompChangeToMoves(TOC_DopTables& dop, TOCCardFormState& state, TDataSet& card)
{
    bool found = false;
    if (TDataSet* moves = state.MoveGrid; moves && moves->Active()) {
        const TField* type = FieldOf(*moves, "OPER_TYPE");
        const TField* comp = FieldOf(*moves, "COD_COMPLECT");
        if (type && comp)
            found = moves->Locate(type->FieldName() + u';' + comp->FieldName(),
                                  {Variant(T(kMoveOperTypes[6].Text)), Variant(int(dop.RowUnicod))});
    }
    const int complect = Setting(u"cfg_OCIComplect", 1);
    if (complect == 1) {
        if (!AskReflectMoveChange(6, true)) return;
    } else if (complect != 0) {
        return;
    }
    int choice = Setting(u"cfg_OCIMove1", 2);
    if (found && !dop.Deleting) choice = 1;
    if (choice == 2)
        choice = OCAskChoice(T(kMoveCaption), T(kMovePrompt), T(kMoveItems), 0, 0, T(kMoveGroup), QString());
    const auto openOperation = [] {
        if (!GetMoveOperations().SetupMoveCompGrid(T(kMoveOperTypes[6].Text), true)) throw Exception(T(kCannotOpen));
    };
    if (choice == 1 && !dop.Deleting) {
        openOperation();
    } else if (found && dop.Deleting) {
        if (choice == 0) state.MoveGrid->Delete();
        else if (choice == 1) openOperation();
    } else if (choice == 0) {
        // Every one of the four values the component changed corrects its movement field.
        const TField* cod = FieldOf(card, "COD");
        const int cardCode = cod && !cod->IsNull() ? cod->AsInteger() : state.CardCod;
        for (int i = 0; i < kCompAmountCount; ++i) {
            if (dop.CompOldValues[size_t(i)] == 0.0) continue;
            TField* f = FieldOf(card, kCompCardFields[i]);
            if (!f) continue;
            GetMoveOperations().CorrectMovesForCardChange(card, state.Open ? state.Form : nullptr, L(kCompMoveFields[i]), cardCode,
                                                          TMValue(f));
        }
    }
}

}  // namespace

void OCCompAfterPost(TOCCardGridContext& ctx, TOCCardFormState& state, TDataSet& comp)
{
    TOC_DopTables& dop = ctx.DopTables;
    // The card's form counts as changed.
    if (state.Places) state.Places->Changed = 1;
    struct TEnd {
        TOC_DopTables& dop;
        ~TEnd() { dop.Deleting = false; }
    } end{dop};
    const TMoveFromCardScope fromCard(state.Open ? state.Form : nullptr);
    bool changed = false;
    try {
        if (!dop.Deleting) {
            const TField* u = FieldOf(comp, "UNICOD");
            dop.RowUnicod = u && !u->IsNull() ? u->AsInteger() : 0;
        }
        dop.ChangeActive = true;
        for (int i = 0; i < kCompAmountCount; ++i) {
            double& old = dop.CompOldValues[size_t(i)];
            if (!dop.Deleting) {
                const double now = Number(FieldOf(comp, kCompAmountFields[i]));
                if (now != old) {
                    changed = true;
                    old = now - old;
                } else {
                    old = 0.0;
                }
            } else if (old != 0.0) {
                changed = true;
                old = -old;
            } else {
                old = 0.0;
            }
        }
    } catch (const std::exception& e) {
        qWarning() << "component change:" << e.what();
        return;
    }
    const int complect = Setting(u"cfg_OCIComplect", 1);
    if (complect == 2) changed = false;
    else if (complect == 1 && changed)
        changed = GetPrompts().Message(TMsgKind::Confirmation, T(kCompCaption), T(kCompAsk), mbYes | mbNo, mrYes) == mrYes;
    if (!changed || !state.CardTable) return;

    TDataSet& card = *state.CardTable;
    TXTable* cardX = XTable(&card);
    static const TTblInfo none;
    const TTblInfo& cardInfo = cardX ? cardX->TblInfo() : none;
    // The card's sums, its dependent values and the movements' correction stand or fall
    // together: a failure leaves the card as it was and is shown.
    std::vector<std::pair<TField*, QVariant>> before;
    for (const auto& d : cardInfo.Fields)
        if (TField* f = card.FindField(d->FieldName)) before.emplace_back(f, f->IsNull() ? QVariant() : f->Value());
    const TDataSetState cardState = card.State();
    TXTransaction tx(cardInfo.Database, JoinCardFormTransaction(state, card));
    try {
        tx.Start();
        if (!Editing(card)) card.Edit();
        for (int i = 0; i < kCompAmountCount; ++i) {
            const double delta = dop.CompOldValues[size_t(i)];
            if (delta == 0.0) continue;
            TField* f = FieldOf(card, kCompCardFields[i]);
            if (!f) continue;
            const double now = Number(f) + delta;
            if (!std::isfinite(now)) throw Exception(QStringLiteral("Недопустимое значение поля ") + f->FieldName());
            SetFieldValue(*f, TMValue(now));
            UpdateCardDependentValues(&state, card, cardInfo, L(kCompCardFields[i]));
        }
        if (CardValuesChanged(card)) CompChangeToMoves(dop, state, card);
        tx.Commit();
    } catch (const std::exception& e) {
        tx.Rollback();
        for (auto& [f, v] : before) {
            auto change = std::move(f->OnChange);
            auto validate = std::move(f->OnValidate);
            f->OnChange = nullptr;
            f->OnValidate = nullptr;
            try {
                if (v.isNull()) f->Clear();
                else f->SetValue(v);
            } catch (const std::exception&) {
            }
            f->OnChange = std::move(change);
            f->OnValidate = std::move(validate);
        }
        if (cardState == dsBrowse && card.State() == dsEdit) card.Cancel();
        if (!dynamic_cast<const EAbort*>(&e)) ShowAppException(e);
    }
    try {
        RememberCardValues(card);
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void ApplyCompDeltasToMove(TOC_DopTables& dop, TDataSet& card, TDataSet& move)
{
    const bool inserting = move.State() == dsInsert;
    if (!dop.ChangeActive || (!inserting && move.State() != dsEdit)) return;
    for (int i = 0; i < kCompAmountCount; ++i) {
        const double value = Number(FieldOf(card, kCompCardFields[i]));
        if (inserting) Write(move, kCompMoveFields[i], value);
        Write(move, kCompCardFields[i], value - dop.CompOldValues[size_t(i)]);
    }
    ReleaseCompChange(dop);
}

