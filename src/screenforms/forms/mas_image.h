#pragma once
// TMasImage: the picture of a live screen form bound to a binary place. The place holds the
// picture as the bytes of a BMP file; a click opens the menu that loads, saves, pastes,
// copies and clears it. An image without a place keeps its picture only in the control.

#include "common/forms/get_form_messages.h"
#include "tableforms/mesto.h"

#include <QImage>
#include <QWidget>

#include <memory>

class QAction;
class QMenu;

class TMasImage : public QWidget, public TGetFormClient, public TMestoControl {
    Q_OBJECT
public:
    TMasImage(QWidget* parent, TMesto* place, TMasOb* array);
    ~TMasImage() override;
    // Binds an image made without a place; the place's control becomes the image.
    void BindPlace(TMesto* place);
    TMesto* Place() const { return place_; }

    // Shows the place's value; a value that is no picture shows the empty image.
    void LoadFromValue();
    bool Stretch() const { return stretch_; }
    void SetStretch(bool stretch);
    const QImage& Bitmap() const { return bitmap_; }
    // Whether the picture covers the whole control.
    bool Opaque() const;

    // The menu as it is about to open, its items enabled for the present picture.
    QMenu* PrepareMenu();
    void LoadFile();
    void SaveFile();
    void Paste();
    void Copy();
    void Clear();

    intptr_t GetFormMessage(TGetFormMsg& msg) override;
    intptr_t ShowPlaceValue() override;
    TPlaceNoticeTarget* OwnerForm() const override;

    // The folder the file commands of every image start in.
    static QString LastFolder();
    static void SetLastFolder(const QString& folder);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // The picture changed by a command: repaint, store into the place and tell the form.
    void Changed();

    QImage bitmap_;
    bool stretch_ = false;
    std::unique_ptr<QMenu> menu_;
    QAction* saveItem_ = nullptr;
    QAction* pasteItem_ = nullptr;
    QAction* copyItem_ = nullptr;
    QAction* clearItem_ = nullptr;
    TMesto* place_;
    TMasOb* array_;
};

// The picture of BMP bytes; a null image for bytes that are no picture.
QImage ImageFromBmpBytes(const QByteArray& bytes);
QByteArray BmpBytesOfImage(const QImage& image);
