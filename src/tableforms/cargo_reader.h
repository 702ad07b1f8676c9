#pragma once
// KCargoReader: the background loader of a table form's local copy. The copy has already
// taken the first rows of each server query; the loader runs the same queries again on
// connections of its own, skips those rows and inserts the rest into the copy's file in
// batches, while the user works in the window. Its state and its end reach the window on the
// user-interface thread; the loader itself never waits for that thread, so stopping it never
// deadlocks.

#include <QObject>
#include <QString>
#include <QThread>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class TLocalTempCopy;
class TXTable;

// The status line of a window as the loader shows its state there: one simple text the window
// shares with the loader, or a row of panels to which the loader adds its own.
class TCargoStatusBar {
public:
    class TPanel {
    public:
        virtual ~TPanel() = default;  // the panel leaves the bar
        virtual void SetText(const QString& text) = 0;
    };
    virtual ~TCargoStatusBar() = default;
    virtual bool SimplePanel() const = 0;
    virtual QString SimpleText() const = 0;
    virtual void SetSimpleText(const QString& text) = 0;
    virtual int PanelCount() const = 0;
    // A new panel at the position (0 the first), of the width, showing the text.
    virtual std::unique_ptr<TPanel> AddPanel(int position, int width, const QString& text) = 0;
};

// One server query of a load: its text with positional marks and the values bound to them.
struct TCargoSource {
    QString Sql;
    std::vector<QVariant> Params;
};

class KCargoReader : public QThread {
public:
    static constexpr int kBatchRows = 500;

    // Loads the rest of the sources (after `position` rows of each) into the copy of `table`,
    // whose fields give the columns and their types; the server connections are made as
    // copies of the table description's database. Created stopped: start() runs it.
    KCargoReader(std::vector<TCargoSource> sources, int position, TXTable& table);
    KCargoReader(TCargoSource source, int position, TXTable& table);
    // Stops the thread, waits for it and takes its text off the status bar.
    ~KCargoReader() override;

    // Called on the user-interface thread before the start.
    void SetStatusBar(std::shared_ptr<TCargoStatusBar> bar);
    // Tells the thread to end before its next row; the open batch is rolled back.
    void Stop() { stop_.store(true, std::memory_order_relaxed); }
    bool Stopping() const { return stop_.load(std::memory_order_relaxed); }
    // No more status texts (the stopping side).
    bool Quiet = false;
    // Called on the loader's thread before each batch (0 the first); set before the start.
    std::function<void(int batch)> BeforeBatch;
    // Called on the user-interface thread once the load has ended and its end was shown.
    std::function<void()> OnFinished;
    bool Finished() const { return finished_; }

    // The rows each source had already given, and the rows the thread wrote into the copy.
    int Position() const { return position_; }
    qint64 RowsLoaded() const { return loaded_.load(std::memory_order_relaxed); }
    // The message that ended the load; empty when none.
    const QString& Error() const { return error_; }
    // Connections the thread has open this moment (a test looks for none left).
    static int OpenConnections();

    // On the user-interface thread: the loader's text shown, replaced or taken away.
    void SetStatusText(const QString& text);
    void EnsureStatusText(const QString& text);
    // On the user-interface thread: the table shows the loaded rows; the error is shown.
    void RefreshTable();
    void ShowLoadError();

protected:
    void run() override;

private:
    struct TColumn {
        QString Name;
        int Type = 0;  // TFieldType of the copy's field
        int Size = 0;  // characters of a string field
    };
    void Execute();
    // Runs `call` on the user-interface thread later; dropped when the loader goes first.
    void HandOver(std::function<void()> call);

    std::vector<TCargoSource> sources_;
    TXTable* table_;
    int position_;
    QString alias_;
    QString serverDatabase_;
    int serverKind_ = 0;
    // The server connection's settings, taken on the user-interface thread: each query of the
    // loader opens a connection of its own with them.
    QString serverAlias_, serverDriver_;
    QStringList serverParams_;
    int serverIsolation_ = 0;
    std::shared_ptr<TLocalTempCopy> copy_;
    std::vector<TColumn> columns_;
    std::shared_ptr<TCargoStatusBar> statusBar_;
    std::unique_ptr<TCargoStatusBar::TPanel> panel_;
    QString savedText_;
    bool textSaved_ = false;
    QString error_;
    std::atomic<bool> stop_{false};
    std::atomic<qint64> loaded_{0};
    bool finished_ = false;
    std::unique_ptr<QObject> receiver_;  // lives on the user-interface thread
};
