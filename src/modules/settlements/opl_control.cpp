// The settlements control of one document: the door every caller goes through to include a
// document in OPLATA, take it out, show its lines or ask whether it is there.

#include "modules/settlements/opl_control.h"

#include "accounting/doc_types.h"
#include "accounting/prov_numbers.h"
#include "common/app_exception.h"
#include "common/choice.h"
#include "common/mvalue.h"
#include "common/wait_window.h"
#include "configdb/config_dialog_params.h"
#include "documents/osn_params.h"
#include "documents/ref_field_actions.h"
#include "modules/settlements/opl_checks.h"
#include "modules/settlements/opl_doks.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "screenforms/save_table.h"
#include "tableforms/mas_ob.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

#include <QCoreApplication>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

const QString kCaption = QStringLiteral("Контроль взаиморасчетов");

bool Blank(const QString& s) { return s.trimmed().isEmpty(); }

int Whole(TMasOb& places, const QString& name) { return places.GetValue(name, TMValue(0)).AsInteger(); }
QString Text(TMasOb& places, const QString& name) { return places.GetValue(name, TMValue(QString())).AsString(); }
TMDate Day(TMasOb& places, const QString& name)
{
    const TMValue v = places.GetValue(name, TMValue(TMDate()));
    if (!v.Filled() || v.IsNullOrEmpty()) return TMDate();
    return TMDate(v);
}

QString Title(const TReeInfo& type, const QString& number) { return type.NAME_D.trimmed() + QStringLiteral(" с номером ") + number.trimmed(); }

// The wait box of one call: the caller's, or one of its own made when first wanted.
class TControlWait {
public:
    explicit TControlWait(TWaitBox* caller) : caller_(caller) {}
    TWaitBox* Box() { return caller_ ? caller_ : own_.get(); }
    void Own(const QString& text)
    {
        if (!caller_ && !own_) own_ = std::make_unique<TWaitBox>(text);
    }
    void Say(const QString& text)
    {
        if (TWaitBox* b = Box()) b->SetText(text);
    }
    void Hide()
    {
        if (TWaitBox* b = Box()) b->HideWaitBox();
    }
    void Show()
    {
        if (TWaitBox* b = Box()) b->SetVisible(true);
    }
    // Before a message of the final stage: the caller's box hidden, an own box emptied.
    void Restore()
    {
        if (caller_) caller_->HideWaitBox();
        else if (own_) own_->PopAll();
    }

private:
    TWaitBox* caller_;
    std::unique_ptr<TWaitBox> own_;
};

// The journal of the document: a child window or a modal one; the view is the journal
// window's to build.
void ViewJournal(TMasOb& places, qint32 type, const QString& number, bool modal)
{
    const qint32 id = Whole(places, QStringLiteral("DOC@ID"));
    if (const auto& journal = OplControlSteps().ShowDocOplata) journal(type, id, number, modal);
    else if (const auto& show = FieldSettlementSteps().ShowDocOplata) show(type, id, number);
    else GetPrompts().Message(TMsgKind::Information, ApplicationTitle(), QStringLiteral("Команда пока недоступна: взаиморасчеты"), mbOK, mrOk);
}

// The direction of the payment; asked when the document does not tell it (`asked` then set).
// 0: cancelled.
int Direction(bool fromPosting, TMasOb& places, bool notInRegister, const TReeInfo& type, const QString& title, TControlWait& wait,
              bool* asked = nullptr)
{
    int direction = GetPaymentDirection(fromPosting, places, notInRegister, type, kCaption);
    if (direction != odUnknown) return direction;
    if (asked) *asked = true;
    wait.Hide();
    const int answer = AskChoice(kCaption, title, QStringLiteral("Платят нам, мы поставщики\nПлатим мы, мы покупатели"), 0, 0,
                                 QStringLiteral("Укажите направление платежа"));
    if (answer < 0) return odUnknown;
    wait.Show();
    QCoreApplication::processEvents();
    return answer + 1;
}

