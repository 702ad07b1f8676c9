#include "screenforms/forms/mas_image.h"

#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "common/prompts.h"
#include "config/dat_path.h"
#include "platform/base/utf16_text.h"
#include "screenforms/forms/place_controls.h"
#include "screenforms/forms/place_controls_messages.h"

#include <QBuffer>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QSaveFile>

namespace {

QString& SharedFolder()
{
    static QString folder;
    return folder;
}

// The dialog of a file command, in the shared folder; the folder of the chosen file becomes
// the shared one.
QString AskFile(bool save)
{
    TOpenFileArgs args;
    args.Title = T(save ? PlaceImageText::SaveTitle : PlaceImageText::LoadTitle);
    args.Filter = T(PlaceImageText::Filter);
    args.DefaultExt = T(PlaceImageText::DefaultExt);
    args.InitialDir = TMasImage::LastFolder();
    args.Save = save;
    const QString path = GetPrompts().OpenFileName(args);
    if (!path.isEmpty()) TMasImage::SetLastFolder(QFileInfo(path).absolutePath());
    return path;
}

// The picture the clipboard offers; null when it offers none.
bool ClipboardHasImage()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasImage();
}

}  // namespace

QImage ImageFromBmpBytes(const QByteArray& bytes)
{
    QImage image;
    if (!bytes.isEmpty() && !image.loadFromData(bytes, "BMP")) return QImage();
    return image;
}

QByteArray BmpBytesOfImage(const QImage& image)
{
    QByteArray bytes;
    if (image.isNull()) return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

TMasImage::TMasImage(QWidget* parent, TMesto* place, TMasOb* array) : QWidget(parent), place_(place), array_(array)
{
    if (place_) place_->Control = this;
}

void TMasImage::BindPlace(TMesto* place)
{
    if (place_ && place_->Control == this) place_->Control = nullptr;
    place_ = place;
    if (place_) place_->Control = this;
}

TMasImage::~TMasImage()
{
    if (place_ && place_->Control == this) place_->Control = nullptr;
}

QString TMasImage::LastFolder()
{
    if (SharedFolder().isEmpty()) SharedFolder() = StartDirectory();
    return SharedFolder();
}

void TMasImage::SetLastFolder(const QString& folder) { SharedFolder() = folder; }

void TMasImage::LoadFromValue()
{
    if (!place_) return;
    bitmap_ = place_->Value.Type() == vtBlob ? ImageFromBmpBytes(MValueToBlob(place_->Value).Bytes()) : QImage();
    setAttribute(Qt::WA_OpaquePaintEvent, Opaque());
    update();
}

void TMasImage::SetStretch(bool stretch)
{
    stretch_ = stretch;
    setAttribute(Qt::WA_OpaquePaintEvent, Opaque());
    update();
}

bool TMasImage::Opaque() const
{
    return !bitmap_.isNull() && bitmap_.width() >= width() && bitmap_.height() >= height();
}

void TMasImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (bitmap_.isNull()) {
        painter.fillRect(rect(), Qt::white);
        painter.setPen(QColor(192, 192, 192));
        for (int y = 10; y < height(); y += 10) painter.drawLine(0, y, width(), y);
        return;
    }
    if (stretch_)
        painter.drawImage(rect(), bitmap_);
    else
        painter.drawImage(QPoint(0, 0), bitmap_);
}

void TMasImage::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    PrepareMenu()->popup(event->globalPosition().toPoint());
}

QMenu* TMasImage::PrepareMenu()
{
    if (!menu_) {
        menu_ = std::make_unique<QMenu>();
        menu_->setObjectName(QStringLiteral("ImageMenu"));
        menu_->addAction(T(PlaceImageText::LoadItem), this, [this] { LoadFile(); });
        saveItem_ = menu_->addAction(T(PlaceImageText::SaveItem), this, [this] { SaveFile(); });
        menu_->addSeparator();
        pasteItem_ = menu_->addAction(T(PlaceImageText::PasteItem), this, [this] { Paste(); });
        copyItem_ = menu_->addAction(T(PlaceImageText::CopyItem), this, [this] { Copy(); });
        menu_->addSeparator();
        clearItem_ = menu_->addAction(T(PlaceImageText::ClearItem), this, [this] { Clear(); });
    }
    const bool filled = !bitmap_.isNull();
    saveItem_->setEnabled(filled);
    copyItem_->setEnabled(filled);
    clearItem_->setEnabled(filled);
    pasteItem_->setEnabled(ClipboardHasImage());
    return menu_.get();
}

void TMasImage::LoadFile()
{
    const QString path = AskFile(false);
    if (path.isEmpty()) return;
    QImage image;
    if (!image.load(path)) {
        ShowError(T(PlaceImageText::NotAPicture) + path);
        return;
    }
    bitmap_ = image;
    Changed();
}

void TMasImage::SaveFile()
{
    if (bitmap_.isNull()) return;
    const QString path = AskFile(true);
    if (path.isEmpty()) return;
    // Written beside the file and renamed, so that a failed write leaves the old file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !bitmap_.save(&file, "BMP") || !file.commit())
        ShowError(T(PlaceImageText::NotSaved) + path);
}

void TMasImage::Paste()
{
    if (!ClipboardHasImage()) return;
    if (!bitmap_.isNull() &&
        GetPrompts().Message(TMsgKind::Confirmation, T(PlaceImageText::PasteCaption), T(PlaceImageText::ReplaceQuestion),
                             mbOK | mbCancel, mrOk) != mrOk)
        return;
    const QImage image = QGuiApplication::clipboard()->image();
    if (image.isNull()) {
        ShowError(T(PlaceImageText::BadClipboard));
        return;
    }
    bitmap_ = image;
    Changed();
}

void TMasImage::Copy()
{
    if (!bitmap_.isNull()) QGuiApplication::clipboard()->setImage(bitmap_);
}

void TMasImage::Clear()
{
    if (bitmap_.isNull()) return;
    bitmap_ = QImage();
    Changed();
}

void TMasImage::Changed()
{
    setAttribute(Qt::WA_OpaquePaintEvent, Opaque());
    update();
    if (!place_) return;
    const QByteArray bytes = BmpBytesOfImage(bitmap_);
    place_->Value = bytes.isEmpty() ? TMValue().ChangeType(vtBlob) : TMValue(Blob(bytes));
    if (TPlaceNoticeTarget* form = OwnerForm()) {
        const QString name = place_->FullName();
        form->PlaceNotice(1, &name);
    }
}

intptr_t TMasImage::ShowPlaceValue()
{
    LoadFromValue();
    return 1;
}

TPlaceNoticeTarget* TMasImage::OwnerForm() const { return PlaceFormOf(this, array_); }

intptr_t TMasImage::GetFormMessage(TGetFormMsg& msg)
{
    if (msg.Msg == gmRefreshPlace) return ShowPlaceValue();
    return 0;
}
