/*
 * Keeps the journal's colours: three slot backgrounds, one font colour and the flag that tells
 * which rows the font colour marks. The values live in parameter records of the configuration
 * database, and RefreshOplataColours copies them into the shared OplataColours, from which the
 * drawing functions answer without going to the database. ChangeOplataColours runs the whole
 * change: the operator picks a colour, it is stored, the shared copy is refreshed and the open
 * windows are repainted. Drawing therefore shows a new value only after a refresh.
 */
#include "modules/settlements/opl_colours.h"

#include "common/choice.h"
#include "common/number_text.h"
#include "common/text_utils.h"
#include "configdb/config_db.h"
#include "modules/settlements/opl_journal.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_man.h"
#include "tables/xtable.h"

#include <array>
#include <vector>

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

// Indexes both OwnParams and Params, so the order must match the records. The first three values
// are also the slot numbers, and the first four the items of the menu in ChooseOplataColour.
enum TColourParam : int { pD = 0, pF, pOT, pFont, pProv, kParamCount };

// The records live as long as the program: the parameter database keeps the ones it is given.
std::array<TDescript, kParamCount>& OwnParams()
{
    static std::array<TDescript, kParamCount> records = {
        TDescript(QStringLiteral("cfg_colord"), T(u"Цвет для выделения документов-требований"), ckString, true,
                  QStringLiteral("  16777158")),
        TDescript(QStringLiteral("cfg_colorf"), T(u"Цвет для выделения документов оплаты"), ckString, true,
                  QStringLiteral("  11927551")),
        TDescript(QStringLiteral("cfg_coloro"), T(u"Цвет для выделения документов отгрузки"), ckString, true,
                  QStringLiteral("  12058551")),
        TDescript(QStringLiteral("cfg_nompcolor"), T(u"Цвет для выделения непроведенных строк"), ckString, true, QString()),
        TDescript(QStringLiteral("cfg_ProvColor"), T(u"Выделять цветом проведенные (0) или нет (1)"), ckInteger, true,
                  QStringLiteral("1")),
    };
    return records;
}

// The records in use now, either the database's or our own. They are null until ResolveParams has
// run, and Param then falls back on our own.
std::array<TDescript*, kParamCount>& Params()
{
    static std::array<TDescript*, kParamCount> params{};
    return params;
}

TDescript& Param(int which)
{
    TDescript* d = Params()[size_t(which)];
    return d ? *d : OwnParams()[size_t(which)];
}

constexpr quint32 kDefaultFont = 16711680;

// A colour parameter's value when it holds digits only.
bool StoredColour(const TDescript& d, quint32& color)
{
    const QString text = d.Value.AsString();
    if (!IsDigitsOnly(text)) return false;
    bool ok = false;
    const quint32 value = text.trimmed().toUInt(&ok);
    if (ok) color = value;
    return ok;
}

int ProvColour() { return Param(pProv).Value.AsString().trimmed().toInt(); }

}  // namespace

QString OplColourText(quint32 color) { return FormatFloatDigits(double(color), 10, 0); }

namespace {

// The records the parameter database holds for the five keys now; true when one differs from
// the record the last read went to.
bool ResolveParams()
{
    TConfigDB* db = GetConfigDB();
    bool changed = false;
    for (int i = 0; i < kParamCount; ++i) {
        TDescript& own = OwnParams()[size_t(i)];
        TDescript* known = db ? db->FindDescript(own.Name, 1) : nullptr;
        // A key the database does not know yet is registered with our own record, which must
        // therefore never be destroyed while the database lives.
        if (!known && db) {
            db->RegisterDescripts(&own, 1);
            known = &own;
        }
        TDescript* now = known ? known : &own;
        // The pointer is compared before it is replaced; a different record has to be read even if
        // the change counter stands still.
        changed = changed || Params()[size_t(i)] != now;
        Params()[size_t(i)] = now;
    }
    return changed;
}

}  // namespace

void DeclareOplataColours() { ResolveParams(); }

TOplColours& OplataColours()
{
    static TOplColours colours;
    return colours;
}

// True when the flag is 1, meaning that unposted rows are marked. An output whose parameter holds
// no number keeps the value it came with.
bool ReadOplataColours(quint32& d, quint32& f, quint32& ot, quint32& font)
{
    TOplColours& seen = OplataColours();
    TConfigDB* db = GetConfigDB();
    bool stale = ResolveParams();
    // A record the read did not stamp with the present counter (another program's database, a
    // record the database made since) is read too.
    for (int i = 0; i < kParamCount && db; ++i) stale = stale || Param(i).Stamp != db->ChangeCount;
    // The database is read only when something may have moved: a counter of 6 after 5 was seen, a
    // record not stamped with the present counter, or another database, whose counter cannot be
    // compared with the remembered one.
    if (db && (stale || db->ChangeCount > seen.SeenChanges || db != seen.SeenDb)) {
        // The font's record is declared without a default, so it gets one here, ahead of the read.
        Param(pFont).DefaultText = OplColourText(kDefaultFont);
        std::vector<TDescript*> list;
        for (int i = 0; i < kParamCount; ++i) list.push_back(&Param(i));
        db->ReadDescriptList(list);
        seen.SeenChanges = db->ChangeCount;
        seen.SeenDb = db;
    }
    StoredColour(Param(pD), d);
    StoredColour(Param(pF), f);
    StoredColour(Param(pOT), ot);
    StoredColour(Param(pFont), font);
    return ProvColour() == 1;
}

