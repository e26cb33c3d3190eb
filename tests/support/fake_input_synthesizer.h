// FakeInputSynthesizer: scripted trust and held modifiers; records the key strokes typed.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/input_synthesizer.h"

namespace ravelstash {

// Trust and posting are separate switches: postKeyStroke consults canPost and not trusted, so a
// stroke sent without trust is still recorded and a test can notice it.
class FakeInputSynthesizer : public InputSynthesizer {
 public:
  struct Stroke {
    std::uint16_t keyCode;
    std::uint32_t modifierFlags;
    std::chrono::steady_clock::time_point at;
  };

  // `clock` stamps each stroke, normally the fake queue's virtual time.
  explicit FakeInputSynthesizer(std::function<std::chrono::steady_clock::time_point()> clock)
      : clock_(std::move(clock)) {}

  bool isTrusted() override {
    ++trustChecks;
    return trusted;
  }
  std::string unavailableNote() const override { return unavailable; }
  std::string accessNote() const override { return access; }
  std::uint32_t currentModifierFlags() override { return heldFlags; }
  bool postKeyStroke(std::uint16_t keyCode, std::uint32_t modifierFlags) override {
    // A failed post leaves no stroke behind and does not read the clock.
    if (!canPost) return false;
    // The clock is read at the moment of posting, so the gap between two strokes can be measured
    // from their `at` values.
    strokes.push_back({keyCode, modifierFlags, clock_()});
    return true;
  }

  bool trusted = true;
  std::string unavailable = "This desktop lets no program type into other windows.";
  std::string access = "Typed through the test's own hands.";
  int trustChecks = 0;
  bool canPost = true;
  std::uint32_t heldFlags = 0;
  std::vector<Stroke> strokes;

 private:
  // Must hold a callable, since calling an empty std::function throws std::bad_function_call.
  std::function<std::chrono::steady_clock::time_point()> clock_;
};

}  // namespace ravelstash
