#pragma once
// The numbered items of a description's collections as tables: number, how the item is
// written and the member it holds. Reading follows the member's type (a 16-bit item read
// into an 8-bit member keeps its low byte); a missing item leaves the member as it was.

#include "config/config_base.h"

#include <QString>

#include <variant>

// How an item is written; the store keeps an integer in its smallest integer type.
enum class TfWrite { Text, Word, Integer, Bool };

template <class T>
struct TfProp {
    int number;
    TfWrite write;
    std::variant<QString T::*, bool T::*, quint8 T::*, quint16 T::*, qint32 T::*> member;
};

template <class T>
void ReadTfProp(TConfigBase& store, int coll, T& item, const TfProp<T>& p)
{
    if (auto text = std::get_if<QString T::*>(&p.member)) {
        store.ReadString(coll, p.number, item.**text);
    } else if (auto flag = std::get_if<bool T::*>(&p.member)) {
        store.ReadBool(coll, p.number, item.**flag);
    } else if (auto byte = std::get_if<quint8 T::*>(&p.member)) {
        quint16 v = 0;
        if (store.ReadWord(coll, p.number, v)) item.**byte = quint8(v & 0xFF);
    } else if (auto word = std::get_if<quint16 T::*>(&p.member)) {
        store.ReadWord(coll, p.number, item.**word);
    } else if (auto lng = std::get_if<qint32 T::*>(&p.member)) {
        store.ReadInteger(coll, p.number, item.**lng);
    }
}

template <class T>
void WriteTfProp(TConfigBase& store, int coll, const T& item, const TfProp<T>& p)
{
    if (auto text = std::get_if<QString T::*>(&p.member)) {
        store.WriteString(coll, p.number, item.**text);
        return;
    }
    const qint32 v = std::visit([&](auto member) -> qint32 {
        if constexpr (std::is_same_v<decltype(member), QString T::*>) return 0;
        else return qint32(item.*member);
    }, p.member);
    switch (p.write) {
    case TfWrite::Bool: store.WriteBool(coll, p.number, v != 0); break;
    case TfWrite::Word: store.WriteWord(coll, p.number, quint16(v)); break;
    default: store.WriteInteger(coll, p.number, v); break;
    }
}

template <class T, size_t N>
void ReadTfProps(TConfigBase& store, int coll, T& item, const TfProp<T> (&props)[N])
{
    for (const TfProp<T>& p : props) ReadTfProp(store, coll, item, p);
}

template <class T, size_t N>
void WriteTfProps(TConfigBase& store, int coll, const T& item, const TfProp<T> (&props)[N])
{
    for (const TfProp<T>& p : props) WriteTfProp(store, coll, item, p);
}

template <class T, size_t N>
void CopyTfProps(T& to, const T& from, const TfProp<T> (&props)[N])
{
    for (const TfProp<T>& p : props) std::visit([&](auto member) { to.*member = from.*member; }, p.member);
}
