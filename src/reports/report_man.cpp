/*
 * Keeps an in-memory list of report templates gathered from one or several stores, and reads,
 * saves, deletes and runs templates through it. The list is loaded on the first GetItems call, and
 * lookups, fills and new entries go through that call. Stores are opened as locals for one
 * operation, so none stays open between calls. The TXRItem pointers handed out are owned by the
 * list: a Load that rebuilds it destroys them all, and DeleteReport destroys the one it is given.
 * Editor, list window and store dialog are reached through the hooks of ReportManServices.
 */
#include "reports/report_man.h"

#include "common/app_exception.h"
#include "common/command_services.h"
#include "common/common_messages.h"
#include "common/message_boxes.h"
#include "config/config_base.h"
#include "config/dat_path.h"
#include "config/store_environment.h"
#include "configdb/config_db.h"
#include "configdb/store_paths.h"
#include "platform/base/prompts.h"
#include "reports/report_error.h"
#include "reports/report_formulas.h"
#include "reports/xreport.h"
#include "reports/xr_info.h"
#include "tables/tbl_services.h"

namespace {

const QString kRepman = QStringLiteral("REPMAN.DAT");
const QString kKind = QStringLiteral("RE");
const QString kProperties = QStringLiteral("PROPERTIES");
constexpr int kNoTemplate = 13011;

QString Msg(const char16_t* text) { return QString::fromUtf16(text); }

// The store, opened or the operation ended without a message (the store shows its own).
void OpenOrAbort(TConfigBase& store, const QString& path, bool create)
{
    if (!store.Open(path, create, kKind)) throw EAbort();
}

void NotYet(const QString& text) { InfoBox(ApplicationTitle(), Msg(CommonText::CommandNotAvailable) + text); }

// Adapts the one manager to the report service interface; the success flag of the manager's
// Execute is dropped here.
class TProgramReportService final : public TReportService {
public:
    bool Find(const QString& alias) override { return GetReportMan()->Find(alias) != nullptr; }
    void Execute(const QString& alias) override { GetReportMan()->Execute(alias); }
};

}  // namespace

// The hooks are empty until something assigns them, so the callers here test each one before
// calling it.
TReportManServices& ReportManServices()
{
    static TReportManServices services;
    return services;
}

// The name is cut at its first dot, then at its first underscore; a trailing A is dropped only
// when no underscore was cut. So "salesa.ini" gives "SALES", and "payrolls.ini" is shortened to
// "PAYROL" by the limit of six. A dot or underscore in first place cuts nothing, which keeps the
// code from becoming empty there.
QString ReportTaskCode(const QString& pathFile)
{
    QString code = pathFile.toUpper();
    const qsizetype dot = code.indexOf(u'.');
    if (dot >= 1) code = code.left(dot);
    const qsizetype bar = code.indexOf(u'_');
    if (bar >= 1) code = code.left(bar);
    else if (code.endsWith(u'A')) code.chop(1);
    return code.left(6);
}

TReportMan::TReportMan() : StoreName(StartDirectory() + kRepman)
{
    // All three names are eight characters long, and ApplyTaskCode relies on that length to tell
    // whether the task code is still to be added.
    descripts_[0] = TDescript(QStringLiteral("kfg_Reps"), QStringLiteral("DAT-файлы отчетов для задачи "), ckString, false, QString());
    descripts_[1] = TDescript(QStringLiteral("kfg_Repd"), QStringLiteral("DAT-файл отчетов по умолчанию"), ckInteger, false, QStringLiteral("0"));
    descripts_[2] = TDescript(QStringLiteral("kfg_Repf"), QStringLiteral("DAT-файл отчетов по умолчанию"), ckString, false, QString());
}

TReportMan::~TReportMan() = default;

