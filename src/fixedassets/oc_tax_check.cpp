/*
 * Decides card by card whether tax amortisation may be calculated and, when it may, hands the text
 * of a procedure call to a replaceable runner inside a transaction. One table of numbered
 * conditions feeds the stored switches, the list of reasons and the check, which notes its
 * findings in a shared protocol. The check and the settings are created with the first card of a
 * run and kept until EndTaxAmortRun, so the switches have to be loaded before that card and later
 * changes wait for the next run. Cards announced beforehand are read in blocks, others one by one.
 * The last method checks or edits a formula over the card tables.
 */
#include "fixedassets/oc_tax_check.h"

#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "common/prompts.h"
#include "configdb/config_db.h"
#include "fixedassets/oc_am_calc.h"
#include "fixedassets/oc_field_find.h"
#include "fixedassets/oc_period.h"
#include "formula/evaluate.h"
#include "tables/ev_ids_db.h"
#include "tables/xtable.h"
#include "platform/base/exception.h"
#include "platform/base/sysutils.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_man.h"
#include "tables/xtransaction.h"

#include <QDate>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <map>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace {
QString U(const char16_t* text) { return QString::fromUtf16(text); }
// Latin-1 only, which suits the aliases and SQL pieces; Cyrillic text has to go through U or
// QStringLiteral.
QString L(const char* text) { return QString::fromLatin1(text); }

// The amortisation kind that stands at the end of the protocol's heading line for the notes of
// this check.
const QString kKind = QStringLiteral("Налоговая");
}  // namespace

// A condition is known by its number in Check and by its position in the switch array, and the two
// differ: there is no 11, so condition 12 stands at position 10. The twelve rows give 24 switches,
// and with the closing entry the 25 elements of ReasonDescripts; a new row needs both array sizes
// and the count passed to ReadDescripts raised by two.
const std::vector<TReasonDef>& ReasonDefs()
{
    static const std::vector<TReasonDef> defs = {
        {1, u"NSROC_PI", u"Срок полезного использования <= минимальному сроку полезного использования", u"NSROC_PI_LOG",
         u"Для протокола Срок полезного использования <= минимальному сроку полезного использования",
         u"По карточке OC - Срок полезного использования <= минимальному сроку полезного использования, установленного в конфигурации"},
        {2, u"NN_MNA_K", u"Количество месяцев начисления амортизации на начало периода >= срока полезного использования",
         u"NN_MNA_K_LOG",
         u"Для протокола Количество месяцев начисления амортизации на начало периода >= срока полезного использования",
         u"По карточке OC - Объект полностью амортизирован ( количество месяцев начисления амортизации на начало периода >= срока полезного использования )"},
        {3, u"NN_C_PERV_K", u"Первоначальная стоимость <= стоимости налогообложения", u"NN_C_PERV_K_LOG",
         u"Для протокола Первоначальная стоимость <= стоимости налогообложения",
         u"По карточке OC - Первоначальная 'Cтоимость при поступлении' или 'Cтоимость на окончание периода' <= стоимости объекта для целей налогообложения, указанной в конфигурации"},
        {4, u"NUSER", u"Пользователь не хочет начислять амортизацию", u"NUSER_LOG",
         u"Для протокола Пользователь не хочет начислять амортизацию",
         u"По карточке OC - Признак необходимости начисления амортизации установлен в состояние 'Не начислять'"},
        {5, u"NDSPIS", u"Объект списан", u"NDSPIS_LOG", u"Для протокола Объект списан", u"По карточке OC - Объект списан"},
        {6, u"NDPRIH", u"Объект не введен в эксплуатацию", u"NDPRIH_LOG", u"Для протокола Объект не введен в эксплуатацию",
         u"По карточке OC - Объект не введен в эксплуатацию"},
        {7, u"NN_AMNI_K",
         u"Cумма начисленной амортизации на начало периода >= первоначальной стоимости на начало периода",
         u"NN_AMNI_K_LOG",
         u"Для протокола Cумма начисленной амортизации на начало периода >= первоначальной стоимости на начало периода",
         u"По карточке OC - Объект полностью амортизирован ( сумма начисленной амортизации нарастающим итогом на начало периода (поле N_AMNI_K) >= первоначальной стоимости на начало периода )"},
        {8, u"NNOT_DVVOD", u"В таблице движения отсутствует запись о вводе в эксплуатацию", u"NDVVOD_LOG",
         u"Для протокола В таблице движения отсутствует запись о вводе в эксплуатацию",
         u"В таблице операций движения отсутствует запись о вводе объекта в эксплуатацию"},
        {9, u"NDVVOD_MORE", u"В таблице движения запись о вводе старше или равна текущему периоду", u"NDVVOD_MORE_LOG",
         u"Для протокола В таблице движения запись о вводе старше или равна текущему периоду",
         u"По таблице операций движения - Дата ввода в эксплуатацию больше или равна текущему периоду"},
        {10, u"NMOV_OUT", u"В таблице движения объект на начало расчета выбыл", u"NOUT_LOG",
         u"Для протокола В таблице движения объект на начало расчета выбыл",
         u"По таблице операций движения - объект на начало расчета выбыл"},
        {12, u"NN_PRIZ",
         u"В предыдущих периодах таблицы операций движения найдена операция, запрещающая начислять амортизацию",
         u"NN_PRIZ_LOG",
         u"Для протокола В предыдущих периодах таблицы операций движения найдена операция, запрещающая начислять амортизацию",
         u"В предыдущих периодах таблицы операций движения найдена операция, запрещающая начислять амортизацию (смотри справочник операций движения)"},
        {13, u"NN_PERV_K", u"Первоначальная стоимость не определена", u"NN_PERV_K_LOG",
         u"Для протокола Первоначальная стоимость не определена",
         u"Первоначальная стоимость не определена ни в карточке, ни в таблице амортизации, ни в таблице операций"},
    };
    return defs;
}

// Entries 0 and 1 are read by position in the check's constructor and in ReadTaxSettings, so their
// order must stay. The count of 3 passed to ReadDescripts includes the last entry.
TDescript AmortMinDescripts[3] = {
    TDescript(QStringLiteral("cfg_OCNPervMin"), QStringLiteral("Стоимость объекта для целей налогообложения"), ckReal,
              false, QStringLiteral("10000.00")),
    TDescript(QStringLiteral("cfg_OCSrocPIMin"), QStringLiteral("Минимальный срок полезного использования"), ckInteger,
              false, QStringLiteral("12")),
    TDescript(QString(), QString(), ckString, false, QString()),
};

namespace {
// Lays the switches out in pairs: the condition at position i has its stop switch at 2i and its
// protocol switch at 2i + 1. Condition 12, at position 10, gets entries 20 and 21.
std::array<TDescript, 25> MakeReasonDescripts()
{
    std::array<TDescript, 25> out;
    size_t i = 0;
    for (const TReasonDef& r : ReasonDefs()) {
        out[i++] = TDescript(U(r.AbortKey), U(r.AbortCaption), ckBoolean, true, QStringLiteral("True"));
        out[i++] = TDescript(U(r.ProtocolKey), U(r.ProtocolCaption), ckBoolean, true, QStringLiteral("True"));
    }
    out[i] = TDescript(QString(), QString(), ckBoolean, true, QString());
    return out;
}
}  // namespace

