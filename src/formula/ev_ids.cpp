/*
 * Keeps identifiers under upper-case keys and answers look-ups and walks over them. AddId marks
 * the owner and passes the identifier to the set's own storage, while Find, FindFirst and FindNext
 * remember their answer as the current identifier. The in-memory set owns its identifiers in one
 * vector and points to them from two maps, so the maps must not outlive it.
 */
#include "formula/ev_ids.h"

#include "platform/base/sysutils.h"

TEvSId::TEvSId(const QString& text) : text_(AnsiUpperCase(text)) {}

void TEvId::SetHelpKey(const QString& key)
{
    if (helpKey_ != key) helpKey_ = key;
}

QString TEvId::DisplayName() const
{
    const TEvSId local = LocalName();
    return local.IsEmpty() ? LatinName().Text() : local.Text();
}

TEvIds::TEvIds(const QString& name, QString caption, std::unique_ptr<TEvIdsInfo> info)
    : caption_(std::move(caption)), info_(std::move(info))
{
    (void)name;
}

TEvId* TEvIds::AddId(std::unique_ptr<TEvId> id)
{
    TEvId* raw = id.get();
    raw->owner_ = this;
    OnAddId(std::move(id));
    return raw;
}

TEvId* TEvIds::Find(const TEvSId& key)
{
    current_ = Lookup(key);
    return current_;
}

TEvId* TEvIds::FindFirst()
{
    current_ = First();
    return current_;
}

TEvId* TEvIds::FindNext()
{
    current_ = Next();
    return current_;
}

void TEvIds::ReleaseId(TEvId* id)
{
    // The identifier's owner decides whether it is temporary, not the set this is called on.
    // Forgetting it as current keeps current_ from pointing at a deleted object.
    if (!id || !id->owner_ || !id->owner_->IdsAreTemporary()) return;
    if (current_ == id) current_ = nullptr;
    delete id;
}

TEvIdsBF::TEvIdsBF(const QString& name, QString caption) : TEvIds(name, std::move(caption)) {}

void TEvIdsBF::OnAddId(std::unique_ptr<TEvId> id)
{
    TEvId* raw = id.get();
    owned_.push_back(std::move(id));
    const QString local = raw->LocalName().Text();
    const QString latin = raw->LatinName().Text();
    // A key already present keeps its first identifier; the later one is still owned here.
    if (!IsBlankText(local)) local_.emplace(local, raw);
    // The walk goes over main_ alone, so an identifier without a Latin name is entered here under
    // its local one.
    main_.emplace(IsBlankText(latin) ? local : latin, raw);
}

TEvId* TEvIdsBF::First()
{
    // The walk is not advanced here, so the Next that follows returns this same identifier.
    walk_ = main_.begin();
    return walk_ == main_.end() ? nullptr : walk_->second;
}

TEvId* TEvIdsBF::Next()
{
    if (walk_ == main_.end()) return nullptr;
    TEvId* id = walk_->second;
    ++walk_;
    return id;
}

TEvId* TEvIdsBF::Lookup(const TEvSId& key)
{
    const TEvSId upper(key.Text());
    // main_ is asked first: a Latin name wins over an equal local name of another identifier.
    if (auto it = main_.find(upper.Text()); it != main_.end()) return it->second;
    if (auto it = local_.find(upper.Text()); it != local_.end()) return it->second;
    return nullptr;
}

TEvIdDescribed::TEvIdDescribed(const QString& latinName, const QString& localName,
                               quint8 resultType, QString caption, TEvGroup group)
    : localName_(localName), latinName_(latinName), resultType_(resultType),
      caption_(std::move(caption)), group_(std::move(group))
{
}

TEvIdMem::TEvIdMem(const QString& latinName, const QString& localName, quint8 resultType,
                   TCalcFunc calc, QString caption, TEvGroup group)
    : TEvIdDescribed(latinName, localName, resultType, std::move(caption), std::move(group)),
      calc_(calc)
{
}

Calc_Value TEvIdMem::Calc(TEvCallArgs& args, int, TEvaluate*)
{
    if (calc_) return calc_(args);
    return Calc_Value(Number_Value(0.0));
}

TTList<TEvFuncItem>& EvFuncList()
{
    static TTList<TEvFuncItem> list(true);
    return list;
}