void TReportMan::ApplyTaskCode()
{
    // With the code "FILES" the first name grows to "kfg_RepsFILES", so a later call finds it
    // longer than eight and does not append twice. An empty code leaves the names as they are, and
    // the next call tries again.
    if (descripts_[0].Name.size() == 8) {
        const QString code = ReportTaskCode(StorePathHooks().PathFile);
        for (TDescript& d : descripts_) d.Name += code;
    }
    // Only the program's manager lives as long as the parameter database that lists them.
    if (!registered_ && this == GetReportMan()) {
        TConfigDB* db = GetConfigDB();
        // Names the database already knows are left alone; the others are registered by the
        // address of the member, so the array must stay in place.
        for (TDescript& d : descripts_)
            if (!db->FindDescript(d.Name, 0)) db->RegisterDescripts(&d, 1);
        registered_ = true;
    }
}

// Appends to the list without clearing it, so that Load can gather several stores one after
// another.
void TReportMan::ReadStore(TCustomConfigBase& store, const QString& path)
{
    QString name;
    TConfigBaseFindRec rec;
    for (bool more = store.FindFirst(-1, name, rec); more; more = store.FindNext(-1, name, rec)) {
        if (!rec.hasPart) continue;
        auto item = std::make_unique<TXRItem>();
        item->IsNew = 0;
        item->Kind = 1;
        item->Alias = name;
        item->DatPath = path.trimmed().isEmpty() ? DefaultPath : path;
        const int part = store.OpenPart(-1, name, false);
        const int coll = part < 0 ? -1 : store.OpenCollection(part, kProperties, false);
        // A template whose part or properties cannot be opened still gets an entry, with its alias
        // and the default kinds but no caption.
        if (coll >= 0) {
            store.ReadString(coll, 1, item->Caption);
            store.ReadString(coll, 3, item->TableAlias);
            store.ReadString(coll, 18, item->TfAlias);
            qint32 value = 0;
            if (store.ReadLong(coll, 7, value)) item->Kind = quint8(value);
            if (store.ReadLong(coll, 2, value)) item->SourceKind = quint8(value);
            store.CloseCollection(coll);
        }
        if (part >= 0) store.ClosePart(part);
        items_.push_back(std::move(item));
    }
}

