#pragma once
// Sampled source rows: each row is the list of its value texts in source column order.

#include <QList>
#include <QStringList>

using TSampleRows = QList<QStringList>;
