#pragma once
// The stage list of a contract opened from its register by the buttons "ET" (the stage journal
// of contracts in roubles) and "ETV" (in foreign currency): the stages of the register's current
// document, numbered one above the highest number so far; as a child window it follows the
// register to its current document and carries a changed contract number into its stages.

#include <QString>

#include <memory>

class TCustButItem;
class TDataSet;
class TField;
class TTfCom;
class TTfItem;

namespace DogEtapsText {
inline constexpr char16_t WrongRegister[] =
    u"Эта кнопка используется только в реестрах документов,\nимеющих подчиненную таблицу формата \"Перечень этапов\"";
inline constexpr char16_t WrongUse[] = u"TDogEtaps::CustButton использован неверно";
inline constexpr char16_t SaveFirst[] = u"Сначала сохраните документ в реестре";
inline constexpr char16_t Of[] = u" от ";
inline constexpr char16_t View[] = u" (просмотр)";
}  // namespace DogEtapsText

class TDogEtaps {
public:
    explicit TDogEtaps(QString name);
    ~TDogEtaps();
    TDogEtaps(const TDogEtaps&) = delete;
    TDogEtaps& operator=(const TDogEtaps&) = delete;

    const QString& Name() const { return name_; }
    // The register button's handler.
    void CustButton(TTfCom& ree, TCustButItem& item);
    // The list's own handlers.
    void DoInit(TTfCom& com);
    void DoPlusRecord(TTfCom& com);
    void NextDogEtap(TDataSet& table);
    void DoFormClose(TTfCom& com);
    void DoCustButtonClick(TTfCom& com, const QString& buttonId);
    // The register's row changed while the list is open as a child window.
    void ShowDogEtaps();
    // One notice of TransactionNotify for this list.
    void Notify(const QString& text);
    // The list's component; null before the first press.
    TTfCom* Component() const { return com_.get(); }

private:
    TTfCom& MakeComponent();
    QString CaptionOf(bool withView) const;

    QString name_;
    std::unique_ptr<TTfCom> com_;
    std::unique_ptr<TTfItem> entry_;
    TCustButItem* button_ = nullptr;
    TTfCom* ree_ = nullptr;  // the register's component while the child list is open
    TField* idField_ = nullptr;
    TField* numberField_ = nullptr;
    TField* dateField_ = nullptr;
    TField* stageField_ = nullptr;
    qint32 nextEtap_ = 0;
    bool modal_ = false;
    TTfCom* modalCom_ = nullptr;
};

// Start-up: the two lists "ET" and "ETV", their buttons registered with the register handlers.
void InstallDogEtaps();
// Exit: the lists and their components.
void DoneDogEtaps();
// The list of the button name; null before the start-up.
TDogEtaps* DogEtaps(const QString& name);
// A notice to the open stage lists: "commit tran", "rollback tran" or the alias of a table whose
// data changed. A list changed inside a transaction is read again once the transaction ends,
// by commit or by rollback; outside one a change of its table reads it again at once.
void TransactionNotify(const QString& text);
// The lists' states kept between notices, as "ALIAS=state" ("2" changed inside a transaction).
QStringList DogEtapsNoticeStates();
