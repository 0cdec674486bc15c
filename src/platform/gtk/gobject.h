#pragma once
// Ownership of GLib objects: every reference the shell holds is released by a destructor.
#include <glib-object.h>

#include <memory>
#include <utility>

namespace fx::shell::platform::gtk {

// One reference to a GObject (or anything with g_object_ref/unref semantics).
template <class T>
class Ref {
 public:
  Ref() = default;
  // Takes over a reference the caller owns (a _new() result).
  static Ref adopt(T* p) {
    Ref r;
    r.p_ = p;
    return r;
  }
  // Adds a reference of our own to an object someone else owns.
  static Ref retain(T* p) { return adopt(p ? static_cast<T*>(g_object_ref(p)) : nullptr); }

  Ref(const Ref& o) : p_(o.p_ ? static_cast<T*>(g_object_ref(o.p_)) : nullptr) {}
  Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  Ref& operator=(Ref o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  ~Ref() {
    if (p_) g_object_unref(p_);
  }

  T* get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

// Sole ownership of a value freed by `Free` (strings, errors, boxed types).
template <auto Free>
struct Deleter {
  template <class T>
  void operator()(T* p) const {
    if (p) Free(p);
  }
};
template <class T, auto Free>
using Owned = std::unique_ptr<T, Deleter<Free>>;

using OwnedString = Owned<char, g_free>;
using OwnedError = Owned<GError, g_error_free>;

// A signal handler connected for as long as this object lives.
class Connection {
 public:
  Connection() = default;
  template <class F>
  Connection(gpointer instance, const char* signal, F handler, gpointer data)
      : instance_(instance), id_(g_signal_connect(instance, signal, G_CALLBACK(handler), data)) {
    g_object_add_weak_pointer(G_OBJECT(instance_), &instance_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() {
    if (!instance_) return;
    g_object_remove_weak_pointer(G_OBJECT(instance_), &instance_);
    g_signal_handler_disconnect(instance_, id_);
  }

 private:
  gpointer instance_ = nullptr;
  gulong id_ = 0;
};

}  // namespace fx::shell::platform::gtk
