#pragma once

#include "core/theme/AppColors.h"

#include <QPalette>

namespace vexlo {

// The palette's colours as a QPalette, for what Qt draws with the window's palette rather than
// our own components: the fallback file dialog where the desktop offers none, above all its
// selected row, which takes the highlight and the highlighted text.
QPalette qtPaletteOf(const AppColors &colors);

} // namespace vexlo
