#include "tableforms/tf_refresh.h"

#include "common/app_exception.h"
#include "common/main_window.h"
#include "common/message_boxes.h"
#include "common/wait_window.h"
#include "commondb/commondb_seams.h"
#include "commondb/db_scope_messages.h"
#include "configdb/config_db.h"
#include "configdb/logon.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/db/database.h"
#include "platform/db/db_dataset.h"
#include "tableforms/table_owner.h"
#include "tableforms/temp_cargo.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_man.h"
#include "tableforms/tf_messages.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QTimer>

#include <optional>
#include <utility>
#include <vector>

namespace {

// NAME=mark entries; between calls only "1" and "2" stay. Made at the first deferral.
using TPendingList = std::vector<std::pair<QString, QString>>;
std::optional<TPendingList>& Pending()
{
    static std::optional<TPendingList> list;
    return list;
}

QString* PendingMark(const QString& alias)
{
    if (!Pending()) return nullptr;
    for (auto& [name, mark] : *Pending())
        if (name.compare(alias, Qt::CaseInsensitive) == 0) return &mark;
    return nullptr;
}

QString& MakeMark(const QString& alias)
{
    if (!Pending()) Pending().emplace();
    if (QString* mark = PendingMark(alias)) return *mark;
    return Pending()->emplace_back(alias, QString()).second;
}

// A temporary local copy is written through to the server: its transaction is the server's.
TDatabase* DatabaseToTest(TDataSet& dataSet)
{
    try {
        if (auto* table = dynamic_cast<TXTable*>(&dataSet); table && table->FUseTempCargo)
            return GetTblMan()->GetDatabase(table->TblInfo().Database);
        if (auto* db = dynamic_cast<TDBDataSet*>(&dataSet)) return &db->Database();
    } catch (const Exception&) {
        // A database that cannot be reached has no transaction to wait for.
    }
    return nullptr;
}

std::vector<std::function<void(const QString&)>>& NoticeListeners()
{
    static std::vector<std::function<void(const QString&)>> listeners;
    return listeners;
}

bool InTransaction(TDataSet& dataSet)
{
    TDatabase* db = DatabaseToTest(dataSet);
    return db && db->InTransaction();
}

class TTfRefresher final : public TTableFormsNotice {
public:
    void RefreshTableForms(const QString& text, TDataSet* excluded) override;
    void SetRefreshTime(const QString& text) override { ::SetTfRefreshTime(text); }
};

void TTfRefresher::RefreshTableForms(const QString& text, TDataSet* excluded)
{
    const bool commit = text == QString::fromUtf16(DbScopeText::CommitNotice);
    const bool rollback = text == QString::fromUtf16(DbScopeText::RollbackNotice);
    const bool all = text.isEmpty();
    const bool forAlias = !commit && !rollback && !all;
    TTfCollect& list = GetTfMan()->GetList();
    for (int i = 0; i < list.Count(); ++i) {
        TTfItem* item = list.GetItem(i);
        if (!item->Window || (forAlias && item->TblAlias != text)) continue;
        TDataSet* dataSet = item->Window->FormDataSet();
        if (!dataSet || dataSet == excluded || dataSet->State() != dsBrowse) continue;
        if (!InTransaction(*dataSet)) {
            QString mark = QStringLiteral("0");
            if (Pending()) {
                QString* stored = PendingMark(item->TblAlias);
                mark = stored ? *stored : QString();
                if (stored && *stored == u"1") *stored = QStringLiteral("3");
                if (stored && *stored == u"2") *stored = QStringLiteral("4");
            }
            if (rollback || (commit && mark < QStringLiteral("1"))) continue;
            if (forAlias || mark == u"2" || mark == u"4")
                RefreshAnyDataSet(*dataSet);
            else
                dataSet->Refresh();
            continue;
        }
        if (commit || rollback) continue;
        QString& mark = MakeMark(item->TblAlias);
        if (forAlias)
            mark = QStringLiteral("2");
        else if (mark < QStringLiteral("1"))
            mark = QStringLiteral("1");
    }
    if (Pending()) {
        TPendingList& entries = *Pending();
        for (auto it = entries.end(); it != entries.begin();) {
            --it;
            if (!it->second.isEmpty() && it->second.back() > u'2') it = entries.erase(it);
        }
    }
    for (const auto& listener : NoticeListeners()) listener(text);
    if (text.isEmpty()) return;
    TTblItem* table = GetTblMan()->FindItem(text);
    if (!table || !table->LookupTable || !table->LookupTable->Active()) return;
    if (table->UseCount != 0)
        table->LookupTable->Refresh();
    else
        GetTblMan()->CloseLookupTables(true);
}

// The class library's database wait cursor.
constexpr int kSqlWaitCursor = -17;

TTfRefreshSettings g_defaultSettings;
TTfRefreshSettings* g_settings = &g_defaultSettings;
std::unique_ptr<TTfAutoRefresh> g_autoRefresh;

// The seconds after the first character: the leading digits, 0 without any.
int IntervalSeconds(const QString& text)
{
    qsizetype end = 1;
    while (end < text.size() && text[end].isDigit()) ++end;
    return end > 1 ? text.mid(1, end - 1).toInt() : 0;
}

// Puts the status bar's text back whatever way the tick ends.
class TStatusScope {
public:
    TStatusScope() : has_(MainWindow().HasSimpleStatus())
    {
        if (has_) saved_ = MainWindow().StatusText();
    }
    ~TStatusScope()
    {
        if (has_) MainWindow().SetStatusText(saved_);
    }
    TStatusScope(const TStatusScope&) = delete;
    TStatusScope& operator=(const TStatusScope&) = delete;
    void Show(const char16_t* text)
    {
        if (!has_) return;
        MainWindow().SetStatusText(QString::fromUtf16(text));
        GetPrompts().ProcessMessages();
    }

private:
    bool has_;
    QString saved_;
};

}  // namespace

