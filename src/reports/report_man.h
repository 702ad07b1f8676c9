#pragma once
// TReportMan: the list of report templates of the template stores (REPMAN.DAT and the
// further stores listed for the task) and the only way templates are read, saved and
// deleted; each change is written to the audit log. One instance, reached by GetReportMan.

#include "formula/descript.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class TXRInfo;

// The entry of one template in the list.
class TXRItem {
public:
    quint8 IsNew = 1;
    QString Alias;
    QString Caption;
    QString TableAlias;
    QString TfAlias;
    QString DatPath;  // the store; empty: the manager's default store
    quint8 Kind = 1;
    quint8 SourceKind = 2;
};

// What the manager asks of the subsystems above it; the stored-form lists, the template
// editor and the list window install their answers at start-up.
struct TReportManServices {
    // The store names for REPMAN.DAT with the three parameters; the index of the default.
    std::function<int(TDescript* descripts, QStringList& stores)> ReadDatFileList;
    // The dialog of the template stores; true when the list was changed.
    std::function<bool(TDescript* descripts)> EditDatFileList;
    // The template editor over the item; true when it closed with OK.
    std::function<bool(class TReportMan& man, TXRItem* item, bool viewOnly, const TXRInfo* source)> EditReport;
    // Whether the parameter database is open; without an answer, whether it was loaded.
    std::function<bool()> ParamsOpen;
    // The template list window.
    std::function<bool(class TReportMan& man, QString* resultAlias, QStringList* resultList, bool importList)> ShowList;
};
TReportManServices& ReportManServices();

// The task code of a paths table's file name: "FILES.INI" gives "FILES", "ACC_2024.DB" "ACC".
QString ReportTaskCode(const QString& pathFile);

class TReportMan {
public:
    TReportMan();
    ~TReportMan();
    TReportMan(const TReportMan&) = delete;
    TReportMan& operator=(const TReportMan&) = delete;

    void Load();
    const std::vector<std::unique_ptr<TXRItem>>& GetItems();
    // Letter case ignored; the first read wins.
    TXRItem* Find(const QString& alias);
    // Captions (or aliases) with the items as objects; without `all` the templates whose rows
    // the program gives are left out.
    void FillList(QStringList& strings, std::vector<TXRItem*>& objects, bool all);
    void FillAliasList(QStringList& strings, std::vector<TXRItem*>& objects, bool withCaption, bool all);
    // Pickers over combo boxes whose entries carry TXRItem pointers as data (built in the
    // forms library). The alias is compared exactly; none found: no selection and null.
    static TXRItem* SelectInCombo(const QString& alias, QComboBox* combo);
    static QString ComboAlias(QComboBox* combo);
    // Raises 13011 when there is no template of the alias.
    void ReadReport(const QString& alias, TXRInfo& info);
    void ReadItem(TXRItem& item, TXRInfo& info);
    void SaveReport(TXRInfo& info);
    void DeleteReport(TXRItem* item);
    // A new entry of the list (not yet saved) in the store given, or the default store.
    TXRItem* NewItem(const QString& datPath = {});
    bool EditReport(TXRItem* item, bool viewOnly, const TXRInfo* source = nullptr);
    bool ShowList(QString* resultAlias, QStringList* resultList, bool importList);
    // Forms the template's report and shows it; false (after the message) when it was not formed.
    bool Execute(const QString& alias, class QObject* owner = nullptr);
    bool ChooseDatFiles();

    // The three parameters of the template stores, named with the task code once.
    TDescript* Descripts() { return descripts_; }

    bool Loaded = false;
    bool MultiStore = true;
    QString StoreName;
    QString DefaultPath;
    QString ImportDir;

private:
    void ApplyTaskCode();
    void ReadStore(class TCustomConfigBase& store, const QString& path);
    QString StoreOf(const TXRItem& item) const;

    std::vector<std::unique_ptr<TXRItem>> items_;
    TDescript descripts_[3];
    bool registered_ = false;
};

TReportMan* GetReportMan();
// The menu's report items and the store receiver of REPMAN.DAT.
void InstallReportManager();
