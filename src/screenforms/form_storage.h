#pragma once
// The storage of stored screen and printed forms: one root part per form in a DAT file of
// the configuration store (FORMS.DAT for screen forms, TMPLS.DAT for printed forms and Word
// templates, and the further files of the kind's DAT-file list). TFWMan and TPWMan, both a
// TWMan, list, load, save, delete and test the forms; a form travels as a TWMan::TItem.

#include "common/tlist.h"
#include "screenforms/string_params.h"

#include <QBuffer>
#include <QString>

#include <memory>

class TConfigBase;
class TDescript;

class TWMan {
public:
    // A stored form in memory.
    class TItem {
    public:
        // The controls stream: one owned memory stream, made on first use.
        class TBinData {
        public:
            QBuffer& Stream();
            qint64 Size() const { return stream_ ? stream_->size() : 0; }
            void Clear() { stream_.reset(); }
            // A copy of the other's bytes, positioned at 0; cleared when the other is empty.
            void CopyFrom(const TBinData& other);
            QByteArray Bytes() const { return stream_ ? stream_->data() : QByteArray(); }
            void SetBytes(const QByteArray& bytes);

        private:
            std::unique_ptr<QBuffer> stream_;
        };

        TItem() = default;
        TItem(const TItem&) = delete;
        TItem& operator=(const TItem&) = delete;
        virtual ~TItem() = default;
        // Alias, caption, table alias, table-form alias, the attributes 100-102 and the
        // controls stream; not the author, the modification time or the DAT file.
        virtual void Assign(const TItem& other);

        QString Author;       // network user name of the last save (103)
        QString ModTime;      // date and time of the last save (104)
        QString Alias;        // name of the form's node
        QString Caption;      // 3
        QString TableAlias;   // 2
        QString TfAlias;      // collection TableForm
        QString VerFrom;      // 100: version from which the form is used
        QString VerTo;        // 101: version from which it is no longer needed
        QString History;      // 102: short characteristic and history of changes
        QString DatFile;      // file it was found in or goes to; blank: the default file
        TBinData Controls;
    };

    class TItemList : public TTList<TItem> {
    public:
        TItemList() : TTList<TItem>(true) {}
        // The first item of exactly that alias (case matters); -1 when none.
        int IndexOf(const QString& alias) const;
    };

    // The descriptor triple of the manager that asked last: list, default index, default name.
    struct TSettingNames {
        QString ListKey, ListCaption, DefaultKey, DefaultCaption;
    };

    virtual ~TWMan() = default;

    // A blank file name becomes the default file (written back); opens with the signature.
    virtual bool OpenFile(TConfigBase& store, QString& fileName, bool askToCreate);
    virtual std::unique_ptr<TItem> NewItem() const = 0;
    virtual TSettingNames GetSettingNames() const = 0;
    virtual void ReadExtra(TConfigBase& store, int node, TItem& item) const;
    virtual void WriteExtra(TConfigBase& store, int node, const TItem& item, int flags) const;
    virtual QString DefaultFileName() const = 0;
    virtual QString Signature() const = 0;
    // Collections of the node that a save with these flags writes anew; every other one is
    // carried over from the stored node.
    virtual QStringList RewrittenCollections(int flags) const;

    // Fills the three shared descriptors for this manager.
    void LoadSettings();
    // The shared descriptors (three in a row), as LoadSettings left them.
    static TDescript* Settings();
    QString DefaultDatFile();
    bool EditDatFiles(const QString& kindText, int helpContext);

    // Fills the list with one item per form; true when the first file (the built-in one, or
    // the file named) was read. Files that failed to open are named in one warning.
    bool ListItems(TItemList& list, const QString& datFile, bool allowDuplicates);
    bool ListAll(TItemList& list) { return ListItems(list, {}, true); }
    // Fills the item from the stored form of the alias; raises "Ошибка загрузки формы " +
    // alias when no file holds a form of that alias, leaving the item as it was.
    void LoadItem(TItem& item, const QString& alias);
    // Stores the item as the form of the alias. Flags: 1 write the controls stream, 2 keep
    // the item's attributes 100-102, 4 (printed forms) rewrite the parameter list. The new
    // node is written whole before the old one goes; a rename onto another stored form is
    // refused.
    void SaveItem(int flags, TItem& item, const QString& alias);
    void SaveItemHere(int flags, TItem& item) { SaveItem(flags, item, item.Alias); }
    bool DeleteItem(const QString& alias, const QString& datFile);
    bool ItemExists(const QString& alias, const QString& datFile);

    std::unique_ptr<TItem> ReadItemNode(TConfigBase& store, int node, const QString& alias) const;
    static QString NewKey(TConfigBase& store);

private:
    // The files to go over: the one named, or the whole list.
    QStringList FilesFor(const QString& datFile);
};

class TFWMan final : public TWMan {
public:
    std::unique_ptr<TItem> NewItem() const override { return std::make_unique<TItem>(); }
    TSettingNames GetSettingNames() const override;
    QString DefaultFileName() const override;
    QString Signature() const override;
};

class TPWMan final : public TWMan {
public:
    class TPWItem : public TItem {
    public:
        // As the base, then the printed-form part; raises "Ошибка: TPWItem присваивается не
        // TPWItem" after the base part when the other is a plain item.
        void Assign(const TItem& other) override;

        QString TemplateFile;   // Form 1: Word template file; blank: a wizard's printed form
        qint32 WordVersion = -1;  // Other 0; -1 none
        bool NewGoodsSection = false;  // Form 739
        TStringParams Params;
    };

    std::unique_ptr<TItem> NewItem() const override { return std::make_unique<TPWItem>(); }
    TSettingNames GetSettingNames() const override;
    void ReadExtra(TConfigBase& store, int node, TItem& item) const override;
    void WriteExtra(TConfigBase& store, int node, const TItem& item, int flags) const override;
    QString DefaultFileName() const override;
    QString Signature() const override;
    QStringList RewrittenCollections(int flags) const override;
};

TFWMan& GetFWMan();
TPWMan& GetPWMan();
// The printed-form manager when printed is true, else the screen-form manager.
TWMan& GetFormsMan(bool printed);