// Holds default-constructed entries until EnsureReasonDescripts has run, so code that reads or
// writes the switches calls that first.
TDescript ReasonDescripts[25];

namespace {
// The switch array is built from the condition table before the first use.
void EnsureReasonDescripts()
{
    // The static initialiser runs once, so a later call does not put the defaults back over values
    // read from the configuration.
    static const bool built = [] {
        const auto made = MakeReasonDescripts();
        std::copy(made.begin(), made.end(), ReasonDescripts);
        return true;
    }();
    (void)built;
}

bool BoolOf(const TDescript& d) { return d.Value.AsBool(); }

// Null until ProtocolAmort is first called, which lets ProtocolAmortExists tell whether a protocol
// was ever begun.
std::unique_ptr<TProtocolAmort>& ProtocolHolder()
{
    static std::unique_ptr<TProtocolAmort> protocol;
    return protocol;
}
}  // namespace

// Until LoadReasonsBreakAmort has run, each condition both stops the card and is noted. The list
// keeps the order of ReasonDefs; SaveReasonsBreakAmort depends on this to find a condition's
// switches.
std::vector<TReasonBreakAmort>& ReasonsBreakAmort()
{
    static std::vector<TReasonBreakAmort> list = [] {
        std::vector<TReasonBreakAmort> l;
        for (const TReasonDef& r : ReasonDefs()) l.push_back({kReasonCodeBase + r.Number, U(r.Text), true, true, false});
        return l;
    }();
    return list;
}

// Rebuilds the whole list from the configuration, so choices held only in memory are replaced. It
// also brings the protocol into being.
void LoadReasonsBreakAmort()
{
    EnsureReasonDescripts();
    ProtocolAmort();
    if (TConfigDB* db = GetConfigDB()) {
        db->ReadDescripts(AmortMinDescripts, 3);
        db->ReadDescripts(ReasonDescripts, 25);
    } else {
        // Without a configuration database the switches return to their defaults, which are on for
        // every condition.
        for (TDescript& d : ReasonDescripts) d.SetFromText(d.DefaultValueText(), 0);
    }
    std::vector<TReasonBreakAmort>& list = ReasonsBreakAmort();
    list.clear();
    size_t i = 0;
    for (const TReasonDef& r : ReasonDefs()) {
        // Takes the pair by position: for condition 13, the twelfth row, these are entries 22 and
        // 23.
        list.push_back({kReasonCodeBase + r.Number, U(r.Text), BoolOf(ReasonDescripts[2 * i]),
                        BoolOf(ReasonDescripts[2 * i + 1]), false});
        ++i;
    }
}

// Writes just the choices that differ from the list and skips codes the list does not know. The
// result is false when at least one write failed, though the other choices are still tried. The
// error text is set only by an exception and holds the last one; a missing database or a refused
// write leaves it as it was.
bool SaveReasonsBreakAmort(const std::vector<TReasonChoice>& choices, QString* error)
{
    EnsureReasonDescripts();
    std::vector<TReasonBreakAmort>& list = ReasonsBreakAmort();
    TConfigDB* db = GetConfigDB();
    bool ok = true;
    for (const TReasonChoice& c : choices) {
        const auto it = std::find_if(list.begin(), list.end(), [&](const TReasonBreakAmort& r) { return r.Code == c.Code; });
        if (it == list.end()) continue;
        if (it->NeedAbort == c.Abort && it->NeedProtocol == c.Protocol) continue;
        // The position in the list, not the code, leads to the switches, because the numbering has
        // a gap.
        const size_t i = size_t(it - list.begin());
        // Both switches of a condition go together, so the stored pair always matches a choice.
        bool written = false;
        try {
            written = db && db->WriteBool(ReasonDescripts[2 * i], c.Abort) &&
                      db->WriteBool(ReasonDescripts[2 * i + 1], c.Protocol);
        } catch (const std::exception& e) {
            if (error) *error = ExceptionText(e);
        }
        // The list takes the choice only once it is stored: a failed write is tried again at
        // the next confirmation instead of counting as done.
        if (written) {
            it->NeedAbort = c.Abort;
            it->NeedProtocol = c.Protocol;
        } else {
            ok = false;
        }
    }
    return ok;
}

// An unknown code leaves the three outputs untouched. The check's constructor ignores the result
// and relies on this: its switch then stays off.
bool FindReasonBreakAmort(int code, QString& text, bool& abort, bool& protocol)
{
    for (const TReasonBreakAmort& r : ReasonsBreakAmort())
        if (r.Code == code) {
            text = r.Text;
            abort = r.NeedAbort;
            protocol = r.NeedProtocol;
            return true;
        }
    return false;
}

// --- the protocol ---

namespace {
// Orders two texts as their UTF-8 bytes would, without converting them unless a surrogate is met
// at the first difference. The conversion matters there: U+10000 starts with the unit D800 and
// would come before U+FFFD by units, while by bytes it comes after. A text that is the beginning
// of the other goes first.
bool ByteLess(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x == y) continue;
        if (QChar::isSurrogate(x) || QChar::isSurrogate(y)) return a.toUtf8() < b.toUtf8();
        return x < y;
    }
    return a.size() < b.size();
}
}  // namespace

// Stores a note as a small fixed-size key, with the number's first eight units packed into two
// 64-bit words and the texts kept aside. The arrival index is taken before the key is added, so it
// is unique until Clear.
void TProtocolAmort::Add(const QString& inv, const QString& kind, const QString& text)
{
    TKey k;
    k.index = quint32(keys_.size());
    k.length = quint32(inv.size());
    const char16_t* units = reinterpret_cast<const char16_t*>(inv.constData());
    // The first unit goes into the highest 16 bits, so comparing the words as integers compares
    // the texts unit by unit. The number "12" gives hi = 0x0031003200000000 and lo = 0.
    for (qsizetype u = 0; u < 8 && u < inv.size(); ++u) {
        const quint64 c = units[u];
        // One surrogate among the packed units turns off integer comparison for the whole
        // protocol, since unit order and byte order then part. Surrogates further on need no flag,
        // because ByteLess handles them.
        if (QChar::isSurrogate(char16_t(c))) packed_ = false;
        (u < 4 ? k.hi : k.lo) |= c << (16 * (3 - (u % 4)));
    }
    // The packed words cannot give back a longer number, so it is kept whole and the key remembers
    // its place. This has to precede the call of Less below, which may read it.
    if (inv.size() > 8) {
        k.slot = quint32(longs_.size());
        longs_.push_back(inv);
    }
    // Consecutive notes with the same kind and text share one entry, so a long row of cards
    // stopped for one reason stores the text once. Only the last entry is compared; a text that
    // returns after another one is stored again.
    if (notes_.empty() || notes_.back().Kind != kind || notes_.back().Text != text) notes_.push_back(TNote{kind, text});
    k.note = quint32(notes_.size() - 1);
    // Numbers that arrive in order keep the flag, and Sort then has nothing to do. An equal number
    // does not break the order, because its higher arrival index puts it after the earlier one.
    sorted_ = sorted_ && (keys_.empty() || !Less(k, keys_.back()));
    keys_.push_back(k);
}

