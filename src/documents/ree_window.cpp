#include "documents/ree_window.h"
#include "documents/ree_guards.h"

#include "accounting/buh_period.h"
#include "commondb/id_service.h"
#include "common/app_exception.h"
#include "configdb/config_db.h"
#include "documents/ree_handlers.h"
#include "documents/ree_places.h"
#include "formula/descript.h"
#include "formula/propis.h"
#include "platform/base/date_time.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/db/field.h"
#include "platform/db/filter_expr.h"
#include "platform/db/sql_dialect.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

#include <QObject>
#include <QRegularExpression>

namespace {

QString MonthText(int year, int month)
{
    return QStringLiteral("%1%2").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
}
int YearOf(const QString& period) { return period.left(4).toInt(); }
int MonthOf(const QString& period) { return period.mid(4, 2).toInt(); }
// A period text the arithmetic can take: six digits, month 01 to 12.
bool GoodPeriod(const QString& period)
{
    if (period.size() != 6) return false;
    for (QChar c : period)
        if (c < u'0' || c > u'9') return false;
    const int m = MonthOf(period);
    return m >= 1 && m <= 12;
}
// The calendar quarter of a month.
TReePeriod QuarterOf(int year, int month)
{
    const int first = (month - 1) / 3 * 3 + 1;
    return {MonthText(year, first), MonthText(year, first + 2)};
}

// The server the table lives on, a local copy of it or not.
bool IsSqlServer(const TXTable& table) { return table.TblInfo().ServerKind > TblServer::FoxPro; }

const TTblField* NomDescr(const TXTable& table) { return table.TblInfo().FindFieldByArrayElement(QStringLiteral("DOC@NOM")); }
const TTblField* ExecutedDescr(const TXTable& table) { return table.TblInfo().FindField(QStringLiteral("EXECUTED")); }

// The register's caption window as the table-form machinery sees it.
TTfWindowLink* CaptionLink(const TReeCargo& cargo) { return dynamic_cast<TTfWindowLink*>(cargo.CaptionForm); }

// Runs a menu command: the silent abort stays silent, any other failure is shown.
void Guarded(const std::function<void()>& run)
{
    try {
        run();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// The control of the settlements journal in a mode, over the register of the item.
void RunOplata(TTfCom& com, int mode)
{
    if (auto& include = ReeWindowSteps().IncludeDocsInOplata) include(com, mode);
}

// A parameter read as text; the record's default when the parameter database has none.
QString ParamText(TReeParam which)
{
    TDescript& d = ReeParam(which);
    QString value = d.DefaultText;
    if (TConfigDB* db = GetConfigDB()) db->ReadStr(d, value);
    return value;
}

bool DigitsOnly(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    for (QChar c : t)
        if (c < u'0' || c > u'9') return false;
    return true;
}

}  // namespace

TReeColors& ReeColors()
{
    static TReeColors colors;
    return colors;
}

TReeWindowSteps& ReeWindowSteps()
{
    static TReeWindowSteps steps;
    return steps;
}

// ---- the period

TReePeriod NextReePeriod(const QString& kind, const TReePeriod& period)
{
    if (!GoodPeriod(period.End)) return period;
    int year = YearOf(period.End);
    int month = MonthOf(period.End) + 1;
    if (month > 12) {
        month = 1;
        ++year;
    }
    TReePeriod next{MonthText(year, month), QString()};
    if (kind == u"1") next.End = next.Beg;
    else if (kind == u"9") next.End = MonthText(year, 12);
    // The quarter of the new first month: a period that was no calendar quarter does not
    // carry its misalignment on, and never ends before it begins.
    else next = QuarterOf(year, month);
    return next;
}

TReePeriod PrevReePeriod(const QString& kind, const TReePeriod& period)
{
    if (!GoodPeriod(period.Beg)) return period;
    int year = YearOf(period.Beg);
    int month = MonthOf(period.Beg) - 1;
    if (month < 1) {
        month = 12;
        --year;
    }
    TReePeriod prev{QString(), MonthText(year, month)};
    if (kind == u"1") prev.Beg = prev.End;
    else if (kind == u"9") prev.Beg = MonthText(year, 1);
    else prev = QuarterOf(year, month);
    return prev;
}

QString ReePeriodCaption(const QString& caption, const TReePeriod& period)
{
    if (period.Beg.trimmed().isEmpty()) return caption;
    const QString za = T(ReeWindowText::For);
    QString out = caption;
    // Only a period this register wrote is cut: a caption of its own with " за " in it
    // ("Расчеты за услуги") keeps its words.
    static const QRegularExpression written(QStringLiteral("^(\\S+ \\d{4} года|\\d{4} год|\\d-й квартал \\d{4} года)$"));
    if (const qsizetype at = out.lastIndexOf(za); at >= 0 && written.match(out.mid(at + za.size())).hasMatch())
        out.truncate(at);
    if (period.Beg == period.End) {
        QString words;
        try {
            words = PropisDate(period.Beg);
        } catch (const std::exception&) {
            // A month that is no month shows as it is.
            words = period.Beg;
        }
        return out + za + words;
    }
    const QString year = period.Beg.left(4);
    if (year == period.End.left(4) && period.Beg.mid(4) == u"01" && period.End.mid(4) == u"12")
        return out + za + year + T(ReeWindowText::Year);
    const int quarter = (MonthOf(period.Beg) - 1) / 3 + 1;
    return out + za + QString::number(quarter) + T(ReeWindowText::Quarter) + year + T(ReeWindowText::OfYear);
}

TBoundSQL TReeCargo::PeriodCondition(const QString& prefix) const
{
    TBoundSQL out;
    QString p = prefix.trimmed();
    if (!p.isEmpty() && !p.contains(u'.')) p += u'.';
    // The condition goes to the server, not to the local copy.
    const int kind = Table ? int(Table->TblInfo().ServerKind) : TblServer::Paradox;
    auto name = [&](const QString& field) { return p + SqlIdentifier(field, kind); };
    if (RgmField.trimmed().isEmpty()) {
        if (DateField.trimmed().isEmpty() || DateBeg.IsNull() || DateEnd.IsNull()) return out;
        out.Text = name(DateField) + QStringLiteral(" >= :REE_DATE_BEG AND ") + name(DateField) +
                   QStringLiteral(" <= :REE_DATE_END");
        out.Params.emplace_back(QStringLiteral("REE_DATE_BEG"), QVariant(ToQDate(DateBeg.DateTime())));
        out.Params.emplace_back(QStringLiteral("REE_DATE_END"), QVariant(ToQDate(DateEnd.DateTime())));
        return out;
    }
    if (PeriodBeg == PeriodEnd) {
        out.Text = name(RgmField) + QStringLiteral(" = :REE_RGM");
        out.Params.emplace_back(QStringLiteral("REE_RGM"), QVariant(PeriodBeg));
        return out;
    }
    out.Text = name(RgmField) + QStringLiteral(" >= :REE_RGM_BEG AND ") + name(RgmField) + QStringLiteral(" <= :REE_RGM_END");
    out.Params.emplace_back(QStringLiteral("REE_RGM_BEG"), QVariant(PeriodBeg));
    out.Params.emplace_back(QStringLiteral("REE_RGM_END"), QVariant(PeriodEnd));
    return out;
}

bool ShiftReePeriod(TReeCargo& cargo, TReeShiftBy by, const QString& shortCut)
{
    if (by == TReeShiftBy::MenuItem) {
        TReePeriod now{cargo.PeriodBeg, cargo.PeriodEnd};
        TReePeriod moved = now;
        const QString& kind = cargo.PeriodKind;
        if (shortCut == QLatin1String(kReeNextKey)) {
            moved = NextReePeriod(kind, now);
        } else if (shortCut == QLatin1String(kReePrevKey)) {
            moved = PrevReePeriod(kind, now);
        } else {
            if (kind != u"1" && kind != u"3" && kind != u"9") return false;
            auto& ask = ReeWindowSteps().AskPeriod;
            if (!ask) return false;
            QString beg = now.Beg, end = now.End;
            if (!ask(kind, beg, end)) return false;
            if (kind == u"1") end = beg;
            if (!GoodPeriod(beg) || !GoodPeriod(end) || end < beg) return false;
            moved = {beg, end};
        }
        if (!GoodPeriod(moved.Beg) || !GoodPeriod(moved.End)) return false;
        cargo.PeriodBeg = moved.Beg;
        cargo.PeriodEnd = moved.End;
        RgmToDate(cargo.PeriodBeg, false, cargo.DateBeg);
        RgmToDate(cargo.PeriodEnd, true, cargo.DateEnd);
    }

    if (TTfWindowLink* form = CaptionLink(cargo); form && !cargo.PeriodBeg.trimmed().isEmpty())
        form->SetCaption(ReePeriodCaption(form->Caption(), {cargo.PeriodBeg, cargo.PeriodEnd}));

    // The period goes to the server with its values bound. The table's filter goes there
    // only where it reads as a condition of its own fields, with its values bound too; any
    // other text stays a filter over the rows loaded.
    // A register without a period keeps the condition it has: a copy of the one record edited
    // from a look-up window keeps that record's.
    if (!cargo.PeriodBeg.trimmed().isEmpty()) {
        const TBoundSQL period = cargo.PeriodCondition(QString());
        cargo.ExtraWhere = period.Text;
        cargo.ExtraValues = period.Params;
    }
    if (TXTable* table = cargo.Table; table && table->Filtered() && !table->Filter().trimmed().isEmpty()) {
        bool structured = true;
        try {
            const TFilterExpr probe(table->Filter(), TFilterOptions(table->FilterOptions));
            (void)probe;
        } catch (const std::exception&) {
            structured = false;
        }
        cargo.UseFormFilter = structured;
    }

    switch (by) {
    case TReeShiftBy::MenuItem:
        cargo.TempReload(nullptr);
        break;
    case TReeShiftBy::Component:
        if (cargo.Com) cargo.FormCreated(*cargo.Com);
        break;
    case TReeShiftBy::Nothing:
        break;
    }
    return true;
}

// ---- the colours

bool ReeRowColor(const TReeCargo& cargo, const TReeRowState& row, quint32& color)
{
    if (row.Marked) {
        color = row.MarkColor;
        return true;
    }
    if (cargo.NomField) {
        const bool coloured = ReeColors().ProvColor == 1 ? !row.Posted : row.Posted;
        if (coloured) {
            color = quint32(cargo.PostedColor);
            return true;
        }
    }
    if (cargo.ExecutedField) {
        if (row.Executed == 1) {
            color = quint32(cargo.PostedColor);
            return true;
        }
        if (row.Executed == 2 && cargo.PartColor != 0) {
            color = quint32(cargo.PartColor);
            return true;
        }
    }
    return false;
}

TReeRowState ReeRowStateOf(const TReeCargo& cargo, TDataSet& row)
{
    TReeRowState state;
    if (!cargo.Table) return state;
    // The fields are found by name on the row's own data set: the grid may paint from a
    // reading cursor of its own, and a table opened again has new fields.
    if (cargo.NomField)
        if (const TTblField* d = NomDescr(*cargo.Table))
            if (TField* f = row.FindField(d->FieldName)) state.Posted = !f->IsNull() && f->AsFloat() != 0;
    if (cargo.ExecutedField)
        if (const TTblField* d = ExecutedDescr(*cargo.Table))
            if (TField* f = row.FindField(d->FieldName)) state.Executed = f->IsNull() ? 0 : f->AsInteger();
    return state;
}

// ---- the settlements items

namespace {
std::vector<TReeMenuItem>& ComItems()
{
    static std::vector<TReeMenuItem> items;
    return items;
}
}  // namespace

const std::vector<TReeMenuItem>& ReeComMenuItems() { return ComItems(); }

void BuildReeSettlementMenu(TTfREE&, TTfCom&)
{
    std::vector<TReeMenuItem>& items = ComItems();
    items.clear();
    items.push_back({T(ReeWindowText::OplataControl), QStringLiteral("Shift+F3"), [](TTfREE&, TTfCom& com) {
                         // A document changed meanwhile and not brought up to date is not put
                         // under control.
                         if (com.Table && ReReadDocument(*com.Table) != 0) return;
                         RunOplata(com, 3);
                     }});
    items.push_back({T(ReeWindowText::OplataUncontrol), QStringLiteral("Shift+F4"),
                     [](TTfREE&, TTfCom& com) { RunOplata(com, -2); }});
    items.push_back({T(ReeWindowText::OplataJournal), QStringLiteral("Shift+F5"), [](TTfREE&, TTfCom& com) {
                         auto& mdi = ReeWindowSteps().IsMdiChild;
                         RunOplata(com, mdi && mdi(com) ? 7 : 8);
                     }});
}

// ---- the window

void ReeFormCreate(TTfREE& ree, TTfCom& com)
{
    TReeWindowSteps& steps = ReeWindowSteps();
    TReeCargo* cargo = TTfREE::Cargo(com);
    TXTable* table = com.Table;
    QObject* window = dynamic_cast<QObject*>(com.Form);
    const bool lookup = com.Form && com.Form->IsLookup();

    // 1. The window, and the load of a local table on its last rows.
    if (cargo) {
        cargo->WndForm = lookup ? nullptr : window;
        if (cargo->SortMode.trimmed().isEmpty() && table && !IsSqlServer(*table)) cargo->SortMode = QStringLiteral("2");
    }

    // 2. The period: caption, selection, first load, and its three items.
    if (cargo && cargo->HasTempCopy()) {
        cargo->CaptionForm = cargo->WndForm ? cargo->WndForm : (lookup ? window : nullptr);
        ShiftReePeriod(*cargo, TReeShiftBy::Component);
        if (cargo->CaptionForm && !cargo->PeriodBeg.trimmed().isEmpty() && steps.ShowItem) {
            const QString word = cargo->PeriodBeg == cargo->PeriodEnd ? T(ReeWindowText::WordMonth)
                                 : cargo->PeriodKind == u"9"          ? T(ReeWindowText::WordYear)
                                                                      : T(ReeWindowText::WordQuarter);
            TTfCom* c = &com;
            struct TItem {
                const char* key;
                QString caption;
            };
            for (const TItem& item : {TItem{kReeNextKey, T(ReeWindowText::Next) + word},
                                      TItem{kReePrevKey, T(ReeWindowText::Prev) + word},
                                      TItem{kReeChooseKey, T(ReeWindowText::Choose) + word + u'а'}}) {
                const QString key = QLatin1String(item.key);
                steps.ShowItem(com, key, item.caption, [c, key] {
                    Guarded([c, key] {
                        if (TReeCargo* cg = TTfREE::Cargo(*c)) ShiftReePeriod(*cg, TReeShiftBy::MenuItem, key);
                    });
                });
            }
        }
    }

    // 3. A register opens on its last row, unless the window positions itself.
    if (table && table->Active() && !(steps.PositionedByLookup && steps.PositionedByLookup(com))) {
        const QString tfPeriod = cargo ? cargo->TfPeriod.trimmed() : QString();
        if (tfPeriod == u"2" || (tfPeriod.isEmpty() && !IsSqlServer(*table))) table->Last();
    }

    // 4. The settlements items: those of the component, hidden where the type takes no part
    // in settlements, and all three while no settlements control is installed.
    if (steps.ShowItem) {
        TTfCom* c = &com;
        for (const TReeMenuItem& item : ReeComMenuItems()) {
            auto click = item.Click;
            steps.ShowItem(com, item.ShortCut, item.Caption, [c, click] {
                Guarded([c, click] {
                    if (TTfREE* r = GetTfREE()) click(*r, *c);
                });
            });
        }
    }
    if (steps.HideItem) {
        const bool installed = bool(steps.IncludeDocsInOplata);
        if (!installed || (cargo && cargo->OplataKind < 1)) {
            steps.HideItem(com, QStringLiteral("Shift+F3"));
            steps.HideItem(com, QStringLiteral("Shift+F4"));
        }
        if (!installed || (cargo && cargo->OplataKind == 0) || !GetTfMan() ||
            !GetTfMan()->FindItem(QStringLiteral("OPLATA")))
            steps.HideItem(com, QStringLiteral("Shift+F5"));
    }

    // 5. The colours of posted, unposted and executed documents.
    if (cargo && table && (!cargo->AutoGX.trimmed().isEmpty() || cargo->WndForm)) {
        TReeColors& colors = ReeColors();
        TDescript& nom = ReeParam(TReeParam::NomColor);
        TDescript& sub = ReeParam(TReeParam::SubColor);
        nom.DefaultText = QString::number(colors.Posted);
        sub.DefaultText = QString::number(colors.Part);
        const QString nomText = ParamText(TReeParam::NomColor);
        const QString subText = ParamText(TReeParam::SubColor);
        bool ok = false;
        const int prov = ParamText(TReeParam::ProvColor).trimmed().toInt(&ok);
        colors.ProvColor = ok ? prov : 1;
        if (!cargo->AutoGX.trimmed().isEmpty() || colors.ProvColor == 0)
            if (const TTblField* d = NomDescr(*table)) cargo->NomField = table->FindField(d->FieldName);
        if (const TTblField* d = ExecutedDescr(*table)) cargo->ExecutedField = table->FindField(d->FieldName);
        if (cargo->NomField || cargo->ExecutedField) {
            // A stored colour that is not a number keeps the one in use.
            if (DigitsOnly(nomText)) colors.Posted = nomText.trimmed().toUInt();
            cargo->PostedColor = qint32(colors.Posted);
            if (DigitsOnly(subText)) colors.Part = subText.trimmed().toUInt();
            cargo->PartColor = qint32(colors.Part);
        }
        if (steps.BindColors) steps.BindColors(ree, com, *cargo);
    }

    // 6. New rows are refused where the documents cannot be numbered.
    if (!table || table->FViewOnly) return;
    if (table->FUseTempCargo && !(cargo && cargo->HasTempCopy())) return;
    const TTblField* idDescr = table->TblInfo().FindFieldByArrayElement(QStringLiteral("DOC@ID"));
    TField* id = idDescr ? table->FindField(idDescr->FieldName) : nullptr;
    bool autoNumbered = false;
    if (cargo && cargo->HasTempCopy()) {
        // The copy takes the server's own numbering as a plain number; the copy knows it.
        const TTblField* first = table->TblInfo().Fields.GetItem(0);
        autoNumbered = idDescr && ((idDescr->Kind == TblKind::Number && idDescr->SubType == TblSubtype::AutoInc) ||
                                   (cargo->AutoIncKey && first == idDescr));
    } else {
        autoNumbered = id && id->DataType() == ftAutoInc;
    }
    if (autoNumbered) return;
    const QString alias = table->TblInfo().Alias;
    const bool usable = steps.IdServiceUsable ? steps.IdServiceUsable(alias) : CheckIdService(alias);
    if (!usable) table->XOnNewRecord = [](TDataSet&) { Abort(); };
}

void InstallReeWindow()
{
    TReeHandlerSteps& s = ReeHandlerSteps();
    s.FormCreate = [](TTfREE& ree, TTfCom& com) { ReeFormCreate(ree, com); };
    s.ShiftPeriod = [](TTfREE&, TTfCom&, TReeCargo& cargo) { ShiftReePeriod(cargo, TReeShiftBy::Nothing); };
    s.BuildSettlementMenu = [](TTfCom& com) {
        if (TTfREE* ree = GetTfREE()) BuildReeSettlementMenu(*ree, com);
    };
}
