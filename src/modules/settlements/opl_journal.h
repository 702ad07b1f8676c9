#pragma once
// The settlements journal OPLATA as a table form: the handler set `TTfOplata` that serves every
// window whose alias begins with "OPLATA", the state of one window `TOplCargo` (its restriction
// to a partner, contract or document, its current column and slot), and the guards that keep
// posted lines and protected documents from being deleted or replaced.

#include "accounting/doc_types.h"
#include "common/mdate.h"
#include "tableforms/temp_cargo.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>

class TField;
class TMasOb;
class TTblField;
class TTblInfo;
class TTfButList;
class TTfCom;
class TTfItem;
class TDataSet;

namespace OplJournalText {
inline constexpr char16_t TitleHead[] = u"Данные о взаиморасчетах ";
inline constexpr char16_t ByContract[] = u"по договору ";
inline constexpr char16_t ByPartner[] = u"по партнеру ";
inline constexpr char16_t ByDocument[] = u"по документу: ";
inline constexpr char16_t PartnerNotFound[] = u"<в справочнике не найден>";
inline constexpr char16_t BadStructure[] = u"Структура таблицы с псевдонимом OPLATA\nописана неверно: нет описания ряда полей.";
inline constexpr char16_t NamedDocument[] = u"В строке указан документ";
inline constexpr char16_t WasPosted[] = u" был проведен в ЖХО.\n";
inline constexpr char16_t DeleteLosesPosting[] = u"При удалении строки номер проводки будет утерян";
inline constexpr char16_t DeleteRefused[] = u"Удаление такой строки не допускается";
inline constexpr char16_t ColumnPosted[] = u"Эта графа журнала взаиморасчетов проведена в ЖХО.\n";
inline constexpr char16_t ReplaceLosesPosting[] = u"При замене документа номер проводки будет утерян";
inline constexpr char16_t ReplaceByConfig[] = u"Замена документа в журнале запрещена конфигурацией";
inline constexpr char16_t ReplaceRefused[] = u"Замена документа в такой графе не допускается";
inline constexpr char16_t NoDocumentCommand[] = u"Команда пока недоступна: документ журнала взаиморасчетов";
inline constexpr char16_t NoColoursCommand[] = u"Команда пока недоступна: цвета журнала взаиморасчетов";
}  // namespace OplJournalText

// The journal's aliases: every table form whose alias begins with it, and the special window's.
inline constexpr char16_t kOplataTfAlias[] = u"OPLATA";

// The slot a column of the journal belongs to by its field alias: 0 demand, 1 payment,
// 2 shipment, 3 any other column.
int OplSlotOfAlias(const QString& alias);
// "документа-требования", "документа оплаты", "документа отгрузки"; empty for slot 3.
QString OplSlotGenitive(int slot);
// The bit of the slot in cfg_OplatDoks: 1, 2, 4.
inline int OplSlotBit(int slot) { return 1 << slot; }

// What the guards read of one slot of the current line.
struct TOplSlotRow {
    qint32 Tip = 0;
    QString Nom;
    qint32 Nomp = 0;
    bool NamesDocument() const { return Tip != 0 && !Nom.trimmed().isEmpty(); }
};

// What a guard tells the operator: nothing, a warning with OK and Cancel (Cancel the default),
// or an information; and the text.
enum class TOplGuardBox { None, AskOkCancel, Refuse };
struct TOplGuard {
    TOplGuardBox Box = TOplGuardBox::None;
    QString Text;
};
// The deletion guard of a line by cfg_OplatEdit (`edit`) and cfg_OplatDoks (`docs`).
TOplGuard OplDeletionGuard(int edit, int docs, const std::array<TOplSlotRow, 3>& rows);
// The replacement guard of a column of `slot`.
TOplGuard OplReplacementGuard(int edit, int docs, int slot, const TOplSlotRow& row);
// cfg_OplatEdit and cfg_OplatDoks as stored now; 0 when absent.
int OplatEditSetting();
int OplatDoksSetting();

// The state of one journal window; the window's component owns it as its cargo. It serves as
// the window's local copy of OPLATA when the window is restricted on a server.
class TOplCargo : public TTempCargo {
public:
    // The 28 fields the form works with, in the order they are looked for.
    static const std::array<const char16_t*, 28>& FieldAliases();

