// Observable objects and properties: synchronous change signals and subscriptions.
//
// An assignment runs, in order: the owner's will-change signal, delivery of the new value to
// the property's subscribers (the property still reads the old value), store, and the owner's
// after-store hook. Equal values are delivered too. A subscription lasts as long as its
// `Cancellable`, which subscribers keep in a set of their own so that destroying the subscriber
// ends its subscriptions.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace ravelstash {

// Ends its subscription when destroyed.
class Cancellable {
 public:
  Cancellable() = default;
  explicit Cancellable(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  Cancellable(Cancellable&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
  Cancellable& operator=(Cancellable&& other) noexcept {
    if (this != &other) {
      cancel();
      cancel_ = std::exchange(other.cancel_, nullptr);
    }
    return *this;
  }
  Cancellable(const Cancellable&) = delete;
  Cancellable& operator=(const Cancellable&) = delete;
  ~Cancellable() { cancel(); }

  void cancel() {
    if (auto cancel = std::exchange(cancel_, nullptr)) cancel();
  }

  // Keeps the subscription alive as long as `set`.
  void store(std::vector<Cancellable>& set) && { set.push_back(std::move(*this)); }

 private:
  std::function<void()> cancel_;
};

using Cancellables = std::vector<Cancellable>;

namespace observable_detail {

// Handlers of one signal. Delivery works on a snapshot, so handlers may subscribe or cancel
// while it runs; a handler cancelled during a delivery is not called afterwards.
template <typename... Args>
class Handlers : public std::enable_shared_from_this<Handlers<Args...>> {
 public:
  using Handler = std::function<void(const Args&...)>;

  Cancellable add(Handler handler) {
    const std::uint64_t id = nextId_++;
    entries_.push_back({id, std::make_shared<Handler>(std::move(handler))});
    return Cancellable([weak = this->weak_from_this(), id] {
      if (auto self = weak.lock())
        std::erase_if(self->entries_, [&](auto& e) { return e.id == id; });
    });
  }

  void send(const Args&... args) {
    const auto snapshot = entries_;
    for (const auto& entry : snapshot) {
      if (!contains(entry.id)) continue;
      (*entry.handler)(args...);
    }
  }

 private:
  struct Entry {
    std::uint64_t id;
    std::shared_ptr<Handler> handler;
  };

  bool contains(std::uint64_t id) const {
    for (const auto& e : entries_) {
      if (e.id == id) return true;
    }
    return false;
  }

  std::vector<Entry> entries_;
  std::uint64_t nextId_ = 0;
};

}  // namespace observable_detail

// A source of values that a subscriber turns into a `Cancellable` with `sink`.
template <typename T>
class Publisher {
 public:
  using Handler = std::function<void(const T&)>;
  using Subscribe = std::function<Cancellable(Handler)>;

  explicit Publisher(Subscribe subscribe) : subscribe_(std::move(subscribe)) {}

  // Skips the first `count` values, such as the current value delivered on subscription.
  Publisher dropFirst(int count = 1) const {
    return Publisher([upstream = subscribe_, count](Handler handler) {
      auto skipped = std::make_shared<int>(0);
      return upstream([skipped, count, handler = std::move(handler)](const T& value) {
        if (*skipped < count) {
          ++*skipped;
          return;
        }
        handler(value);
      });
    });
  }

  // Passes a value only when it differs from the last one passed.
  Publisher removeDuplicates() const {
    return Publisher([upstream = subscribe_](Handler handler) {
      auto last = std::make_shared<std::optional<T>>();
      return upstream([last, handler = std::move(handler)](const T& value) {
        if (*last && **last == value) return;
        *last = value;
        handler(value);
      });
    });
  }

  [[nodiscard]] Cancellable sink(Handler handler) const { return subscribe_(std::move(handler)); }

 private:
  Subscribe subscribe_;
};

// The base of objects whose properties announce their changes.
class ObservableObject {
 public:
  ObservableObject() = default;
  ObservableObject(const ObservableObject&) = delete;
  ObservableObject& operator=(const ObservableObject&) = delete;

  // Subscribes to the will-change signal, sent before any property changes.
  [[nodiscard]] Cancellable onWillChange(std::function<void()> handler) {
    return willChange_->add([handler = std::move(handler)] { handler(); });
  }

  // Sends the will-change signal by hand, for state that is not a stored property.
  void sendWillChange() { willChange_->send(); }

 private:
  std::shared_ptr<observable_detail::Handlers<>> willChange_ =
      std::make_shared<observable_detail::Handlers<>>();
};

// An observable property of an `ObservableObject`.
template <typename T>
class Published {
 public:
  using AfterStore = std::function<void(const T&)>;

  Published(ObservableObject& owner, T initial, AfterStore afterStore = {})
      : owner_(owner), value_(std::move(initial)), afterStore_(std::move(afterStore)) {}
  Published(const Published&) = delete;
  Published& operator=(const Published&) = delete;

  const T& get() const { return value_; }
  operator const T&() const { return value_; }  // NOLINT(google-explicit-constructor)

  void set(T value) {
    owner_.sendWillChange();
    subscribers_->send(value);
    value_ = std::move(value);
    if (afterStore_) afterStore_(value_);
  }
  Published& operator=(T value) {
    set(std::move(value));
    return *this;
  }

  // Delivers the current value on subscription, then every assigned value.
  Publisher<T> publisher() {
    return Publisher<T>(
        [this, weak = std::weak_ptr(subscribers_)](typename Publisher<T>::Handler h) {
          auto subscribers = weak.lock();
          if (!subscribers) return Cancellable();
          h(value_);
          return subscribers->add(std::move(h));
        });
  }

 private:
  ObservableObject& owner_;
  T value_;
  AfterStore afterStore_;
  std::shared_ptr<observable_detail::Handlers<T>> subscribers_ =
      std::make_shared<observable_detail::Handlers<T>>();
};

}  // namespace ravelstash
