// Whether a screen reader runs on a Linux desktop: the accessibility bus's ScreenReaderEnabled status,
// asked over the session's D-Bus.
#include <gio/gio.h>

#include <cstdlib>

#include "platform/speech.h"

namespace platform {

bool ScreenReaderRunning() {
  // Without a session bus there is no desktop to ask; looking for one would start a bus of our own.
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!address || !*address) return false;
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) {
    g_clear_error(&error);
    return false;
  }
  // A short wait: a desktop without the accessibility bus answers at once with an error.
  constexpr int TimeoutMs = 500;
  GVariant* reply =
      g_dbus_connection_call_sync(bus, "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Get",
                                  g_variant_new("(ss)", "org.a11y.Status", "ScreenReaderEnabled"),
                                  G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, TimeoutMs, nullptr, &error);
  bool running = false;
  if (reply) {
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    if (value && g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN)) running = g_variant_get_boolean(value) != 0;
    if (value) g_variant_unref(value);
    g_variant_unref(reply);
  }
  g_clear_error(&error);
  g_object_unref(bus);
  return running;
}

}  // namespace platform
