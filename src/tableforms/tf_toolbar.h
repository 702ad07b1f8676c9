#pragma once
// TTfToolItem / TTfToolBar: the toolbar buttons of a table form, a query description or a
// table type, stored one collection per button (named by its identifier) in a part.

#include "tables/tbl_collection.h"

#include <QByteArray>
#include <QString>

class TConfigBase;

// Where a button comes from.
enum TTfButtonOrigin : qint32 { tboFromType = 0, tboTypeChanged = 1, tboOwn = 2 };

class TTfToolItem {
public:
    TTfToolItem() = default;
    TTfToolItem(const TTfToolItem&) = delete;
    TTfToolItem& operator=(const TTfToolItem&) = delete;

    // Every stored member, the picture's bytes included; the window's button stays.
    void Assign(const TTfToolItem& source);

    QString ButtonID;
    QString Hint;
    bool NoShow = false;
    QString Action;  // a procedure alias, or a program text when it holds a line break
    QString DetailTf;
    QString MasterKey;
    QString DetailKey;
    QString DetailCaption;
    bool DetailReadOnly = false;
    QByteArray Picture;
    qint32 NumGlyphs = 1;
    void* Button = nullptr;  // the window's speed button, never stored
    qint32 Origin = tboOwn;
    bool InMenu = false;
    quint16 HotKey = 0;
};

class TTfToolBar : public TTblCollection<TTfToolItem> {
public:
    void SetItem(int index, const TTfToolItem& source);
    // The buttons in the part `partName` below `parent`; an absent part leaves none.
    void Load(TConfigBase& store, int parent, const QString& partName);
    // The part is written anew. A button taken from the table type keeps only what the form
    // may change of it; the rest comes from the type when the form is loaded.
    void Save(TConfigBase& store, int parent, const QString& partName) const;
    // The first button of that identifier, compared without case; null when none.
    TTfToolItem* FindItem(const QString& id) const;
};

// A button's picture through the clipboard, as a bitmap ("image/bmp").
void CopyButtonGlyph(const TTfToolItem& button);
// False, and the picture unchanged, when the clipboard holds no bitmap.
bool PasteButtonGlyph(TTfToolItem& button);
