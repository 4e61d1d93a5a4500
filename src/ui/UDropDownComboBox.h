#pragma once
// A combo box that says when its list is about to open, so the list can be filled on demand.

#include <QComboBox>

class TDropDownComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override {
        FDeferred = false;
        Q_EMIT DropDown();
        if (!FDeferred) {
            QComboBox::showPopup();
        }
    }
    // Called by a DropDown handler that fills the list later: the list stays closed until the
    // handler calls showPopup again.
    void DeferPopup() { FDeferred = true; }

Q_SIGNALS:
    void DropDown();

private:
    bool FDeferred = false;
};
