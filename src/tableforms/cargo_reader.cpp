#include "tableforms/cargo_reader.h"

#include "common/app_exception.h"
#include "configdb/logon.h"
#include "platform/base/exception.h"
#include "platform/db/alias_config.h"
#include "platform/db/database.h"
#include "platform/db/session.h"
#include "platform/db/db_messages.h"
#include "platform/db/db_value.h"
#include "platform/db/field.h"
#include "platform/db/sql_dialect.h"
#include "platform/db/sqlite_setup.h"
#include "tableforms/temp_cargo.h"
#include "tables/local_temp_copy.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace {

const QString kLoading = QStringLiteral("Загрузка данных...");
const QString kLoadFailed = QStringLiteral("При загрузке данных возникли ошибки.");
const QString kRowError = QStringLiteral("Ошибка загрузки для записи ");
const QString kFieldError = QStringLiteral("Ошибка записи данных в поле ");
const QString kReportHead = QStringLiteral("Ошибка загрузки данных во временную таблицу '");
constexpr int kPanelWidth = 110;

std::atomic<int> gOpenConnections{0};

// A connection of the loader's thread, counted while it is open.
struct TCounted {
    explicit TCounted(std::unique_ptr<TDatabase> db) : Db(std::move(db)) { ++gOpenConnections; }
    TCounted(const TCounted&) = delete;
    TCounted& operator=(const TCounted&) = delete;
    ~TCounted()
    {
        try {
            Db.reset();
        } catch (...) {
            // Closing a connection that broke has nothing more to report.
        }
        --gOpenConnections;
    }
    std::unique_ptr<TDatabase> Db;
};

bool IsNumeric(int type)
{
    switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftLargeint:
    case ftAutoInc: return true;
    default: return false;
    }
}

// The server's value as the copy's column keeps it; false when the field cannot hold it.
bool StoredValue(QVariant& value, int type, int size)
{
    if (value.isNull()) return true;
    const bool text = value.typeId() == QMetaType::QString;
    if (IsNumeric(type)) {
        if (!text) return value.canConvert<double>();
        const QString s = value.toString().trimmed();
        if (s.isEmpty()) {
            value = QVariant();
            return true;
        }
        bool ok = false;
        s.toDouble(&ok);
        return ok;
    }
    switch (type) {
    case ftDate:
    case ftDateTime:
    case ftTime: {
        const QVariant read = FromStoredValue(value, TFieldType(type));
        if (read.typeId() == QMetaType::QString) {
            if (!read.toString().trimmed().isEmpty()) return false;
            value = QVariant();
            return true;
        }
        value = ToStoredValue(read, TFieldType(type), skLocal);
        return true;
    }
    case ftString:
        if (size > 0 && value.toString().size() > size) return false;
        return true;
    default: value = ToStoredValue(value, TFieldType(type), skLocal); return true;
    }
}

}  // namespace

KCargoReader::KCargoReader(std::vector<TCargoSource> sources, int position, TXTable& table)
    : sources_(std::move(sources)), table_(&table), position_(position), receiver_(std::make_unique<QObject>())
{
    const TTblInfo& info = table.TblInfo();
    alias_ = table.TblAlias();
    serverDatabase_ = info.Database;
    serverKind_ = info.ServerKind;
    if (TDatabase* db = Session().FindDatabase(info.Database)) {
        serverKind_ = db->ServerKind();
        serverAlias_ = db->AliasName;
        serverDriver_ = db->DriverName;
        serverParams_ = db->Params;
        serverIsolation_ = int(db->TransIsolation);
        // The logon's connection keeps its login apart from its parameters.
        if (db == DBDop().Database) {
            if (!DBDop().UserName.isEmpty()) SetParamValue(serverParams_, QStringLiteral("USER NAME"), DBDop().UserName);
            if (!DBDop().Password.isEmpty()) SetParamValue(serverParams_, QStringLiteral("PASSWORD"), DBDop().Password);
        }
    }
    copy_ = table.FCursor;
    // The loader writes the copy through a connection of its own: the file goes back to the
    // shared log here, on the table's thread.
    if (copy_) copy_->Share();
    // The copy's columns that stand for the description's fields, with the copy's types.
    for (const auto& f : info.Fields) {
        if (!f->Physical) continue;
        const TField* field = table.FindField(f->FieldName);
        if (!field || field->Calculated()) continue;
        columns_.push_back({f->FieldName, int(field->DataType()), field->DataType() == ftString ? field->Size() : 0});
    }
}

