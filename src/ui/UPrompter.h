#pragma once
// Every question and message the windows put to the user goes through one prompter, so tests can
// script the answers and read the texts. The installed one shows message boxes.

#include <QString>
#include <memory>

class QWidget;

// The answers to a question about changes not yet written.
enum class TPendingChoice { Write, Discard, Cancel };

class IPrompter {
public:
    virtual ~IPrompter() = default;
    virtual void Info(QWidget* parent, const QString& text) = 0;
    virtual void Error(QWidget* parent, const QString& text, const QString& title = {}) = 0;
    // OK/Cancel question; true for OK.
    virtual bool Confirm(QWidget* parent, const QString& text) = 0;
    // One line of input; cancelling gives an empty text.
    virtual QString Ask(QWidget* parent, const QString& caption, const QString& prompt) = 0;
    // Write / Discard / Cancel about pending changes; writeText names the write button ("Post").
    virtual TPendingChoice AskPending(QWidget* parent, const QString& text, const QString& writeText) = 0;
};

IPrompter& Prompter();
// Replaces the prompter (tests); the previous one is returned so it can be put back.
std::unique_ptr<IPrompter> SetPrompter(std::unique_ptr<IPrompter> prompter);

#include <functional>
// Runs a user command; a failure is shown as an error message instead of leaving the event loop.
// True when the command finished.
bool RunGuarded(QWidget* parent, const std::function<void()>& command);
