#pragma once
// The refresh of open table-form windows after an operation changed their tables behind the
// user's back, deferred while a window's database has a transaction open and completed or
// dropped by the notices of its end; and the periodic auto-refresh of every open window.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QTimer;
class TDataSet;

// Reopens the data set and puts it back on the record it was on, when that still exists.
void RefreshAnyDataSet(TDataSet& dataSet);

// Makes RefreshTableForms (the common services' notice) reach the open table forms.
void InstallTableFormsRefresh();
// Whether the data set's database (a local copy's server) has a transaction open.
bool DataSetInTransaction(TDataSet& dataSet);
// Windows kept outside the manager's list (a list opened on a private copy of its entry) hear
// every notice after the listed windows: the alias of a changed table, "commit tran" or
// "rollback tran".
void AddTfNoticeListener(std::function<void(const QString& text)> listener);
// The refreshes put off during a transaction, as "ALIAS=mark" ("1" all, "2" this table).
QStringList PendingTfRefreshes();
void ClearPendingTfRefreshes();

// Where the auto-refresh reads its setting cfg_autorefresh; the default asks the
// configuration-parameter database.
class TTfRefreshSettings {
public:
    virtual ~TTfRefreshSettings() = default;
    virtual bool DatabaseOpen();
    // False when the setting cannot be read.
    virtual bool Read(QString& text);
};
TTfRefreshSettings* SetTfRefreshSettings(TTfRefreshSettings* settings);

// The auto-refresh timer: made at program start (not when the program runs as a library),
// first tick after 10 seconds, which reads the configured setting.
class TTfAutoRefresh {
public:
    TTfAutoRefresh();
    ~TTfAutoRefresh();
    // Interval in seconds and on/off from a text of the form of cfg_autorefresh: "1" first
    // switches on, the digits after it are the seconds. An interval of 0 keeps it off.
    void SetTfRefreshTime(const QString& text);
    void AutoRefreshTimerTick();
    QTimer& Timer() { return *timer_; }
    bool IntervalRead = false;

private:
    std::unique_ptr<QTimer> timer_;
};

// Makes the program's auto-refresh timer and starts it ("110").
void StartTfAutoRefresh();
// The program's timer, or none when it runs as a library.
TTfAutoRefresh* TfAutoRefresh();
// Applies a setting to the program's timer; without one says that it cannot.
void SetTfRefreshTime(const QString& text);

// A database wait cursor left standing goes back to the default one; a one-second timer
// that the program starts in every case runs it.
void ResetSqlWaitCursorTick();
void StartTfCursorTimer();
