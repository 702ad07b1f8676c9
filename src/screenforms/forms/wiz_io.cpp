/*
 * Moves a form between its designer and the form storage by way of a storage item. Saving copies
 * the surface's properties and a stream of its controls into a new item and stores that; loading
 * fills an item from storage and feeds its stream back to the designer in two passes. The surface
 * carries two aliases: the one the form is stored under now and the one to store it under, and
 * both are equal after a load. The printed flag picks the storage, and printed items have one
 * extra flag.
 */
#include "screenforms/forms/wiz_io.h"

#include "common/app_exception.h"
#include "config/store_environment.h"
#include "platform/base/prompts.h"
#include "screenforms/form_storage.h"
#include "screenforms/forms/form_interpr_messages.h"
#include "screenforms/forms/wiz_engine.h"
#include "screenforms/forms/wiz_panel.h"
#include "screenforms/wiz_messages.h"
#include "tableforms/mas_ob.h"
#include "tables/tbl_services.h"

#include <QBuffer>

namespace {
QString T(const char16_t* text) { return QString::fromUtf16(text); }
// A printed form's flag of its arrays' places named by table alias, kept in its item.
constexpr uint16_t kNewGoodsSection = 739;
}  // namespace

void SaveWizardForm(TWizEngine& designer, bool printed)
{
    RequireAdministratorRight();
    auto* surface = dynamic_cast<TWizPanel*>(designer.Panel);
    if (!surface) throw Exception(T(FormInterprText::OpenFormError));
    TWMan& man = GetFormsMan(printed);
    std::unique_ptr<TWMan::TItem> item = man.NewItem();
    const QString previous = surface->Alias();
    item->Alias = previous;
    item->DatFile = surface->DatFile();
    item->Caption = surface->Props().GetName();
    item->TableAlias = surface->Props().GetPropByCode(TWPanelProp::kTableAlias).Value.toString();
    if (designer.Places) item->TfAlias = designer.Places->FormAlias;
    // The cast gives null for a screen form's item, so only printed forms store this flag. Empty
    // or non-numeric text counts as 0, that is, off.
    if (auto* printedItem = dynamic_cast<TPWMan::TPWItem*>(item.get()))
        printedItem->NewGoodsSection = surface->Props().GetPropByCode(kNewGoodsSection).Value.toString().toInt() != 0;
    QBuffer& stream = item->Controls.Stream();
    // QBuffer ignores setData while it is open, so it is closed first and reopened empty.
    stream.close();
    stream.setData(QByteArray());
    stream.open(QIODevice::ReadWrite);
    designer.SaveToStream(stream, false);
    // Writing left the position at the end; storing starts from the first byte.
    stream.seek(0);
    man.SaveItem(1, *item, surface->StoredAlias());
    // Taken back from the item after the save, so that the surface names the DAT file the item
    // ended up with.
    surface->SetDatFile(item->DatFile);
    // An empty present alias means the form was not stored before, so it is logged as created.
    GetTblServices().LogMetaDataChange((previous.isEmpty() ? T(WizText::AuditCreated) : T(WizText::AuditChanged)) +
                                       (printed ? T(WizText::AuditPrinted) : T(WizText::AuditScreen)) +
                                       T(WizText::AuditForm) + surface->StoredAlias());
}

bool LoadWizardForm(TWizEngine& designer, const TWizIO::TFormPath& path, bool printed)
{
    try {
        auto* surface = dynamic_cast<TWizPanel*>(designer.Panel);
        if (!surface) throw Exception(T(FormInterprText::OpenFormError));
        TWMan& man = GetFormsMan(printed);
        std::unique_ptr<TWMan::TItem> item = man.NewItem();
        item->DatFile = path.DatFile;
        man.LoadItem(*item, path.Alias);
        surface->SetStoredAlias(path.Alias);
        surface->SetAlias(path.Alias);
        surface->SetDatFile(item->DatFile);
        if (designer.Places) designer.Places->FormAlias = item->TfAlias;
        // A printed form's stream may leave its table to the item.
        if (printed) surface->Props().SetProp(TPropValue(uint16_t(TWPanelProp::kTableAlias), item->TableAlias));
        // The buffer works on this array through a pointer, so the array must outlive both passes.
        QByteArray bytes = item->Controls.Bytes();
        QBuffer stream(&bytes);
        stream.open(QIODevice::ReadOnly);
        if (!designer.LoadFromStream(1, stream, nullptr, false, nullptr)) return false;
        // Set after the first pass, so the item's caption replaces one the stream may have
        // brought.
        surface->Props().SetName(item->Caption);
        if (const auto* printedItem = dynamic_cast<const TPWMan::TPWItem*>(item.get()))
            surface->Props().SetProp(TPropValue(kNewGoodsSection, QString::number(int(printedItem->NewGoodsSection))));
        designer.LoadFromStream(2, stream, nullptr, false, nullptr);
        if (designer.Ctls) designer.Ctls->SetSelection(false, nullptr, false);
        // Comes after the property and control writes above, so the opened form starts out
        // unmodified.
        designer.SetModified(false);
        return true;
    } catch (const std::exception&) {
        GetPrompts().Message(TMsgKind::Plain, ApplicationTitle(), T(FormInterprText::OpenFormError), mbOK, mrOk);
        return false;
    }
}

bool FormAliasTaken(bool printed, const QString& oldAlias, const QString& newAlias)
{
    // A form keeping its alias would otherwise be found in storage and reported as its own
    // duplicate.
    if (oldAlias == newAlias) return false;
    return GetFormsMan(printed).ItemExists(newAlias, QString());
}