// The flags are reset with the contents: an empty protocol is sorted, and without keys there is no
// surrogate to rule out the packed comparison.
void TProtocolAmort::Clear()
{
    keys_.clear();
    longs_.clear();
    notes_.clear();
    packed_ = true;
    sorted_ = true;
}

// Gives the number back either from the stored long text or by unpacking it into the caller's
// buffer. The view may point into that buffer, so the buffer has to outlive it. The stored length
// decides where the number ends, not a zero unit.
QStringView TProtocolAmort::InvOf(const TKey& k, char16_t (&units)[8]) const
{
    if (k.length > 8) return longs_[k.slot];
    for (quint32 u = 0; u < k.length; ++u) units[u] = char16_t(((u < 4 ? k.hi : k.lo) >> (16 * (3 - (u % 4)))) & 0xFFFF);
    return QStringView(units, qsizetype(k.length));
}

// A strict order in which two different keys are never equal, since the arrival index decides
// last. That is why the unstable std::sort still keeps equal numbers in the order they came.
bool TProtocolAmort::Less(const TKey& a, const TKey& b) const
{
    if (packed_) {
        if (a.hi != b.hi) return a.hi < b.hi;
        if (a.lo != b.lo) return a.lo < b.lo;
        // The same first eight units: numbers within them differ only by their length (the
        // longer ends in zero units); longer ones go to the full comparison.
        if (a.length <= 8 && b.length <= 8) return a.length != b.length ? a.length < b.length : a.index < b.index;
    }
    char16_t xUnits[8], yUnits[8];
    const QStringView x = InvOf(a, xUnits), y = InvOf(b, yUnits);
    if (ByteLess(x, y)) return true;
    if (ByteLess(y, x)) return false;
    return a.index < b.index;
}

// Callable on a const protocol because it changes only the order of the keys, not the notes they
// stand for. Notes added afterwards are compared with the last key and clear the flag again when
// out of order.
void TProtocolAmort::Sort() const
{
    if (sorted_) return;
    sorted_ = true;
    // Equal numbers keep the order in which they were added: the arrival decides between
    // them. UTF-16 order is the UTF-8 byte order except for characters beyond the basic
    // plane, which go by bytes.
    if (!packed_ || keys_.size() < 256) {
        // Taken for fewer than 256 keys, and whenever a packed unit was a surrogate, as ordering
        // by packed units would then be wrong.
        std::sort(keys_.begin(), keys_.end(), [this](const TKey& a, const TKey& b) { return Less(a, b); });
        return;
    }
    // Without such characters the packed units and the length (nine for every longer
    // number) decide, byte by byte from the last: a stable radix sort over the bytes that
    // differ between the numbers, one pass each, so that a long run's protocol is not sorted
    // through the caches again for every level of a comparison sort. Equal keys keep the
    // order they had, which is their arrival.
    auto shortLength = [](const TKey& k) { return quint64(std::min<quint32>(k.length, 9)); };
    // There is a first key here: this point is reached with at least 256 of them.
    const TKey& first = keys_.front();
    quint64 hiDiff = 0, loDiff = 0, lengthDiff = 0;
    bool longer = false;
    // A bit stays zero in these sums when all keys agree on it, so a byte that is zero at the end
    // cannot affect the order and gets no pass.
    for (const TKey& k : keys_) {
        hiDiff |= k.hi ^ first.hi;
        loDiff |= k.lo ^ first.lo;
        lengthDiff |= shortLength(k) ^ shortLength(first);
        longer = longer || k.length > 8;
    }
    // Bytes from the least significant: the length, then the low word's, then the high's.
    struct TByte {
        int word;  // 0 the length, 1 lo, 2 hi
        int shift;
    };
    // The order of this list is the order of the passes, and the last pass weighs most. The length
    // goes first and so decides only between numbers whose packed units are equal; capped at nine,
    // it fits one byte.
    std::vector<TByte> bytes;
    if (lengthDiff) bytes.push_back({0, 0});
    for (int word = 1; word <= 2; ++word)
        for (int shift = 0; shift < 64; shift += 8)
            if (((word == 1 ? loDiff : hiDiff) >> shift) & 0xFF) bytes.push_back({word, shift});
    // Each pass writes into this second array and then swaps the two, so keys_ holds the current
    // order after every pass, whether their number is odd or even.
    std::vector<TKey> other(keys_.size());
    for (const TByte& byte : bytes) {
        auto digit = [&byte, &shortLength](const TKey& k) {
            return size_t(((byte.word == 0 ? shortLength(k) : byte.word == 1 ? k.lo : k.hi) >> byte.shift) & 0xFF);
        };
        std::array<size_t, 256> place{};
        for (const TKey& k : keys_) ++place[digit(k)];
        size_t at = 0;
        // Turns the counts into starting places: counts 2, 0, 3 become 0, 2, 2, and the running
        // total ends at 5.
        for (size_t& p : place) at += std::exchange(p, at);
        // Going forward through the keys puts equal digits down in the order they had. The result
        // of the earlier passes would be lost without that.
        for (const TKey& k : keys_) other[place[digit(k)]++] = k;
        keys_.swap(other);
    }
    // Numbers of up to eight units are fully decided by the words and the length, so they need
    // nothing more.
    if (!longer) return;
    // Numbers longer than eight units with the same first eight: by all their units.
    for (auto from = keys_.begin(); from != keys_.end();) {
        // Equal keys are neighbours after the passes, so one walk finds each group that agrees in
        // both words and in the capped length.
        auto to = from + 1;
        while (to != keys_.end() && to->hi == from->hi && to->lo == from->lo && shortLength(*to) == shortLength(*from)) ++to;
        // Groups of short numbers are true duplicates and already stand in order of arrival. For
        // long ones the stable sort keeps the arrival order where the whole numbers are equal.
        if (from->length > 8 && to - from > 1)
            std::stable_sort(from, to, [this](const TKey& a, const TKey& b) { return ByteLess(longs_[a.slot], longs_[b.slot]); });
        from = to;
    }
}

// Gives two lines for each note, a heading with the inventory number and then the text, ordered by
// number. The previous contents of the list are dropped; a null list is ignored.
void TProtocolAmort::GetLines(QStringList* lines) const
{
    if (!lines) return;
    Sort();
    lines->clear();
    lines->reserve(qsizetype(keys_.size() * 2));
    const QString head = QStringLiteral("*** Инвентарный номер = ");
    const QString middle = QStringLiteral(" *** Амортизация: ");
    for (const TKey& k : keys_) {
        const TNote& note = notes_[k.note];
        // The size has to be the exact sum of the four parts put in below: the characters are left
        // uninitialised and the copying does not check the bounds.
        QString line(head.size() + qsizetype(k.length) + middle.size() + note.Kind.size(), Qt::Uninitialized);
        char16_t* out = reinterpret_cast<char16_t*>(line.data());
        auto put = [&out](const QChar* from, qsizetype n) {
            std::memcpy(out, from, size_t(n) * sizeof(char16_t));
            out += n;
        };
        put(head.constData(), head.size());
        char16_t units[8];
        const QStringView inv = InvOf(k, units);
        put(inv.constData(), inv.size());
        put(middle.constData(), middle.size());
        put(note.Kind.constData(), note.Kind.size());
        lines->append(std::move(line));
        lines->append(note.Text);
    }
}

