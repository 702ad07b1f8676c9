#pragma once
// TBPMan: the procedure manager, the one holder of the language's global tables: keywords,
// built-in functions and script classes. The scanner resolves names against them once. It
// keeps the procedure store bp.dat and the list of its procedures, through which the rest of
// the system runs a procedure by its alias.

#include "config/config_base.h"
#include "scripting/bp_info.h"
#include "scripting/cls_object.h"
#include "scripting/lexer.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

class QObject;
class TDataSet;
class TEvIds;
class TMasOb;
struct TBPScanned;
class BPPrg;

// The manager's constant list: script objects kept between procedure runs under keys their
// owners choose. Whoever removes an entry deletes its constant; what is left goes with the list.
class TConstList : public T_StrHashTable<TConst*> {
public:
    TConstList() = default;
    TConstList(const TConstList&) = delete;
    TConstList& operator=(const TConstList&) = delete;
    ~TConstList()
    {
        ForEach([](const QString&, TConst* c) { delete c; });
    }
};

// Display names with their records, in store order.
using TBPList = std::vector<std::pair<QString, std::shared_ptr<TBPInfo>>>;

// The manager's windows, which the scripting forms install at start-up.
struct TBPManWindows {
    // The procedure list over the store shown modally: nothing when its store could not be
    // read (it is then not shown), else whether it closed with OK.
    std::function<std::optional<bool>(const QString& storeName)> ShowList;
};
TBPManWindows& BPManWindows();

class TBPMan {
public:
    TBPMan();
    TBPMan(const TBPMan&) = delete;
    TBPMan& operator=(const TBPMan&) = delete;

    // The built-in library, registered once in its fixed order.
    void RegisterBPLibrary();

    // The list read again from the store.
    void Reload();
    // Clears the list and fills it with a record per stored procedure. A store that does not
    // open makes the manager unusable and ends in a silent abort.
    void LoadList(TBPList& list);
    // The listed record of the alias (letter case ignored), null when none; not re-read.
    TBPInfo* FindBP(const QString& alias) const;
    // The display names of every stored procedure, each with " [description]" when asked.
    void FillList(QStringList& list, bool withDescriptions);
    // The procedure list window over the store (empty: the manager's own), shown modally, and
    // the list re-read after it; true when it closed with OK. An unusable manager says so and
    // shows no window.
    bool ShowList(const QString& storeName);

    // The result text of the procedure stored under the alias; an alias not listed raises
    // "Нет бизнес-процедуры с псевдонимом " with the alias.
    QString RunBP(const QString& alias, TDataSet* dataSet, TEvIds* ids, QObject* control, TMasOb* places,
                  bool* failed = nullptr);
    // The result text of the text's run: what it returned, "0" when nothing; "ошибка" when
    // the run failed, which `failed` tells apart from a procedure that returned that word.
    // A scanning error of the text goes on to the caller.
    QString RunBPText(const QString& text, TDataSet* dataSet, const QString& name, TEvIds* ids, QObject* control,
                      TMasOb* places, bool* failed = nullptr);
    // The result text of the procedure stored under the alias, or of the text, run with its
    // error raised to the caller (whose transaction it undoes) rather than shown.
    QString RunBPRaising(const QString& alias, TDataSet* dataSet, TMasOb* places);
    QString RunTextRaising(const QString& text, const QString& name, TDataSet* dataSet, TMasOb* places);
    // 0 after a good run, else the error's line (the error has been shown). A scanning error
    // goes on to the caller.
    int RunText(const QString& text, const QString& name);
    // As RunText, with the scanning errors shown as well.
    int RunLines(const QStringList& lines, const QString& name);

    // The scanned tokens of the listed procedure's text, scanned at its first run and kept
    // for the text it has then; a reload or a save of the store drops them. A scanning error
    // goes to the caller, and nothing is kept.
    std::shared_ptr<const TBPScanned> Scanned(const QString& alias, const TBPInfo& info);
    // Drops every kept scan (the store changed).
    void DropScanned() { scanned_.clear(); }
    // How many procedures have kept scans (for the tests).
    std::size_t ScannedCount() const { return scanned_.size(); }

    // The store the manager works with; its name is resolved by the store.
    TConfigBase& Store() { return store_; }

    bool Usable = true;
    TBPList List;
    QString StoreName;

    TKeyWordList KeyWords;
    T_StrRefHashTable<TFunction> Functions;
    T_StrRefHashTable<TClsHandle> Classes;
    TConstList Constants;

private:
    QString RunProgram(BPPrg& program, const QString& name, TEvIds* ids, bool* failed);

    TConfigBase store_;
    // Records a reload replaced: a record handed out stays valid for the program's run.
    std::vector<std::shared_ptr<TBPInfo>> retired_;
    std::unordered_map<QString, std::shared_ptr<const TBPScanned>> scanned_;
    bool registered_ = false;
};

// The program's one manager, made at first use with its library registered.
TBPMan& BPMan();

// The registrars of the built-in library, in the order the manager calls them.
void RegisterBPStrings();
void RegisterBPDates();
void RegisterMathFunctions();
void RegisterSystemFunctions();
void RegisterBPDataSet();
void RegisterBPStringList();
void RegisterBPPeriod();
void RegisterFormBuiltins();
void RegisterBPReport();
// The registrar of PrintReport and the class Report, which the report generator (above this
// library) installs at start-up; a library registered already takes them at once.
void SetBPReportRegistrar(void (*registrar)());
void RegisterFieldActionClasses();
// The manager's own built-ins: Call, Length, FillBPList, FindELMOM.
void RegisterManagerBuiltins();

// The deepest nesting of Call.
inline constexpr int kMaxCallDepth = 64;