// The related document in a fresh array: added to the model when the journal check lets it.
bool AddRelated(TOplDoks& model, qint32 type, const QString& number, qint32 id, const TMDate& date, int direction,
                const std::function<void(TMasOb&, int)>& fill = {})
{
    if (type == 0) return false;
    TMasOb places;
    TReeInfo info;
    const int found = CheckDocForJournal(type, number, id, date, places, info, direction, true, nullptr);
    if (found == 0) return false;
    if (fill) fill(places, found);
    return model.AddDocument(info, places, found == 2);
}

// The G_X row's fields by their description names.
struct TGxLine {
    TXTable* Table = nullptr;
    std::map<QString, QString> Names;  // description name → physical name
    bool Complete = false;
    QString Physical(const char* name) const
    {
        const auto it = Names.find(QLatin1String(name));
        return it == Names.end() ? QString() : it->second;
    }
    TField* Field(const char* name) const
    {
        const QString physical = Physical(name);
        return physical.isEmpty() ? nullptr : Table->FindField(physical);
    }
};

const char* const kGxRequired[] = {"NOM", "NOM_PROV", "DATA_D", "TIP_O", "NOM_O", "TIP_A", "NOM_A",
                                   "TIP_B", "NOM_B", "TIP_D", "NOM_D", "ID_D", "S_SUM", "S_SUM_V"};
const char* const kGxOptional[] = {"ID_OSN", "D_OSN", "ID_A", "DAT_A", "ID_B", "DAT_B"};

TGxLine ReadGxLine(TXTable& table)
{
    TGxLine line;
    line.Table = &table;
    int required = 0;
    for (const auto& f : table.TblInfo().Fields) {
        const QString name = f->Alias.trimmed().toUpper();
        for (const char* r : kGxRequired)
            if (name == QLatin1String(r) && !line.Names.count(name)) {
                line.Names[name] = f->FieldName;
                ++required;
            }
        for (const char* o : kGxOptional)
            if (name == QLatin1String(o)) line.Names[name] = f->FieldName;
    }
    line.Complete = required == int(std::size(kGxRequired));
    return line;
}

// The lines of the operation that concern the document, one row a line; null when the row's
// operation number is 0.
std::unique_ptr<TQuery> OperationLines(const TGxLine& line, qint32 type, const QString& number)
{
    TField* nom = line.Field("NOM");
    if (!nom || nom->IsNull() || nom->AsInteger() == 0) return nullptr;
    const TTblInfo& info = line.Table->TblInfo();
    const int kind = info.EffectiveServerKind();
    const auto q = [&](const char* name) { return SqlIdentifier(line.Physical(name), kind); };
    QStringList select = {q("S_SUM"), q("S_SUM_V"), q("TIP_O"), q("NOM_O"), q("TIP_A"), q("NOM_A"), q("TIP_B"), q("NOM_B")};
    for (const char* o : kGxOptional)
        if (!line.Physical(o).isEmpty()) select << q(o);
    const int prefix = ProvNumPrefix(line.Field("NOM_PROV")->AsInteger());
    auto query = std::make_unique<TQuery>();
    query->DatabaseName = info.Database;
    QStringList sql = {QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")),
                       QStringLiteral("FROM ") + SqlIdentifier(info.PhysicalName, kind, true),
                       QStringLiteral("WHERE (") + q("NOM") + QStringLiteral(" = :nom AND ") + q("NOM_PROV") + QStringLiteral(" >= :lo AND ") +
                           q("NOM_PROV") + QStringLiteral(" < :hi AND ") + q("DATA_D") + QStringLiteral(" = :dd)"),
                       QStringLiteral("AND ") + q("TIP_D") + QStringLiteral(" = :tip AND ") + q("NOM_D") + QStringLiteral(" = :nomd")};
    TField* idD = line.Field("ID_D");
    if (idD) sql << QStringLiteral("AND (") + q("ID_D") + QStringLiteral(" = :idd OR ") + q("ID_D") + QStringLiteral(" IS NULL)");
    query->SQL = sql;
    query->ParamByName(QStringLiteral("nom")).SetAsInteger(nom->AsInteger());
    query->ParamByName(QStringLiteral("lo")).SetAsInteger(qint32(qint64(prefix) * 10000000));
    query->ParamByName(QStringLiteral("hi")).SetAsInteger(qint32(qint64(prefix + 1) * 10000000));
    query->ParamByName(QStringLiteral("dd")).SetAsDateTime(line.Field("DATA_D")->AsDateTime());
    query->ParamByName(QStringLiteral("tip")).SetAsInteger(type);
    query->ParamByName(QStringLiteral("nomd")).SetAsString(number);
    if (idD) query->ParamByName(QStringLiteral("idd")).SetAsInteger(idD->IsNull() ? 0 : idD->AsInteger());
    return query;
}