// Creates the protocol on first use and returns the same object from then on; ShowProtocolAmort
// empties it but does not remove it.
TProtocolAmort& ProtocolAmort()
{
    auto& p = ProtocolHolder();
    if (!p) p = std::make_unique<TProtocolAmort>();
    return *p;
}

// Asks without creating one. The answer stays true after the protocol has been shown and cleared.
bool ProtocolAmortExists() { return ProtocolHolder() != nullptr; }

namespace {
// Until it is replaced, the window passes the lines to the program's prompts.
TProtocolAmortWindow& ProtocolWindow()
{
    static TProtocolAmortWindow window = [](const QString& caption, const QStringList& lines) {
        GetPrompts().ShowProtocol(lines, caption, QString());
    };
    return window;
}
}  // namespace

// Returns the window in force before, so that a caller can put it back afterwards. An empty
// function is accepted and means that nothing is shown, as ShowProtocolAmort tests for it.
TProtocolAmortWindow SetProtocolAmortWindow(TProtocolAmortWindow window)
{
    TProtocolAmortWindow previous = ProtocolWindow();
    ProtocolWindow() = std::move(window);
    return previous;
}

// Shows the collected notes and empties the protocol, also when there was nothing to show, so the
// next calculation starts without old notes. An empty protocol opens a window only with showEmpty.
void ShowProtocolAmort(bool showEmpty)
{
    QStringList lines;
    ProtocolAmort().GetLines(&lines);
    if (!lines.isEmpty() || showEmpty) {
        try {
            if (ProtocolWindow()) ProtocolWindow()(QStringLiteral("Протокол расчета амортизации"), lines);
        } catch (...) {
            // A window that fails must not leave its notes for the next calculation, so they go
            // before the error is passed on.
            ProtocolAmort().Clear();
            throw;
        }
    }
    ProtocolAmort().Clear();
}

// --- the check ---

namespace {
QString Table(const TTblInfo& info) { return SqlIdentifier(info.PhysicalName, info.EffectiveServerKind(), true); }
QString Field(const TTblInfo& info, const char* alias)
{
    return SqlIdentifier(info.FieldNameByAlias(L(alias)), info.EffectiveServerKind());
}
// The described ones of the fields a statement reads, behind the table's prefix: a card row
// of a hundred columns costs more to open than the check needs of it.
QString Columns(const TTblInfo& info, const QString& prefix, std::initializer_list<const char*> aliases)
{
    QStringList out;
    for (const char* a : aliases)
        if (info.FindField(L(a))) out << prefix + Field(info, a);
    // A SELECT needs at least one column, so the card's code stands in when none of the fields is
    // described.
    return out.isEmpty() ? prefix + Field(info, "COD") : out.join(L(", "));
}

// A date text that does not convert is the zero date.
TDateTime DateOf(const TField& f)
{
    if (f.IsNull()) return TDateTime();
    if (f.DataType() == ftDate || f.DataType() == ftDateTime) return f.AsDateTime();
    TDateTime d;
    return TryStrToDate(f.AsString().trimmed(), d) ? d : TDateTime();
}

// Months are compared as text. With four digits of year and two of month this agrees with the
// calendar: "202312" is less than "202401".
QString MonthOf(const TField& f) { return FormatDateTime(QStringLiteral("yyyymm"), DateOf(f)); }

// The movement's month, or the raw text when it is no date.
QString MonthOrText(const TField& f)
{
    if (f.IsNull()) return FormatDateTime(QStringLiteral("yyyymm"), TDateTime());
    if (f.DataType() == ftDate || f.DataType() == ftDateTime) return MonthOf(f);
    TDateTime d;
    return TryStrToDate(f.AsString().trimmed(), d) ? FormatDateTime(QStringLiteral("yyyymm"), d) : f.AsString();
}

// The first day of the period's month: "202403" gives 1 March 2024.
QDate PeriodStart(const QString& period) { return QDate(period.left(4).toInt(), period.right(2).toInt(), 1); }
}  // namespace

struct TTaxAmortCheck::TImpl {
    TTblInfo nom, move, moves, amort;
    TQuery card, input, retired, forbidding, amortCost, moveCost;
    QString period;
    // The switches of each condition, taken once for the run.
    struct TSwitch {
        QString text;
        bool abort = false;
        bool protocol = false;
        // A condition with both switches off is not evaluated at all, which also saves the reads
        // made for it alone.
        bool active() const { return abort || protocol; }
    };
    std::map<int, TSwitch> switches;

    // Every statement runs in the database of the card table, the movement and amortisation reads
    // included. It is prepared once for the run, and afterwards only its parameters change.
    void Prepare(TQuery& q, const QStringList& lines)
    {
        q.DatabaseName = nom.Database;
        for (const QString& l : lines) q.SQL << l;
        q.Prepare();
    }
    // The constructor fills in each number of ReasonDefs; for another number the map would add a
    // switch that is off.
    const TSwitch& Switch(int number) { return switches[number]; }
    // The field names of the logical ones, found once for the run (the descriptions stay).
    std::map<std::pair<const TTblInfo*, const char*>, QString> names;
    // The key is the two addresses, not the text of the alias. That is cheap to look up, and equal
    // literals at different addresses merely cost a second entry with the same name.
    const QString& Name(const TTblInfo& info, const char* alias)
    {
        auto [it, added] = names.try_emplace({&info, alias});
        if (added) it->second = info.FieldNameByAlias(L(alias));
        return it->second;
    }

    // --- the cards of a run, read a block at a time ---
    // The run names the cards it is about to check; the card rows and the three movement reads
    // are then made for a block of them at once (each when the first card of the block gets
    // that far), and every card of the block is checked on the rows read. The other cards, and
    // every card outside a run, are read one by one.
    size_t blockCards = 500;
    // The shortest run of consecutive codes that is cut off as a block of its own.
    static constexpr size_t kRangeCards = 32;
    std::vector<int> announced;  // ascending
    // A half-open stretch of indices, blockTo not included; two equal values mean that no block is
    // current.
    size_t blockFrom = 0, blockTo = 0;  // the block's part of `announced`
    // One read of the block: its rows (COD in the last column) kept in the query, and the
    // first row of each card.
    struct TPart {
        TQuery rows;
        bool loaded = false;
        // From the card's code to its first row, counted from 1 as SetRecNo takes it.
        std::unordered_map<int, int> first;
    };
    enum TPartKind { kCard, kInput, kRetired, kForbidding, kMoveCost, kParts };
    TPart parts[kParts];
    // The statement of each part without its WHERE on the cards, the WHERE's column and the rest.
    QStringList partHead[kParts], partTail[kParts];
    QString partCod[kParts];

