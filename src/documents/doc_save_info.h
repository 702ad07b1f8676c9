#pragma once
// TDokSaveInfo: what an open document screen form needs to store its document: whether it is
// new, its number, date and basis as they were at opening or the last store, the document lock
// and the text files attached to it. Its handlers are installed on the form's interpreter.
//
// A store is one database transaction holding the "InTran1" posting schemes, the document row,
// the re-saving of the links pointing to it when its basis changed and "InTran2". Locks are
// taken before it opens or after it ends, never inside it. The steps after the commit (lock,
// texts, refresh, links) are shown as warnings: the document is stored and the store succeeds.

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TLockOper;
class TMasOb;
class TMesto;
class TTfInfo;

struct TDokStoreRequest {
    bool Ok = true;
    bool WithSchemes = true;
    TMasOb* Array = nullptr;
};

// What the close handler needs of the form.
struct TDokCloseForm {
    std::function<bool()> Modified;
    // Runs the Valid actions of the command places (false) or stores through the store handler.
    std::function<void(bool store)> Apply;
    QString Caption;
    TMasOb* Places = nullptr;
};

struct TDokCloseRequest {
    bool Store = false;
    bool MayClose = true;
};

// The document links a store touches; the document-links work installs its side, the default
// has nothing to re-save or fix.
class TDocLinkServices {
public:
    virtual ~TDocLinkServices() = default;
    // The basis of a stored document changed: the links of the type that point to the
    // document as their slave go, inside the store's transaction; FixOsnLinks then links the
    // new basis.
    virtual void UpdateSlaveDocLinks(int linkType, int docId, int docType);
    // Fixes the links from the document's basis after the commit: its basis changed, or it is a
    // new document made from bases (the array's basis parameters). The save state has already
    // taken the basis as fixed, so a failure here is never fixed again by a later store.
    virtual void FixOsnLinks(TMasOb& array, bool osnChanged, bool newOsn);
};
TDocLinkServices& GetDocLinkServices();
TDocLinkServices* SetDocLinkServices(TDocLinkServices* services);

class TDokSaveInfo {
public:
    struct TMTxt {
        TMTxt(TMesto* place, const QString& text) : Place(place), Text(text) {}
        TMesto* Place;
        QString Text;
    };

    explicit TDokSaveInfo(TTfInfo* description);
    ~TDokSaveInfo();
    TDokSaveInfo(const TDokSaveInfo&) = delete;
    TDokSaveInfo& operator=(const TDokSaveInfo&) = delete;

    bool Lock(TMasOb& array, bool forViewing);
    bool Store(TDokStoreRequest& request);
    bool CloseQuery(TDokCloseForm& form, TDokCloseRequest& request);
    void Print(TMasOb& array);
    void SyncTexts(bool keep, TMasOb& array);
    void CheckOsnChange(TMasOb& array);
    void FixOsnLinks(TMasOb& array);

    bool NewDoc = false;
    bool Printed = false;
    bool Saved = false;
    bool OsnChanged = false;
    QString NomAtOpening;
    QString Format;
    QString DateAtOpening;
    TTfInfo* Description = nullptr;
    std::unique_ptr<TLockOper> DocLock;
    bool NewOsn = false;
    int OsnIdAtOpening = 0;
    int OsnTypeAtOpening = 0;
    std::vector<std::unique_ptr<TMTxt>> Texts;
    QString TextNumber;
    // Set when the EDIT_DOK lock of a newly stored document was refused: the form is view-only.
    bool ViewOnly = false;
    // Told when the form turns view-only (the form adds " (просмотр)" to its caption).
    std::function<void()> OnViewOnly;
};