// Each line of the operation adds the first of its documents O, A, B that fits the model;
// a current document missing from its register takes the lines' sums.
bool AddOperationDocs(TOplDoks& model, TQuery& lines, TMasOb& current, int direction, bool notInRegister)
{
    bool added = false;
    Currency total, totalV;
    const QString valCod = Text(current, QStringLiteral("VAL@VALCOD"));
    const TMDate docDate = Day(current, QStringLiteral("DOC@DATA_D"));
    lines.Open();
    struct TSlot {
        const char *tip, *nom, *id, *date;
    };
    const TSlot gxSlots[] = {{"TIP_O", "NOM_O", "ID_OSN", "D_OSN"}, {"TIP_A", "NOM_A", "ID_A", "DAT_A"}, {"TIP_B", "NOM_B", "ID_B", "DAT_B"}};
    for (; !lines.Eof(); lines.Next()) {
        const Currency sum = Currency::FromDouble(lines.Fields().Fields(0).AsFloat());
        const Currency sumV = Currency::FromDouble(lines.Fields().Fields(1).AsFloat());
        for (const TSlot& s : gxSlots) {
            const int index = int(&s - gxSlots);
            const qint32 tip = lines.Fields().Fields(2 + index * 2).IsNull() ? 0 : lines.Fields().Fields(2 + index * 2).AsInteger();
            const QString nom = lines.Fields().Fields(3 + index * 2).AsString();
            TField* idField = lines.FindField(QLatin1String(s.id));
            TField* dateField = lines.FindField(QLatin1String(s.date));
            const qint32 id = idField && !idField->IsNull() ? idField->AsInteger() : 0;
            const TMDate date = dateField && !dateField->IsNull() ? TMDate(dateField->AsDateTime(), false) : TMDate();
            const bool ok = AddRelated(model, tip, nom, id, date, direction, [&](TMasOb& places, int found) {
                if (found != 2) return;
                places.SetValue(QStringLiteral("SUM@SUM_DN"), TMValue(sum.ToDouble()));
                places.SetValue(QStringLiteral("VAL@SUM_DN_V"), TMValue(sumV.ToDouble()));
                places.SetValue(QStringLiteral("VAL@VALCOD"), TMValue(valCod));
                if (date.IsNull()) places.SetValue(QStringLiteral("DOC@DATA_D"), TMValue(docDate));
            });
            if (!ok) continue;
            added = true;
            if (notInRegister) {
                total += sum;
                totalV += sumV;
            }
            break;
        }
    }
    if (notInRegister && (OplMoney::Counts(total) || OplMoney::Counts(totalV))) {
        model.MainDok->Sum = total;
        model.MainDok->SumV = totalV;
    }
    return added;
}

// The places of an operation's line the document's own places do not replace.
const char* const kLinePlaces[] = {"G_X@COD1", "_FIELDS@CONTROL"};

std::vector<std::pair<QString, TMValue>> LinePlaces(TMasOb& places)
{
    std::vector<std::pair<QString, TMValue>> kept;
    for (const char* name : kLinePlaces)
        if (places.FindMesto(QLatin1String(name))) kept.emplace_back(QLatin1String(name), places.GetValue(QLatin1String(name), TMValue()));
    return kept;
}