    // Whether the card is one of the announced ones; its block becomes the current one.
    bool InBlock(int cod)
    {
        // The binary search needs ascending codes, which Announce ensures by sorting.
        const auto at = std::lower_bound(announced.begin(), announced.end(), cod);
        if (at == announced.end() || *at != cod) return false;
        const size_t i = size_t(at - announced.begin());
        if (i < blockFrom || i >= blockTo) {
            // The block begins at the card asked for, so a run that goes through its cards in
            // ascending order reads each block once. Going back to a card before the current block
            // starts a new block and reads again.
            blockFrom = i;
            blockTo = std::min(announced.size(), i + blockCards);
            // A long enough run of consecutive codes from here makes a block of its own, read
            // as a range (see BlockRows).
            size_t run = i + 1;
            while (run < blockTo && qint64(announced[run]) == qint64(announced[run - 1]) + 1) ++run;
            // With codes 5 to 40 followed by 90 the run is 36 cards long, and the block ends after
            // 40. With 5, 6, 7 and 90 it is too short, so the block keeps going past 90 and is
            // read by a list.
            if (run - i >= kRangeCards) blockTo = run;
            // The rows of the former block are dropped for all parts together; each part is read
            // again when a card first needs it.
            for (TPart& p : parts) {
                p.rows.Close();
                p.loaded = false;
                p.first.clear();
            }
        }
        return true;
    }

    // The part's rows of the card, the query standing on the first of them; null when it has
    // none.
    TQuery* BlockRows(TPartKind kind, int cod, const QDate& tek)
    {
        TPart& p = parts[kind];
        if (!p.loaded) {
            p.rows.Close();
            p.first.clear();
            p.rows.DatabaseName = nom.Database;
            p.rows.SQL = partHead[kind];
            // A block of consecutive codes (cards numbered in a row) is read as their range:
            // the server neither parses nor searches a list of them.
            const int lo = announced[blockFrom], hi = announced[blockTo - 1];
            // Distinct ascending codes have no gap exactly when the last minus the first is one
            // less than their count: 40 - 5 = 35 for 36 cards. The 64-bit difference cannot
            // overflow.
            if (qint64(hi) - lo == qint64(blockTo - blockFrom) - 1) {
                p.rows.SQL << partCod[kind] + L(" BETWEEN ") + QString::number(lo) + L(" AND ") + QString::number(hi);
            } else {
                QStringList codes;
                for (size_t i = blockFrom; i < blockTo; ++i) codes << QString::number(announced[i]);
                p.rows.SQL << partCod[kind] + L(" IN (") + codes.join(u',') + L(")");
            }
            p.rows.SQL << partTail[kind];
            // Only the reads of commissioning and of retirement have this parameter; the other
            // parts go on without it.
            if (TParam* t = p.rows.Params().FindParam(L("optype")))
                t->SetAsString(kind == kInput ? QStringLiteral("ВВОД") : QStringLiteral("ВЫБ"));
            if (TParam* t = p.rows.Params().FindParam(L("TekPeriod"))) t->SetAsDate(tek);
            p.rows.Open();
            // Each block statement selects the card's code last, whatever columns precede it; a
            // column added after it would break the lookup of cards.
            const int codColumn = p.rows.Fields().Count() - 1;
            int row = 1;
            // try_emplace keeps the row met first for a card. In the reads ordered by card, date
            // and ID this is the card's earliest movement.
            for (; !p.rows.Eof(); p.rows.Next(), ++row) p.first.try_emplace(p.rows.Fields()[codColumn].AsInteger(), row);
            p.loaded = true;
        }
        const auto it = p.first.find(cod);
        if (it == p.first.end()) return nullptr;
        // The query is shared by the block's cards and merely moved to the right row, so the
        // result holds until the next call for the same part. The caller must not close it.
        p.rows.SetRecNo(it->second);
        return &p.rows;
    }
};

