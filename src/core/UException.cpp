/*
 * Gets the user-facing text of any exception, preferring Exception's own message.
 */
#include "core/UException.h"

QString ExceptionMessage(const std::exception& e) {
    if (auto* own = dynamic_cast<const Exception*>(&e)) {
        return own->Message();
    }
    return QString::fromUtf8(e.what());
}