void KeepLinePlaces(TMasOb& places, const std::vector<std::pair<QString, TMValue>>& kept)
{
    for (const auto& [key, value] : kept) {
        if (!places.FindMesto(key)) {
            const QString group = key.section(u'@', 0, 0), name = key.section(u'@', 1);
            places.AddMesto(new TMesto(TMName(QString(), name, name, QString(), group, QString(), QString()), 0, 0));
        }
        places.SetValue(key, value);
    }
}

// The final stage of an error text: silent where the caller goes on by itself, a message,
// or in a mass run the choice between stopping and skipping.
bool Refuse(int mode, const QString& text, TControlWait& wait, TMasOplatOpts* mass)
{
    if (mode == -1 || mode == -3) return true;
    if (mode == -4) return false;
    wait.Restore();
    if (!mass) {
        GetPrompts().Message(TMsgKind::Warning, kCaption, text, mbOK, mrOk);
        return false;
    }
    const int answer = AskChoice(kCaption, text,
                                 QStringLiteral("Прервать массовое включение в журнал взаиморасчетов\n"
                                                "Пропустить этот документ и продолжить обработку"));
    if (answer == 1) ++mass->SkippedByOperator;
    else mass->StopAll = true;
    return false;
}

// A deletion of a document the control could not read whose lines stay in the journal is
// refused: the register would keep no trace of the journal's lines.
bool DeletionAllowed(qint32 type, qint32 id, const QString& number, const QString& title)
{
    if (type == 0 || (id < 1 && Blank(number))) return true;
    if (CountJournalLines(type, id, number) <= 0) return true;
    GetPrompts().Message(TMsgKind::Warning, kCaption,
                         title + QStringLiteral(":\nдокумент включен в журнал взаиморасчетов.\n"
                                                "Удалить его можно только после исключения из журнала"),
                         mbOK, mrOk);
    return false;
}

// The mode after the choice of modes 9 and 10; nullopt when cancelled.
std::optional<int> ChooseAction(int mode, int kind, const QString& title, TControlWait& wait)
{
    const bool exclusion = GetOplatEditMode(kind) < 4;
    QString items = QStringLiteral("Включить в журнал взаиморасчетов\n");
    if (exclusion) items += QStringLiteral("Исключить документ из журнала\n");
    items += QStringLiteral("Просмотреть журнал по документу");
    wait.Hide();
    const int answer = AskChoice(title, QString(), items, 0);
    if (answer < 0) return std::nullopt;
    if (answer == 0) return 2;
    if (answer == 1 && exclusion) return -2;
    return mode - 2;
}

// The offset acts' handler of another module, when one is registered.
TSaveTableEvent::TSettlementsEvent OffsetActHandler()
{
    const TSaveTableEvent* e = GetSaveTable().AliasEvents(QStringLiteral("AKT_VZM"));
    return e && e->OnSettlementsControl ? e->OnSettlementsControl : TSaveTableEvent::TSettlementsEvent();
}

bool SameFormat(const TReeInfo& type, const char* format) { return type.FORMAT.trimmed().compare(QLatin1String(format), Qt::CaseInsensitive) == 0; }

// The advance report's inclusion, or its stand-in while that work is not installed.
bool AvansReport(const TReeInfo& type, TMasOb& places, TMasOplatOpts* mass, int mode, TWaitBox* wait)
{
    const auto& include = OplControlSteps().IncludeAvansReport;
    if (!include) {
        GetPrompts().Message(TMsgKind::Information, kCaption, QStringLiteral("Команда пока недоступна: авансовые отчеты"), mbOK, mrOk);
        return false;
    }
    try {
        return include(type, places, mass, mode, wait);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    return false;
}

}  // namespace

TOplControlSteps& OplControlSteps()
{
    static TOplControlSteps steps;
    return steps;
}