TTaxAmortCheck::TTaxAmortCheck() : d_(std::make_unique<TImpl>())
{
    if (TConfigDB* db = GetConfigDB()) db->ReadDescripts(AmortMinDescripts, 3);
    // Text that is no number gives 0 here and for the period below, as Qt's conversions do.
    NPervMin = AmortMinDescripts[0].ValueText.trimmed().toDouble();
    SrocPIMin = AmortMinDescripts[1].ValueText.trimmed().toInt();
    for (const TReasonDef& r : ReasonDefs()) {
        TImpl::TSwitch s;
        // Copies the switches as they stand now, so a change to the list reaches only checks
        // created later.
        FindReasonBreakAmort(kReasonCodeBase + r.Number, s.text, s.abort, s.protocol);
        d_->switches[r.Number] = s;
    }
    // The period is fixed here for the life of the check, like the switches.
    d_->period = GetOCPeriod().CurPeriod;

    TTblMan* manager = GetTblMan();
    manager->ReadTblInfo(L("OC_NOM"), d_->nom);
    manager->ReadTblInfo(L("OC_MOVE"), d_->move);
    manager->ReadTblInfo(L("OC_MOVES"), d_->moves);
    manager->ReadTblInfo(L("OC_AMORT"), d_->amort);
    const TTblInfo &n = d_->nom, &m = d_->move, &ms = d_->moves, &am = d_->amort;

    const QString cardColumns = Columns(n, QString(), {"INW", "SROC_PI", "N_MNA_K", "N_PERV_K", "N_PERV", "N_PRIZ",
                                                       "DSPIS", "DPRIH", "N_AMNI_K"});
    d_->Prepare(d_->card, {L("SELECT ") + cardColumns + L(" FROM ") + Table(n), L("WHERE ") + Field(n, "COD") + L(" = :cod")});
    // Check reads these three columns by position: 0 the date, 1 N_PRIZ, 2 the operation's type.
    // Their order must not change.
    const QString joinColumns = L("SELECT M.") + Field(m, "OPER_DATE") + L(", MS.") + Field(ms, "N_PRIZ") + L(", MS.") +
                                Field(ms, "OPER_TYPE");
    const QString joinFrom = L(" FROM ") + Table(m) + L(" M, ") + Table(ms) + L(" MS");
    const QString joinOn = L(" AND M.") + Field(m, "OPER_COD") + L(" = MS.") + Field(ms, "COD");
    const QStringList join = {joinColumns + joinFrom, L("WHERE M.") + Field(m, "COD") + L(" = :cod"), joinOn};
    // The movements are read in date order, so that "the first" is the earliest, on every server.
    const QString order = L("ORDER BY M.") + Field(m, "OPER_DATE") + L(", M.") + Field(m, "ID");
    const QStringList inputTail = {L(" AND MS.") + Field(ms, "OPER_TYPE") + L(" = :optype")};
    const QStringList retiredTail = {L(" AND MS.") + Field(ms, "OPER_TYPE") + L(" = :optype"),
                                     L(" AND M.") + Field(m, "OPER_DATE") + L(" < :TekPeriod")};
    const QStringList forbiddingTail = {L(" AND MS.") + Field(ms, "N_PRIZ") + L(" <> 2"),
                                        L(" AND M.") + Field(m, "OPER_DATE") + L(" < :TekPeriod")};
    d_->Prepare(d_->input, join + inputTail + QStringList{order});
    d_->Prepare(d_->retired, join + retiredTail);
    d_->Prepare(d_->forbidding, join + forbiddingTail + QStringList{order});
    // The same reads for a block of cards: the card's code comes last, the order is by card first.
    const QString moveCod = L("M.") + Field(m, "COD");
    const QString blockOrder = L("ORDER BY ") + moveCod + L(", M.") + Field(m, "OPER_DATE") + L(", M.") + Field(m, "ID");
    // A block statement is put together in three pieces: this head ending in a bare WHERE, the
    // condition on the codes made by BlockRows, and the tail, which therefore begins with AND. The
    // card read has no tail.
    d_->partHead[TImpl::kCard] = {L("SELECT ") + cardColumns + L(", ") + Field(n, "COD") + L(" FROM ") + Table(n), L("WHERE")};
    d_->partCod[TImpl::kCard] = Field(n, "COD");
    for (const auto& [kind, tail, ordered] :
         {std::tuple{TImpl::kInput, inputTail, true}, {TImpl::kRetired, retiredTail, false},
          {TImpl::kForbidding, forbiddingTail, true}}) {
        // The code is added behind the three joined columns, so their positions are the same here
        // and in the single-card query.
        d_->partHead[kind] = {joinColumns + L(", ") + moveCod + joinFrom, L("WHERE")};
        d_->partCod[kind] = moveCod;
        d_->partTail[kind] = QStringList{joinOn} + tail;
        // The retirement read stays unordered, because Check asks only whether a row exists.
        if (ordered) d_->partTail[kind] << blockOrder;
    }
    // The movements' costs up to the period, for every card of the block: the run writes no
    // movement.
    const QString moveCostColumns = Columns(m, L("M."), {"OPER_DATE", "C_CHANGE", "E_CTOIM_N"});
    d_->partHead[TImpl::kMoveCost] = {L("SELECT ") + moveCostColumns + L(", ") + moveCod + L(" FROM ") + Table(m) + L(" M "),
                                      L("WHERE")};
    d_->partCod[TImpl::kMoveCost] = moveCod;
    // Ordering by card first keeps a card's movements together; the search in condition 13 walks
    // them until the code changes.
    d_->partTail[TImpl::kMoveCost] = {L(" AND M.") + Field(m, "OPER_DATE") + L(" <= :TekPeriod"), blockOrder};
    // This read has no block form: Check runs it for the single card even within a run.
    d_->Prepare(d_->amortCost, {L("SELECT ") + Columns(am, L("AM."), {"N_PERV_K"}) + L(" FROM ") + Table(am) + L(" AM"), L("WHERE AM.") + Field(am, "COD") + L(" = :cod"),
                                L(" AND AM.") + Field(am, "PERIOD") + L(" = :per")});
    d_->Prepare(d_->moveCost, {L("SELECT ") + Columns(m, L("M."), {"OPER_DATE", "C_CHANGE", "E_CTOIM_N"}) + L(" FROM ") +
                                   Table(m) + L(" M "), L("WHERE M.") + Field(m, "COD") + L(" = :cod"),
                               L(" AND M.") + Field(m, "OPER_DATE") + L(" <= :TekPeriod"), order});
}

TTaxAmortCheck::~TTaxAmortCheck() = default;

