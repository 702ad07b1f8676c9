#pragma once
// TTempCargo: a local temporary copy of a server table serving a table form's component: the
// copy takes the component's table and binds itself to the window the form opens in. The copy
// itself comes with the local-copy layer; until then a copy attaches to nothing.

class TTfCom;

class TTempCargo {
public:
    TTempCargo() = default;
    TTempCargo(const TTempCargo&) = delete;
    TTempCargo& operator=(const TTempCargo&) = delete;
    virtual ~TTempCargo() = default;

    // Takes the component's table as the copy's table.
    virtual void Attach(TTfCom& /*com*/) {}
    // Binds the copy to the window the component's form was opened in.
    virtual void FormCreated(TTfCom& /*com*/) {}
};