int CountJournalLines(qint32 type, qint32 id, const QString& number)
{
    TOplDoks names(1, odPartnerPays, 0);
    if (!names.CheckStructure(nullptr)) return -1;
    const TTblInfo& info = names.TblInfo;
    const int kind = info.EffectiveServerKind();
    QStringList parts;
    for (int i = 0; i < 3; ++i) {
        const QString key = id >= 1 ? SqlIdentifier(names.NameIdX[i], kind) + QStringLiteral(" = :id")
                                    : SqlIdentifier(names.NameNom[i], kind) + QStringLiteral(" = :nom");
        parts << QStringLiteral("(") + SqlIdentifier(names.NameTip[i], kind) + QStringLiteral(" = :tip AND ") + key + QStringLiteral(")");
    }
    TQuery q;
    q.DatabaseName = info.Database;
    q.SQL = QStringList{QStringLiteral("SELECT COUNT(*) FROM ") + SqlIdentifier(info.PhysicalName, kind, true),
                        QStringLiteral("WHERE ") + parts.join(QStringLiteral(" OR "))};
    q.ParamByName(QStringLiteral("tip")).SetAsInteger(type);
    if (id >= 1) q.ParamByName(QStringLiteral("id")).SetAsInteger(id);
    else q.ParamByName(QStringLiteral("nom")).SetAsString(number);
    q.Open();
    return q.Fields().Fields(0).AsInteger();
}