// The present colours are passed as the outputs, so a parameter without a usable number leaves the
// colour drawn so far.
void RefreshOplataColours()
{
    TOplColours& c = OplataColours();
    c.UnpostedMarked = ReadOplataColours(c.Slot[0], c.Slot[1], c.Slot[2], c.Font);
}

// Slots above 2 have no colour of their own; false leaves the cell to its usual background.
bool OplBackgroundColour(const QString& alias, quint32& color)
{
    const int slot = OplSlotOfAlias(alias);
    if (slot > 2) return false;
    color = OplataColours().Slot[slot];
    return true;
}

bool OplFontColour(const QString& alias, qint32 nomp, quint32& color)
{
    if (OplSlotOfAlias(alias) > 2) return false;
    const TOplColours& c = OplataColours();
    // The flag chooses which rows are coloured. When UnpostedMarked is true, a row with nomp 0
    // gets the font colour and one with nomp 15 does not; when it is false, the reverse.
    if ((nomp == 0) != c.UnpostedMarked) return false;
    color = c.Font;
    return true;
}

// Both steps may be empty: without PickColour nothing can be changed, and without RepaintGrid a
// new colour is stored but the windows are not redrawn.
TOplColourSteps& OplColourSteps()
{
    static TOplColourSteps steps;
    return steps;
}

bool ChooseOplataColour(quint32& color, quint8 slot)
{
    const int item = slot < 3 ? slot : 3;
    // The parameters as stored now.
    quint32 cd = 0, cf = 0, cot = 0, cfont = 0;
    // Read for its effect on the records: the menu text depends on the flag, and the stored colour
    // is the starting point of the choice.
    ReadOplataColours(cd, cf, cot, cfont);
    const QString items = T(u"Цвет фона документов-требований\nЦвет фона документов оплаты\nЦвет фона документов отгрузки\n") +
                          T(u"Цвет шрифта ") + (ProvColour() == 1 ? T(u"не") : QString()) + T(u"проведенных строк");
    const int choice =
        AskChoice(T(u"Настройка цветов"), QString(), items, item, 0, T(u"Какой цвет будем настраивать?"), QString(), 0, true);
    // The choice is used directly as a parameter index, so the limit of 3 also keeps the flag's
    // record out of reach.
    if (choice < 0 || choice > 3) return false;
    TDescript& d = Param(choice);
    quint32 start = color;
    // With nothing stored a background starts from the caller's colour, the font from its default.
    // `color` itself changes only after a successful pick.
    if (!StoredColour(d, start) && choice == 3) start = kDefaultFont;
    const auto& pick = OplColourSteps().PickColour;
    if (!pick || !pick(start)) return false;
    color = start;
    const QString text = OplColourText(start);
    if (TConfigDB* db = GetConfigDB()) db->WriteStr(d, text);
    // The record is updated along with the database, so the next read finds the new colour even
    // when there is no database.
    d.ValueText = text;
    d.Value = TMValue(text);
    return true;
}

void ChangeOplataColours(TOplCargo& cargo, TTfCom& com)
{
    quint32 color = 0;
    if (!ChooseOplataColour(color, cargo.CurrentSlot)) return;
    // Must come before the repainting, which draws from the shared copy.
    RefreshOplataColours();
    const auto& repaint = OplColourSteps().RepaintGrid;
    if (!repaint) return;
    if (com.Form) repaint(*com.Form);
    TTfOplata* journal = GetTfOplata();
    TTfCom* own = journal ? journal->PrivateCom : nullptr;
    const auto& mdi = OplataWindowSteps().IsMdiChild;
    // For the journal's own window, or one that is not an MDI child, the window registered under
    // the same alias is redrawn too, unless it is the very form just done.
    if (&com == own || !(mdi && mdi(com))) {
        if (TTfItem* item = GetTfMan()->FindItem(com.TfAlias); item && item->Window && item->Window != com.Form)
            repaint(*item->Window);
    }
    // The journal's own window is redrawn from elsewhere only while its table is open and
    // browsing, not in the middle of an edit.
    if (own && &com != own && own->Form && own->Table && own->Table->Active() && own->Table->State() == dsBrowse)
        repaint(*own->Form);
}
