/*
 * Reads the _NET_WM_ICON property of a window's surface back from the X server and walks its
 * packed icons to collect their sizes.
 */
#include "support/window_system.h"

#include <X11/Xatom.h>
#include <gdk/x11/gdkx.h>

namespace fx::shell::test {

std::vector<std::pair<long, long>> windowIconSizes(GtkWindow* window) {
  auto* surface = gtk_native_get_surface(GTK_NATIVE(window));
  auto* display = gdk_x11_display_get_xdisplay(gdk_surface_get_display(surface));
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  XGetWindowProperty(display, gdk_x11_surface_get_xid(surface), XInternAtom(display, "_NET_WM_ICON", False), 0,
                     1 << 24, False, XA_CARDINAL, &type, &format, &count, &after, &data);
  // width, height, then width × height pixels, for each icon; Xlib hands 32-bit items as longs
  std::vector<std::pair<long, long>> sizes;
  const auto* items = reinterpret_cast<const long*>(data);
  // Each step skips two size items and the pixels: after a 16 × 16 icon at 0 the next one starts
  // at 2 + 256 = 258. A missing property leaves `data` null and the list empty.
  for (unsigned long i = 0; data && i + 1 < count; i += 2 + items[i] * items[i + 1]) sizes.emplace_back(items[i], items[i + 1]);
  if (data) XFree(data);
  return sizes;
}

}  // namespace fx::shell::test