    quint8 RestrictMode = 0;  // 0 the whole journal, 1 one document, 2 one partner, 3 one contract
    quint8 CurrentSlot = 3;
    quint8 LookedUpSlot = 3;
    TReeInfo TypeInfo;
    std::shared_ptr<TMasOb> DocPlaces;
    qint32 TypeCode = 0;
    qint32 DocKey = 0;
    qint32 PartnerCode = 0;
    qint32 RestrictedSlot = -1;
    TMDate DocDate;
    QString ColumnAlias;
    QString SlotText;
    QString ColumnField;
    QString NumberText;
    QString WindowCaption;
    // The dataset fields of the aliases, by their place in FieldAliases; null until the window's
    // table is open.
    std::array<TField*, 28> Bound{};
    // Whether the cargo serves as the window's local copy.
    bool Attached = false;

    // The field of an alias among the 28; null when not bound.
    TField* BoundField(const QString& alias) const;
    // The field of the slot's column ("TIP", "NOM", "ID", "NOMP", "DATA").
    TField* SlotField(int slot, const char* column) const;
    // The structure check: true when the description names all 28 fields. With the table closed
    // (the window's set-up) the restricted slot of a document restriction loses its links and
    // its ID_, TIP_ and NOM_ columns become read-only; with it open the fields are bound and the
    // type columns restricted to their kind in SPR_DOK.
    bool BindFields(TTfCom& com, bool tableOpen, const QString& secondKeyField);
    // The described field becomes the current column.
    void SetCurrentColumn(const TTblField& field);
    // The slot's row of the current line.
    TOplSlotRow SlotRow(int slot) const;
    // The current slot's type, key, number and date as the current line holds them.
    void ReadCurrentRow();

    // Set while the document columns write the line themselves: their field changes are not
    // taken as the operator's.
    bool OwnChange = false;
    // The current slot's columns cleared: 0 all, 1 all but the type, 2 the key and number, 3
    // the key alone.
    void ClearGroup(int level);
    // The field's previous value written back as the handlers' own change (0 clears it).
    void RestoreValue(TField& field, qint32 value);
    void RestoreText(TField& field, const QString& text);
    // The current slot's rate: its KURS_, else the rate of the currency at its DATA_.
    bool GetRate(const QString& currency, TField* rateField, double& rate, TField* dateField);
};

// What the window layer gives the handler set: printing the grid as a list, whether a window is
// an MDI child, and the buttons of the document columns and colours (filled by their own work).
struct TOplataWindowSteps {
    std::function<void(TTfCom& com)> PrintAsList;
    std::function<bool(TTfCom& com)> IsMdiChild;
    std::function<void(TOplCargo& cargo, TTfCom& com)> OpenOplataDocument;
    std::function<void(TOplCargo& cargo, TTfCom& com)> ChangeOplataColours;
};
TOplataWindowSteps& OplataWindowSteps();

// The journal's handler set: one object for the program's run.
class TTfOplata {
public:
    TTfOplata();
    ~TTfOplata();
    TTfOplata(const TTfOplata&) = delete;
    TTfOplata& operator=(const TTfOplata&) = delete;

    // The component of the special journal window; not registered with the manager.
    TTfCom* PrivateCom = nullptr;
    // The special window's entry, a copy of the manager's made on first use.
    std::unique_ptr<TTfItem> PrivateItem;
    std::unique_ptr<TTfButList> Buttons;

    void DoInit(TTfCom& com);
    void DoFormCreate(TTfCom& com);
    void DoColEnter(TTfCom& com);
    void DoRowChanged(TTfCom& com);
    void DoMinusRecord(TTfCom& com, int& answer);
    void DoBeforeEditCell(TTfCom& com);
    void DoAfterChange(TDataSet& table);
    void DoCustButtonClick(TTfCom& com, const QString& buttonId);
    void DoPrintClick(TTfCom& com);
    void DoDestroy(TTfCom& com);
    // The document columns: F7, the typed value's checks, the screen-form command.
    void DoCallLookup(TField& field);
    void DoFieldChange(TField& field);
    void DoCallScrForm(TTfCom& com);

    static TOplCargo* Cargo(TTfCom& com);

private:
    friend void RegisterOplataTfComs();
    void SetWindowHandlers(TTfCom& com);
    std::unique_ptr<TTfCom> registered_;
    std::unique_ptr<TTfCom> private_;
};

// The slot's document opened in its register's screen form, or a new document made by it.
void OpenOplataDocument(TOplCargo& cargo, TTfCom& com, bool newDocument);

// Start-up: the handler set and its two components ("OPLATA*" registered, "OPLATA" kept).
void RegisterOplataTfComs();
// The handler set; null before the start-up.
TTfOplata* GetTfOplata();
