#pragma once
// What the X window system was told about a shown window (kept apart: Xlib's macros clash with GoogleTest).
#include <gtk/gtk.h>

#include <utility>
#include <vector>

namespace fx::shell::test {

// The sizes of the icons given for the window (_NET_WM_ICON), in the order given.
std::vector<std::pair<long, long>> windowIconSizes(GtkWindow* window);

}  // namespace fx::shell::test