void TReportMan::Load()
{
    if (!MultiStore) {
        DefaultPath = StoreName;
        TConfigBase store;
        // The open comes before the clear, so a failed open leaves the former list intact. This
        // mode creates a missing store; the multi-store branch reports it instead.
        OpenOrAbort(store, StoreName, true);
        items_.clear();
        ReadStore(store, DefaultPath);
        store.Close();
        Loaded = true;
        return;
    }
    // The stores listed for the task need the parameter database.
    const auto& open = ReportManServices().ParamsOpen;
    // Leaves Loaded untouched, so while nothing has been loaded each GetItems call tries again
    // until the parameters are available.
    if (open ? !open() : GetConfigDB()->ChangeCount == 0) return;
    try {
        ApplyTaskCode();
        QStringList stores;
        int defaultIndex = 0;
        if (ReportManServices().ReadDatFileList) {
            defaultIndex = ReportManServices().ReadDatFileList(descripts_, stores);
        } else {
            // Without the hook the main store is first and is the default. A listed value of
            // "a.dat; ;A.DAT;b.dat" adds a.dat and b.dat: blanks and repeats in another letter
            // case are skipped.
            stores << kRepman;
            QString listed;
            try {
                GetConfigDB()->ReadStr(descripts_[0], listed);
            } catch (const std::exception&) {
                // An unreadable parameter counts as an empty list, which leaves the main store
                // alone.
                listed.clear();
            }
            for (const QString& name : listed.split(u';', Qt::SkipEmptyParts)) {
                const QString n = name.trimmed();
                if (!n.isEmpty() && !stores.contains(n, Qt::CaseInsensitive)) stores << n;
            }
        }
        if (stores.isEmpty()) stores << kRepman;
        if (defaultIndex < 0 || defaultIndex >= stores.size()) defaultIndex = 0;
        items_.clear();
        QStringList remarks;
        // Collects the trouble of all stores, with an empty line between entries, for one protocol
        // shown at the end.
        auto remark = [&](const QStringList& lines) {
            if (!remarks.isEmpty()) remarks << QString();
            remarks << lines;
        };
        // The default store is read first because Find returns the first match, so its template
        // wins over one with the same alias elsewhere. With four stores and default index 2 the
        // order is 2, 0, 1, 3.
        QList<int> order{defaultIndex};
        for (int i = 0; i < stores.size(); ++i)
            if (i != defaultIndex) order << i;
        for (int i : order) {
            // The main store goes by StoreName, not by path resolution, so a place set by the
            // store receiver takes effect.
            const QString path = stores[i].compare(kRepman, Qt::CaseInsensitive) == 0 ? StoreName : ResolveDatPath(stores[i]);
            if (i == defaultIndex) DefaultPath = path;
            // Each store has its own try, so one that fails does not keep the rest from being
            // read.
            try {
                TConfigBase store;
                if (store.Open(path, false, kKind)) {
                    ReadStore(store, path);
                    store.Close();
                } else {
                    remark({QStringLiteral("Файл ") + path + QStringLiteral(" не найден")});
                }
            } catch (const EAbort&) {
                remark({QStringLiteral("Файл ") + path + QStringLiteral(" не найден")});
            } catch (const std::exception& e) {
                remark(QStringList{QStringLiteral("Файл ") + path + QStringLiteral(" - ошибка:")} + ExceptionText(e).split(u'\n'));
            }
        }
        if (!remarks.isEmpty()) GetPrompts().ShowProtocol(remarks, QStringLiteral("Замечания по перечню шаблонов отчетов"), QString());
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    // Set even after an error was shown, so the same failure is not repeated at every access to
    // the list.
    Loaded = true;
}

const std::vector<std::unique_ptr<TXRItem>>& TReportMan::GetItems()
{
    if (!Loaded) Load();
    return items_;
}

TXRItem* TReportMan::Find(const QString& alias)
{
    for (const auto& item : GetItems())
        if (item->Alias.compare(alias, Qt::CaseInsensitive) == 0) return item.get();
    return nullptr;
}

// Both outputs are filled in step: the string at an index belongs to the object at the same index.
// The pointers stay owned by the manager.
void TReportMan::FillList(QStringList& strings, std::vector<TXRItem*>& objects, bool all)
{
    strings.clear();
    objects.clear();
    for (const auto& item : GetItems()) {
        if (!all && item->SourceKind == 2) continue;
        strings << item->Caption;
        objects.push_back(item.get());
    }
}

void TReportMan::FillAliasList(QStringList& strings, std::vector<TXRItem*>& objects, bool withCaption, bool all)
{
    strings.clear();
    objects.clear();
    for (const auto& item : GetItems()) {
        if (!all && item->SourceKind == 2) continue;
        // Alias "INV" with caption "Invoices" reads "INV - [Invoices]".
        strings << (withCaption ? item->Alias + QStringLiteral(" - [") + item->Caption + u']' : item->Alias);
        objects.push_back(item.get());
    }
}

QString TReportMan::StoreOf(const TXRItem& item) const { return item.DatPath.trimmed().isEmpty() ? StoreName : item.DatPath; }

void TReportMan::ReadReport(const QString& alias, TXRInfo& info)
{
    TXRItem* item = Find(alias);
    if (!item) throw EXReportError(kNoTemplate, alias);
    ReadItem(*item, info);
}

void TReportMan::ReadItem(TXRItem& item, TXRInfo& info)
{
    const QString path = StoreOf(item);
    TConfigBase store;
    // Reading never makes a store.
    OpenOrAbort(store, path, false);
    info.Read(store, -1, item.Alias);
    store.Close();
    // Ties the template to its list entry, so a later SaveReport updates this entry instead of
    // adding another.
    info.Item = &item;
    info.PrtInfo->StoreName = path;
    info.PrtInfo->StorePath = item.Alias;
}

void TReportMan::SaveReport(TXRInfo& info)
{
    // A template's queries and formulas run with the login of whoever forms the report.
    RequireAdministratorRight();
    TXRItem* item = info.Item;
    if (!item) {
        auto made = std::make_unique<TXRItem>();
        made->DatPath = DefaultPath.isEmpty() ? StoreName : DefaultPath;
        item = made.get();
        // The list must be loaded before the new entry is added, since a first load afterwards
        // would clear it away.
        GetItems();
        items_.push_back(std::move(made));
        info.Item = item;
    }
    // Taken before the flag is reset below, because the audit text depends on it.
    const bool wasNew = item->IsNew != 0;
    TConfigBase store;
    OpenOrAbort(store, StoreOf(*item), true);
    // Changing "INV" to "INV2" writes INV2 and deletes INV within the same atomic run.
    const bool rename = !info.IsNew && !item->Alias.isEmpty() && info.Alias != item->Alias;
    // The new part is written before the old one goes, so a failed write loses nothing.
    store.RunAtomic([&] {
        info.Write(store, -1);
        if (rename) store.DeletePart(-1, item->Alias);
    });
    store.Close();
    GetTblServices().LogMetaDataChange((wasNew ? QStringLiteral("Создан") : QStringLiteral("Изменен")) +
                                       QStringLiteral(" шаблон отчета ") + info.Alias);
    // The entry takes the new values after the write has succeeded, so on an exception it still
    // carries the alias under which the store holds the template.
    item->IsNew = 0;
    item->Alias = info.Alias;
    item->TableAlias = info.TableAlias;
    item->TfAlias = info.TfAlias;
    item->Caption = info.Caption;
    item->Kind = info.Kind;
    item->SourceKind = info.SourceKind;
}

TXRItem* TReportMan::NewItem(const QString& datPath)
{
    GetItems();
    auto made = std::make_unique<TXRItem>();
    made->DatPath = !datPath.isEmpty() ? datPath : DefaultPath.isEmpty() ? StoreName : DefaultPath;
    items_.push_back(std::move(made));
    return items_.back().get();
}

void TReportMan::DeleteReport(TXRItem* item)
{
    if (!item) return;
    // An entry never saved has no part in a store, so it just leaves the list, without a log line.
    if (!item->IsNew) {
        TConfigBase store;
        OpenOrAbort(store, StoreOf(*item), false);
        store.DeletePart(-1, item->Alias);
        store.Close();
        GetTblServices().LogMetaDataChange(QStringLiteral("Удален шаблон отчет ") + item->Alias);
    }
    // Must come last: it destroys the item, whose alias and store are used above.
    std::erase_if(items_, [&](const auto& p) { return p.get() == item; });
}

bool TReportMan::EditReport(TXRItem* item, bool viewOnly, const TXRInfo* source)
{
    // Kind 2 is refused before the hook is asked; a null item passes on to the editor.
    if (item && item->Kind == 2) throw Exception(QStringLiteral("Составные отчеты находятся в разработке"));
    if (ReportManServices().EditReport) return ReportManServices().EditReport(*this, item, viewOnly, source);
    NotYet(QStringLiteral("Описание шаблона отчета"));
    return false;
}

bool TReportMan::ShowList(QString* resultAlias, QStringList* resultList, bool importList)
{
    if (ReportManServices().ShowList) return ReportManServices().ShowList(*this, resultAlias, resultList, importList);
    NotYet(QStringLiteral("Мастер отчетов"));
    return false;
}

bool TReportMan::Execute(const QString& alias, QObject* owner)
{
    // The report frees itself once its view windows have let it go.
    TXReport* report = new TXReport();
    try {
        report->SetRepAlias(alias);
        report->Options.Set(xoAutoDelete);
        if (!report->Build()) {
            // Until Show is reached this function owns the report, so both failure paths delete it
            // themselves.
            delete report;
            return false;
        }
    } catch (const Exception& e) {
        delete report;
        ReportManagerError(e.Message());
        return false;
    }
    report->Show(owner);
    return true;
}

bool TReportMan::ChooseDatFiles()
{
    if (!ReportManServices().EditDatFileList || !ReportManServices().EditDatFileList(descripts_)) return false;
    // The old entries stay until the next GetItems call, which reads the stores anew.
    Loaded = false;
    return true;
}

TReportMan* GetReportMan()
{
    static TReportMan man;
    return &man;
}

void InstallReportManager()
{
    // Static because the service is registered by address and must outlive this call.
    static TProgramReportService service;
    SetReportService(&service);
    RegisterStoreReceiver(kRepman, [](const QString& place) {
        TReportMan* man = GetReportMan();
        man->StoreName = place;
        // Reloads at once, even when a list is already loaded, so entries from the former place do
        // not linger once the load goes through.
        man->Load();
    });
}
