#pragma once
// The movement rules' own texts, each kept once.

#include <QString>

enum class MoveMsg {
    CardNotFound,
    CardNotFoundTail,
    ReflectCaptionMoves,
    ReflectCaptionCard,
    ReflectText,
    ReflectAbout,
    ReflectIn,
    ReflectIntoMoves,
    ReflectIntoCard,
};

inline QString MoveText(MoveMsg m)
{
    switch (m) {
    case MoveMsg::CardNotFound: return QStringLiteral("Карточка основного средства с \nинвентарным номером ");
    case MoveMsg::CardNotFoundTail: return QStringLiteral(" не обнаружена");
    case MoveMsg::ReflectCaptionMoves: return QStringLiteral("Внесение изменений в таблицу движения");
    case MoveMsg::ReflectCaptionCard: return QStringLiteral("Внесение изменений в карточку основного средства");
    case MoveMsg::ReflectText: return QStringLiteral("Отразить изменение информации ");
    case MoveMsg::ReflectAbout: return QStringLiteral(" о ");
    case MoveMsg::ReflectIn: return QStringLiteral("\n в ");
    case MoveMsg::ReflectIntoMoves: return QStringLiteral("таблице движения ?");
    case MoveMsg::ReflectIntoCard: return QStringLiteral("карточке основного средства ?");
    }
    return {};
}
