#pragma once
// The store of the Excel import schemes, SCHEME.DAT: the saved schemes under ALLSCHEMS, the
// working scheme SYSTEMSCHEMS\$$$EXCEL$$$ that the import's windows read and write, and
// TCBExt, one node of that store reached by backslash paths. Each operation opens and closes
// the file unless the caller has bracketed a run of them with OpenStore and CloseStore.

#include "config/config_base.h"

#include <QString>
#include <QStringList>

#include <functional>

inline constexpr auto kAllSchemes = "ALLSCHEMS\\";
inline constexpr auto kSystemSchemes = "SYSTEMSCHEMS\\";
inline constexpr auto kWorkScheme = "$$$EXCEL$$$";

// The entry kinds a child enumeration gives.
struct TCBEntryKinds {
    bool HasPart = false;
    bool HasCollection = false;
};

class TCBExt {
public:
    TCBExt(const QString& fileName, const QString& basePath, const QString& partName);
    ~TCBExt();
    TCBExt(const TCBExt&) = delete;
    TCBExt& operator=(const TCBExt&) = delete;

    const QString& FileName() const { return fileName_; }
    const QString& BasePath() const { return basePath_; }
    const QString& PartName() const { return partName_; }
    bool Opened() const { return opened_; }

    // The own node's handle; -1 when the store does not open (its message shown).
    int OpenStore();
    void CloseStore();
    void DeleteOwnPart();
    void ClearOwnPart();

    bool MakeCollectionPath(const QString& path);
    int OpenCollectionPath(const QString& path);
    bool MakePartPath(const QString& path);
    int OpenPartPath(const QString& path);

    // Collection path and property number; readers give false for an absent property and
    // leave the value as it was.
    bool GetBool(const QString& path, int number, bool& value);
    bool GetByte(const QString& path, int number, quint8& value);
    bool GetWord(const QString& path, int number, quint16& value);
    bool GetInteger(const QString& path, int number, qint32& value);
    bool GetLong(const QString& path, int number, qint32& value);
    bool GetFloat(const QString& path, int number, double& value);
    bool GetString(const QString& path, int number, QString& value);
    bool SetBool(const QString& path, int number, bool value);
    bool SetByte(const QString& path, int number, quint8 value);
    bool SetWord(const QString& path, int number, quint16 value);
    bool SetInteger(const QString& path, int number, qint32 value);
    bool SetLong(const QString& path, int number, qint32 value);
    bool SetFloat(const QString& path, int number, double value);
    bool SetString(const QString& path, int number, const QString& value);
    // The same in a named collection of a part path.
    bool GetLongIn(const QString& partPath, const QString& collection, qint32& value, int number);
    bool GetStringIn(const QString& partPath, const QString& collection, QString& value, int number);
    bool SetLongIn(const QString& partPath, const QString& collection, qint32 value, int number);
    bool SetStringIn(const QString& partPath, const QString& collection, const QString& value, int number);

    // Exact-case name tests below a part path ("" the own node).
    bool NodeExists(const QString& partPath, const QString& name);
    bool FindChild(const QString& partPath, const QString& name, TCBEntryKinds& kinds);
    int CountChildren(const QString& partPath, bool hasCollection);
    // Deletes the collection and the part that the path's last name names.
    bool DeleteNode(const QString& path);
    // The child entries of an open node, in store order.
    void RestartChildren() { restartChildren_ = true; }
    bool NextChildEntry(int node, QString& name, TCBEntryKinds& kinds);

    bool CopyCollection(int targetPart, const QString& targetName, bool overwrite, const QString& sourceName,
                        int sourcePart);
    bool CopyPart(int targetParent, const QString& targetName, const QString& sourceName, int sourceParent);
    bool CopyNode(int targetParent, const QString& targetName, bool overwrite, const QString& sourceName,
                  int sourceParent);
    // Empties the own part and copies the other object's node into it (in this object's file).
    bool CopyFrom(const TCBExt& other);

    // The store itself, while it is open.
    TConfigBase& Store() { return store_; }

private:
    template <class F>
    auto Bracket(F&& work) -> decltype(work());
    template <class V, class R>
    bool Read(const QString& path, int number, V& value, R read);
    template <class W>
    bool Write(const QString& path, int number, W write);
    template <class W>
    bool InCollection(const QString& partPath, const QString& collection, W work);
    bool HasChild(int node, const QString& name, TCBEntryKinds* kinds);
    int OpenPartFromRoot(const QString& path);
    void ClosePartHandle(int node);

    TConfigBase store_;
    bool opened_ = false;
    bool ownValid_ = false;
    int ownNode_ = -1;
    int baseNode_ = -1;
    bool restartChildren_ = true;
    TConfigBaseFindRec childRec_;
    QString fileName_;
    QString basePath_;
    QString partName_;
};

// The names of the child entries of a part path of the file ("" the root), in store order;
// false, with "Ошибка открытия каталога" shown, when the path cannot be opened.
bool ListStoreNodes(const QString& fileName, const QString& partPath, QStringList& names);

// One row of the scheme lists.
struct TSchemeInfo {
    QString Name;
    QString Description;
    QString TableAlias;
};

// A worksheet column or row as the parameters of its defining cell.
struct TParameters {
    enum : quint8 { FixedPosition = 1, ComparePattern = 2, CompareForeColor = 4, CompareBackColor = 8, CompareText = 16 };
    qint32 Column = 0;
    qint32 Row = 0;
    qint32 Pattern = 0;
    qint32 ForeColor = 0;
    qint32 BackColor = 0;
    QString Text;
    QString Title;
    quint8 Criteria = 0;

    // Whether a cell of these parameters is one the definition names.
    bool Matches(const TParameters& cell) const;
    // One collection, properties 0 to 7; reading stops at the first missing one (false).
    bool Write(TCBExt& store, const QString& partPath, const QString& collection) const;
    bool Read(TCBExt& store, const QString& partPath, const QString& collection);
};

// The import modes.
enum TImportMode : int { imExcel4 = 0, imAllVersions = 1 };
// IMTYPE 1, taken as the all-versions mode for a scheme of a later Excel version.
int EffectiveImportMode(TCBExt& scheme);

// A scheme alias becomes a part name of the store: no "\", no control character, not empty.
bool IsValidSchemeAlias(const QString& alias);
// Copies the working scheme over ALLSCHEMS\alias; raises "Недопустимый псевдоним схемы" for
// an alias the store cannot take.
void SaveWorkScheme(TCBExt& work, const QString& alias);
