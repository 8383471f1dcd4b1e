#pragma once

#include <QString>

namespace vexlo {

// A file size for people: below 1024 bytes the number and " B"; below 1 MiB whole kibibytes
// and " KB" (1,048,575 bytes read "1024 KB"); else mebibytes with one decimal and " MB".
// Halves round up.
QString byteSizeText(qint64 bytes);

} // namespace vexlo
