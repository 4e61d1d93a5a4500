#pragma once
// The product: MySQL source, Oracle destination. Instance() creates the single application object on
// its first call.

#include "app/UVeltrix.h"

class TPendrake : public TVeltrix {
    PD_CLASS(TPendrake)
public:
    static inline const QString Code = QStringLiteral("MyToOra");

    // Creates the application object on the first call (EAbort when that fails), then returns it.
    static TPendrake* Instance(const QString& executablePath, const QStringList& arguments);
    // Frees the object Instance created.
    static void FreeInstance();

    QString ProductCode() const override { return Code; }

protected:
    friend class TConvertApp;
    using TVeltrix::TVeltrix;
};