bool OplataControl(TMasOb& places, bool fromPosting, int mode, TWaitBox* callerWait, TMasOplatOpts* mass)
{
    TControlWait wait(callerWait);
    std::optional<TWaitCursor> cursor;
    if (!callerWait) cursor.emplace();
    const int postingMark = places.FindMesto(QStringLiteral("DOC@NOM")) ? Whole(places, QStringLiteral("DOC@NOM")) : 0;
    qint32 type = Whole(places, QStringLiteral("DOC@TYP_D"));
    const QString number = Text(places, QStringLiteral("DOC@NOM_D"));
    const TMDate date = Day(places, QStringLiteral("DOC@DATA_D"));
    QString error;
    if (type == 0) error = QStringLiteral("Не указан тип документа");
    else if (Blank(number)) error = QStringLiteral("Не указан номер документа");
    if (!error.isEmpty()) return Refuse(mode, error, wait, mass);

    if (mode == 7 || mode == 8) {
        if (callerWait) callerWait->PopAll();
        ViewJournal(places, type, number, mode == 8);
        return false;
    }
    TReeInfo info;
    if (!GetReeInfo(type, mode == -3 ? riQuiet : 0, info)) return false;
    const QString title = Title(info, number);
    const qint32 id = Whole(places, QStringLiteral("DOC@ID"));
    if (info.WHERE_OPL == 0 || (mode == -3 && info.AUTO_OPL.trimmed() != u"п")) {
        // A document of a type the journal does not keep may still be named there: its
        // deletion waits until the lines are gone.
        if (mode == -1 && !DeletionAllowed(type, id, number, title)) return false;
        return Refuse(mode, info.NAME_D.trimmed() + QStringLiteral(" не имеет отношения к Журналу оплаты"), wait, mass);
    }
    if (mode == 9 || mode == 10) {
        const std::optional<int> chosen = ChooseAction(mode, info.WHERE_OPL, title, wait);
        if (!chosen) return false;
        mode = *chosen;
        if (mode == 7 || mode == 8) {
            ViewJournal(places, type, number, mode == 8);
            return false;
        }
        wait.Show();
    }
    wait.Own(QStringLiteral("Подготовка..."));

    bool result = false;
    try {
        if (SameFormat(info, "AVOT_M") && mode >= 0) {
            if (fromPosting) {
                TReeInfo again = info;
                if (CheckDocForJournal(type, number, id, date, places, again, 0, true, nullptr) == 0) return false;
            }
            return AvansReport(info, places, mass, mode, wait.Box());
        }
        if (SameFormat(info, "AKT_VZM")) {
            if (fromPosting) {
                TReeInfo again = info;
                if (CheckDocForJournal(type, number, id, date, places, again, 0, true, nullptr) == 0) return false;
            }
            if (const auto handler = OffsetActHandler()) return handler(info, places, wait.Box(), mode, mass);
            if (mode == 1) return false;
            wait.Restore();
            GetPrompts().Message(TMsgKind::Information, kCaption,
                                 QStringLiteral("В задаче \"") + ApplicationTitle() +
                                     QStringLiteral("\" эта операция\nдля актов взаимозачета не предусмотрена"),
                                 mbOK, mrOk);
            if (mass) mass->StopAll = true;
            return false;
        }

        // The current document, and with a posting the lines of its operation.
        bool notInRegister = false;
        std::optional<TGxLine> gx;
        std::unique_ptr<TQuery> opLines;
        qint32 basisType = 0, basisId = 0, currentId = id;
        QString basisNumber;
        TMDate basisDate;
        if (fromPosting) {
            auto* table = dynamic_cast<TXTable*>(places.GetDataSet());
            if (table && table->Active() && table->TblAlias().compare(QStringLiteral("G_X"), Qt::CaseInsensitive) == 0) {
                gx = ReadGxLine(*table);
                if (!gx->Complete) {
                    wait.Restore();
                    GetPrompts().Message(TMsgKind::Error, kCaption, QStringLiteral("Неполная структура таблицы G_X"), mbOK, mrOk);
                    if (mass) mass->StopAll = true;
                    return false;
                }
                opLines = OperationLines(*gx, type, number);
            }
            if (!opLines) {
                basisType = Whole(places, QStringLiteral("OSN@T_OSN"));
                basisNumber = Text(places, QStringLiteral("OSN@N_OSN"));
                basisDate = Day(places, QStringLiteral("OSN@D_OSN"));
                basisId = Whole(places, QStringLiteral("OSN@ID"));
            } else if (TField* idD = gx->Field("ID_D")) {
                currentId = idD->IsNull() ? 0 : idD->AsInteger();
            }
            // The check reads no type settings without an expected direction: it is given the
            // type's own, read above. The document found in its register is loaded over the
            // line's places: the operation's partner and direction sign stay the line's.
            const std::vector<std::pair<QString, TMValue>> line = LinePlaces(places);
            TReeInfo own = info;
            if (CheckDocForJournal(type, number, currentId, date, places, own, 0, true, nullptr) == 0) notInRegister = true;
            else KeepLinePlaces(places, line);
        }

        const int direction = Direction(fromPosting, places, notInRegister, info, title, wait);
        if (direction == odUnknown) return false;
        const int partner = GetDocPartnerCode(fromPosting, places, direction, notInRegister);
        if (partner == 0 && !SameFormat(info, "AVOT_M")) {
            if (mode == -1 && !DeletionAllowed(type, id, number, title)) return false;
            return Refuse(mode, notInRegister ? QStringLiteral("Не указан код партнера") : title + QStringLiteral(".\nВ документе не указан код партнера"),
                          wait, mass);
        }
        TOplDoks model(info.WHERE_OPL, direction, partner);
        if (!model.AddDocument(info, places, notInRegister)) return false;

        if (mode >= 0) {
            bool basisWanted = true;
            if (fromPosting) {
                wait.Say(QStringLiteral("Просмотр хозоперации..."));
                if (opLines) {
                    if (AddOperationDocs(model, *opLines, places, direction, notInRegister)) basisWanted = false;
                } else if (AddRelated(model, basisType, basisNumber, basisId, basisDate, direction)) {
                    basisWanted = false;
                }
            }
            if (basisWanted)
                AddRelated(model, Whole(places, QStringLiteral("OSN@T_OSN")), Text(places, QStringLiteral("OSN@N_OSN")),
                           places.FindMesto(QStringLiteral("OSN@ID")) ? Whole(places, QStringLiteral("OSN@ID")) : 0,
                           Day(places, QStringLiteral("OSN@D_OSN")), direction);
        }
        result = model.IncludeDocument(info, wait.Box(), mode, mass);
        if (result && postingMark != 0 && mode < 0) places.SetValue(QStringLiteral("DOC@NOM"), TMValue(model.MainDok->Nom));
    } catch (const EAbort&) {
        wait.Restore();
    } catch (const std::exception& e) {
        wait.Restore();
        ShowAppException(e);
    }
    // The posting mark of a document whose operation went with its lines.
    if (postingMark != 0 && mode < 0 && mode != -4 && Whole(places, QStringLiteral("DOC@NOM")) == 0)
        if (auto* table = dynamic_cast<TXTable*>(places.GetDataSet())) {
            if (TField* f = table->FieldByArrayElement(QStringLiteral("DOC@NOM"), TXTable::erSilent)) {
                if (table->State() != dsEdit && table->State() != dsInsert) table->Edit();
                f->Clear();
                table->Post();
            }
        }
    return result;
}

