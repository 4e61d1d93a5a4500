/*
 * Implements the prompter with QMessageBox and QInputDialog. The instance lives in one
 * function-local static, which Prompter reads and SetPrompter swaps. Dialogs are titled with the
 * application name unless Error is given a title. RunGuarded routes std::exception failures to the
 * current prompter.
 */
#include "ui/UPrompter.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {
class TMessageBoxPrompter : public IPrompter {
public:
    void Info(QWidget* parent, const QString& text) override {
        QMessageBox::information(parent, QApplication::applicationName(), text);
    }
    void Error(QWidget* parent, const QString& text, const QString& title) override {
        QMessageBox::critical(parent, title.isEmpty() ? QApplication::applicationName() : title, text);
    }
    bool Confirm(QWidget* parent, const QString& text) override {
        // Only OK gives true; any other answer gives false.
        return QMessageBox::question(parent, QApplication::applicationName(), text,
                                     QMessageBox::Ok | QMessageBox::Cancel,
                                     QMessageBox::Ok) == QMessageBox::Ok;
    }
    QString Ask(QWidget* parent, const QString& caption, const QString& prompt) override {
        return QInputDialog::getText(parent, caption, prompt);
    }
    TPendingChoice AskPending(QWidget* parent, const QString& text, const QString& writeText) override {
        QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), text, QMessageBox::NoButton,
                        parent);
        QPushButton* write = box.addButton(writeText, QMessageBox::AcceptRole);
        QPushButton* discard = box.addButton(QMessageBox::Discard);
        box.addButton(QMessageBox::Cancel);
        box.setDefaultButton(write);
        box.exec();
        // Only the write and Discard buttons are matched. The Cancel button, or closing the box,
        // gives Cancel.
        if (box.clickedButton() == write) {
            return TPendingChoice::Write;
        }
        return box.clickedButton() == discard ? TPendingChoice::Discard : TPendingChoice::Cancel;
    }
};

std::unique_ptr<IPrompter>& Current() {
    // The default prompter is created on first use. After SetPrompter, a reference taken earlier
    // from Prompter points to the old object, which now belongs to the caller of SetPrompter.
    static std::unique_ptr<IPrompter> prompter = std::make_unique<TMessageBoxPrompter>();
    return prompter;
}
} // namespace

IPrompter& Prompter() {
    return *Current();
}

std::unique_ptr<IPrompter> SetPrompter(std::unique_ptr<IPrompter> prompter) {
    // After the swap, the argument holds the previous prompter, which is returned so it can be put
    // back.
    std::swap(prompter, Current());
    return prompter;
}

#include "core/UException.h"

bool RunGuarded(QWidget* parent, const std::function<void()>& command) {
    // Only std::exception descendants are caught and reported; any other exception passes on.
    try {
        command();
        return true;
    } catch (const std::exception& e) {
        Prompter().Error(parent, ExceptionMessage(e));
        return false;
    }
}