// True means that the card may be calculated; false means that it was not found or that a
// condition with its stop switch on was met. The conditions go in ascending order up to the first
// that stops the card, so one that is only noted lets the later ones be noted too. A card that is
// not found leaves no note.
bool TTaxAmortCheck::Check(int cod)
{
    TImpl& d = *d_;
    const QDate tek = PeriodStart(d.period);
    auto bind = [&](TQuery& q, bool withPeriod) {
        q.Close();
        q.ParamByName(L("cod")).SetAsInteger(cod);
        // The commissioning query is told apart by its address, since it shares the parameter's
        // name with the retirement query.
        if (TParam* t = q.Params().FindParam(L("optype"))) t->SetAsString(&q == &d.input ? QStringLiteral("ВВОД") : QStringLiteral("ВЫБ"));
        if (withPeriod) q.ParamByName(L("TekPeriod")).SetAsDate(tek);
        q.Open();
    };

    // The card's rows of a read: its block's, or its own (closed after use).
    const bool inBlock = d.InBlock(cod);
    // Gives the same answer for both ways of reading: a query standing on the card's first row, or
    // null when there is none.
    auto rows = [&](TImpl::TPartKind kind, TQuery& own, bool withPeriod) -> TQuery* {
        if (inBlock) return d.BlockRows(kind, cod, tek);
        bind(own, withPeriod);
        return own.Eof() ? nullptr : &own;
    };
    auto done = [&](TQuery& own) {
        // Rows of a block stay open, because the block's other cards are still to be checked on
        // them.
        if (!inBlock) own.Close();
    };

    TQuery* cardRow = rows(TImpl::kCard, d.card, false);
    if (!cardRow) return false;
    // The reference stays good through the whole check, as the movement reads use queries of their
    // own and do not move this one.
    TQuery& card = *cardRow;
    const TTblInfo& n = d.nom;
    auto value = [&](const char* alias) -> const TField& { return card.FieldByName(d.Name(n, alias)); };
    const QString inv = value("INW").AsString();

    // false when the card stops here.
    auto holds = [&](int number, const QString& text = {}) {
        // The note is written before the decision, so a condition that stops the card is still
        // recorded when its protocol switch is on.
        const TImpl::TSwitch& s = d.Switch(number);
        if (s.protocol) ProtocolAmort().Add(inv, kKind, text.isEmpty() ? s.text : s.text + text);
        return !s.abort;
    };
    auto active = [&](int number) { return d.Switch(number).active(); };

    // The call of holds comes last in the chain, so a note is written only when the condition is
    // met. Equality counts: a term of 12 against a minimum of 12 meets it.
    if (active(1) && value("SROC_PI").AsInteger() <= SrocPIMin && !holds(1)) return false;
    // A card with 60 months charged out of a term of 60 is already complete.
    if (active(2) && value("N_MNA_K").AsInteger() >= value("SROC_PI").AsInteger() && !holds(2)) return false;
    if (active(3)) {
        // Costs carry kopecks: 10000.40 is above a minimum of 10000.
        const double pervK = value("N_PERV_K").AsFloat();
        // One of the two costs at or below the minimum is enough to meet the condition.
        if ((pervK <= NPervMin || value("N_PERV").AsFloat() <= NPervMin) && !holds(3)) return false;
    }
    if (active(4) && value("N_PRIZ").AsInteger() != 0 && !holds(4)) return false;
    if (active(5) && !value("DSPIS").IsNull() && !holds(5)) return false;
    if (active(6) && value("DPRIH").IsNull() && !holds(6)) return false;
    if (active(7)) {
        // A card without a cost is condition 13's case, not a fully written-off one.
        const double pervK = value("N_PERV_K").AsFloat();
        if (pervK > 0 && value("N_AMNI_K").AsFloat() >= pervK && !holds(7)) return false;
    }
    // One read serves both conditions. Without a commissioning movement there is no date to
    // compare, so condition 9 is then passed over, even if condition 8 lets the card go on.
    if (active(8) || active(9)) {
        TQuery* input = rows(TImpl::kInput, d.input, false);
        const bool found = input != nullptr;
        if (!found && active(8) && !holds(8)) return false;
        // The first row is the earliest commissioning. In period 202403 one dated in March 2024 or
        // later meets the condition, one of February does not.
        if (found && active(9) && MonthOf(input->Fields()[0]) >= d.period && !holds(9)) return false;
        done(d.input);
    }
    if (active(10)) {
        // The answer is kept before the query is closed; the rows themselves are not needed.
        const bool found = rows(TImpl::kRetired, d.retired, true) != nullptr;
        done(d.retired);
        if (found && !holds(10)) return false;
    }
    if (active(12)) {
        TQuery* forbidding = rows(TImpl::kForbidding, d.forbidding, true);
        if (forbidding && forbidding->Fields()[1].AsString().trimmed() == L("1")) {
            // The text is built while the row can still be read, because done closes a single
            // card's query.
            const QString extra = QStringLiteral(" Дата операции ") + forbidding->Fields()[0].AsString() +
                                  QStringLiteral(" Тип операции ") + forbidding->Fields()[2].AsString();
            done(d.forbidding);
            if (!holds(12, extra)) return false;
        }
        done(d.forbidding);
    }
    // Looks for the initial cost in three places, from the most specific to the most general: the
    // amortisation row of the period, the movements, the card itself. Zero counts as not found and
    // leads on to the next place.
    if (active(13)) {
        double cost = 0;
        d.amortCost.Close();
        d.amortCost.ParamByName(L("cod")).SetAsInteger(cod);
        d.amortCost.ParamByName(L("per")).SetAsString(d.period);
        d.amortCost.Open();
        if (!d.amortCost.Eof()) cost = d.amortCost.FieldByName(d.Name(d.amort, "N_PERV_K")).AsFloat();
        d.amortCost.Close();
        if (cost == 0) {
            // The card's movements: its own query, or its stretch of the block's rows (the
            // card's code in the last column).
            TQuery* moves = rows(TImpl::kMoveCost, d.moveCost, true);
            const TTblInfo& m = d.move;
            const int codColumn = moves && inBlock ? moves->Fields().Count() - 1 : -1;
            // A single card's query ends with its rows, while a block's rows run on into the next
            // card; the code in the last column marks the border there.
            for (; moves && !moves->Eof() && (codColumn < 0 || moves->Fields()[codColumn].AsInteger() == cod);
                 moves->Next()) {
                const QString month = MonthOrText(moves->FieldByName(d.Name(m, "OPER_DATE")));
                const QString change = moves->FieldByName(d.Name(m, "C_CHANGE")).AsString().trimmed();
                // For period 202403 a movement of 202402 counts whatever its C_CHANGE, and one of
                // 202403 only with ТМЕС. The first such row ends the search, and if its cost is
                // zero the card's own cost is tried next.
                if ((month == d.period && change == QStringLiteral("ТМЕС")) || month < d.period) {
                    cost = moves->FieldByName(d.Name(m, "E_CTOIM_N")).AsFloat();
                    break;
                }
            }
            done(d.moveCost);
        }
        if (cost == 0) cost = value("N_PERV_K").AsFloat();
        if (cost == 0 && !holds(13)) return false;
    }
    return true;
}

namespace {
// Null between runs; created for the first card checked and kept, so that its prepared queries and
// read blocks serve the following cards.
std::unique_ptr<TTaxAmortCheck>& RunCheck()
{
    static std::unique_ptr<TTaxAmortCheck> check;
    return check;
}
std::unique_ptr<TTaxSettings>& RunSettings()
{
    static std::unique_ptr<TTaxSettings> settings;
    return settings;
}

// Holds an announcement made before the check exists; the first card hands it over.
std::vector<int>& AnnouncedCards()
{
    static std::vector<int> codes;
    return codes;
}
int& AnnouncedPerBlock()
{
    static int perBlock = 500;
    return perBlock;
}
}  // namespace

// Replaces the former announcement and discards the rows read for it. The block size is kept
// within 1 to 500: 0 becomes 1 and 9000 becomes 500.
void TTaxAmortCheck::Announce(std::vector<int> codes, int perBlock)
{
    std::sort(codes.begin(), codes.end());
    d_->announced = std::move(codes);
    d_->blockCards = size_t(std::clamp(perBlock, 1, 500));
    d_->blockFrom = d_->blockTo = 0;
    for (TImpl::TPart& p : d_->parts) {
        p.rows.Close();
        p.loaded = false;
        p.first.clear();
    }
}

bool CheckTaxAmortConditions(int cod)
{
    if (!RunCheck()) RunCheck() = std::make_unique<TTaxAmortCheck>();
    // The exchange leaves the waiting list empty, so an announcement is handed over once and does
    // not reset the blocks at each card.
    if (!AnnouncedCards().empty()) RunCheck()->Announce(std::exchange(AnnouncedCards(), {}), AnnouncedPerBlock());
    return RunCheck()->Check(cod);
}

void AnnounceTaxAmortCards(std::vector<int> codes, int perBlock)
{
    if (RunCheck()) {
        // A running check takes the new cards at once; creating one here instead would fix its
        // switches and period before the first card.
        RunCheck()->Announce(std::move(codes), perBlock);
    } else {
        AnnouncedCards() = std::move(codes);
        AnnouncedPerBlock() = perBlock;
    }
}

// Ends the run. The next card then gets a new check and new settings, and with them the current
// switches, period and descriptions. The block size may stay, as it is used only with a list of
// cards, which sets it anew.
void EndTaxAmortRun()
{
    RunCheck().reset();
    RunSettings().reset();
    AnnouncedCards().clear();
}

// --- the tax-value call ---

TTaxSettings ReadTaxSettings()
{
    // The first two are copies, so reading them here does not touch AmortMinDescripts. The lines
    // below take the values by position, which ties them to this order.
    TDescript descripts[5] = {
        AmortMinDescripts[0],
        AmortMinDescripts[1],
        TDescript(QStringLiteral("cfg_OCNPSS"), QStringLiteral("Предельное отн.ост. и перв.стоим. для перехода к лин.методу"),
                  ckInteger, false, QStringLiteral("20")),
        TDescript(QStringLiteral("cfg_OCNalRound"), QStringLiteral("Округление налоговой амортизации"), ckInteger, false,
                  QStringLiteral("3")),
        TDescript(),
    };
    if (TConfigDB* db = GetConfigDB()) db->ReadDescripts(descripts, 5);
    else
        for (TDescript& d : descripts) d.ValueText = d.DefaultValueText();
    TTaxSettings s;
    s.NPervMin = descripts[0].ValueText.trimmed().toDouble();
    s.SrocPIMin = descripts[1].ValueText.trimmed().toInt();
    s.NPSS = descripts[2].ValueText.trimmed().toInt();
    s.NalRound = descripts[3].ValueText.trimmed().toInt();
    return s;
}