bool OplataControlDoc(const TReeInfo& type, TMasOb& places, TOsnParams& bases)
{
    const qint32 code = Whole(places, QStringLiteral("DOC@TYP_D"));
    const QString number = Text(places, QStringLiteral("DOC@NOM_D"));
    if (type.WHERE_OPL == 0 || code == 0 || Blank(number)) return false;
    if (SameFormat(type, "AVOT_M")) {
        TWaitBox wait(QStringLiteral("Подготовка..."));
        return AvansReport(type, places, nullptr, 1, &wait);
    }
    if (SameFormat(type, "AKT_VZM")) {
        const auto handler = OffsetActHandler();
        if (!handler) return false;
        TWaitBox wait(QStringLiteral("Подготовка..."));
        return handler(type, places, &wait, 1, nullptr);
    }
    const QString title = Title(type, number);
    const qint32 basisType = Whole(places, QStringLiteral("OSN@T_OSN"));
    const QString basisNumber = Text(places, QStringLiteral("OSN@N_OSN"));
    const TMDate basisDate = Day(places, QStringLiteral("OSN@D_OSN"));
    const qint32 basisId = Whole(places, QStringLiteral("OSN@ID"));
    bool several = false;
    TReeInfo second;
    if (bases.Numbers.Count() >= 2 && basisId == 0 && bases.BasisType == basisType && Blank(basisNumber)) {
        qint32 t = bases.BasisType;
        several = GetReeInfo(t, riQuiet, second) && second.WHERE_OPL != 0 && second.WHERE_OPL != type.WHERE_OPL;
    }
    bool asked = false;
    if (type.AUTO_OPL.trimmed() != u"а") {
        if (!several) return false;
        asked = true;
        if (GetPrompts().Message(TMsgKind::Confirmation, kCaption,
                                 title + QStringLiteral(" имеет несколько оснований.\nКорректно включить такой документ в журнал взаиморасчетов\n"
                                                        "можно только одновременно с записью документа в рееестр.\n\n"
                                                        "Будем включать документ в журнал взаиморасчетов?"),
                                 mbYes | mbNo, mrYes) != mrYes)
            return false;
    }
    TControlWait wait(nullptr);
    wait.Own(QStringLiteral("Подготовка..."));
    bool result = false;
    try {
        const int direction = Direction(false, places, false, type, title, wait, &asked);
        if (direction == odUnknown) return false;
        const int partner = GetDocPartnerCode(false, places, direction, false);
        if (partner == 0) {
            if (asked) {
                wait.Restore();
                GetPrompts().Message(TMsgKind::Information, kCaption, title + QStringLiteral(".\nВ документе не указан код партнера"), mbOK, mrOk);
            }
            return false;
        }
        TOplDoks model(type.WHERE_OPL, direction, partner);
        if (!model.AddDocument(type, places, false)) return false;
        if (several) {
            for (int i = 0; i < bases.Numbers.Count(); ++i) {
                const QString key = i < bases.Ids.Count() ? bases.Ids.Text(i).trimmed() : QString();
                bool digits = !key.isEmpty();
                for (QChar c : key) digits = digits && c.isDigit();
                TMasOb related;
                TReeInfo info = second;
                if (CheckDocForJournal(bases.BasisType, bases.Numbers.Text(i), digits ? key.toInt() : 0, TMDate(), related, info, 0,
                                       true, nullptr) == 1)
                    model.AddDocument(info, related, false);
            }
        } else {
            AddRelated(model, basisType, basisNumber, basisId, basisDate, direction);
        }
        result = model.IncludeDocument(type, wait.Box(), 1, nullptr);
    } catch (const EAbort&) {
        wait.Restore();
    } catch (const std::exception& e) {
        wait.Restore();
        ShowAppException(e);
    }
    return result;
}