KCargoReader::KCargoReader(TCargoSource source, int position, TXTable& table)
    : KCargoReader(std::vector<TCargoSource>{std::move(source)}, position, table)
{
}

KCargoReader::~KCargoReader()
{
    Stop();
    wait();
    // Hand-overs not run yet go with their receiver.
    receiver_.reset();
    Quiet = false;
    SetStatusText(QString());
    panel_.reset();
}

int KCargoReader::OpenConnections() { return gOpenConnections.load(); }

void KCargoReader::SetStatusBar(std::shared_ptr<TCargoStatusBar> bar)
{
    statusBar_ = std::move(bar);
    if (statusBar_ && statusBar_->SimplePanel()) {
        savedText_ = statusBar_->SimpleText();
        textSaved_ = true;
    }
}

void KCargoReader::SetStatusText(const QString& text)
{
    if (!statusBar_ || Quiet) return;
    TCargoStatusBar& bar = *statusBar_;
    if (!bar.SimplePanel()) {
        if (text.isEmpty()) {
            panel_.reset();
        } else if (panel_) {
            panel_->SetText(text);
        } else {
            const int count = bar.PanelCount();
            panel_ = bar.AddPanel(std::max(0, count - 1), kPanelWidth, text);
        }
        return;
    }
    if (bar.SimpleText() == text) return;
    if (text.isEmpty()) {
        if (textSaved_) {
            bar.SetSimpleText(savedText_);
            textSaved_ = false;
        }
    } else if (savedText_.isEmpty()) {
        bar.SetSimpleText(text);
    } else {
        bar.SetSimpleText(savedText_ + QStringLiteral(". ") + text);
    }
}

void KCargoReader::EnsureStatusText(const QString& text)
{
    if (!statusBar_ || Quiet || !statusBar_->SimplePanel()) return;
    const QString shown = statusBar_->SimpleText();
    if (shown.contains(text)) return;
    savedText_ = shown;
    textSaved_ = true;
    SetStatusText(text);
}

