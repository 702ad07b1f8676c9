#pragma once
// The texts of the translator table's function editor.

#include <QString>

enum class EditFmlText {
    Caption,
    NewPrefix,
    PageDescr,
    Identifier,
    LatName,
    LocName,
    Descr,
    RetType,
    Formula,
    Internal,
    Arguments,
    Default,
    Save,
    Ok,
    Cancel,
    BadName,
    NoName,
    NoFormula,
    BackToFormula,
    NoRetType,
    BackToType,
};

QString Txt(EditFmlText id);
// The entries of every type list, by index.
QString TypeName(int index);
