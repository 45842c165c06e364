// Whether a screen reader runs on a Linux desktop: the accessibility bus's ScreenReaderEnabled status,
// asked over the session's D-Bus. GIO's D-Bus client is loaded only when there is a session bus to ask, so
// a start without one loads none of its libraries.
#include <dlfcn.h>
#include <gio/gio.h>

#include <cstdlib>

#include "platform/diagnostic_log.h"
#include "platform/linux/loaded_library.h"
#include "platform/speech.h"

namespace platform {
namespace {

struct GioCalls {
  decltype(&::g_bus_get_sync) busGet = nullptr;
  decltype(&::g_dbus_connection_call_sync) call = nullptr;
  decltype(&::g_object_unref) unref = nullptr;
};

bool AskScreenReaderEnabled(const GioCalls& gio) {
  GError* error = nullptr;
  GDBusConnection* bus = gio.busGet(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) {
    g_clear_error(&error);
    return false;
  }
  // A short wait: a desktop without the accessibility bus answers at once with an error.
  constexpr int TimeoutMs = 500;
  GVariant* reply = gio.call(bus, "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Get",
                             g_variant_new("(ss)", "org.a11y.Status", "ScreenReaderEnabled"), G_VARIANT_TYPE("(v)"),
                             G_DBUS_CALL_FLAGS_NO_AUTO_START, TimeoutMs, nullptr, &error);
  bool running = false;
  if (reply) {
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    if (value && g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN)) running = g_variant_get_boolean(value) != 0;
    if (value) g_variant_unref(value);
    g_variant_unref(reply);
  }
  g_clear_error(&error);
  gio.unref(bus);
  return running;
}

}  // namespace

bool ScreenReaderRunning() {
  // Without a session bus there is no desktop to ask; looking for one would start a bus of our own.
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!address || !*address) return false;
  // Never closed: the bus connection's worker thread, once started, lives in the library to the end.
  void* library = dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  GioCalls gio;
  if (!library || !FindCall(library, "g_bus_get_sync", gio.busGet) ||
      !FindCall(library, "g_dbus_connection_call_sync", gio.call) || !FindCall(library, "g_object_unref", gio.unref)) {
    Diagnose("speech: no D-Bus client library (libgio-2.0.so.0) to ask whether a screen reader runs");
    return false;
  }
  return AskScreenReaderEnabled(gio);
}

}  // namespace platform
