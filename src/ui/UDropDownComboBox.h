#pragma once
// A combo box that says when its list is about to open, so the list can be filled on demand.

#include <QComboBox>

class TDropDownComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override {
        Q_EMIT DropDown();
        QComboBox::showPopup();
    }

Q_SIGNALS:
    void DropDown();
};