void RefreshAnyDataSet(TDataSet& dataSet)
{
    // A local copy is reloaded from the server by its own refresh; closing it would lose it,
    // so a copy that has none only reads its rows again.
    if (auto* table = dynamic_cast<TXTable*>(&dataSet); table && table->FUseTempCargo) {
        if (auto* com = dynamic_cast<TTfCom*>(TableOwner(table)); com && com->TempCargo) {
            com->TempCargo->RefreshClick(com->Form ? dynamic_cast<QObject*>(com->Form) : nullptr);
            return;
        }
        if (table->FCursor) {
            if (table->Active()) table->Refresh();
            return;
        }
    }
    const TBookmark mark = dataSet.GetBookmark();
    dataSet.Close();
    dataSet.Open();
    // The fields are new: a restricted table binds its keys to them again (new rows take the
    // key values through them) and keeps its range.
    if (auto* table = dynamic_cast<TXTable*>(&dataSet); table && table->RestrictInfo.NumKeyVals > 0)
        table->ApplyRestriction(nullptr);
    if (dataSet.BookmarkValid(mark)) dataSet.GotoBookmark(mark);
}

void InstallTableFormsRefresh()
{
    static TTfRefresher refresher;
    TableFormsNoticeSeam().Set(&refresher);
}

bool DataSetInTransaction(TDataSet& dataSet) { return InTransaction(dataSet); }

void AddTfNoticeListener(std::function<void(const QString&)> listener) { NoticeListeners().push_back(std::move(listener)); }

QStringList PendingTfRefreshes()
{
    QStringList list;
    if (Pending())
        for (const auto& [name, mark] : *Pending()) list << name + u'=' + mark;
    return list;
}

void ClearPendingTfRefreshes() { Pending().reset(); }

bool TTfRefreshSettings::DatabaseOpen()
{
    // A definition is registered long before the logon loads the database; a tick in
    // between (the first-password and logon dialogs run the event loop) would read a
    // parameter with no query behind it.
    TConfigDB* db = GetConfigDB();
    return db && db->DefRegistered && db->ChangeCount > 0;
}

