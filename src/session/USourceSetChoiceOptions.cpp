#include "session/USourceSetChoiceOptions.h"

int TSourceSetChoiceOptions::IndexOfItem(const QString& itemName) const {
    const int count = GetItemCount();
    int caseBlind = -1;
    int caseBlindCount = 0;
    for (int i = 0; i < count; ++i) {
        const QString name = GetItemName(i);
        if (name == itemName) {
            return i;
        }
        if (name.compare(itemName, Qt::CaseInsensitive) == 0) {
            caseBlind = i;
            ++caseBlindCount;
        }
    }
    return caseBlindCount == 1 ? caseBlind : -1;
}

QString TSourceSetChoiceOptions::ItemMatchRule() {
    return QStringLiteral("a name matches a selected table spelt exactly the same, or ignoring letter case "
                          "when exactly one selected table matches that way");
}
