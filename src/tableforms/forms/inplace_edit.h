#pragma once
// The in-place editor of the base grid: a frameless line edit over the current cell whose
// keys the grid may refuse one by one (paste, cut, delete, every typed character).

#include <QLineEdit>

class TXCustomGrid;

class TXInplaceEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TXInplaceEdit(TXCustomGrid* grid);

    TXCustomGrid* Grid() const { return grid_; }
    // The class library's length limit: 0 for none, -1 when the text may not change.
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int value);
    QString EditMask() const { return editMask_; }
    void SetEditMask(const QString& mask);
    // The text as the grid keeps it: with a mask, unfilled places are blanks.
    QString Text() const;
    void SetText(const QString& text);
    void Deselect();
    void SelectAll() { selectAll(); }
    // Shown over the rectangle, or hidden when it is empty.
    void Move(const QRect& rect);

    // Loads the text, mask and limit of the grid's current cell.
    virtual void UpdateContents();

    // The character a key types, as the edit control saw it: 8, 9, 13, 27, 22 (Ctrl+V),
    // 24 (Ctrl+X) or a printable character; a null character for keys that type nothing.
    static QChar TypedChar(const QKeyEvent* e);

    // The two halves of a key: the key going down, then the character it types.
    virtual void KeyDown(int& key, Qt::KeyboardModifiers shift);
    virtual void KeyPress(QChar& key);

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

    void focusOutEvent(QFocusEvent* e) override;

private:
    void SendToGrid(int& key, Qt::KeyboardModifiers shift);

    TXCustomGrid* grid_;
    int maxLength_ = 0;
    QString editMask_;
};