namespace {
// As long as no runner is set, the calls are only collected in BPPrgRecorded and nothing is
// executed.
TBPPrgRun& BPRun()
{
    static TBPPrgRun run = [](const QString& text) { BPPrgRecorded() << text; };
    return run;
}
}  // namespace

QStringList& BPPrgRecorded()
{
    static QStringList recorded;
    return recorded;
}

// Returns the former runner, so that a caller can restore it.
TBPPrgRun SetBPPrgRun(TBPPrgRun run)
{
    TBPPrgRun previous = BPRun();
    BPRun() = std::move(run);
    return previous;
}

QString CallNumber(double value) { return QString::number(value, 'g', 15); }

// The arguments go by position. For x 10000.4, method 1, minimums 10000 and 12, NPSS 20, period
// 202403, card 57, rounding 3 and kind 2 the text, between its outer blanks, is: return Call
// "OC_CALC_NAL", 10000.4,1, 10000, 12, 20, 202403, 57, 3, 2
QString TaxValueCallText(double x, int method, const TTaxSettings& s, const QString& period, int cod, int dbKind)
{
    // Written into one text: the line is made for every card of a run.
    QString text;
    text.reserve(96 + period.size());
    const auto whole = [&](int n) {
        // Enough for the longest int, -2147483648 with its 11 characters, so to_chars cannot run
        // out of room.
        char digits[12];
        const char* end = std::to_chars(digits, digits + sizeof digits, n).ptr;
        text.append(QLatin1String(digits, end - digits));
    };
    const QLatin1String sep(", ");
    text.append(QLatin1String(" return Call \"OC_CALC_NAL\", "));
    text.append(CallNumber(x));
    text.append(u',');
    whole(method);
    text.append(sep);
    text.append(CallNumber(s.NPervMin));
    text.append(sep);
    whole(s.SrocPIMin);
    text.append(sep);
    whole(s.NPSS);
    text.append(sep);
    text.append(period);
    text.append(sep);
    whole(cod);
    text.append(sep);
    whole(s.NalRound);
    text.append(sep);
    whole(dbKind);
    text.append(u' ');
    return text;
}

// Does nothing for a card that the conditions stop; the reason, if it is to be noted, is then
// already in the protocol.
void TOCAmCalc::CalcTaxValue(const TDataSet& card, double x)
{
    const int cod = card.FieldByName(OCFieldName(NomInfo, "COD")).AsInteger();
    if (!CheckTaxAmortConditions(cod)) return;
    // One run, one set of settings: a change made during the run waits for the next one.
    if (!RunSettings()) RunSettings() = std::make_unique<TTaxSettings>(ReadTaxSettings());
    const TTaxSettings& s = *RunSettings();
    // The values go into the object's own fields as well as into the call text, so both come from
    // the same settings.
    TaxNPervMin = s.NPervMin;
    TaxSrocPIMin = s.SrocPIMin;
    TaxNPSS = s.NPSS;
    TaxNalRound = s.NalRound;
    const int method = card.FieldByName(OCFieldName(NomInfo, "N_METOD")).AsInteger();
    const QString text = TaxValueCallText(x, method, s, GetOCPeriod().CurPeriod, cod, NomInfo.ServerKind);
    // The procedure's writes join the card's transaction.
    TXTransaction tx(NomInfo.Database);
    // The transaction opens only after the check and the text are done, so a stopped card starts
    // none. Commit is reached only when the runner returns without an exception.
    tx.Start();
    BPRun()(text);
    tx.Commit();
}

// --- formulas over the card tables ---

bool TOCAmCalc::BindCardIds(QString& text, bool check)
{
    // The first three tables are required and are tested by position further down; the others are
    // offered to the formula when they can be opened.
    static const char* const kAliases[] = {"OC_NOM", "OC_PS", "OC_AMORT", "OC_ZDAN", "OC_NAKT", "OC_OTHER", "OC_PROB"};
    Prompts& prompts = GetPrompts();
    prompts.SetScreenCursor(crHourGlass);
    TTblMan* manager = GetTblMan();
    std::vector<TXTable*> tables;
    bool answer = true;
    TEvaluate evaluator;
    try {
        for (const char* alias : kAliases) {
            TXTable* t = nullptr;
            try {
                t = manager->GetLookupTable(L(alias));
            } catch (const EAbort&) {
                // An abort ends the whole operation, unlike other errors, which merely leave this
                // one table out.
                throw;
            } catch (const std::exception&) {
                t = nullptr;
            }
            // A table that failed is entered as null, so the positions still match the aliases.
            tables.push_back(t);
        }
        // Without one of the three required tables the formula is neither evaluated nor shown, and
        // its text stays as given.
        if (tables[0] && tables[1] && tables[2]) {
            evaluator.SetUseTabTran(true);
            auto* ids = new TEvIdsDB(QString());
            for (TXTable* t : tables)
                if (t) ids->AddTable(t);
            evaluator.AddIds(ids, true, true);
            if (check) {
                evaluator.SetText(text);
                evaluator.Calc();
                // When checking, the text serves both ways: it brings the formula in and takes the
                // message out if the answer is false.
                if (evaluator.Result.Type != evtNumber) {
                    text = QStringLiteral("Тип значения должен быть числовым");
                    answer = false;
                }
            } else {
                // The expression builder waits for the user, so the busy cursor has to go before
                // it opens.
                prompts.SetScreenCursor(crArrow);
                evaluator.SetText(text);
                answer = ShowExprBuilder(evaluator, 7, QString());
                // The edited formula is taken over only when the user confirms it; otherwise the
                // caller's text remains.
                if (answer) text = evaluator.Text;
            }
        }
    } catch (const EEvExcept& e) {
        answer = false;
        text = QStringLiteral("Формула:  ") + evaluator.Text + u'\n' + e.Message() + u'\n' +
               QStringLiteral("Позицияя ошибки:  ") + QString::number(e.Position);
    } catch (const EAbort&) {
        // A cancelled operation answers false without a message and leaves the text alone.
        answer = false;
    } catch (const std::exception& e) {
        answer = false;
        // A check reports through the text and leaves showing it to the caller; while editing, the
        // error is shown here and the text is kept.
        if (check)
            text = ExceptionText(e);
        else
            ShowAppException(e);
    }
    // None of the handlers above passes its error on, so the cursor and the tables are given back
    // after a caught error as well.
    prompts.SetScreenCursor(crArrow);
    for (TXTable* t : tables)
        if (t) manager->ReleaseLookupTable(t);
    manager->CloseLookupTables(true);
    return answer;
}
