#pragma once
// Shows the progress of one item (or of all items of a set session). The base keeps the start time,
// the refresh step and the unit word and composes the texts; descendants draw them.

#include "core/UObject.h"

class TProgressMonitor : public TObject {
    PD_CLASS(TProgressMonitor)
public:
    virtual void SetTotal(int total) = 0; // -1: unknown
    virtual void Progress(int n) = 0;
    virtual void Finish(int n) = 0;
    virtual void Reset() = 0;
    virtual void SetError(const QString& text) = 0;
    virtual void SetMessage(const QString& text) = 0;
    // Current message + "    " + note.
    virtual void AppendMessage(const QString& note) = 0;

    double StartTime() const { return FStartTime; }
    void SetStartTime(double tickMilliseconds) { FStartTime = tickMilliseconds; }
    void StartNow();
    int RefreshStep() const { return FRefreshStep; }
    void SetRefreshStep(int step) { FRefreshStep = step < 1 ? 1 : step; }
    const QString& UnitWord() const { return FUnitWord; }
    void SetUnitWord(const QString& word) { FUnitWord = word; }

    // Rows between screen updates: 1 below 100 rows, a hundredth (rounded up) up to 10000, then 100.
    static int CalcRefreshStep(int totalRows);
    // Whether position n is one the display is updated at.
    bool IsRefreshPoint(int n) const { return n % FRefreshStep == 0; }
    // "<n> <unit> / <total> <unit>    Elapsed: hh:mm:ss    Remaining: hh:mm:ss"; an unknown or empty
    // total reads "> <n>".
    QString ProgressText(int n, int total, double elapsedMilliseconds) const;
    // "37 %"
    static QString PercentText(int n, int total);

private:
    double FStartTime = 0;
    int FRefreshStep = 1;
    QString FUnitWord = QStringLiteral("records");
};