bool TTfRefreshSettings::Read(QString& text) { return GetConfigDB()->GetStr(QStringLiteral("cfg_autorefresh"), text, 0); }

TTfRefreshSettings* SetTfRefreshSettings(TTfRefreshSettings* settings)
{
    TTfRefreshSettings* old = g_settings == &g_defaultSettings ? nullptr : g_settings;
    g_settings = settings ? settings : &g_defaultSettings;
    return old;
}

TTfAutoRefresh::TTfAutoRefresh() : timer_(std::make_unique<QTimer>())
{
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { AutoRefreshTimerTick(); });
}

TTfAutoRefresh::~TTfAutoRefresh() = default;

// An interval of 0 would make the timer fire on every pass of the event loop.
void TTfAutoRefresh::SetTfRefreshTime(const QString& text)
{
    const int seconds = IntervalSeconds(text);
    timer_->setInterval(seconds * 1000);
    if (text.startsWith(u'1') && seconds > 0)
        timer_->start();
    else
        timer_->stop();
}

void TTfAutoRefresh::AutoRefreshTimerTick()
{
    timer_->stop();
    TStatusScope status;
    if (IntervalRead) {
        // Inside a long operation the windows are left alone until a later tick.
        if (!IsOperationRunning()) {
            status.Show(kTfRefreshing);
            try {
                TTfCollect& list = GetTfMan()->GetList();
                for (int i = 0; i < list.Count(); ++i) {
                    TTfItem* item = list.GetItem(i);
                    TDataSet* dataSet = item->Window ? item->Window->FormDataSet() : nullptr;
                    if (dataSet && !InTransaction(*dataSet) && dataSet->State() == dsBrowse) dataSet->Refresh();
                }
            } catch (...) {
                // A refresh that fails is tried again at the next tick.
            }
        }
        timer_->start();
        return;
    }
    if (!g_settings->DatabaseOpen()) {
        timer_->start();
        return;
    }
    status.Show(kTfReadingRefreshTime);
    IntervalRead = true;
    try {
        QString text;
        if (!g_settings->Read(text)) {
            ShowMsgBox(QString::fromUtf16(kTfRefreshTimeUnread), QString(), QStringLiteral("O"));
            text = QStringLiteral("160");
        }
        SetTfRefreshTime(text);
    } catch (const std::exception& e) {
        ShowAppException(e);
        timer_->start();
    }
}

void StartTfAutoRefresh()
{
    if (!g_autoRefresh) {
        g_autoRefresh = std::make_unique<TTfAutoRefresh>();
        // The refresh belongs to the logon: when its databases close nothing is refreshed, and
        // the next logon's start reads its own setting again.
        LogonConnectionClosers().push_back([] {
            if (!g_autoRefresh) return;
            g_autoRefresh->Timer().stop();
            g_autoRefresh->IntervalRead = false;
        });
    }
    g_autoRefresh->SetTfRefreshTime(QStringLiteral("110"));
}

TTfAutoRefresh* TfAutoRefresh() { return g_autoRefresh.get(); }

void SetTfRefreshTime(const QString& text)
{
    if (!g_autoRefresh) {
        ShowMsgBox(QString::fromUtf16(kTfRefreshTimeRefused), QString(), QStringLiteral("O"));
        return;
    }
    g_autoRefresh->SetTfRefreshTime(text);
}

void ResetSqlWaitCursorTick()
{
    if (GetPrompts().ScreenCursor() == kSqlWaitCursor) GetPrompts().SetScreenCursor(crDefault);
}

void StartTfCursorTimer()
{
    static QTimer* timer = nullptr;
    if (timer) return;
    timer = new QTimer();
    timer->setInterval(1000);
    QObject::connect(timer, &QTimer::timeout, [] { ResetSqlWaitCursorTick(); });
    timer->start();
}