void KCargoReader::RefreshTable()
{
    try {
        if (table_->Active() && table_->State() == dsBrowse) table_->Refresh();
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void KCargoReader::ShowLoadError()
{
    EnsureStatusText(kLoadFailed);
    ShowAppException(Exception(kReportHead + alias_ + QStringLiteral("'\n") + error_));
}

void KCargoReader::HandOver(std::function<void()> call)
{
    QMetaObject::invokeMethod(receiver_.get(), std::move(call), Qt::QueuedConnection);
}

void KCargoReader::run() { Execute(); }

void KCargoReader::Execute()
{
    HandOver([this] { SetStatusText(kLoading); });
    struct TSource {
        std::unique_ptr<TCounted> Connection;
        std::unique_ptr<QSqlQuery> Query;
        std::vector<int> Columns;  // per column of the copy: the query's column, or -1
        bool More = false;
    };
    std::vector<TSource> sources(sources_.size());
    std::unique_ptr<TLocalTempCopy::TConnection> copyConnection;
    std::unique_ptr<QSqlQuery> insert;
    TDatabase* target = nullptr;
    bool counted = false;
    try {
        copyConnection = copy_->OpenConnection();
        ++gOpenConnections;
        counted = true;
        target = &copyConnection->Database();
        QStringList names, marks;
        for (const TColumn& c : columns_) {
            names << SqlIdentifier(c.Name, skLocal);
            marks << QStringLiteral("?");
        }
        const QString sql = QLatin1String("INSERT INTO ") + SqlIdentifier(copy_->TableName(), skLocal, true) +
                            QLatin1String(" (") + names.join(QLatin1Char(',')) + QLatin1String(") VALUES (") +
                            marks.join(QLatin1Char(',')) + QLatin1Char(')');
        insert = std::make_unique<QSqlQuery>(target->Handle());
        if (!insert->prepare(sql)) target->RaiseError(insert->lastError(), sql);

        for (size_t i = 0; i < sources_.size() && !Stopping(); ++i) {
            TSource& s = sources[i];
            if (serverDriver_.isEmpty() && serverAlias_.isEmpty())
                throw Exception(DbMessage(DbText::DatabaseNotConnected).arg(serverDatabase_));
            auto db = std::make_unique<TDatabase>();
            db->DatabaseName = TempCargoConnectionName();
            db->AliasName = serverAlias_;
            db->DriverName = serverDriver_;
            db->Params = serverParams_;
            db->TransIsolation = TTransIsolation(serverIsolation_);
            db->LoginPrompt = false;
            db->Temporary = true;
            db->Open();
            s.Connection = std::make_unique<TCounted>(std::move(db));
            TDatabase& server = *s.Connection->Db;
            s.Query = std::make_unique<QSqlQuery>(server.Handle());
            QSqlQuery& q = *s.Query;
            q.setForwardOnly(true);
            const TCargoSource& from = sources_[i];
            if (!q.prepare(from.Sql)) server.RaiseError(q.lastError(), from.Sql);
            for (size_t p = 0; p < from.Params.size(); ++p) q.bindValue(int(p), from.Params[p]);
            if (!q.exec()) server.RaiseError(q.lastError(), from.Sql);
            const QSqlRecord record = q.record();
            for (const TColumn& c : columns_) {
                int found = -1;
                for (int k = 0; k < record.count() && found < 0; ++k)
                    if (ColumnNameOf(record.fieldName(k), server.ServerKind()).compare(c.Name, Qt::CaseInsensitive) == 0)
                        found = k;
                s.Columns.push_back(found);
            }
            // The rows the copy took before the start.
            s.More = true;
            for (int k = 0; k < position_ && s.More; ++k) s.More = q.next();
            if (s.More) s.More = q.next();
            if (!s.More && q.lastError().isValid()) server.RaiseError(q.lastError(), from.Sql);
        }

        // Batches of rows, the sources one row each in turn, so the rows nearest the current
        // record come first in both directions.
        bool any = true;
        // A row's values go to the engine straight (see RunNoRows).
        std::vector<QVariant> values(columns_.size());
        int changed = 0;
        for (int batch = 0; any && !Stopping(); ++batch) {
            if (BeforeBatch) BeforeBatch(batch);
            if (Stopping()) break;
            HandOver([this] { EnsureStatusText(kLoading); });
            target->StartTransaction();
            int rows = 0;
            any = false;
            while (rows < kBatchRows && !Stopping()) {
                bool moved = false;
                for (TSource& s : sources) {
                    if (!s.More || rows >= kBatchRows || Stopping()) continue;
                    QSqlQuery& q = *s.Query;
                    for (size_t c = 0; c < columns_.size(); ++c) {
                        QVariant v = s.Columns[c] < 0 ? QVariant() : q.value(s.Columns[c]);
                        if (!StoredValue(v, columns_[c].Type, columns_[c].Size))
                            throw Exception(kFieldError + columns_[c].Name);
                        values[c] = std::move(v);
                    }
                    if (RunNoRows(*insert, values, changed)) throw Exception(kRowError + q.value(0).toString());
                    ++rows;
                    moved = true;
                    s.More = q.next();
                    if (!s.More && q.lastError().isValid()) s.Connection->Db->RaiseError(q.lastError(), q.lastQuery());
                }
                if (!moved) break;
                any = true;
            }
            if (Stopping()) {
                target->Rollback();
                break;
            }
            target->Commit();
            loaded_ += rows;
        }
    } catch (const std::exception& e) {
        error_ = ExceptionText(e);
        if (error_.isEmpty()) error_ = QString::fromUtf8(e.what());
    }
    try {
        if (target && target->InTransaction()) target->Rollback();
    } catch (...) {
        // The batch goes with the connection all the same.
    }
    // Everything this thread opened is closed in this thread.
    insert.reset();
    for (TSource& s : sources) {
        s.Query.reset();
        s.Connection.reset();
    }
    copyConnection.reset();
    if (counted) --gOpenConnections;
    if (Stopping()) return;
    if (!error_.isEmpty()) {
        HandOver([this] {
            SetStatusText(QString());
            finished_ = true;
            ShowLoadError();
            if (OnFinished) OnFinished();
        });
    } else {
        HandOver([this] {
            SetStatusText(QString());
            finished_ = true;
            RefreshTable();
            if (OnFinished) OnFinished();
        });
    }
}
