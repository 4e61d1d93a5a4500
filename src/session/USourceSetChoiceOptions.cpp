/*
 * Finds a chosen item by its name, gathering the names through GetItemCount and GetItemName and
 * then applying the shared letter-case rule, and also gives that rule in words.
 */
#include "session/USourceSetChoiceOptions.h"

#include "core/UTextUtil.h"

int TSourceSetChoiceOptions::IndexOfItem(const QString& itemName) const {
    QStringList names;
    for (int i = 0; i < GetItemCount(); ++i) {
        names.append(GetItemName(i));
    }
    return static_cast<int>(IndexOfNameCaseRule(names, itemName));
}

QString TSourceSetChoiceOptions::ItemMatchRule() {
    return QStringLiteral("a name matches a selected table spelt exactly the same, or ignoring letter case "
                          "when exactly one selected table matches that way");
}
